/*
 * Holds the name tables of the figure's parts and the lookups that read them. An index selects a
 * bare file name, and CharacterMeshPath puts the folder before it; a missing name passes through
 * as null or empty text, which LoadPartMesh takes as the order to empty its holder. Table order is
 * the contract: item codes, avatar numbers and weapon numbers are positions here, so entries may
 * be appended but not moved. Hand names are derived from body names and most face names from a
 * stem and a word, while the other names are stored whole.
 */
#include "avatar/parttables.h"

#include <iterator>

#include "shell/statictables.h"

namespace {

// The table's size is deduced from its type, so the bound follows the array. Negative indexes are
// refused before the cast, which would turn them into huge unsigned values.
template <size_t N>
const char* Entry(const char* const (&table)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

// The avatar number is the position, and the face and avatar helmet tables follow the same order.
// The digits in a name do not give it: avatar 7 is n_avatar02 and avatar 8 is n_avatar01.
const char* const AvatarMeshNames[AVATAR_COUNT] = {
    "avatar01_idle01.vmh",    "avatar02_idle01.vmh",    "avatar03_idle01.vmh",    "avatar04_idle01.vmh",
    "s_avatar001_idle01.vmh", "s_avatar002_idle01.vmh", "s_avatar003_idle01.vmh", "n_avatar02_idle01.vmh",
    "n_avatar01_idle01.vmh",  "n_avatar03_idle01.vmh",  "e_avatar03_idle01.vmh",  "e_avatar01_idle01.vmh",
    "e_avatar02_idle01.vmh",  "A_avatar001_idle01.vmh", "S_CH004_idle01.vmh",
};

// Rows 0 to 7 are the stem, an underscore and the row's word; rows 8 and 9 are named
// by avatar, and one picture breaks the rule.
const char* const FaceStems[AVATAR_COUNT] = {
    "CH001_Face", "CH002_Face", "CH003_Face", "CH004_Face", "S_CH001_Face", "S_CH002_Face", "S_CH003_Face", "N_CH002",
    "N_CH001",    "N_CH003",    "E_CH003",    "E_CH001",    "E_CH002",      "A_CH001",      "S_CH004",
};
// The position is the face row, so this order has to agree with the FACE_ constants. The plain row
// ends the list because it has no word.
const char* const FaceRowWords[FACE_PLAIN] = {"hi", "smile", "dance", "eyemotion", "love", "scale", "cry", "sleep"};
// Stored whole because the stems cannot supply them: avatar 7 has the stem "N_CH002" but the plain
// picture "N_CH002_Face.jpg".
const char* const PlainFaceNames[AVATAR_COUNT] = {
    "CH001_Face.jpg",   "CH002_Face.jpg",   "CH003_Face.jpg",   "CH004_Face.jpg",   "S_CH001_Face.jpg",
    "S_CH002_Face.jpg", "S_CH003_Face.jpg", "N_CH002_Face.jpg", "N_CH001_Face.jpg", "N_CH003_Face.jpg",
    "E_CH003_face.jpg", "E_CH001_Face.jpg", "E_CH002_Face.jpg", "A_CH001_Face.jpg", "S_CH004_Face.jpg",
};
// Avatars 5, 6, 10 and 14 have a fire picture of their own; the others share CH001_fire.jpg.
const char* const FireFaceNames[AVATAR_COUNT] = {
    "CH001_fire.jpg",   "CH001_fire.jpg",   "CH001_fire.jpg", "CH001_fire.jpg", "CH001_fire.jpg",
    "S_CH002_fire.jpg", "S_CH003_fire.jpg", "CH001_fire.jpg", "CH001_fire.jpg", "CH001_fire.jpg",
    "E_CH003_fire.jpg", "CH001_fire.jpg",   "CH001_fire.jpg", "CH001_fire.jpg", "S_CH004_fire.jpg",
};
struct FaceException {
  int avatar;
  int row;
  const char* name;
};
// By the rule avatar 5 would show S_CH002_Face_love.jpg in this row; the entry gives it the dance
// picture instead.
const FaceException FaceExceptions[] = {{5, FACE_LOVE, "S_CH002_Face_dance.jpg"}};

// The rows an expression type shows while held and while passing; types above 14 show
// the plain face.
struct Expression {
  int held;
  int passing;
};
// The position is the expression type. Types 12 and 14 keep their face even while passing, whereas
// the others fall back to the plain one.
const Expression Expressions[] = {
    {FACE_PLAIN, FACE_PLAIN},      // 0
    {FACE_HI, FACE_PLAIN},         // 1
    {FACE_SMILE, FACE_PLAIN},      // 2
    {FACE_DANCE, FACE_PLAIN},      // 3
    {FACE_HI, FACE_PLAIN},         // 4
    {FACE_EYEMOTION, FACE_PLAIN},  // 5
    {FACE_LOVE, FACE_PLAIN},       // 6
    {FACE_HI, FACE_PLAIN},         // 7
    {FACE_SCALE, FACE_PLAIN},      // 8
    {FACE_CRY, FACE_PLAIN},        // 9
    {FACE_SLEEP, FACE_PLAIN},      // 10
    {FACE_PLAIN, FACE_PLAIN},      // 11
    {FACE_SCALE, FACE_SCALE},      // 12
    {FACE_SLEEP, FACE_PLAIN},      // 13
    {FACE_FIRE, FACE_FIRE},        // 14
};

// One list in the game: the avatar helmets (by avatar), then the item helmets.
const char* const AvatarHelmetNames[AVATAR_HELMET_COUNT] = {
    "helmet01.vmh",    "helmet02.vmh",    "helmet03.vmh",   "helmet04.vmh",    "s_helmet001.vmh",
    "s_helmet002.vmh", "s_helmet003.vmh", "n_helmet02.vmh", "n_helmet01.vmh",  "n_helmet03.vmh",
    "e_helmet03.vmh",  "e_helmet01.vmh",  "e_helmet02.vmh", "A_helmet001.vmh", "S_CH004_Hat.vmh",
};
// The position is the item helmet's model number, so code 14031 reads entry 30,
// Item_Hat_Santa.vmh. The first seven names also occur among the avatar helmets but are reached by
// a different joined index.
const char* const ItemHelmetNames[ITEM_HELMET_COUNT] = {
    "helmet01.vmh",       "helmet02.vmh",       "helmet03.vmh",       "helmet04.vmh",        "s_helmet001.vmh",
    "s_helmet002.vmh",    "s_helmet003.vmh",    "helmet05.vmh",       "helmet06.vmh",        "helmet07.vmh",
    "helmet08.vmh",       "s_helmet004.vmh",    "s_helmet005.vmh",    "s_helmet006.vmh",     "item_helmet002.vmh",
    "item_helmet001.vmh", "item_helmet005.vmh", "Lv_helmet001.vmh",   "Lv_helmet002.vmh",    "Lv_helmet003.vmh",
    "Lv_helmet004.vmh",   "item_helmet004.vmh", "item_helmet006.vmh", "item_helmet013.vmh",  "item_helmet014.vmh",
    "item_helmet015.vmh", "item_helmet016.vmh", "item_helmet017.vmh", "item_helmet018.vmh",  "item_helmet019.vmh",
    "Item_Hat_Santa.vmh", "item_helmet007.vmh", "Item_Hat_Mouse.vmh", "Item_Hat_Rudolf.vmh", "item_helmet003.vmh",
};

// The digits in the names do not follow the positions: entry 3 is bag05.vmh and entry 4 is
// bag04.vmh. Sorting the list would give items the wrong bags.
const char* const BagMeshNames[BAG_COUNT] = {
    "bag01.vmh",    "bag02.vmh", "bag03.vmh", "bag05.vmh", "bag04.vmh", "bag_Lv01.vmh", "bag_Lv02.vmh", "bag_Lv03.vmh",
    "bag_Lv04.vmh", "bag13.vmh", "bag07.vmh", "bag14.vmh", "bag12.vmh", "bag06.vmh",    "bag15.vmh",    "bag16.vmh",
    "bag17.vmh",    "bag18.vmh", "bag19.vmh", "bag20.vmh", "bag21.vmh", "bag22.vmh",    "bag23.vmh",    "bag24.vmh",
    "bag25.vmh",    "bag26.vmh", "bag27.vmh", "bag28.vmh", "bag29.vmh", "bag30.vmh",    "bag31.vmh",    "bag32.vmh",
    "bag33.vmh",    "bag34.vmh", "bag35.vmh", "bag36.vmh", "bag37.vmh", "bag38.vmh",    "bag39.vmh",    "bag40.vmh",
    "bag41.vmh",    "bag42.vmh", "bag43.vmh", "bag44.vmh", "bag45.vmh", "bag46.vmh",    "bag47.vmh",    "bag48.vmh",
    "bag49.vmh",    "bag50.vmh", "bag51.vmh", "bag52.vmh", "bag53.vmh",
};

const char* const GoggleMeshNames[GOGGLE_COUNT] = {
    "CH_Gogul002.vmh", "CH_Gogul001.vmh", "CH_Gogul003.vmh", "CH_Gogul004.vmh", "CH_Gogul005.vmh",
};

// Weapon numbers start at 1, so weapon 1 is entry 0. From weapon 12 on, the file number is one
// higher than the weapon: weapon 12 is weapon13.vmh and weapon 40 is weapon41.vmh.
const char* const WeaponMeshNames[WEAPON_COUNT] = {
    "Punch_Volley.vmh", "Punch_Single.vmh", "P_ice.vmh",       "Punch_4Volley.vmh", "Punch_Snip.vmh",  "Punch_Auto.vmh",
    "Punch_poison.vmh", "Punch_Auto02.vmh", "Punch_Black.vmh", "Punch_Bwing.vmh",   "Punch_Steam.vmh", "weapon13.vmh",
    "weapon14.vmh",     "weapon15.vmh",     "weapon16.vmh",    "weapon17.vmh",      "weapon18.vmh",    "weapon19.vmh",
    "weapon20.vmh",     "weapon21.vmh",     "weapon22.vmh",    "weapon23.vmh",      "weapon24.vmh",    "weapon25.vmh",
    "weapon26.vmh",     "weapon27.vmh",     "weapon28.vmh",    "weapon29.vmh",      "weapon30.vmh",    "weapon31.vmh",
    "weapon32.vmh",     "weapon33.vmh",     "weapon34.vmh",    "weapon35.vmh",      "weapon36.vmh",    "weapon37.vmh",
    "weapon38.vmh",     "weapon39.vmh",     "weapon40.vmh",    "weapon41.vmh",
};

}  // namespace

// The closing backslash is needed, because names are appended directly behind it.
const char CharacterMeshFolder[] = ".\\Meshs\\Character\\";
const char AvatarArchive[] = ".\\Meshs\\Character\\avatar_idle.zga";
const char HelmetArchive[] = ".\\Meshs\\Character\\helmet.zga";
const char BagArchive[] = ".\\Meshs\\Character\\item_bag.zga";
const char GoggleArchive[] = ".\\Meshs\\Character\\item_gogul.zga";
const char HandArchive[] = ".\\Meshs\\Character\\eggro_idle_hand.zga";
const char BodyArchive[] = ".\\Meshs\\Character\\eggro_idle_body.zga";

const char ChangeArchive[] = ".\\Meshs\\Character\\change.zga";
const char ChangeMotionArchive[] = ".\\Animations\\change_motions.zga";
// Unlike the name tables, these entries are full paths and go to the loaders without
// CharacterMeshPath.
const ChangeBody ChangeBodies[CHANGE_KIND_COUNT] = {
    {".\\Meshs\\Character\\hero_idle.vmh", ".\\Animations\\hero_motions.van"},
    {".\\Meshs\\Character\\uggro_idle.vmh", ".\\Animations\\uggro_motions.van"}};

// Joins adjacent string literals at compile time, so the argument must be a literal. The archive
// and the motion file inside it differ only in their extension.
#define MOTION(name) \
  { ".\\Animations\\" name ".zga", ".\\Animations\\" name ".van" }

const MotionFile AvatarMotion = MOTION("avatar_motions");
const MotionFile BodyMotionSets[MOTION_SET_COUNT] = {MOTION("N_eggro_motions_body"), MOTION("T_eggro_motions_body"),
                                                     MOTION("S_eggro_motions_body")};
const MotionFile HandMotionSets[MOTION_SET_COUNT] = {MOTION("N_eggro_motions_hand"), MOTION("T_eggro_motions_hand"),
                                                     MOTION("S_eggro_motions_hand")};
const MotionFile AvatarMotionSets[MOTION_SET_COUNT] = {MOTION("N_avatar_motions"), MOTION("T_avatar_motions"),
                                                       MOTION("S_avatar_motions")};

// The result is never null: an unknown set gives an entry with two null names, so a caller tests
// `archive` and not the pointer.
const MotionFile* MotionSet(const MotionFile (&sets)[MOTION_SET_COUNT], int set) {
  static const MotionFile none = {nullptr, nullptr};
  return set >= 0 && set < MOTION_SET_COUNT ? &sets[set] : &none;
}

// The text is returned by value, so a c_str() taken straight from the call lasts only until the
// end of that statement.
std::string CharacterMeshPath(const char* name) {
  return name != nullptr && name[0] != '\0' ? std::string(CharacterMeshFolder) + name : std::string();
}

std::string BodyMeshName(int index) {
  if (index < 0 || static_cast<size_t>(index) >= std::size(BodyMeshFiles)) return std::string();
  std::string name;
  // Each wide character is cut to a char, which keeps the name intact only while it is plain
  // ASCII. A null text yields an empty name.
  for (const WCHAR* c = BodyMeshFiles[index].text; c != nullptr && *c != 0; ++c) name += static_cast<char>(*c);
  // Only what follows the last backslash is kept. Without a backslash, rfind returns npos, and
  // npos + 1 wraps to 0, so the whole name stays.
  return name.substr(name.rfind('\\') + 1);
}

const char* AvatarMeshName(int avatar) { return Entry(AvatarMeshNames, avatar); }

const char* FaceFrameName(int avatar) {
  if (avatar < 0 || avatar >= AVATAR_COUNT) return nullptr;
  // Taken by non-const reference because UpdateAnsi works on the table's own entry. It is called
  // only while that entry has no narrow text.
  WideString& name = FaceFrameNames[avatar];
  return name.ansi != nullptr ? name.ansi : name.UpdateAnsi(name.text);
}

std::string FaceTextureName(int avatar, int row) {
  if (avatar < 0 || avatar >= AVATAR_COUNT || row < 0 || row >= FACE_ROW_COUNT) return std::string();
  // The exceptions are searched first, since the general rule below would also produce a name for
  // their rows.
  for (const FaceException& exception : FaceExceptions)
    if (exception.avatar == avatar && exception.row == row) return CharacterMeshPath(exception.name);
  if (row == FACE_PLAIN) return CharacterMeshPath(PlainFaceNames[avatar]);
  if (row == FACE_FIRE) return CharacterMeshPath(FireFaceNames[avatar]);
  // Avatar 4 in row 0 gives S_CH001_Face_hi.jpg behind the folder. The plain and fire rows have
  // returned by now, so the index stays within the words.
  return CharacterMeshPath(FaceStems[avatar]) + "_" + FaceRowWords[row] + ".jpg";
}

int FaceRowOfExpression(int mode, int type) {
  // Covers types from the outside as well: type 15 is one past the table and shows the plain face.
  if (type < 0 || static_cast<size_t>(type) >= sizeof(Expressions) / sizeof(Expressions[0])) return FACE_PLAIN;
  return mode != 0 ? Expressions[type].held : Expressions[type].passing;
}

const char* HelmetMeshName(int index) {
  // A negative index takes this first branch, where Entry turns it into null. Indexes from
  // AVATAR_HELMET_COUNT on are shifted so that the first item helmet is entry 0 of its own table.
  return index < AVATAR_HELMET_COUNT ? Entry(AvatarHelmetNames, index)
                                     : Entry(ItemHelmetNames, index - AVATAR_HELMET_COUNT);
}

const char* BagMeshName(int index) { return Entry(BagMeshNames, index); }

const char* GoggleMeshName(int index) { return Entry(GoggleMeshNames, index); }

const char* WeaponMeshName(int weapon) { return Entry(WeaponMeshNames, weapon - 1); }

std::string HandMeshName(int index) {
  if (index >= HAND_BODY_COUNT) {
    // With 49 bodies, index 49 becomes weapon 1 and index 88 weapon 40; index 89 asks for weapon
    // 41, which does not exist, and gives an empty name.
    const char* weapon = WeaponMeshName(index - HAND_BODY_COUNT + 1);
    return weapon != nullptr ? weapon : std::string();
  }
  // A hand is named as the body of its colour: "<stem>_idle01_body.vmh" in the body
  // table, "<stem>_idle01_hand.vmh" here.
  std::string name = BodyMeshName(index);
  // Searching for the ending with its extension, from the right, leaves a "body" earlier in the
  // stem alone. An index without a body has an empty name, finds nothing and stays empty.
  const size_t body = name.rfind("body.vmh");
  return body == std::string::npos ? std::string() : name.replace(body, 4, "hand");
}
