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

bool IsNumberKey(int key) { return key == KEY_TYPE || key == KEY_MAXNUM; }

// A growing token can then pass through at most one key name, and only at its length.
constexpr bool NoKeyNameBeginsAnother() {
  for (std::string_view name : kKeyNames) {
    for (std::string_view other : kKeyNames) {
      if (other.size() > name.size() && other.substr(0, name.size()) == name) return false;
    }
  }
  return true;
}
static_assert(NoKeyNameBeginsAnother(), "the scanner finds a token's key from its front");

// What each byte is to the scanner.
enum CharClass : unsigned char { CHAR_PLAIN, CHAR_BLANK, CHAR_DELIMITER, CHAR_END };

struct CharClassTable {
  CharClass aClass[256] = {};
  constexpr CharClassTable() {
    aClass[0] = CHAR_END;
    for (unsigned char c : {'\n', ' ', '\r'}) aClass[c] = CHAR_BLANK;
    for (unsigned char c : {'(', ')', ';', '{', '}'}) aClass[c] = CHAR_DELIMITER;
  }
};
constexpr CharClassTable kCharClasses;

CharClass ClassOf(char c) { return kCharClasses.aClass[static_cast<unsigned char>(c)]; }

// The keys each first letter may begin, as a bit set over ScriptKey.
struct KeyByLetterTable {
  uint16_t aKeys[256] = {};
  constexpr KeyByLetterTable() {
    for (int key = 0; key < KEY_COUNT; ++key) aKeys[static_cast<unsigned char>(kKeyNames[key][0])] |= 1u << key;
  }
};
constexpr KeyByLetterTable kKeysByLetter;

// The key whose name is exactly the token, -1 for none.
int FindKey(const char* token, size_t length) {
  if (length == 0 || length > kLongestKeyName) return -1;
  std::string_view text(token, length);
  for (unsigned keys = kKeysByLetter.aKeys[static_cast<unsigned char>(token[0])]; keys != 0; keys &= keys - 1) {
    int key = __builtin_ctz(keys);
    if (kKeyNames[key] == text) return key;
  }
  return -1;
}

