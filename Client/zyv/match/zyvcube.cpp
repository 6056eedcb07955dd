/*
 * Keeps the cubes of a map: it builds them at named frames of the map model, steps and draws them,
 * and finds the cube that a body, a ray or a grid cell meets. A cube is known by its slot, its
 * index in m_Cubes; the cell index, the stray list and the awake bits all store slots, so a slot
 * must stay fixed until Release. Load fills a template for each kind and Spawn clones it into
 * cubes placed in m_Store. Lookups trust the cell index and the stray list, so a cube that moves
 * has to be reported through OnCubeMoved or OnCubePlaced.
 */
#include "match/zyvcube.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "kzoutput.h"
#include "match/zyvcubeobjactive.h"
#include "match/zyvcubeobjslide.h"
#include "shell/soundmanager.h"
#include "shell/worldquery.h"
#include "vyrstate.h"

namespace {

// Indexed by kind. A null prefix, as at index 4, marks a number that is no kind. The states do not
// simply follow the index: kind 7 has 11 and kind 8 has 10.
const CubeKindInfo kKinds[CUBE_KIND_COUNT] = {
    {1, "CUBE_"},  {2, "CUBE_"},   {3, "CUBE_"},   {6, "CUBE_D"},  {0, nullptr},   {8, "CUBE_F"},
    {9, "CUBE_G"}, {11, "CUBE_H"}, {10, "CUBE_I"}, {12, "CUBE_J"}, {13, "CUBE_K"},
};

// Least time in seconds between two bombs of a chain.
constexpr float kChainStep = 0.1f;
constexpr INT kSpawnNameKept = 7;
// A cube whose mesh did not load still reaches its cell's corners.
constexpr float kCubeReach = 1.7320508f;

const char* const kCubeArchive = ".\\Meshs\\Cube\\cube_motion.zga";

float Distance(const __KZVECTOR& a, const __KZVECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The cube is built inside the store's memory, so it must be ended by DestroyCube and never by
// delete. Null when the store gives no memory.
template <class Cube>
zyvCubeObj* PlaceCube(CubeStore* store) {
  static_assert(alignof(Cube) <= alignof(std::max_align_t), "the store aligns for plain objects only");
  void* at = store->Allocate(sizeof(Cube));
  return at != nullptr ? new (at) Cube() : nullptr;
}

float CubeReach(const zyvCubeObj& cube) {
  const float radius = cube.GetBoundingRadius();
  // A radius of 0 or one that is not a number fails this comparison and takes the default.
  return radius > 0.0f ? radius : kCubeReach;
}

}  // namespace

const CubeKindInfo* CubeKindOf(INT kind) {
  if (kind < 0 || kind >= CUBE_KIND_COUNT || kKinds[kind].prefix == nullptr) return nullptr;
  return &kKinds[kind];
}

// Kinds without a class of their own become a plain zyvCubeObj. The state from the table is
// written after construction, so it replaces whatever the constructor set.
zyvCubeObj* CreateCubeOfKind(INT kind, CubeStore* store) {
  const CubeKindInfo* info = CubeKindOf(kind);
  if (info == nullptr) return nullptr;
  zyvCubeObj* cube = nullptr;
  switch (kind) {
    case 3:
      cube = PlaceCube<zyvCubeObjPpl>(store);
      break;
    case 5:
      cube = PlaceCube<zyvCubeObjBomb2>(store);
      break;
    case 6:
      cube = PlaceCube<zyvCubeObjScale>(store);
      break;
    case 7:
      cube = PlaceCube<zyvCubeObjShrink>(store);
      break;
    case 8:
      cube = PlaceCube<zyvCubeObjIce>(store);
      break;
    case 9:
      cube = PlaceCube<zyvCubeObjTran>(store);
      break;
    case kPushCubeKind:
      cube = PlaceCube<zyvCubeObjPush>(store);
      break;
    default:
      cube = PlaceCube<zyvCubeObj>(store);
      break;
  }
  if (cube != nullptr) cube->m_nState = info->state;
  return cube;
}

// The first cube keeps the whole point name and later ones only its first seven characters,
// followed by the number counted from 1 in at least three digits. For "point_ab", number 0 gives
// "point_ab001", number 1 "point_a002" and number 99 "point_a100". A name too long for the buffer
// is cut but still terminated.
void CubeSpawnFrameName(const char* point, INT number, char* out, size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  if (point == nullptr) return;
  char digits[16];
  const INT shown = number + 1;
  snprintf(digits, sizeof(digits), shown < 10 ? "00%d" : shown < 100 ? "0%d" : "%d", shown);
  const size_t kept = number == 0 ? strlen(point) : strnlen(point, kSpawnNameKept);
  snprintf(out, size, "%.*s%s", static_cast<int>(kept), point, digits);
}

CubeField::CubeField() = default;

CubeField::~CubeField() { Release(); }

// The result is that of opening the archive; a failure there does not stop the kinds from being
// loaded and their cubes placed.
int CubeField::Load(const __VYRVMHMODEL* map_model, float map_width, float map_depth) {
  __KZZGA* archive = nullptr;
  const int opened = KZOpenZGA(&archive, kCubeArchive);
  // Clamped before the cast, since converting a float outside the integer's range is undefined.
  // The upper limit also keeps width times depth, at most 16777216, inside an INT. 66.9 becomes
  // 66.
  const INT width = static_cast<INT>(std::isfinite(map_width) ? std::fmin(std::fmax(map_width, 1.0f), 4096.0f) : 66.0f);
  const INT depth = static_cast<INT>(std::isfinite(map_depth) ? std::fmin(std::fmax(map_depth, 1.0f), 4096.0f) : 66.0f);
  const INT kinds = std::min<INT>(std::max<INT>(m_nKindCount, 0), CUBE_KIND_COUNT);
  for (INT kind = 0; kind < kinds; ++kind) {
    if (CubeKindOf(kind) != nullptr) LoadKind(kind, archive, map_model, width, depth);
  }
  KZCloseZGA(archive);
  return opened;
}

// The template's mesh and animation are loaded before the loop because Spawn clones them into each
// cube.
void CubeField::LoadKind(INT kind, __KZZGA* archive, const __VYRVMHMODEL* map_model, INT width, INT depth) {
  zyvCubeObj& base = m_Templates[kind];
  if (m_pMeshName[kind] != nullptr) base.LoadMesh(archive, m_pMeshName[kind], m_pBaseDir);
  if (m_pAnimName[kind] != nullptr) base.LoadAnimation(archive, m_pAnimName[kind], 0);
  const INT count = std::min(std::max<INT>(m_nMaxNum[kind], 0), kCubeKindMaxCount);
  char frame_name[160];
  for (INT n = 0; n < count; ++n) {
    CubeSpawnFrameName(m_pPntName[kind], n, frame_name, sizeof(frame_name));
    __VYRVMHFRAME* frame =
        map_model != nullptr ? zyvActor::MeshFindFrame(const_cast<__VYRVMHMODEL*>(map_model), frame_name) : nullptr;
    // A missing frame skips only its own cube; the others keep the number of their frame, so
    // numbers may have gaps while slots do not.
    if (frame == nullptr) {
      KZOutputStringASC("CubeField: no spawn frame \"%s\" for cube %d of kind %d\n", frame_name, n, kind);
      continue;
    }
    Spawn(kind, n, frame->rest_position, archive, width, depth);
  }
}

// Builds one cube and enters it in the field's lists, or returns null with the lists unchanged.
// The cube has no world query or camera until SetWorldQuery and SetCamera are next called.
zyvCubeObj* CubeField::Spawn(INT kind, INT number, const __KZVECTOR& at, __KZZGA* archive, INT width, INT depth) {
  zyvCubeObj* cube = CreateCubeOfKind(kind, &m_Store);
  if (cube == nullptr) return nullptr;
  if (!PlaceMeshHolder(cube)) {
    // The cube has no placed holder yet, so only its destructor runs.
    DestroyCube(cube, nullptr);
    return nullptr;
  }
  ++m_nCubeCount;
  if (auto* bomb = dynamic_cast<zyvCubeObjBomb2*>(cube)) bomb->m_nChainIndex = number;
  cube->m_nGridW = width;
  cube->m_nGridD = depth;
  cube->m_nValue0 = kind + 6;
  cube->m_nValue1 = number;
  const zyvCubeObj& base = m_Templates[kind];
  // The template's mesh and motions are cloned into the cube's holder.
  if (base.Model() != nullptr) {
    cube->m_pMesh->CloneMesh(base.Model(), m_pMeshName[kind]);
    if (base.m_pMesh->Animation() != nullptr)
      cube->m_pMesh->CloneAnimation(base.m_pMesh->Animation(), m_pAnimName[kind]);
  }
  cube->LoadTextures(archive, CubeKindOf(kind)->prefix);
  // The spark mesh is loaded once, with the first cube, and shared by the others as a source.
  if (!m_bSparkLoaded) {
    LoadCubeSparkMesh(&m_SparkTemplate);
    m_bSparkLoaded = 1;
  }
  cube->m_pSparkSource = m_SparkTemplate.Model();
  cube->m_pExploMeshes = &m_ExploMeshes;
  cube->Create();
  cube->SetName("zyvcube");
  cube->SetPosition(at.x, at.y, at.z);
  // Snapping comes before KeepLoaded, so the state that a reset goes back to is the snapped one,
  // and before the cell index reads the cube's layer and cell.
  cube->SnapToCell();
  cube->m_nKind = kind;
  cube->KeepLoaded();
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(CubeBreakSound(kind), 0, 0, 0);
    g_pSoundManager->Load(kCubeBounceSound, 0, 0, 0);
  }
  cube->m_pField = this;
  // Read before push_back, when the size is still the index the cube is about to get. m_Cubes and
  // m_Holders grow together because Release pairs them by slot.
  cube->m_nFieldSlot = static_cast<INT>(m_Cubes.size());
  m_Cubes.push_back(cube);
  m_Holders.push_back(cube->m_pMesh);
  m_CellIndex.Add(cube->m_nFieldSlot, CubeCell{cube->m_nLayer, cube->m_nCell});
  WakeCube(cube->m_nFieldSlot);
  // The first cube sets the grid that picking uses. A later cube with another grid counts as a
  // stray.
  if (m_Cubes.size() == 1) {
    m_nGridW = width;
    m_nGridD = depth;
  }
  // A radius that is not a number leaves the pick to the walk over every cube.
  const float radius = cube->GetBoundingRadius();
  // The radius only grows, and once infinite it stays so until Release, which keeps RayHit on the
  // full walk.
  m_fPickRadius = std::isfinite(radius) ? std::fmax(m_fPickRadius, radius) : INFINITY;
  // Has to follow the grid assignment above, which the stray test compares against.
  UpdateStray(cube);
  return cube;
}

