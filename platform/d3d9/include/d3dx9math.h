// D3DX math: vectors, quaternions, planes and matrices in Direct3D's
// conventions (left-handed, row vectors multiplied on the left, translation in
// the last row). Every function returns its out argument (null for a null out),
// so calls nest.
#pragma once

#include <d3d9.h>

struct D3DXVECTOR3 : public D3DVECTOR {
  D3DXVECTOR3() = default;
  D3DXVECTOR3(float x_value, float y_value, float z_value) : D3DVECTOR{x_value, y_value, z_value} {}
};

struct D3DXVECTOR4 {
  D3DXVECTOR4() = default;
  D3DXVECTOR4(float x_value, float y_value, float z_value, float w_value)
      : x(x_value), y(y_value), z(z_value), w(w_value) {}
  float x, y, z, w;
};

// A rotation: the axis times sin(angle / 2) and cos(angle / 2).
struct D3DXQUATERNION {
  D3DXQUATERNION() = default;
  D3DXQUATERNION(float x_value, float y_value, float z_value, float w_value)
      : x(x_value), y(y_value), z(z_value), w(w_value) {}
  float x, y, z, w;
};

// The points p with a p.x + b p.y + c p.z + d = 0.
struct D3DXPLANE {
  D3DXPLANE() = default;
  D3DXPLANE(float a_value, float b_value, float c_value, float d_value)
      : a(a_value), b(b_value), c(c_value), d(d_value) {}
  float a, b, c, d;
};

// A D3DMATRIX as the D3DX functions take and give it.
struct D3DXMATRIX : public D3DMATRIX {};

// ---- vectors ----
float D3DXVec3Length(const D3DXVECTOR3 *v);
float D3DXVec3Dot(const D3DXVECTOR3 *a, const D3DXVECTOR3 *b);
D3DXVECTOR3 *D3DXVec3Cross(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b);
// A zero vector gives the zero vector.
D3DXVECTOR3 *D3DXVec3Normalize(D3DXVECTOR3 *out, const D3DXVECTOR3 *v);
// The point (v, 1) through m, divided by the resulting w.
D3DXVECTOR3 *D3DXVec3TransformCoord(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m);
// The direction (v, 0) through m: no translation.
D3DXVECTOR3 *D3DXVec3TransformNormal(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DXMATRIX *m);
// A point through world x view x projection (a null matrix counts as the
// identity) onto the viewport: x from X to X + Width, y downwards from Y, z
// from MinZ to MaxZ. Without a viewport the result stays in clip space.
D3DXVECTOR3 *D3DXVec3Project(D3DXVECTOR3 *out, const D3DXVECTOR3 *v, const D3DVIEWPORT9 *viewport,
                             const D3DXMATRIX *projection, const D3DXMATRIX *view, const D3DXMATRIX *world);

// ---- quaternions ----
D3DXQUATERNION *D3DXQuaternionNormalize(D3DXQUATERNION *out, const D3DXQUATERNION *q);
// The rotation of the upper 3 x 3 of m, which must be orthonormal.
D3DXQUATERNION *D3DXQuaternionRotationMatrix(D3DXQUATERNION *out, const D3DXMATRIX *m);
// Spherical interpolation from a (t = 0) to b (t = 1), along the shorter arc.
D3DXQUATERNION *D3DXQuaternionSlerp(D3DXQUATERNION *out, const D3DXQUATERNION *a, const D3DXQUATERNION *b, float t);

// ---- planes ----
D3DXPLANE *D3DXPlaneFromPointNormal(D3DXPLANE *out, const D3DXVECTOR3 *point, const D3DXVECTOR3 *normal);
// Divides the plane by the length of its normal (a, b, c).
D3DXPLANE *D3DXPlaneNormalize(D3DXPLANE *out, const D3DXPLANE *plane);

// ---- matrices ----
D3DXMATRIX *D3DXMatrixIdentity(D3DXMATRIX *out);
// a x b: a applies first. `out` may be a or b.
D3DXMATRIX *D3DXMatrixMultiply(D3DXMATRIX *out, const D3DXMATRIX *a, const D3DXMATRIX *b);
// Null when m has no inverse (determinant 0); the determinant goes to
// `determinant` when it is given.
D3DXMATRIX *D3DXMatrixInverse(D3DXMATRIX *out, float *determinant, const D3DXMATRIX *m);
D3DXMATRIX *D3DXMatrixTranspose(D3DXMATRIX *out, const D3DXMATRIX *m);
// Rotation by `angle` radians about the (normalised) axis, clockwise when
// looking along the axis towards the origin.
D3DXMATRIX *D3DXMatrixRotationAxis(D3DXMATRIX *out, const D3DXVECTOR3 *axis, float angle);
D3DXMATRIX *D3DXMatrixRotationQuaternion(D3DXMATRIX *out, const D3DXQUATERNION *q);
// Splits m into scale (the lengths of its first three rows), rotation and
// translation (its last row); D3DERR_INVALIDCALL when a scale is 0.
HRESULT D3DXMatrixDecompose(D3DXVECTOR3 *scale, D3DXQUATERNION *rotation, D3DXVECTOR3 *translation,
                            const D3DXMATRIX *m);
// A left-handed perspective: vertical field of view in radians, aspect = width
// / height; depth 0 at the near plane and 1 at the far plane.
D3DXMATRIX *D3DXMatrixPerspectiveFovLH(D3DXMATRIX *out, float fov_y, float aspect, float near_plane, float far_plane);
// A left-handed orthographic projection of the box from (left, bottom, near) to
// (right, top, far) onto clip space: x and y from -1 to 1, depth from 0 to 1.
D3DXMATRIX *D3DXMatrixOrthoOffCenterLH(D3DXMATRIX *out, float left, float right, float bottom, float top,
                                       float near_plane, float far_plane);
// Flattens geometry onto the plane as a shadow cast from the light: a direction
// (w = 0) or a point (w = 1).
D3DXMATRIX *D3DXMatrixShadow(D3DXMATRIX *out, const D3DXVECTOR4 *light, const D3DXPLANE *plane);
