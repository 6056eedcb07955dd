/*
 * Holds a model's placement in actor members and copies it into the model's transform node, and
 * tests picking rays against the model's frame boxes. The setters store the value first, then
 * write the node if a model is loaded and have the engine update it. Picking reads the model's
 * frames and narrows a caller-owned distance, so one distance can be passed from object to object.
 * The mesh holder may be null, and the methods that reach it check for that. The provider queries
 * have neutral answers here for subclasses to replace.
 */
#include "shell/zyvactor.h"

#include <cmath>

#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/resourceobject.h"

namespace {

constexpr float kNoGround = -10000.0f;

// The twelve triangles of a frame's box over its corner numbering, each facing out.
constexpr int kBoxTriangles[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}, {4, 6, 0}, {6, 1, 0},
                                      {5, 2, 7}, {2, 3, 7}, {1, 6, 3}, {6, 7, 3}, {0, 2, 4}, {2, 5, 4}};

// Frames tied to a bone are left out of the pick; a bone index of -1 means the frame has none.
bool IsMeshFrame(const __VYRVMHFRAME& frame) { return frame.type == VYR_VMH_FRAME_MESH && frame.bone_index == -1; }

__KZVECTOR Add(const __KZVECTOR& a, const __KZVECTOR& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

float Dot(const __KZVECTOR& a, const __KZVECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Vec3TransformCoord's arithmetic, here where the compiler can fold it into the culls.
__KZVECTOR PlacePoint(const __KZVECTOR& v, const __KZMATRIX& m) {
  return {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41, v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
          v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43};
}

// Whether the ray's line passes farther from the frame's box than its corners reach, so
// none of its triangles can be hit: the box's centre placed by the frame's draw matrix,
// its half diagonal stretched by the most the matrix can stretch (no more than the root
// of its squared rows' sum). Placing one point spares placing eight corners and twelve
// triangle tests for each box the ray passes by.
bool RayPassesBox(const __VYRVMHFRAME& frame, const __KZVECTOR& origin, const __KZVECTOR& direction) {
  const __KZVECTOR& low = frame.box_corners[2];  // the box's least and greatest corners
  const __KZVECTOR& high = frame.box_corners[6];
  const __KZVECTOR middle{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
  const __KZVECTOR half{(high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f};
  const __KZMATRIX& m = frame.draw;
  // This is a squared bound, matching the squared half diagonal below. A uniform scale of 2 sums
  // to 12, whose root of about 3.46 exceeds the true stretch of 2, so the cull errs towards
  // keeping the box.
  const float stretch = m._11 * m._11 + m._12 * m._12 + m._13 * m._13 + m._21 * m._21 + m._22 * m._22 + m._23 * m._23 +
                        m._31 * m._31 + m._32 * m._32 + m._33 * m._33;
  const float reach_squared = Dot(half, half) * stretch;
  const __KZVECTOR centre = PlacePoint(middle, m);
  const __KZVECTOR to_centre{centre.x - origin.x, centre.y - origin.y, centre.z - origin.z};
  const float length_squared = Dot(direction, direction);
  // A zero direction defines no line and would divide by zero below, so the box is kept for the
  // triangle tests.
  if (length_squared <= 0.0f) return false;
  const float along = Dot(to_centre, direction);
  // Pythagoras gives the squared distance from the line. With the origin at zero, direction (0, 0,
  // 2) and centre (3, 0, 4), along is 8 and the result is 25 - 64 / 4 = 9, a distance of 3.
  const float off_squared = Dot(to_centre, to_centre) - along * along / length_squared;
  // A little slack for the rounding of both sides.
  return off_squared > reach_squared * 1.0001f + 1e-6f;
}

// Whether v is longer than `reach`, from its squared length: the culls run for every
// object a pick passes, and a root per object and frame was a good part of their cost.
bool LongerThan(const __KZVECTOR& v, float reach) { return reach < 0.0f || reach * reach < Dot(v, v); }

}  // namespace

// The identity matrix makes GetForward answer +z until Create takes the node's matrix. If no
// holder can be made, m_pMesh stays null and LoadMesh tries again.
zyvActor::zyvActor() {
  MatrixIdentity(&m_mWorld);
  if (MeshResource::Create(&m_pMesh)) m_pMesh->Create();
}

zyvActor::~zyvActor() {
  if (m_pMesh != nullptr) m_pMesh->Release();
  if (m_pToonTexture != nullptr) m_pToonTexture->Release();
  m_pMesh = nullptr;
  m_pToonTexture = nullptr;
}

int zyvActor::IsKindOf(const ClassInfo* target) const { return classzyvActor.IsA(target); }

// Model() also covers a null holder, so m_pMesh can be followed here. While this is null, the
// setters change only their members; the node gets the value with the next setter of that kind
// after loading.
VYRDEPICTFIELDS* zyvActor::ModelNode() const { return Model() != nullptr ? m_pMesh->Node() : nullptr; }

zyvActor* zyvActor::Create() {
  // This is a snapshot: the setters here move the node and leave m_mWorld as it is.
  if (VYRDEPICTFIELDS* node = ModelNode()) static_cast<__KZMATRIX&>(m_mWorld) = node->world;
  m_bMatrixDirty = 0;
  return this;
}

int zyvActor::Release() {
  m_bFinished = 0;
  for (INT& word : m_anState) word = 0;
  m_bMatrixDirty = 0;
  m_pCamera = nullptr;
  // The base scale is cleared too, so a reused actor needs SetBaseScale again before SetScale adds
  // to it. The node is not written here.
  for (Vec3* v : {&m_vPosition, &m_vRotation, &m_vScale, &m_vPositionOffset, &m_vRotationOffset, &m_vBaseScale})
    *v = Vec3();
  m_anWords[0] = m_anWords[1] = 0;
  return 0;
}

int zyvActor::Draw(float seconds, VYRVMHDRAWCALLBACK callback) {
  if (m_pMesh == nullptr) return 0;
  // The camera must reach the holder before it draws. Without a scene camera, the one linked
  // earlier stays in use.
  if (g_pCamera != nullptr) {
    m_pCamera = g_pCamera->m_pCamera;
    m_pMesh->m_pCamera = m_pCamera;
  }
  return m_pMesh->Draw(seconds, callback);
}

int zyvActor::Update(float seconds) { return m_pMesh != nullptr ? m_pMesh->Update(seconds) : 0; }

// The defaults from here to GetCellInfo report no hit, no ground and no cell, so a subclass
// overrides only the queries it can answer.
void zyvActor::OnHit(zyvActor*, __KZVECTOR*, const __KZVECTOR*) {}

zyvActor* zyvActor::CollisionTest(zyvActor*, __KZVECTOR*, float, __KZVECTOR*, void*) { return nullptr; }

zyvActor* zyvActor::AreaTest(zyvActor*, INT*, __KZVECTOR*, __KZVECTOR*, float, __KZVECTOR*, INT) { return nullptr; }

float zyvActor::GetGroundHeight(float, float) { return kNoGround; }

void zyvActor::Touch(INT) {}

void zyvActor::NotifyNeighbours(zyvActor*, INT) {}

int zyvActor::GetCellInfo(zyvActor*, void*) { return 0; }

// Tests run from cheap to costly: whole object, then each frame, then the twelve triangles of a
// frame's box. The result is non-null only if *nearest was lowered; otherwise *nearest and
// out_normal are left untouched.
zyvActor* zyvActor::RayHit(VYRIPICKRAY*, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                           zyvActor* skip, __KZVECTOR* out_normal) {
  if (skip == this || nearest == nullptr) return nullptr;
  __VYRVMHMODEL* model = Model();
  // The update must succeed before the frames' boxes and draw matrices are read below.
  if (model == nullptr || !VYRVMHUpdate(model)) return nullptr;

  const __KZVECTOR origin{ox, oy, oz};
  const __KZVECTOR direction{dx, dy, dz};
  Vec3 centre, scale;
  m_pMesh->GetPosition(&centre);
  m_pMesh->GetScale(&scale);
  // Cubes stand on their centre minus one; characters are picked at chest height.
  if (IsKindOf(&classzyvCubeObj)) centre.y -= 1.0f;
  if (IsKindOf(&classzyvCharacter)) centre.y += 0.84f * scale.y;

  const Vec3 to_centre(centre.x - ox, centre.y - oy, centre.z - oz);
  // An object this far away cannot beat the hit already found: with radius 1.5 and *nearest 10,
  // centres beyond 13 are dropped. Comparing a length with *nearest relies on hit distances being
  // in world units.
  if (LongerThan(to_centre, 2.0f * GetBoundingRadius() + *nearest)) return nullptr;
  // A negative dot product puts the centre behind the origin. Other kinds go on, since a box can
  // reach ahead of the origin while its centre lies behind.
  const bool behind = dx * to_centre.x + dy * to_centre.y + dz * to_centre.z < 0.0f;
  if (behind && (IsKindOf(&classzyvPC) || IsKindOf(&classzyvCubeObj))) return nullptr;

  zyvActor* result = nullptr;
  for (DWORD f = 0; f < model->frame_count; ++f) {
    const __VYRVMHFRAME& frame = model->frames[f];
    if (!IsMeshFrame(frame) || frame.box_corners == nullptr) continue;
    // Height is left out, which can only shorten the distance, so no frame is dropped that the
    // full distance would keep.
    const Vec3 across(ox - frame.draw._41, 0.0f, oz - frame.draw._43);
    if (LongerThan(across, 2.0f * frame.sphere_radius + *nearest)) continue;
    if (RayPassesBox(frame, origin, direction)) continue;
    // Each corner serves several triangles: place the eight once.
    __KZVECTOR corner[8];
    for (int i = 0; i < 8; ++i) Vec3TransformCoord(&corner[i], &frame.box_corners[i], &frame.draw);
    for (const auto& triangle : kBoxTriangles) {
      const __KZVECTOR& a = corner[triangle[0]];
      const __KZVECTOR& b = corner[triangle[1]];
      const __KZVECTOR& c = corner[triangle[2]];
      float t = 0.0f;
      if (!VYRPickrayIntersectTriEx(&origin, &direction, &a, &b, &c, &t)) continue;
      // Hits behind the origin are refused, and on a tie the earlier one stays. With *nearest at
      // 10, a hit at 7 is taken and a later one at 9 is not.
      if (t < 0.0f || t >= *nearest) continue;
      *nearest = t;
      result = this;
      // Placed corners give a world-space normal, rewritten with each nearer hit so that it
      // belongs to the final distance.
      if (out_normal != nullptr) TriangleNormal(out_normal, &a, &b, &c);
    }
  }
  return result;
}

// Angles and matrix are written together so the node's two forms of the rotation agree; the caller
// must then update the depict.
void zyvActor::WriteNodeRotation(VYRDEPICTFIELDS* node, const __KZVECTOR& angles) {
  node->second_vector = angles;
  MatrixRotationYawPitchRoll(&node->parent, &angles);
}

// With offset (0, 2, 0), placing at (1, 0, 0) draws at (1, 2, 0), while GetPosition still answers
// (1, 0, 0).
void zyvActor::SetPosition(float x, float y, float z) {
  m_vPosition = Vec3(x, y, z);
  DrawPosition();
}

void zyvActor::SetRotation(float x, float y, float z) {
  m_vRotation = Vec3(x, y, z);
  DrawRotation();
}

// The arguments are added to the base scale, not multiplied: base 1 and argument 0.5 give 1.5.
// GetScale returns that sum, so passing it back here would add the base twice.
void zyvActor::SetScale(float x, float y, float z) {
  m_vScale = Vec3(m_vBaseScale.x + x, m_vBaseScale.y + y, m_vBaseScale.z + z);
  VYRDEPICTFIELDS* node = ModelNode();
  if (node == nullptr) return;
  node->local._11 = m_vScale.x;
  node->local._22 = m_vScale.y;
  node->local._33 = m_vScale.z;
  VYRDepictUpdate(m_pMesh->m_pDepict);
}

// Sets the current scale as well, dropping whatever an earlier SetScale had added.
void zyvActor::SetBaseScale(float x, float y, float z) {
  m_vScale = m_vBaseScale = Vec3(x, y, z);
  VYRDEPICTFIELDS* node = ModelNode();
  if (node == nullptr) return;
  node->local._11 = x;
  node->local._22 = y;
  node->local._33 = z;
  VYRDepictUpdate(m_pMesh->m_pDepict);
}

void zyvActor::SetPositionOffset(float x, float y, float z) {
  m_vPositionOffset = Vec3(x, y, z);
  DrawPosition();
}

void zyvActor::SetRotationOffset(float x, float y, float z) {
  m_vRotationOffset = Vec3(x, y, z);
  DrawRotation();
}

void zyvActor::DrawPosition() {
  VYRDEPICTFIELDS* node = ModelNode();
  if (node == nullptr) return;
  GetDrawnPosition(&node->position);
  VYRDepictUpdate(m_pMesh->m_pDepict);
}

void zyvActor::DrawRotation() {
  VYRDEPICTFIELDS* node = ModelNode();
  if (node == nullptr) return;
  __KZVECTOR angles;
  WriteNodeRotation(node, *GetDrawnRotation(&angles));
  VYRDepictUpdate(m_pMesh->m_pDepict);
}

__KZVECTOR* zyvActor::GetPosition(__KZVECTOR* out) const {
  *out = m_vPosition;
  return out;
}

__KZVECTOR* zyvActor::GetRotation(__KZVECTOR* out) const {
  *out = m_vRotation;
  return out;
}

__KZVECTOR* zyvActor::GetDrawnPosition(__KZVECTOR* out) const {
  *out = Add(m_vPosition, m_vPositionOffset);
  return out;
}

__KZVECTOR* zyvActor::GetDrawnRotation(__KZVECTOR* out) const {
  *out = Add(m_vRotation, m_vRotationOffset);
  return out;
}

__KZVECTOR* zyvActor::GetScale(__KZVECTOR* out) const {
  *out = m_vScale;
  return out;
}

// The result is the third row of m_mWorld and is not normalised, so any scale in the matrix shows
// in its length.
__KZVECTOR* zyvActor::GetForward(__KZVECTOR* out) const {
  const __KZVECTOR forward{0.0f, 0.0f, 1.0f};
  return Vec3TransformNormal(out, &forward, &m_mWorld);
}

int zyvActor::LoadMesh(__KZZGA* archive, const char* file_name, const char* texture_directory, DWORD) {
  if (m_pMesh == nullptr) {
    if (!MeshResource::Create(&m_pMesh)) return 0;
    m_pMesh->Create();
  }
  return m_pMesh->LoadMesh(archive, file_name, texture_directory, 0);
}

// Unlike LoadMesh, this makes no holder and fails without one.
int zyvActor::LoadAnimation(__KZZGA* archive, const char* file_name, DWORD load_flags) {
  if (m_pMesh == nullptr) return 0;
  return m_pMesh->LoadAnimation(archive, file_name, load_flags);
}

void zyvActor::SetAnimation(DWORD unit, int reset, int loop, int restart) {
  if (m_pMesh == nullptr || m_pMesh->m_pAnimation == nullptr) return;
  // The selection comes first because the unit edited below is whichever one is then current.
  m_pMesh->SelectAnimation(unit, reset);
  __VYRVANUNIT* current = m_pMesh->m_pAnimation->current;
  if (current == nullptr) return;
  if (restart) {
    current->rate = VYR_VAN_TICKS_PER_SECOND;
    current->loop = 1;
    current->reverse = 0;
    current->time = 0.0f;
    current->start = 0.0f;
    // Restores the full loaded range in case the unit's end had been changed.
    current->end = current->loaded_end;
  }
  // Written last so the caller's choice replaces the 1 set by a restart, and applies without a
  // restart too.
  current->loop = loop;
}

void zyvActor::SetDiffuseTexture(void* texture) {
  __VYRVMHMODEL* model = Model();
  if (model == nullptr) return;
  // The former pointers are not kept; a caller that wants them back must save them first.
  for (DWORD r = 0; r < model->resource_count; ++r) model->resources[r].textures[0] = texture;
}

float zyvActor::GetBoundingRadius() const { return m_pMesh != nullptr ? m_pMesh->GetBoundingRadius() : 0.0f; }

// Measures the first frame's box only, without m_vScale: a box from -0.2 to 1.8 gives 2.
float zyvActor::GetModelHeight() const {
  __VYRVMHMODEL* model = Model();
  if (model == nullptr || model->frame_count == 0) return 0.0f;
  return model->frames[0].box_maximum.y - model->frames[0].box_minimum.y;
}

__VYRVMHFRAME* zyvActor::MeshFindFrame(__VYRVMHMODEL* model, const char* name) {
  if (model == nullptr) return nullptr;
  return VYR_vmh_FindFrame(model->frames, model->frame_count, name, &VYR_vmh_cbx_FindName);
}
