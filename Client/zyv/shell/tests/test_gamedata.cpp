// The data kit's output, as the game reads it from its folder (the tests' working
// folder): every sound id loads and plays, every text section loads.
#include <dsoundtest.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kzfile.h"
#include "kzzga.h"
#include "shell/leveltables.h"
#include "shell/optionsrecord.h"
#include "shell/soundmanager.h"
#include "shell/statictables.h"
#include "shell/texttable.h"
#include "shell/uicomponent.h"

namespace {

// The width and height of a PNG member of `archive`; zero when it is missing or short.
std::pair<unsigned, unsigned> PngSize(__KZZGA* archive, const char* name) {
  unsigned char* bytes = nullptr;
  const DWORD length = KZFileBufferRead(archive, name, &bytes);
  std::pair<unsigned, unsigned> size{0, 0};
  if (length > 24) {
    // A PNG's header chunk holds the width and the height, big-endian, at bytes 16 and 20.
    const auto be32 = [&](int at) {
      return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) |
             bytes[at + 3];
    };
    size = {be32(16), be32(20)};
  }
  if (bytes != nullptr) KZFileBufferRelease(bytes);
  return size;
}

TEST(GameData, EverySoundIdLoadsAndPlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  BxDirectSoundTestSetManualMix(true);
  SoundManager sound;
  sound.Init();
  ASSERT_TRUE(sound.m_bInitialized);
  for (int id = 0; id < kSoundCount; ++id) sound.Load(id, 0, 0, id <= kLastMusicId);
  EXPECT_EQ(sound.m_nLastUsed, kSoundCount - 1);
  for (int id : {0, 2, 28, 41, 42, 45, 158, 302}) {
    sound.Play(id, nullptr, nullptr, id <= kLastMusicId);
    EXPECT_EQ(sound.IsPlaying(id), 1) << id;
  }
  sound.Shutdown();
  BxDirectSoundTestSetManualMix(false);
}

TEST(GameData, EveryTextSectionLoads) {
  const char* sections[] = {"Commons",  "ToolTip", "AvatarSelect", "Lobby",   "Room",  "Messenger",
                            "itemname", "Shop",    "Inventory",    "Factory", "Result"};
  TextTable table;
  for (const char* section : sections) {
    EXPECT_EQ(table.LoadSection(section), 1) << section;
  }
  EXPECT_FALSE(table.GetText("Commons", "SlangFilter").IsEmpty());
  EXPECT_FALSE(table.GetText("Lobby", "GMMessage").IsEmpty());
  EXPECT_FALSE(table.GetText("Messenger", "score").IsEmpty());
  EXPECT_FALSE(table.GetText("itemname", "12001").IsEmpty());
  EXPECT_FALSE(table.GetText("itemname", "42001").IsEmpty());
  EXPECT_FALSE(table.GetText("Factory", "Tooltip5").IsEmpty());
  EXPECT_FALSE(table.GetText("Result", "Comment11").IsEmpty());
}

TEST(GameData, TheDefaultUIArchiveOpens) {
  __KZZGA* archive = nullptr;
  ASSERT_TRUE(KZOpenZGA(&archive, kUIDefaultArchive));
  KZCloseZGA(archive);
}

TEST(GameData, EveryLoadingPictureIsInTheIntroArchive) {
  __KZZGA* archive = nullptr;
  ASSERT_TRUE(KZOpenZGA(&archive, ".\\Textures\\intro.zga"));
  std::vector<const WideString*> pictures = {&LoadingImageTable.Default};
  for (const WideString& picture : LoadingImageTable.ByMap) pictures.push_back(&picture);
  for (const WideString& picture : LoadingImageTable.Push) pictures.push_back(&picture);
  for (const WideString* picture : pictures) {
    WideString copy = *picture;
    unsigned char* bytes = nullptr;
    EXPECT_GT(KZFileBufferRead(archive, copy.UpdateAnsi(copy.text), &bytes), 8u) << copy.ansi;
    if (bytes != nullptr) KZFileBufferRelease(bytes);
  }
  KZCloseZGA(archive);
  FILE* icon = fopen("Brallox.ico", "rb");
  EXPECT_NE(icon, nullptr) << "the game's icon lies beside the program";
  if (icon != nullptr) fclose(icon);
}

