#include "app/Runner.h"

#include "app/Commands.h"
#include "platform/ui/Button.h"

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

void Runner::seconds(double s) {
  double dt = engine_->config().frameTime;
  int n = static_cast<int>(std::ceil(s / dt - 1e-6));
  frames(std::max(n, 0));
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
