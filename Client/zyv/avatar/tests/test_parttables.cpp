// The part models' name tables: the entries the rules do not give away, the exceptions
// to the face-picture rule, the expressions, and nothing at all outside a table.
#include <gtest/gtest.h>

#include <string>

#include "avatar/parttables.h"

namespace {

std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

TEST(PartTables, MeshNamesByIndex) {
  struct Case {
    const char* what;
    // Held as a string because the lookups differ: some return a pointer and go through Text,
    // others build a std::string and are stored directly.
    std::string name;
    const char* expected;
  };
  // Two of the tables join two lists. Helmets begin with the avatars' own, and item helmets follow
  // from AVATAR_HELMET_COUNT. Hands 0 to 48 belong to the bodies, and the weapon items follow, so
  // item model n is hand 48 + n: weapon41.vmh, model 40, is hand 88. File numbers cannot be worked
  // out from the index: bag 3 is bag05.vmh and bag 9 is bag13.vmh.
  const Case cases[] = {
      {"avatar 9", Text(AvatarMeshName(9)), "n_avatar03_idle01.vmh"},
      {"avatar 14", Text(AvatarMeshName(14)), "S_CH004_idle01.vmh"},
      {"face frame of avatar 9", Text(FaceFrameName(9)), "S_CH002_Face"},
      {"face frame of avatar 10", Text(FaceFrameName(10)), "S_CH003_Face"},
      {"helmet of avatar 14", Text(HelmetMeshName(14)), "S_CH004_Hat.vmh"},
      {"item helmet 0", Text(HelmetMeshName(AVATAR_HELMET_COUNT)), "helmet01.vmh"},
      {"item helmet 7", Text(HelmetMeshName(AVATAR_HELMET_COUNT + 7)), "helmet05.vmh"},
      {"item helmet 29", Text(HelmetMeshName(AVATAR_HELMET_COUNT + 29)), "item_helmet019.vmh"},
      {"item helmet 34", Text(HelmetMeshName(AVATAR_HELMET_COUNT + 34)), "item_helmet003.vmh"},
      {"bag 3", Text(BagMeshName(3)), "bag05.vmh"},
      {"bag 9", Text(BagMeshName(9)), "bag13.vmh"},
      {"bag 14", Text(BagMeshName(14)), "bag15.vmh"},
      {"bag 52", Text(BagMeshName(52)), "bag53.vmh"},
      {"goggles 0", Text(GoggleMeshName(0)), "CH_Gogul002.vmh"},
      {"body 12", BodyMeshName(12), "GM_idle01_body.vmh"},
      {"hand 1", HandMeshName(1), "eggro03_idle01_hand.vmh"},
      {"hand 12", HandMeshName(12), "GM_idle01_hand.vmh"},
      {"hand 48", HandMeshName(48), "Real013_idle01_hand.vmh"},
      {"hand 49", HandMeshName(49), "Punch_Volley.vmh"},
      {"hand 88", HandMeshName(88), "weapon41.vmh"},
      {"weapon 3", Text(WeaponMeshName(3)), "P_ice.vmh"},
      {"weapon 12", Text(WeaponMeshName(12)), "weapon13.vmh"},
      {"hand motion set T", Text(MotionSet(HandMotionSets, 1)->file), ".\\Animations\\T_eggro_motions_hand.van"},
      {"avatar motion set S", Text(MotionSet(AvatarMotionSets, 2)->archive), ".\\Animations\\S_avatar_motions.zga"},
      {"the avatar motion", Text(AvatarMotion.file), ".\\Animations\\avatar_motions.van"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, c.expected) << c.what;
}

TEST(PartTables, FacePicturesFollowTheRuleAndItsExceptions) {
  struct Case {
    int avatar, row;
    const char* expected;
  };
  // The name is normally the avatar's prefix with the row's ending. Avatar 5 breaks this by
  // showing its dance picture for FACE_LOVE, while avatar 6 has a love picture of its own. Avatar
  // 9 takes its plain face from N_CH003 but its fire face from CH001, the prefix of avatar 0.
  const Case cases[] = {
      {0, FACE_HI, "CH001_Face_hi.jpg"},
      {7, FACE_SMILE, "N_CH002_smile.jpg"},
      {13, FACE_EYEMOTION, "A_CH001_eyemotion.jpg"},
      {5, FACE_LOVE, "S_CH002_Face_dance.jpg"},
      {6, FACE_LOVE, "S_CH003_Face_love.jpg"},
      {0, FACE_PLAIN, "CH001_Face.jpg"},
      {6, FACE_PLAIN, "S_CH003_Face.jpg"},
      {9, FACE_PLAIN, "N_CH003_Face.jpg"},
      {10, FACE_PLAIN, "E_CH003_face.jpg"},
      {11, FACE_PLAIN, "E_CH001_Face.jpg"},
      {5, FACE_FIRE, "S_CH002_fire.jpg"},
      {10, FACE_FIRE, "E_CH003_fire.jpg"},
      {14, FACE_FIRE, "S_CH004_fire.jpg"},
      {9, FACE_FIRE, "CH001_fire.jpg"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FaceTextureName(c.avatar, c.row), std::string(".\\Meshs\\Character\\") + c.expected)
        << "avatar " << c.avatar << " row " << c.row;
}

TEST(PartTables, ExpressionsShowTheirRows) {
  struct Case {
    int type, held, passing;
  };
  // Several types share a row: 1, 4 and 7 all show FACE_HI, 10 and 13 FACE_SLEEP. Only 12 and 14
  // keep their picture in passing; the other types listed fall back to the plain face. Types
  // without a picture, such as 11, 15 and -1, are plain both ways.
  const Case cases[] = {{0, FACE_PLAIN, FACE_PLAIN},  {1, FACE_HI, FACE_PLAIN},     {4, FACE_HI, FACE_PLAIN},
                        {7, FACE_HI, FACE_PLAIN},     {3, FACE_DANCE, FACE_PLAIN},  {5, FACE_EYEMOTION, FACE_PLAIN},
                        {6, FACE_LOVE, FACE_PLAIN},   {9, FACE_CRY, FACE_PLAIN},    {10, FACE_SLEEP, FACE_PLAIN},
                        {13, FACE_SLEEP, FACE_PLAIN}, {11, FACE_PLAIN, FACE_PLAIN}, {12, FACE_SCALE, FACE_SCALE},
                        {14, FACE_FIRE, FACE_FIRE},   {15, FACE_PLAIN, FACE_PLAIN}, {-1, FACE_PLAIN, FACE_PLAIN}};
  for (const Case& c : cases) {
    EXPECT_EQ(FaceRowOfExpression(1, c.type), c.held) << "type " << c.type << " held";
    EXPECT_EQ(FaceRowOfExpression(0, c.type), c.passing) << "type " << c.type << " passing";
  }
}

// "Nothing" has two forms, and callers must test for the right one: lookups that return a pointer
// give null, and those that build a string give an empty one.
TEST(PartTables, IndexesOutsideATableNameNothing) {
  // One index below the tables and one far above. With 4-byte entries, 1 << 30 would come to an
  // offset of 2^32, which wraps to the start of the table in 32-bit arithmetic and would look like
  // a valid read.
  for (int bad : {-1, 1 << 30}) {
    EXPECT_EQ(AvatarMeshName(bad), nullptr);
    EXPECT_EQ(FaceFrameName(bad), nullptr);
    EXPECT_EQ(FaceTextureName(bad, 0), "");
    EXPECT_EQ(FaceTextureName(0, bad), "");
    EXPECT_EQ(HelmetMeshName(bad), nullptr);
    EXPECT_EQ(BagMeshName(bad), nullptr);
    EXPECT_EQ(GoggleMeshName(bad), nullptr);
    EXPECT_EQ(BodyMeshName(bad), "");
    EXPECT_EQ(HandMeshName(bad), "");
    EXPECT_EQ(WeaponMeshName(bad), nullptr);
    // The result is dereferenced at once, so even a bad index must yield an entry, one whose
    // fields are null, and not a null pointer.
    EXPECT_EQ(MotionSet(BodyMotionSets, bad)->archive, nullptr);
  }
  // The first index past the end of each table, where a check written with <= instead of < would
  // let a read through.
  EXPECT_EQ(AvatarMeshName(AVATAR_COUNT), nullptr);
  EXPECT_EQ(FaceTextureName(0, FACE_ROW_COUNT), "");
  EXPECT_EQ(HelmetMeshName(AVATAR_HELMET_COUNT + ITEM_HELMET_COUNT), nullptr);
  EXPECT_EQ(BagMeshName(BAG_COUNT), nullptr);
  EXPECT_EQ(GoggleMeshName(GOGGLE_COUNT), nullptr);
  EXPECT_EQ(HandMeshName(HAND_TABLE_COUNT), "");
  // Weapons count from 1, unlike the other tables: 0 names nothing, WEAPON_COUNT is the last valid
  // number, and only the one after it is outside.
  EXPECT_EQ(WeaponMeshName(0), nullptr);
  EXPECT_EQ(WeaponMeshName(WEAPON_COUNT + 1), nullptr);
  EXPECT_EQ(MotionSet(HandMotionSets, MOTION_SET_COUNT)->file, nullptr);
  // A missing name must not turn into the bare folder path, because callers pass a lookup's result
  // straight in and treat an empty path as no mesh.
  EXPECT_EQ(CharacterMeshPath(nullptr), "");
  EXPECT_EQ(CharacterMeshPath(""), "");
}

}  // namespace
