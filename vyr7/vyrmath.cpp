/*
 * Provides vector and matrix routines for row vectors: a point multiplies a matrix from the left,
 * and translation sits in the fourth row. The results go to the caller's `out`, which is also
 * returned so that calls can be nested. LookAt builds its axes with Normalise, Cross and Dot, and
 * RotationFromAngles starts from Identity.
 */
#include "vyrmathinternal.h"

#include <cmath>
#include <cstring>

namespace vyr {

namespace {

__KZVECTOR Cross(const __KZVECTOR &a, const __KZVECTOR &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const __KZVECTOR &a, const __KZVECTOR &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// One row of a product: the row times each column of b.
void MultiplyRow(const float (&row)[4], const __KZMATRIX& b, float (&out)[4]) {
  out[0] = row[0] * b._11 + row[1] * b._21 + row[2] * b._31 + row[3] * b._41;
  out[1] = row[0] * b._12 + row[1] * b._22 + row[2] * b._32 + row[3] * b._42;
  out[2] = row[0] * b._13 + row[1] * b._23 + row[2] * b._33 + row[3] * b._43;
  out[3] = row[0] * b._14 + row[1] * b._24 + row[2] * b._34 + row[3] * b._44;
}

}  // namespace

__KZVECTOR *Normalise(const __KZVECTOR *in, __KZVECTOR *out) {
  const float length = std::sqrt(Dot(*in, *in));
  // The vector (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8); a zero length selects scale 0
  // instead of a division by zero.
  const float scale = length > 0.0f ? 1.0f / length : 0.0f;
  *out = {in->x * scale, in->y * scale, in->z * scale};
  return out;
}

// Spelt out without loops: every model's frames are multiplied every frame, and the
// instrumented trees trace each loop counter's test as a comparison.
__KZMATRIX *Multiply(__KZMATRIX *out, const __KZMATRIX *a, const __KZMATRIX *b) {
  // Built in a local because `out` may be one of the factors, whose rows are still being read.
  __KZMATRIX r;
  MultiplyRow(a->m[0], *b, r.m[0]);
  MultiplyRow(a->m[1], *b, r.m[1]);
  MultiplyRow(a->m[2], *b, r.m[2]);
  MultiplyRow(a->m[3], *b, r.m[3]);
  *out = r;
  return out;
}

__KZMATRIX *Identity(__KZMATRIX *out) {
  *out = __KZMATRIX{};
  out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
  return out;
}

// The product of the three rotations written out. With only z at 90 degrees, _12 is 1 and _21 is
// -1, so (1, 0, 0) turns into (0, 1, 0).
__KZMATRIX *RotationFromAngles(__KZMATRIX *out, const __KZVECTOR *angles) {
  const float sx = std::sin(angles->x), cx = std::cos(angles->x);
  const float sy = std::sin(angles->y), cy = std::cos(angles->y);
  const float sz = std::sin(angles->z), cz = std::cos(angles->z);
  Identity(out);
  out->_11 = cy * cz;
  out->_12 = cy * sz;
  out->_13 = -sy;
  out->_21 = sy * sx * cz - sz * cx;
  out->_22 = sy * sx * sz + cz * cx;
  out->_23 = cy * sx;
  out->_31 = sy * cx * cz + sz * sx;
  out->_32 = sy * cx * sz - cz * sx;
  out->_33 = cy * cx;
  return out;
}

__KZMATRIX *LookAt(__KZMATRIX *out, const __KZVECTOR *target, const __KZVECTOR *eye) {
  const __KZVECTOR up{0.0f, 1.0f, 0.0f};
  __KZVECTOR z{target->x - eye->x, target->y - eye->y, target->z - eye->z};
  Normalise(&z, &z);
  // From eye (0, 0, -5) to the origin, z is (0, 0, 1), x is (1, 0, 0) and y is (0, 1, 0); _43
  // becomes 5, the origin's depth in the view. A direction parallel to `up` has a zero cross
  // product, which leaves x and y zero.
  __KZVECTOR x = Cross(up, z);
  Normalise(&x, &x);
  const __KZVECTOR y = Cross(z, x);
  *out = __KZMATRIX{};
  out->_11 = x.x, out->_12 = y.x, out->_13 = z.x;
  out->_21 = x.y, out->_22 = y.y, out->_23 = z.y;
  out->_31 = x.z, out->_32 = y.z, out->_33 = z.z;
  out->_41 = -Dot(x, *eye), out->_42 = -Dot(y, *eye), out->_43 = -Dot(z, *eye);
  out->_44 = 1.0f;
  return out;
}

const char *SetDescription(const char *name, void *object) {
  KZInterfaceSetDesc(object, name);
  // For a list holding "ab" and then "c", the first call returns the address of "c".
  return name + strlen(name) + 1;
}

}  // namespace vyr
