// D3DX fonts: text drawn with the device from a glyph atlas. Faces resolve through the
// platform's face registry (wingdi.h), and the font's device context measures with the
// same metrics, so text broken into lines by GetTextExtentExPointW fits as drawn.
#pragma once

#include <d3d9.h>
#include <windows.h>

// Only null is passed: the text is drawn on its own, not gathered into a sprite.
struct ID3DXSprite;

struct ID3DXFont : public IUnknown {
  // A context with the font selected, for GDI measuring; owned by the font.
  virtual HDC GetDC() = 0;
  // Draws `count` characters (-1: up to the terminator) into the rectangle by the
  // DT_* flags (wingdi.h), in `color` (ARGB; the alpha blends). Call between
  // BeginScene and EndScene; the device's states, texture and vertex format are as
  // before afterwards. Returns the text's height, or with DT_VCENTER or DT_BOTTOM the
  // distance from the rectangle's top to the text's bottom; 0 when nothing could be
  // drawn. DT_CALCRECT only writes the text's bounds into the rectangle.
  virtual INT DrawTextW(ID3DXSprite* sprite, LPCWSTR text, INT count, LPRECT rect, DWORD format,
                        D3DCOLOR color) = 0;
  // Between OnLostDevice and OnResetDevice the font draws nothing (0).
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

typedef ID3DXFont* LPD3DXFONT;

// Height as font creation takes it (> 0 cell height, < 0 em height); width 0 keeps the
// face's proportions (a width is not applied); weight FW_*; no mip levels (0 or 1).
// The character set, precision, quality and pitch change nothing: every face carries
// Latin and Korean. D3DERR_INVALIDCALL for a null device, face name or out pointer.
HRESULT D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mip_levels, BOOL italic,
                        DWORD charset, DWORD output_precision, DWORD quality, DWORD pitch_and_family,
                        LPCWSTR face_name, ID3DXFont** font);
