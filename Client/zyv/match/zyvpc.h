// The player character of a match: one for the local player and one for every other
// member of the room. It is the egg-robot body with five part models that follow it
// (avatar, hand, helmet, back item, goggles), two transformation bodies, a pool of
// rocket arms and the character's effects; its state machine turns requests into
// motions, sounds and messages once per frame, the same way on every client.
#pragma once

#include <vector>

#include "avatar/zyvcharacter.h"
#include "fx/meshsprite.h"
#include "kzdef.h"
#include "match/loadedvalues.h"
#include "match/matchlink.h"
#include "match/pcoverlayrules.h"
#include "shell/zyvmath.h"

class AvatarModel;
class BagModel;
class CameraController;
class ChangeCharacter;
class CharacterOutlet;
class DashEffect;
class FontResource;
class GoggleModel;
class HandModel;
class HelmetModel;
struct MatchWorld;
class AimTarget;
class MatchHudBoard;
class MatchRadar;
class RocketArmLink;
class PopFx;
class PrimitiveResource;
class RunSmokeFx;
class ShieldFx;
class TextureResource;
class TransformFx;
class WorldQuery;
class zyvChickenFx;
class zyvEggShadow;
class zyvFirePunchFx;
class zyvFreezeFx;
class zyvItemPickupFx;
class zyvItemUseFx;
class zyvMap;
class zyvMeshEffect;
class zyvPCGauage;
class zyvPunchEffect;
class zyvRocketArm;
class zyvStartEffect;
class zyvStartScene;
class zyvStaticSpriteFX_EX;
class zyvTeamMark;
class zyvUIComponent;

// Move bits: the character's m_nMoveFlags, its saved and pending bits and the wire.
enum PcMoveBit : INT {
  PC_MOVE_FORWARD = 0x01,
  PC_MOVE_BACK = 0x02,
  PC_MOVE_LEFT = 0x04,
  PC_MOVE_RIGHT = 0x08,
  PC_MOVE_BOOST = 0x10,     // boost jump under way
  PC_MOVE_DISABLED = 0x20,  // the bits cannot be replaced while it is set
  PC_MOVE_DASH = 0x40,
  PC_MOVE_NONE_PENDING = 0x80,  // as the whole pending value: nothing pending
};

enum PcState : INT {
  PC_STATE_IDLE = 0,
  PC_STATE_MOVING = 1,
  PC_STATE_BOOST_START = 2,
  PC_STATE_BOOST_RISING = 3,
  PC_STATE_BOOST_TOP = 4,
  PC_STATE_LANDING = 5,
  PC_STATE_ATTACK = 6,
  PC_STATE_HIT = 7,
  PC_STATE_DOWN = 8,
  PC_STATE_ENTERING = 11,
  PC_STATE_START_POSE = 12,
  PC_STATE_GROWING = 15,
  PC_STATE_SHRINKING = 16,
  PC_STATE_HEAVY_LANDING = 17,
  PC_STATE_NONE = 18,  // only as a request: nothing requested
};

#define PC_PART_COUNT 5
#define PC_ROCKET_ARM_POOL 5
#define PC_LOOK_COUNT 7
#define PC_TEX_COUNT 6
// The pictures of m_pTex: the two status pictures, the three start signs, the disguise
// cube's texture.
enum PcTexture : INT {
  PC_TEX_REACTION = 0,
  PC_TEX_DEAD = 1,
  PC_TEX_START = 2,
  PC_TEX_CUBE = 5,
};
#define PC_BODY_COLOURS 49
// The booster key in m_nHeldKeys (the movement keys use their move bits).
#define PC_HELD_BOOST 0x10

// The owned effects the physics step updates while they run, one bit each in the word
// of zyvPC::RunningEffects.
enum PcEffectBit : INT {
  PC_FX_START = 0x001,
  PC_FX_PICKUP = 0x002,
  PC_FX_SHIELD = 0x004,
  PC_FX_CUBE = 0x008,
  PC_FX_FREEZE = 0x010,
  PC_FX_CHICKEN = 0x020,
  PC_FX_FIRE = 0x040,
  PC_FX_POP = 0x080,
  PC_FX_ITEM_USE = 0x100,
  PC_FX_PUNCH = 0x200,
  PC_FX_DASH = 0x400,
};

