#include "platform/nav/Navigation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavBakeStore.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

namespace ls {
namespace {

void mix(uint64_t& h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  h = (h ^ bits) * 0x100000001b3ULL;  // FNV-1a over the shapes' numbers
}

// Bakes shared by every engine in the process: a level played again, or the next level on the
// same ground, takes the mesh already baked from exactly the same solids. Bounded; the most
// recently used last. A bake the process has not made yet is looked for among the content's
// shipped bakes before Recast runs.
struct SharedBake {
  uint64_t signature;
  NavBakeKey key;  // compared in full: a signature alone could collide
  std::shared_ptr<const NavBakeData> baked;
};
constexpr std::size_t kShared = 16;
std::mutex sharedMutex;
std::vector<SharedBake> shared;
std::atomic<int> recastRuns{0};
std::atomic<int> storeLoads{0};
std::set<std::string> refusedFiles;  // each said once in the log
bool keepingEveryBake = false;       // `lifesim bake`: every bake kept, none taken from the store
std::vector<NavBakeEntry> keptBakes;

std::shared_ptr<const NavBakeData> sharedBake(const std::vector<WorldShape>& solids, const NavAgentShape& shape,
                                              uint64_t signature, const std::optional<NavArea>& area,
                                              const std::filesystem::path& store, Log& log) {
  NavBakeKey key = NavBakeKey::of(solids, shape, area);
  bool fromStore = true;
  {
    std::lock_guard lock(sharedMutex);
    for (std::size_t i = 0; i < shared.size(); ++i)
      if (shared[i].signature == signature && shared[i].key == key) {
        std::rotate(shared.begin() + static_cast<std::ptrdiff_t>(i), shared.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    shared.end());
        return shared.back().baked;
      }
    // An engine without a content folder (a tool's, a test's) has no store to read.
    fromStore = !store.empty() && !keepingEveryBake && !refusedFiles.count(navBakeFile(store, key.hash()).string());
  }
  // Read and baked outside the lock: another engine's thread may bake something else meanwhile.
  std::shared_ptr<const NavBakeData> baked;
  if (fromStore) {
    std::string refusal;
    if (std::optional<NavBakeData> found = findNavBake(store, key, refusal)) {
      baked = std::make_shared<const NavBakeData>(std::move(*found));
      ++storeLoads;
    } else if (!refusal.empty()) {
      std::string file = navBakeFile(store, key.hash()).string();
      bool first;
      {
        std::lock_guard lock(sharedMutex);
        first = refusedFiles.insert(file).second;
      }
      if (first) log.warningf("nav: [{}] refused, baking instead: {}", file, refusal);
    }
  }
  if (!baked) {
    baked = std::make_shared<const NavBakeData>(NavMesh::bakeData(solids, shape, area ? &*area : nullptr));
    ++recastRuns;
  }
  std::lock_guard lock(sharedMutex);
  if (keepingEveryBake) {
    bool again = std::any_of(keptBakes.begin(), keptBakes.end(), [&key](const NavBakeEntry& e) { return e.key == key; });
    if (!again) keptBakes.push_back({key, *baked});
  }
  if (shared.size() >= kShared) shared.erase(shared.begin());
  shared.push_back({signature, std::move(key), baked});
  return baked;
}

void staticSolids(GameObject& o, std::vector<WorldShape>& out) {
  if (!o.activeSelf() || o.compareTag("Door") || o.getComponent<NavMeshAgent>()) return;
  for (const auto& component : o.components())  // in place: asked of every object for each path
    if (Collider* c = componentAs<Collider>(component.get()); c && c->enabled() && !c->isTrigger && !c->attachedRigidbody())
      out.push_back(c->worldShape());
  for (std::size_t i = 0; i < o.childCount(); ++i) staticSolids(*o.child(i), out);
}

NavArea footprint(const WorldShape& s) {
  Bounds b = s.bounds();
  return {b.min.x, b.min.z, b.max.x, b.max.z};
}

NavArea joined(const NavArea& a, const NavArea& b) {
  return {std::min(a.minX, b.minX), std::min(a.minZ, b.minZ), std::max(a.maxX, b.maxX), std::max(a.maxZ, b.maxZ)};
}

float extent(const NavArea& a) { return (a.maxX - a.minX) * (a.maxZ - a.minZ); }

}  // namespace

void Navigation::collect() {
  uint64_t frame = engine_.time().frameCount();
  if (frame == collectedFrame_) return;  // the solids stand still within a frame
  collectedFrame_ = frame;
  solids_.clear();
  for (GameObject* r : engine_.roots()) staticSolids(*r, solids_);
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const WorldShape& s : solids_) forEachSolidNumber(s, [&h](float v) { mix(h, v); });
  signature_ = h ^ solids_.size();

