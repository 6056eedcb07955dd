#include "match/zyvtarget.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "match/armtables.h"
#include "shell/soundmanager.h"
#include "vyr.h"

namespace {

const char kArchive[] = ".\\Textures\\hud.zga";
const char kFrameFolder[] = ".\\Textures\\";
const float kFramesPerSecond = 14.999999f;
const float kCursorSize = 200.0f;

// The pictures of each set, A, B, A' (no set has a B').
const char* const kSetFiles[AIM_CURSOR_SETS][3] = {
    {".\\Textures\\Normal01.vxt", ".\\Textures\\Normal02.vxt", ".\\Textures\\Normal_r.vxt"},
    {".\\Textures\\Volley.vxt", nullptr, ".\\Textures\\Volley_r.vxt"},
    {".\\Textures\\Power01.vxt", ".\\Textures\\Power02.vxt", ".\\Textures\\Power_r.vxt"},
    {".\\Textures\\ice.vxt", nullptr, ".\\Textures\\ice_r.vxt"},
    {".\\Textures\\Sniping.vxt", nullptr, ".\\Textures\\Sniping_r.vxt"},
};
const int kSniperSet = 4;

const int kKindByArm[] = {CURSOR_NORMAL, CURSOR_VOLLEY,  CURSOR_VOLLEY, CURSOR_VOLLEY,
                          CURSOR_POWER,  CURSOR_SNIPING, CURSOR_ICE,    CURSOR_NORMAL};

const __KZRECT kDialCells[AIM_DIAL_FRAMES] = {
    {0, 0, 63, 63},     {64, 0, 127, 63},    {128, 0, 191, 63},   {192, 0, 256, 63}, {0, 64, 63, 127},
    {64, 64, 127, 127}, {128, 64, 191, 127}, {192, 64, 256, 127}, {0, 128, 63, 191}, {64, 128, 127, 191}};
const char kDialPicture[] = ".\\Textures\\delay.png";
const char kEmptyPicture[] = ".\\Textures\\empty.png";
const __KZRECT kEmptyCell = {20, 20, 105, 105};

const float kLookTime = 0.1f;
const float kVolleyLookTime = 0.4f;
const float kHitTime = 0.05f;
const float kAimFrom[2] = {500.0f, 500.0f};
const float kAimTo[2] = {150.0f, 150.0f};
const float kOpaque = 255.0f;
// Each hit on the volley picture fades it by this much, down to what one hit leaves: a
// player who keeps firing still sees where he aims.
const float kHitFade = 150.0f;
const float kFaintestAfterHits = kOpaque - kHitFade;
// The picture grows with the hits of one shot, the longest volley's at most: a player who
// keeps hitting still has a cross to aim with.
const int kMostHitsShown = 1 + ArmVolleyShots(ARM_TYPE_FOUR_SHOT);
const float kTurn = 6.2831855f;
const float kPowerTurn = -1.0f;
const float kPowerSteps = 7.0f;
const float kBlinkStep = 0.2f;
const int kBlinkFlips = 5;

void ShowWidget(zyvUIComponent* widget, int shown) {
  if (widget != nullptr) widget->m_bVisible = shown;
}

}  // namespace

int AimCursorKind(int arm_index) {
  const int count = static_cast<int>(sizeof kKindByArm / sizeof kKindByArm[0]);
  return arm_index >= 0 && arm_index < count ? kKindByArm[arm_index] : CURSOR_NORMAL;
}

int AimCursorSet(int kind) { return kind == CURSOR_SNIPING ? kSniperSet : kind; }

const __KZRECT& AimDialCell(int frame) { return kDialCells[frame]; }

AimTarget::AimTarget() = default;

AimTarget::~AimTarget() {
  for (CursorSet& set : m_Sets) set.Release();
}

void AimTarget::Load() {
  __KZRECT client{};
  VYRGetClientRect(&client);
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, kArchive)) archive = nullptr;
  LoadSets(archive, static_cast<float>(client.right - client.left), static_cast<float>(client.bottom - client.top));
  if (archive != nullptr) KZCloseZGA(archive);
  CreateWidgets();
}

