/*
 * Plays a hammer strike by stepping a fixed list of mesh effects through timed phases. One object
 * loads the template meshes in Create, and live hammers copy their effects from it with CloneMesh
 * before AttachToPlayer ties them to an owner. SetState begins aiming or a strike; Update then
 * moves from swing to impact to fading on m_fTime, which restarts with each phase. An effect's
 * visible flag is also control state: it decides whether RunBurst, RunRings and RunLimitRing are
 * called, and the strike ends once the limit ring is hidden. HitTest is reached from both the
 * swing and the limit ring, with m_nHitStage keeping each stage to one run.
 */
#include "match/zyvsahammer.h"

#include <cmath>
#include <new>

#include "avatar/partloading.h"
#include "fx/zyvmesheffect.h"
#include "match/zyvpc.h"
#include "shell/cameracontroller.h"
#include "shell/soundmanager.h"
#include "shell/worldquery.h"

namespace {

const char kEffects[] = ".\\Effects\\";
const char kEffect[] = ".\\Effect\\";
const char kStoneMotion[] = ".\\Effect\\S_h_stone.van";

// The template, in load order: the mesh and the folder its pictures come from.
struct TemplateEntry {
  const char* mesh;
  const char* folder;
};
const TemplateEntry kTemplate[SA_TEMPLATE_EFFECTS] = {
    {".\\Effects\\S_hammer.vmh", kEffects},    {".\\Effects\\S_hammer02.vmh", kEffects},
    {".\\Effects\\S_hammer03.vmh", kEffects},  {".\\Effects\\S_h_spark01.vmh", kEffects},
    {".\\Effects\\S_h_spark02.vmh", kEffects}, {".\\Effects\\S_h_round.vmh", kEffects},
    {".\\Effects\\S_h_round.vmh", kEffects},   {".\\Effects\\S_h_crack.vmh", kEffects},
    {".\\Effect\\S_h_stone.vmh", kEffects},    {".\\Effect\\S_h_limit.vmh", kEffect},
    {".\\Effect\\S_h_range.vmh", kEffects},
};
// Position of the stone mesh in the table above, the one entry that also loads a motion; it has to
// move with the table.
const int kStoneEntry = 8;
// The template entries a live hammer copies, in its own order.
const int kLiveEntries[SA_LIVE_EFFECTS] = {0, 3, 4, 5, 6, 7, 8, 9, 10};

// Negative because the strike point lies on the owner's local -z side.
const float kAhead = -1.228f;
const float kAboveGround = 0.005f;
// The flat effects are kept at separate heights so that they do not share a plane: with the owner
// at height 0 the burst sits at 0.005, the crack at 0.003 and the limit ring at 0.001.
const float kCrackBelow = 0.002f;
const float kLimitBelow = 0.004f;

const float kPulse = 1.0f;
const float kSwingTest = 1.0f;
const float kSwingTime = 1.1f;
const float kImpactTime = 0.6f;

const float kBurstLife = 1.0f;
const int kBurstAlpha = 250;
const float kBurstStretch = 0.2f;
const float kBurstFadeEnd = 0.3f;
// Chosen to join on to the stretch: at 0.2 s the alpha is (0.3 - 0.2) * 2500 = 250, which is
// kBurstAlpha, and it reaches 0 at 0.3 s.
const float kBurstFadeRate = 2500.0f;
const float kStonesHide = 0.25f;
const float kFlatCrack = 0.1f;
const float kCrackLife = 1.8f;
const float kStonesLife = 1.1f;

const float kRingLife = 0.2f;
// Shorter than a ring's life of 0.2 s, so a new ring starts while the last still runs; that is why
// there are two.
const float kRingEvery = 0.15f;
const float kRingGrowMax = 4.0f;
const float kRingGrowSpeed = 4.0f;
const int kFadeSine = 3;
const int kScaleGrow = 1;
const float kLimitScale = 10.0f;
// Radians per second, very nearly three full turns.
const float kLimitTurn = 18.84f;
const float kLimitFadeRate = 750.0f;
const int kSpecialMotion = 89;

// The limit ring's three windows: until `end` seconds its alpha falls towards `end`, its
// width holds and its height pulses; the turn alternates; a window may run a hit test.
struct LimitWindow {
  float start, end;
  float width, height, rate;
  float turn;
  int test;
};
// In rising order and without gaps, as RunLimitRing takes the first window whose end has not
// passed. Each rate times 0.3 s stays below pi (2.4, 2.7 and 3.0), so the sine never turns the
// height negative.
const LimitWindow kLimitWindows[] = {
    {0.0f, 0.3f, 0.75f, 4.0f, 8.0f, 1.0f, 0},
    {0.3f, 0.6f, 1.5f, 6.0f, 9.0f, -1.0f, 2},
    {0.6f, 0.9f, 3.0f, 8.0f, 10.0f, 1.0f, 3},
};

// The hit tests 1 to 3: the radius about the first shock ring and the strength passed on.
const float kTestRadius[] = {0.0f, 0.75f, 1.5f, 3.0f};
// Indexed by stage like the radii; entry 0 is a filler because stages begin at 1.
const float kTestStrength[] = {0.0f, 1.0f, 2.0f, 3.0f};
const int kLastTest = 3;

const float kShake[] = {0.8f, -0.8f, 0.5f};
const DWORD kShakeCount = 4;

int Trunc(float value) { return static_cast<int>(value); }

}  // namespace

