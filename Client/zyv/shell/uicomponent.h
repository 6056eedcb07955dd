// The base of every UI control: one textured rectangle placed either in screen
// pixels or as a flat quad in front of the default camera, with the mouse tests
// through which a screen learns whether the pointer is on it.
#pragma once

#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "shell/widestring.h"
#include "shell/zyvobject.h"
#include "vyr.h"

// Flat 3D: pixel (x, y) of the 1024 by 768 client area sits at
// ((x - 512)·d, (384 - y)·d, 925·d) for the depth factor d.
const float kUIFlatHalfWidth = 512.0f;
const float kUIFlatHalfHeight = 384.0f;
const float kUIFlatDistance = 925.0f;
const int kUIHoverSound = 64;

extern const char* const kUIDefaultArchive;  // ".\UI\common.zga"
extern const char* const kUITooltipArchive;  // ".\Textures\shop.zga"
extern const char* const kUITooltipTexture;  // ".\Textures\tooltip.png"
extern const __KZRECT kUITooltipBox;         // the tooltip's box in that texture

// The font whose measures break UI text into lines (the application's main font), so
// that wrapping agrees with drawing whatever font a control draws with.
void SetUIMainFont(FontResource* font);

// Where pass `pass` (0 to 4) of a text with `effect` is drawn relative to the text's
// rectangle; false when that effect skips the pass. Passes 0 to 3 draw the shadow or
// outline, pass 4 the text.
bool UITextPassOffset(int effect, int pass, __KZRECT* offset);

// The engine font a font resource holds, or null.
inline __VYRDXFONT* UIFontOf(const FontResource* font) {
  return font != nullptr ? static_cast<__VYRDXFONT*>(font->m_pHandle) : nullptr;
}

// The two flat-3D points of a pixel rectangle: P top-left, Q bottom-right.
void UIFlatPoints(float x, float y, float width, float height, float depth, float p[3], float q[3]);
// The screen rectangle in client pixels, offset by the client rectangle's corner.
__KZRECT UIScreenRect(float x, float y, float width, float height, const __KZRECT& client);

class zyvUIComponent : public zyvObject {
 public:
  zyvUIComponent();

  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  ~zyvUIComponent() override;                            // slot 1
  virtual void Reset();                                  // slot 2
  virtual void Release();                                // slot 3
  virtual void Update(float seconds);                    // slot 4
  virtual void Render(float seconds);                    // slot 5
  virtual int OnMouseMove(float x, float y);             // slot 6
  virtual int OnLButtonDown(float x, float y);           // slot 7
  virtual int OnLButtonUp(float x, float y);             // slot 8: 1 for a click
  virtual int ReservedHandler(DWORD a, DWORD b);         // slot 9

  void CreateFrame(float x, float y, float width, float height, float depth, WideString archive,
                   WideString texture_file, const __KZRECT* texture_rect, int is_2d);
  int LoadTexture(__KZZGA* archive, WideString file);
  int SetTexture(void* texture);
  void SetPosition(float x, float y);
  void SetSize(float width, float height);
  void SetDepth(float depth);
  void SetTextureRect(__KZRECT rect);
  void GetTextureRect(__KZRECT* out) const;
  int SetFont(FontResource* font, D3DCOLOR color, int effect, DWORD flags);
  // How the text sits in the control: the engine's text format (4 left, 5 centred, 6
  // right, each centred vertically).
  void SetTextFormat(DWORD format) { m_dwTextFormat = format; }
  // With `wrap`, breaks each line of the text where the control's width is reached (at
  // characters, at most 10 lines in all; a text needing more stays unbroken).
  void SetWrappedText(const WCHAR* text, int wrap);
  // The text in the system's 8-bit code page, null when there is none; valid until the
  // text changes.
  char* GetTextA();
  int IsVisible() const { return m_bVisible; }
  // The tooltip's box in client pixels, shown while the pointer is on the control.
  void SetTooltip(float x, float y, float width, float height, const char* text);
  int HitTest(float x, float y);

  // Texture coordinates of the four corners (top-left, top-right, bottom-left,
  // bottom-right) of `rect`; with a texture, its size is remembered first. With no
  // known size (no texture ever), `out` keeps what it held.
  void RectToUV(void* texture, const __KZRECT* rect, float out[8]);
  static void UVToRect(void* texture, const float uv[8], __KZRECT* out);
  static void BuildCorners(const float p[3], const float q[3], float out[12]);

  VYRIPRIMITIVE* Quad() const { return m_pQuad != nullptr ? m_pQuad->Primitive() : nullptr; }

  INT m_bHover = 0;
  float m_fX = 0, m_fY = 0;
  float m_fWidth = 0, m_fHeight = 0;
  INT m_nAlpha = 255;
  INT m_bVisible = 0;
  INT m_b2D = 0;
  INT m_bTooltipShown = 0;
  INT m_bBlend = 0;
  PrimitiveResource* m_pQuad = nullptr;
  PrimitiveResource* m_pTooltipQuad = nullptr;
  __KZRECT m_rcClient{};
  __KZRECT m_rcTexture{};
  float m_fDepth = 0;
  float m_vCorner[12] = {};
  float m_fUV[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  DWORD m_dwVertexColor[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  FontResource* m_pFont = nullptr;
  WideString m_strText;
  DWORD m_dwTextFormat = 4;
  DWORD m_dwTextColor = 0xFF000000;
  DWORD m_dwEffectColor = 0xFF000000;
  DWORD m_nTexWidth = 0, m_nTexHeight = 0;
  INT m_bDrawQuad = 1;
  WideString m_strTooltip;
  __KZRECT m_rcTooltip{};
  float m_fTooltipUV[8] = {};
  INT m_nTextEffect = 0;
  TextureResource* m_pTooltipTexture = nullptr;
  INT m_bFocus = 0;
  INT m_bCaret = 0;
  DWORD m_dwFontFlags = 0;

 protected:
  // Sets the quad again from the fields: position, size, depth and texture coordinates.
  void PlaceQuad();
  // The blending of a drawn rectangle, by m_bBlend and m_nAlpha.
  void ApplyBlend() const;
  void RenderText() const;
  static void ReleaseResource(ResourceObject** resource);
  static int CreateRectPrimitive(PrimitiveResource** out);
};

// Releases and deletes an owned control (or any part with a Release step) and clears
// the pointer; a null pointer is left alone.
template <class Part>
void UIDestroy(Part** part) {
  if (*part == nullptr) return;
  (*part)->Release();
  delete *part;
  *part = nullptr;
}