void AimTarget::LoadSets(__KZZGA* archive, float client_width, float client_height) {
  const int slots[3] = {CURSOR_A, CURSOR_B, CURSOR_A_AIM};
  for (int s = 0; s < AIM_CURSOR_SETS; ++s) {
    const float width = s == kSniperSet ? client_width : kCursorSize;
    const float height = s == kSniperSet ? client_height : kCursorSize;
    for (int i = 0; i < 3; ++i) {
      if (kSetFiles[s][i] == nullptr) continue;
      auto* sprite = new (std::nothrow) TweenSprite();
      if (sprite == nullptr) continue;
      sprite->Load(width, height, kOpaque, 0.0f, client_width / 2, client_height / 2, archive, kSetFiles[s][i],
                   kFrameFolder, kFramesPerSecond);
      m_Sets[s].apSprites[slots[i]] = sprite;
    }
  }
}

void AimTarget::CreateWidgets() {
  m_pDelayDial = new (std::nothrow) zyvUIComponent();
  if (m_pDelayDial != nullptr) {
    m_pDelayDial->CreateFrame(480, 352, 64, 64, 1.0f, kArchive, kDialPicture, &kDialCells[0], 1);
    m_pDelayDial->m_bBlend = 1;
  }
  m_pEmptySign = new (std::nothrow) zyvUIComponent();
  if (m_pEmptySign != nullptr) {
    m_pEmptySign->CreateFrame(920, 673, 80, 80, 1.0f, kArchive, kEmptyPicture, &kEmptyCell, 1);
    m_pEmptySign->m_bBlend = 1;
  }
}

void AimTarget::Release() {
  for (CursorSet& set : m_Sets) set.Release();
  UIDestroy(&m_pDelayDial);
  UIDestroy(&m_pEmptySign);
}

void AimTarget::ResetAll() {
  for (CursorSet& set : m_Sets) set.Reset();
  ShowWidget(m_pDelayDial, 0);
  ShowWidget(m_pEmptySign, m_bEmpty);
}

CursorSet& AimTarget::Activate(int kind) {
  ResetAll();
  CursorSet& set = m_Sets[AimCursorSet(kind)];
  set.bActive = 1;
  set.nStep = 0;
  return set;
}

void AimTarget::ApplyIdleLook(int kind) {
  CursorSet& chosen = m_Sets[AimCursorSet(kind)];
  // The sizes and alphas from before the reset, to tween back from.
  float sizes[4][2] = {}, alphas[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (chosen.apSprites[i] == nullptr) continue;
    sizes[i][0] = chosen.apSprites[i]->m_Size.current[0];
    sizes[i][1] = chosen.apSprites[i]->m_Size.current[1];
    alphas[i] = chosen.apSprites[i]->m_Alpha.current[0];
  }
  CursorSet& set = Activate(kind);
  set.Show(CURSOR_A, 1);
  set.Show(CURSOR_A_AIM, 0);
  if (kind == CURSOR_SNIPING) return;
  if (kind == CURSOR_VOLLEY) {
    for (int i : {CURSOR_A, CURSOR_A_AIM}) {
      TweenSprite* sprite = set.apSprites[i];
      if (sprite == nullptr) continue;
      sprite->m_Alpha.current[0] = alphas[i];
      sprite->TweenAlpha(kVolleyLookTime, kOpaque);
      sprite->TweenSize(kVolleyLookTime, sizes[i], nullptr);
    }
    return;
  }
  set.Show(CURSOR_B, 1);
  set.Show(CURSOR_B_AIM, 0);
  for (int i : {CURSOR_A, CURSOR_B})
    if (set.apSprites[i] != nullptr) set.apSprites[i]->TweenSize(kLookTime, sizes[i], nullptr);
}

void AimTarget::ApplyAimingLook(int kind) {
  CursorSet& set = Activate(kind);
  set.Show(CURSOR_A, 0);
  set.Show(CURSOR_A_AIM, 1);
  if (kind == CURSOR_SNIPING) return;
  set.Show(CURSOR_B, 0);
  set.Show(CURSOR_B_AIM, 1);
  for (int i : {CURSOR_A_AIM, CURSOR_B_AIM}) {
    TweenSprite* sprite = set.apSprites[i];
    if (sprite == nullptr) continue;
    sprite->TweenAlpha(kLookTime, kOpaque);
    sprite->TweenSize(kLookTime, kAimFrom, kAimTo);
  }
}

