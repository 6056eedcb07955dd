#include "avatar/avatarmodel.h"

#include "avatar/itemcodes.h"
#include "avatar/partloading.h"
#include "shell/worldquery.h"

namespace {

// The blink cycle: "eyemotion" for the first 0.3 s of each second, then the plain face.
constexpr double kEyesClosed = 0.3;
constexpr double kCycleEnd = 0.6;

DWORD WholeSeconds(double clock) { return clock > 0.0 ? static_cast<DWORD>(clock) : 0; }

// Positions in the joined helmet list, or -1 for an index outside its table.
int AvatarHelmet(int n) { return n >= 0 && n < AVATAR_HELMET_COUNT ? n : -1; }
int ItemHelmet(int n) { return n >= 0 && n < ITEM_HELMET_COUNT ? AVATAR_HELMET_COUNT + n : -1; }

}  // namespace

AvatarModel::~AvatarModel() { CloseFaces(); }

void AvatarModel::Load(int avatar) {
  m_nBlinkStart = WholeSeconds(ApplicationClock());
  LoadParts(avatar, AvatarMotion.archive, AvatarMotion.file);
  Create();
}

void AvatarModel::LoadWithMotion(int avatar, const char* motion_archive, const char* motion_file) {
  m_nBlinkStart = WholeSeconds(ApplicationClock());
  LoadParts(avatar, motion_archive, motion_file);
  Create();
}

void AvatarModel::Reload(int avatar, int tag) {
  m_nReloadTag = tag;
  LoadParts(avatar, AvatarMotion.archive, AvatarMotion.file);
}

void AvatarModel::LoadParts(int avatar, const char* motion_archive, const char* motion_file) {
  m_nAvatar = avatar;
  CloseFaces();
  // A bad index empties the mesh holder and loads nothing else.
  const char* mesh = AvatarMeshName(avatar);
  LoadPartMesh(this, AvatarArchive, CharacterMeshPath(mesh).c_str());
  if (mesh != nullptr) {
    // The face pictures lie in the avatar's archive; one that fails stays without a handle.
    {
      PartArchive open(this, AvatarArchive);
      for (int row = 0; row < FACE_ROW_COUNT; ++row)
        m_FaceTex[row].Load(open.Get(), FaceTextureName(avatar, row).c_str(), 0);
    }
    LoadPartMotion(this, motion_archive, motion_file);
  }
  // A reload runs no Create: the face must not stay on the model the load replaced.
  m_pModel = Model();
  FindFaceFrame();
}

void AvatarModel::CloseFaces() {
  for (TextureResource& face : m_FaceTex) face.Close();
}

void AvatarModel::FindFaceFrame() {
  const char* name = FaceFrameName(m_nAvatar);
  m_pFaceFrame = name != nullptr ? MeshFindFrame(m_pModel, name) : nullptr;
}

zyvActor* AvatarModel::Create() {
  zyvCharacter::Create();
  m_pModel = Model();
  FindFaceFrame();
  return this;
}

int AvatarModel::Release() {
  CloseFaces();
  return zyvCharacter::Release();
}

void* AvatarModel::ShowFace(int row) {
  if (m_pModel == nullptr || m_pFaceFrame == nullptr) return nullptr;
  if (m_pFaceFrame->resource_index >= m_pModel->resource_count) return nullptr;
  void* texture = m_FaceTex[row].GetHandle();
  m_pModel->resources[m_pFaceFrame->resource_index].textures[0] = texture;
  return texture;
}

void* AvatarModel::SetFaceExpression(int mode, int type) {
  m_nFaceMode = mode;
  FindFaceFrame();
  return ShowFace(FaceRowOfExpression(mode, type));
}

void AvatarModel::Blink() {
  const double clock = ApplicationClock();
  const double t = clock - m_nBlinkStart;
  if (t < kEyesClosed)
    ShowFace(FACE_EYEMOTION);
  else if (t < kCycleEnd)
    ShowFace(FACE_PLAIN);
  else if (t > kCycleEnd)
    m_nBlinkStart = WholeSeconds(clock);
}

int AvatarModel::Update(float seconds) {
  if (m_nFaceMode == 0) Blink();
  return zyvActor::Update(seconds);
}

zyvActor* AvatarModel::HitTest(zyvActor*, __KZVECTOR* position, float radius, void*) {
  __VYRVMHFRAME* frame = nullptr;
  DWORD index = 0;
  return MeshFrameCollision(Model(), position, radius, &frame, &index) ? this : nullptr;
}

void HelmetModel::LoadVariant(int n, int item) {
  // Item entry n - 1 of the joined list: n = 0 reaches back to the last avatar helmet.
  const int entry =
      item ? (n == 0 ? AVATAR_HELMET_COUNT - 1 : ItemHelmet(ItemTableIndex(n, 1, ITEM_HELMET_COUNT))) : AvatarHelmet(n);
  LoadPartMesh(this, HelmetArchive, CharacterMeshPath(HelmetMeshName(entry)).c_str());
  Create();
}

void HelmetModel::Load(int n, int, int, int item) {
  m_nIndex = n;
  LoadPartMesh(this, HelmetArchive, CharacterMeshPath(HelmetMeshName(item ? ItemHelmet(n) : AvatarHelmet(n))).c_str());
  Create();
}

void HelmetModel::LoadItemWithMotion(int n, int) {
  m_nIndex = n;
  const char* name = HelmetMeshName(ItemHelmet(n));
  // Every entry of the avatar motion table names the same motion, whatever n is.
  if (LoadPartMesh(this, HelmetArchive, CharacterMeshPath(name).c_str()))
    LoadPartMotion(this, AvatarMotion.archive, AvatarMotion.file);
}

int HelmetModel::Update(float seconds) { return zyvActor::Update(seconds); }
