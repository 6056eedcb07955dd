// Item codes: category, model number and model of every range (both ends, the lists'
// irregular orders), the text keys and icon cells, the codes the screens treat apart,
// and no read outside a list for any 32-bit code.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "avatar/itemcodes.h"

namespace {

const char Character[] = ".\\Meshs\\Character\\";
const char Cube[] = ".\\Meshs\\Cube\\";

// One function of a code, or of a number made of one, and its answer for that code.
struct CodeAnswer {
  const char* what;
  // A plain function pointer, so only free functions from int to int fit here; the yes/no
  // questions about a code therefore answer 1 or 0 as int.
  int (*answer)(int);
  int code;
  int expected;
};

// Taking the array by reference lets N be deduced from the table, so a row can be added without
// keeping a count. The check is an EXPECT, so one failing row does not hide the ones after it.
template <size_t N>
void ExpectAnswers(const CodeAnswer (&cases)[N]) {
  for (const CodeAnswer& test : cases) {
    // Every row fails on the same source line, so the trace has to name the function and the code.
    SCOPED_TRACE(std::string(test.what) + " " + std::to_string(test.code));
    EXPECT_EQ(test.answer(test.code), test.expected);
  }
}

// Each category owns a block of a thousand codes that starts at 1, not at 0: 12000 is still an
// avatar code and 12001 is the first mechro. The model number is the code less the first code of
// its block, so 14035 gives 34. Boxes have no upper end and run to INT_MAX.
TEST(ItemCodes, CategoryModelAndMeshByCode) {
  struct Case {
    int code;
    ItemCategory category;
    // Not limited by the list of meshes: 11016 answers 15 and 12000 answers 999, although neither
    // has a mesh. Use items and boxes answer -1 and still have a mesh, so this number alone does
    // not tell whether there is something to load.
    int model;
    const char* archive;  // folder-less name, or null
    // Empty when the code names no model, even where the category has an archive. 13001 is such a
    // code inside its list: model 0 of the punches, with no mesh.
    std::string mesh;
  };
  const std::string c = Character;
  const std::string cube = Cube;
  const Case cases[] = {
      {0, ITEM_NONE, -1, nullptr, ""},
      {11000, ITEM_NONE, -1, nullptr, ""},
      {11001, ITEM_AVATAR, 0, "avatar_idle.zga", c + "avatar01_idle01.vmh"},
      {11015, ITEM_AVATAR, 14, "avatar_idle.zga", c + "S_CH004_idle01.vmh"},
      {11016, ITEM_AVATAR, 15, "avatar_idle.zga", ""},
      {12000, ITEM_AVATAR, 999, "avatar_idle.zga", ""},
      {12001, ITEM_MECHRO, 0, "eggro_idle_body.zga", c + "eggro01_idle01_body.vmh"},
      {12013, ITEM_MECHRO, 12, "eggro_idle_body.zga", c + "GM_idle01_body.vmh"},
      {12049, ITEM_MECHRO, 48, "eggro_idle_body.zga", c + "Real013_idle01_body.vmh"},
      {12050, ITEM_MECHRO, 49, "eggro_idle_body.zga", ""},
      {13001, ITEM_PUNCH, 0, "punch_item.zga", ""},
      {13002, ITEM_PUNCH, 1, "punch_item.zga", c + "Punch_Volley.vmh"},
      {13012, ITEM_PUNCH, 11, "punch_item.zga", c + "Punch_Steam.vmh"},
      {13013, ITEM_PUNCH, 12, "punch_item.zga", c + "weapon13.vmh"},
      {13041, ITEM_PUNCH, 40, "punch_item.zga", c + "weapon41.vmh"},
      {13042, ITEM_PUNCH, 41, "punch_item.zga", ""},
      {14001, ITEM_HELMET, 0, "helmet_item.zga", c + "helmet01.vmh"},
      {14031, ITEM_HELMET, 30, "helmet_item.zga", c + "Shop_Hat_Santa.vmh"},
      {14032, ITEM_HELMET, 31, "helmet_item.zga", c + "item_helmet007.vmh"},
      {14034, ITEM_HELMET, 33, "helmet_item.zga", c + "Shop_Hat_Rudolf.vmh"},
      {14035, ITEM_HELMET, 34, "helmet_item.zga", c + "item_helmet003.vmh"},
      {14036, ITEM_HELMET, 35, "helmet_item.zga", ""},
      {15001, ITEM_GOGGLES, 0, "goggles_item.zga", c + "CH_Gogul002.vmh"},
      {15005, ITEM_GOGGLES, 4, "goggles_item.zga", c + "CH_Gogul005.vmh"},
      {15006, ITEM_GOGGLES, 5, "goggles_item.zga", ""},
      {16001, ITEM_BAG, 0, "bag_item.zga", c + "bag01.vmh"},
      {16006, ITEM_BAG, 5, "bag_item.zga", c + "bag_Lv01.vmh"},
      {16053, ITEM_BAG, 52, "bag_item.zga", c + "bag53.vmh"},
      {16054, ITEM_BAG, 53, "bag_item.zga", ""},
      {17001, ITEM_FONT, 0, "present.zga", cube + "Font01.vmh"},
      {17004, ITEM_FONT, 3, "present.zga", cube + "Font_Dooly.vmh"},
      {17005, ITEM_FONT, 4, "present.zga", ""},
      {18001, ITEM_USE, -1, "present.zga", cube + "use.vmh"},
      {19000, ITEM_USE, -1, "present.zga", cube + "use.vmh"},
      {19001, ITEM_BOX, -1, "present.zga", cube + "box.vmh"},
      {INT_MAX, ITEM_BOX, -1, "present.zga", cube + "box.vmh"},
      {-1, ITEM_NONE, -1, nullptr, ""},
      {INT_MIN, ITEM_NONE, -1, nullptr, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.code);
    EXPECT_EQ(ItemCategoryOf(test.code), test.category);
    EXPECT_EQ(ItemModelNumber(test.code), test.model);
    EXPECT_EQ(ItemMeshPath(test.code), test.mesh);
    const char* archive = ItemMeshArchive(test.code);
    // The null case is compared as a pointer, because the string comparison below needs a real
    // text.
    if (test.archive == nullptr) {
      EXPECT_EQ(archive, nullptr);
    } else {
      // Fatal on purpose: building a std::string from a null pointer is undefined, so the test
      // must stop before that.
      ASSERT_NE(archive, nullptr);
      // Depends on the order of the enum: fonts, use items and boxes must stand at or after
      // ITEM_FONT, and the categories kept in the Character folder before it.
      const std::string folder = ItemCategoryOf(test.code) >= ITEM_FONT ? Cube : Character;
      EXPECT_EQ(std::string(archive), folder + test.archive);
    }
  }
}

// Event presents are numbered 0 to 6; a number on either side of that gives an empty path. Icon
// cells are numbered 0 to 40 and report a refusal through the return value instead.
TEST(ItemCodes, EventPresentsAndIconCells) {
  EXPECT_EQ(EventPresentMeshPath(0), std::string(Character) + "event_nds.vmh");
  EXPECT_EQ(EventPresentMeshPath(2), std::string(Character) + "event_watch.vmh");
  EXPECT_EQ(EventPresentMeshPath(6), std::string(Character) + "event_semi.vmh");
  EXPECT_EQ(EventPresentMeshPath(7), "");
  EXPECT_EQ(EventPresentMeshPath(-1), "");

  struct Cell {
    int icon;
    int ok, left, top;
  };
  // The offsets are whole multiples of 112 across and 62 down: icon 32 lies in column 5, row 6, so
  // 5 * 112 = 560 and 6 * 62 = 372. The icons do not follow the grid in order, since icon 1 is
  // already in row 1, the same row as icon 14.
  const Cell cells[] = {{0, 1, 0, 0},      {1, 1, 112, 62}, {14, 1, 0, 62}, {32, 1, 560, 372},
                        {40, 1, 448, 496}, {41, 0, -7, -7}, {-1, 0, -7, -7}};
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.icon);
    // -7 can be no cell's offset, so finding it afterwards shows that a refused icon left both
    // outputs untouched. It is set again for each row, or an earlier cell could pass for the
    // answer.
    int left = -7, top = -7;
    EXPECT_EQ(ItemIconCell(cell.icon, &left, &top), cell.ok);
    EXPECT_EQ(left, cell.left);
    EXPECT_EQ(top, cell.top);
  }
}

