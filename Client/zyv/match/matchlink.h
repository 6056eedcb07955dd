// The match's interfaces, one set: the match world as the match's rules and its scene
// objects reach it (the player characters, the cube field, the world items and the item
// bar, the event objects, the special attacks) and the HUD as the match reaches it (the
// board with its gauges, and the radar). The match objects implement the world's, the
// HUD part the HUD's; the game screen hands its MatchLink to the rules
// (match/matchrules.h) it registers as the protocol client's match sink while the match
// lives. A test gives the rules a recording world instead.
#pragma once

#include <windows.h>

#include "net/matchsender.h"

class zyvActor;

// A player character's size state.
#define PLAYER_SIZE_NORMAL 0
#define PLAYER_SIZE_ENLARGED 1
#define PLAYER_SIZE_SHRUNK 2

// One player character, the local one or a remote one, as the rules and the match's
// scene objects (cubes, rocket arms, event objects) see it. Its player id is a plain
// field, given when the character is made: every received move looks its character up
// by id, and asking each character of the list through a virtual call cost more than
// the move.
class MatchCharacter {
 public:
  INT GetPlayerId() const { return m_nPlayerId; }
  // One of the PLAYER_SIZE_ states.
  virtual INT GetSizeState() const = 0;
  // 1 once the player's room member left during the match.
  virtual INT IsLeft() const = 0;
  virtual void SetLeft(INT left) = 0;
  virtual INT GetTeam() const = 0;
  virtual void GetPose(PoseRecord* pose) const = 0;

  // A remote character's state, next state, move bits, flags and position.
  virtual void ApplyRemoteMove(BYTE previousState, BYTE state, BYTE moveBits, BYTE flags, float x, float y,
                               float z) = 0;
  virtual void SetPosition(float x, float y, float z) = 0;
  virtual void SetRotation(float x, float heading, float z) = 0;
  // A remote shot at the position, and the shooter's aim pitch.
  virtual void Fire(float x, float y, float z) = 0;
  virtual void SetAimPitch(float pitch) = 0;
  virtual void FireRocketArm(const float values[6], INT value) = 0;
  virtual void ApplyRocketArmHit(INT value, BYTE armNumber, WORD secondValue, float x, float y, float z) = 0;
  virtual void ApplyItem(INT kind) = 0;
  virtual void EndItem(INT kind) = 0;
  virtual void ChangeArm(INT weapon, INT armSlot) = 0;
  virtual void SelectArmFromSlot() = 0;
  virtual void SetRadarAlert(INT flag) = 0;
  // Kind 1 grows, kind 2 shrinks; flag 0 ends it.
  virtual void SetScale(INT kind, INT flag) = 0;
  virtual void SetHp(INT hitPoints) = 0;
  virtual void PlayCriticalSound() = 0;
  virtual void PlayHitVoice() = 0;
  virtual void PlayHitVoiceAlt() = 0;
  virtual void SetCubeDisguise(INT flag) = 0;
  virtual void SetFreeze(INT flag) = 0;
  // Kind 0 is the item's shield (its picture shows), 1 the one a status message raises.
  virtual void SetShield(INT flag, INT kind) = 0;
  virtual void SetTransform(INT flag, INT kind) = 0;
  virtual void SetChicken(INT flag) = 0;
  virtual void SetBurning(INT flag) = 0;
  virtual void SetZoomView(INT flag) = 0;
  virtual void AddAmmo(INT rounds) = 0;
  virtual void SetSpecialAttackState(INT state) = 0;
  // 1 while the character is in its special attack.
  virtual INT IsInSpecialAttack() const = 0;
  virtual void SetSpecialGauge(INT value) = 0;
  // A state change taken at the character's next update under its priority rules.
  virtual void RequestState(INT state, INT cause) = 0;
  // Another character pushed this one.
  virtual void Contact(MatchCharacter* other, const float vector[3]) = 0;
  // Flattened: the flatten flag set, its timer at 0.
  virtual void Flatten() = 0;
  virtual void ClearContactFlag() = 0;
  // The attached part's flag (the name tag) cleared.
  virtual void ClearAttachedFlag() = 0;
  virtual void SetAbilityFactor(float factor) = 0;
  virtual void SetHpBase(float hitPoints) = 0;
  // The own side's and the other side's score counters.
  virtual INT GetOwnCounter() const = 0;
  virtual void SetOwnCounter(INT value) = 0;
  virtual INT GetOtherCounter() const = 0;
  virtual void SetOtherCounter(INT value) = 0;

  INT m_nPlayerId;

 protected:
  explicit MatchCharacter(INT playerId) : m_nPlayerId(playerId) {}
  ~MatchCharacter() = default;
};

// The player character behind a scene object, or null for any other object.
MatchCharacter* AsMatchCharacter(zyvActor* actor);

class MatchCube {
 public:
  virtual void Push(MatchCharacter* by, const float hit[3], const float direction[3]) = 0;
  // `own` is 1 when the local player moved it.
  virtual void SetNetPosition(float x, float y, float z, BYTE value, INT own) = 0;

 protected:
  ~MatchCube() = default;
};

