// The player character's body: the load that dresses the egg-robot with its part models
// and equipment, the hand-over of the match camera, and the release of all of it.
#include <iterator>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "avatar/itemcodes.h"
#include "avatar/partloading.h"
#include "avatar/parttables.h"
#include "fx/zyvchickenfx.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyveggshadow.h"
#include "fx/zyvfirepunchfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvitemeffect.h"
#include "fx/zyvpunchef.h"
#include "fx/zyvshieldfx.h"
#include "fx/zyvstartscene.h"
#include "fx/zyvstaticspritefx.h"
#include "fx/zyvtransformfx.h"
#include "match/armtables.h"
#include "match/matchworld.h"
#include "match/pcgauge.h"
#include "match/pcmotions.h"
#include "match/pcoutlet.h"
#include "match/teammark.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "shell/cameracontroller.h"
#include "shell/primitiveresource.h"
#include "shell/uicomponent.h"
#include "vyr.h"

namespace {

// The default arm slots by body colour: rows 0 to 11 are the bare hand's; rows 12 and 13
// shoot faster with more rounds and slower with one round.
const ArmSlot kHandSlot = {0, 100, 0.5f, 1, 0, 10, 1.0f, 150.0f, 10, 0, 0};
const ArmSlot kRow12Slot = {0, 60, 0.3f, 0, 45, 15, 1.0f, 150.0f, 15, 0, 0};
const ArmSlot kRow13Slot = {0, 200, 1.0f, 0, 10, 1, 1.0f, 150.0f, 1, 0, 0};

// The sounds of every character, then (after the avatar's voices) the boost and walk ones.
const int kCharacterSounds[] = {53,  54,  55,  56,  292, 293, 286, 287, 288, 290, 291, 237, 238, 242, 235,
                                236, 243, 244, 251, 252, 277, 278, 279, 280, 281, 282, 283, 284, 285};
const int kMoveSounds[] = {59, 58, 57, 60};
// Each id here is also in one of the two load lists above. 252 is the dash loop that StopDash
// stops as well, so a character released in mid-dash doesn't leave it playing.
const int kReleaseStops[] = {55, 286, 288, 235, 236, 252, 58, 60};
const int kVoicesPerAvatar = 4;
// The range is inclusive: avatars 0 to 14 have hit voices, and LoadSounds loads none for a number
// outside it.
const int kLastAvatar = 14;
const int kLastAvatarDownVoice = 232;
// What a character holds until its first slot names a weapon.
const INT kLoadedArmType = ARM_TYPE_TWIN;

// The motion set of a selector: 0 to 2 the normal set, 3 the T set, 4 the S set; -1 none.
int MotionSetOf(INT selector) {
  if (selector >= 0 && selector <= 2) return 0;
  if (selector == 3) return 1;
  if (selector == 4) return 2;
  return -1;
}

// A colour outside 0 to PC_BODY_COLOURS - 1 falls back to 0, so the body and hand models get an
// index within the table. The default arm slot is chosen from the raw look instead.
INT BodyColourIndex(INT colour) { return colour >= 0 && colour < PC_BODY_COLOURS ? colour : 0; }

// The back item and goggles looks count their models from 1, 0 wearing none; a look no
// model has wears none either, as an unknown item shows nothing. The model, or -1.
int BackItemModel(INT look) { return ItemTableIndex(look, 1, BAG_COUNT); }
int GogglesModel(INT look) { return ItemTableIndex(look, 1, GOGGLE_COUNT); }

// Actors hold the controller's inner camera, not the controller, and the mesh keeps its own copy
// of the pointer, so both must change together. A null controller clears both; a null actor is
// skipped.
void GiveCamera(zyvActor* actor, CameraController* camera) {
  if (actor == nullptr) return;
  actor->m_pCamera = camera != nullptr ? camera->m_pCamera : nullptr;
  if (actor->m_pMesh != nullptr) actor->m_pMesh->m_pCamera = actor->m_pCamera;
}

// For effects the character owns outright. The pointer is taken by reference, so the member itself
// ends up null and a second release passes over it.
template <typename T>
void ReleaseAndDelete(T*& effect) {
  if (effect == nullptr) return;
  effect->Release();
  delete effect;
  effect = nullptr;
}

// For counted resources: the character gives up its reference and never deletes the object, since
// others may still hold it.
template <typename T>
void DropReference(T*& picture) {
  if (picture != nullptr) picture->Release();
  picture = nullptr;
}

}  // namespace