// A text key is the code plus an offset for the kind of text, written in decimal: nothing for the
// name, 10000 for the grade, 30000 and 40000 for the two descriptions. So 14001 has its grade
// under 24001.
TEST(ItemCodes, TextKeysAndMechroNumbers) {
  EXPECT_EQ(ItemTextKey(14001, ITEM_TEXT_NAME), "14001");
  EXPECT_EQ(ItemTextKey(14001, ITEM_TEXT_GRADE), "24001");
  EXPECT_EQ(ItemTextKey(14001, ITEM_TEXT_DESCRIPTION1), "44001");
  EXPECT_EQ(ItemTextKey(14001, ITEM_TEXT_DESCRIPTION2), "54001");
  // 2147483647 + 40000 = 2147523647 lies past the range of int, so the sum has to be made in a
  // type that can hold it; in int it would overflow.
  EXPECT_EQ(ItemTextKey(INT_MAX, ITEM_TEXT_DESCRIPTION2), "2147523647");
  // Mechro numbers count from 1, which leaves 0 free to mean that the code is no mechro, as for
  // the avatar code 11001.
  EXPECT_EQ(MechroNumberOfCode(12001), 1);
  EXPECT_EQ(MechroNumberOfCode(12049), 49);
  EXPECT_EQ(MechroNumberOfCode(11001), 0);
}

