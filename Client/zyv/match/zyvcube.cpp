#include "match/zyvcube.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kzoutput.h"
#include "match/zyvcubeobjactive.h"
#include "match/zyvcubeobjslide.h"
#include "shell/soundmanager.h"
#include "shell/worldquery.h"
#include "vyrstate.h"

namespace {

const CubeKindInfo kKinds[CUBE_KIND_COUNT] = {
    {1, "CUBE_"},  {2, "CUBE_"},   {3, "CUBE_"},   {6, "CUBE_D"},  {0, nullptr},   {8, "CUBE_F"},
    {9, "CUBE_G"}, {11, "CUBE_H"}, {10, "CUBE_I"}, {12, "CUBE_J"}, {13, "CUBE_K"},
};

constexpr float kChainStep = 0.1f;
constexpr INT kSpawnNameKept = 7;
// A cube whose mesh did not load still reaches its cell's corners.
constexpr float kCubeReach = 1.7320508f;

const char* const kCubeArchive = ".\\Meshs\\Cube\\cube_motion.zga";

float Distance(const __KZVECTOR& a, const __KZVECTOR& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float CubeReach(const zyvCubeObj& cube) {
  const float radius = cube.GetBoundingRadius();
  return radius > 0.0f ? radius : kCubeReach;
}

}  // namespace

const CubeKindInfo* CubeKindOf(INT kind) {
  if (kind < 0 || kind >= CUBE_KIND_COUNT || kKinds[kind].prefix == nullptr) return nullptr;
  return &kKinds[kind];
}

zyvCubeObj* CreateCubeOfKind(INT kind) {
  const CubeKindInfo* info = CubeKindOf(kind);
  if (info == nullptr) return nullptr;
  zyvCubeObj* cube = nullptr;
  switch (kind) {
    case 3:
      cube = new (std::nothrow) zyvCubeObjPpl();
      break;
    case 5:
      cube = new (std::nothrow) zyvCubeObjBomb2();
      break;
    case 6:
      cube = new (std::nothrow) zyvCubeObjScale();
      break;
    case 7:
      cube = new (std::nothrow) zyvCubeObjShrink();
      break;
    case 8:
      cube = new (std::nothrow) zyvCubeObjIce();
      break;
    case 9:
      cube = new (std::nothrow) zyvCubeObjTran();
      break;
    case kPushCubeKind:
      cube = new (std::nothrow) zyvCubeObjPush();
      break;
    default:
      cube = new (std::nothrow) zyvCubeObj();
      break;
  }
  if (cube != nullptr) cube->m_nState = info->state;
  return cube;
}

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

int CubeField::Load(const __VYRVMHMODEL* map_model, float map_width, float map_depth) {
  __KZZGA* archive = nullptr;
  const int opened = KZOpenZGA(&archive, kCubeArchive);
  const INT width = static_cast<INT>(std::isfinite(map_width) ? std::fmin(std::fmax(map_width, 1.0f), 4096.0f) : 66.0f);
  const INT depth = static_cast<INT>(std::isfinite(map_depth) ? std::fmin(std::fmax(map_depth, 1.0f), 4096.0f) : 66.0f);
  const INT kinds = std::min<INT>(std::max<INT>(m_nKindCount, 0), CUBE_KIND_COUNT);
  for (INT kind = 0; kind < kinds; ++kind) {
    if (CubeKindOf(kind) != nullptr) LoadKind(kind, archive, map_model, width, depth);
  }
  KZCloseZGA(archive);
  return opened;
}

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
    if (frame == nullptr) {
      KZOutputStringASC("CubeField: no spawn frame \"%s\" for cube %d of kind %d\n", frame_name, n, kind);
      continue;
    }
    Spawn(kind, n, frame->rest_position, archive, width, depth);
  }
}

