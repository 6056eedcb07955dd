/*
 * Plays a cut-in over the screen made of two independent overlays: a picture band with scrolling
 * strips and a caption, and a picture in the bottom right corner. Load builds the pieces, SetStage
 * starts the band (0) or the corner (1), and Update advances a clock for each running overlay. The
 * poses come from CutInBandAt and CutInCornerAt, which depend on the clock alone; a NAN in a pose
 * tells the update to keep the control's present value. Stop hides the pieces for another run,
 * while Release gives them up.
 */
#include "fx/zyvsascenefx.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kzzga.h"
#include "shell/soundmanager.h"
#include "vyr.h"

namespace {

constexpr DWORD kRectDeclaration = 3;  // the system's screen-rectangle vertex layout
const char kArchive[] = ".\\Textures\\S_attack_UI.zga";
const char kStripPicture[] = ".\\Textures\\S_attack_back01.png";
const char kCornerPicture[] = ".\\Textures\\SpecialDT.png";
// Entry 0 is also the caption's picture, so the order of this table matters to Load as well as to
// callers passing an index.
const char* const kPictures[SA_PICTURE_COUNT] = {
    ".\\Textures\\S_attack_txt.png", ".\\Textures\\S_CH001.png",   ".\\Textures\\S_CH002.png",
    ".\\Textures\\S_CH003.png",      ".\\Textures\\S_CH004.png",   ".\\Textures\\S_S_CH001.png",
    ".\\Textures\\S_S_CH002.png",    ".\\Textures\\S_S_CH003.png", ".\\Textures\\S_N_CH002.png",
    ".\\Textures\\S_N_CH001.png",    ".\\Textures\\S_N_CH003.png", ".\\Textures\\S_E_CH003.png",
    ".\\Textures\\S_E_CH001.png",    ".\\Textures\\S_E_CH002.png", ".\\Textures\\S_A_CH001.png",
    ".\\Textures\\S_S_CH004.png"};
const int kSounds[] = {298, 299, 300};

constexpr float kStripSpeed = 6000.0f;  // pixels a second
constexpr float kStripWidth = 1024.0f;
constexpr float kBandWidth = 600.0f;
constexpr float kCaptionWidth = 512.0f;
constexpr float kCornerWidth = 400.0f;
constexpr float kCornerHeight = 479.0f;
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

int Trunc(float value) { return static_cast<int>(std::trunc(value)); }

// The control starts hidden, and SetStage shows it. Null means the allocation failed, and users of
// the controls test for it.
zyvUIComponent* NewControl(float x, float y, float width, float height, float depth, const char* picture,
                           const __KZRECT& source) {
  auto* control = new (std::nothrow) zyvUIComponent();
  if (control == nullptr) return nullptr;
  control->CreateFrame(x, y, width, height, depth, kArchive, picture, &source, 1);
  control->m_bVisible = 0;
  control->m_bBlend = 0;
  return control;
}

// The blend flag is written at every draw, so the value set in NewControl does not last.
void RenderControl(zyvUIComponent* control, int blend, float seconds) {
  if (control == nullptr) return;
  control->m_bBlend = blend;
  control->Render(seconds);
}

}  // namespace

const char* SpecialAttackPicture(int index) {
  return index >= 0 && index < SA_PICTURE_COUNT ? kPictures[index] : nullptr;
}

