// Stage description scripts: the parser and the six-section record it fills.
// The game reads the record in place, by position, so the layout below is part of
// the library's interface and is pinned by the assertions at the end of this file.
#pragma once

#include <cstddef>
#include <cstdint>

#define MORVANE_API __attribute__((visibility("default")))

constexpr int STAGE_SECTION_COUNT = 6;
constexpr int STAGE_ITEM_COUNT = 100;

// One entry of a section's lists; every field is zero-terminated text.
struct StageItem {
  char MeshZGA[256];
  char AnimZGA[256];
  char MeshName[256];
  char AnimName[256];
  char PntName[128];
};

// One `{ ... }` block of a script.
struct StageSection {
  char Name[128];
  int32_t bOpened;  // its `{` was read
  int32_t Type;
  int32_t MaxNum[STAGE_ITEM_COUNT];
  char BGM[256];
  char BaseDir[256];
  StageItem Items[STAGE_ITEM_COUNT];
  int32_t bClosed;  // its `}` was read
};

struct StageScript {
  StageSection Sections[STAGE_SECTION_COUNT];
};

// Parses one stage script into m_Script. An object parses one script in its life:
// construct, Load once, check bComplete, read the record.
class MORVANE_API vstAnalyzer {
 public:
  vstAnalyzer();
  vstAnalyzer(const vstAnalyzer& other);
  vstAnalyzer& operator=(const vstAnalyzer& other);
  virtual ~vstAnalyzer();

  // Reads at most `length` bytes of `text`, stopping early at a zero byte.
  void Load(const char* text, int length);
  // Key recognition on the current token, then the store of its value.
  void analysis(const char* token);
  // Stores `token` as the value of key `key` in the current section.
  void scanner(int key, const char* token);
  // True once the sixth section has been closed.
  bool bComplete() const;

  int32_t m_bMatched;    // a key was recognised and its value is being collected
  int32_t m_nKey;        // most recently recognised key, -1 before the first
  int32_t m_nSection;    // section being filled; 6 after the sixth `}`
  int32_t m_nItemLimit;  // item count of the current section
  int32_t m_nItem;       // item that list keys write to
  int32_t m_nPrevKey;    // m_nKey before the most recent recognition
  StageScript m_Script;
};

static_assert(sizeof(StageItem) == 1152, "StageItem layout");
static_assert(offsetof(StageItem, AnimZGA) == 256 && offsetof(StageItem, MeshName) == 512 &&
                  offsetof(StageItem, AnimName) == 768 && offsetof(StageItem, PntName) == 1024,
              "StageItem layout");
static_assert(sizeof(StageSection) == 116252, "StageSection layout");
static_assert(offsetof(StageSection, bOpened) == 128 && offsetof(StageSection, Type) == 132 &&
                  offsetof(StageSection, MaxNum) == 136 && offsetof(StageSection, BGM) == 536 &&
                  offsetof(StageSection, BaseDir) == 792 && offsetof(StageSection, Items) == 1048 &&
                  offsetof(StageSection, bClosed) == 116248,
              "StageSection layout");
static_assert(sizeof(StageScript) == 6 * sizeof(StageSection), "StageScript layout");

// The class is polymorphic, so offsetof is only conditionally supported; GCC and
// Clang both give the plain byte offset, which is what the game relies on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(vstAnalyzer, m_bMatched) == sizeof(void*), "the table pointer comes first");
static_assert(offsetof(vstAnalyzer, m_nKey) == sizeof(void*) + 4 &&
                  offsetof(vstAnalyzer, m_nSection) == sizeof(void*) + 8 &&
                  offsetof(vstAnalyzer, m_nItemLimit) == sizeof(void*) + 12 &&
                  offsetof(vstAnalyzer, m_nItem) == sizeof(void*) + 16 &&
                  offsetof(vstAnalyzer, m_nPrevKey) == sizeof(void*) + 20 &&
                  offsetof(vstAnalyzer, m_Script) == sizeof(void*) + 24,
              "vstAnalyzer layout");
#pragma GCC diagnostic pop
static_assert(sizeof(vstAnalyzer) == sizeof(void*) + 24 + sizeof(StageScript), "vstAnalyzer layout");
