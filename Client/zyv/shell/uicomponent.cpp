#include "shell/uicomponent.h"

#include <new>

#include "shell/soundmanager.h"

const char* const kUIDefaultArchive = ".\\UI\\common.zga";
const char* const kUITooltipArchive = ".\\Textures\\shop.zga";
const char* const kUITooltipTexture = ".\\Textures\\tooltip.png";
const __KZRECT kUITooltipBox = {10, 150, 105, 193};

namespace {

const DWORD kRectDeclaration = 3;
const D3DCOLOR kWhite = 0xFFFFFFFF;

__KZRECT ClientRect() {
  __KZRECT client{};
  VYRGetClientRect(&client);
  return client;
}

const int kMaxTextBreaks = 10;
const DWORD kTooltipFormat = 0x15;  // DT_CENTER | DT_VCENTER | DT_WORDBREAK
FontResource* g_pUIMainFont = nullptr;

}  // namespace

void SetUIMainFont(FontResource* font) { g_pUIMainFont = font; }

bool UITextPassOffset(int effect, int pass, __KZRECT* offset) {
  static const __KZRECT kOffsets[5] = {{-1, 0, -1, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {0, -1, 0, -1}, {0, 0, 0, 0}};
  if (effect == 0 && pass != 4) return false;
  if (effect == 1 && pass < 3) return false;
  *offset = effect == 1 && pass == 3 ? __KZRECT{1, 1, 1, 1} : kOffsets[pass];
  return true;
}

void UIFlatPoints(float x, float y, float width, float height, float depth, float p[3], float q[3]) {
  float left = x - kUIFlatHalfWidth;
  float top = kUIFlatHalfHeight - y;
  p[0] = left * depth;
  p[1] = top * depth;
  p[2] = kUIFlatDistance * depth;
  q[0] = (left + width) * depth;
  q[1] = (top - height) * depth;
  q[2] = kUIFlatDistance * depth;
}

__KZRECT UIScreenRect(float x, float y, float width, float height, const __KZRECT& client) {
  __KZRECT rect;
  rect.left = static_cast<int>(x) + client.left;
  rect.top = static_cast<int>(y) + client.top;
  rect.right = rect.left + static_cast<int>(width);
  rect.bottom = rect.top + static_cast<int>(height);
  return rect;
}

zyvUIComponent::zyvUIComponent() = default;

zyvUIComponent::~zyvUIComponent() = default;

int zyvUIComponent::IsKindOf(const ClassInfo* target) const { return classzyvUIComponent.IsA(target); }

void zyvUIComponent::Reset() {
  VYRGetClientRect(&m_rcClient);
  m_dwTextColor = 0xFFFFFFFF;
  if (g_pSoundManager != nullptr) g_pSoundManager->Load(kUIHoverSound, 0, 0, 0);
}

void zyvUIComponent::ReleaseResource(ResourceObject** resource) {
  if (*resource != nullptr) (*resource)->Release();
  *resource = nullptr;
}

void zyvUIComponent::Release() {
  ReleaseResource(reinterpret_cast<ResourceObject**>(&m_pQuad));
  ReleaseResource(reinterpret_cast<ResourceObject**>(&m_pTooltipQuad));
  ReleaseResource(reinterpret_cast<ResourceObject**>(&m_pTooltipTexture));
}

void zyvUIComponent::Update(float) {}

int zyvUIComponent::OnMouseMove(float, float) { return 0; }
int zyvUIComponent::OnLButtonDown(float, float) { return 0; }
int zyvUIComponent::OnLButtonUp(float, float) { return 0; }
int zyvUIComponent::ReservedHandler(DWORD, DWORD) { return 0; }

int zyvUIComponent::CreateRectPrimitive(PrimitiveResource** out) {
  if (!CreatePrimitiveResource(out)) return 0;
  if (VYRCreatePrimitiveRect(&(*out)->m_pHandle, VYRGetSysVertexDeclaration(kRectDeclaration)))
    (*out)->Create();
  return 1;
}

void zyvUIComponent::BuildCorners(const float p[3], const float q[3], float out[12]) {
  const float corners[12] = {p[0], p[1], q[2], q[0], p[1], q[2], p[0], q[1], p[2], q[0], q[1], p[2]};
  for (int i = 0; i < 12; ++i) out[i] = corners[i];
}

void zyvUIComponent::PlaceQuad() {
  if (m_pQuad == nullptr) return;
  if (m_b2D) {
    __KZRECT rect = UIScreenRect(m_fX, m_fY, m_fWidth, m_fHeight, ClientRect());
    VYRPrimitiveRectSetProperty2DEx(Quad(), rect.left, rect.top, rect.right, rect.bottom, m_fDepth, kWhite, kWhite,
                                    kWhite, kWhite, m_fUV[0], m_fUV[1], m_fUV[6], m_fUV[7]);
    return;
  }
  float p[3], q[3];
  UIFlatPoints(m_fX, m_fY, m_fWidth, m_fHeight, m_fDepth, p, q);
  BuildCorners(p, q, m_vCorner);
  VYRPrimitiveRectSetPropertyEx(Quad(), m_vCorner, m_dwVertexColor, m_fUV);
}

void zyvUIComponent::CreateFrame(float x, float y, float width, float height, float depth, WideString archive,
                                 WideString texture_file, const __KZRECT* texture_rect, int is_2d) {
  Reset();
  if (!CreateRectPrimitive(&m_pQuad)) return;
  m_fDepth = depth;
  m_fX = x;
  m_fY = y;
  m_fWidth = width;
  m_fHeight = height;
  m_b2D = is_2d;
  if (is_2d) {
    __KZRECT rect = UIScreenRect(x, y, width, height, ClientRect());
    VYRPrimitiveRectSetProperty2D(Quad(), rect.left, rect.top, rect.right, rect.bottom, depth, kWhite, kWhite, kWhite,
                                  kWhite);
  } else {
    float p[3], q[3];
    UIFlatPoints(x, y, width, height, depth, p, q);
    VYRPrimitiveRectSetProperty(Quad(), p, q, kWhite, kWhite, kWhite, kWhite);
  }
  if (!texture_file.IsEmpty()) {
    if (archive.IsEmpty()) archive.AssignAnsi(kUIDefaultArchive);
    m_hArchive = nullptr;
    if (!KZOpenZGA(&m_hArchive, archive.UpdateAnsi(archive.text))) m_hArchive = nullptr;
    VYRPrimitiveLoadTexture(Quad(), m_hArchive, texture_file.UpdateAnsi(texture_file.text), 0xFFFFFFFF);
    if (m_hArchive != nullptr) KZCloseZGA(m_hArchive);
    m_hArchive = nullptr;
  }
  void* texture = VYRPrimitiveGetTexture(Quad());
  if (texture_rect != nullptr) RectToUV(texture, texture_rect, m_fUV);
  PlaceQuad();
  UVToRect(texture, m_fUV, &m_rcTexture);
  m_nTexWidth = texture != nullptr ? VYRTextureGetWidth(texture) : 0;
  m_nTexHeight = texture != nullptr ? VYRTextureGetHeight(texture) : 0;
}

int zyvUIComponent::LoadTexture(__KZZGA* archive, WideString file) {
  VYRPrimitiveLoadTexture(Quad(), archive, file.UpdateAnsi(file.text), 0xFFFFFFFF);
  return 1;
}

int zyvUIComponent::SetTexture(void* texture) { return VYRPrimitiveSetTexture(Quad(), texture); }

void zyvUIComponent::SetPosition(float x, float y) {
  m_fX = x;
  m_fY = y;
  PlaceQuad();
}

void zyvUIComponent::SetSize(float width, float height) {
  m_fWidth = width;
  m_fHeight = height;
  PlaceQuad();
}

void zyvUIComponent::SetDepth(float depth) {
  m_fDepth = depth;
  PlaceQuad();
}

void zyvUIComponent::SetTextureRect(__KZRECT rect) {
  RectToUV(VYRPrimitiveGetTexture(Quad()), &rect, m_fUV);
  PlaceQuad();
}

void zyvUIComponent::GetTextureRect(__KZRECT* out) const { *out = m_rcTexture; }

void zyvUIComponent::RectToUV(void* texture, const __KZRECT* rect, float out[8]) {
  if (texture != nullptr) {
    m_nTexWidth = VYRTextureGetWidth(texture);
    m_nTexHeight = VYRTextureGetHeight(texture);
  }
  // Without a known size the division would give infinities; keep what was there.
  if (m_nTexWidth == 0 || m_nTexHeight == 0) return;
  float width = static_cast<float>(m_nTexWidth);
  float height = static_cast<float>(m_nTexHeight);
  float left = rect->left / width, right = rect->right / width;
  float top = rect->top / height, bottom = rect->bottom / height;
  const float uv[8] = {left, top, right, top, left, bottom, right, bottom};
  for (int i = 0; i < 8; ++i) out[i] = uv[i];
}

void zyvUIComponent::UVToRect(void* texture, const float uv[8], __KZRECT* out) {
  float width = texture != nullptr ? static_cast<float>(VYRTextureGetWidth(texture)) : 0.0f;
  float height = texture != nullptr ? static_cast<float>(VYRTextureGetHeight(texture)) : 0.0f;
  out->left = static_cast<int>(uv[0] * width);
  out->top = static_cast<int>(uv[1] * height);
  out->right = static_cast<int>(width * uv[6]);
  out->bottom = static_cast<int>(height * uv[7]);
}

int zyvUIComponent::HitTest(float x, float y) {
  if (!m_bVisible) return 0;
  bool inside = m_fX <= x && x <= m_fX + m_fWidth && m_fY <= y && y <= m_fY + m_fHeight;
  if (inside) {
    if (!m_strTooltip.IsEmpty()) m_bTooltipShown = 1;
    return 1;
  }
  m_bHover = 0;
  m_bTooltipShown = 0;
  return 0;
}

void zyvUIComponent::ApplyBlend() const {
  if (m_bBlend) {
    VYRTurnAlphaBlendTransparent(m_nAlpha);
    VYRTurnAlphaBlend(1);
    VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
  } else {
    VYRTurnAlphaBlendTransparent(0);
    VYRTurnAlphaBlend(0);
  }
}

void zyvUIComponent::Render(float) {
  if (!m_bVisible) return;
  if (m_bDrawQuad) {
    if (m_b2D) {
      SetScreenFlatTransform();
    } else {
      VYRSetDefaultTransform();
    }
    ApplyBlend();
    VYRPrimitiveRender(Quad());
    if (m_pTooltipQuad != nullptr && m_bTooltipShown == 1) {
      VYRPrimitiveSetTexture(m_pTooltipQuad->Primitive(), m_pTooltipTexture->m_pHandle);
      VYRPrimitiveRectSetProperty2DEx(m_pTooltipQuad->Primitive(), m_rcTooltip.left, m_rcTooltip.top,
                                      m_rcTooltip.right, m_rcTooltip.bottom, 0.8f, kWhite, kWhite, kWhite, kWhite,
                                      m_fTooltipUV[0], m_fTooltipUV[1], m_fTooltipUV[6], m_fTooltipUV[7]);
      VYRPrimitiveRender(m_pTooltipQuad->Primitive());
      VYRTurnAlphaBlendTransparent(255);
      VYRTurnAlphaBlend(0);
    }
    VYRTurnAlphaBlendTransparent(255);
    VYRTurnAlphaBlend(0);
  }
  RenderText();
  VYRTurnAlphaTestCmp(0, 0xFF, D3DCMP_GREATEREQUAL);
}

void zyvUIComponent::SetTooltip(float x, float y, float width, float height, const char* text) {
  if (!CreateRectPrimitive(&m_pTooltipQuad)) return;
  __KZRECT rect = UIScreenRect(x, y, width, height, ClientRect());
  VYRPrimitiveRectSetProperty2D(m_pTooltipQuad->Primitive(), rect.left, rect.top, rect.right, rect.bottom, 0.8f, kWhite,
                                kWhite, kWhite, kWhite);
  m_pTooltipTexture = new (std::nothrow) TextureResource();
  void* texture = nullptr;
  if (m_pTooltipTexture != nullptr) {
    if (!KZOpenZGA(&m_hArchive, kUITooltipArchive)) m_hArchive = nullptr;
    if (VYRLoadTextureEx(&m_pTooltipTexture->m_pHandle, m_hArchive, kUITooltipTexture, 0xFFFFFFFF))
      m_pTooltipTexture->Create();
    if (m_hArchive != nullptr) KZCloseZGA(m_hArchive);
    m_hArchive = nullptr;
    texture = m_pTooltipTexture->m_pHandle;
    VYRPrimitiveSetTexture(m_pTooltipQuad->Primitive(), texture);
  }
  const __KZRECT box = kUITooltipBox;
  RectToUV(texture, &box, m_fTooltipUV);
  VYRPrimitiveRectSetProperty2DEx(m_pTooltipQuad->Primitive(), rect.left, rect.top, rect.right, rect.bottom, 0.8f,
                                  kWhite, kWhite, kWhite, kWhite, m_fTooltipUV[0], m_fTooltipUV[1], m_fTooltipUV[6],
                                  m_fTooltipUV[7]);
  m_rcTooltip = rect;
  m_strTooltip.AssignAnsi(text);
}

int zyvUIComponent::SetFont(FontResource* font, D3DCOLOR color, int effect, DWORD flags) {
  m_pFont = font;
  m_dwTextColor = color;
  m_nTextEffect = effect;
  m_dwFontFlags = flags;
  return VYRDXFontSetColor(UIFontOf(font), color);
}

void zyvUIComponent::SetWrappedText(const WCHAR* text, int wrap) {
  // Copied before the old text goes: `text` may be this control's own.
  WideString rest(text);
  m_strText = rest;
  if (!wrap || m_strText.IsEmpty() || UIFontOf(g_pUIMainFont) == nullptr) return;
  HDC dc = UIFontOf(g_pUIMainFont)->font->GetDC();
  const int limit = static_cast<int>(m_fWidth);
  WideString result;
  // One line a pass. The text's own line breaks end a measured line: measured across
  // them, the lines of a text already laid out would be run together and broken again
  // inside their words.
  for (int lines = 0; lines < kMaxTextBreaks; ++lines) {
    const int length = static_cast<int>(rest.GetLength());
    int line = 0;
    while (line < length && rest.text[line] != u'\n') ++line;
    int fit = 0;
    SIZE size{};
    GetTextExtentExPointW(dc, rest.text, line, limit, &fit, nullptr, &size);
    const bool fits = size.cx < limit;
    if (fits && line == length) {
      result.Append(rest);
      m_strText = result;
      return;
    }
    // A line that fits keeps its own break; a longer one breaks where the width ends.
    const int taken = fits ? line + 1 : fit;
    result.Append(rest.Left(static_cast<DWORD>(taken)));
    if (!fits) result.AppendWide(u"\n");
    rest = rest.Right(static_cast<DWORD>(length - taken));
  }
}

char* zyvUIComponent::GetTextA() { return m_strText.IsEmpty() ? nullptr : m_strText.UpdateAnsi(m_strText.text); }

void zyvUIComponent::RenderText() const {
  if (m_pFont == nullptr) return;
  __VYRDXFONT* font = UIFontOf(m_pFont);
  // Drawn from the stored text; only an input line's shown caret needs a joined copy.
  WideString with_caret;
  const WCHAR* text = m_strText.text;
  if (m_bCaret) {
    with_caret = m_strText;
    text = with_caret.AppendWide(u"_").text;
  }
  if (text != nullptr && text[0] != 0) {
    const __KZRECT rect = {static_cast<LONG>(m_fX), static_cast<LONG>(m_fY), static_cast<LONG>(m_fX + m_fWidth),
                           static_cast<LONG>(m_fY + m_fHeight)};
    VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
    for (int pass = 0; pass < 5; ++pass) {
      __KZRECT offset;
      if (!UITextPassOffset(m_nTextEffect, pass, &offset)) continue;
      const __KZRECT shifted = {rect.left + offset.left, rect.top + offset.top, rect.right + offset.right,
                                rect.bottom + offset.bottom};
      VYRDXFontDrawTextE(font, &shifted, pass == 4 ? m_dwTextColor : m_dwEffectColor, m_dwTextFormat, text);
    }
  }
  if (!m_strTooltip.IsEmpty() && m_bTooltipShown == 1)
    VYRDXFontDrawTextE(font, &m_rcTooltip, 0xFFFFFFFF, kTooltipFormat, m_strTooltip.text);
}
