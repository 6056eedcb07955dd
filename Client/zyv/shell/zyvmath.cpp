/*
 * Does the vector and matrix arithmetic that placement, picking and camera code build on. The Vec3
 * and Matrix methods mostly pass themselves to the free functions, which hold the formulas. Vector
 * results are worked out before the destination is written, which is what allows work in place;
 * the matrix product is the exception. Euler rotations are left to the engine.
 */
#include "shell/zyvmath.h"

#include <cmath>

#include "vyrdepict.h"

namespace {

__KZVECTOR Subtract(const __KZVECTOR& a, const __KZVECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Operand order sets the sign: (1, 0, 0) x (0, 1, 0) is (0, 0, 1), and swapping them negates it.
__KZVECTOR Cross(const __KZVECTOR& a, const __KZVECTOR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const __KZVECTOR& a, const __KZVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float LengthOf(const __KZVECTOR& v) { return std::sqrt(Dot(v, v)); }

}  // namespace

void Vec3::Set(float nx, float ny, float nz) {
  x = nx;
  y = ny;
  z = nz;
}

Vec3* Vec3::Scale(float s, Vec3* out) const {
  Vec3Scale(out, s, this);
  return out;
}

bool Vec3::NotEqual(const __KZVECTOR& other) const { return x != other.x || y != other.y || z != other.z; }

float Vec3::Length() const { return LengthOf(*this); }

void Vec3::Normalize() { Vec3Normalize(this, this); }

void Vec3::TransformCoord(const __KZMATRIX& m) { Vec3TransformCoord(this, this, &m); }

void Matrix::SetIdentity() { MatrixIdentity(this); }

void Matrix::SetRotation(const __KZVECTOR& angles) { MatrixRotationYawPitchRoll(this, &angles); }

__KZVECTOR* Vec3Scale(__KZVECTOR* out, float s, const __KZVECTOR* v) {
  *out = {v->x * s, v->y * s, v->z * s};
  return out;
}

__KZVECTOR* Vec3Normalize(__KZVECTOR* out, const __KZVECTOR* v) {
  float length = LengthOf(*v);
  // The zero factor avoids dividing by a zero length. For (3, 0, 4) the length is 5 and the result
  // (0.6, 0, 0.8).
  return Vec3Scale(out, length > 0.0f ? 1.0f / length : 0.0f, v);
}

float Vec3Distance(const __KZVECTOR* a, const __KZVECTOR* b) { return LengthOf(Subtract(*a, *b)); }

float Vec3HalfDistance(const __KZVECTOR* a, const __KZVECTOR* b) {
  __KZVECTOR middle = {(a->x + b->x) * 0.5f, (a->y + b->y) * 0.5f, (a->z + b->z) * 0.5f};
  return Vec3Distance(a, &middle);
}

__KZVECTOR* TriangleNormal(__KZVECTOR* out, const __KZVECTOR* p0, const __KZVECTOR* p1, const __KZVECTOR* p2) {
  // Winding decides the side: (0,0,0), (1,0,0), (0,1,0) give (0, 0, 1), and the reverse order
  // gives (0, 0, -1). Points on one line give a zero normal.
  __KZVECTOR normal = Cross(Subtract(*p1, *p0), Subtract(*p2, *p1));
  return Vec3Normalize(out, &normal);
}

__KZVECTOR* Vec3TransformNormal(__KZVECTOR* out, const __KZVECTOR* v, const __KZMATRIX* m) {
  *out = {v->x * m->_11 + v->y * m->_21 + v->z * m->_31, v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
          v->x * m->_13 + v->y * m->_23 + v->z * m->_33};
  return out;
}

__KZVECTOR* Vec3TransformCoord(__KZVECTOR* out, const __KZVECTOR* v, const __KZMATRIX* m) {
  // From here on only the destination is read, so it may be the same vector as the source.
  Vec3TransformNormal(out, v, m);
  out->x += m->_41;
  out->y += m->_42;
  out->z += m->_43;
  return out;
}

__KZMATRIX* MatrixIdentity(__KZMATRIX* out) {
  *out = {};
  out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
  return out;
}

__KZMATRIX* MatrixMultiply(__KZMATRIX* out, const __KZMATRIX* a, const __KZMATRIX* b) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // Entries are stored while later ones still read both sources, hence the ban on sharing
      // storage.
      out->m[row][column] = a->m[row][0] * b->m[0][column] + a->m[row][1] * b->m[1][column] +
                            a->m[row][2] * b->m[2][column] + a->m[row][3] * b->m[3][column];
    }
  }
  return out;
}

// The engine's rotation, so placed objects and the game's scene turn alike.
__KZMATRIX* MatrixRotationYawPitchRoll(__KZMATRIX* out, const __KZVECTOR* angles) {
  return VYR_math_matrix_RotationAngles(out, angles);
}

__KZMATRIX* MatrixLookAt(__KZMATRIX* out, const __KZVECTOR* eye, const __KZVECTOR* at, const __KZVECTOR* up) {
  __KZVECTOR z = Subtract(*at, *eye);
  Vec3Normalize(&z, &z);
  // `up` must not be parallel to the view direction, or this product is zero and the x and y axes
  // vanish.
  __KZVECTOR x = Cross(*up, z);
  Vec3Normalize(&x, &x);
  // Needs no normalising, as z and x are already perpendicular unit vectors.
  __KZVECTOR y = Cross(z, x);
  *out = {};
  // The axes fill the columns, which inverts the camera's rotation; the fourth row then brings the
  // eye to the origin.
  out->_11 = x.x;
  out->_12 = y.x;
  out->_13 = z.x;
  out->_21 = x.y;
  out->_22 = y.y;
  out->_23 = z.y;
  out->_31 = x.z;
  out->_32 = y.z;
  out->_33 = z.z;
  out->_41 = -Dot(x, *eye);
  out->_42 = -Dot(y, *eye);
  out->_43 = -Dot(z, *eye);
  out->_44 = 1.0f;
  return out;
}

__KZMATRIX* MatrixPerspectiveFov(__KZMATRIX* out, float fov, float aspect, float near_plane, float far_plane) {
  float ys = 1.0f / std::tan(fov * 0.5f);
  // With planes at 1 and 101, q is 1.01: z = 1 gives 1.01 - 1.01 = 0, and z = 101 gives 101, which
  // divided by w = 101 is 1. The planes must differ.
  float q = far_plane / (far_plane - near_plane);
  *out = {};
  out->_11 = ys / aspect;
  out->_22 = ys;
  out->_33 = q;
  // Copies view depth into w for the later perspective divide.
  out->_34 = 1.0f;
  out->_43 = -near_plane * q;
  return out;
}
