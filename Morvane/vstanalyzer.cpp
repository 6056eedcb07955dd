#include "vstanalyzer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Load reads at most this much of a script; the rest is ignored.
constexpr size_t kWorkingCopySize = 8192;
// The token buffer, terminator included; characters past it are dropped.
constexpr size_t kTokenSize = 300;

enum ScriptKey {
  KEY_NAME,
  KEY_TYPE,
  KEY_MAXNUM,
  KEY_BGM,
  KEY_BASEDIR,
  KEY_MESHZGA,
  KEY_ANIMZGA,
  KEY_MESHNAME,
  KEY_ANIMNAME,
  KEY_PNTNAME,
  KEY_COUNT
};

constexpr std::string_view kKeyNames[KEY_COUNT] = {"Name",    "Type",    "MaxNum",   "BGM",      "BaseDir",
                                                   "MeshZGA", "AnimZGA", "MeshName", "AnimName", "PntName"};
constexpr size_t kLongestKeyName = 8;

bool IsListKey(int key) { return key == KEY_MAXNUM || (key >= KEY_MESHZGA && key < KEY_COUNT); }

bool IsDelimiter(char c) { return c == '(' || c == ')' || c == ';' || c == '{' || c == '}'; }

// The key whose name is exactly the token, -1 for none.
int FindKey(const char* token, size_t length) {
  if (length > kLongestKeyName) return -1;
  std::string_view text(token, length);
  for (int key = 0; key < KEY_COUNT; ++key) {
    if (kKeyNames[key] == text) return key;
  }
  return -1;
}

void RecogniseKey(vstAnalyzer& analyzer, int key) {
  int32_t previous = analyzer.m_nKey;
  analyzer.m_bMatched = 1;
  analyzer.m_nPrevKey = previous;
  analyzer.m_nKey = key;
  if (IsListKey(key)) analyzer.m_nItem = key == previous ? analyzer.m_nItem + 1 : 0;
}

StageSection* CurrentSection(vstAnalyzer& analyzer) {
  if (static_cast<uint32_t>(analyzer.m_nSection) >= STAGE_SECTION_COUNT) return nullptr;
  return &analyzer.m_Script.Sections[analyzer.m_nSection];
}

// Where a key's value goes: one text field or one integer.
struct StoreTarget {
  char* pText = nullptr;
  size_t nWidth = 0;
  int32_t* pNumber = nullptr;
};

template <size_t N>
StoreTarget TextTarget(char (&field)[N]) {
  return {field, N, nullptr};
}

// The target of `key` in the current section and item. An item index past the
// lists (reachable when the item limit is over 99) has no target: that store is
// skipped, as is any store outside sections 0..5.
bool FindTarget(vstAnalyzer& analyzer, int key, StoreTarget& target) {
  StageSection* section = CurrentSection(analyzer);
  if (section == nullptr) return false;
  if (IsListKey(key) && static_cast<uint32_t>(analyzer.m_nItem) >= STAGE_ITEM_COUNT) return false;
  StageItem* item = IsListKey(key) ? &section->Items[analyzer.m_nItem] : nullptr;
  switch (key) {
    case KEY_NAME: target = TextTarget(section->Name); return true;
    case KEY_TYPE: target.pNumber = &section->Type; return true;
    case KEY_MAXNUM: target.pNumber = &section->MaxNum[analyzer.m_nItem]; return true;
    case KEY_BGM: target = TextTarget(section->BGM); return true;
    case KEY_BASEDIR: target = TextTarget(section->BaseDir); return true;
    case KEY_MESHZGA: target = TextTarget(item->MeshZGA); return true;
    case KEY_ANIMZGA: target = TextTarget(item->AnimZGA); return true;
    case KEY_MESHNAME: target = TextTarget(item->MeshName); return true;
    case KEY_ANIMNAME: target = TextTarget(item->AnimName); return true;
    case KEY_PNTNAME: target = TextTarget(item->PntName); return true;
    default: return false;
  }
}

// Base-10 value of the token's leading number: white space, an optional sign, digits.
// Values past the 32-bit range give the nearest end of it.
int32_t ReadNumber(const char* token) {
  constexpr int64_t kMagnitudeLimit = int64_t{INT32_MAX} + 1;
  while (*token == ' ' || (*token >= '\t' && *token <= '\r')) ++token;
  bool bNegative = *token == '-';
  if (*token == '-' || *token == '+') ++token;
  int64_t nMagnitude = 0;
  for (; *token >= '0' && *token <= '9'; ++token) {
    nMagnitude = nMagnitude * 10 + (*token - '0');
    if (nMagnitude > kMagnitudeLimit) break;  // further digits cannot bring it back in range
  }
  if (bNegative) return static_cast<int32_t>(-std::min(nMagnitude, kMagnitudeLimit));
  return static_cast<int32_t>(std::min(nMagnitude, int64_t{INT32_MAX}));
}