// Codes and the numbers made of them arrive as any 32-bit value: each table a screen reads
// by one is indexed through the one checked conversion, exact at the limits.
TEST(ItemCodes, TableIndexesOfAnyValue) {
  // Codes count from 1 and indexes from 0, so the first two functions undo each other: code 14001
  // is index 14000 and back. "None" is -1 as an index but 0 as a code. INT_MAX has no code as an
  // index, because adding 1 would overflow. INT_MIN + 15000 is there because taking 15001 from it
  // in 32 bits wraps round to INT_MAX.
  const CodeAnswer cases[] = {
      {"item index", ItemIndexOfCode, INT_MIN, -1},
      {"item index", ItemIndexOfCode, -1, -1},
      {"item index", ItemIndexOfCode, 0, -1},
      {"item index", ItemIndexOfCode, 1, 0},
      {"item index", ItemIndexOfCode, 14001, 14000},
      {"item index", ItemIndexOfCode, INT_MAX, INT_MAX - 1},
      {"item code", ItemCodeOfIndex, INT_MIN, 0},
      {"item code", ItemCodeOfIndex, -1, 0},
      {"item code", ItemCodeOfIndex, 0, 1},
      {"item code", ItemCodeOfIndex, 14000, 14001},
      {"item code", ItemCodeOfIndex, INT_MAX - 1, INT_MAX},
      {"item code", ItemCodeOfIndex, INT_MAX, 0},
      {"mechro model", MechroModelOfNumber, INT_MIN, -1},
      {"mechro model", MechroModelOfNumber, 0, -1},
      {"mechro model", MechroModelOfNumber, 1, 0},
      {"mechro model", MechroModelOfNumber, 49, 48},
      {"mechro model", MechroModelOfNumber, 50, -1},
      {"mechro model", MechroModelOfNumber, INT_MAX, -1},
      {"goggles model", GogglesModelOfCode, INT_MIN, -1},
      {"goggles model", GogglesModelOfCode, INT_MIN + 15000, -1},
      {"goggles model", GogglesModelOfCode, 0, -1},
      {"goggles model", GogglesModelOfCode, 15000, -1},
      {"goggles model", GogglesModelOfCode, 15001, 0},
      {"goggles model", GogglesModelOfCode, 15005, 4},
      {"goggles model", GogglesModelOfCode, 15006, -1},
      {"goggles model", GogglesModelOfCode, INT_MAX, -1},
  };
  ExpectAnswers(cases);
  // The conversion itself at both ends of the 32-bit range and of a table.
  EXPECT_EQ(ItemTableIndex(INT_MIN, INT_MAX, INT_MAX), -1);
  // The arguments are the value, the first value of the table and its count. Here the distance is
  // 4294967295, far beyond any int index, so the answer is -1.
  EXPECT_EQ(ItemTableIndex(INT_MAX, INT_MIN, INT_MAX), -1);
  EXPECT_EQ(ItemTableIndex(INT_MIN, INT_MIN, 1), 0);
  // The distance from INT_MIN to -2 is 2147483646, one less than the count, so this is the last
  // valid index. The next value, -1, lies at a distance equal to the count and is refused.
  EXPECT_EQ(ItemTableIndex(-2, INT_MIN, INT_MAX), INT_MAX - 1);
  EXPECT_EQ(ItemTableIndex(-1, INT_MIN, INT_MAX), -1);
  EXPECT_EQ(ItemTableIndex(12000 + INT_MIN, 12000, INT_MAX), -1);
  // A count of zero or less leaves no valid index, not even for the first value itself.
  EXPECT_EQ(ItemTableIndex(5, 5, 0), -1);
  EXPECT_EQ(ItemTableIndex(5, 5, -3), -1);
}

