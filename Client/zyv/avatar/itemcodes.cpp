/*
 * Decodes item codes by arithmetic on the code and by fixed tables. ItemCategoryOf finds the
 * thousands range, ItemModelNumber the place within it, and ItemMeshPath and ItemMeshArchive
 * combine the two into what a loader needs. The remaining functions convert between codes, mechro
 * numbers and table indexes, or test a code against fixed ranges. There is no changing state, so
 * calls may come in any order. Out-of-range input yields -1, 0, null or an empty text, depending
 * on the function.
 */
#include "avatar/itemcodes.h"

#include <climits>
#include <iterator>

#include "avatar/parttables.h"

namespace {

const long long kCategorySpan = 1000;
const int kFirstCategory = ITEM_AVATAR;
const int kLastCategory = ITEM_BOX;
const int kFirstGogglesCode = 15001;

const char CubeMeshFolder[] = ".\\Meshs\\Cube\\";

const char* const FontItemMeshNames[FONT_ITEM_COUNT] = {
    "Font01.vmh",
    "Font_Blue_A.vmh",
    "Font_Blue_Smile.vmh",
    "Font_Dooly.vmh",
};

const char* const EventPresentMeshNames[EVENT_PRESENT_COUNT] = {
    "event_nds.vmh", "event_bag.vmh",   "event_watch.vmh", "event_t.vmh",
    "event_exp.vmh", "event_money.vmh", "event_semi.vmh",
};

// The helmet items are the part models' item helmets, except the three hats, which the
// item archive holds under names of their own.
struct HelmetItemRename {
  int model;
  const char* name;
};
// The first number is the model number, not the code: 30 belongs to code 14031, 32 to 14033 and 33
// to 14034.
const HelmetItemRename HelmetItemRenames[] = {
    {30, "Shop_Hat_Santa.vmh"},
    {32, "Shop_Hat_Mouse.vmh"},
    {33, "Shop_Hat_Rudolf.vmh"},
};

struct IconCorner {
  short left;
  short top;
};
// Corners are listed by icon number and follow no formula: icon 1 is at 112, 62 but icon 3 at 0,
// 186. Inserting an entry would shift every later icon.
const IconCorner IconCells[ITEM_ICON_COUNT] = {
    {0, 0},     {112, 62},  {112, 124}, {0, 186},   {112, 248}, {0, 310},   {112, 372}, {112, 434}, {112, 496},
    {0, 558},   {0, 620},   {0, 682},   {224, 62},  {336, 62},  {0, 62},    {448, 62},  {224, 124}, {336, 124},
    {0, 124},   {448, 124}, {112, 186}, {224, 248}, {336, 248}, {0, 248},   {448, 248}, {112, 310}, {224, 310},
    {336, 310}, {448, 310}, {224, 372}, {336, 372}, {448, 372}, {560, 372}, {224, 434}, {336, 434}, {448, 434},
    {0, 434},   {224, 496}, {336, 496}, {0, 496},   {448, 496},
};

// The category of a code as a number, computed in 64 bits so that any 32-bit code is safe.
long long CategoryNumber(int code) {
  // Ranges start at 1, so one is taken off before dividing: 12000 gives 11999 / 1000 = 11, while
  // 12001 gives 12. Codes below 1 are caught apart because division truncates toward zero and
  // would put them in category 0.
  const long long index = static_cast<long long>(code) - 1;
  return index < 0 ? -1 : index / kCategorySpan;
}

bool Between(int code, int first, int last) { return code >= first && code <= last; }

const char* CharacterItemName(ItemCategory category, int model) {
  switch (category) {
    case ITEM_AVATAR:
      return AvatarMeshName(model);
    case ITEM_PUNCH:
      // Punch 0 has no model; punches 1 to 40 are the hand's weapons.
      return model == 0 ? nullptr : WeaponMeshName(model);
    case ITEM_HELMET:
      for (const HelmetItemRename& rename : HelmetItemRenames)
        if (rename.model == model) return rename.name;
      // The range is checked before the offset is added, since a model of -1 would otherwise name
      // the last avatar helmet.
      return model < 0 || model >= ITEM_HELMET_COUNT ? nullptr : HelmetMeshName(AVATAR_HELMET_COUNT + model);
    case ITEM_GOGGLES:
      return GoggleMeshName(model);
    case ITEM_BAG:
      return BagMeshName(model);
    default:
      return nullptr;
  }
}

}  // namespace

const char PresentArchive[] = ".\\Meshs\\Cube\\present.zga";
const char EventPresentArchive[] = ".\\Meshs\\Character\\event.zga";
const char ItemIconTexture[] = ".\\Textures\\shop_weapon_001.png";
const char ItemTextSection[] = "itemname";

ItemCategory ItemCategoryOf(int code) {
  const long long category = CategoryNumber(code);
  if (category < kFirstCategory) return ITEM_NONE;
  // Everything from 19001 up is folded into the box category, so the cast only ever sees values
  // from 11 to 19.
  return category >= kLastCategory ? ITEM_BOX : static_cast<ItemCategory>(category);
}

int ItemModelNumber(int code) {
  const ItemCategory category = ItemCategoryOf(code);
  if (category == ITEM_NONE || category == ITEM_USE || category == ITEM_BOX) return -1;
  // For 16006 this is 16006 - 16001 = 5. The result is not checked against the category's list, so
  // callers must bound it themselves, as the name lookups do.
  return static_cast<int>(static_cast<long long>(code) - (category * kCategorySpan + 1));
}

