/*
 * Keeps up to nine room figures, each a name label plus a model view of linked part models. Load
 * claims a free entry and hands over to BuildFigure, which fills the view and the part arrays
 * under that entry's index; Pose then sets the parts at the slot's place. Move and Reload keep the
 * entry and change only its place or its figure. PlayEmote starts a motion, and Update puts a
 * figure back to idle once that motion has run out. A user id of 0 marks a free entry, and the
 * part arrays only borrow pointers from the view.
 */
#include "frontend/zyvsetupuser.h"

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/itemcodes.h"
#include "avatar/parttables.h"
#include "frontend/roomrules.h"
#include "net/gameclient.h"
#include "screen/basemodule.h"
#include "shell/gamerandom.h"
#include "shell/soundmanager.h"

namespace {

const char* const kViewArchive = ".\\avatar_idle1.zga";
const char* const kBodyMotions = ".\\Animations\\eggro_result_body.zga";
const char* const kBodyMotionFile = ".\\Animations\\eggro_result_body.van";
const char* const kHandMotions = ".\\Animations\\eggro_result_hand.zga";
const char* const kHandMotionFile = ".\\Animations\\eggro_result_hand.van";
const char* const kAvatarMotions = ".\\Animations\\avatar_result.zga";
const char* const kAvatarMotionFile = ".\\Animations\\avatar_result.van";
const D3DCOLOR kLabelColour = 0xFFFFFEFD;
const float kLabelWidth = 126, kLabelHeight = 18, kViewWidth = 126, kViewHeight = 162;

// The click-area places of slots 0 to 5; the figure's label and view hang from them.
const float kSlotPlace[kPlacedSlots][2] = {{119, 108}, {22, 283}, {131, 454}, {733, 108}, {832, 283}, {723, 454}};
// The figure's pose in the view's space by slot: position, then rotation in radians.
const float kPose[kPlacedSlots][6] = {
    {-32.5f, 17.5f, 100.0f, -0.196f, -0.798f, 0.123f},  {-43.5f, -1.5f, 100.0f, 0.0f, -0.896f, -0.024f},
    {-31.5f, -19.5f, 100.0f, 0.196f, -0.798f, -0.146f}, {32.5f, 17.5f, 100.0f, -0.196f, 0.674f, -0.122f},
    {41.5f, -1.5f, 100.0f, 0.0f, 0.772f, 0.0f},         {31.5f, -19.5f, 100.0f, 0.196f, 0.676f, 0.123f}};

// Row n - 1 holds emote n as motion, face and sound base. Motion 9 is absent because it belongs to
// the second form of emote 3. The nonzero bases lie 15 apart (68, 83, then 98 for that second
// form, 113, 128, 143), which leaves one sound for each avatar kind.
const EmoteForm kEmotes[14] = {{6, 1, 0},    {7, 2, 68}, {8, 3, 83},   {10, 4, 0},   {11, 5, 0},
                               {12, 6, 113}, {13, 7, 0}, {14, 8, 128}, {15, 9, 143}, {16, 10, 0},
                               {17, 11, 0},  {18, 8, 0}, {19, 2, 0},   {20, 2, 0}};
const EmoteForm kSecondLaugh = {9, 3, 98};

// Slots without a place (6 and 7) stand at the last placed slot's pose.
int PlacedSlot(int slot) { return slot < 0 ? 0 : (slot >= kPlacedSlots ? kPlacedSlots - 1 : slot); }

// The own player's profile comes from the session's own record without a check of userId. For a
// member the id at memberIndex must match as well, so an index that no longer fits the list gives
// null instead of another player's equipment.
const UserProfile* ProfileOf(INT userId, int memberIndex) {
  if (g_pGameClient == nullptr) return nullptr;
  if (memberIndex == RoomSlotAvatars::kOwnPlayer) return &g_pGameClient->Session().ownRecord.user.profile;
  const MemberList& members = g_pGameClient->Session().members;
  if (memberIndex < 0 || static_cast<size_t>(memberIndex) >= members.size()) return nullptr;
  if (members[memberIndex].user.playerId != userId) return nullptr;
  return &members[memberIndex].user.profile;
}

// Null parts, such as goggles that are not worn, are passed over. The flag changes only the order
// of the position and rotation calls, not their values.
template <class Part>
void Turn(Part* part, int slot, bool positionFirst) {
  if (part == nullptr) return;
  const float* pose = kPose[PlacedSlot(slot)];
  if (positionFirst) part->SetPosition(pose[0], pose[1], pose[2]);
  part->SetRotation(pose[3], pose[4], pose[5]);
  if (!positionFirst) part->SetPosition(pose[0], pose[1], pose[2]);
  part->SetScale(RoomSlotAvatars::kPoseScale, RoomSlotAvatars::kPoseScale, RoomSlotAvatars::kPoseScale);
}

}  // namespace