// The pair matches when the code is a mechro code and lies exactly the number above 12000. The
// mesh list plays no part: 13000 matches 1000 though no such model exists. The last row has the
// right difference, yet INT_MIN + 12000 is not a mechro code, so comparing the difference alone
// would be wrong.
TEST(ItemCodes, AMechroCodeAgainstAMechroNumber) {
  const struct {
    int code, number, same;
  } cases[] = {{12001, 1, 1},
               {12049, 49, 1},
               {13000, 1000, 1},
               {12001, 2, 0},
               {12000, 0, 0},
               {0, 0, 0},
               {11999, -1, 0},
               {INT_MIN, INT_MIN, 0},
               {INT_MIN, INT_MAX, 0},
               {INT_MAX, INT_MAX, 0},
               {INT_MIN + 12000, INT_MIN, 0}};
  for (const auto& c : cases) EXPECT_EQ(IsMechroOfNumber(c.code, c.number), c.same) << c.code << " " << c.number;
}

TEST(ItemCodes, BodyMeshesByModelNumber) {
  // Both lookups share this signature, so one table drives them. They take model numbers from 0,
  // not codes, and give the whole path with its folder, or an empty string outside the list.
  typedef std::string (*Lookup)(int);
  struct Case {
    Lookup lookup;
    int model;
    std::string mesh;
  };
  const std::string c = Character;
  const Case cases[] = {
      {MechroBodyMeshNames, 0, c + "eggro01_idle01_body.vmh"},
      {MechroBodyMeshNames, 12, c + "GM_idle01_body.vmh"},
      {MechroBodyMeshNames, 48, c + "Real013_idle01_body.vmh"},
      {MechroBodyMeshNames, 49, ""},
      {MechroBodyMeshNames, -1, ""},
      {AvatarIdleMeshNames, 0, c + "avatar01_idle01.vmh"},
      {AvatarIdleMeshNames, 1, c + "avatar02_idle01.vmh"},
      {AvatarIdleMeshNames, 14, c + "S_CH004_idle01.vmh"},
      {AvatarIdleMeshNames, 15, ""},
      {AvatarIdleMeshNames, -1, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.model);
    EXPECT_EQ(k.lookup(k.model), k.mesh);
  }
}

