// Stage scripts from the archive are outside input. Each input is parsed twice: by
// Load, and by the parsing steps done literally with every store going through
// analysis(), which rewrites the whole field. Both objects must come out the same,
// and nothing may touch memory outside them.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vstanalyzer.h"

namespace {

constexpr size_t kReadLimit = 8192;
constexpr size_t kTokenCapacity = 299;

void LiteralLoad(vstAnalyzer& analyzer, const char* text, size_t size) {
  char token[kTokenCapacity + 1] = {};
  size_t length = 0;
  size = std::min(size, kReadLimit);
  for (size_t i = 0; i < size && text[i] != '\0'; ++i) {
    char c = text[i];
    if (c == '\n' || c == ' ' || c == '\r') continue;
    if (analyzer.m_nSection > 5) break;
    StageSection& section = analyzer.m_Script.Sections[analyzer.m_nSection];
    if (section.Type > 0) {
      analyzer.m_nItemLimit = section.Type;
    } else if (section.Type == 0) {
      analyzer.m_nItemLimit = section.MaxNum[0];
    }
    if (analyzer.m_nItem >= analyzer.m_nItemLimit) analyzer.m_nItem = 0;
    if (analyzer.m_bMatched == 1 && c == ')') analyzer.m_bMatched = 0;
    if (length < kTokenCapacity) token[length++] = c;
    token[length] = '\0';
    analyzer.analysis(token);
    if (strchr("(){};", c) == nullptr) continue;
    if (c == '{') section.bOpened = 1;
    if (c == '}') {
      section.bClosed = 1;
      ++analyzer.m_nSection;
    }
    if (analyzer.m_bMatched == 1 && c == ';') analyzer.m_bMatched = 0;
    length = 0;
    token[0] = '\0';
  }
}

bool SameData(const vstAnalyzer& a, const vstAnalyzer& b) {
  size_t size = reinterpret_cast<const char*>(&a + 1) - reinterpret_cast<const char*>(&a.m_bMatched);
  return memcmp(&a.m_bMatched, &b.m_bMatched, size) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The objects are large (about 700 KB): they are made once and put back to the state
  // of a new object before each input, which costs a copy instead of two allocations.
  static const vstAnalyzer* const fresh = new vstAnalyzer();
  static vstAnalyzer* const parsed = new vstAnalyzer();
  static vstAnalyzer* const literal = new vstAnalyzer();
  *parsed = *fresh;
  *literal = *fresh;
  const char* text = reinterpret_cast<const char*>(data);
  parsed->Load(text, static_cast<int>(std::min<size_t>(size, INT_MAX)));
  LiteralLoad(*literal, text, size);
  if (!SameData(*parsed, *literal)) abort();
  if (parsed->m_nSection < 0 || parsed->m_nSection > 6) abort();
  return 0;
}
