/*
 * Listens to the engine and passes what it hears to a RecordingWriter. Input events collect in
 * pending_ until the next frame begins, when they are written with that frame's time step; content
 * reads are written as they happen. State checks are taken after the first load, at every
 * hashEvery-th frame and at the end. The observers hold a pointer to the recorder, so they must be
 * removed before it goes away.
 */
#include "app/replay/Recorder.h"

#include "platform/core/Engine.h"

namespace ls::replay {

std::string contentName(const std::filesystem::path& contentDir, const std::filesystem::path& file) {
  std::error_code ec;
  auto base = std::filesystem::weakly_canonical(contentDir, ec);
  auto full = std::filesystem::weakly_canonical(file, ec);
  auto rel = full.lexically_relative(base);
  // A path that climbs out of the content folder starts with ".." and is named as it was given,
  // only normalized; "content/levels/a.json" under "content" becomes "levels/a.json".
  if (rel.empty() || *rel.begin() == "..") return file.lexically_normal().generic_string();
  return rel.generic_string();
}

Recorder::Recorder(Engine& engine, std::ostream& out, RecorderOptions options)
    : engine_(engine), writer_(out), options_(options) {
  // afterFrame divides by this value, and readRecording refuses an interval below 1.
  if (options_.hashEvery < 1) options_.hashEvery = 1;
}

Recorder::~Recorder() { detach(); }

void Recorder::detach() {
  // The destructor calls this again after finish(); the flag keeps it from clearing observers
  // someone else may have set since.
  if (!attached_) return;
  engine_.input().setObserver(nullptr);
  engine_.setFrameObserver(nullptr, nullptr);
  engine_.setContentObserver(nullptr);
  attached_ = false;
}

LoadResult Recorder::start(const std::string& scene) {
  writer_.header(engine_.config().seed, scene, options_.hashEvery, engine_.settings().entries());
  engine_.input().setObserver([this](const InputEvent& e) { pending_.events.push_back(e); });
  engine_.setFrameObserver([this](float dt) { beforeFrame(dt); }, [this] { afterFrame(); });
  engine_.setContentObserver([this](const std::filesystem::path& f, std::string_view t) { contentRead(f, t); });
  attached_ = true;
  // Loaded only after the observers are in place, so that the files the first scene reads are
  // recorded too.
  LoadResult r = engine_.loadSceneNow(scene);
  if (!r.ok()) {
    detach();
    return r;
  }
  check();
  return r;
}

void Recorder::contentRead(const std::filesystem::path& file, std::string_view text) {
  std::string name = contentName(engine_.config().contentDir, file);
  uint64_t h = hash64(text);
  // A file read twice with the same text is one identity; read changed, the change is kept too.
  if (!contentSeen_.insert(name + "\n" + std::to_string(h)).second) return;
  writer_.content({name, h});
}

void Recorder::beforeFrame(float dt) {
  pending_.dt = dt;
  writer_.frame(pending_);
  pending_.events.clear();
}

void Recorder::afterFrame() {
  ++frames_;
  if (frames_ % static_cast<uint64_t>(options_.hashEvery) == 0) check();
}

void Recorder::check() {
  StateSnapshot s = snapshot(engine_, hashes_.size());
  HashPoint p;
  p.frame = frames_;
  p.hash = s.hash();
  p.delta = hashes_.update(s);
  lastHash_ = p.hash;
  writer_.check(p);
}

void Recorder::finish() {
  if (!attached_) return;
  // Input fed after the last frame reached no frame: it is not part of the run.
  if (frames_ % static_cast<uint64_t>(options_.hashEvery) != 0) check();
  writer_.finish(frames_);
  detach();
}

}  // namespace ls::replay
