// Text-table texts used as formats: filled only when their conversions are exactly the
// caller's arguments, otherwise shown as they stand, and never longer than 63 bytes.
#include <gtest/gtest.h>

#include <string>

#include "shell/textformat.h"

namespace {

std::string Formatted(const char16_t* format, std::initializer_list<FormatArg> args) {
  WideString result = FormatTableText(WideString(format), args);
  return result.ansi == nullptr ? std::string() : std::string(result.ansi);
}

TEST(TableFormat, FilledOnlyWhenTheConversionsAreTheArguments) {
  struct Case {
    const char16_t* format;
    std::string expected;
  };
  const Case withPriceAndDays[] = {
      {u"%s%d beans / %d days ", "7 days: 300 beans / 7 days "},
      {u"%s%d%% off %d", "7 days: 300% off 7"},
      {u"%d beans", "%d beans"},        // missing conversion: as it stands
      {u"%s%d%d%d", "%s%d%d%d"},        // one too many
      {u"%s%d %n%d", "%s%d %n%d"},      // %n never runs
      {u"%s%x%d", "%s%x%d"},            // a conversion the caller does not pass
      {u"%s%99999d%d", "%s%99999d%d"},  // width or flags
      {u"%d%s%d", "%d%s%d"},            // the right conversions in the wrong order
      {u"%s%d%d %", "%s%d%d %"},        // a lone percent sign at the end
      {u"", ""},
  };
  for (const Case& c : withPriceAndDays) {
    EXPECT_EQ(Formatted(c.format, {"7 days: ", 300, 7}), c.expected);
  }
  EXPECT_EQ(Formatted(u"100%%", {}), "100%");
  EXPECT_EQ(Formatted(u"%s", {static_cast<const char*>(nullptr)}), "");
  EXPECT_EQ(Formatted(u"%d", {-2147483647 - 1}), "-2147483648");
}

TEST(TableFormat, CutTo63BytesAtACharacterBoundary) {
  // 31 ASCII bytes then Korean syllables of two bytes each in the system code page:
  // 31 + 2 * 16 = 63 fits exactly; one ASCII byte more leaves no room for the 16th.
  std::u16string korean(100, u'\uD55C');
  EXPECT_EQ(Formatted((std::u16string(31, u'a') + korean).c_str(), {}).size(), 63u);
  const std::string shorter = Formatted((std::u16string(32, u'a') + korean).c_str(), {});
  EXPECT_EQ(shorter.size(), 62u);
  EXPECT_EQ(shorter.substr(60), "\xC7\xD1");

  // The cut happens before the conversions are read: a "%d" past the cut is gone.
  EXPECT_EQ(Formatted((std::u16string(62, u'x') + u"%d").c_str(), {5}), std::string(62, 'x') + "%");
  EXPECT_EQ(Formatted((std::u16string(61, u'x') + u"%d").c_str(), {5}), std::string(61, 'x') + "5");
}

}  // namespace
