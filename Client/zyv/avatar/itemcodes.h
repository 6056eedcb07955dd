// Item codes: every item the server sells, lends, gives or equips is a 32-bit code whose
// thousands range is its category (codes n*1000+1 to (n+1)*1000 are category n) and whose
// place in the range selects a model in the category's mesh list, its texts in the text
// table and, for punches in the item bar, an icon cell. The shop, the inventory, the
// bean factory, the tooltips and the screens that show equipment all decode codes here.
//
// Every lookup takes any 32-bit code: a code outside the ranges, or one whose model
// number lies beyond its category's list (an avatar 11016, a font item 17005, a mechro
// above 12049), has no model and reads no table.
#pragma once

#include <string>

// Categories by range; codes below 11001 have none, codes from 19001 on are boxes.
enum ItemCategory : int {
  ITEM_NONE = -1,
  ITEM_AVATAR = 11,
  ITEM_MECHRO = 12,
  ITEM_PUNCH = 13,
  ITEM_HELMET = 14,
  ITEM_GOGGLES = 15,
  ITEM_BAG = 16,
  ITEM_FONT = 17,
  ITEM_USE = 18,
  ITEM_BOX = 19,
};

#define MECHRO_CODE_BASE 12000
#define FONT_CODE_BASE 17000
#define FONT_ITEM_COUNT 4
#define EVENT_PRESENT_COUNT 7
#define ITEM_ICON_COUNT 41
#define ITEM_ICON_SIZE 62

extern const char PresentArchive[];       // ".\Meshs\Cube\present.zga"
extern const char EventPresentArchive[];  // ".\Meshs\Character\event.zga"
extern const char ItemIconTexture[];      // ".\Textures\shop_weapon_001.png"

ItemCategory ItemCategoryOf(int code);
// The code's place in its range (code minus the range's first code); -1 for a code
// without a category and for use items and boxes, which share one model each.
int ItemModelNumber(int code);
// The archive holding the code's model, or null for a code without a category.
const char* ItemMeshArchive(int code);
// The model's path in the archive (".\Meshs\Character\bag_Lv01.vmh"), or an empty text
// when the code has no model.
std::string ItemMeshPath(int code);
// The event present model `index` (0 to 6), with its folder; empty outside the list.
std::string EventPresentMeshPath(int index);
// The mechro bodies by model number (0 to 48) and the avatars' idle bodies by avatar
// number (0 to 14), with their folder; empty outside the lists.
std::string MechroBodyMeshNames(int model);
std::string AvatarIdleMeshNames(int avatar);

// Keys of an item's texts in the text table's "itemname" section.
enum ItemText : int {
  ITEM_TEXT_NAME = 0,
  ITEM_TEXT_GRADE = 10000,
  ITEM_TEXT_DESCRIPTION1 = 30000,
  ITEM_TEXT_DESCRIPTION2 = 40000,
};
extern const char ItemTextSection[];  // "itemname"
// The decimal key of one text of `code` (computed without overflow for any code).
std::string ItemTextKey(int code, ItemText text);

// The left and top corner of icon cell `icon` (0 to 40) in the icon texture; 0 for an
// icon number outside the cells. Icon number 0 in an item-bar slot shows no icon.
int ItemIconCell(int icon, int* pLeft, int* pTop);

// The mechro number the protocol keeps for a mechro code (code - 12000, one more than the
// model number); 0 for a code of another category.
int MechroNumberOfCode(int code);
// 1 when `code` is the mechro of mechro number `number`.
int IsMechroOfNumber(int code, int number);

// A code, or a number derived from one, comes off the wire as any 32-bit value; plain
// `value - first` overflows near the limits. Every table a screen reads by such a value
// is indexed through this one conversion: the entry of `value` in a table of `count`
// entries standing for `first`, `first` + 1, ..., or -1 for a value outside the table.
int ItemTableIndex(int value, int first, int count);
// The item index the screens keep for an item (code - 1); -1 for a code below 1, which
// names no item. An item index is never the largest int, so its code is index + 1.
int ItemIndexOfCode(int code);
// The code of an item index (index + 1); 0 for an index no code has.
int ItemCodeOfIndex(int itemIndex);
// The mechro model (0 to 48) of a mechro number (1 to 49); -1 for any other number.
int MechroModelOfNumber(int number);
// The goggles model (0 to 4) of a goggles code (15001 to 15005); -1 for any other code.
int GogglesModelOfCode(int code);

// Codes the screens treat apart.
int IsUndeletableAvatar(int code);    // "CantDelete2"
int IsUndeletableMechro(int code);    // "CantDelete3"
int IsPageStopHelmet(int code);       // an item-list page ends at the first of these
int IsLevelUpPresent(int code);       // the present panel offers two options
int IsSecondPresentOption(int code);  // never shown as a present of its own
// A font item of the list (17001 to 17004); its font is code - 17000.
int IsFontItem(int code);
// The font number of a listed font item (code - 17000, 1 to 4), -1 for any other code: the
// rest of the range has no font of its own.
int FontItemFont(int code);
int IsUseItem(int code);
int IsBoxItem(int code);
