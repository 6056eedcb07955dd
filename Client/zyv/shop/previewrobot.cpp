/*
 * Builds a robot from six part models, keeps their part numbers and turns and draws them as one
 * figure. Dressing first chooses the numbers, then reloads the parts, places them alike and links
 * their frames. Dragging adds each turn to a running angle that SpringBack later unwinds once the
 * drag has ended. The constructor only creates the part objects, so nothing is drawn until a dress
 * call has loaded the body, avatar, head and hand.
 */
#include "shop/previewrobot.h"

#include <windows.h>

#include <cmath>

#include "avatar/itemcodes.h"
#include "avatar/partloading.h"
#include "avatar/parttables.h"
#include "vyr.h"

namespace {

const float kPi = 3.14159265358979f;
// A drag of 320 pixels makes half a turn.
const float kRadiansPerPixel = kPi / 320;
const float kSpringBackSpeed = 5 * kPi;
const float kScale = 22;
const float kX = 0, kY = -25, kZ = 100;
// The turn starts from this rotation when the body has no model to read it from.
const __KZVECTOR kDragFallback = {0, -0.7f, 0};
const __KZVECTOR kSpringFallback = {0, 0, 0};

const char kBodyMotionArchive[] = ".\\Animations\\eggro_motions_body.zga";
const char kBodyMotionFile[] = ".\\Animations\\eggro_motions_body.van";
const char kHandMotionArchive[] = ".\\Animations\\eggro_result_hand.zga";
const char kHandMotionFile[] = ".\\Animations\\eggro_result_hand.van";
const DWORD kBodyMotionFlags = 2;

void Link(zyvActor* part, const char* part_frame, zyvActor* base, const char* base_frame) {
  LinkPartFrame(part, part_frame, base, base_frame);
}

void Place(zyvActor* part) {
  part->SetScale(kScale, kScale, kScale);
  part->SetPosition(kX, kY, kZ);
  part->SetRotation(0, 0, 0);
}

void DrawShaded(zyvActor* part) {
  VYRVMHDrawShader(part->Model(), CellShadingEffect, CellShadingTechnique, &zyvActor::CellShadingCallback);
}

}  // namespace

PreviewRobot::PreviewRobot()
    : m_nPartBody(0),
      m_nPartHand(0),
      m_nPartAvatar(0),
      m_nPartHelmet(0),
      m_nPartGoggle(0),
      m_nPartBag(0),
      m_nDressedItem(-1),
      m_bPreviewChanged(0),
      m_bDragging(0),
      m_fDragLastX(0),
      m_fDragLastY(0),
      m_fSpringBack(0),
      m_pBody(new zyvDynamicObject()),
      m_pAvatar(new AvatarModel()),
      m_pHead(new HelmetModel()),
      m_pHand(new HandModel()),
      m_pBag(new BagModel()),
      m_pGoggles(new GoggleModel()) {}

// The parts go before the body whose frames they hang on.
PreviewRobot::~PreviewRobot() {
  m_pGoggles.reset();
  m_pBag.reset();
  m_pHand.reset();
  m_pHead.reset();
  m_pAvatar.reset();
  m_pBody.reset();
}

// Trying on the item already worn returns early and saves a full reload. The dressed item starts
// at -1, so the first real item index always loads. The number is stored last, after the parts are
// loaded.
void PreviewRobot::DressPreview(int what, const UserProfile& own) {
  if (what == m_nDressedItem) return;
  ChoosePartNumbers(what, own);
  m_bPreviewChanged = 1;
  LoadParts();
  m_nDressedItem = what;
}

// Skips the check for an unchanged item, since the same PREVIEW_OWN_EQUIPMENT value can stand for
// different equipment after a change.
void PreviewRobot::DressOwn(const UserProfile& own) {
  ChoosePartNumbers(PREVIEW_OWN_EQUIPMENT, own);
  LoadParts();
  m_nDressedItem = PREVIEW_OWN_EQUIPMENT;
}

