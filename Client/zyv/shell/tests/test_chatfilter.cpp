// The chat word filter and the emote keywords: case-insensitive substring tests with no
// word boundaries, the lists tried in their order.
#include <gtest/gtest.h>

#include <string>

#include "shell/statictables.h"

namespace {

struct ChatCase {
  const char16_t* text;
  int profane;
  int emote;
};

TEST(ChatFilter, ProfanityAndEmotesByText) {
  const ChatCase cases[] = {
      {u"", 0, 0},                   // no start position at all
      {u"Hello there", 0, 1},        // case ignored
      {u"WHAT THE FUCK", 1, 0},      // a listed word in capitals
      {u"Scunthorpe", 1, 0},         // substrings count
      {u"this", 0, 1},               // holds "hi"
      {u"class", 0, 0},              // "ass" alone is no entry
      {u"you ass here", 1, 0},       // " ass " between two spaces
      {u"ass is it", 0, 0},          // ...not at the very start
      {u"it is ass", 0, 0},          // ...nor at the very end
      {u"ass at the start", 0, 12},  // "start" of list 12
      {u"nothing", 0, 1},            // "hi" is tried before "no"
      {u"going", 0, 12},             // "go"
      {u"good morning", 0, 12},      // "go" of list 12 before "good" of list 13
      {u"sad but :)", 0, 2},         // the lower id wins
      {u"cry me a river", 0, 9},
      {u"thx", 0, 14},
      {u"a cum b", 1, 0},  // " cum " with its spaces
      {u"cumulus", 0, 0},
      {u"sh!t", 1, 0},
  };
  for (const ChatCase& c : cases) {
    const WideString text(c.text);
    const std::string shown(c.text, c.text + text.GetLength());  // the cases are ASCII
    EXPECT_EQ(IsProfane(text), c.profane) << shown;
    EXPECT_EQ(GetEmotion(text), c.emote) << shown;
  }
}

TEST(ChatFilter, EightBitTextsAreConvertedFirst) {
  // "한글 FuCk" and "한글" in the system code page (CP949).
  EXPECT_EQ(IsProfaneA("\xC7\xD1\xB1\xDB FuCk"), 1);
  EXPECT_EQ(IsProfaneA("\xC7\xD1\xB1\xDB"), 0);
  EXPECT_EQ(IsProfaneA(""), 0);
}

}  // namespace
