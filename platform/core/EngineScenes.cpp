// Scenes: resolved by name, loaded now or in the background, and the old scene unloaded.
#include "platform/core/Engine.h"

#include "platform/core/EngineRecords.h"
#include "platform/core/FileText.h"
#include "platform/core/SceneReader.h"

#include <algorithm>
#include <fstream>

namespace ls {

// ---- scenes --------------------------------------------------------------------------------

std::filesystem::path Engine::scenePath(const std::string& name) const {
  // The name is joined as it stands, so "cave" gives scenes/cave.json under the content folder.
  // loadSceneNow and loadSceneAsync check it with sceneNameProblem first.
  return config_.contentDir / "scenes" / (name + ".json");
}

// Only records the request, replacing an earlier one. The text is cleared so that what a
// background load left there is not taken for this scene.
void Engine::loadScene(std::string name) {
  log_.infof("scene: load {}", name);
  requestedScene_ = std::move(name);
  requestedSceneText_.reset();
}

void Engine::unloadScene() {
  // Services are told first, while the scene's objects are still whole.
  forEachService([&](Service& s) { s.onSceneUnloading(); });
  std::vector<Ref<GameObject>> leaving;
  // The flag is read on roots alone, so a child goes or stays with its root.
  for (auto& r : roots_)
    if (!r->keepOnLoad_) leaving.emplace_back(r.get());
  for (auto& o : leaving) {
    // Each leaving object is marked before the first removal hook runs, so a hook that looks at
    // another part of the scene already finds it pending.
    std::vector<GameObject*> all;
    collectDestroyed(o.get(), all);
    for (GameObject* g : all) {
      g->destroyPending_ = true;
      for (auto& c : g->components_) c->destroyPending_ = true;
    }
  }
  for (auto& o : leaving)
    if (o) runRemovalHooks(o.get());
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished && !e->running; });
  std::erase_if(scheduled_, [](const ScheduledCall& c) { return c.cancelled; });
  // This reads the component's object, so it must come before the objects are freed below.
  std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r || r->object_->destroyRemoved_; });
  // The roots leave in one sweep; taking them out one by one would cost the square of their number.
  std::vector<std::unique_ptr<GameObject>> gone;
  for (auto& r : roots_)
    if (r->destroyRemoved_) gone.push_back(std::move(r));
  std::erase_if(roots_, [](const std::unique_ptr<GameObject>& r) { return !r; });
  // The objects are freed only after roots_ holds no empty entries, so code run by their
  // destruction finds a whole list.
  gone.clear();
  pendingObjectRemovals_.clear();
  pendingComponentRemovals_.clear();
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  markHierarchyDirty();
}

std::string Engine::sceneNameProblem(const std::string& name) {
  if (name.empty()) return "a scene name cannot be empty";
  std::filesystem::path p(name);
  bool climbs = false;
  // Whole path parts are compared: "a/../b" is refused, while "a..b" is an ordinary name.
  for (auto& part : p) climbs = climbs || part == "..";
  if (p.has_root_path() || climbs)
    return "scene name \"" + name + "\" leaves the content folder: scenes are named as in content/scenes/, without \"..\" or a leading \"/\"";
  return {};
}

LoadResult Engine::loadSceneNow(const std::string& name) {
  if (auto problem = sceneNameProblem(name); !problem.empty()) return LoadResult{{"scene: " + problem}};
  std::filesystem::path file = scenePath(name);
  std::string text, error;
  if (!readFileText(file, text, error)) {
    if (error == "no such file") error = "no such scene file";
    return LoadResult{{"scene: [" + file.string() + "] cannot be read: " + error}};
  }
  return loadSceneText(name, text, file);
}

LoadResult Engine::loadSceneFile(const std::filesystem::path& file) {
  std::string text, error;
  if (!readFileText(file, text, error)) return LoadResult{{"scene: [" + file.string() + "] cannot be read: " + error}};
  // The scene takes its name from the file without folder or extension: maps/cave.json becomes
  // "cave".
  return loadSceneText(file.stem().string(), text, file);
}

