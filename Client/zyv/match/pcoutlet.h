// Where a player character's sounds and messages go. The game's outlet plays through
// the sound manager; an outlet over a match world also sends through the world's
// sender and reads the world's room, each only while the world has it. A test gives a
// character its own outlet to see what the character did.
#pragma once

#include "kzdef.h"

struct MatchWorld;

class CharacterOutlet {
 public:
  explicit CharacterOutlet(const MatchWorld* world = nullptr) : m_pWorld(world) {}
  CharacterOutlet(const CharacterOutlet&) = delete;
  CharacterOutlet& operator=(const CharacterOutlet&) = delete;
  virtual ~CharacterOutlet() = default;

  virtual void LoadSound(int id);
  // Sound `id` at `at` (a sound already playing is not restarted).
  virtual void PlaySound(int id, const __KZVECTOR& at);
  virtual void StopSound(int id);
  virtual int IsSoundPlaying(int id);
  // Message 8035: a state change of the local character.
  virtual void BroadcastState(INT prev_state, INT state, INT saved_bits, INT bits, const __KZVECTOR& move);
  // Message 8090 with the value 1: the local character came back at `at`.
  virtual void SendRevival(const __KZVECTOR& at);
  // The room mode of the world's room (0 without one).
  virtual INT RoomMode();

  // The keys' and arms' messages.
  // Message 8048: the booster key went down (1) or up.
  virtual void SendBoost(BYTE on);
  // Message 8100: the arm of slot `slot` (counted from 1) is asked for.
  virtual void SendArmRequest(BYTE slot);
  // Message 8042: a shot from `at` turned by (pitch, yaw, roll); `basic` for the basic shot.
  virtual void SendFire(const __KZVECTOR& at, float pitch, float yaw, float roll, INT basic);
  // Message 8139: the cube disguise ends.
  virtual void SendDisguiseEnd();
  // Message 8193: the zoom view on or off.
  virtual void SendZoom(BYTE on);
  // Message 8201 with 2: the special attack is asked for.
  virtual void SendSpecialRequest();
  // Message 8094: the item of the server's id `id` is asked to be used.
  virtual void SendItemUse(INT id);

  // The contacts' messages.
  // Message 8117: `victim` flattened by `attacker`; cause 0 cube, 1 character, 2 event
  // object, 4 hammer.
  virtual void SendFlattened(INT attacker, INT victim, INT cause);
  // Message 8098: the flattening character was invisible.
  virtual void SendInvisibleFlatten();
  // Message 8119: the radar on or off.
  virtual void SendRadar(BYTE on);
  // Message 8122: a hit of result kind `kind` credited to `attacker`.
  virtual void SendHitResult(INT kind, INT attacker);
  // The name tags of the world's remote characters the local player does not team with
  // (every one in a room each for himself) hidden before the aim looks for one.
  virtual void ClearOpponentAttachedFlags();
  // The room kind of the protocol client (1 normal, 2 push; 1 without one).
  virtual INT RoomKind();

 private:
  const MatchWorld* m_pWorld;
};

// The game's outlet for characters outside a match world: it plays sounds and sends
// nothing.
CharacterOutlet* GameCharacterOutlet();
