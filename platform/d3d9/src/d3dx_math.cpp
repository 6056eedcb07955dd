#include <d3dx9math.h>

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float near_plane, float far_plane) {
  if (out == nullptr) return nullptr;
  *out = D3DXMATRIX{};
  out->_11 = 2.0f / (right - left);
  out->_22 = 2.0f / (top - bottom);
  out->_33 = 1.0f / (far_plane - near_plane);
  out->_41 = (left + right) / (left - right);
  out->_42 = (top + bottom) / (bottom - top);
  out->_43 = near_plane / (near_plane - far_plane);
  out->_44 = 1.0f;
  return out;
}