// Puts the cubes back as spawned without loading anything again and ends a running bomb chain.
void CubeField::ResetToLoaded() {
  m_bChain = 0;
  m_fChainTime = 0.0f;
  m_pChainPlayer = nullptr;
  m_nChainNext = 0;
  m_nCubeCount = static_cast<INT>(m_Cubes.size());
  // Each cube's reset moves it back into the cell it was spawned in, and the cell index
  // with it, in slot order as the spawns listed it.
  for (zyvCubeObj* cube : m_Cubes) cube->ResetToLoaded();
  // Rebuilt from nothing once every cube is back in place, so no entry from the moves during the
  // reset survives.
  m_StraySlots.clear();
  for (zyvCubeObj* cube : m_Cubes) UpdateStray(cube);
  WakeAll();
}

void CubeField::SetWorldQuery(WorldQuery* world) {
  for (zyvCubeObj* cube : m_Cubes) cube->m_pWorld = world;
  // Resting cubes are not stepped, so they are woken to meet the new world at least once.
  WakeAll();
}

// One bit per slot, 64 to a word: slot 70 is bit 6 of word 1. The words grow on demand, and a slot
// without a cube is ignored.
void CubeField::WakeCube(INT slot) {
  if (slot < 0 || slot >= static_cast<INT>(m_Cubes.size())) return;
  const size_t word = static_cast<size_t>(slot) / 64;
  if (word >= m_AwakeSlots.size()) m_AwakeSlots.resize(word + 1, 0);
  m_AwakeSlots[word] |= std::uint64_t{1} << (slot % 64);
}