// The rows stand on both sides of the limits. Several groups are not one unbroken range: avatar
// 11003 is left out between 11002 and 11006, and the level-up presents lie in the 14000 and 16000
// blocks but not at 15791. A font item's font is its code less 17000, so 17004 gives 4, and -1
// stands for no font.
TEST(ItemCodes, CodesTreatedApart) {
  const CodeAnswer cases[] = {
      {"undeletable avatar", IsUndeletableAvatar, 11001, 1},
      {"undeletable avatar", IsUndeletableAvatar, 11002, 1},
      {"undeletable avatar", IsUndeletableAvatar, 11003, 0},
      {"undeletable avatar", IsUndeletableAvatar, 11006, 1},
      {"undeletable mechro", IsUndeletableMechro, 12013, 0},
      {"undeletable mechro", IsUndeletableMechro, 12014, 1},
      {"undeletable mechro", IsUndeletableMechro, 12025, 1},
      {"undeletable mechro", IsUndeletableMechro, 12026, 0},
      {"page stop", IsPageStopHelmet, 14001, 1},
      {"page stop", IsPageStopHelmet, 14007, 1},
      {"page stop", IsPageStopHelmet, 14008, 0},
      {"level-up present", IsLevelUpPresent, 14790, 0},
      {"level-up present", IsLevelUpPresent, 14791, 1},
      {"level-up present", IsLevelUpPresent, 14899, 1},
      {"level-up present", IsLevelUpPresent, 15791, 0},
      {"level-up present", IsLevelUpPresent, 16791, 1},
      {"level-up present", IsLevelUpPresent, 16900, 0},
      {"second option", IsSecondPresentOption, 14801, 0},
      {"second option", IsSecondPresentOption, 14802, 1},
      {"second option", IsSecondPresentOption, 14808, 1},
      {"second option", IsSecondPresentOption, 14810, 0},
      {"second option", IsSecondPresentOption, 15802, 0},
      {"second option", IsSecondPresentOption, 16806, 1},
      {"font item", IsFontItem, 17000, 0},
      {"font item", IsFontItem, 17001, 1},
      {"font item", IsFontItem, 17004, 1},
      {"font item", IsFontItem, 17005, 0},
      {"font of item", FontItemFont, 17001, 1},
      {"font of item", FontItemFont, 17004, 4},
      {"font of item", FontItemFont, 17005, -1},
      {"font of item", FontItemFont, 13001, -1},
      {"use item", IsUseItem, 18000, 0},
      {"use item", IsUseItem, 18001, 1},
      {"use item", IsUseItem, 19000, 1},
      {"use item", IsUseItem, 19001, 0},
      {"box", IsBoxItem, 19001, 1},
      {"box", IsBoxItem, INT_MAX, 1},
      {"box", IsBoxItem, -1, 0},
  };
  ExpectAnswers(cases);
}

// Every lookup over every code the server could send: a model number past a list must
// answer "no model", never read past the table (AddressSanitizer watches the reads).
TEST(ItemCodes, EveryCodeStaysInsideItsList) {
  // Holds the checks that must be true of any code whatever its category: a mesh comes with an
  // archive, and its path has ".vmh" only at the end.
  auto visit = [](int code) {
    const std::string mesh = ItemMeshPath(code);
    if (!mesh.empty()) {
      EXPECT_NE(ItemMeshArchive(code), nullptr) << code;
      EXPECT_EQ(mesh.find(".vmh"), mesh.size() - 4) << code;
    }
    int left = 0, top = 0;
    // The function expects an icon number, and a code is passed on purpose: nearly all are past
    // the last cell. The answer is dropped because only the reads made on the way matter, as with
    // the two calls at the end.
    ItemIconCell(code, &left, &top);
    EXPECT_FALSE(ItemTextKey(code, ITEM_TEXT_DESCRIPTION2).empty());
    IsFontItem(code);
    IsSecondPresentOption(code);
  };
  // Counts the codes that name a mesh, not the distinct meshes: all 1000 use codes share one path.
  // The punches add 40 and not 41, since 13001 names none.
  int withModel = 0;
  for (int code = 0; code <= 20000; ++code) {
    visit(code);
    withModel += ItemMeshPath(code).empty() ? 0 : 1;
  }
  // Visited outside the counting loop, because INT_MAX is a box code with a mesh and would
  // otherwise add one to the total.
  visit(0x7FFFFFFF);
  visit(-1);
  // 15 + 49 + 40 + 35 + 5 + 53 + 4 models, 1000 use codes and the box codes to 20000.
  EXPECT_EQ(withModel, 15 + 49 + 40 + 35 + 5 + 53 + 4 + 1000 + 1000);
}

}  // namespace