class MatchCubeField {
 public:
  // The cube of kind key `key` (cube kind + 6) with that id, or null.
  virtual MatchCube* FindCube(INT key, INT id) = 0;
  virtual void StartBombChain(MatchCharacter* credited) = 0;
  // The push cubes owned by team 1 and by team 2.
  virtual void CountPushCubes(INT* teamOne, INT* teamTwo) const = 0;

 protected:
  ~MatchCubeField() = default;
};

class MatchItems {
 public:
  virtual void CreateItem(float x, float y, float z, INT kind, INT id) = 0;
  virtual void RemoveItem(INT id) = 0;

 protected:
  ~MatchItems() = default;
};

class MatchItemBar {
 public:
  virtual void AddItem(INT kind, float x, float y, float z, INT id) = 0;
  virtual void UseFirst(float x, float y, float z) = 0;
  virtual void PlayPickupSound(float x, float y, float z) = 0;

 protected:
  ~MatchItemBar() = default;
};

class MatchEventGroup {
 public:
  virtual void Trigger(INT playerId, INT index, INT crackCount) = 0;

 protected:
  ~MatchEventGroup() = default;
};

class MatchSpecialAttacks {
 public:
  virtual void ShowCutIn(float x, float y, float z, INT stage) = 0;
  virtual void AddPlayer(MatchCharacter* character, INT value) = 0;
  virtual void SetState(INT playerId, INT state) = 0;

 protected:
  ~MatchSpecialAttacks() = default;
};

// The HUD as the match sees it: the 2D board with the two gauges the game screen hands
// it. The HUD part implements it and the game screen holds it typed; the character and
// the rules call it. Each match object or rule that calls the board adds the operation
// it calls here.
class MatchHudBoard {
 public:
  MatchHudBoard() = default;
  MatchHudBoard(const MatchHudBoard&) = delete;
  MatchHudBoard& operator=(const MatchHudBoard&) = delete;
  virtual ~MatchHudBoard() = default;

  // The player character's calls.
  // The dash overlay: shown (and its clock restarted) or hidden.
  virtual void ShowPiece(INT show) = 0;
  // Picks the tip of the respawn panel.
  virtual void PickRandomTip() = 0;
  // The respawn panel shown or hidden, its bar at `progress` (0 to 1).
  virtual void ShowModeWidgets(INT show, float progress) = 0;
  // The weapon picture `cell` (0-based) for the arm slot at `index`.
  virtual void SetSlotRect(INT index, INT cell) = 0;
  // The selected arm's slot display: its load, unlimited mark, slot, value and rounds.
  virtual void SetArmSlot(INT load_rounds, INT unlimited, INT slot, float value, INT rounds) = 0;
  // After a shot: the rounds left and the reload clock of the arm's interval.
  virtual void SetArmTimer(INT rounds, INT unlimited, float interval) = 0;
  // The arm-slot list shown while Tab is held.
  virtual void SetSlotsVisible(INT show) = 0;
  // The ice warning's clock restarted and its flag stored (1 frozen, 0 thawed).
  virtual void ResetCounter(INT flag) = 0;
  // The special gauge at `value` (full at 500); reset 1 plays the used animation.
  virtual void SetSpecialGauge(INT value, INT reset) = 0;

  // The rules' calls.
  // A word over the player: a hit he made (by its cause) or a critical hit he took.
  virtual void ShowHitWord(INT word) = 0;
  virtual void ShowStateWord(INT word) = 0;
  // A score the player gained, and the counter a game of kind 1 shows.
  virtual void OnScoreGained(INT difference) = 0;
  virtual void SetCounter(INT value) = 0;
  // A line of the kill feed: the two players' nicknames and the cause's icon.
  virtual void AddKillLine(const char* first, const char* second, INT icon) = 0;
  // The hit points' and the booster's gauge maxima from the player's statistics.
  virtual void SetHpMax(INT maximum) = 0;
  virtual void SetBoosterMax(INT maximum) = 0;

  // Read by the character's physics step: the arm is ready again once the selected
  // arm's value is at most the reload value (which stays 0).
  float m_fReloadValue = 0.0f;
  float m_fArmValue = 1.0f;
};

// The radar overlay as match objects see it; implemented by the HUD part like the board.
class MatchRadar {
 public:
  MatchRadar() = default;
  MatchRadar(const MatchRadar&) = delete;
  MatchRadar& operator=(const MatchRadar&) = delete;
  virtual ~MatchRadar() = default;

  // Switched on or off; switching on fades it in with a sound.
  virtual void SetActive(INT on) = 0;
};

// The match world as the rules reach it. Every object may be absent (null): a rule that
// needs one does nothing without it.
class MatchLink {
 public:
  virtual MatchCharacter* LocalCharacter() = 0;
  // The remote characters, one entry per room member in member order (empty entries are
  // null), and their number in `count`: the match's own list, read by every lookup.
  virtual MatchCharacter* const* RemoteCharacters(INT* count) = 0;
  virtual MatchCubeField* CubeField() = 0;
  virtual MatchItems* Items() = 0;
  virtual MatchItemBar* ItemBar() = 0;
  virtual MatchEventGroup* EventGroup() = 0;
  virtual MatchSpecialAttacks* SpecialAttacks() = 0;
  virtual MatchHudBoard* Hud() = 0;

 protected:
  ~MatchLink() = default;
};