zyvCubeObj* CubeField::Spawn(INT kind, INT number, const __KZVECTOR& at, __KZZGA* archive, INT width, INT depth) {
  zyvCubeObj* cube = CreateCubeOfKind(kind);
  if (cube == nullptr) return nullptr;
  ++m_nCubeCount;
  if (auto* bomb = dynamic_cast<zyvCubeObjBomb2*>(cube)) bomb->m_nChainIndex = number;
  cube->m_nGridW = width;
  cube->m_nGridD = depth;
  cube->m_nValue0 = kind + 6;
  cube->m_nValue1 = number;
  const zyvCubeObj& base = m_Templates[kind];
  // The actor made its holder; the template's mesh and motions are cloned into it.
  if (base.Model() != nullptr && (cube->m_pMesh != nullptr || MeshResource::Create(&cube->m_pMesh))) {
    cube->m_pMesh->CloneMesh(base.Model(), m_pMeshName[kind]);
    if (base.m_pMesh->Animation() != nullptr)
      cube->m_pMesh->CloneAnimation(base.m_pMesh->Animation(), m_pAnimName[kind]);
  }
  cube->LoadTextures(archive, CubeKindOf(kind)->prefix);
  cube->Create();
  cube->SetName("zyvcube");
  cube->SetPosition(at.x, at.y, at.z);
  cube->SnapToCell();
  cube->m_nKind = kind;
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(CubeBreakSound(kind), 0, 0, 0);
    g_pSoundManager->Load(kCubeBounceSound, 0, 0, 0);
  }
  cube->m_pField = this;
  cube->m_nFieldSlot = static_cast<INT>(m_Cubes.size());
  m_Cubes.push_back(cube);
  m_CellIndex.Add(cube->m_nFieldSlot, CubeCell{cube->m_nLayer, cube->m_nCell});
  return cube;
}

void CubeField::SetWorldQuery(WorldQuery* world) {
  for (zyvCubeObj* cube : m_Cubes) cube->m_pWorld = world;
}

void CubeField::SetCamera(CameraController* camera) {
  for (zyvCubeObj* cube : m_Cubes) cube->SetCameraController(camera);
}

int CubeField::Release() {
  for (zyvCubeObj* cube : m_Cubes) {
    cube->Release();
    delete cube;
  }
  m_Cubes.clear();
  m_CellIndex.Clear();
  // The templates' meshes are engine objects: they go now, not when the field is freed.
  for (zyvCubeObj& base : m_Templates) {
    if (base.m_pMesh != nullptr) base.m_pMesh->Release();
    base.m_pMesh = nullptr;
  }
  return zyvActor::Release();
}

void CubeField::StepBombChain(zyvCubeObj* cube) {
  if (!m_bChain || cube->NetKey() != kBombCubeKey || m_fChainTime < kChainStep) return;
  auto* bomb = static_cast<zyvCubeObjBomb2*>(cube);
  if (bomb->m_nChainIndex != m_nChainNext) return;
  bomb->Detonate();
  bomb->m_pOwner = m_pChainPlayer;
  m_fChainTime = 0.0f;
  ++m_nChainNext;
}

int CubeField::Update(float seconds) {
  if (m_bChain) m_fChainTime += seconds;
  // The cubes lie apart in memory: the ones a few steps ahead are fetched while this
  // one updates.
  constexpr size_t kSelfAhead = 8, kPartsAhead = 4;
  const size_t count = m_Cubes.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + kSelfAhead < count) m_Cubes[i + kSelfAhead]->PrefetchSelf();
    if (i + kPartsAhead < count) m_Cubes[i + kPartsAhead]->PrefetchParts();
    zyvCubeObj* cube = m_Cubes[i];
    StepBombChain(cube);
    cube->Update(seconds);
  }
  return 1;
}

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

void CubeField::RenderCubeEffects(float seconds) {
  for (zyvCubeObj* cube : m_Cubes) cube->RenderEffects(seconds);
}

bool CubeField::Blocks(const zyvCubeObj* cube, const zyvActor* mover, const __KZVECTOR& position, float reach) const {
  if (cube == mover || cube->IsDisabled() || cube->m_bLoose) return false;
  if (mover != nullptr && mover == reinterpret_cast<const zyvActor*>(cube->m_pBeam)) return false;
  return Distance(cube->m_vPosition, position) <= CubeReach(*cube) + reach;
}

