// Feeds arbitrary text to the effect structure reader and checks what it hands on:
// the HLSL keeps every line break of the input, and every parameter's values fit it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "effect_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bxd3d9::EffectSource source;
  std::string errors;
  const char* text = reinterpret_cast<const char*>(data);
  if (!bxd3d9::ParseEffectSource(text, size, &source, &errors)) {
    if (errors.empty()) std::abort();
    return 0;
  }
  size_t lines = 0;
  for (size_t i = 0; i < size; ++i) lines += text[i] == '\n';
  size_t kept = 0;
  for (char c : source.hlsl) kept += c == '\n';
  if (kept != lines) std::abort();
  for (const bxd3d9::EffectParameter& parameter : source.parameters) {
    if (parameter.has_defaults && parameter.defaults.size() != parameter.value_count()) std::abort();
    if (parameter.kind == bxd3d9::ParameterKind::kSampler && parameter.stage >= 16) std::abort();
  }
  return 0;
}
