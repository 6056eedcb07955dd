// Rotation helpers of the effects.
#pragma once

#include "kzdef.h"

// The rotation Rx(x) Ry(y) Rz(z) from three separate angles in radians, the matrix
// MatrixRotationYawPitchRoll makes from the vector (x, y, z); returns `out`.
__KZMATRIX* MatrixFromEulerAngles(__KZMATRIX* out, float x, float y, float z);
