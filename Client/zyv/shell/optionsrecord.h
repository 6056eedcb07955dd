// The player's sound settings, kept between runs as the raw 20-byte image of this
// record in ".\Brallox.opt" (little-endian).
#pragma once

#include <windows.h>

#pragma pack(push, 1)
class OptionsRecord {
 public:
  constexpr OptionsRecord()
      : m_nReserved(100), m_fMusicVolume(0.8f), m_fEffectVolume(1.0f), m_bMusicMute(0), m_bEffectMute(0) {}

  // Reads the file over the defaults (a short file keeps the defaults it lacks); with
  // no file, writes the record as it stands.
  void Load();
  // Writes the record; a file that cannot be opened is skipped silently.
  void Save() const;

  INT m_nReserved;  // written and read back, not used by the game
  float m_fMusicVolume;
  float m_fEffectVolume;
  INT m_bMusicMute;
  INT m_bEffectMute;
};
#pragma pack(pop)
static_assert(sizeof(OptionsRecord) == 20, "the options file is the record's 20-byte image");

// The one options record, set before any other code runs.
extern OptionsRecord* g_pOptions;