// The result refers to a constant, which SetUpArmSlots copies into the character's own slots. Any
// colour other than 12 or 13, even one out of range, gets the bare hand.
const ArmSlot& PcDefaultArmSlot(INT body_colour) {
  if (body_colour == 12) return kRow12Slot;
  if (body_colour == 13) return kRow13Slot;
  return kHandSlot;
}

// The looks, outlet, ability and arm pool size must be set before this call. The body is loaded
// first because the parts are bound to its frames, and the parts are loaded before they are placed
// and bound.
zyvActor* zyvPC::Create() {
  zyvCharacter::Create();
  const INT colour = BodyColourIndex(m_nLook[PC_LOOK_BODY_COLOUR]);
  const int set = MotionSetOf(m_nLook[PC_LOOK_MOTION_SET]);
  LoadPartMesh(this, BodyArchive, CharacterMeshPath(BodyMeshName(colour).c_str()).c_str());
  // With no motion set (-1) the table must not be indexed, so the body gets no motion file here.
  if (set >= 0) LoadPartMotion(this, BodyMotionSets[set].archive, BodyMotionSets[set].file);
  LoadParts(colour, set);
  NoteModelMotions();
  PlayOnBodyAndParts(1, 1);
  PlaceParts();
  BindParts();
  m_vMove.Set(0.0f, 0.0f, 0.0f);
  m_fTurn = 0.0f;
  // Measured once the body is loaded. The height is one of the kept members, so a reset brings
  // this value back.
  m_fBodyHeight = GetModelHeight();
  MakeRocketArms();
  // The flash first: the first slot's arm sets its kind.
  m_pPunchFx = new zyvPunchEffect();
  m_pPunchFx->Create();
  m_pPunchFx->m_bAimCounter = m_bLocal;
  TakeProfile();
  LoadSounds();
  m_pRunSmoke = new RunSmokeFx();
  m_pRunSmoke->Create();
  // Last, because whatever stands now is what ResetToLoaded brings back: full HP and BP, the
  // prepared slots, the first arm and the number of rocket arms.
  KeepLoaded();
  return this;
}

