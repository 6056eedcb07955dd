/*
 * Chooses a stage script, reads it from the archive and spreads its parsed sections over the match
 * world. Load picks the name and ReadScript fetches the text, which LoadScript parses before the
 * three HandTo methods fill whichever receivers exist. Counts from the script are cut to the
 * receivers' array sizes on the way. The match world's receivers have to be in place before Load,
 * because a missing one is passed over and not served later.
 */
#include "match/zyvlevelinfo.h"

#include <algorithm>
#include <new>

#include "kzfile.h"
#include "kzmemory.h"
#include "kzoutput.h"
#include "kzzga.h"
#include "match/matchworld.h"
#include "match/zyvcube.h"
#include "match/zyvmap.h"
#include "match/zyvstaticobject.h"
#include "shell/roomvalues.h"
#include "vstanalyzer.h"

namespace {

// Some indexes share a script: 0 and 1 play the same one, and so do 3 and 5. A script name
// therefore does not tell which index chose it.
const char* const kNormalScripts[STAGE_NORMAL_SCRIPTS] = {
    ".\\Misc\\M_spc01.vst",      ".\\Misc\\M_spc01.vst",      ".\\Misc\\M_spc02.vst",   ".\\Misc\\M_treasure01.vst",
    ".\\Misc\\M_treasure02.vst", ".\\Misc\\M_treasure01.vst", ".\\Misc\\M_ghost02.vst", ".\\Misc\\M_ghost01.vst",
    ".\\Misc\\M_ghost03.vst",    ".\\Misc\\M_ice04.vst",      ".\\Misc\\M_ice02.vst",   ".\\Misc\\M_ice03.vst",
    ".\\Misc\\M_toy01.vst",      ".\\Misc\\M_toy02.vst"};
const char* const kPushScripts[STAGE_PUSH_SCRIPTS] = {".\\Misc\\Push_spc01.vst", ".\\Misc\\Push_treasure01.vst",
                                                      ".\\Misc\\Push_ghost01.vst"};

enum StageSectionIndex { kMapSection = 0, kStaticObjectSection = 1, kCubeSection = 3 };

}  // namespace

const char* StageScriptName(INT room_kind, INT* index) {
  if (room_kind == STAGE_NORMAL_ROOM) {
    if (*index < 0 || *index >= STAGE_NORMAL_SCRIPTS) return nullptr;
    return kNormalScripts[*index];
  }
  // The unsigned cast turns negatives into huge numbers, so one comparison covers both ends: -1
  // and 7 both become 2.
  if (static_cast<DWORD>(*index) > STAGE_PUSH_SCRIPTS - 1) *index = STAGE_PUSH_SCRIPTS - 1;
  return kPushScripts[*index];
}

INT StageEntryCount(const StageSection& section) {
  // Type 0 with a MaxNum[0] of 8 gives 8, and Type 150 gives 100. A Type of -3 gives 0, since
  // MaxNum is consulted only when Type is exactly 0.
  const INT count = section.Type != 0 ? section.Type : section.MaxNum[0];
  return std::clamp<INT>(count, 0, STAGE_ITEM_COUNT);
}

LevelInfo::LevelInfo(const MatchWorld& world) : m_World(world) {
  // The analyzer is built by placement new in KZ_MALLOC memory, so the destructor has to run
  // ~vstAnalyzer and KZFree by hand; a plain delete would not match.
  void* memory = KZ_MALLOC(1, sizeof(vstAnalyzer));
  if (memory != nullptr) m_pAnalyzer = new (memory) vstAnalyzer();
}

LevelInfo::~LevelInfo() {
  if (m_pAnalyzer == nullptr) return;
  m_pAnalyzer->~vstAnalyzer();
  KZFree(m_pAnalyzer);
}

void LevelInfo::Load(INT index) {
  m_nMapIndex = index;
  // The member's address is passed so that a corrected push index reaches m_nMapIndex, which
  // HandToMap later gives to the map. The output line below still shows the index asked for.
  const char* name = StageScriptName(CurrentRoomKind(), &m_nMapIndex);
  if (name == nullptr) {
    KZOutputString(u"[LevelInfo] no stage script for map index %d\n", index);
    return;
  }
  ReadScript(name);
}

