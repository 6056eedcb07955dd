/*
 * Loads, updates, draws and hit-tests the arena, and runs its music. Load reads the script texts
 * and the map index, so both must be set before it; it then brings in the meshes, motion, sky,
 * ground and sounds in turn. Movement contacts are answered from the map's own collision frames,
 * while picking rays and the ground height use the separate ground mesh. StartMusic arms a cue
 * that Update later turns into the hurry-up music, and Release frees the sky and the ground.
 */
#include "match/zyvmap.h"

#include <cstring>

#include "fx/zyvsky.h"
#include "kzzga.h"
#include "shell/soundmanager.h"
#include "vyrpickray.h"
#include "vyrstate.h"

namespace {

// The twelve triangles of a frame's box, by corner index.
constexpr int kBoxTriangles[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}, {4, 6, 0}, {6, 1, 0},
                                      {5, 2, 7}, {2, 3, 7}, {1, 6, 3}, {6, 7, 3}, {0, 2, 4}, {2, 5, 4}};
constexpr DWORD kCompareGreaterEqual = 7;

__KZVECTOR FramePosition(const __VYRVMHFRAME& frame) { return {frame.draw._41, frame.draw._42, frame.draw._43}; }

// Lowers `*best` to the nearest positive hit of the ray on the frame's box; 1 on a hit.
int PickFrameBox(const __VYRVMHFRAME& frame, const __KZVECTOR& origin, const __KZVECTOR& direction, float* best,
                 __KZVECTOR* out_normal) {
  if (frame.box_corners == nullptr) return 0;
  __KZVECTOR corners[8];
  // The ray is tested against corners moved by the frame's `draw` matrix, so the model must be
  // updated before this runs, as RayHit does.
  for (int i = 0; i < 8; ++i) Vec3TransformCoord(&corners[i], &frame.box_corners[i], &frame.draw);
  int hit = 0;
  for (const auto& triangle : kBoxTriangles) {
    const __KZVECTOR& a = corners[triangle[0]];
    const __KZVECTOR& b = corners[triangle[1]];
    const __KZVECTOR& c = corners[triangle[2]];
    float distance = 0.0f;
    if (!VYRPickrayIntersectTriEx(&origin, &direction, &a, &b, &c, &distance)) continue;
    // Both comparisons are strict: hits at or behind the origin are dropped and a tie keeps the
    // earlier triangle. With `*best` at 50, hits at 40, 45 and 30 leave 30, and the normal kept is
    // that of the last improvement.
    if (!(distance > 0.0f && distance < *best)) continue;
    *best = distance;
    hit = 1;
    if (out_normal != nullptr) TriangleNormal(out_normal, &a, &b, &c);
  }
  return hit;
}

void PlayAtOrigin(SoundManager* sound, int id, int music) {
  const __KZVECTOR zero{0.0f, 0.0f, 0.0f};
  sound->Play(id, &zero, &zero, music);
}

}  // namespace

int StageTextGiven(const char* name) { return name != nullptr && name[0] != '\0' && strcmp(name, "0") != 0; }

zyvMap::zyvMap() {
  m_pSky = new SkyLayers();
  m_pGround = new zyvActor();
}

zyvMap::~zyvMap() {
  delete m_pSky;
  delete m_pGround;
}

int zyvMap::IsKindOf(const ClassInfo* target) const { return classzyvMap.IsA(target); }

void zyvMap::Load(int) {
  zyvActor::Create();
  LoadMeshes();
  // Named and collision frames answer from their places before the first draw.
  if (Model() != nullptr) VYRVMHUpdate(Model());
  LoadMotion();
  if (m_pSky != nullptr) m_pSky->Load(m_nMapIndex);
  if (m_pGround != nullptr) m_pGround->Create();
  LoadSounds();
}

void zyvMap::LoadMeshes() {
  // A script that gave no archive leaves the map without meshes.
  if (m_szMeshZGA == nullptr) return;
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, m_szMeshZGA)) return;
  if (m_szMeshName != nullptr) LoadMesh(archive, m_szMeshName, m_szBaseDir);
  if (m_pGround != nullptr) m_pGround->LoadMesh(archive, MAP_GROUND_MESH, m_szBaseDir);
  KZCloseZGA(archive);
}

void zyvMap::LoadMotion() {
  __KZZGA* archive = nullptr;
  if (m_szAnimZGA != nullptr) KZOpenZGA(&archive, m_szAnimZGA);
  if (StageTextGiven(m_szAnimName) && archive != nullptr) LoadAnimation(archive, m_szAnimName, 0);
  // Runs even when no motion was loaded, since the script may name none or the archive may be
  // missing.
  SetAnimation(0, 0, 1, 1);
  if (archive != nullptr) KZCloseZGA(archive);
}

void zyvMap::LoadSounds() {
  if (g_pSoundManager == nullptr) return;
  g_pSoundManager->Load(MAP_SOUND_JINGLE, 0, 0, 0);
  g_pSoundManager->Load(m_nMapIndex, 0, 0, 1);
  PlayAtOrigin(g_pSoundManager, m_nMapIndex, 1);
  g_pSoundManager->Load(MAP_SOUND_COUNTDOWN, 0, 0, 0);
  // Loaded ahead so that Update can start it when the cue falls due; map index 3 uses sound 17.
  g_pSoundManager->Load(m_nMapIndex + MAP_HURRY_UP_OFFSET, 0, 0, 0);
}

