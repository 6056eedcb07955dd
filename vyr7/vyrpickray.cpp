/*
 * Turns a window pixel into a ray in object space and tests rays against triangles.
 * VYRPickraySetLocation and VYRPickraySetLocation2 fetch what the caller didn't give from the
 * device, invert it and pass it down to VYRPickraySetLocationEx, which does the arithmetic and
 * fills the ray. The ray triangle tests likewise reduce to VYRPickrayIntersectTriEx. The matrix
 * functions at the end convert to D3DX types, call D3DX and convert back.
 */
#include "vyrpickray.h"

#include "vyrdeviceinternal.h"
#include "vyrfrustum.h"
#include "vyrmathinternal.h"
#include "vyrtransform.h"

namespace {

__KZVECTOR Sub(const __KZVECTOR &a, const __KZVECTOR &b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

__KZVECTOR Cross(const __KZVECTOR &a, const __KZVECTOR &b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const __KZVECTOR &a, const __KZVECTOR &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

__KZVECTOR Corner(const float *triangle, int index) {
  return {triangle[3 * index], triangle[3 * index + 1], triangle[3 * index + 2]};
}

// `x` times row 0 plus `y` times row 1 plus `z` times row 2 (first three
// columns).
__KZVECTOR Combine(const __KZMATRIX &m, float x, float y, float z) {
  return {x * m._11 + y * m._21 + z * m._31, x * m._12 + y * m._22 + z * m._32, x * m._13 + y * m._23 + z * m._33};
}

__KZVECTOR Translation(const __KZMATRIX &m) { return {m._41, m._42, m._43}; }

// Row vector times matrix with w taken as 1 and no divide by w, so it suits affine matrices such
// as an inverse view or world, not a projection.
__KZVECTOR PointThrough(const __KZVECTOR &p, const __KZMATRIX &m) {
  const __KZVECTOR turned = Combine(m, p.x, p.y, p.z);
  return {turned.x + m._41, turned.y + m._42, turned.z + m._43};
}

// A matrix without an inverse, such as a world scaled to zero along one axis, yields the identity,
// so the callers can go on without a failure path of their own.
__KZMATRIX InverseOrIdentity(const D3DMATRIX &m) {
  D3DXMATRIX source, inverse;
  static_cast<D3DMATRIX &>(source) = m;
  if (D3DXMatrixInverse(&inverse, nullptr, &source) == nullptr) D3DXMatrixIdentity(&inverse);
  return vyr::FromD3DX(inverse);
}

}  // namespace

int VYRCreatePickray(void **out) {
  if (out == nullptr) return 0;
  auto *ray = static_cast<VYRIPICKRAY *>(KZ_MALLOC(1, sizeof(VYRIPICKRAY)));
  if (ray == nullptr) return 0;
  // The header gets the close function shared with frusta, the same one VYRClosePickray forwards
  // to, so both ways of closing do the same. Direction and origin get their values only from the
  // set-location calls.
  vyr::FillObjectHeader(ray, sizeof(VYRIPICKRAY), VYRSUBSET_PICKING_RAY, "VYRIPICKRAY", &VYRCloseFrustum, nullptr,
                        &VYRRenderDepict);
  VYRDeviceAddInterface(ray);
  *out = ray;
  return 1;
}

int VYRClosePickray(void *object) { return VYRCloseFrustum(object); }

VYRIPICKRAY *VYRPickraySetLocationEx(VYRIPICKRAY *ray, int x, int y, const D3DVIEWPORT9 *viewport,
                                     const __KZMATRIX *projection, const __KZMATRIX *inverse_view,
                                     const __KZMATRIX *inverse_world) {
  if (ray == nullptr || viewport == nullptr || projection == nullptr || inverse_view == nullptr ||
      inverse_world == nullptr)
    return ray;
  // Undoes the viewport, then the projection, for a point at view depth 1. With X = 0, Width = 800
  // and x = 600 the pixel maps to 600 * 2 / 800 - 1 = 0.5, which _31 and _11 then turn into a
  // view-space x. Width, Height, _11 and _22 must not be zero.
  const float dx =
      ((static_cast<float>(x) - static_cast<float>(viewport->X)) * 2.0f / static_cast<float>(viewport->Width) - 1.0f -
       projection->_31) /
      projection->_11;
  // Negated because window y grows downwards and view y upwards: the viewport's top row gives +1
  // before the projection is undone.
  const float dy =
      (-((static_cast<float>(y) - static_cast<float>(viewport->Y)) * 2.0f / static_cast<float>(viewport->Height) -
         1.0f) -
       projection->_32) /
      projection->_22;
  // A direction takes the turn of a matrix but not its translation.
  const __KZVECTOR direction = Combine(*inverse_view, dx, dy, 1.0f);
  // The translation row of an inverse view is the eye's position in the world, so the ray starts
  // at the eye.
  const __KZVECTOR origin = Translation(*inverse_view);
  // Direction and origin go through the same matrix, so a distance measured along the ray in
  // object space still equals the depth in view space.
  ray->direction = Combine(*inverse_world, direction.x, direction.y, direction.z);
  ray->origin = PointThrough(origin, *inverse_world);
  return ray;
}

VYRIPICKRAY *VYRPickraySetLocation2(VYRIPICKRAY *ray, int x, int y, const __KZMATRIX *projection,
                                    const __KZMATRIX *inverse_view) {
  if (ray == nullptr) return nullptr;
  D3DVIEWPORT9 viewport{};
  D3DMATRIX world{};
  // When the device can't supply a transform the ray comes back with its old values; the return
  // value doesn't show the difference.
  if (FAILED(VYRGetViewport(&viewport)) || FAILED(VYRGetWorldTransform(&world))) return ray;
  const __KZMATRIX inverse_world = InverseOrIdentity(world);
  return VYRPickraySetLocationEx(ray, x, y, &viewport, projection, inverse_view, &inverse_world);
}

VYRIPICKRAY *VYRPickraySetLocation(VYRIPICKRAY *ray, int x, int y) {
  if (ray == nullptr) return nullptr;
  D3DMATRIX projection{}, view{};
  if (FAILED(VYRGetProjTransform(&projection)) || FAILED(VYRGetViewTransform(&view))) return ray;
  const __KZMATRIX kept_projection = vyr::FromD3DX(projection);
  const __KZMATRIX inverse_view = InverseOrIdentity(view);
  return VYRPickraySetLocation2(ray, x, y, &kept_projection, &inverse_view);
}

// The Möller-Trumbore test with the division put off to the end, so u and v are compared with det
// instead of 1. For a = (0,0,0), b = (0,1,0), c = (1,0,0), origin (0.25, 0.25, -5) and direction
// (0,0,1): det = 1, u = 0.25, v = 0.25 and the distance is 5.
int VYRPickrayIntersectTriEx(const __KZVECTOR *origin, const __KZVECTOR *direction, const __KZVECTOR *a,
                             const __KZVECTOR *b, const __KZVECTOR *c, float *distance) {
  if (origin == nullptr || direction == nullptr || a == nullptr || b == nullptr || c == nullptr) return 0;
  const __KZVECTOR e1 = Sub(*b, *a);
  const __KZVECTOR e2 = Sub(*c, *a);
  const __KZVECTOR p = Cross(*direction, e2);
  const float det = Dot(e1, p);
  // det grows with the triangle's area and the direction's length, so this limit is not a pure
  // angle.
  if (det < 0.0001f) return 0;  // seen from behind, or parallel
  const __KZVECTOR s = Sub(*origin, *a);
  const float u = Dot(s, p);
  if (u < 0.0f || u > det) return 0;
  const __KZVECTOR q = Cross(s, e1);
  const float v = Dot(*direction, q);
  if (v < 0.0f || u + v > det) return 0;
  if (distance != nullptr) *distance = Dot(e2, q) / det;
  return 1;
}

int VYRPickrayIntersectTriEx2(const __KZVECTOR *origin, const __KZVECTOR *direction, const float *triangle,
                              float *distance) {
  if (triangle == nullptr) return 0;
  const __KZVECTOR a = Corner(triangle, 0), b = Corner(triangle, 1), c = Corner(triangle, 2);
  return VYRPickrayIntersectTriEx(origin, direction, &a, &b, &c, distance);
}

int VYRPickrayIntersectTri(const VYRIPICKRAY *ray, const __KZVECTOR *a, const __KZVECTOR *b, const __KZVECTOR *c,
                           float *distance) {
  if (ray == nullptr) return 0;
  return VYRPickrayIntersectTriEx(&ray->origin, &ray->direction, a, b, c, distance);
}

int VYRPickrayIntersectTri2(const VYRIPICKRAY *ray, const float *triangle, float *distance) {
  if (ray == nullptr) return 0;
  return VYRPickrayIntersectTriEx2(&ray->origin, &ray->direction, triangle, distance);
}

int VYRPickrayIntersectPtInTri(const __KZVECTOR *point, const __KZVECTOR *a, const __KZVECTOR *b, const __KZVECTOR *c) {
  if (point == nullptr || a == nullptr || b == nullptr || c == nullptr) return 0;
  // The side of each edge the point lies on, from x and z.
  auto side = [point](const __KZVECTOR &from, const __KZVECTOR &to) {
    return (from.z - point->z) * (from.x - to.x) - (from.x - point->x) * (from.z - to.z);
  };
  const float s1 = side(*a, *b), s2 = side(*b, *c), s3 = side(*c, *a);
  // Accepts either winding, since the three signs need only agree. A point on an edge makes one
  // side 0 and counts as outside.
  return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0) ? 1 : 0;
}

// The source is copied first, so out may be m itself. When there is no inverse, out keeps its old
// contents.
__KZMATRIX *VYR_math_matrix_Inverse(__KZMATRIX *out, float *determinant, const __KZMATRIX *m) {
  if (out == nullptr || m == nullptr) return nullptr;
  const D3DXMATRIX source = vyr::ToD3DX(*m);
  D3DXMATRIX inverse;
  if (D3DXMatrixInverse(&inverse, determinant, &source) == nullptr) return nullptr;
  *out = vyr::FromD3DX(inverse);
  return out;
}

__KZMATRIX *VYR_math_matrix_Transpose(__KZMATRIX *out, const __KZMATRIX *m) {
  if (out == nullptr || m == nullptr) return nullptr;
  const D3DXMATRIX source = vyr::ToD3DX(*m);
  D3DXMATRIX transposed;
  D3DXMatrixTranspose(&transposed, &source);
  *out = vyr::FromD3DX(transposed);
  return out;
}

__KZMATRIX *VYR_math_matrix_RotationAxis(__KZMATRIX *out, const __KZVECTOR *axis, float angle) {
  if (out == nullptr || axis == nullptr) return nullptr;
  const D3DXVECTOR3 d3dx_axis(axis->x, axis->y, axis->z);
  D3DXMATRIX rotation;
  D3DXMatrixRotationAxis(&rotation, &d3dx_axis, angle);
  *out = vyr::FromD3DX(rotation);
  return out;
}

// D3DX writes into locals, so a failed decomposition leaves the three outputs untouched. The
// rotation array needs room for four floats.
int VYR_math_matrix_Decompose(__KZVECTOR *scale, float *rotation, __KZVECTOR *translation, const __KZMATRIX *m) {
  if (scale == nullptr || rotation == nullptr || translation == nullptr || m == nullptr) return 0;
  const D3DXMATRIX source = vyr::ToD3DX(*m);
  D3DXVECTOR3 s, t;
  D3DXQUATERNION q;
  if (FAILED(D3DXMatrixDecompose(&s, &q, &t, &source))) return 0;
  *scale = {s.x, s.y, s.z};
  *translation = {t.x, t.y, t.z};
  rotation[0] = q.x, rotation[1] = q.y, rotation[2] = q.z, rotation[3] = q.w;
  return 1;
}