void AimTarget::StartShotLook(int kind) {
  switch (kind) {
    case CURSOR_NORMAL:
    case CURSOR_POWER: {
      CursorSet& set = Activate(kind);
      set.Show(CURSOR_A, 1);
      set.Show(CURSOR_B, 1);
      set.Show(CURSOR_A_AIM, 0);
      set.Show(CURSOR_B_AIM, 0);
      if (kind == CURSOR_POWER) {
        set.fCountdown = m_fInterval / kPowerSteps * 5;
        return;
      }
      if (set.apSprites[CURSOR_A] != nullptr) set.apSprites[CURSOR_A]->TweenRotation(m_fInterval, 0, -kTurn);
      if (set.apSprites[CURSOR_B] != nullptr) set.apSprites[CURSOR_B]->TweenRotation(m_fInterval, 0, kTurn);
      return;
    }
    case CURSOR_ICE:
      ResetAll();
      StartDial();
      return;
    case CURSOR_SNIPING: {
      CursorSet& set = Activate(kind);
      set.Show(CURSOR_A, 1);
      set.Show(CURSOR_A_AIM, 0);
      StartDial();
      return;
    }
    default:  // the volley's projectiles drive its look (OnShot)
      return;
  }
}

bool AimTarget::PowerReloadFinished() {
  CursorSet& set = m_Sets[AimCursorSet(CURSOR_POWER)];
  TweenSprite* turning = set.apSprites[CURSOR_B];
  const float step_time = m_fInterval / kPowerSteps;
  switch (set.nStep) {
    case 0:
      if (!set.Finished()) return false;
      set.nStep = 1;
      if (turning != nullptr) turning->TweenRotation(step_time, 0, kPowerTurn);
      if (g_pSoundManager != nullptr) g_pSoundManager->Play(AIM_SOUND_RELOAD, nullptr, nullptr, 0);
      return false;
    case 1:
      if (!set.Finished()) return false;
      set.nStep = 2;
      if (turning != nullptr) turning->TweenRotationTo(step_time, 0);
      return false;
    default:
      return set.Finished();
  }
}

bool AimTarget::ShotFinished(int kind) {
  switch (kind) {
    case CURSOR_NORMAL:
      return m_Sets[AimCursorSet(kind)].Finished();
    case CURSOR_VOLLEY: {
      const CursorSet& set = m_Sets[AimCursorSet(kind)];
      return set.nStep == 1 && set.Finished();
    }
    case CURSOR_POWER:
      return PowerReloadFinished();
    default:
      return m_nDialState == DIAL_DONE;
  }
}

void AimTarget::SetAim(int arm_index, int aiming) {
  if (arm_index != m_nArmIndex) {
    m_nArmIndex = arm_index;
    m_bRefresh = 1;
    m_nPhase = AIM_IDLE;
    StopDial();
  }
  const int kind = AimCursorKind(m_nArmIndex);
  if (m_nPhase == AIM_SHOT_ANNOUNCED) {
    m_nPhase = AIM_SHOT_RUNNING;
    StartShotLook(kind);
    m_bRefresh = 0;
    return;
  }
  if (m_nPhase == AIM_SHOT_RUNNING) {
    if (!ShotFinished(kind)) {
      m_bRefresh = 0;
      return;
    }
    StopDial();
    m_nPhase = AIM_IDLE;
    m_bRefresh = 1;
    m_nHits = 0;
    return;
  }
  if (m_bVolleyHold || !aiming) {
    if (m_nPhase != AIM_IDLE || m_bRefresh) {
      m_nPhase = AIM_IDLE;
      ApplyIdleLook(kind);
    }
  } else if (m_nPhase != AIM_AIMING || m_bRefresh) {
    m_nPhase = AIM_AIMING;
    ApplyAimingLook(kind);
  }
  m_bRefresh = 0;
}

void AimTarget::SetTimer(float interval) {
  m_fInterval = interval;
  m_nPhase = AIM_SHOT_ANNOUNCED;
  if (AimCursorKind(m_nArmIndex) == CURSOR_VOLLEY) {
    m_bVolleyHold = 1;
    m_fVolleyHold = interval;
  }
}

void AimTarget::OnShot() {
  if (m_bEmpty) return;
  m_nPhase = AIM_SHOT_RUNNING;
  CursorSet& volley = m_Sets[AimCursorSet(CURSOR_VOLLEY)];
  if (volley.nStep != 0) return;  // a later projectile of the same shot
  TweenSprite* measured =
      volley.apSprites[CURSOR_A_AIM] != nullptr ? volley.apSprites[CURSOR_A_AIM] : volley.apSprites[CURSOR_A];
  float size[2] = {};
  if (measured != nullptr) {
    size[0] = measured->m_Size.current[0];
    size[1] = measured->m_Size.current[1];
  }
  Activate(CURSOR_VOLLEY);
  volley.Show(CURSOR_A, 1);
  volley.Show(CURSOR_A_AIM, 0);
  for (int i : {CURSOR_A, CURSOR_A_AIM})
    if (volley.apSprites[i] != nullptr) volley.apSprites[i]->TweenSize(m_fInterval, size, nullptr);
  volley.nStep = 1;
}