bool CubeField::IsAwake(INT slot) const {
  const size_t word = static_cast<size_t>(slot) / 64;
  // The sign is tested first, so a negative slot never reaches the lookup or the shift.
  return slot >= 0 && word < m_AwakeSlots.size() && (m_AwakeSlots[word] >> (slot % 64) & 1u) != 0;
}

void CubeField::WakeAll() {
  for (size_t slot = 0; slot < m_Cubes.size(); ++slot) WakeCube(static_cast<INT>(slot));
}

// Returns the first awake slot at or after the given one, or -1. The slot may lie past the end, as
// when Update asks for slot + 1, but must not be negative.
int CubeField::NextAwake(int slot) const {
  size_t word = static_cast<size_t>(slot) / 64;
  if (word >= m_AwakeSlots.size()) return -1;
  // Drops the bits below the slot: for 70, bits 0 to 5 of word 1.
  std::uint64_t bits = m_AwakeSlots[word] & (~std::uint64_t{0} << (slot % 64));
  while (bits == 0) {
    if (++word >= m_AwakeSlots.size()) return -1;
    bits = m_AwakeSlots[word];
  }
  // The bits are not zero here, which the count of trailing zeros requires.
  return static_cast<int>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
}

void CubeField::SetCamera(CameraController* camera) {
  // Does nothing while both the camera and the number of cubes are unchanged, so it can be called
  // often; cubes spawned since the last call still get the camera.
  if (camera == m_pCamera && m_nCameraCubes == m_Cubes.size()) return;
  for (zyvCubeObj* cube : m_Cubes) cube->SetCameraController(camera);
  m_pCamera = camera;
  m_nCameraCubes = m_Cubes.size();
}