// Replaces the whole field: the token cut to the field's width less one, then zeros.
void StoreText(const StoreTarget& target, const char* token, size_t length) {
  memcpy(target.pText, token, length);
  memset(target.pText + length, 0, target.nWidth - length);
}

// One Load: the growing token and the per-character steps. Every character re-stores
// the token in its key's field; the field last stored is remembered, so that while
// the token only grows the same field receives just the new characters, which leaves
// it exactly as a full store would.
class ScriptPass {
 public:
  explicit ScriptPass(vstAnalyzer& analyzer) : m_Analyzer(analyzer) {}

  // One character that is no blank, while the current section is 0..5.
  void Feed(char c, StageSection& section) {
    UpdateItemLimit(section);
    if (m_Analyzer.m_bMatched == 1 && c == ')') m_Analyzer.m_bMatched = 0;
    Append(c);
    int key = FindKey(m_szToken, m_nLength);
    if (key >= 0) RecogniseKey(m_Analyzer, key);
    if (m_Analyzer.m_bMatched == 1) Store();
    if (IsDelimiter(c)) EndToken(c, section);
  }

 private:
  void UpdateItemLimit(const StageSection& section) {
    if (section.Type > 0) {
      m_Analyzer.m_nItemLimit = section.Type;
    } else if (section.Type == 0) {
      m_Analyzer.m_nItemLimit = section.MaxNum[0];
    }
    if (m_Analyzer.m_nItem >= m_Analyzer.m_nItemLimit) m_Analyzer.m_nItem = 0;
  }

  void Append(char c) {
    if (m_nLength + 1 < kTokenSize) m_szToken[m_nLength++] = c;
    m_szToken[m_nLength] = '\0';
  }

  void Store() {
    StoreTarget target;
    if (!FindTarget(m_Analyzer, m_Analyzer.m_nKey, target)) return;
    if (target.pNumber != nullptr) {
      *target.pNumber = ReadNumber(m_szToken);
      return;
    }
    size_t nKept = std::min(m_nLength, target.nWidth - 1);
    if (target.pText == m_pLastField) {
      if (nKept > m_nLastKept) memcpy(target.pText + m_nLastKept, m_szToken + m_nLastKept, nKept - m_nLastKept);
    } else {
      StoreText(target, m_szToken, nKept);
      m_pLastField = target.pText;
    }
    m_nLastKept = nKept;
  }

  void EndToken(char c, StageSection& section) {
    if (c == '{') {
      section.bOpened = 1;
    } else if (c == '}') {
      section.bClosed = 1;
      ++m_Analyzer.m_nSection;
    }
    if (m_Analyzer.m_bMatched == 1 && c == ';') m_Analyzer.m_bMatched = 0;
    m_nLength = 0;
    m_szToken[0] = '\0';
    m_pLastField = nullptr;  // the next token starts over
  }

  vstAnalyzer& m_Analyzer;
  char m_szToken[kTokenSize] = {};
  size_t m_nLength = 0;
  char* m_pLastField = nullptr;
  size_t m_nLastKept = 0;
};

}  // namespace

vstAnalyzer::vstAnalyzer()
    : m_bMatched(0), m_nKey(-1), m_nSection(0), m_nItemLimit(0), m_nItem(0), m_nPrevKey(0), m_Script{} {}

vstAnalyzer::vstAnalyzer(const vstAnalyzer& other) = default;

vstAnalyzer& vstAnalyzer::operator=(const vstAnalyzer& other) = default;

vstAnalyzer::~vstAnalyzer() = default;

void vstAnalyzer::Load(const char* text, int length) {
  if (text == nullptr || length <= 0) return;
  size_t nEnd = std::min(static_cast<size_t>(length), kWorkingCopySize);
  ScriptPass pass(*this);
  for (size_t i = 0; i < nEnd && text[i] != '\0'; ++i) {
    char c = text[i];
    if (c == '\n' || c == ' ' || c == '\r') continue;
    StageSection* section = CurrentSection(*this);
    if (section == nullptr) break;  // after the sixth `}` nothing counts
    pass.Feed(c, *section);
  }
}

void vstAnalyzer::analysis(const char* token) {
  int key = FindKey(token, strnlen(token, kLongestKeyName + 1));
  if (key >= 0) RecogniseKey(*this, key);
  if (m_bMatched == 1) scanner(m_nKey, token);
}

void vstAnalyzer::scanner(int key, const char* token) {
  StoreTarget target;
  if (!FindTarget(*this, key, target)) return;
  if (target.pNumber != nullptr) {
    *target.pNumber = ReadNumber(token);
  } else {
    StoreText(target, token, strnlen(token, target.nWidth - 1));
  }
}

bool vstAnalyzer::bComplete() const { return m_Script.Sections[STAGE_SECTION_COUNT - 1].bClosed != 0; }
