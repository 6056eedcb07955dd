/*
 * Animates one picture on a screen-space quad as a pure function of the time since Show. Load
 * builds the quad and the picture list, Show picks a picture and restarts the clock, and Update
 * asks StateWordRect for the rectangle of the moment and moves the quad there. Render then draws
 * the quad where the last Update left it. When the rectangle function reports the end, Update
 * switches the word off by itself.
 */
#include "fx/zyvstatefx.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kzzga.h"
#include "vyr.h"

namespace {

constexpr DWORD kRectDeclaration = 3;  // the system's screen-rectangle vertex layout
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
const char kArchive[] = ".\\Textures\\SceneEffect.zga";
const char kHpUpPicture[] = ".\\Textures\\HPup.png";

int Trunc(float value) { return static_cast<int>(std::trunc(value)); }

// The shake's offsets from the resting height, by the end of their window.
struct Shake {
  float until;
  int offset;
};
const Shake kShakes[] = {{0.2f, 10}, {0.25f, -10}, {0.3f, 7}, {0.35f, -7}, {0.45f, 0}};

}  // namespace

int WordShakeOffset(float t) {
  if (t <= 0.15f) return 0;
  // The windows are in rising order, so the first one whose end is not yet passed is the current
  // one: 0.22 s gives -10.
  for (const Shake& shake : kShakes)
    if (t <= shake.until) return shake.offset;
  return 0;
}

int StateWordRect(float t, const __KZRECT& client, __KZRECT* out) {
  if (t > STATE_WORD_TIME) return 0;
  const int rest = client.bottom - 2 * STATE_WORD_SIZE;
  int size = STATE_WORD_SIZE;
  int top = rest;
  if (t <= 0.15f) {
    // With the bottom edge at 600, 0.1 s gives a top of 400 and 0.15 s gives 300, which is the
    // resting height: 6.66 is about 1 / 0.15, and 300 is twice the picture size.
    top = Trunc(static_cast<float>(client.bottom) - t * 6.66f * 300.0f);  // rises from the bottom edge
  } else if (t <= 0.45f) {
    top = rest + WordShakeOffset(t);
  } else {
    // The pulse grows about the lower edge, which stays at bottom - 150.
    size = Trunc(STATE_WORD_SIZE * (1.0f + 0.4f * (t - 0.5f) / 0.1f));
    // The size is 120 just after 0.45 s, 150 at 0.5 s and about 210 at 0.6 s, so the top goes from
    // 30 below rest to 60 above it.
    top = rest - (size - STATE_WORD_SIZE);
  }
  const int left = client.left + (client.right - size) / 3;
  *out = {left, top, left + size, top + size};
  return 1;
}

// The quad and its primitive must exist; callers check both first.
void StateFx::PlaceQuad(const __KZRECT& rect) const {
  VYRPrimitiveRectSetProperty2D(m_pQuad->Primitive(), rect.left, rect.top, rect.right, rect.bottom, 1.0f, kWhite,
                                kWhite, kWhite, kWhite);
}

void StateFx::Load() {
  if (CreatePrimitiveResource(&m_pQuad) &&
      VYRCreatePrimitiveRect(&m_pQuad->m_pHandle, VYRGetSysVertexDeclaration(kRectDeclaration), kRectDeclaration))
    m_pQuad->Create();
  __KZRECT client{};
  VYRGetClientRect(&client);
  if (m_pQuad != nullptr && m_pQuad->Primitive() != nullptr) {
    const int left = client.left + (client.right - STATE_WORD_SIZE) / 3;
    PlaceQuad({left, client.bottom, left + STATE_WORD_SIZE, client.bottom + STATE_WORD_SIZE});
  }
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  auto* picture = new (std::nothrow) TextureResource();
  if (picture != nullptr) {
    picture->Load(archive, kHpUpPicture, 0);
    // Added without a look at the load result, so index 0 belongs to this picture whenever the
    // object could be allocated.
    m_vPictures.push_back(picture);
  }
  KZCloseZGA(archive);
}

void StateFx::Show(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_vPictures.size()) return;
  m_fClock = 0.0f;
  m_nAlpha = 255;
  if (m_pQuad != nullptr) m_pQuad->SetTexture(m_vPictures[static_cast<size_t>(index)]->GetHandle());
  m_bShowing = 1;
}

void StateFx::Hide() {
  m_bShowing = 0;
  m_fClock = 0.0f;
  m_nAlpha = 255;
}

void StateFx::Update(float seconds) {
  if (!m_bShowing) return;
  m_fClock += seconds;
  __KZRECT client{};
  VYRGetClientRect(&client);
  __KZRECT rect{};
  // The rectangle is not filled in once the word is over, so the quad must not be placed from it.
  if (!StateWordRect(m_fClock, client, &rect)) {
    m_bShowing = 0;
    return;
  }
  if (m_pQuad != nullptr && m_pQuad->Primitive() != nullptr) PlaceQuad(rect);
}

void StateFx::Render(float) {
  if (!m_bShowing || m_pQuad == nullptr || m_pQuad->Primitive() == nullptr) return;
  __KZRECT client{};
  VYRGetClientRect(&client);
  VYRSetFlatTransform(client.right - client.left, client.bottom - client.top);
  // Clamped before the cast, because a negative alpha would turn into a huge unsigned value.
  VYRTurnAlphaBlendTransparent(static_cast<DWORD>(std::clamp(m_nAlpha, 0, 255)));
  VYRTurnAlphaBlend(1);
  VYRPrimitiveRender(m_pQuad->Primitive());
  // Full opacity and no blending are put back for whatever is drawn next.
  VYRTurnAlphaBlendTransparent(255);
  VYRTurnAlphaBlend(0);
}

void StateFx::Release() {
  for (TextureResource* picture : m_vPictures) picture->Release();
  // With the list empty, Show refuses every index until Load runs again.
  m_vPictures.clear();
  if (m_pQuad != nullptr) m_pQuad->Release();
  m_pQuad = nullptr;
  m_bShowing = 0;
}
