// Music and sound effects by sound id through DirectSound: each file is decoded whole
// into its own buffer once per run; music and effects each have a volume and a mute
// switch from the options record.
#pragma once

#include <dsound.h>
#include <windows.h>

#include <string>

#include "kztimer.h"

const int kSoundCount = 303;
const int kLastMusicId = 41;  // ids up to here are music
const int kSoundSlotCount = 4096;

// The file names by sound id.
extern const char* const SoundNameTable[kSoundCount];

// The file opened for `id`: ".\Musics\" or ".\Sounds\" by id, then the table's file
// name with "vmu" or "vsn" in place of its last three characters.
std::string SoundFilePath(int id);

struct SoundSlot {
  IDirectSoundBuffer* pBuffer;  // null while empty
  INT bLoaded;
  INT bLoop;  // set by the load request, cleared by every stop
  INT nId;
};

class SoundManager {
 public:
  SoundManager();
  ~SoundManager();

  // Sets up the device; without one the game stays silent and every call does nothing.
  void Init();
  // Loads the sound of `id` once; `loop` makes it loop when played. The second and
  // third arguments have no effect.
  void Load(int id, int flag, int value, int loop);
  // Starts the sound of `id` unless it is playing; the vectors play no part.
  void Play(int id, const __KZVECTOR* a, const __KZVECTOR* b, int isMusic);
  // -1 stops every sound.
  void Stop(int id);
  int IsPlaying(int id);
  // Recomputes both attenuations from the options and applies them to every buffer.
  void ApplyVolumes();
  void Tick();
  // Switches the system beep back on when it was on at start.
  void ClearDeferredLoads();
  void Shutdown();

  // The attenuation of a category: -10000 when muted, else -10000 x (1 - volume)^2,
  // truncated; volumes outside [0, 1] are clamped and NaN counts as `fallback`.
  static LONG Attenuation(float volume, float fallback, INT mute);

  INT m_bEnabled;
  SoundSlot* m_pSlots;
  LONG m_nEffectAttenuation;
  LONG m_nMusicAttenuation;
  INT m_nCapacity;
  INT m_nLastUsed;  // -1 when no slot is used
  INT m_bInitialized;
  IDirectSound8* m_pDirectSound;
  KZITIMER* m_pTimer;
  float m_fLastTime;
  INT m_bBeepWasOn;

 private:
  SoundSlot* FindSlot(int id);
  IDirectSoundBuffer* Decode(const char* path);
};

// The one sound manager, made by the application at start-up.
extern SoundManager* g_pSoundManager;
