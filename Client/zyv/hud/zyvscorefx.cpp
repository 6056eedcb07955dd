/*
 * Animates one of five word pictures on a single textured quad for 0.7 s. Load builds the quad and
 * the picture list and has to come before Show, because an empty list refuses each number. Show
 * picks the texture and restarts the clock, Update turns the elapsed time into a rectangle and an
 * alpha through ScoreWordFrame, and Render draws the result. m_bActive gates both Update and
 * Render.
 */
#include "hud/zyvscorefx.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "fx/zyvstatefx.h"
#include "kzzga.h"
#include "vyr.h"

namespace {

constexpr DWORD kRectDeclaration = 3;  // the system's screen-rectangle vertex layout
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
const char kArchive[] = ".\\Textures\\SceneEffect.zga";
const char* const kPictures[SCORE_WORD_PICTURES] = {".\\Textures\\Crush.png", ".\\Textures\\Bang.png",
                                                    ".\\Textures\\Fump.png", ".\\Textures\\critical.png",
                                                    ".\\Textures\\goodshot.png"};
constexpr int kTravel = 350;  // the resting left edge lies this far inside the right edge

int Trunc(float value) { return static_cast<int>(std::trunc(value)); }

}  // namespace

void ScoreWordFrame(float t, const __KZRECT& client, __KZRECT* rect, int* alpha) {
  const int rest = client.right - kTravel;
  int size = SCORE_WORD_SIZE;
  int left = rest;
  if (t <= 0.15f) {
    // With right = 1024 the left edge starts at 1024 and reaches the resting 674 at 0.15 s.
    left = Trunc(static_cast<float>(client.right) - t * 6.66f * kTravel);
  } else if (t <= 0.45f) {
    left = rest + WordShakeOffset(t);
  } else {
    // Swells and shrinks about the resting centre; the fade starts with the shrink.
    if (t <= 0.6f) {
      // Grows from about 180 pixels just after 0.45 s to 540 at 0.6 s, passing the normal 300 at
      // 0.5 s.
      size = Trunc(SCORE_WORD_SIZE * (1.0f + 8.0f * (t - 0.5f)));
    } else {
      size = Trunc(SCORE_WORD_SIZE * (1.5f - 1.3f * (t - 0.6f) / 0.2f));
      *alpha = Trunc(255.0f - (t - 0.6f) * 255.0f * 5.0f);
    }
    left = rest - (size - SCORE_WORD_SIZE) / 2;
  }
  const int top = client.top + (client.bottom - size) / 2;
  *rect = {left, top, left + size, top + size};
}

void zyvScoreFx::PlaceQuad(const __KZRECT& rect) const {
  if (m_pQuad == nullptr || m_pQuad->Primitive() == nullptr) return;
  m_pQuad->SetRect2D(rect.left, rect.top, rect.right, rect.bottom, 1.0f, kWhite);
}

void zyvScoreFx::Load() {
  if (CreatePrimitiveResource(&m_pQuad)) m_pQuad->CreateRect(kRectDeclaration);
  __KZRECT client{};
  VYRGetClientRect(&client);
  const int top = client.top + (client.bottom - SCORE_WORD_SIZE) / 2;
  PlaceQuad({client.right, top, client.right + SCORE_WORD_SIZE, top + SCORE_WORD_SIZE});
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  for (const char* name : kPictures) {
    auto* picture = new (std::nothrow) TextureResource();
    if (picture == nullptr) continue;
    picture->Load(archive, name, 0);
    m_Pictures.push_back(picture);
  }
  KZCloseZGA(archive);
}

void zyvScoreFx::Show(unsigned n) {
  // The picture number comes from the server unchecked.
  if (n >= m_Pictures.size()) return;
  m_fTime = 0.0f;
  m_nAlpha = 255;
  if (m_pQuad != nullptr) m_pQuad->SetTexture(m_Pictures[n]->GetHandle());
  m_bActive = 1;
}

void zyvScoreFx::Hide() {
  m_bActive = 0;
  m_fTime = 0.0f;
  m_nAlpha = 255;
}

void zyvScoreFx::Update(float seconds) {
  if (!m_bActive) return;
  m_fTime += seconds;
  __KZRECT client{};
  VYRGetClientRect(&client);
  __KZRECT rect{};
  ScoreWordFrame(m_fTime, client, &rect, &m_nAlpha);
  PlaceQuad(rect);
  // The step that reaches the end still moves the quad, but Render no longer draws it.
  if (m_fTime >= SCORE_WORD_TIME) m_bActive = 0;
}

void zyvScoreFx::Render(float) {
  if (!m_bActive || m_pQuad == nullptr || m_pQuad->Primitive() == nullptr) return;
  SetScreenFlatTransform();
  SetAlphaBlendState(1, std::clamp(m_nAlpha, 0, 255));
  m_pQuad->Render();
  // Puts blending back so that later draws do not inherit the word's alpha.
  SetAlphaBlendState(0, 255);
}

// Emptying the list and the pointer leaves a second call nothing to do, and Show refuses each
// number until Load runs again.
void zyvScoreFx::Release() {
  for (TextureResource* picture : m_Pictures) picture->Release();
  m_Pictures.clear();
  if (m_pQuad != nullptr) m_pQuad->Release();
  m_pQuad = nullptr;
  m_bActive = 0;
}