// The members a match changes, each kept by KeepLoaded and restored by ResetToLoaded.
// Who the character is (player, team, looks, local) and what it holds (body, parts,
// effects, outlet, world, camera) are not among them.
const LoadedMembers<zyvPC>& zyvPC::LoadedMembersOfPc() {
  // The table holds pointers to members, not values, so one copy built on the first call serves
  // all characters. Its lists go by member type: integers, an empty one, floats, then vectors. A
  // new field that a match changes must be added here, or its value carries over into the next
  // match.
  static const LoadedMembers<zyvPC> members = {
      {&zyvPC::m_bInactive,        &zyvPC::m_nState,        &zyvPC::m_nRequestedState, &zyvPC::m_nPendingMoveBits,
       &zyvPC::m_nPrevState,       &zyvPC::m_nSpecialState, &zyvPC::m_bStartViewDone,  &zyvPC::m_bFlash,
       &zyvPC::m_bWasDown,         &zyvPC::m_bGrown,        &zyvPC::m_bShrunk,         &zyvPC::m_bZoom,
       &zyvPC::m_nBodyForm,        &zyvPC::m_bFlattened,    &zyvPC::m_bSyncPending,    &zyvPC::m_bReloading,
       &zyvPC::m_bInvisible,       &zyvPC::m_nSpecialGauge, &zyvPC::m_bSpecialReady,   &zyvPC::m_nArmSlot,
       &zyvPC::m_nArmType,         &zyvPC::m_nVolley,       &zyvPC::m_bExtraShot,      &zyvPC::m_nFormSavedScale,
       &zyvPC::m_nShotVariant,     &zyvPC::m_nRounds,       &zyvPC::m_nStatusKind,     &zyvPC::m_nStatusAlpha,
       &zyvPC::m_nStatusAlphaMax,  &zyvPC::m_nWeapon,       &zyvPC::m_nTeamCount1,     &zyvPC::m_nTeamCount2,
       &zyvPC::m_nRadarToggleTime, &zyvPC::m_bFireLock,     &zyvPC::m_bShield,         &zyvPC::m_nFireHeld,
       &zyvPC::m_bRadarAlert,      &zyvPC::m_bRadarKey,     &zyvPC::m_nSavedMoveBits,  &zyvPC::m_nFreezeValue,
       &zyvPC::m_nHeldKeys,        &zyvPC::m_bRadarShown,   &zyvPC::m_bLeft,           &zyvPC::m_bContact,
       &zyvPC::m_nActionLock,      &zyvPC::m_nMoveFlags},
      {},
      {&zyvPC::m_fDownTime,    &zyvPC::m_fShotTimer,   &zyvPC::m_fStatusShow,  &zyvPC::m_fAliveTime,
       &zyvPC::m_fBp,          &zyvPC::m_fSpeedFactor, &zyvPC::m_fStepYaw,     &zyvPC::m_fStepCos,
       &zyvPC::m_fStepSin,     &zyvPC::m_fHp,          &zyvPC::m_fHpBase,      &zyvPC::m_fSpinTime,
       &zyvPC::m_fStartTime,   &zyvPC::m_fStartTime2,  &zyvPC::m_fStatusFade,  &zyvPC::m_fShotDelay,
       &zyvPC::m_fScaleTime,   &zyvPC::m_fFlashTime,   &zyvPC::m_fFlashLength, &zyvPC::m_fStatusTime,
       &zyvPC::m_fAimPitch,    &zyvPC::m_fStateTime,   &zyvPC::m_fBodyHeight,  &zyvPC::m_fArmChangeTime,
       &zyvPC::m_fRespawnTime, &zyvPC::m_fJumpTime,    &zyvPC::m_fJumpHeight,  &zyvPC::m_fTurn},
      {&zyvPC::m_vMoveDir, &zyvPC::m_vMove, &zyvPC::m_vPosition, &zyvPC::m_vRotation, &zyvPC::m_vScale,
       &zyvPC::m_vRotationOffset}};
  return members;
}

// The slots, the ability and the arm count are kept beside the table, which lists only plain
// members. Of the rocket arms only the number is kept; the arms reset themselves.
void zyvPC::KeepLoaded() {
  m_Loaded.values.Keep(*this, LoadedMembersOfPc());
  m_Loaded.arm_slots = m_ArmSlots;
  m_Loaded.ability = m_Ability;
  m_Loaded.rocket_arms = m_RocketArms.size();
}

// Brings the character back to the state Create left, without loading any model again. Old effects
// are ended first, then the values restored, then the models and arms made to match them.
void zyvPC::ResetToLoaded() {
  HideStatusEffects();
  // Tested before the restore, which overwrites m_bRadarAlert. Afterwards the test would read the
  // loaded value and miss an alert that is still on.
  if (m_bRadarAlert) SetRadarAlert(0);
  m_Loaded.values.Restore(this, LoadedMembersOfPc());
  m_ArmSlots = m_Loaded.arm_slots;
  m_Ability = m_Loaded.ability;
  // These two pointers are not in the member table, so they are cleared by hand; otherwise the
  // character would keep pointing at objects of the match before.
  m_pGround = nullptr;
  m_pLastHitter = nullptr;
  // The arms a volley added beyond the loaded pool go; the pool rests with the loaded bullet.
  while (m_RocketArms.size() > m_Loaded.rocket_arms) {
    // Taken from the back, so the arms that stay keep their places. With 3 arms loaded and 5 now,
    // numbers 4 and 3 are closed and deleted, and 0 to 2 remain.
    m_RocketArms.back()->Close();
    delete m_RocketArms.back();
    m_RocketArms.pop_back();
  }
  for (zyvRocketArm* arm : m_RocketArms) arm->ResetToLoaded(1, 0);
  // After the slots are restored, because it reads the first of them to choose the weapon in hand.
  TakeFirstArm();
  // The actors take the restored values anew, and the parts follow the body.
  SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  SetRotationOffset(m_vRotationOffset.x, m_vRotationOffset.y, m_vRotationOffset.z);
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  for (zyvActor* part : parts) {
    if (part != nullptr) part->SetScale(1.0f, 1.0f, 1.0f);
  }
  StraightenModels();
  PlaceAll(m_vPosition, m_vRotation, 1);
  PlayOnBodyAndParts(1, 1);
}

