/*
 * Loads the accessories and shows one hand part at a time. The bag and goggles fill their own mesh
 * holder from one archive entry, then run Create. The hand can work the same way through Load, or
 * fill m_Parts through LoadWithMotionSet, after which ShowPart clones one part into the model's
 * own mesh. SelectWeapon depends on those filled parts: after plain Load they are empty, so it
 * would empty the display.
 */
#include "avatar/accessorymodels.h"

#include "avatar/partloading.h"

void BagModel::Load(int n) {
  m_nIndex = n;
  LoadPartMesh(this, BagArchive, CharacterMeshPath(BagMeshName(n)).c_str());
  Create();
}

void BagModel::LoadWithMotion(int n, int, int) { Load(n); }

void GoggleModel::Load(int n) {
  m_nIndex = n;
  LoadPartMesh(this, GoggleArchive, CharacterMeshPath(GoggleMeshName(n)).c_str());
  Create();
}

void GoggleModel::LoadWithMotion(int n, int, int) { Load(n); }

void HandModel::Load(int n, const char* motion_archive, const char* motion_file) {
  m_nIndex = n;
  if (LoadPartMesh(this, HandArchive, CharacterMeshPath(HandMeshName(n).c_str()).c_str()))
    LoadPartMotion(this, motion_archive, motion_file);
  Create();
}

void HandModel::LoadWithMotionSet(int n, int set) {
  m_nIndex = n;
  {
    // The mesh and motion archives use this model's single handle in turn, so this block must
    // close the first before the second opens. The parts borrow the handle only for their loads.
    PartArchive open(this, HandArchive);
    const std::string body = HandMeshName(n);
    if (body.empty()) {
      if (m_Parts[0].m_pMesh != nullptr) m_Parts[0].m_pMesh->Close();
    } else {
      m_Parts[0].LoadMesh(open.Get(), CharacterMeshPath(body.c_str()).c_str(), CharacterMeshFolder);
    }
    for (int k = 1; k < HAND_PART_COUNT; ++k)
      m_Parts[k].LoadMesh(open.Get(), CharacterMeshPath(WeaponMeshName(k)).c_str(), CharacterMeshFolder);
  }
  const MotionFile* motion = MotionSet(HandMotionSets, set);
  if (motion->archive != nullptr) {
    PartArchive open(this, motion->archive);
    for (zyvActor& part : m_Parts) part.LoadAnimation(open.Get(), motion->file, 0);
  }
  Create();
  // ShowPart writes through m_pMesh without a test, so the holder has to exist before it is
  // called.
  if (m_pMesh == nullptr && MeshResource::Create(&m_pMesh)) m_pMesh->Create();
  if (m_pMesh == nullptr) return;
  // Entries past the hand bodies are the weapons: n = 49 shows weapon 1.
  const int shown = n <= HAND_BODY_COUNT - 1 ? 0 : n - (HAND_BODY_COUNT - 1);
  if (shown < HAND_PART_COUNT)
    ShowPart(shown);
  else
    m_pMesh->Close();  // past the weapons: nothing to show
}

void HandModel::ShowPart(int k) {
  // Both go first, so no motion stays bound to a model that is gone.
  m_pMesh->Close();
  const MeshResource* part = m_Parts[k].m_pMesh;
  if (part == nullptr || part->Model() == nullptr) return;
  m_pMesh->CloneMesh(part->Model(), part->m_strMeshFile.c_str());
  if (part->Animation() != nullptr) m_pMesh->CloneAnimation(part->Animation(), part->m_strAnimFile.c_str());
}

void HandModel::SelectWeapon(int k, int) {
  if (k < 0 || k >= HAND_PART_COUNT || m_pMesh == nullptr) return;
  // The index now holds a part number, no longer the hand-table entry: weapon 1 is entry 49 there
  // but part 1 here.
  m_nIndex = k;
  ShowPart(k);
}

int HandModel::Release() {
  for (zyvActor& part : m_Parts) part.Release();
  return zyvCharacter::Release();
}

int HandModel::Update(float seconds) { return zyvActor::Update(seconds); }