void AimTarget::CountHit() {
  if (m_bEmpty) return;
  ++m_nHits;
  CursorSet& volley = m_Sets[AimCursorSet(CURSOR_VOLLEY)];
  if (volley.nStep == 0) {
    Activate(CURSOR_VOLLEY);
    volley.Show(CURSOR_A, 1);
    volley.Show(CURSOR_A_AIM, 0);
    volley.nStep = 1;
  }
  // Each hit grows the picture by 200 pixels and fades it.
  const float alpha = std::fmax(kOpaque - kHitFade * m_nHits, kFaintestAfterHits);
  const float side = kCursorSize + kCursorSize * std::min(m_nHits, kMostHitsShown);
  const float size[2] = {side, side};
  for (int i : {CURSOR_A, CURSOR_A_AIM}) {
    TweenSprite* sprite = volley.apSprites[i];
    if (sprite == nullptr) continue;
    sprite->TweenAlpha(kHitTime, alpha);
    sprite->TweenSize(kHitTime, sprite->m_Size.current, size);
  }
}

void AimTarget::SetEmpty(int empty, int) {
  m_bEmpty = empty;
  m_nEmptyBlinks = 0;
  ShowWidget(m_pEmptySign, empty ? 1 : 0);
  if (empty) StopDial();
}

void AimTarget::BlinkEmpty() {
  if (m_bEmpty) m_nEmptyBlinks = 1;
}

void AimTarget::StartDial() {
  m_fDialTime = 0.0f;
  m_nDialState = DIAL_RUNNING;
  ShowWidget(m_pDelayDial, 1);
}

void AimTarget::StopDial() {
  m_fDialTime = 0.0f;
  m_nDialState = DIAL_OFF;
  ShowWidget(m_pDelayDial, 0);
}

void AimTarget::StepBlink(float seconds) {
  if (m_nEmptyBlinks == 0) return;
  m_fBlinkTime += seconds;
  if (m_fBlinkTime > kBlinkStep) {
    m_fBlinkTime = 0.0f;
    if (m_pEmptySign != nullptr) m_pEmptySign->m_bVisible = !m_pEmptySign->m_bVisible;
    if (++m_nEmptyBlinks > kBlinkFlips) {
      m_nEmptyBlinks = 0;
      ShowWidget(m_pEmptySign, 1);
    }
  }
  if (m_pEmptySign != nullptr) m_pEmptySign->Update(seconds);
}

void AimTarget::StepDial(float seconds) {
  if (m_nDialState != DIAL_RUNNING) return;
  m_fDialTime += seconds;
  const int last = AIM_DIAL_FRAMES - 1;
  // An interval of 0 or below has nothing to wait for: the dial is done at once.
  int frame = m_fInterval > 0.0f ? static_cast<int>(std::floor(m_fDialTime / m_fInterval * last)) : last + 1;
  if (frame > last) {
    m_fDialTime = 0.0f;
    m_nDialState = DIAL_DONE;
    frame = last;
  }
  if (m_pDelayDial != nullptr) m_pDelayDial->SetTextureRect(kDialCells[frame]);
}

void AimTarget::Update(float seconds) {
  for (CursorSet& set : m_Sets) set.Update(seconds);
  if (m_pDelayDial != nullptr) m_pDelayDial->Update(seconds);
  StepBlink(seconds);
  StepDial(seconds);
  if (m_bVolleyHold) {
    m_fVolleyHold -= seconds;
    if (m_fVolleyHold < 0.0f) {
      m_fVolleyHold = 0.0f;
      m_bVolleyHold = 0;
    }
  }
}

void AimTarget::Render(float seconds) {
  if (!m_bShown) return;
  for (CursorSet& set : m_Sets) set.Render(seconds);
  if (m_pDelayDial != nullptr) m_pDelayDial->Render(seconds);
  RenderEmptySign(seconds);
}

void AimTarget::RenderEmptySign(float seconds) {
  if (m_pEmptySign != nullptr) m_pEmptySign->Render(seconds);
}
