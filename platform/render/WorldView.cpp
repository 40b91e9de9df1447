#include "platform/render/WorldView.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/services/CameraEffects.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace ls::render {
namespace {

glm::vec3 gv(Vec3 v) { return {v.x, v.y, v.z}; }

constexpr float kCutAwayAlpha = 0.28f;

glm::mat4 localMatrix(const GameObject& o) {
  Quat q = o.localRotation();
  glm::mat4 m = glm::translate(glm::mat4(1.0f), gv(o.localPosition()));
  m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  return glm::scale(m, gv(o.localScale()));
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Batches keyed by what a draw call shares; the key keeps them in the order they were first met,
// so the picture does not depend on a map's ordering.
class Batcher {
 public:
  MeshBatch& batch(PrimitiveMesh mesh, const Picture& picture, bool transparent, bool shadows, bool unlit = false) {
    auto key = std::make_tuple(static_cast<int>(mesh), static_cast<int>(picture.kind), picture.name, transparent, shadows, unlit);
    auto [it, added] = index_.try_emplace(key, batches_.size());
    if (added) batches_.push_back({mesh, picture, transparent, shadows, unlit, {}});
    return batches_[it->second];
  }
  // Solid batches first, each drawn near to far so that a software renderer's depth test skips
  // the pixels a nearer wall already covers (the ground and big floors go last).
  std::vector<MeshBatch> take(glm::vec3 eye) {
    std::stable_partition(batches_.begin(), batches_.end(), [](const MeshBatch& b) { return !b.transparent; });
    for (auto& b : batches_) {
      if (b.transparent) continue;
      std::vector<std::pair<float, std::size_t>> order;
      order.reserve(b.instances.size());
      for (std::size_t i = 0; i < b.instances.size(); ++i) {
        const glm::mat4& m = b.instances[i].model;
        float extent = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
        order.push_back({glm::distance(eye, glm::vec3(m[3])) + 0.5f * extent, i});
      }
      std::stable_sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first < y.first; });
      std::vector<MeshInstance> sorted;
      sorted.reserve(order.size());
      for (auto& [key, i] : order) sorted.push_back(b.instances[i]);
      b.instances = std::move(sorted);
    }
    return std::move(batches_);
  }

 private:
  std::map<std::tuple<int, int, std::string, bool, bool, bool>, std::size_t> index_;
  std::vector<MeshBatch> batches_;
};

// A cheap repeatable number in [0, 1) for particle i of a system: the same puff every run.
float hash01(uint32_t i, uint32_t salt) {
  uint32_t h = i * 747796405u + salt * 2891336453u + 1u;
  h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
  h = (h >> 22u) ^ h;
  return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

// Check whether the segment a..b crosses the unit box (-0.5..0.5 on each axis) that `model` places.
bool segmentHitsBox(const glm::mat4& model, glm::vec3 a, glm::vec3 b) {
  if (std::abs(glm::determinant(model)) < 1e-12f) return false;
  glm::mat4 inv = glm::inverse(model);
  glm::vec3 p = glm::vec3(inv * glm::vec4(a, 1)), q = glm::vec3(inv * glm::vec4(b, 1));
  glm::vec3 d = q - p;
  float t0 = 0, t1 = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (p[i] < -0.5f || p[i] > 0.5f) return false;
      continue;
    }
    float ta = (-0.5f - p[i]) / d[i], tb = (0.5f - p[i]) / d[i];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

struct Collector {
  WorldView& view;
  Batcher batcher;
  glm::mat4 cameraRotation{1.0f};  // particles turn to face the camera
  // Walls and roofs between the camera and the one it follows are seen through, as a life sim's
  // cut-away does: the player is never lost behind the house it stands in.
  const GameObject* focus = nullptr;
  glm::vec3 eye{0}, target{0};

  void visit(const GameObject& o, const glm::mat4& parent, bool inFocus = false) {
    if (!o.activeInHierarchy()) return;
    inFocus = inFocus || &o == focus;
    glm::mat4 world = parent * localMatrix(o);
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (auto* m = dynamic_cast<const MeshRenderer*>(c.get())) mesh(*m, world, inFocus);
      else if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) sprite(*s, world);
      else if (auto* t = dynamic_cast<const TextMesh*>(c.get())) text(*t, world);
      else if (auto* p = dynamic_cast<const ParticleSystem*>(c.get())) particles(*p, world);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), world, inFocus);
  }

  void mesh(const MeshRenderer& m, const glm::mat4& world, bool inFocus) {
    Color color = m.color;
    Picture picture;
    if (m.material) {
      color = times(m.material->color, m.color);
      if (m.material->mainTexture) picture = {Picture::Kind::Resource, m.material->mainTexture->path};
    }
    if (color.a <= 0) return;
    glm::mat4 model = glm::scale(glm::translate(world, gv(m.center)), gv(m.size));
    bool shadows = m.castShadows;
    if (focus && !inFocus && color.a >= 1 && segmentHitsBox(model, eye, target)) {
      color.a = kCutAwayAlpha;
      shadows = false;
    }
    batcher.batch(m.mesh, picture, color.a < 1, shadows).instances.push_back({model, color});
  }

  void sprite(const SpriteRenderer& s, const glm::mat4& world) {
    if (!s.sprite || s.color.a <= 0) return;
    // A hundred pixels to the metre, as sprites are drawn in the scene.
    glm::vec3 size{s.sprite->width > 0 ? s.sprite->width / 100.0f : 1.0f,
                   s.sprite->height > 0 ? s.sprite->height / 100.0f : 1.0f, 1};
    batcher.batch(PrimitiveMesh::Quad, {Picture::Kind::Resource, s.sprite->path}, true, false, true)
        .instances.push_back({glm::scale(world, size), s.color});
  }

  void text(const TextMesh& t, const glm::mat4& world) {
    if (t.text.empty() || t.color.a <= 0) return;
    // One line a quarter of a metre tall; the window widens the quad to the text's own width.
    batcher.batch(PrimitiveMesh::Quad, {Picture::Kind::Text, t.text}, true, false, true)
        .instances.push_back({glm::scale(world, {0.25f, 0.25f, 1}), t.color});
  }

  void particles(const ParticleSystem& p, const glm::mat4& world) {
    if (!p.isPlaying() || p.maxParticles <= 0) return;
    const float t = p.playbackTime();
    const float life = std::max(0.05f, std::min(1.0f, p.duration));
    const int n = std::min(p.maxParticles, 256);
    glm::vec3 origin{world[3]};
    auto& batch = batcher.batch(PrimitiveMesh::Quad, {}, true, false, true);
    for (int i = 0; i < n; ++i) {
      // Particle i leaves at its own moment of the cycle and flies for `life` seconds.
      float born = life * static_cast<float>(i) / static_cast<float>(n);
      float age = t - born;
      if (!p.loop && age < 0) continue;
      age = std::fmod(age + life * 4, life);
      float k = age / life;
      float yaw = 2 * kPi * hash01(static_cast<uint32_t>(i), 1);
      float up = 0.3f + 0.7f * hash01(static_cast<uint32_t>(i), 2);
      glm::vec3 dir{std::cos(yaw) * (1 - up), up, std::sin(yaw) * (1 - up)};
      glm::vec3 pos = origin + dir * (p.startSpeed * age);
      float size = p.startSize * (1 - 0.6f * k);
      Color c = p.startColor;
      c.a *= 1 - k;
      glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), pos) * cameraRotation, {size, size, size});
      batch.instances.push_back({model, c});
    }
  }
};

}  // namespace