LoadResult Engine::loadSceneText(const std::string& name, const std::string& text, const std::filesystem::path& file) {
  SceneReader reader(*this);
  auto built = reader.readText(text, file);
  LoadResult result;
  result.errors = reader.errors();
  // The new objects are built before the old scene is touched, so a scene with errors leaves the
  // current one running.
  if (!result.ok()) return result;
  unloadScene();
  sceneName_ = name;
  std::vector<GameObject*> newRoots;
  for (auto& r : built) {
    newRoots.push_back(r.get());
    r->parent_ = nullptr;
    r->inWorld_ = true;
    roots_.push_back(std::move(r));
  }
  markHierarchyDirty();
  // Waking waits until each new root is in roots_, so a component in the first root can find
  // objects in the last. Services hear of the scene after that.
  activateRoots(newRoots);
  forEachService([&](Service& s) { s.onSceneLoaded(); });
  return result;
}

void Engine::activateRoots(const std::vector<GameObject*>& roots) {
  // First the whole scene counts as active, then its components wake in scene order: a component
  // that looks something up when it wakes finds objects written after it, as in the engine the
  // game was made for.
  std::size_t count = 0;
  auto mark = [&count](auto& self, GameObject* o, bool parentActive) -> void {
    ++count;
    // Parents are settled before children: under an inactive object, a child that is itself active
    // still counts as inactive.
    o->activeInHierarchy_ = parentActive && o->active_ && !o->destroyRemoved_;
    for (auto& c : o->children_) self(self, c.get(), o->activeInHierarchy_);
  };
  for (GameObject* r : roots) mark(mark, r, r->inWorld_);
  markHierarchyDirty();
  // The order is fixed as references beforehand, because waking components may destroy objects or
  // change the child lists.
  std::vector<Ref<GameObject>> order;
  order.reserve(count);
  auto collect = [&](auto& self, GameObject* o) -> void {
    order.emplace_back(o);
    for (auto& c : o->children_) self(self, c.get());
  };
  for (GameObject* r : roots) collect(collect, r);
  for (auto& o : order)
    if (o && o->activeInHierarchy_) o->onBecameActive();
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(std::string name) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  std::string problem = sceneNameProblem(name);
  if (problem.empty()) load->file_ = scenePath(name);
  std::error_code ec;
  if (problem.empty()) load->size_ = std::filesystem::file_size(load->file_, ec);
  // A bad name or unreadable size gives a load that is already done and carries its error. It is
  // never queued, so it cannot replace the current scene.
  if (!problem.empty() || ec) {
    load->errors_.push_back(problem.empty() ? "scene: [" + load->file_.string() + "] cannot be read: " + ec.message()
                                            : "scene: " + problem);
    log_.error(load->errors_.back());
    load->done_ = true;
    load->progress_ = 1;
    return load;
  }
  log_.infof("scene: load {}", name);
  asyncLoads_.push_back(load);
  return load;
}

void Engine::advanceAsyncLoads() {
  constexpr std::size_t kSlice = 16 * 1024;  // bytes read per frame
  for (auto& load : asyncLoads_) {
    if (load->built_) continue;
    // One slice per call: a file of 40000 bytes takes 16384, 16384 and 7232, and the scene is
    // requested in the fourth call at the earliest.
    if (load->read_ < load->size_) {
      // The file is opened anew for each slice and continued at read_, so no handle stays open
      // between frames.
      std::ifstream in(load->file_, std::ios::binary);
      in.seekg(static_cast<std::streamoff>(load->read_));
      std::string chunk(std::min<std::size_t>(kSlice, load->size_ - load->read_), '\0');
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.resize(static_cast<std::size_t>(in.gcount()));
      // When nothing more can be read, the size is cut to what was got; otherwise the load would
      // stay in this branch for ever.
      if (chunk.empty()) load->size_ = load->read_;
      load->text_ += chunk;
      load->read_ += chunk.size();
      // The last tenth is the building of the objects, as the loading bar shows it.
      load->progress_ = 0.9f * static_cast<float>(load->read_) / static_cast<float>(std::max<std::uintmax_t>(load->size_, 1));
      continue;
    }
    // A fully read load is held here, at progress 0.9, until activation is allowed.
    if (!load->allowSceneActivation) continue;
    load->built_ = true;
    requestedScene_ = load->name_;
    requestedSceneText_ = std::move(load->text_);
  }
  // Finished loads leave the list; the last one requested wins the frame's scene change.
  for (auto& load : asyncLoads_)
    if (load->built_) {
      load->progress_ = 1;
      load->done_ = true;
    }
  // Only the engine's share is dropped; a caller holding the pointer can still read its state.
  std::erase_if(asyncLoads_, [](const std::shared_ptr<SceneLoad>& l) { return l->done_; });
}

}  // namespace ls