// A tried-on item changes only the numbers of its category, so try-ons add up; the own
// equipment sets them all.
void PreviewRobot::ChoosePartNumbers(int what, const UserProfile& own) {
  if (what == PREVIEW_OWN_EQUIPMENT) {
    m_nPartAvatar = own.avatarValue - 1;
    m_nPartBody = m_nPartHand = MechroModelOfNumber(own.mechroIndex);
    m_nPartHelmet = own.helmetCode;
    m_nPartGoggle = GogglesModelOfCode(own.gogglesCode) + 1;
    m_nPartBag = own.bagCode != 0 ? own.bagValue : 0;
    return;
  }
  const int code = ItemCodeOfIndex(what);
  const int model = ItemModelNumber(code);
  switch (ItemCategoryOf(code)) {
    case ITEM_AVATAR:
      m_nPartAvatar = model;
      // Clearing the helmet makes LoadParts show the new avatar's own head instead of a helmet
      // worn before.
      m_nPartHelmet = 0;
      break;
    case ITEM_MECHRO:
      m_nPartBody = m_nPartHand = model;
      break;
    case ITEM_PUNCH:
      // Punch hands are numbered after the hands that belong to bodies: model 1 becomes
      // HAND_BODY_COUNT. The body number stays, so the robot keeps its mechro and changes only its
      // hand.
      m_nPartHand = model + HAND_BODY_COUNT - 1;
      break;
    case ITEM_HELMET:
      m_nPartHelmet = model + 1;
      break;
    case ITEM_GOGGLES:
      m_nPartGoggle = model + 1;
      break;
    case ITEM_BAG:
      m_nPartBag = model + 1;
      break;
    default:
      break;
  }
}

// Reloads all parts from the current numbers. The meshes must be loaded before they are placed and
// linked, as linking looks up frames by name. Placing also sets the rotation to zero, so dressing
// faces the robot forward again.
void PreviewRobot::LoadParts() {
  m_pBody->Release();
  m_pBody->SetName("Eggro");
  LoadPartMesh(m_pBody.get(), BodyArchive, CharacterMeshPath(BodyMeshName(m_nPartBody).c_str()).c_str());
  {
    // The inner block ends the motion archive's lifetime before the other parts load. The
    // animation is loaded only if the body mesh arrived.
    PartArchive motions(m_pBody.get(), kBodyMotionArchive);
    if (m_pBody->Model() != nullptr) m_pBody->LoadAnimation(motions.Get(), kBodyMotionFile, kBodyMotionFlags);
  }
  m_pAvatar->SetName("Avatar");
  m_pAvatar->Load(m_nPartAvatar);
  m_pHead->SetName("Helmet");
  if (m_nPartHelmet != 0)
    m_pHead->LoadVariant(m_nPartHelmet, 1);
  else
    m_pHead->LoadVariant(m_nPartAvatar, 0);
  m_pHand->SetName("EggroHand");
  m_pHand->Load(m_nPartHand, kHandMotionArchive, kHandMotionFile);
  m_pGoggles->SetName("Goggle");
  // Number 0 skips the load and leaves the goggles object as it was, so linking and drawing test
  // the number too, not just the model. The back item works the same way.
  if (m_nPartGoggle != 0) m_pGoggles->Load(m_nPartGoggle - 1);
  m_pBag->SetName("Bag");
  if (m_nPartBag != 0) m_pBag->Load(m_nPartBag - 1);

  for (zyvActor* part : {static_cast<zyvActor*>(m_pBody.get()), static_cast<zyvActor*>(m_pAvatar.get()),
                         static_cast<zyvActor*>(m_pHand.get()), static_cast<zyvActor*>(m_pHead.get())})
    Place(part);
  if (m_nPartGoggle != 0) Place(m_pGoggles.get());
  if (m_nPartBag != 0) Place(m_pBag.get());
  LinkFrames();
  m_pBody->LoadCellShading();
}

// The frames form a chain: avatar, hand and back item hang on the body's head, while helmet and
// goggles hang on the avatar's. The avatar is therefore linked to the body before anything is
// linked to the avatar.
void PreviewRobot::LinkFrames() {
  Link(m_pAvatar.get(), "avatar_Bip01", m_pBody.get(), "Head");
  Link(m_pHand.get(), "Head", m_pBody.get(), "Head");
  if (m_nPartBag != 0) {
    Link(m_pBag.get(), "Head", m_pBody.get(), "Head");
    Link(m_pBag.get(), "item_back_Bone01", m_pBody.get(), "Head");
  }
  Link(m_pHead.get(), "avatar_Bone01", m_pAvatar.get(), "avatar_Bip01_HeadNub");
  if (m_nPartGoggle != 0) Link(m_pGoggles.get(), "item_Gogul_Bone01", m_pAvatar.get(), "avatar_Bip01_HeadNub");
}

void PreviewRobot::BeginDrag(float x, float y) {
  m_bDragging = 1;
  m_fDragLastX = x;
  m_fDragLastY = y;
}