// Has to run before anything is cloned into the cube, since it replaces the cube's mesh holder.
bool CubeField::PlaceMeshHolder(zyvCubeObj* cube) {
  void* at = m_Store.Allocate(sizeof(MeshResource));
  if (at == nullptr) return false;
  // The actor made a holder of its own, still empty; the placed one takes its place.
  if (cube->m_pMesh != nullptr) cube->m_pMesh->Release();
  cube->m_pMesh = new (at) MeshResource();
  cube->m_pMesh->Create();
  // The store's own reference: the actor's last release leaves the holder to the field.
  ++cube->m_pMesh->m_nRefCount;
  return true;
}

// Runs the destructors only; the memory stays with the store. The cube goes first because it still
// points at the holder.
void CubeField::DestroyCube(zyvCubeObj* cube, MeshResource* holder) {
  cube->~zyvCubeObj();
  if (holder == nullptr) return;
  holder->Close();
  holder->~MeshResource();
}

int CubeField::Release() {
  for (size_t slot = 0; slot < m_Cubes.size(); ++slot) {
    m_Cubes[slot]->Release();
    DestroyCube(m_Cubes[slot], m_Holders[slot]);
  }
  m_Cubes.clear();
  m_Holders.clear();
  // The cubes and holders lie in this memory, so it is given up only after their destructors have
  // run.
  m_Store.Clear();
  m_StraySlots.clear();
  m_AwakeSlots.clear();
  m_pCamera = nullptr;
  m_nCameraCubes = 0;
  m_nGridW = m_nGridD = 0;
  m_fPickRadius = 0.0f;
  m_CellIndex.Clear();
  // The templates' meshes are engine objects: they go now, not when the field is freed.
  auto release_mesh = [](zyvActor* base) {
    if (base->m_pMesh != nullptr) base->m_pMesh->Release();
    base->m_pMesh = nullptr;
  };
  for (zyvCubeObj& base : m_Templates) release_mesh(&base);
  release_mesh(&m_SparkTemplate);
  m_ExploMeshes.Release();
  m_bSparkLoaded = 0;
  return zyvActor::Release();
}

// Sets off at most one bomb per chain step, in the order of their numbers. With frames of 0.05 s,
// bomb 0 goes off in the second frame and bomb 1 in the fourth.
void CubeField::StepBombChain(zyvCubeObj* cube) {
  if (!m_bChain || cube->NetKey() != kBombCubeKey || m_fChainTime < kChainStep) return;
  // The key test above is what makes this unchecked cast valid.
  auto* bomb = static_cast<zyvCubeObjBomb2*>(cube);
  if (bomb->m_nChainIndex != m_nChainNext) return;
  bomb->Detonate();
  bomb->m_pOwner = m_pChainPlayer;
  // Starting again from 0 also holds back the next bomb if it comes later in the same frame's
  // walk.
  m_fChainTime = 0.0f;
  ++m_nChainNext;
}