const char* SaTemplateMesh(int index) {
  return index >= 0 && index < SA_TEMPLATE_EFFECTS ? kTemplate[index].mesh : nullptr;
}

const char* SaTemplateFolder(int index) {
  return index >= 0 && index < SA_TEMPLATE_EFFECTS ? kTemplate[index].folder : nullptr;
}

// A triangle over one second: 100 at 0.25 s, 200 at 0.5 s, 100 again at 0.75 s and 0 at 1 s.
// Beyond 1 s it would go negative, so Aim calls it only up to there.
int SaMarkerAlpha(float t) {
  const float half = kPulse / 2.0f;
  if (t <= half) return Trunc(t * 400.0f);
  return 200 - Trunc((t - half) * 400.0f);
}

// Appends to m_vecEffects without clearing it, so it is meant to run once, on the object that
// serves as the source for CloneMesh.
zyvActor* zyvSAHammer::Create() {
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, SA_HAMMER_ARCHIVE)) archive = nullptr;
  for (int i = 0; i < SA_TEMPLATE_EFFECTS; ++i) {
    auto* effect = new (std::nothrow) zyvMeshEffect();
    if (effect == nullptr) continue;
    effect->LoadMesh(archive, kTemplate[i].mesh, kTemplate[i].folder);
    if (i == kStoneEntry) effect->LoadAnimation(archive, kStoneMotion, 0);
    effect->Create();
    effect->m_bVisible = 1;
    m_vecEffects.push_back(effect);
  }
  if (archive != nullptr) KZCloseZGA(archive);
  return this;
}

// The source must hold its effects in template order, as Create fills them, since kLiveEntries are
// template positions.
void zyvSAHammer::CloneMesh(zyvSAObj* source) {
  if (source == nullptr) return;
  for (int entry : kLiveEntries) {
    zyvMeshEffect* copy = CopyFigure(source->Effect(static_cast<size_t>(entry)), 1);
    if (copy != nullptr) copy->Create();
    // A failed copy is stored as null to hold its place; skipping it would shift every later
    // SA_FX_ index.
    m_vecEffects.push_back(copy);
  }
  KZOutputStringASC("zyvSAHammer::CloneMesh(zyvSAObj *pSAObj)\n");
}

// The id and the local flag are copied now, so later changes on the player are not seen. The
// effects must already be cloned: without the hammer mesh the owner is set but nothing is linked
// to the hand.
void zyvSAHammer::AttachToPlayer(zyvPC* pc) {
  if (pc == nullptr) return;
  m_pOwner = pc;
  m_nOwnerId = pc->m_nPlayerId;
  m_bOwnerLocal = pc->m_bLocal;
  zyvMeshEffect* hammer = Effect(SA_FX_HAMMER);
  if (hammer == nullptr) return;
  LinkPartFrame(hammer, "Ef_hammer", pc, "Bip01_R_Hand");
  hammer->SetPosition(pc->m_vPosition.x, pc->m_vPosition.y, pc->m_vPosition.z);
  hammer->m_pFollow = pc;
}