// Pose of the band at t seconds. Only caption_x, caption_y and strip_y may be NAN, because
// UpdateBand tests no other field.
CutInBandFrame CutInBandAt(float t) {
  CutInBandFrame f{1, 0.0f, 300.0f, 356.0f, 18.0f, 256.0f, 0.0f, 300.0f};
  if (t <= 0.1f) {  // opens from the middle of the band
    // The top moves up at half the rate the height grows, which keeps the band's middle at 150: at
    // 0.05 s the top is 75 and the height 150.
    f = {1,           150.0f - 1500.0f * t, 3000.0f * t, 1024.0f - 7180.0f * t, 146.0f - 1280.0f * t,
         3060.0f * t, 150.0f - 1500.0f * t, 3500.0f * t};
  } else if (t <= 0.15f) {  // settles from its overshoot
    // v falls from 50 to 0. At 0.1 s the caption's x and height are 306 and the strip height is
    // 350, where the opening left them; at 0.15 s they reach the held 356, 256 and 300.
    const float v = (0.15f - t) * 1000.0f;
    f = {1, 0.0f, 300.0f + v, 356.0f - v, NAN, 256.0f + v, NAN, 300.0f + v};
  } else if (t <= 1.15f) {
    // held as set above
  } else if (t <= 1.2f) {
    // The heights swell by up to 50 pixels before the band closes.
    const float v = (t - 1.15f) * 1000.0f;
    f = {1, 0.0f, 300.0f + v, 256.0f, 18.0f, 256.0f + v, NAN, 300.0f + v};
  } else if (t <= SA_BAND_TIME) {  // closes towards the middle
    // The heights are multiples of the time left, so they reach 0 exactly at SA_BAND_TIME, and the
    // top moves down at half the band's rate to keep the middle fixed.
    const float rest = SA_BAND_TIME - t;
    f = {1,
         (t - 1.2f) * 1500.0f,
         rest * 3000.0f,
         NAN,
         18.0f + (t - 1.2f) * 1280.0f,
         rest * 2560.0f,
         (t - 1.2f) * 1500.0f,
         rest * 3000.0f};
  } else {
    f.running = 0;
  }
  return f;
}

// Moves both strips left and puts one that has left the screen behind the other, which keeps them
// 1024 apart. From 0 and 1024, a step of 0.2 s gives -1200 and -176, and the left strip goes to
// 848. The second test uses the corrected left_x, so a step of 0.4 s, which carries both out,
// still ends at -352 and 672.
void StepCutInStrips(float dt, float* left_x, float* right_x) {
  *left_x -= kStripSpeed * dt;
  *right_x -= kStripSpeed * dt;
  if (*left_x < -kStripWidth) *left_x = *right_x + kStripWidth;
  if (*right_x < -kStripWidth) *right_x = *left_x + kStripWidth;
}

// The scale peaks at 1 near 0.13 s and settles at sin(2.4), about 0.68, which is then held. The
// closing curve is the same one run backwards: at 0.8 s it starts from sin(2.4) again, so there is
// no jump, and it reaches 0 at 1 s.
CutInCornerFrame CutInCornerAt(float u) {
  if (u <= 0.2f) return {1, std::sin(12.0f * u)};  // grows, overshoots and settles
  if (u <= 0.8f) return {1, NAN};
  if (u <= SA_CORNER_TIME) return {1, std::sin(12.0f * (1.0f - u))};
  return {0, NAN};
}

// ---- zyvSASceneFx ----

void zyvSASceneFx::PlaceBand(int left, int top, int right, int bottom) const {
  // Takes edges, not a size, and does nothing while the quad has no primitive.
  if (m_pBandQuad == nullptr || m_pBandQuad->Primitive() == nullptr) return;
  const int rect[4] = {left, top, right, bottom};
  m_pBandQuad->SetRect2D(rect, 1.0f, -1);
}