int CubeField::Update(float seconds) {
  if (m_bChain) m_fChainTime += seconds;
  // In the order of the list, as when every cube is stepped: a cube woken by one before
  // it in the list is stepped in the same frame, one woken by a later one in the next,
  // where its resting frame would have changed nothing. The bombs never rest, so the
  // chain meets each of them.
  for (int slot = NextAwake(0); slot >= 0; slot = NextAwake(slot + 1)) {
    zyvCubeObj* cube = m_Cubes[slot];
    StepBombChain(cube);
    cube->Update(seconds);
    // Cleared after the step, so a wake during the cube's own Update is lost if it then reports
    // resting. The word is looked up again because a wake may have resized the vector.
    if (cube->IsResting()) m_AwakeSlots[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
  }
  return 1;
}

// Unlike Update this visits resting cubes too, since they must still be drawn. With every cube
// disabled it returns 0 and sets the cube count to 0.
int CubeField::Render(float seconds) {
  VYRTurnAlphaBlend(0);
  bool any = false;
  for (zyvCubeObj* cube : m_Cubes) {
    if (cube->IsDisabled()) continue;
    any = true;
    cube->Render(seconds);
  }
  if (!any) m_nCubeCount = 0;
  return any ? 1 : 0;
}

// Only awake cubes are asked, so a cube whose effects are still running must not report resting.
void CubeField::RenderCubeEffects(float seconds) {
  for (int slot = NextAwake(0); slot >= 0; slot = NextAwake(slot + 1)) m_Cubes[slot]->RenderEffects(seconds);
}

bool CubeField::Blocks(const zyvCubeObj* cube, const zyvActor* mover, const __KZVECTOR& position, float reach) const {
  if (cube == mover || cube->IsDisabled() || cube->m_bLoose) return false;
  // The beam is compared by address only, so a cube does not block its own beam.
  if (mover != nullptr && mover == reinterpret_cast<const zyvActor*>(cube->m_pBeam)) return false;
  // Two spheres, touching included: with the default reach of 1.7320508, a mover reaching 0.5 is
  // blocked up to about 2.23 from the centre.
  return Distance(cube->m_vPosition, position) <= CubeReach(*cube) + reach;
}

zyvActor* CubeField::CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                   void* extra) {
  if (position == nullptr) return nullptr;
  const bool player = mover != nullptr && mover->IsKindOf(&classzyvPC);
  // The pointer argument carries a small integer, not an address, and must not be dereferenced.
  const int mode = static_cast<int>(reinterpret_cast<intptr_t>(extra));
  CubeCell probes[kCubeProbeMax];
  float reach = 0.0f;
  const int count = CubeProbeCells(player, mode, *position, size, probes, &reach);
  // The first cube of the field's list that stands in a probe cell and blocks wins; its
  // normal is that of the first probe naming its cell.
  const int none = static_cast<int>(m_Cubes.size());
  int first = none;
  int first_probe = 0;
  for (int probe = 0; probe < count; ++probe) {
    if (std::find(probes, probes + probe, probes[probe]) != probes + probe) continue;  // asked already
    const std::vector<int>* slots = m_CellIndex.At(probes[probe]);
    if (slots == nullptr) continue;
    for (const int slot : *slots) {
      // Relies on each cell's slots being in ascending order: once one is not below the best so
      // far, the rest cannot be either.
      if (slot >= first) break;
      if (!Blocks(m_Cubes[slot], mover, *position, reach)) continue;
      first = slot;
      first_probe = probe;
      break;
    }
  }
  if (first == none) return nullptr;
  // Written for players only; other movers find their normal untouched.
  if (player && out_normal != nullptr) *out_normal = CubeProbeNormal(first_probe);
  return m_Cubes[first];
}

// The best distance so far is the limit handed to the cube. Cells are not visited in slot order,
// so when slot 3 is tried after slot 7 hit at 5.0, the limit is raised by one float step and an
// equal hit lets slot 3 win, as in a walk over the list.
void CubeField::PickCube(int slot, const PickRay& ray, CubePick* pick) {
  zyvCubeObj* cube = m_Cubes[slot];
  if (cube->IsDisabled()) return;
  // A cube before the best one in the list takes it at the same distance too.
  float distance = pick->slot > slot ? std::nextafter(pick->distance, INFINITY) : pick->distance;
  const Vec3& o = ray.origin;
  const Vec3& d = ray.direction;
  if (cube->RayHit(ray.ray, o.x, o.y, o.z, d.x, d.y, d.z, &distance, ray.skip, ray.out_normal) == nullptr) return;
  pick->distance = distance;
  pick->slot = slot;
}

// The distance passed in is the farthest hit accepted, and it is overwritten only when a cube is
// hit. Both ways of searching must choose the same cube.
zyvActor* CubeField::RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz,
                            float* nearest, zyvActor* skip, __KZVECTOR* out_normal) {
  if (nearest == nullptr) return nullptr;
  const PickRay pick_ray{ray, Vec3(ox, oy, oz), Vec3(dx, dy, dz), skip, out_normal};
  CubePick pick{*nearest, -1};
  if (CanPickAlongCells(pick_ray, *nearest)) {
    PickAlongCells(pick_ray, &pick);
  } else {
    for (int slot = 0; slot < static_cast<int>(m_Cubes.size()); ++slot) PickCube(slot, pick_ray, &pick);
  }
  if (pick.slot < 0) return nullptr;
  *nearest = pick.distance;
  return m_Cubes[pick.slot];
}

