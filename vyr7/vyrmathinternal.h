// The matrix and vector routines the engine's families share (not exported).
#pragma once

#include <d3dx9math.h>
#include <kz.h>

#include <cstring>

namespace vyr {

// Engine and Direct3D matrices share one layout.
static_assert(sizeof(__KZMATRIX) == sizeof(D3DXMATRIX), "one matrix layout");
inline D3DXMATRIX ToD3DX(const __KZMATRIX &m) {
  D3DXMATRIX r;
  memcpy(&r, &m, sizeof r);
  return r;
}
inline __KZMATRIX FromD3DX(const D3DMATRIX &m) {
  __KZMATRIX r;
  memcpy(&r, &m, sizeof r);
  return r;
}

// The vector over its length; the zero vector stays zero. `out` may be `in`.
__KZVECTOR *Normalise(const __KZVECTOR *in, __KZVECTOR *out);
// out = a x b; `out` may be a or b.
__KZMATRIX *Multiply(__KZMATRIX *out, const __KZMATRIX *a, const __KZMATRIX *b);
__KZMATRIX *Identity(__KZMATRIX *out);
// Rotation about x, then y, then z (Rx x Ry x Rz), angles in radians.
__KZMATRIX *RotationFromAngles(__KZMATRIX *out, const __KZVECTOR *angles);
// The left-handed view from `eye` towards `target` with the up vector (0, 1,
// 0).
__KZMATRIX *LookAt(__KZMATRIX *out, const __KZVECTOR *target, const __KZVECTOR *eye);
// Copies `name` into the object's description and returns the text behind its
// terminator, so names can be taken one after another from a packed list.
const char *SetDescription(const char *name, void *object);

}  // namespace vyr
