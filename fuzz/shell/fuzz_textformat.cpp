// Table texts used as formats come from the game folder's text table: outside input.
// Any format text with each argument list the screens pass: no crash, no read beyond
// the arguments, and a result no longer than the cut format plus the arguments.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/textformat.h"

namespace {

const char kLine[] = "7 days: ";

size_t FormatAll(const WideString& format) {
  size_t longest = 0;
  auto keep = [&longest](const WideString& result) {
    if (result.ansi != nullptr) longest = std::max(longest, strlen(result.ansi));
  };
  keep(FormatTableText(format, {}));
  keep(FormatTableText(format, {300}));
  keep(FormatTableText(format, {300, 7}));
  keep(FormatTableText(format, {kLine, 300}));
  keep(FormatTableText(format, {kLine, 300, 7}));
  keep(FormatTableText(format, {"Pal"}));
  return longest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string units(size / 2, u'\0');
  memcpy(&units[0], data, units.size() * 2);
  units.resize(std::char_traits<char16_t>::length(units.c_str()));
  // Each argument adds at most the line text or eleven digits and a sign.
  const size_t bound = kTableFormatBytes + 3 * (sizeof(kLine) + 11);
  if (FormatAll(WideString(units.c_str())) > bound) abort();
  return 0;
}