namespace {

// A cube's pick meets nothing farther than twice its bounding radius from its centre
// (which is what lets the cube's own pick pass by cubes beyond the nearest hit); the
// centre lies in the cube's cell, so a hit is at most this many cells across from it.
int PickReachCells(float radius) { return static_cast<int>(std::ceil(radius + 1.25f)); }
// A radius of 1.7320508 gives a reach of ceil(2.98) = 3 cells. At 8 the first look already covers
// 17 by 17 cells; beyond that RayHit walks the whole list.
constexpr int kPickReachCellsMax = 8;

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Beyond this the distances to the cells' edges lose the precision the reach allows for.
constexpr float kPickOriginFar = 65536.0f;

// The part [*t0, *t1] of the ray inside the slab [low, high] of one axis.
void ClipToSlab(float origin, float direction, float low, float high, float* t0, float* t1) {
  // A ray parallel to the slab is either inside it all along or never. In the latter case an end
  // of -1 lies before any start and empties the range.
  if (direction == 0.0f) {
    if (origin < low || origin > high) *t1 = -1.0f;
    return;
  }
  float near = (low - origin) / direction, far = (high - origin) / direction;
  // A ray running backwards meets the high side first: from 10 with direction -1, the slab -4 to 4
  // gives 14 and 6, swapped to 6 and 14.
  if (near > far) std::swap(near, far);
  *t0 = std::fmax(*t0, near);
  *t1 = std::fmin(*t1, far);
}

// The ray's steps over the columns (or rows) of one axis, `cells` wide from -cells.
class AxisWalk {
 public:
  AxisWalk(float origin, float direction, float t, int cells) : origin_(origin), direction_(direction), cells_(cells) {
    // Cells are 2 units wide and the grid is centred on 0: with 66 cells, a coordinate of -66
    // falls in cell 0 and 0 in cell 33.
    cell = static_cast<int>(std::floor((origin + direction * t + static_cast<float>(cells)) * 0.5f));
    // A direction of 0 also gets -1, which has no effect because its next crossing is at infinity.
    step = direction > 0.0f ? 1 : -1;
    FindNext(t);
  }
  // The ray enters the next cell.
  void Advance() {
    cell += step;
    FindNext(next);
  }
  // Whether the ray's steps have left the grid behind: no cell within `reach` of this
  // one or of any further along is on it.
  bool PastGrid(int reach) const { return step > 0 ? cell >= cells_ + reach : cell < -reach; }

  // May lie outside the grid on either side; PickInCells cuts the range.
  int cell;
  int step;
  float next;  // the distance at which the ray enters the next cell

 private:
  // From the cell's own edge each time, so no error adds up over the steps.
  void FindNext(float after) {
    if (direction_ == 0.0f) {
      next = INFINITY;
      return;
    }
    // With 66 cells, cell 33 and step 1 the edge is at 2 * 34 - 66 = 2; from 0.5 with direction
    // 0.5 it is met at distance 3.
    const float edge = static_cast<float>(2 * (cell + (step > 0 ? 1 : 0)) - cells_);
    // The maximum keeps rounding from placing a crossing before the previous one.
    next = std::fmax((edge - origin_) / direction_, after);
  }

  float origin_;
  float direction_;
  int cells_;
};

}  // namespace

// Tells whether the walk along cells can stand in for the walk over the list. The radius is tested
// for being finite before PickReachCells turns it into an integer.
bool CubeField::CanPickAlongCells(const PickRay& ray, float nearest) const {
  return nearest >= 0.0f && m_nGridW > 0 && m_nGridD > 0 && IsFinite(ray.origin) && IsFinite(ray.direction) &&
         std::fabs(ray.origin.x) <= kPickOriginFar && std::fabs(ray.origin.z) <= kPickOriginFar &&
         std::isfinite(m_fPickRadius) && PickReachCells(m_fPickRadius) <= kPickReachCellsMax;
}