// The bag and goggles objects are made even when the look wears none; they just stay without a
// model. That is why PlaceParts and BindParts ask the look again instead of testing the pointer.
void zyvPC::LoadParts(INT colour, int set) {
  const INT avatar = m_nLook[PC_LOOK_AVATAR];
  m_pAvatar = new AvatarModel();
  m_pHand = new HandModel();
  const MotionFile* avatar_motion = MotionSet(AvatarMotionSets, set);
  m_pAvatar->LoadWithMotion(avatar, avatar_motion->archive, avatar_motion->file);
  m_pHand->LoadWithMotionSet(colour, set);
  m_pHelmet = new HelmetModel();
  // A helmet look of 0 means none was chosen: the helmet then goes by the avatar's number, with 0
  // instead of 1 as the second argument.
  if (m_nLook[PC_LOOK_HELMET] != 0) {
    m_pHelmet->LoadVariant(m_nLook[PC_LOOK_HELMET], 1);
  } else {
    m_pHelmet->LoadVariant(avatar, 0);
  }
  m_pBag = new BagModel();
  const int bag = BackItemModel(m_nLook[PC_LOOK_BACK_ITEM]);
  if (bag >= 0) m_pBag->Load(bag);
  m_pGoggle = new GoggleModel();
  const int goggles = GogglesModel(m_nLook[PC_LOOK_GOGGLE]);
  if (goggles >= 0) m_pGoggle->Load(goggles);
  m_pFormBody1 = new ChangeCharacter();
  m_pFormBody1->Load(0);
  m_pFormBody2 = new ChangeCharacter();
  m_pFormBody2->Load(1);
  m_bHasParts = 1;
}

void zyvPC::PlaceParts() {
  const bool bag = BackItemModel(m_nLook[PC_LOOK_BACK_ITEM]) >= 0;
  const bool goggles = GogglesModel(m_nLook[PC_LOOK_GOGGLE]) >= 0;
  // An unworn bag or goggles goes in as null and is skipped below, as it has no model to place.
  zyvActor* placed[] = {
      m_pHand, bag ? m_pBag : nullptr, m_pAvatar, m_pHelmet, goggles ? m_pGoggle : nullptr, m_pFormBody1, m_pFormBody2};
  const Vec3 facing = Facing();
  for (zyvActor* actor : placed) {
    if (actor == nullptr) continue;
    actor->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    actor->SetRotation(facing.x, facing.y, facing.z);
  }
}

void zyvPC::StraightenModels() {
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  // The casts give the braced list a single element type, without which it would not compile.
  // Parts() must fill at least the first five entries.
  for (zyvActor* model : {parts[0], parts[1], parts[2], parts[3], parts[4], static_cast<zyvActor*>(m_pFormBody1),
                          static_cast<zyvActor*>(m_pFormBody2)}) {
    if (model != nullptr) model->SetRotationOffset(0.0f, 0.0f, 0.0f);
  }
}

// SetRotation calls this after turning the body, so Facing() already gives the new direction.
// Turning the body without it would leave the parts facing the old way.
void zyvPC::TurnParts() {
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  const Vec3 facing = Facing();
  for (zyvActor* part : parts) {
    if (part != nullptr) part->SetRotation(facing.x, facing.y, facing.z);
  }
}

