/*
 * Feeds stage scripts to vstAnalyzer and compares the six-section record and the scan state left
 * behind with values worked out in advance. Parse loads a script into a new object, because Load
 * carries on from whatever state it finds. Results are checked in two ways: tables of single
 * fields read back as text through FieldText, and ExpectRecordMatches, which walks a whole record
 * beside the model that WriteStageScript turned into text. ExpectText and IsZero also look at the
 * bytes behind a text, so remains of an earlier value show up. The later tests push the limits:
 * cut-off input, clamped numbers, item indexes past the lists, and direct calls of analysis and
 * scanner.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "stagescriptwriter.h"
#include "vstanalyzer.h"

namespace {

// The object is about 700 KB: always on the heap.
std::unique_ptr<vstAnalyzer> Parse(const std::string& text) {
  auto analyzer = std::make_unique<vstAnalyzer>();
  // The size is passed on rather than found from a terminator, so a zero byte inside the text
  // reaches Load and can be tested.
  analyzer->Load(text.data(), static_cast<int>(text.size()));
  return analyzer;
}

// Everything after the table pointer: the state fields and the record.
bool SameData(const vstAnalyzer& a, const vstAnalyzer& b) {
  // The span runs from m_bMatched to one past the object, so it covers that field and all that is
  // laid out behind it. A member placed ahead of m_bMatched would go uncompared.
  size_t size = reinterpret_cast<const char*>(&a + 1) - reinterpret_cast<const char*>(&a.m_bMatched);
  return memcmp(&a.m_bMatched, &b.m_bMatched, size) == 0;
}

bool IsZero(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Failure messages print these as integers counted from Name = 0. They are not the parser's key
// numbers: BGM is 4 here but key 3 in m_nKey.
enum class Field { Name, Opened, Type, MaxNum, BGM, BaseDir, MeshZGA, AnimZGA, MeshName, AnimName, PntName, Closed };

// One field of the record; `text` is what the field holds, numbers in decimal.
struct Expect {
  int section;
  Field field;
  // Index into Items, and into MaxNum for Field::MaxNum. Fields that exist once per section ignore
  // it and give 0.
  int item;
  std::string text;
};

// Brings text and number fields to one form, so a single table can hold both. Texts are read up to
// their terminator, so bytes behind it are not seen here; ExpectText covers those.
std::string FieldText(const vstAnalyzer& analyzer, const Expect& e) {
  const StageSection& s = analyzer.m_Script.Sections[e.section];
  // Bound for every field, also those that do not use it, so e.item must be a valid index even for
  // Name or Type.
  const StageItem& item = s.Items[e.item];
  switch (e.field) {
    case Field::Name: return s.Name;
    case Field::Opened: return std::to_string(s.bOpened);
    case Field::Type: return std::to_string(s.Type);
    case Field::MaxNum: return std::to_string(s.MaxNum[e.item]);
    case Field::BGM: return s.BGM;
    case Field::BaseDir: return s.BaseDir;
    case Field::MeshZGA: return item.MeshZGA;
    case Field::AnimZGA: return item.AnimZGA;
    case Field::MeshName: return item.MeshName;
    case Field::AnimName: return item.AnimName;
    case Field::PntName: return item.PntName;
    case Field::Closed: return std::to_string(s.bClosed);
  }
  // Reached only if e.field holds none of the enumerators.
  return {};
}

// Every text field holds its terminator and nothing but zeros after the text.
template <size_t N>
void ExpectText(const char (&field)[N], const std::string& expected, const std::string& where) {
  // strnlen stops at the field's width, so a field without a terminator gives a failed comparison
  // and not a read past its end.
  EXPECT_EQ(std::string(field, strnlen(field, N)), expected) << where;
  size_t used = expected.size();
  // The width test must come first: with a text of N characters or more, N - used would be 0 or
  // wrap to a huge size. In a field of 128, a text of 127 leaves one byte to check, while one of
  // 128 fails because no terminator fits.
  EXPECT_TRUE(used < N && IsZero(field + used, N - used)) << where << ": bytes after the text";
}

// Holds for complete scripts only, since all six sections must have been both opened and closed.
// The model's lists may be shorter than STAGE_ITEM_COUNT; the slots behind them are still compared
// and must be untouched.
void ExpectRecordMatches(const vstAnalyzer& analyzer, const StageScriptText& script) {
  for (int s = 0; s < STAGE_SECTION_COUNT; ++s) {
    const StageSection& section = analyzer.m_Script.Sections[s];
    const StageSectionText& model = script[s];
    std::string where = "section " + std::to_string(s);
    EXPECT_EQ(section.bOpened, 1) << where;
    EXPECT_EQ(section.bClosed, 1) << where;
    EXPECT_EQ(section.Type, model.Type) << where;
    ExpectText(section.Name, model.Name, where + " Name");
    ExpectText(section.BGM, model.BGM, where + " BGM");
    ExpectText(section.BaseDir, model.BaseDir, where + " BaseDir");
    for (int i = 0; i < STAGE_ITEM_COUNT; ++i) {
      std::string at = where + " item " + std::to_string(i);
      // A slot the model does not give must still be 0. With MaxNum = {4}, MaxNum[0] is compared
      // with 4 and the others with 0.
      int maxNum = i < static_cast<int>(model.MaxNum.size()) ? model.MaxNum[i] : 0;
      EXPECT_EQ(section.MaxNum[i], maxNum) << at;
      StageItemText item = i < static_cast<int>(model.Items.size()) ? model.Items[i] : StageItemText{};
      ExpectText(section.Items[i].MeshZGA, item.MeshZGA, at + " MeshZGA");
      ExpectText(section.Items[i].AnimZGA, item.AnimZGA, at + " AnimZGA");
      ExpectText(section.Items[i].MeshName, item.MeshName, at + " MeshName");
      ExpectText(section.Items[i].AnimName, item.AnimName, at + " AnimName");
      ExpectText(section.Items[i].PntName, item.PntName, at + " PntName");
    }
  }
}

TEST(StageScriptParser, StartsEmpty) {
  auto analyzer = std::make_unique<vstAnalyzer>();
  EXPECT_EQ(analyzer->m_bMatched, 0);
  // -1 stands for no key yet. It differs from every list key, so the first one read starts at item
  // 0 and does not count as the continuation of a run.
  EXPECT_EQ(analyzer->m_nKey, -1);
  EXPECT_EQ(analyzer->m_nSection, 0);
  EXPECT_EQ(analyzer->m_nItemLimit, 0);
  EXPECT_EQ(analyzer->m_nItem, 0);
  EXPECT_EQ(analyzer->m_nPrevKey, 0);
  // The whole record is compared, not just a few fields, because the parser writes only what a
  // script names and the rest keeps its initial zeros.
  EXPECT_TRUE(IsZero(&analyzer->m_Script, sizeof(StageScript)));
  EXPECT_FALSE(analyzer->bComplete());
}

// A stage as it is written by hand: indentation, CRLF line ends, blank lines, a
// section without list items and sections the game does not read.
TEST(StageScriptParser, HandWrittenStageFillsEverySectionAndKey) {
  const std::string script =
      "{\r\n  Name(Ice_Field);\r\n  Type(1);\r\n  BGM(.\\Sound\\ice.ogg);\r\n  BaseDir(.\\Map\\ice04\\);\r\n"
      "  MeshZGA(ice04.zga);\r\n  AnimZGA(ice04_ani.zga);\r\n  MeshName(ice04.vmh);\r\n  AnimName(ice04.van);\r\n}\r\n"
      "\r\n"
      "{\r\n  Type(2);\r\n  MaxNum(9);\r\n  MaxNum(2);\r\n  BaseDir(.\\Map\\obj\\);\r\n"
      "  MeshZGA(tree.zga);\r\n  MeshZGA(rock.zga);\r\n  AnimZGA(tree_a.zga);\r\n  AnimZGA(rock_a.zga);\r\n"
      "  MeshName(tree.vmh);\r\n  MeshName(rock.vmh);\r\n  AnimName(tree.van);\r\n  AnimName(rock.van);\r\n"
      "  PntName(pnt_tree);\r\n  PntName(pnt_rock);\r\n}\r\n"
      "{\r\n  Name(unused);\r\n}\r\n"
      "{\r\n  Type(0);\r\n  MaxNum(24);\r\n  BaseDir(.\\Map\\cube\\);\r\n  MeshZGA(cube.zga);\r\n  AnimZGA(cube_a.zga);\r\n"
      "  MeshName(cube.vmh);\r\n  AnimName(cube.van);\r\n  PntName(pnt_cube);\r\n}\r\n"
      "{ }\r\n"
      "{\r\n  BGM(win.ogg);\r\n}\r\n";
  auto analyzer = Parse(script);
  ASSERT_TRUE(analyzer->bComplete());

  // Rows with an empty text check that nothing was written: section 1 has Type 2 and two meshes,
  // so its MeshZGA 2 must stay empty, and section 0 has no PntName at all.
  const std::vector<Expect> expected = {
      {0, Field::Name, 0, "Ice_Field"},        {0, Field::Type, 0, "1"},
      {0, Field::BGM, 0, ".\\Sound\\ice.ogg"}, {0, Field::BaseDir, 0, ".\\Map\\ice04\\"},
      {0, Field::MeshZGA, 0, "ice04.zga"},     {0, Field::AnimZGA, 0, "ice04_ani.zga"},
      {0, Field::MeshName, 0, "ice04.vmh"},    {0, Field::AnimName, 0, "ice04.van"},
      {0, Field::PntName, 0, ""},              {0, Field::Opened, 0, "1"},
      {0, Field::Closed, 0, "1"},              {1, Field::Type, 0, "2"},
      {1, Field::MaxNum, 0, "9"},              {1, Field::MaxNum, 1, "2"},
      {1, Field::MeshZGA, 0, "tree.zga"},      {1, Field::MeshZGA, 1, "rock.zga"},
      {1, Field::AnimZGA, 1, "rock_a.zga"},    {1, Field::MeshName, 0, "tree.vmh"},
      {1, Field::AnimName, 1, "rock.van"},     {1, Field::PntName, 0, "pnt_tree"},
      {1, Field::PntName, 1, "pnt_rock"},      {1, Field::MeshZGA, 2, ""},
      {1, Field::BaseDir, 0, ".\\Map\\obj\\"}, {2, Field::Name, 0, "unused"},
      {3, Field::Type, 0, "0"},                {3, Field::MaxNum, 0, "24"},
      {3, Field::PntName, 0, "pnt_cube"},      {3, Field::AnimName, 0, "cube.van"},
      {4, Field::Opened, 0, "1"},              {4, Field::Closed, 0, "1"},
      {5, Field::BGM, 0, "win.ogg"},           {5, Field::Name, 0, ""},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(FieldText(*analyzer, e), e.text) << "section " << e.section << " field " << static_cast<int>(e.field)
                                                << " item " << e.item;
  }
  // Each `}` moves on by one, so after the sixth the index stands one past the last section, 5.
  EXPECT_EQ(analyzer->m_nSection, 6);
  // The `)` after win.ogg ended the value; the `;` and `}` behind it start none.
  EXPECT_EQ(analyzer->m_bMatched, 0);
  EXPECT_EQ(analyzer->m_nKey, 3);      // BGM, the last key read
  EXPECT_EQ(analyzer->m_nPrevKey, 9);  // PntName before it
}

TEST(StageScriptParser, GeneratedScriptMatchesFieldByField) {
  StageScriptText full = MakeFullStageScript(3);

  // The mixed script puts unlike sections next to each other. The scan state is not reset at a
  // `}`, so this shows that one section's key, item and limit do not leak into the next.
  StageScriptText mixed = MakeFullStageScript(11);
  mixed[0] = MakeFullStageScript(1)[0];
  mixed[1].Type = 0;  // the item count comes from MaxNum[0]
  mixed[1].MaxNum = {4};
  mixed[1].Items.resize(4);
  // With Type and MaxNum[0] both 0 the item limit is 0. Every index reaches that limit and falls
  // back to 0, so only one item can be filled.
  mixed[3].Type = 0;  // no MaxNum either: a single item
  mixed[3].MaxNum.clear();
  mixed[3].Items.resize(1);
  mixed[4] = StageSectionText{};
  mixed[5] = StageSectionText{};
  mixed[5].BGM = "end.ogg";

  for (const StageScriptText* script : {&full, &mixed}) {
    std::string text = WriteStageScript(*script);
    // Load drops what lies past this size. A longer script would fail in its last sections
    // although the parser kept its rules.
    ASSERT_LE(text.size(), 8192u) << "the whole script must be read";
    auto analyzer = Parse(text);
    EXPECT_TRUE(analyzer->bComplete());
    ExpectRecordMatches(*analyzer, *script);
  }
}

// The syntax as the parser defines it, quirks included.
TEST(StageScriptParser, SyntaxRules) {
  // Longer than the 127 characters that Name and PntName keep, but shorter than the 299 a token
  // keeps, so it is the field's width that cuts it. longerValue does the same for BGM, which keeps
  // 255.
  const std::string longValue(200, 'n');
  const std::string longerValue(280, 'b');
  // A value is stored again as its token grows, which explains the odd results. In `Name(Type)`
  // the Name field receives "T", "Ty" and "Typ"; the fourth letter completes a key, so Type takes
  // over and reads "Type" as 0. In `BGM();` the token "BGM(" is itself stored, and the lone `)`
  // ends the value before anything replaces it.
  struct Case {
    const char* name;
    std::string script;
    // Lists only the fields that matter to the rule; others are not checked. For a run past the
    // limit, with Type 2, the third MeshZGA moves to item 2 and stores its own name there. The `(`
    // then renews the limit, the item wraps to 0, and "c" lands in item 0.
    std::vector<Expect> expected;
  } cases[] = {
      {"blanks and line breaks vanish", "{ Max Num ( 1 2 ) ;\r\n Na\nme(a b\r\nc); }", {{0, Field::MaxNum, 0, "12"}, {0, Field::Name, 0, "abc"}}},
      {"tabs stay", "{Name(a\tb);}", {{0, Field::Name, 0, "a\tb"}}},
      {"a word that begins with a key acts as the key", "{Names(x);}", {{0, Field::Name, 0, "x"}}},
      {"keys are case-sensitive", "{name(x);TYPE(3);}", {{0, Field::Name, 0, ""}, {0, Field::Type, 0, "0"}}},
      {"value is the last token before )", "{Name(Stage1);}", {{0, Field::Name, 0, "Stage1"}}},
      {"empty text value keeps the key token", "{BGM();}", {{0, Field::BGM, 0, "BGM("}}},
      {"empty number value stores 0", "{Type(7);Type();}", {{0, Field::Type, 0, "0"}}},
      {"a value that is a key name switches key", "{Type(5);Name(Type);}", {{0, Field::Name, 0, "Typ"}, {0, Field::Type, 0, "0"}}},
      {"a value that is a text key name switches key", "{Name(BGM);}", {{0, Field::Name, 0, "BG"}, {0, Field::BGM, 0, "BGM"}}},
      {"; without ) ends a number", "{Type(5;}", {{0, Field::Type, 0, "5"}}},
      {"; without ) stays in a text", "{BGM(a;}", {{0, Field::BGM, 0, "a;"}}},
      {"an unclosed value runs on across braces", "{BGM(a}{b}", {{0, Field::BGM, 0, "a}"}, {1, Field::BGM, 0, "b}"}, {1, Field::Opened, 0, "1"}}},
      {"} closes a section that was never opened", "}}", {{0, Field::Opened, 0, "0"}, {0, Field::Closed, 0, "1"}, {1, Field::Closed, 0, "1"}, {2, Field::Closed, 0, "0"}}},
      {"text outside the braces is read", "Name(x);{}Type(4);", {{0, Field::Name, 0, "x"}, {1, Field::Type, 0, "4"}}},
      {"later sections receive their own statements", "{}{}{Name(c);MaxNum(3);}", {{2, Field::Name, 0, "c"}, {2, Field::MaxNum, 0, "3"}, {0, Field::Name, 0, ""}}},
      {"a run of one list key fills consecutive items", "{Type(2);MeshZGA(a.zga);MeshZGA(b.zga);PntName(p);}",
       {{0, Field::MeshZGA, 0, "a.zga"}, {0, Field::MeshZGA, 1, "b.zga"}, {0, Field::PntName, 0, "p"}, {0, Field::PntName, 1, ""}}},
      {"another key breaks the run", "{Type(3);MeshZGA(a);AnimZGA(b);MeshZGA(c);}",
       {{0, Field::MeshZGA, 0, "c"}, {0, Field::AnimZGA, 0, "b"}, {0, Field::MeshZGA, 1, ""}}},
      {"a run past the limit leaves the key name at the limit and wraps", "{Type(2);MeshZGA(a);MeshZGA(b);MeshZGA(c);}",
       {{0, Field::MeshZGA, 0, "c"}, {0, Field::MeshZGA, 1, "b"}, {0, Field::MeshZGA, 2, "MeshZGA"}}},
      {"MaxNum run past Type", "{Type(3);MaxNum(4);MaxNum(5);MaxNum(6);MaxNum(7);}",
       {{0, Field::MaxNum, 0, "7"}, {0, Field::MaxNum, 1, "5"}, {0, Field::MaxNum, 2, "6"}, {0, Field::MaxNum, 3, "0"}}},
      {"without Type or MaxNum every list value goes to item 0", "{MeshZGA(a);MeshZGA(b);}",
       {{0, Field::MeshZGA, 0, "b"}, {0, Field::MeshZGA, 1, "MeshZGA"}}},
      {"MaxNum[0] is the limit while Type is 0", "{MaxNum(2);MeshZGA(a);MeshZGA(b);}",
       {{0, Field::MeshZGA, 0, "a"}, {0, Field::MeshZGA, 1, "b"}}},
      {"a negative Type keeps the limit it found", "{MaxNum(3);Type(-1);MaxNum(1);PntName(a);PntName(b);PntName(c);}",
       {{0, Field::Type, 0, "-1"}, {0, Field::PntName, 0, "a"}, {0, Field::PntName, 1, "b"}, {0, Field::PntName, 2, "c"}}},
      {"texts are cut to their fields", "{Name(" + longValue + ");PntName(" + longValue + ");BGM(" + longerValue + ");}",
       {{0, Field::Name, 0, longValue.substr(0, 127)}, {0, Field::PntName, 0, longValue.substr(0, 127)}, {0, Field::BGM, 0, longerValue.substr(0, 255)}}},
      {"a shorter value replaces the whole field", "{Name(longname);Name(ab);}", {{0, Field::Name, 0, "ab"}}},
  };
  for (const Case& c : cases) {
    auto analyzer = Parse(c.script);
    for (const Expect& e : c.expected) {
      EXPECT_EQ(FieldText(*analyzer, e), e.text)
          << c.name << ": section " << e.section << " field " << static_cast<int>(e.field) << " item " << e.item;
    }
  }
}

TEST(StageScriptParser, BrokenScripts) {
  // Twelve bytes, two for each section, so a length of 11 loses exactly the last `}`.
  const std::string six = "{}{}{}{}{}{}";
  // Marks the rows that use the text's own size. 0 and -5 are lengths under test, so neither could
  // serve as the mark.
  constexpr int kWhole = INT_MIN;
  struct Case {
    const char* name;
    std::string text;
    int length;
    // bComplete looks only at the last section's bClosed, so six bare `}` count as complete
    // although no section was opened.
    bool complete;
    // Expected m_nSection, which is the number of `}` read, up to six.
    int section;
  } cases[] = {
      {"empty", "", kWhole, false, 0},
      {"six empty blocks", six, kWhole, true, 6},
      {"five blocks", "{}{}{}{}{}", kWhole, false, 5},
      {"cut short inside a value", "{Name(abc", kWhole, false, 0},
      {"cut short by the length", six, 11, false, 5},
      {"zero byte inside", std::string("{}{}{}\0{}{}{}", 13), kWhole, false, 3},
      {"zero length", six, 0, false, 0},
      {"negative length", six, -5, false, 0},
      {"only delimiters", "))));;;;(((({{{{", kWhole, false, 0},
      {"closing braces only", "}}}}}}", kWhole, true, 6},
      {"unknown keys", "{Colour(red);}{}{}{}{}{}", kWhole, true, 6},
      {"unbalanced parentheses", "{Name((a));Type(1));}{}{}{}{}{}", kWhole, true, 6},
  };
  for (const Case& c : cases) {
    auto analyzer = std::make_unique<vstAnalyzer>();
    analyzer->Load(c.text.data(), c.length == kWhole ? static_cast<int>(c.text.size()) : c.length);
    EXPECT_EQ(analyzer->bComplete(), c.complete) << c.name;
    EXPECT_EQ(analyzer->m_nSection, c.section) << c.name;
  }

  auto none = std::make_unique<vstAnalyzer>();
  // The length is positive, so only the null check in Load can turn this call away.
  none->Load(nullptr, 100);
  EXPECT_TRUE(IsZero(&none->m_Script, sizeof(StageScript)));

  // Only the flags of six empty blocks are set, and a seventh block changes nothing.
  auto empty = Parse(six);
  auto seventh = Parse(six + "{Name(x);Type(3);}");
  // The flags are checked and then cleared in the object itself, so that the rest of the record
  // can be compared with zeros in one go.
  for (StageSection& section : empty->m_Script.Sections) {
    EXPECT_EQ(section.bOpened, 1);
    EXPECT_EQ(section.bClosed, 1);
    section.bOpened = section.bClosed = 0;
  }
  EXPECT_TRUE(IsZero(&empty->m_Script, sizeof(StageScript)));
  EXPECT_EQ(seventh->m_nSection, 6);
  // No key was recognised at all: the six blocks hold none, and reading stops before the seventh
  // block's Name is looked at.
  EXPECT_EQ(seventh->m_nKey, -1);
  EXPECT_STREQ(seventh->m_Script.Sections[5].Name, "");
}

// Tabs, \v and \f are no blanks to the scanner; they stay in the token and are skipped when the
// number is read. Spaces are left out of the table because the scanner drops them earlier.
TEST(StageScriptParser, NumbersReadAsBase10AndClampTo32Bits) {
  struct Case {
    const char* value;
    int32_t number;
  } cases[] = {
      {"12", 12},
      {"007", 7},
      {"-12", -12},
      {"+7", 7},
      {"\t\v\f3", 3},
      {"12abc", 12},
      {"1.5", 1},
      {"abc", 0},
      {"-", 0},
      {"--1", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"-99999999999999999999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    // The same text goes through both number keys. MaxNum follows a different key, so it starts at
    // item 0 whatever limit Type has just set.
    auto analyzer = Parse(std::string("{Type(") + c.value + ");MaxNum(" + c.value + ");}");
    EXPECT_EQ(analyzer->m_Script.Sections[0].Type, c.number) << c.value;
    EXPECT_EQ(analyzer->m_Script.Sections[0].MaxNum[0], c.number) << c.value;
  }
}

// The item limit is renewed before every character, so a number that passes through
// smaller values on its way moves the limit, and the item with it, as it grows.
TEST(StageScriptParser, ItemLimitFollowsANumberAsItGrows) {
  // Four MeshZGA under a limit of 5 leave the item at 3. MaxNum(5) is needed as well as Type(5):
  // reading a further "Type" first stores 0, which makes MaxNum[0] the limit. Without it that
  // limit would be 0 and item 3 would be lost before the first digit.
  const std::string run = "{MaxNum(5);Type(5);MeshZGA(a);MeshZGA(b);MeshZGA(c);MeshZGA(d);";
  struct Case {
    std::string script;
    int item;
    int limit;
  } cases[] = {
      {run, 3, 5},
      {run + "Type(15);", 0, 15},  // "1" is a limit of 1 for one character
      {run + "Type(45);", 3, 45},  // "4" still holds item 3
      {run + "Type(-7);", 3, 5},   // a negative Type keeps the limit found before
      {run + "Type(1", 3, 5},      // the last character's store is not yet seen
      {run + "Type(1)", 0, 1},
  };
  // For Type(15) the steps are: "1" is stored under limit 5, the next character sees limit 1 and
  // sends item 3 back to 0, and the `)` sees 15. The limit ends at 15, but the item does not
  // return to 3.
  for (const Case& c : cases) {
    auto analyzer = Parse(c.script);
    EXPECT_EQ(analyzer->m_nItem, c.item) << c.script;
    EXPECT_EQ(analyzer->m_nItemLimit, c.limit) << c.script;
  }
}

// Script text is outside input: whatever it holds, nothing is written outside the
// record's fields (ASan watches the object's end; the comparisons watch the inside).
TEST(StageScriptParser, OversizedInputStaysInsideItsFields) {
  // Only the first 8,192 bytes count: a sixth `}` just past them is not read.
  std::string head = "{}{}{}{}{}{Name(a);";
  // The filler ends at index 8191, which puts the `}` at index 8192, the first byte that is not
  // read. Outside a value a `;` changes nothing.
  std::string text = head + std::string(8192 - head.size(), ';') + "}";
  EXPECT_FALSE(Parse(text)->bComplete());
  // Removing one filler byte moves the `}` to index 8191, the last one read.
  text.erase(8191, 1);
  EXPECT_TRUE(Parse(text)->bComplete());
  EXPECT_TRUE(Parse(text + std::string(20000, 'x'))->bComplete());

  // A token past 299 characters keeps its first 299; delimiters still end it.
  auto longTokens = Parse("{Name(" + std::string(1000, 'x') + ");Type(1" + std::string(400, '0') + ");BGM(" +
                          std::string(290, 'y') + "z);BaseDir(d);}");
  const StageSection& first = longTokens->m_Script.Sections[0];
  EXPECT_EQ(std::string(first.Name), std::string(127, 'x'));
  // The 299 digits kept are far past the 32-bit range, so the value is clamped and does not wrap.
  EXPECT_EQ(first.Type, INT32_MAX);
  // The value has 291 characters, few enough for the token to keep them all, so the cut to 255
  // comes from the field.
  EXPECT_EQ(std::string(first.BGM), std::string(255, 'y'));
  // Shows that the scanner is still in step after the long tokens.
  EXPECT_STREQ(first.BaseDir, "d");
  EXPECT_EQ(longTokens->m_nSection, 1);

  // Item limits over 99: stores to item 100 and beyond are skipped. Section 1 must
  // come out exactly as it does after an empty section 0, and the last section must
  // keep its BGM (what lies just behind MaxNum).
  struct Case {
    // Also the item limit, since it is above 0.
    int type;
    int run;
    // With limit 100 the 101st value wraps: index 100 has no slot, the next renewal returns the
    // item to 0, and v100 replaces v0. With limit 150 a run of 120 never wraps; v100 to v119 are
    // dropped and v0 stays.
    const char* item0;  // item 0 after the run
  } cases[] = {{100, 101, "v100"}, {150, 120, "v0"}, {INT32_MAX, 180, "v0"}};
  auto reference = Parse("{}{Name(next);Type(1);}");
  for (const Case& c : cases) {
    std::string body = "Type(" + std::to_string(c.type) + ");";
    for (int i = 0; i < c.run; ++i) body += "MeshZGA(v" + std::to_string(i) + ");";
    for (int i = 0; i < c.run; ++i) body += "MaxNum(" + std::to_string(i) + ");";
    for (int i = 0; i < c.run; ++i) body += "PntName(p" + std::to_string(i) + ");";
    // 40 bytes leave room for the text put around the body below, so no part of it is cut off by
    // the read limit.
    ASSERT_LT(body.size() + 40, 8192u);

    auto front = Parse("{" + body + "}{Name(next);Type(1);}");
    const StageSection& s0 = front->m_Script.Sections[0];
    EXPECT_STREQ(s0.Items[0].MeshZGA, c.item0) << c.type;
    EXPECT_STREQ(s0.Items[99].MeshZGA, "v99") << c.type;
    EXPECT_EQ(s0.MaxNum[99], 99) << c.type;
    EXPECT_EQ(s0.bClosed, 1) << c.type;
    EXPECT_EQ(memcmp(&front->m_Script.Sections[1], &reference->m_Script.Sections[1], sizeof(StageSection)), 0)
        << c.type;

    auto back = Parse("{}{}{}{}{}{" + body + "}");
    const StageSection& s5 = back->m_Script.Sections[5];
    EXPECT_TRUE(back->bComplete()) << c.type;
    EXPECT_STREQ(s5.BGM, "") << c.type;
    EXPECT_STREQ(s5.Items[99].PntName, "p99") << c.type;
  }
}

TEST(StageScriptParser, CopiesCarryStateAndRecord) {
  std::string script = WriteStageScript(MakeFullStageScript(2));
  script.resize(script.size() - 3);  // stop inside the last section, in the middle of a value
  auto original = Parse(script + "Name(tail");
  // The copy is taken in the middle of a value, when the state fields differ from those of a new
  // object; otherwise a copy that lost them could pass.
  ASSERT_EQ(original->m_bMatched, 1);
  auto copy = std::make_unique<vstAnalyzer>(*original);
  EXPECT_TRUE(SameData(*copy, *original));

  auto assigned = std::make_unique<vstAnalyzer>();
  // Gives the target a record and state of its own, so the assignment has to replace old contents
  // and not just fill zeros.
  assigned->Load("{Name(old);}", 12);
  *assigned = *original;
  EXPECT_TRUE(SameData(*assigned, *original));
}

// analysis and scanner are exported too; called on their own they keep to the record.
TEST(StageScriptParser, AnalysisAndScannerOnTheirOwn) {
  auto analyzer = std::make_unique<vstAnalyzer>();
  // analysis takes a token only if it equals a key name as a whole, whereas Load accepts one that
  // merely begins with it. The name itself is then stored as the value, here 0 in MaxNum[0].
  analyzer->analysis("MaxNum");
  EXPECT_EQ(analyzer->m_bMatched, 1);
  EXPECT_EQ(analyzer->m_nKey, 2);
  EXPECT_EQ(analyzer->m_nPrevKey, -1);
  EXPECT_EQ(analyzer->m_nItem, 0);
  analyzer->analysis("MaxNum");
  // The repeated key moves on to item 1. analysis does not renew the item limit, so the limit of 0
  // does not send it back, as it would during a Load.
  EXPECT_EQ(analyzer->m_nItem, 1);
  EXPECT_EQ(analyzer->m_nPrevKey, 2);
  analyzer->analysis("42");  // still matched: the value of MaxNum[1]
  EXPECT_EQ(analyzer->m_Script.Sections[0].MaxNum[1], 42);
  // scanner stores under the key it is given and leaves m_nKey alone; the item still comes from
  // the state, so this goes to item 1.
  analyzer->scanner(9, "pnt");
  EXPECT_STREQ(analyzer->m_Script.Sections[0].Items[1].PntName, "pnt");

  // Holds the expected record. The loop sets section and item alike in both objects, so any
  // difference left must come from a store.
  auto before = std::make_unique<vstAnalyzer>(*analyzer);
  struct Case {
    const char* name;
    int section;
    int item;
    int key;
  } ignored[] = {
      {"key below the table", 0, 0, -1}, {"key above the table", 0, 0, 10}, {"after the last section", 6, 0, 0},
      {"section below 0", -1, 0, 0},     {"item past the lists", 0, 100, 5}, {"MaxNum past the list", 0, 100, 2},
      {"negative item", 0, -1, 9},
  };
  // Each row is out of range in one respect only, so it tests one check. The negative indexes are
  // caught by the same comparison as the large ones, because they are compared as unsigned values.
  for (const Case& c : ignored) {
    analyzer->m_nSection = c.section;
    analyzer->m_nItem = c.item;
    analyzer->scanner(c.key, "x");
    before->m_nSection = c.section;
    before->m_nItem = c.item;
    EXPECT_TRUE(SameData(*analyzer, *before)) << c.name;
  }
}

}  // namespace
