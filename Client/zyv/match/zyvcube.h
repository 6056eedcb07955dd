// The arena of cubes of one match: builds every cube of the level from the stage
// script's cube section onto the map's spawn frames, updates and draws them each frame,
// answers the collision, pick and neighbour questions the world query forwards, finds
// cubes for the match's rules and the rocket arms, runs the bomb chain and counts each
// team's push cubes; to the rules it is the match's cube field (match/matchlink.h).
#pragma once

#include <cstdint>
#include <vector>

#include "fx/meshsprite.h"
#include "match/cubecellindex.h"
#include "match/cubegrid.h"
#include "match/cubestore.h"
#include "match/zyvcubeobj.h"
#include "match/matchlink.h"
#include "shell/zyvactor.h"

#define CUBE_KIND_COUNT 11

class CameraController;
class MatchSender;
class WorldQuery;

// One row of the kind table: the initial state and texture prefix of every cube of a
// kind; kind 4 has no cubes.
struct CubeKindInfo {
  INT state;
  const char* prefix;
};
// The row of `kind` (0 to 10), or null for kind 4 and kinds outside the table.
const CubeKindInfo* CubeKindOf(INT kind);
// A new cube of the kind's class and initial state placed in `store` (null for kind 4
// or no memory); its owner destroys it in place.
zyvCubeObj* CreateCubeOfKind(INT kind, CubeStore* store);

// The spawn frame name of cube `number` (0-based) of a kind whose point name is
// `point`: the whole name and "001" for the first, its first 7 characters and three
// digits for the others; cut to fit `size`. The script's text is left as it is.
void CubeSpawnFrameName(const char* point, INT number, char* out, size_t size);

constexpr INT kPushCubeKind = 10;
constexpr INT kBombCubeKey = 11;
// No kind can hold more cubes than its spawn frames can number.
constexpr INT kCubeKindMaxCount = 999;

class CubeField : public zyvActor, public MatchCubeField {
 public:
  CubeField();
  ~CubeField() override;

  // Builds the cubes on the spawn frames of the map's model; the grid takes the map's
  // width and depth. 1 when the cube archive opened.
  int Load(const __VYRVMHMODEL* map_model, float map_width, float map_depth);
  // Builds cube `number` of `kind` at `at`, snapped to its cell: the kind's class and
  // state, the template's mesh and motions, the textures from `archive` (may be null).
  zyvCubeObj* Spawn(INT kind, INT number, const __KZVECTOR& at, __KZZGA* archive, INT width = kCubeGridSize,
                    INT depth = kCubeGridSize);
  void SetWorldQuery(WorldQuery* world);
  // Every cube back where, as and how it was spawned, the bomb chain stopped: the field
  // as Load left it, every cube awake.
  void ResetToLoaded();
  // The game hands the camera over every frame: only a new camera or new cubes take a walk.
  void SetCamera(CameraController* camera);