// The links form a chain: the avatar, hand and bag hang on the body's head, and the helmet and
// goggles on the avatar's head. The strings are frame names inside the model files and must match
// them exactly.
void zyvPC::BindParts() {
  LinkPartFrame(m_pAvatar, "avatar_Bip01", this, "Head");
  BindPartFrame(m_pHand, "Head", this, "Head");
  if (BackItemModel(m_nLook[PC_LOOK_BACK_ITEM]) >= 0) {
    LinkPartFrame(m_pBag, "Head", this, "Head");
    LinkPartFrame(m_pBag, "item_back_Bone01", this, "Head");
  }
  LinkPartFrame(m_pHelmet, "avatar_Bone01", m_pAvatar, "avatar_Bip01_HeadNub");
  if (GogglesModel(m_nLook[PC_LOOK_GOGGLE]) >= 0)
    LinkPartFrame(m_pGoggle, "item_Gogul_Bone01", m_pAvatar, "avatar_Bip01_HeadNub");
}

// Tops the pool up to m_nRocketArmPool and adds nothing if it is already that large. The index is
// the size before the push, so a pool of 3 gets arms 0, 1 and 2. The arms borrow this character's
// bullet meshes, so they must not outlive them.
void zyvPC::MakeRocketArms() {
  while (m_RocketArms.size() < m_nRocketArmPool) {
    zyvRocketArm* arm = new zyvRocketArm();
    arm->m_pOwner = this;
    arm->m_pLink = ArmLink();
    arm->m_pWorld = m_pWorld;
    arm->m_pBulletMeshes = &m_BulletMeshes;
    arm->m_nArmIndex = static_cast<INT>(m_RocketArms.size());
    arm->Setup(1, 0);
    arm->m_bNoBroadcast = m_bNoBroadcast;
    m_RocketArms.push_back(arm);
  }
}

// The slots come first, because TakeFirstArm reads the front one and the list must not be empty by
// then. The ability's speed is a percentage: 120 gives a factor of 1.2.
void zyvPC::TakeProfile() {
  SetUpArmSlots();
  m_fHp = m_Ability.fHp;
  m_fBp = m_Ability.fBooster;
  m_nArmSlot = 0;
  TakeFirstArm();
  m_fSpeedFactor = m_Ability.fSpeed / 100.0f;
}

// Slots count weapons from 1 while the weapon calls count from 0, so weapon 3 is held and taken as
// 2. The slot list must not be empty.
void zyvPC::TakeFirstArm() {
  const INT weapon = m_ArmSlots.front().nWeapon;
  if (IsWeaponNumber(weapon)) {
    if (m_pHand != nullptr) HoldWeapon(weapon - 1);
    TakeWeapon(weapon - 1);
    return;
  }
  // No weapon named: the load's own arm, whose fists and flash carry none.
  TakeWeapon(0);
  // Set after TakeWeapon, so that the loaded type and the plain flash have the last word over what
  // weapon 0 would give.
  m_nArmType = kLoadedArmType;
  if (m_pPunchFx != nullptr) m_pPunchFx->m_nKind = 0;
}

// Slots naming weapons 5, 0 and 7 come out like this: the first gets nUnlimited -1 and shows as 4
// on the board, the second is left as it was, and the third gets 0 and shows as 6. Only the local
// character writes to the board.
void zyvPC::SetUpArmSlots() {
  if (m_ArmSlots.empty()) m_ArmSlots.push_back(PcDefaultArmSlot(m_nLook[PC_LOOK_BODY_COLOUR]));
  for (size_t i = 0; i < m_ArmSlots.size(); ++i) {
    ArmSlot& slot = m_ArmSlots[i];
    if (slot.nWeapon <= 0) continue;
    slot.nUnlimited = i == 0 ? -1 : 0;
    if (m_bLocal && Board() != nullptr) Board()->SetSlotRect(static_cast<INT>(i), slot.nWeapon - 1);
  }
}

// Avatar 3 makes 37 load calls: 29 common sounds, 4 voices and 4 move sounds. Avatar 14 makes 38
// with its extra down voice, and an avatar out of range 33.
void zyvPC::LoadSounds() {
  for (int id : kCharacterSounds) m_pOutlet->LoadSound(id);
  const INT avatar = m_nLook[PC_LOOK_AVATAR];
  if (avatar >= 0 && avatar <= kLastAvatar) {
    for (int r = 0; r < kVoicesPerAvatar; ++r) m_pOutlet->LoadSound(PcHitVoice(avatar, r));
    if (avatar == kLastAvatar) m_pOutlet->LoadSound(kLastAvatarDownVoice);
  }
  for (int id : kMoveSounds) m_pOutlet->LoadSound(id);
}