void LevelInfo::LoadScript(const char* text, int length) {
  if (m_pAnalyzer == nullptr) return;
  m_pAnalyzer->Load(text, length);
  // A script that did not parse completely hands over nothing, so the receivers keep what they
  // had.
  if (!m_pAnalyzer->bComplete()) return;
  // Sections 2, 4 and 5 have no receiver.
  StageScript& script = m_pAnalyzer->m_Script;
  // Set before each hand-over even when the receiver is missing; after a complete script it holds
  // the cube section's Type.
  m_nCount = script.Sections[kMapSection].Type;
  if (m_World.m_pMap != nullptr) HandToMap(script.Sections[kMapSection]);
  m_nCount = script.Sections[kStaticObjectSection].Type;
  if (m_World.m_pStaticObjects != nullptr) HandToStaticObjects(script.Sections[kStaticObjectSection]);
  m_nCount = script.Sections[kCubeSection].Type;
  if (m_World.m_pCubeField != nullptr) HandToCubeField(script.Sections[kCubeSection]);
}

void LevelInfo::ReadScript(const char* name) {
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, STAGE_ARCHIVE)) return;
  unsigned char* buffer = nullptr;
  const DWORD length = KZFileBufferRead(archive, name, &buffer);
  if (length == 0 || buffer == nullptr) {
    KZFileBufferRelease(buffer);
    KZCloseZGA(archive);
    return;
  }
  // The parsed record keeps its own copy of every text.
  LoadScript(reinterpret_cast<const char*>(buffer), static_cast<int>(std::min<DWORD>(length, 0x7fffffff)));
  KZFileBufferRelease(buffer);
  KZCloseZGA(archive);
}

void LevelInfo::HandToMap(const StageSection& section) {
  m_World.m_pMap->m_szBaseDir = section.BaseDir;
  const INT count = StageEntryCount(section);
  // The map has room for one set of names, so each entry overwrites the one before and the last
  // one stands. Without entries the earlier names stay.
  for (INT j = 0; j < count; ++j) {
    const StageItem& item = section.Items[j];
    m_World.m_pMap->m_szMeshZGA = item.MeshZGA;
    m_World.m_pMap->m_szAnimZGA = item.AnimZGA;
    m_World.m_pMap->m_szMeshName = item.MeshName;
    m_World.m_pMap->m_szAnimName = item.AnimName;
  }
  m_World.m_pMap->m_nMapIndex = m_nMapIndex;
}

void LevelInfo::HandToStaticObjects(const StageSection& section) {
  const INT entries = std::min<INT>(StageEntryCount(section), STATIC_OBJECT_CAPACITY);
  // The object count names one of the MaxNum values; it never exceeds the entries handed over.
  const INT which = section.Type > 0 ? std::min<INT>(section.Type, STAGE_ITEM_COUNT) - 1 : 0;
  // Type 3 reads MaxNum[2], and Type 0 reads MaxNum[0]. With Type 2 and a MaxNum[1] of 40 the
  // count is still 2, because only two entries have names.
  m_World.m_pStaticObjects->m_nCount = std::clamp<INT>(section.MaxNum[which], 0, entries);
  m_World.m_pStaticObjects->m_szBaseDir = section.BaseDir;
  for (INT j = 0; j < entries; ++j) {
    const StageItem& item = section.Items[j];
    m_World.m_pStaticObjects->m_szMeshZGA[j] = item.MeshZGA;
    m_World.m_pStaticObjects->m_szAnimZGA[j] = item.AnimZGA;
    m_World.m_pStaticObjects->m_szMeshName[j] = item.MeshName;
    m_World.m_pStaticObjects->m_szAnimName[j] = item.AnimName;
    m_World.m_pStaticObjects->m_szPntName[j] = item.PntName;
  }
}

void LevelInfo::HandToCubeField(StageSection& section) {
  CubeField* field = m_World.m_pCubeField;
  field->m_nKindCount = std::clamp<INT>(section.Type, 0, CUBE_KIND_COUNT);
  // With Type 0 only the first count is given.
  const INT counts = section.Type == 0 ? 1 : field->m_nKindCount;
  // Type 0 sets the kind count to 0 but still fills the first maximum. Slots past the given counts
  // keep their earlier values.
  for (INT k = 0; k < counts; ++k) field->m_nMaxNum[k] = std::max<INT>(section.MaxNum[k], 0);
  field->m_pBaseDir = section.BaseDir;
  // Follows StageEntryCount, not the kind count: Type 0 with a MaxNum[0] of 5 hands over five sets
  // of names while m_nKindCount stays 0.
  const INT entries = std::min<INT>(StageEntryCount(section), CUBE_KIND_COUNT);
  for (INT k = 0; k < entries; ++k) {
    StageItem& item = section.Items[k];
    field->m_pMeshZga[k] = item.MeshZGA;
    field->m_pAnimZga[k] = item.AnimZGA;
    field->m_pMeshName[k] = item.MeshName;
    field->m_pAnimName[k] = item.AnimName;
    field->m_pPntName[k] = item.PntName;
  }
}