  int Release() override;              // slot 3
  int Update(float seconds) override;  // slot 5
  // Slot 7: the first cube standing in a probe cell of `mover` (the probe mode rides
  // in `extra`), with the normal toward a player.
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                          void* extra) override;
  // Slot 8: the nearest cube the ray meets, the first in the list on a tie. The cells
  // along the ray are asked nearest first, and the walk stops at the first hit nothing
  // further along can beat.
  zyvActor* RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                   zyvActor* skip, __KZVECTOR* out_normal) override;
  // Slot 15: the cubes beside `source` (at its position) take its explosion, and every
  // character of its world query its blast.
  void NotifyNeighbours(zyvActor* source, INT word) override;
  // Slot 16: the packed cell information under the position `info` points to (the
  // object's own position when null).
  int GetCellInfo(zyvActor* object, void* info) override;
  // Slot 17.
  virtual int Render(float seconds);
  // The effects of the cubes the frames step: a resting cube shows none.
  void RenderCubeEffects(float seconds);

  // The cube of kind key `key` (cube kind + 6) with that id, or null.
  zyvCubeObj* FindCubeObj(INT key, INT id);
  MatchCube* FindCube(INT key, INT id) override { return FindCubeObj(key, id); }
  // The first cube standing there that is neither disabled nor `excluded`.
  zyvCubeObj* FindAt(INT cell, UINT layer, const zyvCubeObj* excluded);
  void CountPushCubes(INT* team_one, INT* team_two) const override;
  void StartBombChain(void* unused, zyvActor* player);
  // The bomb chain a message starts, credited to that character.
  void StartBombChain(MatchCharacter* credited) override;
  // A cube of the field changed cell (it stood at `from`).
  void OnCubeMoved(const zyvCubeObj* cube, const CubeCell& from);
  // A cube of the field was placed anew.
  void OnCubePlaced(const zyvCubeObj* cube);
  // The cube at `slot` changed: the frames step it again until it rests.
  void WakeCube(INT slot);
  // Whether the frames step the cube at `slot`.
  bool IsAwake(INT slot) const;

  INT m_nCubeCount = 0;
  char* m_pBaseDir = nullptr;
  INT m_nKindCount = 0;
  INT m_nMaxNum[CUBE_KIND_COUNT] = {};
  char* m_pMeshZga[CUBE_KIND_COUNT] = {};
  char* m_pAnimZga[CUBE_KIND_COUNT] = {};
  char* m_pMeshName[CUBE_KIND_COUNT] = {};
  char* m_pAnimName[CUBE_KIND_COUNT] = {};
  char* m_pPntName[CUBE_KIND_COUNT] = {};
  zyvCubeObj m_Templates[CUBE_KIND_COUNT];
  std::vector<zyvCubeObj*> m_Cubes;
  INT m_bChain = 0;
  float m_fChainTime = 0.0f;
  zyvActor* m_pChainPlayer = nullptr;
  INT m_nChainNext = 0;
  // Where the cubes' messages go; set by the maker, not owned.
  MatchSender* m_pSender = nullptr;

 private:
  // A ray of the aim pick, as the cubes' own pick takes it.
  struct PickRay {
    VYRIPICKRAY* ray;
    Vec3 origin;
    Vec3 direction;
    zyvActor* skip;
    __KZVECTOR* out_normal;
  };
  // The best cube so far: its distance along the ray and its place in the list.
  struct CubePick {
    float distance;
    int slot;
  };
  // Asks the cube at `slot` and keeps it when it beats the pick.
  void PickCube(int slot, const PickRay& ray, CubePick* pick);
  // Whether the cell walk answers the ray as the walk over every cube would.
  bool CanPickAlongCells(const PickRay& ray, float nearest) const;
  void PickAlongCells(const PickRay& ray, CubePick* pick);
  // Asks every cube standing in the cells of columns [x0, x1] and rows [z0, z1].
  void PickInCells(int x0, int x1, int z0, int z1, const PickRay& ray, CubePick* pick);
  // Whether the cube stands inside the cell it is listed in, on the field's grid: the
  // cell walk finds only such cubes, the others are asked on every pick.
  bool StandsInListedCell(const zyvCubeObj* cube) const;
  void UpdateStray(const zyvCubeObj* cube);

  // The cube's mesh holder moves into the store beside it; false when memory is short.
  bool PlaceMeshHolder(zyvCubeObj* cube);
  // Destroys a cube of the store and its holder in place.
  void DestroyCube(zyvCubeObj* cube, MeshResource* holder);
  // Builds the cubes of one kind; the archive may be null.
  void LoadKind(INT kind, __KZZGA* archive, const __VYRVMHMODEL* map_model, INT width, INT depth);
  void StepBombChain(zyvCubeObj* cube);
  // The first awake slot from `slot` on, or -1.
  int NextAwake(int slot) const;
  void WakeAll();
  // Each character the exploding cube's world query knows, the local one first.
  void BlastCharacters(zyvCubeObj* exploding, INT word);
  // Whether `cube`, standing in a probe cell, stops `mover` at `position`.
  bool Blocks(const zyvCubeObj* cube, const zyvActor* mover, const __KZVECTOR& position, float reach) const;

  CubeCellIndex m_CellIndex;
  // The cubes and their mesh holders live here for the match; m_Holders[slot] is the
  // holder placed for the cube at that slot.
  CubeStore m_Store;
  std::vector<MeshResource*> m_Holders;
  // The grid of the first cube, the one the cell walk steps over.
  INT m_nGridW = 0;
  INT m_nGridD = 0;
  // The largest bounding radius of a cube's mesh.
  float m_fPickRadius = 0.0f;
  // The cubes standing outside their listed cell, lowest first.
  std::vector<int> m_StraySlots;
  // One bit a slot: the cubes the frames step. A resting cube is left out until
  // something wakes it, so a field at rest costs its frames next to nothing.
  std::vector<std::uint64_t> m_AwakeSlots;
  // The slide spark's mesh, loaded by the first spawn for every cube to clone.
  zyvActor m_SparkTemplate;
  INT m_bSparkLoaded = 0;
  // The explosions' and beams' meshes, each loaded by the first spawn that needs it.
  EffectMeshStore m_ExploMeshes;
  // The camera the first m_nCameraCubes cubes were given.
  CameraController* m_pCamera = nullptr;
  size_t m_nCameraCubes = 0;
};