// Call Release before loading again: the control pointers are overwritten, and an earlier picture
// would stay first in m_vPictures, the one SetStage uses.
void zyvSASceneFx::Load(int picture_index) {
  // The quad is created only when both the resource and its rectangle were made. After a failure
  // m_pBandQuad may be set without a primitive, which is why its users test Primitive() too.
  if (CreatePrimitiveResource(&m_pBandQuad) &&
      VYRCreatePrimitiveRect(&m_pBandQuad->m_pHandle, VYRGetSysVertexDeclaration(kRectDeclaration), kRectDeclaration))
    m_pBandQuad->Create();
  __KZRECT client{};
  VYRGetClientRect(&client);
  PlaceBand(300, client.top, 900, client.top + 300);
  // An index outside the table names no picture: the band stays untextured.
  if (const char* picture = SpecialAttackPicture(picture_index)) {
    // Opened for the band's picture alone; the controls receive the archive's path and not this
    // handle.
    __KZZGA* archive = nullptr;
    KZOpenZGA(&archive, kArchive);
    auto* texture = new (std::nothrow) TextureResource();
    if (texture != nullptr) {
      texture->Load(archive, picture, 0);  // a picture that fails leaves the band untextured
      m_vPictures.push_back(texture);
    }
    KZCloseZGA(archive);
  }
  // Both strips are made at the same spot; SetStage places them side by side.
  m_pLeftStrip = NewControl(0, 150, 1024, 300, 1.0f, kStripPicture, {0, 0, 1024, 512});
  m_pRightStrip = NewControl(0, 150, 1024, 300, 1.0f, kStripPicture, {0, 0, 1024, 512});
  m_pCaption = NewControl(256, 168, 612, 356, 1.0f, kPictures[0], {0, 0, 512, 256});
  // 624 and 289 are 1024 - 400 and 768 - 479, the full-size place in the bottom right corner.
  m_pCorner = NewControl(624, 289, 400, 479, 0.0f, kCornerPicture, {0, 0, 188, 225});
  if (g_pSoundManager != nullptr)
    for (int sound : kSounds) g_pSoundManager->Load(sound, 0, 0, 0);
}

// Calling a stage again restarts its overlay, the two can run at the same time, and other values
// change nothing.
void zyvSASceneFx::SetStage(int stage) {
  if (stage == 0) {
    m_nBandAlpha = 255;
    m_fBandClock = 0.0f;
    if (m_pBandQuad != nullptr && m_pBandQuad->Primitive() != nullptr && !m_vPictures.empty())
      m_pBandQuad->SetTexture(m_vPictures[0]->GetHandle());
    m_bBandRunning = 1;
    const struct {
      zyvUIComponent* control;
      float x, y;
    } starts[] = {{m_pCaption, 1024, 68}, {m_pLeftStrip, 0, 150}, {m_pRightStrip, 1024, 150}};
    for (const auto& start : starts) {
      if (start.control == nullptr) continue;
      start.control->SetPosition(start.x, start.y);
      start.control->m_bVisible = 1;
    }
  } else if (stage == 1) {
    if (m_pCorner != nullptr) m_pCorner->m_bVisible = 1;
    m_bCornerRunning = 1;
    m_fCornerClock = 0.0f;
  }
}

// Keeps the loaded pieces, so SetStage can start either overlay again without another Load.
void zyvSASceneFx::Stop() {
  m_bBandRunning = 0;
  m_bCornerRunning = 0;
  m_fBandClock = 0.0f;
  m_fCornerClock = 0.0f;
  m_nBandAlpha = 255;
  for (zyvUIComponent* control : {m_pCaption, m_pLeftStrip, m_pRightStrip, m_pCorner})
    if (control != nullptr) control->m_bVisible = 0;
}

// The strips' x builds up from frame to frame, while the other values are taken fresh from the
// band's clock.
void zyvSASceneFx::UpdateBand(float seconds) {
  m_fBandClock += seconds;
  __KZRECT client{};
  VYRGetClientRect(&client);
  if (m_pLeftStrip != nullptr && m_pRightStrip != nullptr) {
    float left = m_pLeftStrip->m_fX, right = m_pRightStrip->m_fX;
    StepCutInStrips(seconds, &left, &right);
    m_pLeftStrip->SetPosition(left, m_pLeftStrip->m_fY);
    m_pRightStrip->SetPosition(right, m_pRightStrip->m_fY);
  }
  const CutInBandFrame f = CutInBandAt(m_fBandClock);
  // The quad has no switch of its own here; clearing m_bBandRunning is what keeps Render from
  // drawing it.
  if (!f.running) {
    m_bBandRunning = 0;
    for (zyvUIComponent* control : {m_pCaption, m_pLeftStrip, m_pRightStrip})
      if (control != nullptr) control->m_bVisible = 0;
  } else {
    // Turns the pose's top and height into edges within the client area: with a client top of 20,
    // the held pose covers 20 to 320.
    PlaceBand(client.left, Trunc(client.top + f.band_top), Trunc(client.left + kBandWidth),
              Trunc(client.top + f.band_top + f.band_height));
    if (m_pCaption != nullptr) {
      m_pCaption->SetPosition(std::isnan(f.caption_x) ? m_pCaption->m_fX : f.caption_x,
                              std::isnan(f.caption_y) ? m_pCaption->m_fY : f.caption_y);
      m_pCaption->SetSize(kCaptionWidth, f.caption_height);
    }
    for (zyvUIComponent* strip : {m_pLeftStrip, m_pRightStrip}) {
      if (strip == nullptr) continue;
      // Reads m_fX back so that the scrolled x set above is kept while y and height change.
      strip->SetPosition(strip->m_fX, std::isnan(f.strip_y) ? strip->m_fY : f.strip_y);
      strip->SetSize(kStripWidth, f.strip_height);
    }
  }
  for (zyvUIComponent* control : {m_pCaption, m_pLeftStrip, m_pRightStrip})
    if (control != nullptr) control->Update(seconds);
}

