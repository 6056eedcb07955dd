// Pick rays: a point of the window turned into a ray through the viewport and
// the transforms, one-sided ray-triangle tests, and the matrix functions they
// use.
#pragma once

#include "vyrdevice.h"

// Description "VYRIPICKRAY".
struct VYRIPICKRAY {
  KZINTERFACE header;
  __KZVECTOR direction;  // not normalised: length 1 in view depth
  __KZVECTOR origin;
};

// A registered ray with reference count 1; 0 for a null out or short memory.
VYRAPI int VYRCreatePickray(void **out);
// The one close function of pick rays and frusta.
VYRAPI int VYRClosePickray(void *object);
// The ray through the client pixel (x, y) with the device's viewport,
// projection, view and world, in the world's object space; returns the ray
// (null for null).
VYRAPI VYRIPICKRAY *VYRPickraySetLocation(VYRIPICKRAY *ray, int x, int y);
// The same from the caller's viewport, projection, inverse view and inverse
// world.
VYRAPI VYRIPICKRAY *VYRPickraySetLocationEx(VYRIPICKRAY *ray, int x, int y, const D3DVIEWPORT9 *viewport,
                                            const __KZMATRIX *projection, const __KZMATRIX *inverse_view,
                                            const __KZMATRIX *inverse_world);
// The caller's projection and inverse view; viewport and world from the device.
VYRAPI VYRIPICKRAY *VYRPickraySetLocation2(VYRIPICKRAY *ray, int x, int y, const __KZMATRIX *projection,
                                           const __KZMATRIX *inverse_view);

// One-sided ray-triangle tests: 1 when the ray meets the front of the triangle
// (its corners clockwise as the ray sees them), with the distance along the ray
// in units of the direction's length. A hit behind the origin counts, with a
// negative distance; callers that want only forward hits test the distance.
VYRAPI int VYRPickrayIntersectTri(const VYRIPICKRAY *ray, const __KZVECTOR *a, const __KZVECTOR *b, const __KZVECTOR *c,
                                  float *distance);
// The triangle as nine floats: a, b, c.
VYRAPI int VYRPickrayIntersectTri2(const VYRIPICKRAY *ray, const float *triangle, float *distance);
VYRAPI int VYRPickrayIntersectTriEx(const __KZVECTOR *origin, const __KZVECTOR *direction, const __KZVECTOR *a,
                                    const __KZVECTOR *b, const __KZVECTOR *c, float *distance);
VYRAPI int VYRPickrayIntersectTriEx2(const __KZVECTOR *origin, const __KZVECTOR *direction, const float *triangle,
                                     float *distance);
// 1 when the point lies strictly inside the triangle seen from above (x and z
// only).
VYRAPI int VYRPickrayIntersectPtInTri(const __KZVECTOR *point, const __KZVECTOR *a, const __KZVECTOR *b,
                                      const __KZVECTOR *c);

// D3DX's matrix inverse: the out matrix, or null when m has none.
VYRAPI __KZMATRIX *VYR_math_matrix_Inverse(__KZMATRIX *out, float *determinant, const __KZMATRIX *m);
VYRAPI __KZMATRIX *VYR_math_matrix_Transpose(__KZMATRIX *out, const __KZMATRIX *m);
VYRAPI __KZMATRIX *VYR_math_matrix_RotationAxis(__KZMATRIX *out, const __KZVECTOR *axis, float angle);
// Scale, rotation quaternion (x, y, z, w) and translation of m; 1 on success.
VYRAPI int VYR_math_matrix_Decompose(__KZVECTOR *scale, float *rotation, __KZVECTOR *translation, const __KZMATRIX *m);
