/*
 * Moves a fixed set of flakes over the screen and draws each as a textured square. Load decides
 * whether snow falls, then creates the flakes with their quads; Update steps size, drift and fall,
 * and Render copies the result into the quads. The functions that step flakes share the C random
 * generator, and their thresholds count frames, not seconds. Update and Render do nothing while
 * m_bEnabled is 0.
 */
#include "fx/zyvsnoweffect.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "kzzga.h"
#include "shell/roomvalues.h"
#include "vyr.h"

namespace {

constexpr int kFlakes = 400;
constexpr int kLargestFalling = 16;
constexpr float kScreenBottom = 768.0f;
constexpr int kGreaterEqual = 7;       // D3DCMP_GREATEREQUAL
constexpr DWORD kRectDeclaration = 3;  // the system's screen-rectangle vertex layout
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

float Random(int modulo) { return static_cast<float>(rand() % modulo); }

void StepSize(SnowFlake* flake, float dt, int largest, int smallest) {
  // A new flake has a threshold of 0, so its first frame already draws a new one, 90 to 189
  // frames.
  if (++flake->size_counter <= flake->size_threshold) return;
  flake->size_counter = 0;
  flake->size_threshold = rand() % 100 + 90;
  const int r = rand() % 30;
  // Whole steps only: at 30 frames a second and above the size stays.
  const float step = std::trunc(dt * 30.0f);
  if (r == 0 && flake->size < static_cast<float>(largest)) flake->size += step;
  if (r == 1 && flake->size > static_cast<float>(smallest) && flake->size > 2.0f) flake->size -= step;
}

void StepDriftMode(SnowFlake* flake) {
  if (++flake->drift_counter < flake->drift_threshold) return;
  flake->drift_counter = 0;
  // Four times in five a wide spell of 50 to 69 frames follows, else a narrow one of 5 to 14.
  if (rand() % 5 != 0) {
    flake->drift_threshold = rand() % 20 + 50;
    flake->drift_mode = 1;
  } else {
    flake->drift_threshold = rand() % 10 + 5;
    flake->drift_mode = 0;
  }
}

float SidewaysStep(int drift_mode) {
  const bool usual = rand() % 10 != 0;
  // Wide spells move right by 1 to 5 nine times in ten; narrow ones move left by 1 to 3 as often.
  if (drift_mode == 1) return (usual ? 1.0f : -1.0f) * (Random(5) + 1.0f);
  return (usual ? -1.0f : 1.0f) * (Random(3) + 1.0f);
}

void PlaceQuad(const SnowFlake& flake) {
  // Cut to whole pixels: x 10.7 with size 3.9 covers 10 to 13.
  const int left = static_cast<int>(flake.x), top = static_cast<int>(flake.y);
  const int side = static_cast<int>(flake.size);
  VYRPrimitiveRectSetProperty2D(flake.quad->Primitive(), left, top, left + side, top + side, 0.0f, kWhite, kWhite,
                                kWhite, kWhite);
}

}  // namespace

bool SnowEnabled(int force, int game_kind, int map_index) {
  if (force) return true;
  return game_kind != 0 && map_index >= 11 && map_index <= 13;
}

void RecycleSnowFlake(SnowFlake* flake) {
  flake->x = Random(1500) - 500.0f;
  // x runs from -500 to 999. A flake right of the left edge starts at y 0 to 99; one at or beyond
  // that edge may start at -300 to 599, and can drift in from the side.
  flake->y = flake->x > 0.0f ? Random(100) : Random(900) - 300.0f;
  flake->size = Random(16) + 2.0f;
}

void StepSnowFlake(SnowFlake* flake, float dt, int largest, int smallest) {
  StepSize(flake, dt, largest, smallest);
  StepDriftMode(flake);
  // Cut to whole pixels each frame: a step of 3 at 0.016 s is 3.36, so 3.
  flake->x += std::trunc(SidewaysStep(flake->drift_mode) * dt * 70.0f);
  // Size 4 falls 100 pixels a second.
  flake->y += flake->size * dt * 25.0f;  // bigger flakes fall faster
  if (flake->y > kScreenBottom) RecycleSnowFlake(flake);
}

// ---- zyvSnowEffect ----

zyvSnowEffect::~zyvSnowEffect() { Release(); }

int zyvSnowEffect::IsKindOf(const ClassInfo* target) const { return classzyvSnowEffect.IsA(target); }

void zyvSnowEffect::Load(int force) {
  const int kind = g_pfnRoomGameKind != nullptr ? g_pfnRoomGameKind() : 0;
  const int map = g_pfnRoomMapIndex != nullptr ? g_pfnRoomMapIndex() : 0;
  m_bEnabled = SnowEnabled(force, kind, map) ? 1 : 0;
  // Leaves before Release, so flakes from an earlier load stay in the list, neither moved nor
  // drawn.
  if (!m_bEnabled) return;
  Release();  // a second load replaces the flakes
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, ".\\Effects\\Snow.zga");
  m_nFlakeCount = kFlakes;
  for (int i = 0; i < m_nFlakeCount; ++i) {
    // The braces zero the counters, the thresholds and the quad pointer, which the code below
    // relies on.
    auto* flake = new (std::nothrow) SnowFlake{};
    if (flake == nullptr) break;
    flake->drift_mode = 1;
    if (CreatePrimitiveResource(&flake->quad) &&
        VYRCreatePrimitiveRect(&flake->quad->m_pHandle, VYRGetSysVertexDeclaration(kRectDeclaration), kRectDeclaration))
      flake->quad->Create();
    flake->x = Random(1200) - 300.0f;
    // The first flakes are spread from -300 to 599, so snow already fills much of the screen when
    // it begins.
    flake->y = Random(900) - 300.0f;
    flake->size = Random(8) + 2.0f;
    if (flake->quad != nullptr && flake->quad->Primitive() != nullptr) {
      PlaceQuad(*flake);
      VYRPrimitiveLoadTexture(flake->quad->Primitive(), archive, ".\\Effects\\M_snow02.png", 0);
    }
    // A flake without a usable quad is kept too; Render skips it.
    m_vFlakes.push_back(flake);
  }
  KZCloseZGA(archive);
}

void zyvSnowEffect::Update(float seconds) {
  if (!m_bEnabled) return;
  // Raises the growth limit from the default 8 to 16 before any flake is stepped.
  m_nLargestSize = kLargestFalling;
  for (SnowFlake* flake : m_vFlakes) StepSnowFlake(flake, seconds, m_nLargestSize, m_nSmallestSize);
}

void zyvSnowEffect::Render(float) {
  if (!m_bEnabled) return;
  __KZRECT client{};
  VYRGetClientRect(&client);
  for (SnowFlake* flake : m_vFlakes) {
    if (flake->quad == nullptr || flake->quad->Primitive() == nullptr) continue;
    VYRSetFlatTransform(client.right - client.left, client.bottom - client.top);
    VYRTurnAlphaTestCmp(1, 5, kGreaterEqual);
    VYRTurnAlphaBlendTransparent(255);
    VYRTurnAlphaBlend(1);
    PlaceQuad(*flake);
    VYRPrimitiveRender(flake->quad->Primitive());
    VYRTurnAlphaBlendTransparent(255);
    VYRTurnAlphaBlend(0);
  }
}

void zyvSnowEffect::Release() {
  for (SnowFlake* flake : m_vFlakes) {
    if (flake->quad != nullptr) flake->quad->Release();
    delete flake;
  }
  // Emptying the list makes a second Release, such as the destructor's, harmless.
  m_vFlakes.clear();
}
