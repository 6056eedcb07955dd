// The stage of a match: picks the stage script from the room's kind and map number,
// reads it from the stage archive, parses it and hands the sections of the parsed
// record to the map, the static objects and the cube field of its match world. The
// receivers keep pointers into the record, so the object lives until the match closes.
#pragma once

#include "kzdef.h"

class vstAnalyzer;
struct MatchWorld;
struct StageSection;

// The stage scripts' archive.
#define STAGE_ARCHIVE ".\\Misc\\vst.zga"
#define STAGE_NORMAL_SCRIPTS 14
#define STAGE_PUSH_SCRIPTS 3
// The room kind that plays the normal table; every other kind plays the push table.
#define STAGE_NORMAL_ROOM 1

// The member of the stage archive that a room kind and script index choose, or null
// when a normal room's index has no script. A push room's index above 2 (taken
// unsigned) becomes 2 and is written back to `index`.
const char* StageScriptName(INT room_kind, INT* index);

class LevelInfo {
 public:
  // The receivers are `world`'s, read when a script is handed over.
  explicit LevelInfo(const MatchWorld& world);
  LevelInfo(const LevelInfo&) = delete;
  LevelInfo& operator=(const LevelInfo&) = delete;
  virtual ~LevelInfo();

  // Reads and parses the script of `index` (the room's map number - 2) and hands its
  // sections to the match world's receivers.
  void Load(INT index);
  // Parses a script's text once and, when it closes its six sections, hands them over.
  void LoadScript(const char* text, int length);

  vstAnalyzer* m_pAnalyzer = nullptr;  // owned, in tracked memory
  INT m_nCount = 0;                    // the Type of the section being handed over
  INT m_nMapIndex = 0;

 private:
  const MatchWorld& m_World;

  void ReadScript(const char* name);
  void HandToMap(const StageSection& section);
  void HandToStaticObjects(const StageSection& section);
  // Kind count cut to the field's 11 kinds, negative cube counts to 0.
  void HandToCubeField(StageSection& section);
};

// Entries of a section handed over: its Type when not 0, else its first MaxNum, cut to
// the section's 100 entries; negatives give none.
INT StageEntryCount(const StageSection& section);
