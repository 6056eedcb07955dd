/*
 * Runs the boost trail from five mesh parts loaded out of one archive: two blows and three sparks.
 * Create loads them hidden, Start arms them at a place, and Update then reads the followed actor
 * each frame, relaunches what is due, and turns and advances the parts for Render to draw.
 * Update's trail work and Render both depend on m_bActive, while m_nDirection, written from
 * outside, picks the turn and whether the blows are relaunched. A part can be null when its
 * allocation failed, so the code tests the pointers before use.
 */
#include "fx/zyvdasheffect.h"

#include <new>

#include "kzzga.h"
#include "vyr.h"

namespace {

constexpr char kArchive[] = ".\\Effects\\dasheff.zga";
constexpr char kFolder[] = ".\\Effects\\";
constexpr char kBlowMesh[] = ".\\Effects\\dasheff_blow.vmh";
constexpr char kSparkMesh[] = ".\\Effects\\dashspark.vmh";
constexpr float kPi = 3.14159265358979f;

zyvMeshEffect* LoadHiddenPart(__KZZGA* archive, const char* mesh) {
  auto* part = new (std::nothrow) zyvMeshEffect();
  if (part == nullptr) return nullptr;
  part->LoadMesh(archive, mesh, kFolder);
  part->m_bVisible = 0;
  return part;
}

// Start fills this with brace lists, so the order of the fields must stay in step with the lists
// there.
struct PartArming {
  float life;
  float speed;
  float offset_y;
  int alpha;
  int fade_mode;
  Vec3 scale;
  int visible;
};

void Arm(zyvMeshEffect* part, const PartArming& arming, const Vec3& at, const Vec3& rotation) {
  if (part == nullptr) return;
  part->Launch(at.x, at.y, at.z, 0, 0, 0, arming.life, arming.speed, 0);
  part->SetRotation(rotation.x, rotation.y, rotation.z);
  part->SetPositionOffset(0, arming.offset_y, 0);
  part->SetAlpha(0, arming.alpha, arming.fade_mode);
  part->SetScale(arming.scale.x, arming.scale.y, arming.scale.z);
  part->m_bVisible = arming.visible;
}

}  // namespace

// Each upper bound belongs to its own step: 0.1 still gives -0.4, and 0.25 gives -0.3. Past
// DASH_SPARK_TIME the result is 0 and *height keeps what the caller had in it.
int DashSparkOffset(float seconds, float* height) {
  if (seconds <= 0.1f)
    *height = -0.4f;
  else if (seconds <= 0.2f)
    *height = -0.2f;
  else if (seconds <= 0.3f)
    *height = -0.3f;
  else if (seconds <= DASH_SPARK_TIME)
    *height = 0.0f;
  else
    return 0;
  return 1;
}

// Covers an owner that deletes without calling Release; after a Release the slots are null and
// this does nothing.
DashEffect::~DashEffect() { FreeParts(); }

zyvActor* DashEffect::Create() {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  for (zyvMeshEffect*& blow : m_apBlow) blow = LoadHiddenPart(archive, kBlowMesh);
  for (zyvMeshEffect*& spark : m_apSpark) spark = LoadHiddenPart(archive, kSparkMesh);
  KZCloseZGA(archive);
  return zyvActor::Create();
}

void DashEffect::FreeParts() {
  // Walks the addresses of the members, not copies of the pointers, so that nulling a slot clears
  // the member and a second call finds nothing to free.
  for (zyvMeshEffect** slot : {&m_apBlow[0], &m_apBlow[1], &m_apSpark[0], &m_apSpark[1], &m_apSpark[2]}) {
    if (*slot == nullptr) continue;
    (*slot)->Release();
    delete *slot;
    *slot = nullptr;
  }
}

int DashEffect::Release() {
  FreeParts();
  return zyvActor::Release();
}

// Call this after Create: only an existing first blow receives the pointer, and Create does not
// pass it on later. The other parts get their places from the launches.
void DashEffect::SetFollow(zyvActor* follow) {
  m_pFollow = follow;
  if (m_apBlow[0] != nullptr) m_apBlow[0]->m_pFollow = follow;
}

void DashEffect::Start(float px, float py, float pz, float rx, float ry, float rz) {
  m_bActive = 1;
  const Vec3 at(px, py, pz), rotation(rx, ry, rz);
  Arm(m_apBlow[0], {0.3f, 1.0f, -0.3f, 200, 2, Vec3(1.1f, 1.1f, 0.5f), 0}, at, rotation);
  Arm(m_apBlow[1], {0.3f, 1.0f, -0.3f, 100, 3, Vec3(0.3f, 0.3f, 0.5f), 0}, at, rotation);
  // Only spark 0 starts visible. The two hidden ones count as free, so SendSpark can take them at
  // the next intervals.
  for (int i = 0; i < DASH_SPARKS; ++i)
    Arm(m_apSpark[i], {0.3f, 0.0f, -0.6f, 250, 3, Vec3(0.5f, 1.2f, 0.5f), i == 0 ? 1 : 0}, at, rotation);
  m_fSparkInterval = 0.0f;
  m_fBlowTimer = 0.0f;
  for (float& timer : m_afSparkTimer) timer = 0.0f;
}

// Shows or hides all the parts at once but launches nothing and clears no timer; Start does that.
void DashEffect::SetActive(int flag) {
  m_bActive = flag;
  for (zyvMeshEffect* part : {m_apBlow[0], m_apBlow[1], m_apSpark[0], m_apSpark[1], m_apSpark[2]})
    if (part != nullptr) part->m_bVisible = flag;
}

Vec3 DashEffect::FollowPosition() const {
  Vec3 at;
  if (m_pFollow != nullptr) m_pFollow->GetPosition(&at);
  return at;
}

