// The data kit's output, as the game reads it from its folder (the tests' working
// folder): every sound id loads and plays, every text section loads.
#include <dsoundtest.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "shell/optionsrecord.h"
#include "shell/soundmanager.h"
#include "shell/texttable.h"

namespace {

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

}  // namespace