zyvActor* CubeField::CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                                   void* extra) {
  if (position == nullptr) return nullptr;
  const bool player = mover != nullptr && mover->IsKindOf(&classzyvPC);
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
      if (slot >= first) break;
      if (!Blocks(m_Cubes[slot], mover, *position, reach)) continue;
      first = slot;
      first_probe = probe;
      break;
    }
  }
  if (first == none) return nullptr;
  if (player && out_normal != nullptr) *out_normal = CubeProbeNormal(first_probe);
  return m_Cubes[first];
}

zyvActor* CubeField::RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz,
                            float* nearest, zyvActor* skip, __KZVECTOR* out_normal) {
  if (nearest == nullptr) return nullptr;
  zyvActor* best = nullptr;
  for (zyvCubeObj* cube : m_Cubes) {
    if (cube->IsDisabled()) continue;
    float distance = *nearest;
    if (cube->RayHit(ray, ox, oy, oz, dx, dy, dz, &distance, skip, out_normal) == nullptr) continue;
    if (distance >= 0.0f && distance < *nearest) {
      *nearest = distance;
      best = cube;
    }
  }
  return best;
}

zyvCubeObj* CubeField::FindAt(INT cell, UINT layer, const zyvCubeObj* excluded) {
  const std::vector<int>* slots = m_CellIndex.At(CubeCell{layer, cell});
  if (slots == nullptr) return nullptr;
  for (const int slot : *slots) {
    zyvCubeObj* cube = m_Cubes[slot];
    if (cube != excluded && !cube->IsDisabled()) return cube;
  }
  return nullptr;
}

void CubeField::OnCubeMoved(const zyvCubeObj* cube, const CubeCell& from) {
  m_CellIndex.Move(cube->m_nFieldSlot, from, CubeCell{cube->m_nLayer, cube->m_nCell});
}

void CubeField::NotifyNeighbours(zyvActor* source, INT word) {
  if (source == nullptr) return;
  const CubeCell at = CubeCellOf(source->m_vPosition.x, source->m_vPosition.y, source->m_vPosition.z);
  const INT column = at.cell % kCubeGridSize;
  const INT row = at.cell / kCubeGridSize;
  if (at.cell < 0 || row >= kCubeGridSize) return;
  const struct {
    bool inside;
    INT cell;
  } sides[] = {{column + 1 < kCubeGridSize, at.cell + 1},
               {column > 0, at.cell - 1},
               {row + 1 < kCubeGridSize, at.cell + kCubeGridSize},
               {row > 0, at.cell - kCubeGridSize}};
  auto* exploding = dynamic_cast<zyvCubeObj*>(source);
  for (const auto& side : sides) {
    if (!side.inside) continue;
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
  const __KZVECTOR* position = static_cast<const __KZVECTOR*>(info);
  if (position == nullptr && object != nullptr) position = &object->m_vPosition;
  if (position == nullptr) return 0;
  return static_cast<int>(CubeCellInfo(CubeCellOf(position->x, position->y, position->z).cell));
}

zyvCubeObj* CubeField::FindCubeObj(INT key, INT id) {
  for (zyvCubeObj* cube : m_Cubes)
    if (cube->NetKey() == key && cube->NetId() == id) return cube;
  return nullptr;
}

zyvActor* CubeField::FindCube(INT key, INT id) { return FindCubeObj(key, id); }

void CubeField::CountPushCubes(INT* team_one, INT* team_two) const {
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

void CubeField::StartBombChain(void*, zyvActor* player) {
  m_bChain = 1;
  m_fChainTime = 0.0f;
  m_pChainPlayer = player;
  m_nChainNext = 0;
}

void CubeField::NetLinkAdapter::StartBombChain(MatchCharacter* credited) {
  m_pField->StartBombChain(nullptr, dynamic_cast<zyvActor*>(credited));
}
