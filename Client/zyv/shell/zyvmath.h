// The game's vector and matrix arithmetic on the base library's types: row vectors
// multiplied from the left, translation in the fourth row, left-handed views, single
// precision throughout. The matrix inverse is the engine's VYR_math_matrix_Inverse.
#pragma once

#include "kzdef.h"

struct Vec3 : public __KZVECTOR {
  Vec3() : __KZVECTOR{0.0f, 0.0f, 0.0f} {}
  Vec3(float x, float y, float z) : __KZVECTOR{x, y, z} {}

  void Set(float x, float y, float z);
  // Each component times `s`, into `out`; returns `out`.
  Vec3* Scale(float s, Vec3* out) const;
  // True when any component differs (exact comparison).
  bool NotEqual(const __KZVECTOR& other) const;
  // 1 when all three components equal `other`'s (exact comparison), else 0.
  int Equals(const __KZVECTOR& other) const { return x == other.x && y == other.y && z == other.z ? 1 : 0; }
  // Component-wise difference, in place.
  void Subtract(const __KZVECTOR& other) {
    x -= other.x;
    y -= other.y;
    z -= other.z;
  }
  float Length() const;
  void Normalize();
  void TransformCoord(const __KZMATRIX& m);
};

struct Matrix : public __KZMATRIX {
  void SetIdentity();
  // Rotation about x, then y, then z by `angles` (radians).
  void SetRotation(const __KZVECTOR& angles);
};

// Destination first; each returns it. A destination may be its own source.
__KZVECTOR* Vec3Scale(__KZVECTOR* out, float s, const __KZVECTOR* v);
// The vector over its length; a zero vector stays zero.
__KZVECTOR* Vec3Normalize(__KZVECTOR* out, const __KZVECTOR* v);
float Vec3Distance(const __KZVECTOR* a, const __KZVECTOR* b);
// From `a` to the midpoint of `a` and `b`: the radius of a box given by two corners.
float Vec3HalfDistance(const __KZVECTOR* a, const __KZVECTOR* b);
// The unit normal (p1 - p0) x (p2 - p1).
__KZVECTOR* TriangleNormal(__KZVECTOR* out, const __KZVECTOR* p0, const __KZVECTOR* p1, const __KZVECTOR* p2);
// v M with w = 1 and no division by w; the normal form leaves out the fourth row.
__KZVECTOR* Vec3TransformCoord(__KZVECTOR* out, const __KZVECTOR* v, const __KZMATRIX* m);
__KZVECTOR* Vec3TransformNormal(__KZVECTOR* out, const __KZVECTOR* v, const __KZMATRIX* m);

__KZMATRIX* MatrixIdentity(__KZMATRIX* out);
// out = a b; `out` may not be `a` or `b`.
__KZMATRIX* MatrixMultiply(__KZMATRIX* out, const __KZMATRIX* a, const __KZMATRIX* b);
// Rx Ry Rz from the angles (x, y, z) in radians.
__KZMATRIX* MatrixRotationYawPitchRoll(__KZMATRIX* out, const __KZVECTOR* angles);
// Left-handed view from `eye` towards `at`.
__KZMATRIX* MatrixLookAt(__KZMATRIX* out, const __KZVECTOR* eye, const __KZVECTOR* at, const __KZVECTOR* up);
// Left-handed perspective projection: depth 0 at `near_plane`, 1 at `far_plane`.
__KZMATRIX* MatrixPerspectiveFov(__KZMATRIX* out, float fov, float aspect, float near_plane, float far_plane);
