// System code page to wide text: KZGetUnicodeString against iconv called directly on
// the same 1 MiB of Korean CP949 text. The wrapper should add nothing per character.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kz.h"

namespace {

constexpr size_t kTextBytes = 1u << 20;

// Hangul syllables from the whole block, with a space or a digit now and then, in
// CP949; cut on a character boundary at 1 MiB.
const std::string& KoreanText() {
  static const std::string text = [] {
    std::u16string wide;
    uint32_t seed = 12345;
    while (wide.size() < kTextBytes) {
      seed = seed * 1103515245u + 12345u;
      uint32_t pick = (seed >> 8) % 11172u;
      if (pick % 9 == 0) {
        wide.push_back(u' ');
      } else if (pick % 31 == 0) {
        wide.push_back(static_cast<char16_t>(u'0' + pick % 10));
      } else {
        wide.push_back(static_cast<char16_t>(0xAC00 + pick));
      }
    }
    std::string bytes(wide.size() * 2 + 1, '\0');
    KZIconvGetASC(wide.data(), static_cast<DWORD>(wide.size()), bytes.data(), static_cast<DWORD>(bytes.size() - 1),
                  KZICONV_CP949);
    bytes.resize(kTextBytes);
    // Drop a lead byte left without its trail byte at the cut.
    size_t end = 0;
    while (end < bytes.size()) {
      size_t units = static_cast<unsigned char>(bytes[end]) >= 0x81 ? 2 : 1;
      if (end + units > bytes.size()) break;
      end += units;
    }
    bytes.resize(end);
    return bytes;
  }();
  return text;
}

void BM_KZGetUnicodeString(benchmark::State& state) {
  const std::string& text = KoreanText();
  std::vector<WCHAR> wide(text.size() + 1);
  for (auto _ : state) {
    KZGetUnicodeString(text.c_str(), wide.data(), static_cast<DWORD>(wide.size()));
    benchmark::DoNotOptimize(wide.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_KZGetUnicodeString)->Unit(benchmark::kMillisecond);

// Baseline: one converter opened up front, reset and run over the text each time.
void BM_IconvDirect(benchmark::State& state) {
  const std::string& text = KoreanText();
  std::vector<WCHAR> wide(text.size() + 1);
  iconv_t converter = iconv_open("UTF-16LE", "CP949");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  for (auto _ : state) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char* out = reinterpret_cast<char*>(wide.data());
    size_t out_left = (wide.size() - 1) * sizeof(WCHAR);
    iconv(converter, &in, &in_left, &out, &out_left);
    *reinterpret_cast<WCHAR*>(out) = 0;
    benchmark::DoNotOptimize(wide.data());
    benchmark::ClobberMemory();
  }
  iconv_close(converter);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IconvDirect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