SlotFigureParts FigurePartsOf(const UserProfile& profile) {
  SlotFigureParts parts;
  parts.robot = MechroModelOfNumber(profile.mechroIndex);
  // Set before the helmet, which falls back on this index. With avatar value 3 and no helmet item,
  // avatar and helmet are both 2; with a valid helmet item 5 the helmet is 5 and helmetItem 1. A
  // helmet value beyond the table gives -1 while helmetItem stays 1, so the avatar's own helmet
  // does not step in.
  parts.avatar = ItemTableIndex(profile.avatarValue, 1, AVATAR_COUNT);
  parts.helmetItem = profile.helmetValue != 0 ? 1 : 0;
  // An item helmet n is entry n - 1 of the item helmets; the avatar's own by avatar.
  parts.helmet = parts.helmetItem
                     ? (profile.helmetValue >= 1 && profile.helmetValue <= ITEM_HELMET_COUNT ? profile.helmetValue : -1)
                     : parts.avatar;
  parts.goggle = GogglesModelOfCode(profile.gogglesCode);
  parts.back = ItemTableIndex(profile.bagValue, 1, BAG_COUNT);
  return parts;
}

bool EmoteFormOf(int emotion, bool second, EmoteForm* out) {
  if (emotion < 1 || emotion > 14) return false;
  *out = emotion == 3 && second ? kSecondLaugh : kEmotes[emotion - 1];
  return true;
}

// Avatar kinds count from 1, so base 68 with kind 4 gives sound 71. A kind outside the range would
// run into the next group's sounds.
int EmoteSound(const EmoteForm& form, int avatarKind) {
  if (form.soundBase == 0 || avatarKind < 1 || avatarKind > AVATAR_COUNT) return 0;
  return form.soundBase + avatarKind - 1;
}

RoomSlotAvatars::~RoomSlotAvatars() { ReleaseAll(); }

void RoomSlotAvatars::LabelPlace(int slot, float* x, float* y) {
  const int placed = PlacedSlot(slot);
  *x = kSlotPlace[placed][0] + 47.0f * SlotHalf(placed);
  *y = kSlotPlace[placed][1] + 118.0f;
}

// For slot 0 the view's top is 108 + 28 = 136; at 162 high it reaches to 298, so the label at 226
// lies within its height.
void RoomSlotAvatars::ViewPlace(int slot, float* x, float* y) {
  const int placed = PlacedSlot(slot);
  *x = kSlotPlace[placed][0] + 37.0f * SlotHalf(placed) + 10.0f;
  *y = kSlotPlace[placed][1] + 28.0f;
}

int RoomSlotAvatars::IndexOf(INT userId) const {
  // Free entries hold 0, so a search for 0 would otherwise find one of them.
  if (userId == 0) return -1;
  for (int i = 0; i < kEntries; ++i)
    if (m_Entries[i].userId == userId) return i;
  return -1;
}

SlotAvatarEntry* RoomSlotAvatars::Find(INT userId) {
  const int index = IndexOf(userId);
  return index < 0 ? nullptr : &m_Entries[index];
}

void RoomSlotAvatars::Load(INT userId, int slot, int memberIndex) {
  const UserProfile* profile = ProfileOf(userId, memberIndex);
  int index = -1;
  // Counting down without a stop leaves the lowest free index: with entries 0 and 2 taken, the
  // result is 1.
  for (int i = kEntries - 1; i >= 0; --i)
    if (m_Entries[i].userId == 0) index = i;
  if (profile == nullptr || index < 0 || userId == 0 || IndexOf(userId) >= 0) return;
  SlotAvatarEntry& entry = m_Entries[index];
  entry.userId = userId;
  entry.slot = slot;
  // Kept as the profile's value counted from 1, as EmoteSound expects, not as the model index
  // counted from 0.
  entry.avatarKind = profile->avatarValue;
  ScreenHost* host = GetScreenHost();
  float x = 0, y = 0;
  LabelPlace(slot, &x, &y);
  entry.label = new zyvUIComponent();
  entry.label->CreateFrame(x, y, kLabelWidth, kLabelHeight, 0.9f, WideString(), WideString(), nullptr, 1);
  entry.label->m_bDrawQuad = 0;
  entry.label->SetFont(host != nullptr ? host->MainFont() : nullptr, kLabelColour, 0, 0);
  entry.label->SetTextFormat(5);
  WideString name;
  name.AssignAnsi(profile->nickname);
  entry.label->SetWrappedText(name.text, 0);
  entry.label->m_bVisible = 1;
  ViewPlace(slot, &x, &y);
  BuildFigure(index, *profile, x, y);
}

