#include "platform/nav/Navigation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cstring>

namespace ls {
namespace {

void mix(uint64_t& h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  h = (h ^ bits) * 0x100000001b3ULL;  // FNV-1a over the shapes' numbers
}

void staticSolids(GameObject& o, std::vector<WorldShape>& out) {
  if (!o.activeSelf() || o.compareTag("Door") || o.getComponent<NavMeshAgent>()) return;
  for (Collider* c : o.getComponents<Collider>())
    if (c->enabled() && !c->isTrigger && !c->attachedRigidbody()) out.push_back(c->worldShape());
  for (std::size_t i = 0; i < o.childCount(); ++i) staticSolids(*o.child(i), out);
}

}  // namespace

void Navigation::collect() {
  uint64_t frame = engine_.time().frameCount();
  if (frame == collectedFrame_) return;  // the solids stand still within a frame
  collectedFrame_ = frame;
  solids_.clear();
  for (GameObject* r : engine_.roots()) staticSolids(*r, solids_);
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const WorldShape& s : solids_) {
    Bounds b = s.bounds();
    for (float v : {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z, s.axes[0].x, s.axes[0].z}) mix(h, v);
  }
  signature_ = h ^ solids_.size();
}

const NavMesh* Navigation::mesh(const NavAgentShape& shape) {
  collect();
  // A level that switches its furniture on and off again, or a scene loaded again, finds its mesh
  // among the last few baked.
  for (std::size_t i = 0; i < meshes_.size(); ++i)
    if (meshes_[i].shape == shape && meshes_[i].signature == signature_) {
      std::rotate(meshes_.begin() + static_cast<std::ptrdiff_t>(i), meshes_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  meshes_.end());
      return meshes_.back().mesh.get();
    }
  Baked b{shape, signature_, nullptr, {}};
  b.mesh = NavMesh::bake(solids_, shape, b.error);
  ++bakes_;
  if (meshes_.size() >= kKept) meshes_.erase(meshes_.begin());
  meshes_.push_back(std::move(b));
  return meshes_.back().mesh.get();
}

NavPath Navigation::findPath(Vec3 from, Vec3 to, const NavAgentShape& shape) {
  const NavMesh* m = mesh(shape);
  if (!m) {
    NavPath none;
    none.error = bakeError(shape);
    return none;
  }
  return m->findPath(from, to);
}

std::string Navigation::bakeError(const NavAgentShape& shape) const {
  for (auto b = meshes_.rbegin(); b != meshes_.rend(); ++b)
    if (b->shape == shape) return b->error;
  return {};
}

}  // namespace ls
