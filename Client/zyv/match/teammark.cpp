/*
 * Loads two flag textures and a model, and shows a team by making its flag the model's diffuse
 * texture. ShowTeam records the choice even when the model or flag is missing, but changes a
 * picture only after Load has made both.
 */
#include "match/teammark.h"

#include <new>

#include "kzzga.h"
#include "shell/classinfo.h"
#include "shell/resourceobject.h"
#include "shell/zyvactor.h"

namespace {

const char* const kFlagArchive = ".\\Textures\\ingameui.zga";
const char* const kFlagPictures[TEAM_MARK_FLAGS] = {".\\Textures\\BlueFlag.png", ".\\Textures\\RedFlag.png"};
const char* const kMarkArchive = ".\\Effects\\runtrail.zga";
const char* const kMarkMesh = ".\\Effects\\CH1_run01_smoke01.vmh";

}  // namespace

int zyvTeamMark::IsKindOf(const ClassInfo* target) const { return classzyvTeamMark.IsA(target); }

zyvTeamMark::~zyvTeamMark() { Release(); }

int zyvTeamMark::Load() {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kFlagArchive);
  for (int i = 0; i < TEAM_MARK_FLAGS; ++i) {
    if (CreateTextureResource(&m_pFlags[i])) m_pFlags[i]->Load(archive, kFlagPictures[i], 0);
  }
  KZCloseZGA(archive);
  // Cleared so that the closed archive's pointer is not carried into the second open.
  archive = nullptr;
  KZOpenZGA(&archive, kMarkArchive);
  m_pModel = new (std::nothrow) zyvActor();
  // A model without its mesh is dropped at once, so a null pointer stands for both failures below.
  if (m_pModel != nullptr && !m_pModel->LoadMesh(archive, kMarkMesh, ".\\Effects\\")) {
    delete m_pModel;
    m_pModel = nullptr;
  }
  KZCloseZGA(archive);
  // The flags loaded so far stay until Release.
  if (m_pModel == nullptr) return 0;
  m_pModel->SetScale(1.5f, 1.5f, 1.0f);
  ShowTeam(TEAM_MARK_RED);
  return 1;
}

void zyvTeamMark::ShowTeam(INT team) {
  m_nFlag = team == 0 ? TEAM_MARK_BLUE : TEAM_MARK_RED;
  TextureResource* flag = m_pFlags[m_nFlag];
  if (m_pModel != nullptr && flag != nullptr) m_pModel->SetDiffuseTexture(flag->GetHandle());
}

void zyvTeamMark::Release() {
  if (m_pModel != nullptr) {
    m_pModel->Release();
    delete m_pModel;
    m_pModel = nullptr;
  }
  // Taken by reference so that the null reaches the array; the flags are released but, unlike the
  // model, not deleted here.
  for (TextureResource*& flag : m_pFlags) {
    if (flag != nullptr) flag->Release();
    flag = nullptr;
  }
}
