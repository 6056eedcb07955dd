// Bounded texts in the system code page: a cut keeps double-byte characters whole and
// reads nothing past the bound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/bytetext.h"

namespace {

TEST(ByteText, ACutEndsOnAWholeCharacter) {
  const struct {
    const char* text;
    size_t limit;
    const char* kept;
  } cases[] = {
      {"a\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3", 8, "a\xB0\xA1\xB3\xAA\xB4\xD9"},  // a가나다라: 라 would be cut
      {"a\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3", 9, "a\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3"},
      {"\xB0\xA1\xB3\xAA", 3, "\xB0\xA1"},
      {"\xB0\xA1", 1, ""},
      {"abc", 2, "ab"},
      {"abc", 10, "abc"},
      {"ab\xB0", 10, "ab"},  // a lead byte at the text's end is half a character
      {"", 4, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoundedBytes(c.text, c.limit), c.kept) << c.text << " in " << c.limit;
    EXPECT_EQ(WholeCharacterBytes(c.text, c.limit), strlen(c.kept));
  }
  EXPECT_EQ(BoundedBytes(nullptr, 4), "");
}

// A field filled to its width has no terminator: nothing after it is read.
TEST(ByteText, AFullFieldIsReadToItsWidthOnly) {
  const char full[4] = {'a', 'b', '\xB0', '\xA1'};
  EXPECT_EQ(BoundedBytes(full, sizeof(full)), std::string("ab\xB0\xA1"));
  const char split[3] = {'a', 'b', '\xB0'};
  EXPECT_EQ(BoundedBytes(split, sizeof(split)), "ab");
}

}  // namespace