// The appearance values of m_nLook, in order.
enum PcLook : INT {
  PC_LOOK_BACK_ITEM = 0,
  PC_LOOK_BODY_COLOUR = 1,
  PC_LOOK_AVATAR = 2,
  PC_LOOK_GOGGLE = 3,
  PC_LOOK_HELMET = 4,
  PC_LOOK_MOTION_SET = 5,
  PC_LOOK_ROOM_SLOT = 6,
};

// One equipped arm.
struct ArmSlot {
  INT nWeapon;      // item code - 13000
  INT nRange;       // given to the rocket arm
  float fInterval;  // seconds between shots; the unit of the volley timing
  INT nValue;       // passed on unread
  INT nMaxRounds;   // cap of the ammunition pick-up
  INT nLoadRounds;  // rounds of one load
  float fHudValue;  // the HUD's arm-slot value; the shot delay after a reload
  float fSpeed;     // projectile speed
  INT nKeptRounds;  // rounds kept while another arm is selected
  INT nUnlimited;   // -1 unlimited
  INT nClass;       // 6 cancels dashing
};

// The player's mechro values as the match loader hands them over.
struct AbilityRecord {
  float fHp;
  float fSpeed;  // the move-speed factor is this / 100
  float fBooster;
  INT nArmCount;
};

// The arm slot a character without equipped arms gets, by body colour; a colour without
// a row of its own takes row 0's.
const ArmSlot& PcDefaultArmSlot(INT body_colour);

// The camera's viewing direction (unit length); straight ahead (0, 0, 1) without a
// camera.
Vec3 CameraViewDirection(const CameraController* camera);

class zyvPC : public zyvCharacter, public MatchCharacter {
 public:
  zyvPC();
  // The character of player `player_id`: the key of every lookup by id, fixed for the
  // character's life.
  explicit zyvPC(INT player_id);
  // Slot 1: whatever Release has not freed yet goes too (no sound is touched).
  ~zyvPC() override;

  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  // Slot 2 (Load): body, motion set, parts, transformation bodies, rocket arms, the
  // default arm slot, energies, sounds, run smoke and punch effect.
  zyvActor* Create() override;
  void Load() { Create(); }
  // Slot 3: stops the loop sounds and frees pictures, effects, parts and rocket arms.
  int Release() override;
  // What the character is now (Create ends with it: its place, gauges, arms and every
  // value of its state machine) is what ResetToLoaded goes back to.
  void KeepLoaded();
  // Back to what KeepLoaded kept: standing idle with its gauges, arms and ammunition as
  // loaded, every status (size, form, freeze, chicken, fire, shield, disguise,
  // invisibility, zoom, radar alert, special attack) ended and its rocket arms at rest;
  // the loaded body, parts and effects stay.
  void ResetToLoaded();
  // Slot 20: the state machine, once per frame.
  virtual void UpdateState(float seconds);
  // The rocket arms fly, hit and end their effects, as each physics step has them do; not
  // while the start pose runs.
  void UpdateRocketArms(float seconds);
  // Slot 21: takes `bits` unless the current bits hold 0x20 or equal them.
  virtual void SetMoveBits(INT bits);

  void SetAbilities(const AbilityRecord& record);
  void AddArmSlot(const ArmSlot& slot);
  // The abilities and arm slots given take effect, as Create takes them: the default
  // arm slot when none was given, the first arm unlimited, the first slot selected and
  // the gauges full.
  void TakeProfile();
  void SetHp(float hp);
  void ShowStatusPicture(int kind, float show, float fade, int max_alpha);
  int IsInvulnerable() const;
  int IsMotionDone(DWORD index) const;
  void AttachToStage(CameraController* camera);

