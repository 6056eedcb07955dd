// The result screen's figure: the local player's robot dressed in its parts inside the
// model view, the outcome motion it plays and the level-up texts that replay with it.
#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/itemcodes.h"
#include "avatar/parttables.h"
#include "fx/zyvmesheffect.h"
#include "hud/zyvresultscene.h"
#include "net/playerrecords.h"

namespace {

const float kFigureScale = 180;
const float kTextScale = 120;
const char* const kResultMotions = ".\\Animations\\eggro_result_body.zga";
const char* const kResultMotionFile = ".\\Animations\\eggro_result_body.van";
const char* const kHandMotions = ".\\Animations\\eggro_result_hand.zga";
const char* const kHandMotionFile = ".\\Animations\\eggro_result_hand.van";
const char* const kAvatarMotions = ".\\Animations\\avatar_result.zga";
const char* const kAvatarMotionFile = ".\\Animations\\avatar_result.van";
const char* const kLevelUpArchive = ".\\Effects\\lvup.zga";
const char* const kLevelUpMotions = ".\\Animations\\lvup_motions.zga";
const char* const kEffectFolder = ".\\Effects\\";
const DWORD kAvatarModel = 2;
const DWORD kFirstText = 5, kLastText = 7;

struct LevelUpText {
  const char* mesh;
  const char* motion;
};
const LevelUpText kLevelUpTexts[3] = {{".\\Effects\\level_txt.vmh", ".\\Animations\\level_txt.van"},
                                      {".\\Effects\\up_txt.vmh", ".\\Animations\\up_txt.van"},
                                      {".\\Effects\\lvplan.vmh", ".\\Animations\\lvplan.van"}};

zyvMeshEffect* LoadLevelUpText(const LevelUpText& text) {
  auto* effect = new zyvMeshEffect();
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, kLevelUpArchive)) archive = nullptr;
  effect->LoadMesh(archive, text.mesh, kEffectFolder, 0);
  if (archive != nullptr) KZCloseZGA(archive);
  archive = nullptr;
  if (!KZOpenZGA(&archive, kLevelUpMotions)) archive = nullptr;
  if (effect->m_pMesh != nullptr) effect->LoadAnimation(archive, text.motion, 1);
  if (archive != nullptr) KZCloseZGA(archive);
  effect->SetPosition(0, 0, 0);
  effect->m_bVisible = 0;
  return effect;
}

zyvMeshEffect* TextModel(zyvUICModelView* view, DWORD index) {
  return static_cast<zyvMeshEffect*>(view->GetModel(index));
}

// The actor's animation has run out, or it has none.
bool MotionOver(const zyvActor* actor) {
  return actor == nullptr || actor->m_pMesh == nullptr || actor->m_pMesh->Animation() == nullptr ||
         actor->m_pMesh->IsAnimationOutside();
}

}  // namespace

void zyvResultScene::LoadFigure(const UserProfile& profile) {
  m_pModelView = new zyvUICModelView();
  m_pModelView->CreateFrame(50, 190, 210, 290, 1.0f, ".\\Textures\\ResultScene.zga", ".\\Textures\\ui_result.png",
                            nullptr, 0);
  const int robot = MechroModelOfNumber(profile.mechroIndex), avatar = profile.avatarValue - 1;
  zyvActor* body =
      m_pModelView->LoadModel(BodyArchive, CharacterMeshPath(BodyMeshName(robot).c_str()).c_str(),
                              ".\\Meshs\\Character\\", kResultMotions, kResultMotionFile, kFigureScale, 0, -1, 0);
  auto* hand = new HandModel();
  hand->Load(robot, kHandMotions, kHandMotionFile);
  auto* head = new AvatarModel();
  head->LoadWithMotion(avatar, kAvatarMotions, kAvatarMotionFile);
  auto* helmet = new HelmetModel();
  if (profile.helmetCode != 0)
    helmet->Load(profile.helmetCode, 0, 0, 1);
  else
    helmet->Load(avatar, 0, 0, 0);
  auto* goggles = new GoggleModel();
  const bool goggles_worn = profile.gogglesCode != 0;
  if (goggles_worn) goggles->LoadWithMotion(GogglesModelOfCode(profile.gogglesCode), 0, 0);
  for (zyvActor* part : {static_cast<zyvActor*>(hand), static_cast<zyvActor*>(head), static_cast<zyvActor*>(helmet),
                         static_cast<zyvActor*>(goggles)})
    m_pModelView->AddModel(part, kFigureScale, 0, -1, 0);
  m_pModelView->AttachPart(body, "Head", hand, "Head", 1);
  m_pModelView->AttachPart(body, "Head", head, "avatar_Bip01", 1);
  m_pModelView->AttachPart(head, "avatar_Bip01_HeadNub", helmet, "avatar_Bone01", 1);
  if (goggles_worn) m_pModelView->AttachPart(head, "avatar_Bip01_HeadNub", goggles, "item_Gogul_Bone01", 1);
  m_pModelView->SetAnimation(0, 0, 1);
  for (const LevelUpText& text : kLevelUpTexts) m_pModelView->AddModel(LoadLevelUpText(text), kTextScale, 0, 0, 0);
  __KZVECTOR at{};
  body->GetPosition(&at);
  for (DWORD index = 0; index < kFirstText; ++index) {
    if (index == 4 && !goggles_worn) continue;
    m_pModelView->GetModel(index)->SetPosition(at.x, at.y - 90, at.z);
  }
  m_pModelView->m_bVisible = 1;
}

void zyvResultScene::ShowOutcome() {
  if (m_pModelView == nullptr) return;
  const zyvActor* avatar = m_pModelView->GetModel(kAvatarModel);
  if (MotionOver(avatar)) {
    m_pModelView->SetAnimation(m_nResultKind, 1, 0);
    if (!m_bLevelUp) return;
    for (DWORD index = kFirstText; index <= kLastText; ++index) {
      zyvMeshEffect* text = TextModel(m_pModelView, index);
      text->m_bVisible = 1;
      text->SetAnimation(0, 0, 0, 1);
      text->SetPosition(-370, 0, 925);
      text->SetAlpha(0, 255, 0);
    }
  } else if (MotionOver(m_pModelView->GetModel(kLastText))) {
    TextModel(m_pModelView, kLastText)->m_bVisible = 0;
  }
}