// The common archive answers every name the screens ask of it, the bare names and those
// under ".\Textures\" (the room's bar, the HUD's ranks, the tutorial's and the intro's
// panels, the combo box, the bean factory's buttons).
TEST(GameData, EveryNameAskedOfTheCommonArchiveIsFound) {
  const char* const names[] = {
      ".\\Textures\\Bottom.png",
      ".\\Textures\\rankmark.png",
      ".\\Textures\\P_notice.png",
      ".\\Textures\\P_gameend.png",
      ".\\Textures\\ui_pop_button.png",
      ".\\Textures\\ui_pop_notice.png",
      ".\\Textures\\Combobox.png",
      "Bottom.png",
      "rankmark.png",
      "P_notice.png",
      "P_gameend.png",
      "ui_pop_button.png",
      "changeScene.png",
      "changeScene1.png",
      "cursor.png",
      "Top.png",
      "Top2.png",
      "Menu.png",
      "P_option.png",
      "P_Inviting.png",
      "P_findFriend.png",
      "P_addFriend.png",
      "Factory_pop.png",
  };
  __KZZGA* archive = nullptr;
  ASSERT_TRUE(KZOpenZGA(&archive, ".\\Textures\\commons.zga"));
  for (const char* name : names) {
    unsigned char* bytes = nullptr;
    EXPECT_GT(KZFileBufferRead(archive, name, &bytes), 8u) << name;
    if (bytes != nullptr) KZFileBufferRelease(bytes);
  }
  KZCloseZGA(archive);
}

// The pictures of the screens' common frame, each at least as large as the farthest
// source rectangle the frame reads from it.
TEST(GameData, TheScreensFramePicturesCoverTheirRectangles) {
  const struct {
    const char* name;
    unsigned width, height;
  } pictures[] = {
      {"P_gameend.png", 473, 256}, {"P_notice.png", 473, 600}, {"ui_pop_button.png", 473, 120},
      {"cursor.png", 98, 48},      {"Bottom.png", 1024, 426},  {"Top.png", 1024, 106},
      {"Top2.png", 350, 806},      {"Menu.png", 640, 256},     {"rankmark.png", 50, 50},
      {"P_option.png", 442, 400},
  };
  __KZZGA* archive = nullptr;
  ASSERT_TRUE(KZOpenZGA(&archive, ".\\Textures\\commons.zga"));
  for (const auto& picture : pictures) {
    const std::pair<unsigned, unsigned> size = PngSize(archive, picture.name);
    EXPECT_GE(size.first, picture.width) << picture.name;
    EXPECT_GE(size.second, picture.height) << picture.name;
  }
  KZCloseZGA(archive);
}

// The bottom bar draws the bare name's rank mark whole in its 50 x 50 place, so that
// picture is one mark; the screens that cut a level's cell read the sheet under
// ".\Textures\", which holds every cell of the level table.
TEST(GameData, TheFramesRankMarkIsOneMarkAndTheSheetHoldsEveryLevel) {
  __KZZGA* archive = nullptr;
  ASSERT_TRUE(KZOpenZGA(&archive, ".\\Textures\\commons.zga"));
  const std::pair<unsigned, unsigned> mark = PngSize(archive, "rankmark.png");
  const std::pair<unsigned, unsigned> sheet = PngSize(archive, ".\\Textures\\rankmark.png");
  KZCloseZGA(archive);
  EXPECT_GE(mark.first, 50u);
  EXPECT_LE(mark.first, 64u) << "one mark, not the sheet";
  EXPECT_LE(mark.second, 64u);
  for (const __KZRECT& cell : RankMarkRects) {
    EXPECT_LE(static_cast<unsigned>(cell.right), sheet.first);
    EXPECT_LE(static_cast<unsigned>(cell.bottom), sheet.second);
  }
}

}  // namespace
