#include <gtest/gtest.h>

#include <string>

#include "shell/statictables.h"

namespace {

std::u16string Text(const WideString& s) { return s.text == nullptr ? std::u16string() : std::u16string(s.text); }

TEST(StaticTables, SpotChecks) {
  EXPECT_EQ(Text(LoadingImageTable.Default), u".\\Textures\\L_Loading_001.png");
  EXPECT_TRUE(LoadingImageTable.ByMap[0].Equals(LoadingImageTable.ByMap[1]));
  EXPECT_TRUE(LoadingImageTable.ByMap[4].Equals(LoadingImageTable.ByMap[5]));
  EXPECT_EQ(Text(LoadingImageTable.ByMap[12]), u".\\Textures\\Loading_toy02.png");
  EXPECT_EQ(Text(LoadingImageTable.ByMap[13]), u".\\Textures\\Loading_toy01.png");
  EXPECT_EQ(Text(LoadingImageTable.Push[2]), u".\\Textures\\Loading_ghostPUSH.png");
  EXPECT_EQ(Text(FontFaceTable[4]), u"Mfont\uB458\uB9AC");
  EXPECT_EQ(Text(FaceFrameNames[13]), u"A_CH001_Face");
  EXPECT_EQ(Text(BodyMeshFiles[12]), u".\\Meshs\\Character\\GM_idle01_body.vmh");
  EXPECT_EQ(Text(BodyMeshFiles[48]), u".\\Meshs\\Character\\Real013_idle01_body.vmh");
  EXPECT_EQ(Text(CharacterMeshDir), u".\\Meshs\\Character\\");
  EXPECT_EQ(Text(SkinNames[0]), u"ch01");
  EXPECT_EQ(Text(SkinNames[15]), u"ch16");
  EXPECT_TRUE(SpecialAttackPortraits[0].IsEmpty());
  EXPECT_EQ(Text(SpecialAttackPortraits[1]), u".\\Textures\\S_CH001.png");
  EXPECT_EQ(Text(SpecialAttackPortraits[15]), u".\\Textures\\S_S_CH004.png");
  EXPECT_EQ(Text(HitWordImages[4]), u".\\Textures\\goodshot.png");
  EXPECT_EQ(Text(HpUpImage), u".\\Textures\\HPup.png");
}

TEST(StaticTables, ProfanityListShape) {
  int spaced = 0;
  int repeats = 0;
  for (int i = 0; i < 121; ++i) {
    const WideString& word = ProfanityList[i];
    ASSERT_FALSE(word.IsEmpty()) << i;
    for (DWORD c = 0; c < word.GetLength(); ++c) {
      EXPECT_LT(word.text[c], 128) << i;
      EXPECT_FALSE(word.text[c] >= u'A' && word.text[c] <= u'Z') << i;
    }
    if (word.text[0] == u' ' && word.text[word.GetLength() - 1] == u' ') ++spaced;
    for (int j = 0; j < i; ++j) repeats += word.Equals(ProfanityList[j]);
  }
  EXPECT_EQ(spaced, 2);
  EXPECT_EQ(repeats, 1);
  EXPECT_EQ(Text(ProfanityList[0]), u"whore");
  EXPECT_EQ(Text(ProfanityList[9]), u" ass ");
  EXPECT_EQ(Text(ProfanityList[120]), u"damn");
}

TEST(StaticTables, EmoteListsInOrder) {
  const DWORD counts[14] = {3, 6, 2, 2, 2, 2, 3, 1, 4, 5, 1, 2, 4, 2};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(EmoteKeywords[i].count, counts[i]) << i;
  EXPECT_EQ(Text(EmoteKeywords[0].words[0]), u"hi");
  EXPECT_EQ(Text(EmoteKeywords[6].words[1]), u"really!");
  EXPECT_EQ(Text(EmoteKeywords[13].words[1]), u"thank");
}

}  // namespace