void zyvSAHammer::ShowEffect(int index, int visible) {
  if (zyvMeshEffect* effect = Effect(static_cast<size_t>(index))) effect->m_bVisible = visible;
}

// A missing effect counts as hidden. RunRings and RunLimitRing use their ring without a null check
// and rely on being called only after this returned 1.
int zyvSAHammer::IsShown(int index) const {
  const zyvMeshEffect* effect = Effect(static_cast<size_t>(index));
  return effect != nullptr && effect->m_bVisible ? 1 : 0;
}

void zyvSAHammer::HideAll() {
  for (zyvMeshEffect* effect : m_vecEffects)
    if (effect != nullptr) effect->m_bVisible = 0;
}

void zyvSAHammer::SetState(int state) {
  switch (state) {
    case SA_STATE_OFF:
      // Enough to stop Update at its early return, whatever phase the strike had reached.
      m_bActive = 0;
      HideAll();
      m_nHitStage = 0;
      m_fTime = 0.0f;
      break;
    case SA_STATE_AIMING:
      m_nPhase = SA_PHASE_AIMING;
      m_bActive = 1;
      m_bInUse = 1;
      HideAll();
      for (zyvMeshEffect* part : m_vecParts)
        if (part != nullptr) part->m_bVisible = 0;
      // The range marker is shown to the player who aims and not to the others.
      if (m_bOwnerLocal) ShowEffect(SA_FX_RANGE, 1);
      m_fTime = 0.0f;
      m_nHitStage = 0;
      break;
    case SA_STATE_STRIKE:
      if (g_pSoundManager != nullptr) g_pSoundManager->Play(SA_STRIKE_SOUND, &m_vPosition, nullptr, 0);
      // Cleared so that the stages can run again; HitTest turns away any stage not above the last
      // one reached.
      m_nHitStage = 0;
      SetUpStrike();
      break;
    default:
      break;
  }
}

Vec3 zyvSAHammer::OwnerTurn() const {
  Vec3 turn;
  if (m_pOwner != nullptr) m_pOwner->GetDrawnRotation(&turn);
  return turn;
}

Vec3 zyvSAHammer::PointAhead() const {
  // Without an owner the point is the origin.
  if (m_pOwner == nullptr) return Vec3();
  Matrix turn;
  const Vec3 owner_turn = OwnerTurn();
  MatrixRotationYawPitchRoll(&turn, &owner_turn);
  // With no turn, an owner at (5, 0, 5) gives (5, 0, 3.772). The owner's whole rotation is
  // applied, so pitch or roll would also move the point up or down.
  const Vec3 ahead(0.0f, 0.0f, kAhead);
  Vec3 offset;
  Vec3TransformNormal(&offset, &ahead, &turn);
  const Vec3& at = m_pOwner->m_vPosition;
  return Vec3(at.x + offset.x, at.y + offset.y, at.z + offset.z);
}