void CubeField::PickAlongCells(const PickRay& ray, CubePick* pick) {
  // Strays are not where the cell index lists them, so the walk could miss them and they are tried
  // up front.
  for (const int slot : m_StraySlots) PickCube(slot, ray, pick);
  const int reach = PickReachCells(m_fPickRadius);
  // The cubes of the grid are met only where the ray passes within reach of it.
  float t0 = 0.0f, t1 = INFINITY;
  // Widened by the reach, in units of 2 per cell: 66 cells and a reach of 3 give -72 to 72.
  ClipToSlab(ray.origin.x, ray.direction.x, static_cast<float>(-m_nGridW - 2 * reach),
             static_cast<float>(m_nGridW + 2 * reach), &t0, &t1);
  ClipToSlab(ray.origin.z, ray.direction.z, static_cast<float>(-m_nGridD - 2 * reach),
             static_cast<float>(m_nGridD + 2 * reach), &t0, &t1);
  if (!(t0 <= t1)) return;
  AxisWalk x(ray.origin.x, ray.direction.x, t0, m_nGridW);
  AxisWalk z(ray.origin.z, ray.direction.z, t0, m_nGridD);
  // The whole square around the starting cell is tried once; after that only its leading edge is
  // new.
  PickInCells(x.cell - reach, x.cell + reach, z.cell - reach, z.cell + reach, ray, pick);
  // The ray only goes on along one axis and its neighbourhood with it: each step
  // brings one new strip of cells.
  for (;;) {
    const float end = std::fmin(std::fmin(x.next, z.next), t1);
    // Cells not yet visited can only give hits at this distance or later. The comparison is strict
    // so that a cube with a lower slot can still win at an equal distance.
    if (end >= t1 || pick->distance < end) return;
    if (x.next <= z.next) {
      x.Advance();
      if (x.PastGrid(reach)) return;
      // The leading edge of the square: from cell 10 with a reach of 3, column 13 going up or 7
      // going down.
      const int strip = x.cell + x.step * reach;
      PickInCells(strip, strip, z.cell - reach, z.cell + reach, ray, pick);
    } else {
      z.Advance();
      if (z.PastGrid(reach)) return;
      const int strip = z.cell + z.step * reach;
      PickInCells(x.cell - reach, x.cell + reach, strip, strip, ray, pick);
    }
  }
}

// Both ends of each range are included and cut to the grid. Cells are asked for without a layer,
// so height is left to the cube's own test.
void CubeField::PickInCells(int x0, int x1, int z0, int z1, const PickRay& ray, CubePick* pick) {
  for (int row = std::max(z0, 0); row <= std::min(z1, m_nGridD - 1); ++row) {
    for (int column = std::max(x0, 0); column <= std::min(x1, m_nGridW - 1); ++column) {
      const std::vector<int>* slots = m_CellIndex.InColumn(column + m_nGridW * row);
      if (slots == nullptr) continue;
      for (const int slot : *slots) PickCube(slot, ray, pick);
    }
  }
}

bool CubeField::StandsInListedCell(const zyvCubeObj* cube) const {
  // With other grid dimensions the same cell number would mean another place.
  if (cube->m_nGridW != m_nGridW || cube->m_nGridD != m_nGridD) return false;
  if (cube->m_nCell < 0 || cube->m_nCell >= m_nGridW * m_nGridD) return false;
  // On a 66 by 66 grid, cell 70 is column 4 of row 1, so it starts at x = -58 and z = -64 and
  // spans 2 units each way.
  const float left = static_cast<float>(cube->m_nCell % m_nGridW * 2 - m_nGridW);
  const float back = static_cast<float>(cube->m_nCell / m_nGridW * 2 - m_nGridD);
  const Vec3& at = cube->m_vPosition;
  return at.x >= left && at.x <= left + 2.0f && at.z >= back && at.z <= back + 2.0f;
}

// Keeps the stray list sorted and free of duplicates. A cube that does not yet stand at its slot
// is ignored.
void CubeField::UpdateStray(const zyvCubeObj* cube) {
  const int slot = cube->m_nFieldSlot;
  if (slot < 0 || slot >= static_cast<int>(m_Cubes.size()) || m_Cubes[slot] != cube) return;
  const auto place = std::lower_bound(m_StraySlots.begin(), m_StraySlots.end(), slot);
  const bool listed = place != m_StraySlots.end() && *place == slot;
  const bool stray = !StandsInListedCell(cube);
  if (stray && !listed) m_StraySlots.insert(place, slot);
  if (!stray && listed) m_StraySlots.erase(place);
}

// Leaves the cell index alone, so a change of cell has to go through OnCubeMoved.
void CubeField::OnCubePlaced(const zyvCubeObj* cube) { UpdateStray(cube); }