// The body and parts take the inner camera through GiveCamera, while the sprites and other effects
// take the controller itself. Effects may not exist yet, so each pointer is tested first.
void zyvPC::AttachToStage(CameraController* camera) {
  m_pCamera = camera;
  GiveCamera(this, camera);
  zyvActor* parts[PC_PART_COUNT];
  Parts(parts);
  for (zyvActor* part : parts) GiveCamera(part, camera);
  if (m_pRunSmoke != nullptr) m_pRunSmoke->SetCamera(camera);
  // Only the first arm of the pool is given the camera here.
  if (!m_RocketArms.empty()) m_RocketArms[0]->SetCamera(camera);
  zyvSpriteFx* sprites[] = {m_pStartFx, m_pPickupFx, m_pShadow, m_pItemUseFx, m_pFireFx};
  for (zyvSpriteFx* sprite : sprites) {
    if (sprite != nullptr) sprite->m_pCameraController = camera;
  }
  if (m_pFreezeFx != nullptr) m_pFreezeFx->SetCamera(camera);
  if (m_pChickenFx != nullptr) m_pChickenFx->SetCamera(camera);
  if (m_pSpriteFx != nullptr) m_pSpriteFx->SetCameraAll(camera);
}

// The sounds are stopped through the outlet, so it must still exist at this point.
int zyvPC::Release() {
  for (int id : kReleaseStops) m_pOutlet->StopSound(id);
  FreeBody();
  return 0;
}

// Frees what the character owns; the outlet, world and camera are only borrowed and stay
// untouched. Each pointer released here ends up null.
void zyvPC::FreeBody() {
  for (TextureResource*& picture : m_pTex) DropReference(picture);
  DropReference(m_pStatusQuad);
  DropReference(m_pStartQuad);
  DropReference(m_pStatusTex);
  ReleaseAndDelete(m_pCubeMesh);
  ReleaseAndDelete(m_pShadow);
  ReleaseAndDelete(m_pStartFx);
  ReleaseAndDelete(m_pItemUseFx);
  ReleaseAndDelete(m_pPickupFx);
  ReleaseAndDelete(m_pStartUfo);
  ReleaseAndDelete(m_pDashFx);
  ReleaseAndDelete(m_pTransformFx);
  ReleaseAndDelete(m_pFreezeFx);
  ReleaseAndDelete(m_pChickenFx);
  ReleaseAndDelete(m_pFireFx);
  ReleaseAndDelete(m_pPunchFx);
  ReleaseAndDelete(m_pShieldFx);
  ReleaseAndDelete(m_pRunSmoke);
  ReleaseAndDelete(m_pPopFx);
  ReleaseAndDelete(m_pNameTag);
  ReleaseAndDelete(m_pTeamMark);
  ReleaseAndDelete(m_pGauge);
  // Deleting a null pointer does nothing, so no test is needed.
  delete m_pSpriteFx;  // its sprites with it
  m_pSpriteFx = nullptr;
  // The parts hang on the body's and the avatar's frames: the helmet and goggles go
  // before the avatar, everything before the body.
  ReleaseAndDelete(m_pGoggle);
  ReleaseAndDelete(m_pHelmet);
  ReleaseAndDelete(m_pBag);
  ReleaseAndDelete(m_pHand);
  ReleaseAndDelete(m_pAvatar);
  ReleaseAndDelete(m_pFormBody1);
  ReleaseAndDelete(m_pFormBody2);
  for (zyvRocketArm* arm : m_RocketArms) {
    // An arm is closed before it is deleted, as in ResetToLoaded.
    arm->Close();
    delete arm;
  }
  m_RocketArms.clear();
  // After the arms, whose bullets are clones of these.
  m_BulletMeshes.Release();
  m_bHasParts = 0;
  m_bHasMotions = 0;
}
