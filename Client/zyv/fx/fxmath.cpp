/*
 * Packs three separate angles into the vector that the shared rotation builder takes.
 */
#include "fx/fxmath.h"

#include "shell/zyvmath.h"

__KZMATRIX* MatrixFromEulerAngles(__KZMATRIX* out, float x, float y, float z) {
  const __KZVECTOR angles{x, y, z};
  return MatrixRotationYawPitchRoll(out, &angles);
}