zyvCubeObj* CubeField::FindAt(INT cell, UINT layer, const zyvCubeObj* excluded) {
  const std::vector<int>* slots = m_CellIndex.At(CubeCell{layer, cell});
  if (slots == nullptr) return nullptr;
  for (const int slot : *slots) {
    zyvCubeObj* cube = m_Cubes[slot];
    if (cube != excluded && !cube->IsDisabled()) return cube;
  }
  return nullptr;
}

// Called after the move: the cube already carries its new layer and cell, and from must be the
// cell it is still listed under.
void CubeField::OnCubeMoved(const zyvCubeObj* cube, const CubeCell& from) {
  m_CellIndex.Move(cube->m_nFieldSlot, from, CubeCell{cube->m_nLayer, cube->m_nCell});
  UpdateStray(cube);
}

void CubeField::NotifyNeighbours(zyvActor* source, INT word) {
  if (source == nullptr) return;
  const CubeCell at = CubeCellOf(source->m_vPosition.x, source->m_vPosition.y, source->m_vPosition.z);
  const INT column = at.cell % kCubeGridSize;
  const INT row = at.cell / kCubeGridSize;
  if (at.cell < 0 || row >= kCubeGridSize) return;
  // The border tests keep a step sideways from wrapping: the cell after a row's last one belongs
  // to the next row.
  const struct {
    bool inside;
    INT cell;
  } sides[] = {{column + 1 < kCubeGridSize, at.cell + 1},
               {column > 0, at.cell - 1},
               {row + 1 < kCubeGridSize, at.cell + kCubeGridSize},
               {row > 0, at.cell - kCubeGridSize}};
  // Null when the source is not a cube; the neighbours are still hit, but no characters are
  // blasted.
  auto* exploding = dynamic_cast<zyvCubeObj*>(source);
  for (const auto& side : sides) {
    if (!side.inside) continue;
    // One enabled cube on each of the four sides, in the source's own layer, takes the hit;
    // diagonals do not.
    if (zyvCubeObj* neighbour = FindAt(side.cell, at.layer, exploding)) neighbour->TakeHit(source);
  }
  if (exploding != nullptr) BlastCharacters(exploding, word);
}

void CubeField::BlastCharacters(zyvCubeObj* exploding, INT word) {
  WorldQuery* world = exploding->m_pWorld;
  if (world == nullptr) return;
  if (world->m_pLocalPlayer != nullptr) world->m_pLocalPlayer->NotifyNeighbours(exploding, word);
  for (INT i = 0; i < world->PlayerSlots(); ++i) {
    if (world->m_apPlayers[i] != nullptr) world->m_apPlayers[i]->NotifyNeighbours(exploding, word);
  }
}

int CubeField::GetCellInfo(zyvActor* object, void* info) {
  // The untyped argument is read as a position; when it is null the object's own position serves,
  // and with neither the result is 0.
  const __KZVECTOR* position = static_cast<const __KZVECTOR*>(info);
  if (position == nullptr && object != nullptr) position = &object->m_vPosition;
  if (position == nullptr) return 0;
  return static_cast<int>(CubeCellInfo(CubeCellOf(position->x, position->y, position->z).cell));
}

// Disabled cubes are found as well, so a caller has to check for that itself.
zyvCubeObj* CubeField::FindCubeObj(INT key, INT id) {
  for (zyvCubeObj* cube : m_Cubes)
    if (cube->NetKey() == key && cube->NetId() == id) return cube;
  return nullptr;
}

void CubeField::CountPushCubes(INT* team_one, INT* team_two) const {
  // Indexed directly by team number, so entry 0 stays unused.
  INT counts[3] = {0, 0, 0};
  for (const zyvCubeObj* cube : m_Cubes) {
    auto* push = dynamic_cast<const zyvCubeObjPush*>(cube);
    if (push == nullptr) continue;
    const INT team = push->m_nTeam;
    if (team == 1 || team == 2) ++counts[team];
  }
  if (team_one != nullptr) *team_one = counts[1];
  if (team_two != nullptr) *team_two = counts[2];
}

// A call during a running chain starts it over at bomb 0. The first argument is ignored. The
// player becomes the owner of each bomb set off, so the pointer must stay valid while the chain
// runs.
void CubeField::StartBombChain(void*, zyvActor* player) {
  m_bChain = 1;
  m_fChainTime = 0.0f;
  m_pChainPlayer = player;
  m_nChainNext = 0;
}

// A null character, or one that is not an actor, gives a null player, and the chain still runs.
void CubeField::StartBombChain(MatchCharacter* credited) { StartBombChain(nullptr, dynamic_cast<zyvActor*>(credited)); }
