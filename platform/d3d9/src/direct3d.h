// The Direct3D object: the one adapter (the display SDL opens) and device creation.
#pragma once

#include <d3d9.h>

namespace bxd3d9 {

class Direct3D final : public IDirect3D9 {
 public:
  // Null when there is no display to open.
  static Direct3D* Create();

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behavior,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

 private:
  Direct3D() = default;
  ~Direct3D();

  ULONG references_ = 1;
};

// The vertex-processing flags CreateDevice refuses (test hook).
void RefuseVertexProcessing(DWORD behavior_flags);

}  // namespace bxd3d9
