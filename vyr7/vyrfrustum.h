// The view frustum: the four side planes of a symmetric perspective in view
// space, the near and far distances and a view matrix, for testing spheres.
#pragma once

#include "vyrdevice.h"

// Description "VYRIFRUSTUM"; all zero until set.
struct VYRIFRUSTUM {
  KZINTERFACE header;
  float planes[4][4];  // left, right, top, bottom: (a, b, c, d), normals
                       // pointing out
  float near_distance;
  float far_distance;
  float view_height_factor;  // 2 tan(field of view / 2)
  __KZMATRIX view;           // world to view
};

// A registered frustum with reference count 1; 0 for a null out or short
// memory.
VYRAPI int VYRCreateFrustum(void **out);
// Out of the registry and freed; also closes pick rays. Null does nothing.
VYRAPI int VYRCloseFrustum(void *object);
// Vertical field of view in radians, aspect = width / height; 0 for a null
// frustum.
VYRAPI int VYRFrustumSetProjParam(VYRIFRUSTUM *frustum, float fov, float aspect, float near_distance,
                                  float far_distance);
// The left-handed view from the eye to the target with up (0, 1, 0); returns
// the frustum's view (null for a null frustum).
VYRAPI __KZMATRIX *VYRFrustumSetViewParam(VYRIFRUSTUM *frustum, const __KZVECTOR *eye, const __KZVECTOR *target);
// Copies the view; null sets the identity. 0 for a null frustum.
VYRAPI int VYRFrustumSetView(VYRIFRUSTUM *frustum, const __KZMATRIX *view);
// 1 when the sphere (centre in world space) is at least partly inside, and for
// a null frustum; 0 when it lies wholly outside.
VYRAPI int VYRFrustumIntersection(VYRIFRUSTUM *frustum, const __KZVECTOR *centre, float radius);
