#pragma once
// Colliders: the shapes of the physics world (platform/physics/Physics.h). A collider is solid or a trigger
// volume; it takes part in the world while it is enabled and its object is active in the hierarchy.
//
// A collider belongs to the nearest enabled Rigidbody on its object or the object's parents (its
// attached body); one without is static. A trigger pair needs at least one trigger and a rigid body
// on at least one side, so static volumes (checkpoints, doors) notice the player and the car, which
// carry bodies, and never the walls and floors around them.
//
// Shapes follow their object's transform: center is in the object's local space and the size is
// scaled by the object's world scale. Boxes turn with the object; a capsule lies along its local
// axis `direction` (0 x, 1 y, 2 z).
//
// The world shape is kept between calls and made again only when the object or a parent moved,
// turned or scaled, or a field of the shape (center, size, radius, height, direction) changed.
// The fields tell the physics world when they are written (platform/physics/Watched.h), and the
// objects tell it when they move, so a step looks only at the colliders that changed.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Watched.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ls {

class Physics;
class Rigidbody;

// An axis-aligned box in world space.
struct Bounds {
  Vec3 min, max;
  [[nodiscard]] bool overlaps(const Bounds& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  [[nodiscard]] Bounds expanded(float by) const { return {min - Vec3{by, by, by}, max + Vec3{by, by, by}}; }
  [[nodiscard]] Bounds merged(const Bounds& o) const;  // Get the box holding both.
  [[nodiscard]] bool finite() const {  // no NaN or infinite corner
    return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x) &&
           std::isfinite(max.y) && std::isfinite(max.z);
  }
};

// A collider's shape in world space: an oriented box, or a capsule (a segment swept by a radius,
// a sphere when the segment is a single point).
struct WorldShape {
  enum class Kind { Box, Capsule };
  Kind kind = Kind::Box;
  Vec3 center;
  Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};  // box: unit axes
  Vec3 half;                                                      // box: half extents along them
  Vec3 p0, p1;                                                    // capsule: the segment
  float radius = 0;                                               // capsule: the radius

  [[nodiscard]] Bounds bounds() const;
  void translate(Vec3 by);
  // Get the interval the shape covers along a unit axis.
  void project(Vec3 axis, float& lo, float& hi) const;
  [[nodiscard]] float smallestExtent() const;  // thinnest size across the shape
};

// How two shapes meet: move the first along `normal` by `depth` to part them. A negative depth is
// a gap smaller than the skin asked for; `point` lies about where they touch.
struct Contact {
  Vec3 normal;
  float depth = 0;
  Vec3 point;
};

// Find how `a` meets `b`; nothing when they are further apart than `skin`.
[[nodiscard]] std::optional<Contact> findContact(const WorldShape& a, const WorldShape& b, float skin);
// Cast a ray (unit direction) at a shape: the distance to the first hit within maxDistance and the
// surface normal there. A ray that starts inside the shape does not hit it.
[[nodiscard]] std::optional<float> castRay(const WorldShape& s, Vec3 origin, Vec3 direction, float maxDistance,
                                           Vec3& normal);

class Collider : public Component {
 public:
  static void reflect(TypeBuilder<Collider>& t);
  ~Collider() override;

  Watched<bool, Collider> isTrigger{this, false};  // a volume that reports enter / stay / leave instead of blocking
  Watched<Vec3, Collider> center{this};            // in the object's local space

  // lifecycle: a collider is in the world between onEnable and onDisable
  void onEnable() override;
  void onDisable() override;

  // shape
  [[nodiscard]] const WorldShape& worldShape() const;  // Get the shape as it stands now.
  [[nodiscard]] const Bounds& bounds() const {
    (void)worldShape();
    return cachedBounds_;
  }
  // Get the body this collider moves with: the nearest enabled Rigidbody on its object or its
  // parents, or nullptr for a static collider.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  [[nodiscard]] bool inWorld() const { return world_ != nullptr; }

 protected:
  // The object's world position, rotation and scale in one walk up the hierarchy.
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  [[nodiscard]] Pose pose() const;

  // What the world shape is made from besides the transform: center, then the shape's own fields.
  using ShapeInputs = std::array<float, 7>;
  [[nodiscard]] virtual ShapeInputs shapeInputs() const = 0;
  [[nodiscard]] virtual WorldShape makeWorldShape() const = 0;  // from the transform as it stands

 private:
  friend class Physics;
  template <class, class>
  friend class Watched;
  void watchedFieldChanged();  // a shape field or the trigger flag was written
  // Check whether the object or a parent has a transform stamp later than the cached shape.
  [[nodiscard]] bool movedSinceCached() const;

  // What a move's notice reads and writes, beside the world it goes to.
  Physics* world_ = nullptr;
  bool noted_ = false;    // on the world's list of colliders to look at again
  uint32_t notedAt_ = 0;  // its place on that list
  uint32_t entry_ = 0;    // its place among the world's entries
  uint64_t id_ = 0;       // order of first entry into the world: events and queries go by it

  // What every step reads comes first, together: the check of the cache and the world's view.
  mutable ShapeInputs cachedInputs_{};
  mutable uint64_t cachedAt_ = 0;       // the transform clock when the shape was made; 0: never
  mutable uint64_t shapeVersion_ = 0;   // counts the changes of the shape itself
  // the shape version and trigger flag its trigger pairs were looked at with, or are to be at the
  // next trigger pass once it is marked (changed: its pairs are looked at again)
  uint64_t pairedVersion_ = 0;
  bool pairedTrigger_ = false;
  bool warnedSize_ = false;  // told once that its shape is too big or not finite for the grid
  // the cached world shape
  mutable WorldShape cachedShape_;
  mutable Bounds cachedBounds_;
};

// ---- box ----
class BoxCollider final : public Collider {
 public:
  static void reflect(TypeBuilder<BoxCollider>& t);
  Watched<Vec3, Collider> size{this, Vec3::one()};  // edge lengths in local units

 protected:
  [[nodiscard]] ShapeInputs shapeInputs() const override;
  [[nodiscard]] WorldShape makeWorldShape() const override;
};

// ---- sphere ----
class SphereCollider final : public Collider {
 public:
  static void reflect(TypeBuilder<SphereCollider>& t);
  Watched<float, Collider> radius{this, 0.5f};  // scaled by the largest axis of the world scale

 protected:
  [[nodiscard]] ShapeInputs shapeInputs() const override;
  [[nodiscard]] WorldShape makeWorldShape() const override;
};

// ---- capsule ----
class CapsuleCollider final : public Collider {
 public:
  static void reflect(TypeBuilder<CapsuleCollider>& t);
  Watched<float, Collider> radius{this, 0.5f};
  Watched<float, Collider> height{this, 2};   // end to end, caps included
  Watched<int, Collider> direction{this, 1};  // local axis it lies along: 0 x, 1 y, 2 z

 protected:
  [[nodiscard]] ShapeInputs shapeInputs() const override;
  [[nodiscard]] WorldShape makeWorldShape() const override;
};

}  // namespace ls