// Looks at the category only. Code 17005 still gets an archive here although it has no model; the
// empty ItemMeshPath is what tells the two cases apart.
const char* ItemMeshArchive(int code) {
  switch (ItemCategoryOf(code)) {
    case ITEM_AVATAR:
      return AvatarArchive;
    case ITEM_MECHRO:
      return BodyArchive;
    case ITEM_PUNCH:
      return ".\\Meshs\\Character\\punch_item.zga";
    case ITEM_HELMET:
      return ".\\Meshs\\Character\\helmet_item.zga";
    case ITEM_GOGGLES:
      return ".\\Meshs\\Character\\goggles_item.zga";
    case ITEM_BAG:
      return ".\\Meshs\\Character\\bag_item.zga";
    case ITEM_FONT:
    case ITEM_USE:
    case ITEM_BOX:
      return PresentArchive;
    default:
      return nullptr;
  }
}

std::string ItemMeshPath(int code) {
  const ItemCategory category = ItemCategoryOf(code);
  const int model = ItemModelNumber(code);
  switch (category) {
    case ITEM_NONE:
      return std::string();
    case ITEM_MECHRO:
      return MechroBodyMeshNames(model);
    case ITEM_FONT:
      // Only the upper bound needs a test: a code in the font category has a model number of at
      // least 0.
      return model < FONT_ITEM_COUNT ? std::string(CubeMeshFolder) + FontItemMeshNames[model] : std::string();
    case ITEM_USE:
      return std::string(CubeMeshFolder) + "use.vmh";
    case ITEM_BOX:
      return std::string(CubeMeshFolder) + "box.vmh";
    default:
      return CharacterMeshPath(CharacterItemName(category, model));
  }
}

std::string EventPresentMeshPath(int index) {
  if (index < 0 || index >= EVENT_PRESENT_COUNT) return std::string();
  return CharacterMeshPath(EventPresentMeshNames[index]);
}

std::string ItemTextKey(int code, ItemText text) {
  // The text kind is an offset added to the code, so the first description of 14001 has the key
  // "44001". The sum is made in 64 bits because a code near the int limit would overflow.
  return std::to_string(static_cast<long long>(code) + static_cast<long long>(text));
}

int ItemIconCell(int icon, int* pLeft, int* pTop) {
  // On failure the two outputs are left untouched, so the caller must test the result before using
  // them.
  if (icon < 0 || icon >= ITEM_ICON_COUNT) return 0;
  *pLeft = IconCells[icon].left;
  *pTop = IconCells[icon].top;
  return 1;
}

int MechroNumberOfCode(int code) { return ItemCategoryOf(code) == ITEM_MECHRO ? code - MECHRO_CODE_BASE : 0; }

// Number 0 is refused first because MechroNumberOfCode returns 0 for every code of another
// category, and those would all match.
int IsMechroOfNumber(int code, int number) { return number != 0 && MechroNumberOfCode(code) == number; }

int ItemTableIndex(int value, int first, int count) {
  // The subtraction is done in 64 bits, so even the smallest int minus `first` cannot wrap round
  // into the table. Value 15003 with first 15001 gives 2.
  const long long index = static_cast<long long>(value) - first;
  return index >= 0 && index < count ? static_cast<int>(index) : -1;
}

int ItemIndexOfCode(int code) { return ItemTableIndex(code, 1, INT_MAX); }

// The upper bound keeps index + 1 from overflowing. ItemIndexOfCode never returns the excluded
// index, so every code from 1 up survives the round trip.
int ItemCodeOfIndex(int itemIndex) { return itemIndex >= 0 && itemIndex < INT_MAX ? itemIndex + 1 : 0; }

// Mechro models are bounded by the number of hand bodies: number 1 gives model 0 and number 49
// gives model 48.
int MechroModelOfNumber(int number) { return ItemTableIndex(number, 1, HAND_BODY_COUNT); }

int GogglesModelOfCode(int code) { return ItemTableIndex(code, kFirstGogglesCode, GOGGLE_COUNT); }

int IsUndeletableAvatar(int code) { return code == 11001 || code == 11002 || code == 11006; }
int IsUndeletableMechro(int code) { return Between(code, 12014, 12025); }
int IsPageStopHelmet(int code) { return Between(code, 14001, 14007); }
int IsLevelUpPresent(int code) { return Between(code, 14791, 14899) || Between(code, 16791, 16899); }

int IsSecondPresentOption(int code) {
  static const int kSecondOptions[] = {14802, 14804, 14806, 14808, 16802, 16804, 16806, 16808};
  for (int option : kSecondOptions)
    if (code == option) return 1;
  return 0;
}

int IsFontItem(int code) { return Between(code, FONT_CODE_BASE + 1, FONT_CODE_BASE + FONT_ITEM_COUNT); }
int FontItemFont(int code) { return IsFontItem(code) ? code - FONT_CODE_BASE : -1; }
int IsUseItem(int code) { return ItemCategoryOf(code) == ITEM_USE; }
int IsBoxItem(int code) { return ItemCategoryOf(code) == ITEM_BOX; }

std::string MechroBodyMeshNames(int model) { return CharacterMeshPath(BodyMeshName(model).c_str()); }

std::string AvatarIdleMeshNames(int avatar) { return CharacterMeshPath(AvatarMeshName(avatar)); }