// Expects an entry without a figure: it overwrites the view and part pointers without freeing what
// they held.
void RoomSlotAvatars::BuildFigure(int index, const UserProfile& profile, float x, float y) {
  const SlotFigureParts parts = FigurePartsOf(profile);
  auto* view = new zyvUICModelView();
  view->CreateFrame(x, y, kViewWidth, kViewHeight, 0.7f, kViewArchive, WideString(), nullptr, 0);
  m_Entries[index].view = view;
  m_pBody[index] = view->LoadModel(BodyArchive, CharacterMeshPath(BodyMeshName(parts.robot).c_str()).c_str(),
                                   CharacterMeshFolder, kBodyMotions, kBodyMotionFile, kViewScale, 0, 0, 0);
  auto* hand = new HandModel();
  hand->Load(parts.robot, kHandMotions, kHandMotionFile);
  auto* avatar = new AvatarModel();
  avatar->LoadWithMotion(parts.avatar, kAvatarMotions, kAvatarMotionFile);
  auto* helmet = new HelmetModel();
  helmet->Load(parts.helmet, 0, 0, parts.helmetItem);
  GoggleModel* goggle = nullptr;
  if (parts.goggle >= 0) {
    goggle = new GoggleModel();
    goggle->LoadWithMotion(parts.goggle, 0, 0);
  }
  BagModel* back = nullptr;
  if (parts.back >= 0) {
    back = new BagModel();
    back->LoadWithMotion(parts.back, 0, 0);
  }
  for (zyvActor* part : {static_cast<zyvActor*>(hand), static_cast<zyvActor*>(avatar), static_cast<zyvActor*>(helmet),
                         static_cast<zyvActor*>(goggle), static_cast<zyvActor*>(back)})
    if (part != nullptr) view->AddModel(part, kViewScale, 0, 0, 0);
  zyvActor* body = m_pBody[index];
  // The links form a chain: hand, avatar and back item hang from the body's head, while helmet and
  // goggles hang from the avatar's head and so follow it.
  view->AttachPart(body, "Head", hand, "Head", 1);
  view->AttachPart(body, "Head", avatar, "avatar_Bip01", 0);
  view->AttachPart(avatar, "avatar_Bip01_HeadNub", helmet, "avatar_Bone01", 0);
  if (goggle != nullptr) view->AttachPart(avatar, "avatar_Bip01_HeadNub", goggle, "item_Gogul_Bone01", 0);
  if (back != nullptr) view->AttachPart(body, "Head", back, "item_back_Bone01", 0);
  m_pHand[index] = hand;
  m_pAvatar[index] = avatar;
  m_pHelmet[index] = helmet;
  m_pGoggle[index] = goggle;
  m_pBack[index] = back;
  // Pose works from the part arrays and the entry's slot, so both must be filled by now.
  Pose(index, m_Entries[index].slot);
  if (body != nullptr) body->LoadCellShading();
  view->m_bVisible = 1;
}

// The view first (which puts its models at its centre), then every part at the slot's
// pose and one size, so a figure looks the same after a load, a move or a rebuild.
void RoomSlotAvatars::Pose(int index, int slot) {
  zyvUICModelView* view = m_Entries[index].view;
  if (view == nullptr) return;
  float x = 0, y = 0;
  ViewPlace(slot, &x, &y);
  view->MoveTo(static_cast<int>(x), static_cast<DWORD>(y));
  Turn(m_pBody[index], slot, false);
  Turn(m_pHand[index], slot, false);
  Turn(m_pAvatar[index], slot, false);
  Turn(m_pHelmet[index], slot, false);
  Turn(m_pGoggle[index], slot, true);
  Turn(m_pBack[index], slot, true);
}

