// The command-line option parser and the process's own argument list.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kz.h"

namespace {

// Owns copies of one record's texts, so results can be compared as plain values.
struct Expected {
  std::string name;
  std::string value;
};

std::vector<Expected> Filled(const __KZCMDOPTION* options, int count) {
  std::vector<Expected> result;
  for (int i = 0; i < count; ++i) result.push_back({options[i].name, options[i].value});
  return result;
}

// Comparing two vectors of records relies on this operator, and GoogleTest calls PrintTo to show a
// record when a check fails.
bool operator==(const Expected& a, const Expected& b) { return a.name == b.name && a.value == b.value; }

void PrintTo(const Expected& e, std::ostream* out) { *out << "{" << e.name << "=" << e.value << "}"; }

TEST(Option, ParsesSlashAndDashArguments) {
  struct Case {
    std::vector<const char*> argv;
    std::vector<Expected> expected;
  };
  // The leading dash or slash is dropped and the rest is split at the first equals sign: "-a=b=c"
  // gives name "a" and value "b=c", and "--long" keeps its second dash. An argument with neither
  // mark is passed over.
  const Case cases[] = {
      {{"prog", "-w=800", "/full", "x"}, {{"w", "800"}, {"full", ""}}},
      {{"prog", "-a=b=c"}, {{"a", "b=c"}}},
      {{"prog", "-", "/=5", "-x="}, {{"", ""}, {"", "5"}, {"x", ""}}},
      {{"prog", "plain", "--long"}, {{"-long", ""}}},
      {{"-w=1"}, {}},  // the program name is never an option
      {{}, {}},
  };
  for (const Case& c : cases) {
    // Starts at a value that no parse should give, so a count left unset is noticed.
    int count = -1;
    __KZCMDOPTION* options = KZStringParseOptionASC(c.argv.data(), static_cast<int>(c.argv.size()), &count);
    // An array comes back even when there is nothing to parse, and it is closed like the others.
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Filled(options, count), c.expected);
    // The records behind the filled ones stay zero.
    for (size_t i = static_cast<size_t>(count); i < c.argv.size(); ++i) {
      // There are at least as many records as arguments, program name included. The first case has
      // four arguments and two options, so records 2 and 3 must be empty.
      EXPECT_EQ(options[i].name[0], '\0');
      EXPECT_EQ(options[i].value[0], '\0');
    }
    KZStringCloseOptionASC(options);
  }
}

TEST(Option, NamesAndValuesAreCutToTheirFields) {
  std::string name(40, 'n');
  std::string value(400, 'v');
  std::string argument = "-" + name + "=" + value;
  const char* argv[] = {"prog", argument.c_str()};
  int count = 0;
  __KZCMDOPTION* options = KZStringParseOptionASC(argv, 2, &count);
  ASSERT_EQ(count, 1);
  // Name and value are cut separately, at 20 and 259 characters: the value still starts behind the
  // equals sign, after all 40 letters of the name.
  EXPECT_EQ(std::string(options[0].name), name.substr(0, 20));
  EXPECT_EQ(std::string(options[0].value), value.substr(0, 259));
  KZStringCloseOption(options);
}

TEST(Option, WideArgumentsAreConvertedToTheSystemCodePage) {
  std::u16string long_value = u"-v=" + std::u16string(200, u'가');
  const WCHAR* argv[] = {u"prog", u"-이름=값", u"/x=한글", long_value.c_str(), u"무시"};
  int count = 0;
  __KZCMDOPTION* options = KZStringParseOption(argv, 5, &count);
  // Three of the five arguments are options; the program name and the last one are not.
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(options[0].name, "\xC0\xCC\xB8\xA7");  // CP949
  EXPECT_STREQ(options[0].value, "\xB0\xAA");
  EXPECT_STREQ(options[1].name, "x");
  EXPECT_STREQ(options[1].value, "\xC7\xD1\xB1\xDB");
  // The argument is cut to 259 bytes on a character boundary before parsing.
  EXPECT_EQ(std::string(options[2].value), [] {
    std::string ga;
    // Of the 259 bytes "-v=" takes 3, which leaves 256 for 128 syllables of two bytes each.
    for (int i = 0; i < 128; ++i) ga += "\xB0\xA1";
    return ga;
  }());
  KZStringCloseOption(options);
}

// Closing nothing is no error: the code a caller has is left as it was.
TEST(Option, CloseAcceptsNull) {
  KZErrorSetCode(0x7777u);
  KZStringCloseOption(nullptr);
  KZStringCloseOptionASC(nullptr);
  EXPECT_EQ(KZErrorGetCode(), 0x7777u);
}

std::vector<std::u16string> ProcessArgumentsFromProc() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::u16string> arguments;
  size_t start = 0;
  while (start < all.size()) {
    // Arguments in this file end with a zero byte, so the text up to the next one is a whole
    // argument, even when it is empty.
    size_t end = all.find('\0', start);
    std::string argument = all.substr(start, end - start);
    WCHAR wide[4096];
    KZIconvGetUnicode(argument.data(), static_cast<DWORD>(argument.size()), wide, 4095, KZICONV_UTF8);
    arguments.emplace_back(wide);
    start = end + 1;
  }
  return arguments;
}

TEST(Option, ProcessArgumentsComeBackFromTheCommandLine) {
  int count = 0;
  WCHAR** argv = KZStringParseWin32Argv(&count);
  ASSERT_NE(argv, nullptr);
  // Copies the strings out before LocalFree gives the array back.
  EXPECT_EQ(std::vector<std::u16string>(argv, argv + count), ProcessArgumentsFromProc());
  LocalFree(argv);
}

}  // namespace