// The key whose name the token begins with, -1 for none.
int FindKeyPrefix(const char* token, size_t length) {
  if (length == 0) return -1;
  for (unsigned keys = kKeysByLetter.aKeys[static_cast<unsigned char>(token[0])]; keys != 0; keys &= keys - 1) {
    int key = __builtin_ctz(keys);
    const std::string_view name = kKeyNames[key];
    if (name.size() <= length && memcmp(token, name.data(), name.size()) == 0) return key;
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

// A number read from the front of a text.
struct NumberRead {
  int32_t nValue;
  size_t nSettled;  // every longer prefix of the text reads the same value
};

// Base-10 value of the text's leading number: white space, an optional sign, digits.
// Values past the 32-bit range give the nearest end of it.
NumberRead ReadNumber(const char* text, size_t length) {
  constexpr int64_t kMagnitudeLimit = int64_t{INT32_MAX} + 1;
  size_t i = 0;
  while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool bNegative = i < length && text[i] == '-';
  if (i < length && (text[i] == '-' || text[i] == '+')) ++i;
  int64_t nMagnitude = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    nMagnitude = nMagnitude * 10 + (text[i] - '0');
    if (nMagnitude > kMagnitudeLimit) {  // further digits cannot bring it back in range
      ++i;
      break;
    }
  }
  int64_t nValue = bNegative ? -std::min(nMagnitude, kMagnitudeLimit) : std::min(nMagnitude, int64_t{INT32_MAX});
  return {static_cast<int32_t>(nValue), i};
}

// Replaces the whole field: the text cut to the field's width less one, then zeros.
void StoreText(const StoreTarget& target, const char* text, size_t length) {
  memcpy(target.pText, text, length);
  memset(target.pText + length, 0, target.nWidth - length);
}

// One Load. A script is read as tokens: the characters that are no blanks, up to and
// including a delimiter. For every character the token grew by, the item limit is
// renewed, the token checked for a key, and the token stored in its key's field.
// Most of those steps repeat the one before, so a token is taken as a whole: it is
// gathered first, then its characters are applied in runs in which the key, the
// matched state and the stored field stay the same, each run with the steps that
// can still change something. The result is the one the steps give one by one.
class ScriptPass {
 public:
  explicit ScriptPass(vstAnalyzer& analyzer) : m_Analyzer(analyzer) {}

  void Run(const char* pText, const char* pEnd) {
    while (pText != pEnd) {
      pText = GatherToken(pText, pEnd);
      if (m_nChars == 0) return;
      StageSection* section = CurrentSection(m_Analyzer);
      if (section == nullptr) return;  // after the sixth `}` nothing counts
      ApplyToken(*section);
    }
  }

 private:
  // Reads the next token from pText; returns where reading goes on. m_nChars is 0
  // when the text ends first. The counts are kept in locals: the token's characters
  // could otherwise alias them and be reloaded for every character.
  const char* GatherToken(const char* pText, const char* pEnd) {
    size_t nChars = 0, nLength = 0;
    m_bDelimited = false;
    for (; pText != pEnd; ++pText) {
      char c = *pText;
      CharClass kind = ClassOf(c);
      if (kind == CHAR_BLANK) continue;
      if (kind == CHAR_END) {
        pText = pEnd;
        break;
      }
      ++nChars;
      if (nLength < kTokenSize - 1) m_szToken[nLength++] = c;
      if (kind == CHAR_DELIMITER) {
        m_bDelimited = true;
        m_cDelimiter = c;
        ++pText;
        break;
      }
    }
    m_nChars = nChars;
    m_nLength = nLength;
    return pText;
  }

  // The token's length once its character `index` has been added.
  static size_t PrefixLength(size_t index) { return std::min(index + 1, kTokenSize - 1); }

  void ApplyToken(StageSection& section) {
    m_bLastFromToken = false;
    m_bNumberRead = false;
    size_t nBody = m_bDelimited ? m_nChars - 1 : m_nChars;
    int key = FindKeyPrefix(m_szToken, m_nLength);
    if (key >= 0) {  // key letters are no delimiters: the key ends inside the body
      size_t nKeyEnd = kKeyNames[key].size();
      ApplyRun(0, nKeyEnd - 1, section);
      UpdateItemLimit(section);
      RecogniseKey(m_Analyzer, key);
      Store(PrefixLength(nKeyEnd - 1));
      ApplyRun(nKeyEnd, nBody, section);
    } else {
      ApplyRun(0, nBody, section);
    }
    if (m_bDelimited) ApplyDelimiter(section);
  }

  // Characters [first, last) of the token, none of them a delimiter or the end of a key.
  void ApplyRun(size_t first, size_t last, StageSection& section) {
    if (first >= last) return;
    if (m_Analyzer.m_bMatched != 1) {
      UpdateItemLimit(section);  // nothing is stored, so one renewal is all of them
      return;
    }
    if (IsNumberKey(m_Analyzer.m_nKey)) {
      ApplyNumberRun(first, last, section);
      return;
    }
    UpdateItemLimit(section);  // a text store moves no limit: the field stays the same
    Store(PrefixLength(last - 1));
  }

  // A number store may move the item limit, and the limit the item, so the steps go
  // one by one until the value has settled and the limit has followed it.
  void ApplyNumberRun(size_t first, size_t last, StageSection& section) {
    size_t nSettled = TokenNumber().nSettled;
    size_t nSettledAt = nSettled == 0 ? 0 : nSettled - 1;
    for (size_t i = first; i < last && (i <= nSettledAt + 1 || i <= first + 1); ++i) {
      UpdateItemLimit(section);
      Store(PrefixLength(i));
    }
  }

  void ApplyDelimiter(StageSection& section) {
    UpdateItemLimit(section);
    char c = m_cDelimiter;
    if (m_Analyzer.m_bMatched == 1 && c == ')') m_Analyzer.m_bMatched = 0;
    if (m_Analyzer.m_bMatched == 1) Store(PrefixLength(m_nChars - 1));
    if (c == '{') {
      section.bOpened = 1;
    } else if (c == '}') {
      section.bClosed = 1;
      ++m_Analyzer.m_nSection;
    }
    if (m_Analyzer.m_bMatched == 1 && c == ';') m_Analyzer.m_bMatched = 0;
  }

  // The number the whole token reads, read once a number key needs it.
  const NumberRead& TokenNumber() {
    if (!m_bNumberRead) m_Number = ReadNumber(m_szToken, m_nLength);
    m_bNumberRead = true;
    return m_Number;
  }

  void UpdateItemLimit(const StageSection& section) {
    if (section.Type > 0) {
      m_Analyzer.m_nItemLimit = section.Type;
    } else if (section.Type == 0) {
      m_Analyzer.m_nItemLimit = section.MaxNum[0];
    }
    if (m_Analyzer.m_nItem >= m_Analyzer.m_nItemLimit) m_Analyzer.m_nItem = 0;
  }

  // Stores the token's first `length` characters as the current key's value. The field
  // stored last is known to hold its text and then zeros: storing to it again copies
  // only what changes, just the new characters while one token grows in it.
  void Store(size_t length) {
    StoreTarget target;
    if (!FindTarget(m_Analyzer, m_Analyzer.m_nKey, target)) return;
    if (target.pNumber != nullptr) {
      const NumberRead& number = TokenNumber();
      *target.pNumber = length >= number.nSettled ? number.nValue : ReadNumber(m_szToken, length).nValue;
      return;
    }
    size_t nKept = std::min(length, target.nWidth - 1);
    if (target.pText != m_pLastField) {
      StoreText(target, m_szToken, nKept);
      m_pLastField = target.pText;
    } else if (m_bLastFromToken) {
      if (nKept > m_nLastKept) memcpy(target.pText + m_nLastKept, m_szToken + m_nLastKept, nKept - m_nLastKept);
    } else {
      memcpy(target.pText, m_szToken, nKept);
      if (nKept < m_nLastKept) memset(target.pText + nKept, 0, m_nLastKept - nKept);
    }
    m_nLastKept = nKept;
    m_bLastFromToken = true;
  }

  vstAnalyzer& m_Analyzer;
  char m_szToken[kTokenSize] = {};
  size_t m_nLength = 0;  // characters kept in m_szToken
  size_t m_nChars = 0;   // characters the token grew by, kept or not
  bool m_bDelimited = false;
  char m_cDelimiter = 0;
  NumberRead m_Number = {0, 0};  // of the whole token, once m_bNumberRead
  bool m_bNumberRead = false;
  char* m_pLastField = nullptr;   // the text field stored last
  size_t m_nLastKept = 0;         // the length of its text
  bool m_bLastFromToken = false;  // its text is the front of the current token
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
  ScriptPass(*this).Run(text, text + nEnd);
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
    *target.pNumber = ReadNumber(token, strlen(token)).nValue;
  } else {
    StoreText(target, token, strnlen(token, target.nWidth - 1));
  }
}

bool vstAnalyzer::bComplete() const { return m_Script.Sections[STAGE_SECTION_COUNT - 1].bClosed != 0; }
