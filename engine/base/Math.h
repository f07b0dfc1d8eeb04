/*
 * Small float types passed and returned by value; apart from the compound assignments, their
 * operators leave the operands alone. Rotations go through Quat: AngleAxis builds one, Euler
 * chains three, operator* composes them or applies them to a vector, and EulerAngles leads back to
 * degrees. Radians appear only inside the functions, converted through kDeg2Rad and kRad2Deg. The
 * rotation math assumes unit length, which long chains of products slowly lose and Normalized
 * restores.
 */
#pragma once
// Small value types shared by every module: vectors, rotations, colours.
// Angles in the public interface are degrees, as the content is authored.
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// Equality is exact per component, so two computed values one rounding step apart compare unequal.
// Lerp does not clamp t: 1.5 goes past b by half the distance.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is expected and lands on z = 0.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Skips the square root; compare it with a squared limit, such as 25 for a distance of 5.
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float l = Length();
    // A vector too short to have a usable direction gives zero instead of a huge or NaN result, so
    // callers can get length 0 back.
    return l > 1e-12f ? *this / l : Vec3{};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: x cross y, {1, 0, 0} and {0, 1, 0}, gives {0, 0, 1}, and swapping them gives
  // {0, 0, -1}.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Rotation quaternion. Euler angles follow the usual game-engine order:
// applied z first, then x, then y (so a rotation about z alone stays about z).
struct Quat {
  // These defaults are the identity, so a default Quat rotates nothing.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat Identity() { return {}; }

  static Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.Normalized();
    // A quaternion stores half the angle: 90 degrees about z gives z = sin 45 = 0.707 and w = cos
    // 45 = 0.707.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  static Quat Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first, so z, x, y reads from right to left here.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
  }
  static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }

  // Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;

  // Not commutative: (a * b) * v equals a * (b * v), so b is applied first.
  constexpr Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    // Shorter form of q * v * inverse(q), valid for unit length only. For 90 degrees about z and v
    // = {1, 0, 0}, t is {0, 1.414, 0} and the sum comes to {0, 1, 0}.
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  constexpr Quat Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
  Quat Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
  }
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quat Slerp(Quat a, Quat b, float t);
  // Angle between two rotations, in degrees.
  static float Angle(Quat a, Quat b) {
    // The absolute value treats q and -q as one rotation, which keeps the result within 0 to 180.
    float d = std::fabs(Dot(a, b));
    // Rounding can lift the dot of equal rotations above 1, where acos gives NaN.
    return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
  }
  // Angle about the z axis in [0, 360), the one the 2-D gameplay cares about.
  float AngleZ() const { return EulerAngles().z; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Blends alpha like the other channels, with no clamping of t or of the result.
  static Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Wraps an angle in degrees into [0, 360).
inline float WrapAngle360(float deg) {
  float r = std::fmod(deg, 360.0f);
  // fmod keeps the sign of its input: -390 leaves -30, which becomes 330.
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360, which lies outside the
  // half-open range.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

}  // namespace engine