void PreviewRobot::DragTo(float x, float y) {
  if (m_bDragging == 0) return;
  const float angle = (x - m_fDragLastX) * kRadiansPerPixel;
  __KZVECTOR rotation = kDragFallback;
  if (m_pBody->Model() != nullptr) m_pBody->m_pMesh->GetRotation(&rotation);
  // A move of 32 pixels to the right gives 0.1 pi, taken from the rotation here and added to
  // m_fSpringBack below, so SpringBack returns the robot by adding that angle back.
  rotation.y -= angle;
  TurnParts(rotation);
  m_fDragLastX = x;
  m_fDragLastY = y;
  m_fSpringBack += angle;
  // A whole turn looks the same as none, so it is dropped: 2.1 pi leaves 0.1 pi to spring back.
  // One subtraction is enough as long as a single move stays under 640 pixels.
  if (std::fabs(m_fSpringBack) > 2 * kPi) m_fSpringBack += m_fSpringBack > 0 ? -2 * kPi : 2 * kPi;
}

int PreviewRobot::OnPointerEvent(const VYREVENT& event, int blocked) {
  if (m_bDragging == 0) return 0;
  if (event.code == WM_LBUTTONUP) {
    EndDrag();
    return 1;
  }
  // A blocked move does not update the last pointer position, so the first move after the block
  // turns the robot by the whole distance covered meanwhile.
  if (event.code != WM_MOUSEMOVE || blocked) return 0;
  DragTo(static_cast<float>(event.a), static_cast<float>(event.b));
  return 1;
}

void PreviewRobot::SpringBack(float seconds) {
  if (m_bDragging != 0 || m_fSpringBack == 0) return;
  float step = seconds * kSpringBackSpeed * (m_fSpringBack > 0 ? 1 : -1);
  const float left = m_fSpringBack - step;
  // A changed sign means the step would overshoot. With 0.1 pi left and 0.03 seconds, the step is
  // 0.15 pi and would leave -0.05 pi, so exactly 0.1 pi is turned and the rest becomes 0. Without
  // this the robot would swing around its resting angle.
  if ((left > 0) != (m_fSpringBack > 0) || left == 0) {
    step = m_fSpringBack;
    m_fSpringBack = 0;
  } else {
    m_fSpringBack = left;
  }
  __KZVECTOR rotation = kSpringFallback;
  if (m_pBody->Model() != nullptr) m_pBody->m_pMesh->GetRotation(&rotation);
  rotation.y += step;
  TurnParts(rotation);
}

// Gives every part the same absolute rotation, so the figure turns as one. Goggles and back item
// are turned whenever they have a model, even if their number is 0.
void PreviewRobot::TurnParts(const __KZVECTOR& rotation) {
  for (zyvActor* part : {static_cast<zyvActor*>(m_pBody.get()), static_cast<zyvActor*>(m_pAvatar.get()),
                         static_cast<zyvActor*>(m_pHand.get()), static_cast<zyvActor*>(m_pHead.get())})
    part->SetRotation(rotation.x, rotation.y, rotation.z);
  if (m_pGoggles->Model() != nullptr) m_pGoggles->SetRotation(rotation.x, rotation.y, rotation.z);
  if (m_pBag->Model() != nullptr) m_pBag->SetRotation(rotation.x, rotation.y, rotation.z);
}

void PreviewRobot::Render(float seconds) {
  zyvActor* body = m_pBody.get();
  zyvActor* avatar = m_pAvatar.get();
  zyvActor* head = m_pHead.get();
  zyvActor* hand = m_pHand.get();
  if (body->Model() == nullptr || avatar->Model() == nullptr || head->Model() == nullptr || hand->Model() == nullptr)
    return;
  // The four parts are advanced first and shaded only after the relink, so they are shaded with
  // the frames of this frame's motion, not the last one's. Goggles and back item follow, already
  // linked to the moved frames.
  for (zyvActor* part : {body, avatar, head, hand}) part->Draw(seconds, nullptr);
  // The body has moved: the hung frames take its matrices again.
  LinkFrames();
  for (zyvActor* part : {body, hand, avatar, head}) DrawShaded(part);
  if (m_nPartGoggle != 0 && m_pGoggles->Model() != nullptr) {
    m_pGoggles->Draw(seconds, nullptr);
    DrawShaded(m_pGoggles.get());
  }
  if (m_nPartBag != 0 && m_pBag->Model() != nullptr) {
    m_pBag->Draw(seconds, nullptr);
    DrawShaded(m_pBag.get());
  }
}