  rest_.reset();
  if (solids_.empty()) return;
  std::size_t widest = 0;
  for (std::size_t i = 1; i < solids_.size(); ++i)
    if (extent(footprint(solids_[i])) > extent(footprint(solids_[widest]))) widest = i;
  whole_ = footprint(solids_[widest]);
  for (std::size_t i = 0; i < solids_.size(); ++i) {
    if (i == widest) continue;
    NavArea f = footprint(solids_[i]);
    whole_ = joined(whole_, f);
    rest_ = rest_ ? joined(*rest_, f) : f;
  }
}

std::optional<NavArea> Navigation::area() const {
  std::optional<NavArea> a = rest_;
  if (asked_) a = a ? joined(*a, *asked_) : *asked_;
  if (!a) return std::nullopt;
  NavArea grown{a->minX - kMargin, a->minZ - kMargin, a->maxX + kMargin, a->maxZ + kMargin};
  // Ground that is all inside anyway is baked whole, as it stands.
  if (grown.minX <= whole_.minX && grown.minZ <= whole_.minZ && grown.maxX >= whole_.maxX && grown.maxZ >= whole_.maxZ)
    return std::nullopt;
  return grown;
}

void Navigation::cover(Vec3 p) {
  std::optional<NavArea> a = area();
  if (!a || a->holds(p, kMargin / 2)) return;
  NavArea at{p.x, p.z, p.x, p.z};
  asked_ = asked_ ? joined(*asked_, at) : at;
}

const NavMesh* Navigation::mesh(const NavAgentShape& shape) {
  collect();
  std::optional<NavArea> ground = area();
  // A level that switches its furniture on and off again, or a scene loaded again, finds its mesh
  // among the last few baked.
  for (std::size_t i = 0; i < meshes_.size(); ++i)
    if (meshes_[i].shape == shape && meshes_[i].signature == signature_ && meshes_[i].area == ground) {
      std::rotate(meshes_.begin() + static_cast<std::ptrdiff_t>(i), meshes_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  meshes_.end());
      return meshes_.back().mesh.get();
    }
  Baked b{shape, signature_, ground, nullptr, {}};
  std::shared_ptr<const NavBakeData> baked =
      sharedBake(solids_, shape, signature_, ground,
                 engine_.config().contentDir.empty() ? std::filesystem::path() : engine_.config().contentDir / "navigation",
                 engine_.log());
  b.error = baked->error;
  if (b.error.empty()) b.mesh = NavMesh::load(*baked, shape, b.error);
  ++bakes_;
  if (meshes_.size() >= kKept) meshes_.erase(meshes_.begin());
  meshes_.push_back(std::move(b));
  return meshes_.back().mesh.get();
}

NavPath Navigation::findPath(Vec3 from, Vec3 to, const NavAgentShape& shape) {
  collect();
  cover(from);
  cover(to);
  const NavMesh* m = mesh(shape);
  if (!m) {
    NavPath none;
    none.error = bakeError(shape);
    return none;
  }
  return m->findPath(from, to);
}

int Navigation::recastBakes() { return recastRuns.load(); }

int Navigation::storeBakes() { return storeLoads.load(); }

void Navigation::keepEveryBake(bool on) {
  std::lock_guard lock(sharedMutex);
  keepingEveryBake = on;
  if (on) shared.clear();  // what was taken from the store before is baked afresh too
  else keptBakes.clear();
}

void Navigation::forgetProcessBakes() {
  std::lock_guard lock(sharedMutex);
  shared.clear();
}

std::vector<NavBakeEntry> Navigation::everyBake() {
  std::lock_guard lock(sharedMutex);
  return keptBakes;
}

std::string Navigation::bakeError(const NavAgentShape& shape) const {
  for (auto b = meshes_.rbegin(); b != meshes_.rend(); ++b)
    if (b->shape == shape) return b->error;
  return {};
}

}  // namespace ls