// Turns the followed actor's drawn rotation about y to suit the direction: a quarter turn for
// sideways, a half turn for backward. Forward keeps the rotation and, as a side effect, shows the
// first blow. Other codes change nothing.
Vec3 DashEffect::BaseRotation() {
  Vec3 rotation;
  if (m_pFollow != nullptr) m_pFollow->GetDrawnRotation(&rotation);
  switch (m_nDirection) {
    case DASH_SIDEWAYS_A:
      rotation.y -= kPi / 2;
      break;
    case DASH_SIDEWAYS_B:
      rotation.y += kPi / 2;
      break;
    case DASH_BACKWARD:
      rotation.y += kPi;
      break;
    case DASH_FORWARD:
      if (m_apBlow[0] != nullptr) m_apBlow[0]->m_bVisible = 1;
      break;
  }
  return rotation;
}

// The caller must have checked the first blow; only the second is tested here. Clearing the blow
// timer makes StretchFirstBlow, next in Update, begin again from the launch scale.
void DashEffect::RelaunchBlows(const Vec3& at) {
  zyvMeshEffect* first = m_apBlow[0];
  zyvMeshEffect* second = m_apBlow[1];
  first->Launch(at.x, at.y, at.z, 0, 0, 0, 0.3f, 1.0f, 0);
  first->m_bVisible = 1;
  first->SetScale(1.1f, 1.1f, 0.5f);
  if (second != nullptr) {
    second->Launch(at.x, at.y, at.z, 0, 0, 0, 0.2f, 1.0f, 0);
    second->m_bVisible = 1;
    second->SetScale(0.3f, 0.3f, 0.5f);
    second->SetScaleAnim(0.1f, 1.0f, 2, 1.0f, 1, 1, 1);
  }
  m_fBlowTimer = 0.0f;
}

void DashEffect::StretchFirstBlow() {
  const float b = m_fBlowTimer;
  if (m_apBlow[0] == nullptr || b > 0.3f) return;
  // The height stretch runs twice per puff while the width grows steadily. At b = 0.15 the scale
  // is 1.205 by 1.355; at b = 0.2 the stretch has restarted at 0.05, giving 1.24 by 1.185.
  const float stretch = b <= 0.15f ? b : b - 0.15f;
  m_apBlow[0]->SetScale(1.1f + 0.7f * b, 1.1f + 1.7f * stretch, 0.5f);
}

// Launches the first spark that is finished or hidden and leaves the rest alone. Three intervals
// last over 0.45 s, longer than the 0.4 s a spark shows, so one is usually free; if not, this turn
// is dropped.
void DashEffect::SendSpark(const Vec3& at, const Vec3& rotation) {
  for (int i = 0; i < DASH_SPARKS; ++i) {
    zyvMeshEffect* spark = m_apSpark[i];
    if (spark == nullptr || (!spark->m_bFinished && spark->m_bVisible)) continue;
    spark->Launch(at.x, at.y, at.z, 0, 0, 0, DASH_SPARK_TIME, 1.0f, 0);
    spark->SetAlpha(0, 250, 3);
    spark->SetRotation(rotation.x, rotation.y, rotation.z);
    spark->SetScale(0.5f, 1.2f, 0.5f);
    spark->m_bVisible = 1;
    m_afSparkTimer[i] = 0.0f;
    return;
  }
}

void DashEffect::PlaceSparks() {
  for (int i = 0; i < DASH_SPARKS; ++i) {
    zyvMeshEffect* spark = m_apSpark[i];
    if (spark == nullptr) continue;
    float height = 0.0f;
    if (DashSparkOffset(m_afSparkTimer[i], &height))
      spark->SetPositionOffset(0, height, 0);
    else
      spark->m_bVisible = 0;
  }
}

int DashEffect::Update(float seconds) {
  if (m_bActive) {
    m_fSparkInterval += seconds;
    m_fBlowTimer += seconds;
    // Only visible sparks age, so a hidden one keeps its old time until SendSpark clears it.
    for (int i = 0; i < DASH_SPARKS; ++i)
      if (m_apSpark[i] != nullptr && m_apSpark[i]->m_bVisible) m_afSparkTimer[i] += seconds;
    const Vec3 rotation = BaseRotation();
    const Vec3 at = FollowPosition();
    if (m_nDirection == DASH_FORWARD && m_apBlow[0] != nullptr && m_apBlow[0]->m_bFinished) RelaunchBlows(at);
    StretchFirstBlow();
    if (m_fSparkInterval > DASH_SPARK_INTERVAL) {
      SendSpark(at, rotation);
      // The remainder is dropped, so a long frame sends one spark, not several.
      m_fSparkInterval = 0.0f;
    }
    PlaceSparks();
    for (zyvMeshEffect* part : {m_apBlow[0], m_apBlow[1], m_apSpark[0], m_apSpark[1], m_apSpark[2]}) {
      if (part == nullptr) continue;
      part->SetRotation(rotation.x, rotation.y, rotation.z);
      part->Update(seconds);
    }
  }
  return zyvActor::Update(seconds);
}

// Afterwards culling is set to 3 and depth writing to 1 whatever the caller had before. The result
// is 1 while active, even if no part was visible.
int DashEffect::Render(float seconds) {
  if (!m_bActive) return 0;
  VYRTurnCulling(1);
  VYRTurnZWrite(0);
  for (zyvMeshEffect* part : {m_apBlow[0], m_apBlow[1], m_apSpark[0], m_apSpark[1], m_apSpark[2]})
    if (part != nullptr && part->m_bVisible) part->Render(seconds);
  VYRTurnZWrite(1);
  VYRTurnCulling(3);
  return 1;
}
