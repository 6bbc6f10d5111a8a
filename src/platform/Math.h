/*
 * Float arithmetic for vectors, quaternions, colours and rectangles, with no shared state. Euler
 * angles go in and out in degrees and become radians only around the trigonometric calls.
 * Quaternion::Euler builds a rotation, operator* nests two of them, Rotate applies one to a vector
 * and EulerAngles turns it back into degrees. The Lerp functions do not limit t, so a value
 * outside 0 to 1 extrapolates unless the caller bounds it first, for example with Clamp01.
 */
#pragma once
// Small value types shared by the engine and the game: positions, rotations, colours, rects.
#include <cmath>
#include <algorithm>

namespace engine {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vector2 converts silently wherever a Vector3 is expected and lands at z =
  // 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  constexpr Vector2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Compare this with a squared limit: (3, 4, 0) gives 25, not 5.
  float SqrLength() const { return x * x + y * y + z * z; }
  // A length of 1e-12 or less yields the zero vector instead of a division by almost nothing, so
  // callers cannot assume a unit result.
  Vector3 Normalized() const { float l = Length(); return l > 1e-12f ? *this / l : Vector3{}; }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Argument order sets the sign: x cross y is (0, 0, 1), y cross x is (0, 0, -1).
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
};

// Rotations are kept as quaternions so that nested transforms compose exactly; game code
// mostly speaks in Euler degrees (z is the on-screen spin).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {}; }
  // Applied as z, then x, then y, the usual order for game engines with y up.
  static Quaternion Euler(Vector3 deg) {
    // Quaternions store half angles, hence the .5: a z turn of 90 degrees gives z and w of about
    // 0.707.
    float cx = std::cos(deg.x * kDeg2Rad * .5f), sx = std::sin(deg.x * kDeg2Rad * .5f);
    float cy = std::cos(deg.y * kDeg2Rad * .5f), sy = std::sin(deg.y * kDeg2Rad * .5f);
    float cz = std::cos(deg.z * kDeg2Rad * .5f), sz = std::sin(deg.z * kDeg2Rad * .5f);
    Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
    // The rightmost factor reaches a vector first. Reordering the factors changes the rotation and
    // breaks the formulas in EulerAngles.
    return qy * qx * qz;
  }
  Vector3 EulerAngles() const {
    // Inverse of Euler() above (y * x * z order). Most objects never turn: skip the trigonometry.
    if (x == 0 && y == 0 && z == 0) return {0, 0, 0};
    float sinx = 2.f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sinx = std::clamp(sinx, -1.f, 1.f);
    float ax = std::asin(sinx);
    float ay, az;
    // Within about 0.8 degrees of x = 90 or 270, y and z turn about nearly the same axis and
    // cannot be told apart. The other branch puts the whole turn into y: Euler({90, 30, 10}) reads
    // back as roughly (90, 20, 0).
    if (std::fabs(sinx) < 0.9999f) {
      ay = std::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y));
      az = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z));
    } else {
      ay = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
      az = 0;
    }
    // fmod keeps the sign, so negative angles gain a full turn: -90 reads back as 270.
    auto wrap = [](float d) { d = std::fmod(d, 360.f); return d < 0 ? d + 360.f : d; };
    return {wrap(ax * kRad2Deg), wrap(ay * kRad2Deg), wrap(az * kRad2Deg)};
  }
  // In a * b, b acts first, so a parent's rotation goes on the left of its child's.
  constexpr Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
  Vector3 Rotate(Vector3 v) const {
    Vector3 u{x, y, z};
    // Gives q * v * inverse(q) with two cross products, for unit quaternions only. Turning (1, 0,
    // 0) by 90 degrees about z: t is (0, 1.414, 0), and the sum (1, 0, 0) + (0, 1, 0) + (-1, 0, 0)
    // is (0, 1, 0).
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
  }
  Quaternion Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // An all-zero quaternion has no direction to keep and becomes the identity.
    return l > 0 ? Quaternion{x / l, y / l, z / l, w / l} : Quaternion{};
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color RGBA8(int r, int g, int b, int a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  // Alpha is multiplied as well: two colours at alpha 0.5 give 0.25, while opaque white changes
  // nothing.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner
  // All four edges count as inside, so a point on the border shared by two touching rects is in
  // both.
  constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr bool operator==(const Rect&) const = default;
};

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