// Prepares every effect at the strike point at once, but leaves all except the hammer hidden.
// UpdateEffects steps visible effects only, so their lives do not begin to run until Swing or
// RunBurst shows them. The point is fixed here: the owner may move on without dragging the effects
// along.
void zyvSAHammer::SetUpStrike() {
  const Vec3 p = m_pOwner != nullptr ? m_pOwner->m_vPosition : Vec3();
  const Vec3 r = OwnerTurn();
  Vec3 t = PointAhead();
  t.y += kAboveGround;
  struct Launch {
    int index;
    Vec3 at;
    float life, speed;
    int alpha, fade;
    float scale;
  };
  const Launch launches[] = {
      {SA_FX_HAMMER, p, 0.0f, 1.0f, 255, 0, 1.0f},
      {SA_FX_BURST, t, kBurstLife, 1.0f, kBurstAlpha, 0, 1.0f},
      {SA_FX_BURST_TALL, t, kBurstLife, 1.0f, kBurstAlpha, 0, 1.0f},
      {SA_FX_CRACK, Vec3(t.x, t.y - kCrackBelow, t.z), kCrackLife, 1.0f, 255, kFadeSine, 1.0f},
      {SA_FX_STONES, t, kStonesLife, 1.0f, 255, 0, 1.0f},
      {SA_FX_LIMIT, Vec3(t.x, t.y - kLimitBelow, t.z), 0.0f, 0.0f, 255, 0, kLimitScale},
  };
  for (const Launch& l : launches) {
    zyvMeshEffect* effect = Effect(static_cast<size_t>(l.index));
    if (effect == nullptr) continue;
    effect->Launch(l.at.x, l.at.y, l.at.z, 0.0f, 0.0f, 0.0f, l.life, l.speed, 0.0f);
    // Launch was given zero angles, so the owner's turn has to be set after it.
    effect->SetRotation(r.x, r.y, r.z);
    effect->SetAlpha(0, l.alpha, l.fade);
    effect->SetScale(l.scale, l.scale, l.scale);
    effect->m_bVisible = 0;
  }
  for (int ring : {SA_FX_RING, SA_FX_RING_SECOND}) {
    LaunchRing(ring, t);
    if (zyvMeshEffect* effect = Effect(static_cast<size_t>(ring))) {
      effect->SetRotation(r.x, r.y, r.z);
      effect->SetScale(1.0f, 1.0f, 1.0f);
    }
    // LaunchRing makes its ring visible, so it is hidden again until the impact.
    ShowEffect(ring, 0);
  }
  ShowEffect(SA_FX_RANGE, 0);
  if (zyvMeshEffect* hammer = Effect(SA_FX_HAMMER)) {
    hammer->SetPosition(p.x, p.y, p.z);
    hammer->m_bVisible = 1;
  }
  if (zyvMeshEffect* stones = Effect(SA_FX_STONES)) stones->SetAnimation(0, 1, 0, 1);
  // An owner in another body form is drawn with separate parts, hidden during aiming; they appear
  // now with their strike motion.
  if (m_pOwner != nullptr && m_pOwner->m_nBodyForm != 0) {
    for (zyvMeshEffect* part : m_vecParts) {
      if (part == nullptr) continue;
      part->m_bVisible = 1;
      part->SetAnimation(kSpecialMotion, 1, 1, 1);
    }
  }
  m_fTime = 0.0f;
  m_nPhase = SA_PHASE_SWING;
  // These three clocks belong to the burst, the limit ring and the spawning of shock rings. They
  // are separate from m_fTime because they run on across a change of phase.
  m_fBurstTime = m_fSparkTime = m_fRingTime = 0.0f;
  m_bActive = 1;
  // A strike may follow a swing that has ended without a new aiming state: it is taken
  // in use again so that it runs and ends rather than standing at its set-up pose.
  m_bInUse = 1;
}

void zyvSAHammer::LaunchRing(int index, const __KZVECTOR& at) {
  zyvMeshEffect* ring = Effect(static_cast<size_t>(index));
  if (ring == nullptr) return;
  ring->Launch(at.x, at.y, at.z, 0.0f, 0.0f, 0.0f, kRingLife, 1.0f, 0.0f);
  ring->SetAlpha(0, 255, kFadeSine);
  ring->SetScaleAnim(0.0f, kRingGrowMax, kScaleGrow, kRingGrowSpeed, 1.0f, 0.0f, 1.0f);
  ring->m_bVisible = 1;
}

int zyvSAHammer::Update(float seconds) {
  // Comes before the active check, so the parts are built as soon as the owner changes form, even
  // with no strike under way.
  if (m_pOwner != nullptr && m_pOwner->m_nBodyForm != 0 && m_vecParts.empty()) BuildTransformParts();
  if (m_bActive != 1) return 1;
  m_fTime += seconds;
  switch (m_nPhase) {
    case SA_PHASE_AIMING:
      Aim();
      break;
    case SA_PHASE_SWING:
      Swing();
      break;
    case SA_PHASE_IMPACT:
      if (m_fTime > kImpactTime) {
        m_nPhase = SA_PHASE_FADING;
        m_fTime = 0.0f;
      }
      break;
    case SA_PHASE_FADING:
      // The limit ring lasts 0.9 s from the impact and the impact phase 0.6 s, so fading takes
      // about 0.3 s and a whole strike about 2 s.
      if (!IsShown(SA_FX_LIMIT)) m_bActive = m_bInUse = 0;
      break;
    default:
      break;
  }
  // These follow the phase switch, so an effect shown by Swing starts to run in the same frame.
  if (IsShown(SA_FX_BURST)) RunBurst(seconds);
  if (IsShown(SA_FX_RING)) RunRings(seconds);
  if (IsShown(SA_FX_LIMIT)) RunLimitRing(seconds);
  UpdateEffects(seconds);
  return 1;
}