  // Requests, under the priority rules.
  void RequestState(INT state, INT cause) override;
  void RequestLanding();
  INT SetPendingMoveBits(INT bits, INT spare);
  void ClearMoveBits(INT bits);
  // A remote character's state change as the sender made it (message 8035).
  void ApplyRemoteMove(INT prev_state, INT state, INT saved_bits, INT bits, float mx, float my, float mz);
  // The local character back at a free spawn point with full energies.
  void Respawn();
  // Standing at `at` with its parts, facing `heading`, as a character that has just come
  // into the match: idle with no state requested, no move bits set, pending, saved or
  // held, no movement, jump or ground under it, its alive time from zero.
  void StandFresh(const __KZVECTOR& at, float heading);
  // The spawn frame index of one random draw.
  INT PickSpawnPoint();

  // The size the cubes go by.
  INT GetSizeState() const override {
    if (m_bGrown) return PLAYER_SIZE_ENLARGED;
    return m_bShrunk ? PLAYER_SIZE_SHRUNK : PLAYER_SIZE_NORMAL;
  }

  // The body of the current form: a transformation body in forms 1 and 2, else this.
  zyvActor* FormBody();
  // The five part models in the order the state machine drives them: hand, back item,
  // avatar, helmet, goggles (null entries skipped by the users).
  void Parts(zyvActor* out[PC_PART_COUNT]) const;
  // The current motion of `actor`'s mesh, -1 without a motion set.
  static INT CurrentMotion(const zyvActor* actor);
  // 1 when `actor`'s current motion plays once and has run out.
  static int MotionDone(const zyvActor* actor);

  // Movement keys, booster key, dash and radar key: down / on = 1 for a press.
  void OnForwardKey(int down);
  void OnBackKey(int down);
  void OnLeftKey(int down);
  void OnRightKey(int down);
  virtual void SetBoosting(int on);  // slot 19
  void SetDash(int on);
  void ToggleRadar(int unused);
  int IsDashing() const;
  // 1 while the character walks on its feet: it moves, neither in a boost jump nor with
  // its move bits held; the follow camera bobs with its steps.
  int IsStepping() const;

  // Arms and firing. `basic` is the right button's shot, which needs no rounds.
  int CanFire(int basic) const;
  // 0 when the arm of slot n (counted from 1) may be asked for now.
  int IsArmBlocked(int n) const;
  // The mouse wheel: asks for the next arm that is there (direction 0) or the previous;
  // 1 when it asked.
  int NextArm(int direction);
  // The server's answer to an arm request: weapon number and slot index.
  void ChangeArm(int weapon, int slot) override;
  // Another player's reload.
  void SelectArmFromSlot() override;
  void AddAmmo(int rounds) override;
  // A shot along the camera (local) or at the sender's aim (another player's shot):
  // the attack starts and, for the local character, the rocket arm flies. `aim`
  // receives the aimed-at point. 1 when the shot went.
  int Fire(Vec3* aim);
  // The attack's extra shots (arm types 2 and 4), each once its time has come.
  void FireVolley();
  // Launches a rocket arm from `pos` turned by `rot`, hit-tested along the ray from
  // `origin` in `dir`.
  void FireRocketArm(const __KZVECTOR& pos, const __KZVECTOR& rot, const __KZVECTOR& origin, const __KZVECTOR& dir,
                     int basic);
  // The hit message of rocket arm `n`: object `key`/`id` struck at (x, y, z).
  void ApplyRocketArmHit(int n, INT key, INT id, float x, float y, float z);
  void SetZoomView(int on) override;
  // The selected arm slot, or null when the selection points at none.
  const ArmSlot* SelectedArm() const;

  // Items, as the server reports their use and their end.
  // Item kinds 0 to 12 take effect (refills, invisibility, shield, cube disguise, the
  // match-wide drop and bomb chain); other kinds change nothing.
  void ApplyItem(INT kind) override;
  // Ends a lasting item: 2 invisibility, 3 shield, 9 cube disguise.
  void EndItem(INT kind) override;
  void RefillHp();
  void RefillBp();
  void SetInvisible(INT on);

