#pragma once
// Vector, rotation and colour types with the engine's conventions: left-handed coordinates, y up,
// angles in degrees at the API, and a positive rotation about y turning clockwise seen from above.
// Vector equality is approximate (squared distance below 1e-10), as game code compares positions
// that were reached by repeated small steps.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace ls {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y); }
};
bool operator==(Vec2 a, Vec2 b);

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }

  [[nodiscard]] float sqrMagnitude() const { return x * x + y * y + z * z; }
  [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Get the unit vector (zero for a tiny vector).
  [[nodiscard]] Vec3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vec3::zero();
  }
};
// The small vector operations are inline: physics calls them for every pair in every step.
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
// Approximate: squared distance below 1e-10.
inline bool operator==(Vec3 a, Vec3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Multiply component by component.
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
Vec3 lerp(Vec3 a, Vec3 b, float t);                       // Interpolate with t clamped to [0, 1].
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
// Turn `current` toward `target` by at most maxRadiansDelta, changing its length by at most
// maxMagnitudeDelta.
Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadiansDelta, float maxMagnitudeDelta);
// Spherical interpolation of two vectors from the origin: the direction turns by the fraction t of
// the angle between them and the length goes linearly (t clamped to [0, 1]).
Vec3 slerp(Vec3 a, Vec3 b, float t);
float angleDegrees(Vec3 from, Vec3 to);                   // Unsigned angle between two directions.

float lerp(float a, float b, float t);                    // Interpolate with t clamped to [0, 1].
float clamp01(float v);
float moveTowards(float current, float target, float maxDelta);
// Round to the nearest whole number, halves to the even neighbour (as game maths rounds).
float roundHalfEven(float v);
int roundToIntHalfEven(float v);  // past the int range it saturates; NaN gives 0
// Convert to int toward zero as a cast does, but defined for any float: past the int range it
// saturates, NaN gives 0 (values set in a scene can be anything).
int toIntSaturated(float v);

// A rotation. Euler angles in degrees are applied about z, then x, then y.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {}; }
  static Quat euler(Vec3 degrees);                        // Make a rotation from Euler angles.
  static Quat euler(float xDeg, float yDeg, float zDeg) { return euler({xDeg, yDeg, zDeg}); }
  static Quat angleAxis(float degrees, Vec3 axis);        // Make a rotation about an axis.
  // Make the rotation whose forward axis looks along `forward` with `up` as up (identity for a
  // zero direction).
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  static Quat fromToRotation(Vec3 from, Vec3 to);

  [[nodiscard]] Vec3 eulerAngles() const;                 // Get Euler angles in [0, 360) degrees.
  [[nodiscard]] Quat inverse() const;
  [[nodiscard]] Quat normalized() const;
  // The physics rotates many points each step: these two stay inline.
  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const {
    // v + 2w (q x v) + 2 q x (q x v), with q the vector part
    Vec3 t{2 * (y * v.z - z * v.y), 2 * (z * v.x - x * v.z), 2 * (x * v.y - y * v.x)};
    return {v.x + w * t.x + (y * t.z - z * t.y), v.y + w * t.y + (z * t.x - x * t.z), v.z + w * t.z + (x * t.y - y * t.x)};
  }
};
bool operator==(Quat a, Quat b);  // Approximate: the two rotations differ by a tiny angle.
float angleDegrees(Quat a, Quat b);
Quat slerp(Quat a, Quat b, float t);

// A colour with float channels in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // Make a colour from 8-bit channels (255, 255, 255, 120).
  static constexpr Color bytes(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};
bool operator==(Color a, Color b);  // Approximate, per channel within 1e-4.
Color lerp(Color a, Color b, float t);
// Read "#rrggbb" or "#rrggbbaa"; false (and `c` untouched) for anything else.
bool parseHexColor(std::string_view text, Color& c);

}  // namespace ls
