/*
 * Owns one Engine and its data folder and steps the game by a count of frames, by seconds turned
 * into such a count, or by a button press that takes one frame. The constructor settles the folder
 * before it builds the engine, which gets the path in its config, and the destructor takes the two
 * down in reverse order.
 */
#include "app/Runner.h"

#include "app/Commands.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Button.h"

#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <random>

namespace ls {
namespace {

std::filesystem::path makeTempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto p = base / ("lifesim-" + std::to_string(rd()) + std::to_string(i));
    std::error_code ec;
    // True only when this call made the folder, so a name already taken leads to another try
    // instead of a shared folder.
    if (std::filesystem::create_directory(p, ec)) return p;
  }
  return base / "lifesim-data";
}

}  // namespace

Runner::Runner(RunnerOptions options) {
  if (options.dataDir) {
    dataDir_ = *options.dataDir;
  } else {
    dataDir_ = makeTempDir();
    ownsDataDir_ = true;
  }
  EngineConfig cfg;
  cfg.contentDir = options.contentDir.empty() ? std::filesystem::path(app::defaultContentDir()) : options.contentDir;
  cfg.dataDir = dataDir_;
  cfg.seed = options.seed;
  cfg.frameTime = options.frameTime;
  engine_ = std::make_unique<Engine>(cfg);
  if (options.verbose) {
    engine_->log().setSink([](const LogLine& l) { std::cout << Log::format(l) << "\n"; });
    engine_->log().setTracing(true);
  }
}

Runner::~Runner() {
  // The engine goes before its data folder is deleted; left to the member destructors it would
  // outlive the folder. The error_code overload below keeps a failed removal from throwing out of
  // the destructor.
  engine_.reset();
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

LoadResult Runner::loadScene(const std::string& nameOrFile) {
  if (nameOrFile.ends_with(".json")) return engine_->loadSceneFile(nameOrFile);
  return engine_->loadSceneNow(nameOrFile);
}

LoadResult Runner::loadSceneJson(const std::string& json, const std::string& name) {
  return engine_->loadSceneText(name, json, name + ".json");
}

void Runner::frames(int n) {
  for (int i = 0; i < n; ++i) {
    engine_->frame();
    if (frameObserver_) frameObserver_();
  }
}

namespace {
// Frames for `s` seconds at `dt`, or -1 when that is not a count the runner can play.
int64_t framesFor(double s, double dt) {
  if (!std::isfinite(s) || s < 0 || !(dt > 0)) return -1;
  // The small allowance stops rounding from adding a frame: a ratio of 30.0000004 gives 30, while
  // 30.2 gives 31.
  double n = std::ceil(s / dt - 1e-6);
  // Tested before the cast, which is undefined for a double that int64_t cannot hold.
  if (!(n <= static_cast<double>(Runner::kMaxFrames))) return -1;
  return std::max<int64_t>(static_cast<int64_t>(n), 0);
}
}  // namespace

std::string Runner::secondsProblem(double s) const {
  double dt = engine_->config().frameTime;
  if (!std::isfinite(s) || s < 0) return "expected a finite number of seconds, 0 or more";
  if (framesFor(s, dt) < 0)
    return fmt::format("more than {} frames at a frame time of {} s, the most one step runs", kMaxFrames,
                       formatNumber(static_cast<float>(dt)));
  return {};
}

void Runner::seconds(double s) {
  // A refused duration gives -1, so the loop runs no frame; secondsProblem tells the reason.
  int64_t n = framesFor(s, engine_->config().frameTime);
  for (int64_t i = 0; i < n; ++i) engine_->frame();
}

GameObject* Runner::find(const std::string& path) const { return engine_->findPath(path); }

bool Runner::canPress(const std::string& path, std::string* why) const {
  GameObject* g = find(path);
  if (!g) {
    if (why) *why = "no object at \"" + path + "\"";
    return false;
  }
  Button* b = g->getComponent<Button>();
  if (!b) {
    if (why) *why = "\"" + path + "\" has no Button";
    return false;
  }
  return b->canBePressed(why);
}

bool Runner::press(const std::string& path, std::string* why) {
  if (!canPress(path, why)) return false;
  // The button checks again in the frame's input phase: a person's press needs both.
  engine_->input().feed(InputEvent::press(path));
  engine_->frame();
  if (frameObserver_) frameObserver_();
  return true;
}

}  // namespace ls
