// D3DX matrices.
#pragma once

#include <d3d9.h>

struct D3DXVECTOR4 {
  D3DXVECTOR4() = default;
  D3DXVECTOR4(float x_value, float y_value, float z_value, float w_value)
      : x(x_value), y(y_value), z(z_value), w(w_value) {}
  float x, y, z, w;
};

// A D3DMATRIX as the D3DX functions take and give it.
struct D3DXMATRIX : public D3DMATRIX {};

// A left-handed orthographic projection of the box from (left, bottom, near) to
// (right, top, far) onto clip space: x and y from -1 to 1, depth from 0 to 1.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float near_plane, float far_plane);