glm::mat4 worldMatrix(const GameObject& object) {
  glm::mat4 m = localMatrix(object);
  for (const GameObject* p = object.parent(); p; p = p->parent()) m = localMatrix(*p) * m;
  return m;
}

int WorldView::instanceCount() const {
  int n = 0;
  for (auto& b : batches) n += static_cast<int>(b.instances.size());
  return n;
}

WorldView collectWorld(const Engine& engine, float aspect) {
  WorldView view;
  // The sun stands high in the south-west, so walls facing the player's start are lit and the
  // shadows fall toward the north-east corner of a room.
  view.lightDirection = Vec3{0.45f, -1.0f, 0.35f}.normalized();
  view.lightColor = Color(1.0f, 0.96f, 0.88f);
  view.ambientColor = Color(0.56f, 0.57f, 0.62f);
  view.time = const_cast<Engine&>(engine).time().time();
  Collector collect{view, {}};
  if (Camera* cam = Camera::view(engine)) {
    CameraView& c = view.camera;
    c.found = true;
    c.eye = cam->gameObject().position();
    Quat q = cam->gameObject().rotation();
    c.forward = q * Vec3::forward();
    Vec3 up = q * Vec3::up();
    c.fieldOfView = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
    c.nearClip = std::max(0.01f, cam->nearClipPlane);
    c.farClip = std::max(c.nearClip + 0.01f, cam->farClipPlane);
    c.background = cam->backgroundColor;
    c.view = glm::lookAtLH(gv(c.eye), gv(c.eye + c.forward), gv(up));
    c.projection = glm::perspectiveLH_NO(glm::radians(c.fieldOfView), std::max(aspect, 0.01f), c.nearClip, c.farClip);
    collect.cameraRotation = glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    // The one the camera follows: the player on foot, else the player's car.
    GameObject* f = engine.findWithTag("Player");
    if (!f) f = engine.findWithTag("PlayerVehicle");
    if (f && distance(f->position(), c.eye) < 30) {
      collect.focus = f;
      collect.eye = gv(c.eye);
      collect.target = gv(f->position()) + glm::vec3(0, 1.2f, 0);
    }
  }
  if (auto* fx = engine.findService<CameraEffects>()) view.drunk = fx->drunkStrength();
  for (GameObject* root : engine.roots()) collect.visit(*root, glm::mat4(1.0f));
  view.batches = collect.batcher.take(gv(view.camera.eye));
  return view;
}

}  // namespace ls::render