void zyvSASceneFx::UpdateCorner(float seconds) {
  m_fCornerClock += seconds;
  const CutInCornerFrame f = CutInCornerAt(m_fCornerClock);
  if (!f.running) {
    m_bCornerRunning = 0;
    if (m_pCorner != nullptr) m_pCorner->m_bVisible = 0;
  } else if (m_pCorner != nullptr && !std::isnan(f.scale)) {
    // The position follows from the size, so the picture grows out of the corner: a scale of 0.5
    // gives 200 by 239.5 at (824, 528.5). This uses the fixed 1024 by 768 layout, not the client
    // area.
    const float width = kCornerWidth * f.scale, height = kCornerHeight * f.scale;
    m_pCorner->SetPosition(kScreenWidth - width, kScreenHeight - height);
    m_pCorner->SetSize(width, height);
  }
  if (m_pCorner != nullptr) m_pCorner->Update(seconds);
}

void zyvSASceneFx::Update(float seconds) {
  if (m_bBandRunning) UpdateBand(seconds);
  if (m_bCornerRunning) UpdateCorner(seconds);
}

// The order is the stacking: strips, caption, band picture over them, then the corner.
void zyvSASceneFx::Render(float seconds) {
  if (m_bBandRunning) {
    RenderControl(m_pLeftStrip, 0, seconds);
    RenderControl(m_pRightStrip, 0, seconds);
    RenderControl(m_pCaption, 1, seconds);
    if (m_pBandQuad != nullptr && m_pBandQuad->Primitive() != nullptr) {
      __KZRECT client{};
      VYRGetClientRect(&client);
      VYRSetFlatTransform(client.right - client.left, client.bottom - client.top);
      // Clamped before use because a negative value would turn into a huge DWORD.
      VYRTurnAlphaBlendTransparent(static_cast<DWORD>(std::clamp(m_nBandAlpha, 0, 255)));
      VYRTurnAlphaBlend(1);
      VYRPrimitiveRender(m_pBandQuad->Primitive());
      // Transparency and blending are put back to 255 and off, so that the band's alpha does not
      // carry over to what is drawn next.
      VYRTurnAlphaBlendTransparent(255);
      VYRTurnAlphaBlend(0);
    }
  }
  if (m_bCornerRunning) RenderControl(m_pCorner, 1, seconds);
}

// Clears the pointers and both running flags, so later calls to Update and Render do nothing until
// a new Load and SetStage.
void zyvSASceneFx::Release() {
  for (TextureResource* picture : m_vPictures) picture->Release();
  m_vPictures.clear();
  if (m_pBandQuad != nullptr) m_pBandQuad->Release();
  m_pBandQuad = nullptr;
  for (zyvUIComponent** control : {&m_pLeftStrip, &m_pRightStrip, &m_pCaption, &m_pCorner}) UIDestroy(control);
  m_bBandRunning = m_bCornerRunning = 0;
}