  // Statuses started by items and by the server.
  void SetShield(INT on, INT kind) override;
  void SetCubeDisguise(INT on) override;
  void SetFreeze(INT on) override;
  void SetChicken(INT on) override;
  void SetBurning(INT on) override;
  void SetTransform(INT on, INT form) override;
  void SetScale(INT kind, INT on) override;
  using zyvActor::SetScale;
  void SetRadarAlert(INT on) override;
  void SetSpecialAttackState(INT state) override;
  void PlayHitVoice() override;
  void PlayHitVoiceAlt() override;
  void PlayCriticalSound() override;

  // The protocol client's view of the character (each forwards to the operation above
  // or to the field it names).
  INT IsLeft() const override { return m_bLeft; }
  void SetLeft(INT left) override { m_bLeft = left; }
  INT GetTeam() const override { return m_nTeam; }
  void GetPose(PoseRecord* pose) const override;
  void ApplyRemoteMove(BYTE previous_state, BYTE state, BYTE move_bits, BYTE flags, float x, float y, float z) override;
  void SetPosition(float x, float y, float z) override;
  // The body turned, and its part models turned to where it faces.
  void SetRotation(float x, float heading, float z) override;
  // Where the robot faces: its rotation and the half turn its body's model stands at (its
  // rotation offset), the transformation spin's turn left out. Its part models are put
  // at it, its effects start from it, and the others are told it.
  Vec3 Facing() const;
  void Fire(float x, float y, float z) override;
  void SetAimPitch(float pitch) override { m_fAimPitch = pitch; }
  void FireRocketArm(const float values[6], INT basic) override;
  void ApplyRocketArmHit(INT key, BYTE arm_number, WORD id, float x, float y, float z) override;
  void SetHp(INT hit_points) override;
  INT IsInSpecialAttack() const override { return m_nSpecialState != 0 ? 1 : 0; }
  void SetSpecialGauge(INT value) override { m_nSpecialGauge = value; }
  void Contact(MatchCharacter* other, const float vector[3]) override;
  void Flatten() override;
  void ClearContactFlag() override { m_bContact = 0; }
  void ClearAttachedFlag() override;
  void SetAbilityFactor(float factor) override { m_fSpeedFactor = factor; }
  void SetHpBase(float hit_points) override { m_fHpBase = hit_points; }
  INT GetOwnCounter() const override { return m_nTeamCount1; }
  void SetOwnCounter(INT value) override { m_nTeamCount1 = value; }
  INT GetOtherCounter() const override { return m_nTeamCount2; }
  void SetOtherCounter(INT value) override { m_nTeamCount2 = value; }

  // The grow and shrink time lines and the transformation spin, once per physics step.
  void UpdateGrow(float seconds);
  void UpdateShrink(float seconds);
  void UpdateSpin(float seconds);

