/*
 * Tests bounding spheres against a symmetric perspective view held as four side planes, two
 * distances and a view matrix. The projection call fills the planes and distances, and either view
 * call fills the matrix; the two halves may be set in either order, but the test reads both. It
 * works in view space, where the eye is the origin and z grows into the scene.
 */
#include "vyrfrustum.h"

#include <cmath>

#include "vyrdeviceinternal.h"
#include "vyrmathinternal.h"

namespace {

enum Side { kLeft, kRight, kTop, kBottom };

// Normalising makes the dot product with a point a true distance, which can be compared with a
// radius. The fourth term is zero because the eye is the origin of view space.
void SetPlane(VYRIFRUSTUM *frustum, Side side, float a, float b, float c) {
  __KZVECTOR normal{a, b, c};
  vyr::Normalise(&normal, &normal);
  float *plane = frustum->planes[side];
  plane[0] = normal.x, plane[1] = normal.y, plane[2] = normal.z, plane[3] = 0.0f;
}

// Column `column` of the view applied to the point: one coordinate in view
// space.
float ViewCoordinate(const __KZMATRIX &view, const __KZVECTOR &point, int column) {
  return point.x * view.m[0][column] + point.y * view.m[1][column] + point.z * view.m[2][column] + view.m[3][column];
}

}  // namespace

int VYRCreateFrustum(void **out) {
  if (out == nullptr) return 0;
  auto *frustum = static_cast<VYRIFRUSTUM *>(KZ_MALLOC(1, sizeof(VYRIFRUSTUM)));
  if (frustum == nullptr) return 0;
  vyr::FillObjectHeader(frustum, sizeof(VYRIFRUSTUM), VYRSUBSET_FRUSTUM, "VYRIFRUSTUM", &VYRCloseFrustum, nullptr,
                        &VYRRenderDepict);
  KZInterfaceSetClass(frustum, KZ_CLASS_BASE);
  // Registration follows the completed header; VYRCloseFrustum undoes it before freeing the
  // memory.
  VYRDeviceAddInterface(frustum);
  *out = frustum;
  return 1;
}

int VYRCloseFrustum(void *object) {
  if (object == nullptr) return 0;
  VYRDeviceRemoveInterface(object);
  KZFree(object);
  return 1;
}

int VYRFrustumSetProjParam(VYRIFRUSTUM *frustum, float fov, float aspect, float near_distance, float far_distance) {
  if (frustum == nullptr) return 0;
  frustum->near_distance = near_distance;
  frustum->far_distance = far_distance;
  const float t = std::tan(fov / 2.0f);
  frustum->view_height_factor = 2.0f * t;
  // Each side plane passes through the eye and an edge of the far rectangle.
  SetPlane(frustum, kLeft, -1.0f, 0.0f, -t * aspect);
  SetPlane(frustum, kRight, 1.0f, 0.0f, -t * aspect);
  SetPlane(frustum, kTop, 0.0f, 1.0f, -t);
  SetPlane(frustum, kBottom, 0.0f, -1.0f, -t);
  return 1;
}

__KZMATRIX *VYRFrustumSetViewParam(VYRIFRUSTUM *frustum, const __KZVECTOR *eye, const __KZVECTOR *target) {
  if (frustum == nullptr || eye == nullptr || target == nullptr) return nullptr;
  return vyr::LookAt(&frustum->view, target, eye);
}

int VYRFrustumSetView(VYRIFRUSTUM *frustum, const __KZMATRIX *view) {
  if (frustum == nullptr) return 0;
  if (view != nullptr) {
    frustum->view = *view;
  } else {
    vyr::Identity(&frustum->view);
  }
  return 1;
}

int VYRFrustumIntersection(VYRIFRUSTUM *frustum, const __KZVECTOR *centre, float radius) {
  if (frustum == nullptr || centre == nullptr) return 1;
  const float z = ViewCoordinate(frustum->view, *centre, 2);
  if (frustum->near_distance > z + radius || z - radius > frustum->far_distance) return 0;
  const float x = ViewCoordinate(frustum->view, *centre, 0);
  if (frustum->planes[kLeft][0] * x + frustum->planes[kLeft][2] * z > radius) return 0;
  // The y term is left out because it is zero for the left and right planes. With a 90 degree
  // field of view and aspect 1, x = 3 and z = 1 give (3 - 1) / sqrt 2 = 1.41, so a sphere of
  // radius 1 is outside and one of radius 2 is not.
  if (frustum->planes[kRight][0] * x + frustum->planes[kRight][2] * z > radius) return 0;
  const float y = ViewCoordinate(frustum->view, *centre, 1);
  if (frustum->planes[kTop][1] * y + frustum->planes[kTop][2] * z > radius) return 0;
  if (frustum->planes[kBottom][1] * y + frustum->planes[kBottom][2] * z > radius) return 0;
  return 1;
}