void zyvSAHammer::Aim() {
  Vec3 marker = PointAhead();
  // Replaces the computed height: the marker lies on the ground at 0.005 however high the owner
  // is, and it is hidden while the owner is above 0.
  marker.y = kAboveGround;
  if (m_bOwnerLocal && m_pOwner != nullptr) ShowEffect(SA_FX_RANGE, m_pOwner->m_vPosition.y <= 0.0f ? 1 : 0);
  zyvMeshEffect* range = Effect(SA_FX_RANGE);
  if (range != nullptr) range->SetScale(2.0f, 0.0f, 2.0f);
  if (m_fTime <= kPulse) {
    if (range != nullptr) range->SetAlpha(0, SaMarkerAlpha(m_fTime), 0);
  } else {
    // Starts the next pulse; the marker keeps its last alpha for this one frame.
    m_fTime = 0.0f;
  }
  if (range != nullptr) range->SetPosition(marker.x, marker.y, marker.z);
}

void zyvSAHammer::Swing() {
  // The first frame past 1.0 s only tests; the burst comes on a later frame.
  if (m_nHitStage == 0) {
    // HitTest raises m_nHitStage even where it does not look for a player, so the swing goes on to
    // the burst on the owner's client too.
    if (m_fTime > kSwingTest) HitTest(1);
    return;
  }
  if (m_fTime <= kSwingTime) return;
  // Only the owner's own view shakes.
  if (m_bOwnerLocal && m_pOwner != nullptr && m_pOwner->m_pCamera != nullptr)
    m_pOwner->m_pCamera->StartShake(kShake[0], kShake[1], kShake[2], kShakeCount);
  // The crack and the second ring are missing on purpose: RunBurst shows the crack once the burst
  // is over, and RunRings launches the second ring when it is due.
  for (int index : {SA_FX_BURST, SA_FX_BURST_TALL, SA_FX_RING, SA_FX_STONES, SA_FX_LIMIT}) ShowEffect(index, 1);
  m_fTime = 0.0f;
  m_nPhase = SA_PHASE_IMPACT;
}

void zyvSAHammer::RunBurst(float seconds) {
  const float a = (m_fBurstTime += seconds);
  if (a <= kBurstStretch) {
    // The height grows from 1 to 1.4 over the first 0.2 s; the width stays.
    if (zyvMeshEffect* tall = Effect(SA_FX_BURST_TALL)) tall->SetScale(1.0f, 2.0f * a + 1.0f, 1.0f);
  } else if (a <= kBurstFadeEnd) {
    const int alpha = Trunc((kBurstFadeEnd - a) * kBurstFadeRate);
    for (int index : {SA_FX_BURST, SA_FX_BURST_TALL, SA_FX_STONES})
      if (zyvMeshEffect* effect = Effect(static_cast<size_t>(index))) effect->SetAlpha(0, alpha, 0);
    if (m_fTime > kStonesHide) ShowEffect(SA_FX_STONES, 0);
  } else {
    // Hiding the burst also ends the calls to RunBurst, so this branch runs once per strike.
    ShowEffect(SA_FX_BURST, 0);
    ShowEffect(SA_FX_BURST_TALL, 0);
    const zyvMeshEffect* crack = Effect(SA_FX_CRACK);
    if (crack != nullptr && crack->GetModelHeight() < kFlatCrack) ShowEffect(SA_FX_CRACK, 1);
  }
}

void zyvSAHammer::RunRings(float seconds) {
  m_fSparkTime += seconds;
  if (m_fSparkTime >= kRingEvery) {
    const zyvMeshEffect* first = Effect(SA_FX_RING);
    // A copy, because LaunchRing may relaunch this same ring and so write to the position it would
    // be reading.
    const Vec3 at = first->m_vPosition;
    // At 0.15 s the first ring is still running, so the second is used; once the first has
    // finished it is launched again.
    LaunchRing(first->m_bFinished ? SA_FX_RING : SA_FX_RING_SECOND, at);
    m_fSparkTime = 0.0f;
  }
  // Must come after the launch above, which shows a ring. With the first ring hidden RunRings is
  // not called again, so both are put away together.
  if (m_nPhase != SA_PHASE_IMPACT) {
    ShowEffect(SA_FX_RING, 0);
    ShowEffect(SA_FX_RING_SECOND, 0);
  }
}