void RoomSlotAvatars::Move(INT userId, int slot) {
  const int index = IndexOf(userId);
  if (index < 0) return;
  SlotAvatarEntry& entry = m_Entries[index];
  entry.slot = slot;
  float x = 0, y = 0;
  LabelPlace(slot, &x, &y);
  if (entry.label != nullptr) entry.label->SetPosition(x, y);
  Pose(index, slot);
}

// Takes away the figure but leaves label, user id and slot, which Reload builds on. The part
// pointers are cleared with the view because Update and PlayEmote test them for null before use.
void RoomSlotAvatars::DropFigure(int index) {
  SlotAvatarEntry& entry = m_Entries[index];
  // The view owns the part models it holds.
  UIDestroy(&entry.view);
  m_pBody[index] = nullptr;
  m_pHand[index] = nullptr;
  m_pAvatar[index] = nullptr;
  m_pHelmet[index] = nullptr;
  m_pGoggle[index] = nullptr;
  m_pBack[index] = nullptr;
}

// Ends with user id 0, which makes the entry free for Load again.
void RoomSlotAvatars::FreeEntry(int index) {
  SlotAvatarEntry& entry = m_Entries[index];
  if (entry.label != nullptr) entry.label->m_bVisible = 0;
  UIDestroy(&entry.label);
  DropFigure(index);
  for (zyvUIComponent*& spare : entry.spare) UIDestroy(&spare);
  entry.userId = 0;
  entry.slot = 0;
  entry.avatarKind = 0;
}

void RoomSlotAvatars::Remove(INT userId) {
  const int index = IndexOf(userId);
  if (index >= 0) FreeEntry(index);
}

void RoomSlotAvatars::Reload(INT userId) {
  if (g_pGameClient == nullptr) return;
  // Only the member list is searched, not the own record. Both lookups come before DropFigure, so
  // a user without a record keeps the figure already shown.
  const std::vector<size_t> found = FindMembers(g_pGameClient->Session().members, userId);
  const int index = IndexOf(userId);
  if (found.empty() || index < 0) return;
  const UserProfile& profile = g_pGameClient->Session().members[found.front()].user.profile;
  DropFigure(index);
  m_Entries[index].avatarKind = profile.avatarValue;
  float x = 0, y = 0;
  ViewPlace(m_Entries[index].slot, &x, &y);
  BuildFigure(index, profile, x, y);
}

void RoomSlotAvatars::PlayEmote(INT userId, int emotion) {
  const int index = IndexOf(userId);
  EmoteForm form{};
  if (index < 0 || emotion == 0) return;
  // The random draw happens only for emote 3, where an odd number picks the second form.
  if (!EmoteFormOf(emotion, emotion == 3 && GameRandom() % 2 == 1, &form)) return;
  if (m_pAvatar[index] != nullptr) m_pAvatar[index]->SetFaceExpression(1, form.face);
  for (zyvActor* part :
       {m_pBody[index], static_cast<zyvActor*>(m_pHand[index]), static_cast<zyvActor*>(m_pAvatar[index])})
    if (part != nullptr) part->SetAnimation(static_cast<DWORD>(form.motion), 1, 0, 1);
  const int sound = EmoteSound(form, m_Entries[index].avatarKind);
  if (sound != 0 && g_pSoundManager != nullptr) g_pSoundManager->Play(sound, nullptr, nullptr, 0);
}

// The body's animation decides for the whole figure: once it is outside, body, hand and avatar
// return to motion 0 together and the face to 0. A figure whose body has no mesh or animation is
// skipped.
void RoomSlotAvatars::Update(float) {
  for (int i = 0; i < kEntries; ++i) {
    zyvActor* body = m_pBody[i];
    if (body == nullptr || body->m_pMesh == nullptr || body->m_pMesh->Animation() == nullptr) continue;
    if (!body->m_pMesh->IsAnimationOutside()) continue;
    for (zyvActor* part : {body, static_cast<zyvActor*>(m_pHand[i]), static_cast<zyvActor*>(m_pAvatar[i])})
      if (part != nullptr) part->SetAnimation(0, 1, 1, 1);
    if (m_pAvatar[i] != nullptr) m_pAvatar[i]->SetFaceExpression(0, 0);
  }
}

void RoomSlotAvatars::Render(float seconds) {
  for (SlotAvatarEntry& entry : m_Entries) {
    if (entry.label != nullptr) entry.label->Render(seconds);
    if (entry.view != nullptr) entry.view->Render3D(seconds, 1);
  }
}

void RoomSlotAvatars::ReleaseAll() {
  for (int i = 0; i < kEntries; ++i) FreeEntry(i);
}
