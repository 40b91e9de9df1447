#include "platform/nav/Navigation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace ls {
namespace {

void mix(uint64_t& h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  h = (h ^ bits) * 0x100000001b3ULL;  // FNV-1a over the shapes' numbers
}

// Every number the bake reads from a shape, bit for bit.
template <class F>
void shapeNumbers(const WorldShape& s, F&& f) {
  f(static_cast<float>(s.kind));
  for (Vec3 v : {s.center, s.axes[0], s.axes[1], s.axes[2], s.half, s.p0, s.p1}) {
    f(v.x);
    f(v.y);
    f(v.z);
  }
  f(s.radius);
}

bool sameSolids(const std::vector<WorldShape>& a, const std::vector<WorldShape>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::vector<uint32_t> x, y;
    auto into = [](std::vector<uint32_t>& out) {
      return [&out](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        out.push_back(bits);
      };
    };
    shapeNumbers(a[i], into(x));
    shapeNumbers(b[i], into(y));
    if (x != y) return false;
  }
  return true;
}

// Bakes shared by every engine in the process: a level played again, or the next level on the
// same ground, takes the mesh already baked from exactly the same solids. Bounded; the most
// recently used last.
struct SharedBake {
  NavAgentShape shape;
  uint64_t signature;
  std::optional<NavArea> area;
  std::vector<WorldShape> solids;  // compared in full: a signature alone could collide
  std::shared_ptr<const NavBakeData> baked;
};
constexpr std::size_t kShared = 16;
std::mutex sharedMutex;
std::vector<SharedBake> shared;
std::atomic<int> recastRuns{0};

std::shared_ptr<const NavBakeData> sharedBake(const std::vector<WorldShape>& solids, const NavAgentShape& shape,
                                              uint64_t signature, const std::optional<NavArea>& area) {
  {
    std::lock_guard lock(sharedMutex);
    for (std::size_t i = 0; i < shared.size(); ++i)
      if (shared[i].signature == signature && shared[i].shape == shape && shared[i].area == area &&
          sameSolids(shared[i].solids, solids)) {
        std::rotate(shared.begin() + static_cast<std::ptrdiff_t>(i), shared.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    shared.end());
        return shared.back().baked;
      }
  }
  // Baked outside the lock: another engine's thread may bake something else meanwhile.
  auto baked = std::make_shared<const NavBakeData>(NavMesh::bakeData(solids, shape, area ? &*area : nullptr));
  ++recastRuns;
  std::lock_guard lock(sharedMutex);
  if (shared.size() >= kShared) shared.erase(shared.begin());
  shared.push_back({shape, signature, area, solids, baked});
  return baked;
}

void staticSolids(GameObject& o, std::vector<WorldShape>& out) {
  if (!o.activeSelf() || o.compareTag("Door") || o.getComponent<NavMeshAgent>()) return;
  for (Collider* c : o.getComponents<Collider>())
    if (c->enabled() && !c->isTrigger && !c->attachedRigidbody()) out.push_back(c->worldShape());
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
  for (const WorldShape& s : solids_) shapeNumbers(s, [&h](float v) { mix(h, v); });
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
  std::shared_ptr<const NavBakeData> baked = sharedBake(solids_, shape, signature_, ground);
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

std::string Navigation::bakeError(const NavAgentShape& shape) const {
  for (auto b = meshes_.rbegin(); b != meshes_.rend(); ++b)
    if (b->shape == shape) return b->error;
  return {};
}

}  // namespace ls