// The owned pointers are nulled after their delete, so the destructor and any later Update or
// Render pass over them.
int zyvMap::Release() {
  if (g_pSoundManager != nullptr) g_pSoundManager->Stop(m_nMapIndex);
  if (m_pSky != nullptr) {
    m_pSky->Release();
    delete m_pSky;
    m_pSky = nullptr;
  }
  if (m_pGround != nullptr) {
    m_pGround->Release();
    delete m_pGround;
    m_pGround = nullptr;
  }
  return zyvActor::Release();
}

int zyvMap::Update(float seconds) {
  if (m_pSky != nullptr) m_pSky->Update(seconds);
  if (m_nMusicCue == 0) return 0;
  m_fMusicCueTime += seconds;
  // With steps of 0.5 s the time is 1.5 after three and 2.0 after the fourth, which passes 1.7 and
  // starts the music. Moving the cue to 2 keeps the next step from starting it again.
  if (m_nMusicCue == 1 && m_fMusicCueTime >= MAP_HURRY_UP_DELAY) {
    if (g_pSoundManager != nullptr) PlayAtOrigin(g_pSoundManager, m_nMapIndex + MAP_HURRY_UP_OFFSET, 1);
    m_nMusicCue = 2;
  }
  return 0;
}

void zyvMap::Render(float seconds) {
  // The sky is drawn before blending and the alpha test go on; both go off again after the ground,
  // so later drawing does not inherit them.
  if (m_pSky != nullptr) m_pSky->Render(seconds);
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTestCmp(1, 0, kCompareGreaterEqual);
  Draw(seconds, nullptr);
  if (m_pGround != nullptr) m_pGround->Draw(seconds, nullptr);
  VYRTurnAlphaTestCmp(0, 255, kCompareGreaterEqual);
  VYRTurnAlphaBlend(0);
}

// The sound layer places nothing, so the cues play without the local character's position.
void zyvMap::StartMusic() {
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Stop(m_nMapIndex);
    PlayAtOrigin(g_pSoundManager, MAP_SOUND_JINGLE, 0);
  }
  // Set even without a sound manager, so the cue advances the same way with no sound.
  m_nMusicCue = 1;
}

void zyvMap::StartAmbientSound() {
  if (g_pSoundManager != nullptr && !g_pSoundManager->IsPlaying(MAP_SOUND_COUNTDOWN))
    PlayAtOrigin(g_pSoundManager, MAP_SOUND_COUNTDOWN, 0);
  m_bCountdownPlayed = 1;
}

zyvActor* zyvMap::CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal, void*) {
  // Works on a copy, so the caller's position stays as it was: a player at y 10 with size 4 is
  // tested at y 6.
  __KZVECTOR point = *position;
  if (mover != nullptr && mover->IsKindOf(&classzyvPC)) point.y -= size;
  __KZVECTOR hit{0.0f, 0.0f, 0.0f};
  __VYRVMHFRAME* frame = VYRVMHGetCollisionFrame(Model(), &point, &hit);
  // Helper frames are markers to this test and never block a mover.
  if (frame == nullptr || frame->type == VYR_VMH_FRAME_HELPER) return nullptr;
  if (out_normal != nullptr) *out_normal = hit;
  return this;
}

zyvActor* zyvMap::RayHit(VYRIPICKRAY*, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                         zyvActor*, __KZVECTOR* out_normal) {
  __VYRVMHMODEL* ground = m_pGround != nullptr ? m_pGround->Model() : nullptr;
  if (ground == nullptr || !VYRVMHUpdate(ground)) return nullptr;
  const __KZVECTOR origin{ox, oy, oz}, direction{dx, dy, dz};
  float best = *nearest;
  int hit = 0;
  for (DWORD i = 0; i < ground->frame_count; ++i) {
    const __VYRVMHFRAME& frame = ground->frames[i];
    if (frame.bone_index != -1 || frame.type == VYR_VMH_FRAME_HELPER) continue;
    const __KZVECTOR centre = FramePosition(frame);
    // Cheap rejection before the twelve triangle tests. With a radius of 10 and a best hit at 50,
    // a frame centred more than 70 from the origin is skipped; each nearer hit tightens the limit
    // for the frames that follow.
    if (Vec3Distance(&origin, &centre) > 2.0f * frame.sphere_radius + best) continue;
    hit |= PickFrameBox(frame, origin, direction, &best, out_normal);
  }
  // On a miss neither `*nearest` nor the normal has been written, so a caller can pass the same
  // values on to the next object.
  if (!hit) return nullptr;
  *nearest = best;
  return this;
}

float zyvMap::GetGroundHeight(float, float) {
  __VYRVMHMODEL* ground = m_pGround != nullptr ? m_pGround->Model() : nullptr;
  if (ground == nullptr || ground->frame_count == 0) return 0.0f;
  return FrameHeightValue(&ground->frames[0]);
}