  // The physics step (slot 5) and the contacts other objects test and report.
  int Update(float seconds) override;
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) override;
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                          void* extra) override;
  zyvActor* RayHit(VYRIPICKRAY* ray, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                   zyvActor* skip, __KZVECTOR* out_normal) override;
  // The blast of the exploding cube `cube`.
  void NotifyNeighbours(zyvActor* cube, INT word) override;
  // The collision radius and height at the current scale.
  float ContactRadius() const;
  float ContactHeight() const;
  // The opponent the camera looks at within 256 units (the opponents' name tags hidden
  // first), or null.
  zyvPC* OpponentUnderCursor();

  // Effects and overlays.
  // The owned effects that run now (PcEffectBit), each by its own state: those the
  // physics step updates.
  INT RunningEffects() const;
  // The status picture's fade and its end, once per physics step.
  void UpdateStatusPicture(float seconds);
  // The pick-up flash at the character, once it has picked up an item.
  void PlacePickupEffect();
  // The name tag's text and colour; its team mark and HP bar show for the other side
  // (`flag` 0) with the pictures of `team`.
  void SetNameTag(const char* text, INT team, INT flag);
  // A remote character's name tag and HP bar over its head, before it moves.
  void PlaceNameTag();
  // Builds the character's effects, pictures, name tag, team mark and HP bar and loads
  // the character (slot 2) among them; with a map the character stands at the spawn
  // frame of its room slot. `looks` are the first six appearance values.
  void CreateEffects(zyvMap* map, INT slot, const INT looks[PC_LOOK_COUNT - 1]);
  // The effect pass: each effect the character owns, while it runs.
  void RenderEffects(float seconds);
  // The rocket arms and the punch (not in the start pose), then the status picture over
  // the client area while it is shown.
  void RenderArmsAndStatus(float seconds);
  // A remote character's HP bar, unless it is invisible.
  void RenderGauge(float seconds);
  // The character pass (slot 18): the local character's start under the start signs, a
  // remote character's name tag, the text sprites, the body and parts by its statuses
  // and the run smoke.
  virtual void RenderOverlay(float seconds);
  // How the character pass shows the body now, and the transparency it blends with
  // (opaque: no blending).
  PcBodyShow BodyShow(INT* alpha) const;
  // The local character's start of the match in states 11 and 12: camera, signs, the
  // drop from the start craft. Always 1 (it holds the character).
  int RunStartSequence(float seconds);
  // Selects `motion` on the mesh of `model` (`blend` also puts the model in its rest pose
  // and the motion at its start); `restart` plays it again from its first frame, looping;
  // it then runs at `speed` ticks a second. Nothing without a mesh.
  static void PlayPartMotion(zyvActor* model, DWORD motion, int blend, float speed, INT restart);

  // What the physics step reads every frame, side by side so that a character's step
  // touches few cache lines; what it reads only on some frames, and what the other
  // passes read, follows.
  INT m_bInactive = 0;
  INT m_bLocal = 0;
  INT m_nState = PC_STATE_IDLE;
  INT m_nRequestedState = PC_STATE_NONE;
  INT m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
  INT m_nPrevState = PC_STATE_IDLE;
  INT m_nSpecialState = 0;
  INT m_bStartViewDone = 0;
  INT m_bFlash = 0;
  INT m_bWasDown = 0;
  INT m_bGrown = 0;
  INT m_bShrunk = 0;
  INT m_bZoom = 0;
  INT m_nBodyForm = 0;
  INT m_bFlattened = 0;
  // Noted when the character loads its models and cleared when it frees them: the parts
  // and transformation bodies are there, and some model (body, transformation body,
  // avatar or hand) has motions to play.
  INT m_bHasParts = 0;
  INT m_bHasMotions = 0;
  INT m_bSyncPending = 0;
  INT m_bReloading = 0;
  INT m_bInvisible = 0;
  INT m_nSpecialGauge = 0;
  INT m_bSpecialReady = 0;
  INT m_nArmSlot = 0;
  INT m_nArmType = 1;
  INT m_nVolley = 0;
  INT m_bExtraShot = 0;
  INT m_nTeam = 0;
  float m_fDownTime = 0.0f;
  float m_fShotTimer = 1.0f;
  float m_fStatusShow = 0.0f;
  float m_fAliveTime = 0.0f;
  float m_fBp = 500.0f;
  float m_fSpeedFactor = 0.0f;
  Vec3 m_vMoveDir;

 private:
  // What the physics step works out again only when what it comes from has changed.
  float m_fStepYaw = 0.0f;  // the heading m_fStepCos and m_fStepSin belong to
  float m_fStepCos = 1.0f;
  float m_fStepSin = 0.0f;

 public:
  // Where the sounds and the messages of this character go; the game's by default.
  CharacterOutlet* m_pOutlet;
  WorldQuery* m_pWorld = nullptr;
  // The match this character plays in; its maker sets it, null outside a match.
  MatchWorld* m_pMatchWorld = nullptr;
  zyvStaticSpriteFX_EX* m_pSpriteFx = nullptr;
  std::vector<zyvRocketArm*> m_RocketArms;
  // The bullet meshes the arms clone, each kind read once.
  EffectMeshStore m_BulletMeshes;
  // The rocket arms Load makes before the first shot, which ResetToLoaded keeps; a shot
  // while all of them fly adds one.
  size_t m_nRocketArmPool = PC_ROCKET_ARM_POOL;
  std::vector<ArmSlot> m_ArmSlots;
  zyvUIComponent* m_pNameTag = nullptr;
  zyvPCGauage* m_pGauge = nullptr;
  CameraController* m_pCamera = nullptr;
  MatchRadar* m_pRadar = nullptr;
  zyvActor* m_pGround = nullptr;
  RunSmokeFx* m_pRunSmoke = nullptr;
  zyvEggShadow* m_pShadow = nullptr;
  TransformFx* m_pTransformFx = nullptr;
  // The owned effects, in the order of their bits in RunningEffects.
  zyvStartEffect* m_pStartFx = nullptr;
  zyvItemPickupFx* m_pPickupFx = nullptr;
  ShieldFx* m_pShieldFx = nullptr;
  zyvMeshEffect* m_pCubeMesh = nullptr;
  zyvFreezeFx* m_pFreezeFx = nullptr;
  zyvChickenFx* m_pChickenFx = nullptr;
  zyvFirePunchFx* m_pFireFx = nullptr;
  PopFx* m_pPopFx = nullptr;
  zyvItemUseFx* m_pItemUseFx = nullptr;
  zyvPunchEffect* m_pPunchFx = nullptr;
  DashEffect* m_pDashFx = nullptr;
  HandModel* m_pHand = nullptr;
  BagModel* m_pBag = nullptr;
  AvatarModel* m_pAvatar = nullptr;
  HelmetModel* m_pHelmet = nullptr;
  GoggleModel* m_pGoggle = nullptr;
  ChangeCharacter* m_pFormBody1 = nullptr;
  ChangeCharacter* m_pFormBody2 = nullptr;
  zyvTeamMark* m_pTeamMark = nullptr;
  float m_fHp = 500.0f;
  float m_fHpBase = 500.0f;
  float m_fSpinTime = 0.0f;
  float m_fStartTime = 0.0f;
  float m_fStartTime2 = 0.0f;
  float m_fStatusFade = 0.0f;
  float m_fShotDelay = 1.0f;
  float m_fScaleTime = 0.0f;
  float m_fFlashTime = 0.0f;
  float m_fFlashLength = 0.0f;
  float m_fStatusTime = 0.0f;
  float m_fAimPitch = 0.0f;
  float m_fStateTime = 0.0f;
  float m_fBodyHeight = 0.0f;
  float m_fArmChangeTime = 0.0f;
  float m_fRespawnTime = 0.0f;
  INT m_nFormSavedScale = 0;
  INT m_nShotVariant = 0;
  INT m_nRounds = 10;
  INT m_nStatusKind = 0;
  INT m_nStatusAlpha = 0;
  INT m_nStatusAlphaMax = 0;
  INT m_nWeapon = 0;
  INT m_nLook[PC_LOOK_COUNT] = {};
  INT m_nTeamCount1 = 100;
  INT m_nTeamCount2 = 100;
  INT m_nRadarToggleTime = 0;
  INT m_bFireLock = 0;
  INT m_bShield = 0;
  INT m_nFireHeld = 0;
  INT m_bRadarAlert = 0;
  INT m_bNoBroadcast = 0;
  INT m_bRadarKey = 0;
  TextureResource* m_pTex[PC_TEX_COUNT] = {};
  PrimitiveResource* m_pStatusQuad = nullptr;
  AbilityRecord m_Ability = {};
  INT m_nSavedMoveBits = 0;
  FontResource* m_pNameTagFont = nullptr;
  zyvActor* m_pLastHitter = nullptr;
  zyvStartScene* m_pStartUfo = nullptr;
  INT m_nFreezeValue = 0;
  INT m_nHeldKeys = 0;  // 1 forward, 2 back, 4 left, 8 right, 0x10 booster
  TextureResource* m_pStatusTex = nullptr;
  INT m_bRadarShown = 0;  // the physics step switched the radar on

  // Set when the player's room member left during the match.
  INT m_bLeft = 0;
  // The server's contact flag, cleared by its flag-off message.
  INT m_bContact = 0;
  // The start sign's quad, centred on the client area (its pictures are m_pTex).
  PrimitiveResource* m_pStartQuad = nullptr;

 private:
  // The world's HUD board, aim target and rocket-arm link; null outside a match.
  MatchHudBoard* Board() const;
  AimTarget* Aim() const;
  RocketArmLink* ArmLink() const;
  // The request guard: not the current state, not from the down or growing state, no
  // blocking request pending and, with `boost_test`, not during boost start or landing.
  void RequestIfAllowed(INT state, int boost_test);
  // The short guard: only a blocking pending request (15, 8, 12, 6) stops it.
  void RequestUnlessBlocked(INT state);
  void LoadParts(INT colour, int set);
  void PlaceParts();
  // The part models turned to Facing.
  void TurnParts();
  // The part models and transformation bodies without a rotation offset of their own.
  void StraightenModels();
  // The transformation spin is turning the models (through their rotation offsets).
  bool Spinning() const;
  void BindParts();
  void MakeRocketArms();
  void SetUpArmSlots();
  void LoadSounds();
  // Pictures, effects, parts, transformation bodies and rocket arms released and freed.
  void FreeBody();
  // The statuses' effects hidden, their runs and sounds stopped and the camera back to
  // normal, as loaded.
  void HideStatusEffects();
  // The members KeepLoaded keeps.
  static const LoadedMembers<zyvPC>& LoadedMembersOfPc();
  void TakeRequest();
  void RepressHeldKeys();
  // 1 once the special attack's motion has ended (the character is then released).
  int SpecialMotionEnded();
  void RunState(float seconds);
  void RunMoving();
  void RunBoostStart();
  void RunLanding();
  void RunAttack();
  void StartAttack(INT motion);
  void RunHitReaction();
  void RunDown(float seconds);
  void GoDown();
  void ReturnToNormalSize();
  void Revive();
  void RunEntering();
  void RunStartPose();
  void RunScaling(DWORD motion);
  void RunHeavyLanding();
  void UpdateLoopSounds();
  // Restarts `motion` on `actor` from its first frame at the normal rate, looping or once.
  static void PlayMotion(zyvActor* actor, DWORD motion, int loop);
  void PlayOnParts(DWORD motion, int loop);
  void PlayOnBodyAndParts(DWORD motion, int loop);
  void PlayOnBodyAvatarHand(DWORD motion);
  void PlaySoundHere(int id);
  bool IsFrozen() const;
  bool IsChicken() const;
  bool IsDisguised() const;
  void StopDashing();
  // A free spawn frame of the map within a bounded number of draws, else the first one
  // found, else null.
  const __VYRVMHFRAME* FindFreeSpawnFrame();
  // The rotation a character is put at on a spawn frame: the frame's heading and the half
  // turn the body's offset takes back, so it faces the frame's way.
  static float SpawnFrameHeading(const __VYRVMHFRAME& frame);
  // The body and its parts at `position`, and with `rotation`, the body turned to it and
  // its parts to where it then faces. Taken by value: callers hand the body's own fields.
  void PlaceAll(const __KZVECTOR position, const __KZVECTOR rotation, int with_rotation);
  void OnZKey(int down, INT bit, INT opposite, float speed);
  void OnXKey(int down, INT bit, INT opposite, float speed);
  void StopDash();
  // The aim of a shot: the aimed-at point into `aim`, the pitch into m_fAimPitch; the
  // shot's angle is returned.
  float AimShot(const Vec3& muzzle, const Vec3& origin, const Vec3& dir, Vec3* aim);
  zyvRocketArm* ArmForShot(int kind);
  void CountShot();
  // Weapon index k (weapon number - 1) shown in the hand, bound to the body and standing.
  void HoldWeapon(int k);
  // Weapon index k's type and number taken; the next idle rocket arm and the shot's flash
  // follow it.
  void TakeWeapon(int k);
  // The first slot's arm held as an arm change to it would hold it, or the load's
  // defaults when that slot holds no weapon.
  void TakeFirstArm();
  // Statuses: a dash ended for a status (`only_dashing`: only while bit 0x40 is set),
  // the scale of a time line on the bodies, parts and effects, and the sound of a voice
  // set unless one of it plays already.
  void CancelDashForStatus(bool only_dashing);
  void ApplyStatusScale(float scale);
  // One frame of the grow (or else the shrink) time line.
  void RunScaleLine(bool grow, float seconds);
  void PlayVoiceOfSet(const int (&voices)[4]);
  void SetCameraMode(INT mode);
  void PlayIdleOnBodyAndFace(int with_helmet);
  void StopTransformSounds();
  // The physics step's parts, in the order the step runs them; each guards itself. Those
  // declared inline are defined in the physics step's file, the only one that calls them.
  inline void RunTimedFlags(float seconds);
  inline void RunRespawnRefill(float seconds);
  inline void RunArmUpkeep(float seconds);
  inline void ShowFaceForStatus();
  inline void TurnBody();
  // The speed of this step; pays for a dash.
  inline float StepSpeed(float seconds);
  void RunVerticalMotion(Vec3* p, float seconds);
  void RunSquash(float seconds);
  void RunSideContact(Vec3* p, const Vec3& old, const Vec3& normal, float speed, float seconds, float radius);
  void RunFallLanding(Vec3* p);
  void FlattenPlayerAhead(const Vec3& p, float radius);
  // The name tag of the opponent under the cursor shown, and the aim target told
  // whether there is one.
  void AimAtOpponents();
  void CheckSupport(Vec3* p, const Vec3& old, float radius);
  void LandOnGround(Vec3* p);
  inline void CommitPosition(const Vec3& p);
  void TouchEventObjects(float radius);
  void RunRadar();
  // The radar switched on or off when it is not so already; `tell_team` sends 8119.
  void ShowRadar(INT on, int tell_team);
  inline void RunTrail(float seconds);
  inline void UpdateOwnedEffects(float seconds);
  // The running effects placed on the character and updated.
  void UpdateRunningEffects(float seconds);
  void StopDashEffect();
  inline void UpdateSpecialReadiness();
  // Hit responses: the result kind, with the attacker's id.
  INT HitByBeam(zyvActor* beam, INT* attacker);
  INT HitByRocketArm(zyvActor* arm, INT* attacker);
  INT HitByHammer(zyvActor* hammer, const __KZVECTOR& at, INT* attacker);
  void RequestHitReaction();
  void RequestIfFallGuard(INT state);
  bool IsTeamMateOf(INT player_id) const;
  // The player credited with a 100-ton block and the player and team of a hammer.
  static INT EventObjectOwnerId(zyvActor* object);
  static INT HammerPlayerId(zyvActor* hammer);
  // The item-use picture over the character (raised while it is in the air).
  void ShowItemPicture(unsigned int picture);
  // The base scale of the shield and the disguise cube at the body's current size.
  float StatusBaseScale() const;
  void PlaceAtSpawnFrame(zyvMap* map, INT slot);
  void MakeStartPictures();
  void MakeSpriteEffects();
  void MakeMeshEffects();
  void MakeNameTag();
  void ShowStartSign(INT picture, float half_width, float half_height);
  void RunDrop(const PcStartDrop& drop);
  void StartCraftAndBeam();
  void DrawBodyAndParts(float seconds);
  void RenderStart(float seconds);
  bool NameTagInFront() const;
  // Over the head: the model's radius and a little more above the feet, in its scale.
  __KZVECTOR HeadPoint() const;

  // The walking motion of the move bits, the form, the disguise and the zoom view.
  INT MoveMotion() const;
  // Notes m_bHasMotions from the models.
  void NoteModelMotions();
  // The walking motion restarted, looping, on the body (and in the egg form the avatar
  // and the hand) unless it plays already, skipping whatever has no motions to play.
  void RestartMoveMotion();

  // What KeepLoaded kept: the values of the members a match changes, and the arms.
  struct LoadedPc {
    LoadedValues<zyvPC> values;
    std::vector<ArmSlot> arm_slots;
    AbilityRecord ability;
    size_t rocket_arms;
  };
  LoadedPc m_Loaded{};
};
