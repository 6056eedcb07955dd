// Where a player character's sounds and messages go. The game's outlet plays through
// the sound manager and sends through the protocol client, each only while it exists;
// a test gives a character its own outlet to see what the character did.
#pragma once

#include "kzdef.h"

class CharacterOutlet {
 public:
  CharacterOutlet() = default;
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
  // The room mode of the protocol client (0 without one).
  virtual INT RoomMode();
};

// The game's outlet, shared by every character.
CharacterOutlet* GameCharacterOutlet();
