#include "match/zyvstaticobject.h"

#include "kzzga.h"
#include "match/zyvmap.h"
#include "vyrstate.h"

namespace {

constexpr DWORD kCompareGreaterEqual = 7;
constexpr int kMaxProbes = 8;

// The push-out normals of the four ring probes, in ring order.
const __KZVECTOR kRingNormals[4] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}};

struct Probes {
  __KZVECTOR points[kMaxProbes];
  int count = 0;
};

void AddRing(Probes* probes, const __KZVECTOR& centre, float y, float h) {
  const __KZVECTOR ring[4] = {{centre.x + h, y, centre.z},
                              {centre.x - h, y, centre.z},
                              {centre.x, y, centre.z + h},
                              {centre.x, y, centre.z - h}};
  for (const __KZVECTOR& point : ring) probes->points[probes->count++] = point;
}

// A player character's probes for a mode; modes other than 0, 5 and 6 have none.
Probes PlayerProbes(const __KZVECTOR& position, float size, INT mode) {
  Probes probes;
  const float h = size * 0.5f;
  switch (mode) {
    case 0:
      AddRing(&probes, position, position.y - 0.99f * size, h);
      AddRing(&probes, position, position.y + h, h);
      break;
    case 5:
      AddRing(&probes, position, position.y + h, h);
      break;
    case 6:
      AddRing(&probes, position, position.y - size, h);
      break;
    default:
      break;
  }
  return probes;
}

__KZVECTOR FramePosition(const __VYRVMHFRAME& frame) { return {frame.draw._41, frame.draw._42, frame.draw._43}; }

}  // namespace

zyvStaticObject::~zyvStaticObject() { ReleaseObjects(); }

int zyvStaticObject::IsKindOf(const ClassInfo* target) const { return classzyvStaticObject.IsA(target); }

void zyvStaticObject::Load(zyvMap* map) {
  SetName("zyvStaticObj");
  __KZZGA* archive = nullptr;
  if (m_szMeshZGA[0] != nullptr) KZOpenZGA(&archive, m_szMeshZGA[0]);
  for (INT entry = 0; entry < m_nCount && entry < STATIC_OBJECT_CAPACITY; ++entry)
    m_Objects.push_back(LoadObject(archive, map, entry));
  if (archive != nullptr) KZCloseZGA(archive);
}

zyvActor* zyvStaticObject::LoadObject(__KZZGA* archive, zyvMap* map, INT entry) {
  auto* object = new zyvActor();
  if (archive != nullptr && m_szMeshName[entry] != nullptr) object->LoadMesh(archive, m_szMeshName[entry], m_szBaseDir);
  if (archive != nullptr && StageTextGiven(m_szAnimName[entry])) object->LoadAnimation(archive, m_szAnimName[entry], 0);
  // A point that names no frame of the map leaves the object at the origin, as "0" does.
  if (StageTextGiven(m_szPntName[entry]) && map != nullptr) {
    if (const __VYRVMHFRAME* frame = MeshFindFrame(map->Model(), m_szPntName[entry])) {
      const __KZVECTOR at = FramePosition(*frame);
      object->SetPosition(at.x, at.y, at.z);
    }
  }
  object->Create();
  // The collision frames answer from the placed position before the first draw.
  if (object->Model() != nullptr) VYRVMHUpdate(object->Model());
  return object;
}

void zyvStaticObject::RenderAll(float seconds) {
  for (zyvActor* object : m_Objects) {
    VYRTurnAlphaBlend(1);
    VYRTurnAlphaTestCmp(1, 0, kCompareGreaterEqual);
    object->Draw(seconds, nullptr);
    VYRTurnAlphaTestCmp(0, 255, kCompareGreaterEqual);
    VYRTurnAlphaBlend(0);
  }
}

void zyvStaticObject::ReleaseObjects() {
  for (zyvActor* object : m_Objects) {
    object->Release();
    delete object;
  }
  m_Objects.clear();
}

int zyvStaticObject::Release() {
  ReleaseObjects();
  return zyvActor::Release();
}

zyvActor* zyvStaticObject::RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz,
                                  float* nearest, zyvActor* skip, __KZVECTOR* out_normal) {
  zyvActor* result = nullptr;
  for (zyvActor* object : m_Objects)
    if (zyvActor* hit = object->RayHit(ray, ox, oy, oz, dx, dy, dz, nearest, skip, out_normal)) result = hit;
  return result;
}

zyvActor* zyvStaticObject::AreaTest(zyvActor* mover, INT*, __KZVECTOR* position, __KZVECTOR*, float size,
                                    __KZVECTOR* out_normal, INT mode) {
  const bool player = mover != nullptr && mover->IsKindOf(&classzyvPC);
  Probes probes;
  if (player) {
    probes = PlayerProbes(*position, size, mode);
  } else {
    probes.points[0] = *position;
    probes.count = 1;
  }
  for (zyvActor* object : m_Objects) {
    __VYRVMHMODEL* model = object->Model();
    if (model == nullptr) continue;
    for (DWORD i = 1; i < model->frame_count; ++i) {
      __VYRVMHFRAME* frame = &model->frames[i];
      if (frame->type == VYR_VMH_FRAME_HELPER) continue;
      const __KZVECTOR centre = FramePosition(*frame);
      if (Vec3Distance(position, &centre) > size + frame->sphere_radius) continue;
      for (int p = 0; p < probes.count; ++p) {
        __KZVECTOR unused;
        if (!VYRVMHFrameCollision(frame, &probes.points[p], &unused)) continue;
        if (player && out_normal != nullptr) *out_normal = kRingNormals[p % 4];
        m_fContactTop = centre.y + FrameHeightValue(frame);
        return this;
      }
    }
  }
  m_fContactTop = 0.0f;
  return nullptr;
}
