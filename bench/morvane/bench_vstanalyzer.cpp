// Parsing a stage script against a plain parse of the same bytes (fgets and strtok, a
// key lookup, strncpy and strtol into a record of the same layout). The script has
// every section at its largest counts (Type 100, 100 MaxNum values, 100 items); Load
// reads its first 8,192 bytes, so both sides work on exactly those, and both must
// fill the same record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "fail.h"
#include "interleaved.h"
#include "stagescriptwriter.h"
#include "vstanalyzer.h"

namespace {

constexpr size_t kReadLimit = 8192;

const std::string& ScriptWindow() {
  static const std::string window = WriteStageScript(MakeFullStageScript(STAGE_ITEM_COUNT)).substr(0, kReadLimit);
  return window;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each iteration parses into a freshly constructed object; construction (zeroing the
// 700 KB record) is left out of the timed part.
void BM_ParseStageScript(benchmark::State& state) {
  const std::string& text = ScriptWindow();
  auto analyzer = std::make_unique<vstAnalyzer>();
  for (auto _ : state) {
    analyzer->~vstAnalyzer();
    new (analyzer.get()) vstAnalyzer();
    Clock::time_point start = Clock::now();
    analyzer->Load(text.data(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(analyzer->m_nSection);
    state.SetIterationTime(Seconds(start));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The plain form of the same work: fgets and strtok split the lines, each word is
// looked up among the key names, and the value after a key goes to its field of a
// record of the same layout, zeroed as the parser's is (strncpy pads with zeros, strtol
// reads the numbers); list keys fill items in runs, wrapping at the section's Type.
struct PlainKey {
  const char* name;
  bool bNumber;
  bool bList;
  size_t nOffset;  // of the field in its section, or in its item for list keys
  size_t nWidth;   // of a text field
};

#define PLAIN_TEXT(owner, field, list) \
  { #field, false, list, offsetof(owner, field), sizeof(owner::field) }
const PlainKey kPlainKeys[] = {PLAIN_TEXT(StageSection, Name, false),
                               {"Type", true, false, offsetof(StageSection, Type), 0},
                               {"MaxNum", true, true, offsetof(StageSection, MaxNum), 0},
                               PLAIN_TEXT(StageSection, BGM, false),
                               PLAIN_TEXT(StageSection, BaseDir, false),
                               PLAIN_TEXT(StageItem, MeshZGA, true),
                               PLAIN_TEXT(StageItem, AnimZGA, true),
                               PLAIN_TEXT(StageItem, MeshName, true),
                               PLAIN_TEXT(StageItem, AnimName, true),
                               PLAIN_TEXT(StageItem, PntName, true)};
#undef PLAIN_TEXT

const PlainKey* FindPlainKey(const char* word) {
  for (const PlainKey& key : kPlainKeys)
    if (strcmp(word, key.name) == 0) return &key;
  return nullptr;
}

void StorePlainValue(StageSection& section, const PlainKey& key, int item, const char* value) {
  char* base = reinterpret_cast<char*>(&section);
  if (key.bNumber) {
    int32_t* number = reinterpret_cast<int32_t*>(base + key.nOffset) + (key.bList ? item : 0);
    *number = static_cast<int32_t>(strtol(value, nullptr, 10));
  } else {
    char* text = key.bList ? reinterpret_cast<char*>(&section.Items[item]) + key.nOffset : base + key.nOffset;
    strncpy(text, value, key.nWidth - 1);
  }
}

void PlainParse(FILE* file, StageScript& script) {
  char line[1024];
  int nSection = 0, item = 0;
  const PlainKey* key = nullptr;
  const PlainKey* previous = nullptr;
  while (nSection < STAGE_SECTION_COUNT && fgets(line, sizeof line, file) != nullptr) {
    for (char* word = strtok(line, "(); \r\n"); word != nullptr; word = strtok(nullptr, "(); \r\n")) {
      StageSection& section = script.Sections[nSection];
      if (strcmp(word, "{") == 0) {
        section.bOpened = 1;
      } else if (strcmp(word, "}") == 0) {
        section.bClosed = 1;
        if (++nSection == STAGE_SECTION_COUNT) break;
      } else if (key != nullptr) {
        StorePlainValue(section, *key, item, word);
        key = nullptr;
      } else if ((key = FindPlainKey(word)) != nullptr) {
        item = key == previous && item + 1 < std::min(section.Type, STAGE_ITEM_COUNT) ? item + 1 : 0;
        previous = key;
      }
    }
  }
}

// Both sides' records after one parse of the window; the program ends when they differ.
void CheckSameRecord(FILE* file, StageScript& script) {
  const std::string& text = ScriptWindow();
  auto analyzer = std::make_unique<vstAnalyzer>();
  analyzer->Load(text.data(), static_cast<int>(text.size()));
  memset(&script, 0, sizeof(StageScript));
  PlainParse(file, script);
  if (memcmp(&script, &analyzer->m_Script, sizeof(StageScript)) != 0)
    bench::Fail("the plain parse fills another record");
}

void BM_PlainParseFgetsStrtok(benchmark::State& state) {
  std::string text = ScriptWindow();
  FILE* file = fmemopen(text.data(), text.size(), "r");
  auto script = std::make_unique<StageScript>();
  CheckSameRecord(file, *script);
  for (auto _ : state) {
    memset(script.get(), 0, sizeof(StageScript));
    Clock::time_point start = Clock::now();
    rewind(file);
    PlainParse(file, *script);
    benchmark::DoNotOptimize(script->Sections[0].Items[0].MeshZGA[0]);
    state.SetIterationTime(Seconds(start));
  }
  fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_ParseStageScript)->UseManualTime();
BENCHMARK(BM_PlainParseFgetsStrtok)->UseManualTime();

}  // namespace

BX_BENCHMARK_MAIN_INTERLEAVED()