void zyvSAHammer::RunLimitRing(float seconds) {
  const float c = (m_fRingTime += seconds);
  zyvMeshEffect* limit = Effect(SA_FX_LIMIT);
  for (const LimitWindow& w : kLimitWindows) {
    if (c > w.end) continue;
    // At 0.45 s the second window applies: alpha (0.6 - 0.45) * 750 gives 112, the height is 6 *
    // sin(9 * 0.15), about 5.9, and stage 2 is tested. Each window starts again near 225.
    limit->SetAlpha(0, Trunc((w.end - c) * kLimitFadeRate), 0);
    limit->SetScale(w.width, w.height * std::sin(w.rate * (c - w.start)), w.width);
    limit->SetRotation(limit->m_vRotation.x, w.turn * kLimitTurn * c, limit->m_vRotation.z);
    // Called on every frame of the window; the guard in HitTest lets the first call through.
    if (w.test != 0) HitTest(w.test);
    return;
  }
  m_fRingTime = 0.0f;
  // This is what the fading phase waits for to end the strike.
  limit->m_bVisible = 0;
}

void zyvSAHammer::HitTest(int stage) {
  if (m_nHitStage >= stage) return;
  m_nHitStage = stage;
  const zyvMeshEffect* ring = Effect(SA_FX_RING);
  // Each client tests its own player against other players' hammers, so the owner's client never
  // strikes its own player. The stage is recorded above in any case, because Swing waits for it.
  if (m_bOwnerLocal || m_pWorld == nullptr || ring == nullptr) return;
  __KZVECTOR strength{kTestStrength[stage], 0.0f, 0.0f};
  const __KZVECTOR centre = ring->m_vPosition;
  // A player caught by an early, small circle is not to be struck again by the wider ones, so the
  // stage jumps to SA_HIT_DONE, which has to be at least 3 for the guard to hold. After stage 3
  // there is nothing left to block.
  if (m_pWorld->LocalPlayerProximity(this, &centre, kTestRadius[stage], &strength) != nullptr && stage < kLastTest)
    m_nHitStage = SA_HIT_DONE;
}

void zyvSAHammer::UpdateEffects(float seconds) {
  const Vec3 turn = OwnerTurn();
  if (zyvMeshEffect* hammer = Effect(SA_FX_HAMMER)) {
    if (hammer->m_bVisible) {
      // The hammer follows the owner's turn every frame, while the other strike effects keep the
      // turn they were launched with.
      hammer->SetRotation(turn.x, turn.y, turn.z);
      hammer->Update(seconds);
    }
  }
  // While aiming, only the hammer and the parts are stepped; the range marker is set directly by
  // Aim.
  if (m_nPhase != SA_PHASE_AIMING) {
    // Starting one past the hammer takes in the rest only as long as the hammer comes first in the
    // list, here and in Render.
    for (size_t i = SA_FX_HAMMER + 1; i < m_vecEffects.size(); ++i) {
      zyvMeshEffect* effect = m_vecEffects[i];
      if (effect != nullptr && effect->m_bVisible) effect->Update(seconds);
    }
  }
  for (zyvMeshEffect* part : m_vecParts) {
    if (part == nullptr) continue;
    part->SetRotation(turn.x, turn.y, turn.z);
    part->Update(seconds);
  }
}

int zyvSAHammer::Render(float seconds) {
  VYRTurnCulling(1);
  for (zyvMeshEffect* part : m_vecParts)
    if (part != nullptr) part->Render(seconds);
  if (zyvMeshEffect* hammer = Effect(SA_FX_HAMMER)) hammer->Render(seconds);
  // The parts and the hammer are drawn first with depth writes on. The see-through effects then
  // test against them without writing depth, so they do not cut holes in each other. Both states
  // are put back at the end for whatever is drawn next.
  VYRTurnZWrite(0);
  for (size_t i = SA_FX_HAMMER + 1; i < m_vecEffects.size(); ++i)
    if (m_vecEffects[i] != nullptr) m_vecEffects[i]->Render(seconds);
  VYRTurnZWrite(1);
  VYRTurnCulling(3);
  return 1;
}
