// Cube explosions. zyvCubeExplo is the burst at the cube (a light and three clouds
// started one after the other, facing the camera); zyvCubeExploM sends four beams
// along the grid axes, each flying as many cells as the cube field allows and handing
// the first player character it meets to that character's hit handling, which reads
// the beam kind and the credited player from the beams' owner. zyvCubeExploIce (a beam
// leaving ice pieces) and ExploReadyFx (the glow of a cube about to go off) belong to
// the same family.
#pragma once

#include "fx/meshsprite.h"
#include "fx/zyvmesheffect.h"
#include "fx/zyvspritefx.h"

// ---- the burst's timeline and the beams' launch, without a device ----

// The cloud child (2 or 3) the burst starts at `timer` seconds, or -1. The windows
// (0.2, 0.3) and (0.4, 0.5) exclude their bounds.
int CubeBurstCloudAt(float timer);

enum CubeBeam { CUBE_BEAM_MINUS_X, CUBE_BEAM_PLUS_X, CUBE_BEAM_MINUS_Z, CUBE_BEAM_PLUS_Z, CUBE_BEAM_COUNT };

// A beam with no cells to fly would never end at the arena's edge: it flies across
// the whole arena (twice the map's half size) instead.
constexpr float kCubeBeamArenaReach = 132.0f;

struct CubeBeamLaunch {
  Vec3 start;
  Vec3 direction;
  float max_distance = 0.0f;
  bool turned = false;  // the -z beam keeps the rotation it has
  Vec3 rotation;
};
// The launch of `beam` from a cube at (x, y, z) with `range` cells on that side (a
// cell is 2 units wide).
CubeBeamLaunch CubeBeamLaunchFor(int beam, float x, float y, float z, DWORD range);

// The beam mesh of a beam kind (3 grow, 4 shrink, 5 ice, 6 transformation), or null
// for the kinds that keep the mesh file field.
const char* CubeBeamMeshFor(int kind);

// ---- the burst ----

class zyvCubeExplo : public zyvSpriteFx {
 public:
  zyvCubeExplo();

  int Update(float seconds) override;  // slot 5
  // Slot 17: creates the light and the three clouds (both names are ignored).
  void SetFiles(const char* mesh_file, const char* texture_file) override;
  int Render(float seconds) override;  // slot 18
  // Slot 20: restarts the light and the first cloud there; always null.
  AnimatedSprite* Fire(float px, float py, float pz, float rx, float ry, float rz) override;

  float m_fTimer = 0.0f;  // seconds since the last Fire
  // Where SetFiles takes the children's meshes from, cloned; without it each child
  // reads its archive. Not owned.
  EffectMeshStore* m_pMeshes = nullptr;

 private:
  void StartCloud(int index, float dx, float dy, float dz);
};

// ---- the beams ----

#define CUBE_EXPLO_FILE_SIZE 260

class zyvCubeExploM : public zyvActor {
 public:
  ~zyvCubeExploM() override;  // owners call Release first

  int IsKindOf(const ClassInfo* target) const override;
  // Slot 2: the four beams with the mesh of the beam kind; none when one fails.
  zyvActor* Create() override;
  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  // Slot 17: the running beams, both faces.
  virtual int Render(float seconds);

  // The cells each beam may fly: -x, +x, -z, +z.
  void SetParams(int range_minus_x, int range_plus_x, int range_minus_z, int range_plus_z);
  void Fire(float x, float y, float z);
  void SetWorld(WorldQuery* world);

  INT m_nAlpha = 255;
  INT m_nAlphaRef = 5;
  INT m_nFadeMode = 0;
  char m_szMeshFile[CUBE_EXPLO_FILE_SIZE] = ".\\Effects\\CubeExplosion.vmh";
  char m_szArchive[CUBE_EXPLO_FILE_SIZE] = ".\\Effects\\explosionM.zga";
  DWORD m_anRange[CUBE_BEAM_COUNT] = {};
  INT m_bActive = 0;
  INT m_nBeamKind = 0;  // 0 plain, 1 first bomb, 2 chain bomb, 3 grow, 4 shrink, 5 ice, 6 transformation
  zyvMeshEffect* m_apBeams[CUBE_BEAM_COUNT] = {};
  zyvActor* m_pCredited = nullptr;  // not owned: the player the explosion is credited to
  // Where Create takes the beams' mesh from, cloned; without it the beams read the
  // archive. Not owned.
  EffectMeshStore* m_pMeshes = nullptr;

 private:
  void DeleteBeams();
};

// ---- the family's members nothing creates ----

#define CUBE_ICE_PIECES 5

class zyvCubeExploIce : public zyvMeshEffect {
 public:
  int IsKindOf(const ClassInfo* target) const override;
  int Release() override;
  int Update(float seconds) override;  // slot 5
  int Render(float seconds) override;  // slot 17
  // Slot 18: stacks the pieces under the start point and places the first at once.
  void Launch(float x, float y, float z, float dx, float dy, float dz, float life, float speed,
              float max_distance) override;

  // Loads `file` into the five pieces, unscaled.
  void Setup(__KZZGA* archive, const char* file);

  zyvActor m_aPieces[CUBE_ICE_PIECES];
  INT m_nRing = 0;
  INT m_nPlaced = 0;
  float m_fSincePiece = 0.0f;

 private:
  // 1 when the path of this frame met something.
  int StepIceFlight(float seconds);
  void PlacePiece();
  void GrowPieces(float seconds);
};

class ExploReadyFx : public zyvSpriteFx {
 public:
  ExploReadyFx();
  int Update(float seconds) override;
};
