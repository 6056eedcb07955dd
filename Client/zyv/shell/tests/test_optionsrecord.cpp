#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_folder.h"
#include "shell/optionsrecord.h"

namespace {

std::string ReadOptionsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The defaults' image: 100, 0.8f, 1.0f, 0, 0, little-endian.
const std::string kDefaultImage("\x64\x00\x00\x00"
                                "\xCD\xCC\x4C\x3F"
                                "\x00\x00\x80\x3F"
                                "\x00\x00\x00\x00"
                                "\x00\x00\x00\x00",
                                20);

TEST(OptionsRecord, NoFileWritesTheDefaults) {
  ScratchFolder folder(ScratchFolder::kEnter);
  OptionsRecord options;
  options.Load();
  EXPECT_EQ(ReadOptionsFile("Brallox.opt"), kDefaultImage);
  EXPECT_EQ(options.m_nReserved, 100);
  EXPECT_FLOAT_EQ(options.m_fMusicVolume, 0.8f);
  EXPECT_FLOAT_EQ(options.m_fEffectVolume, 1.0f);
}

TEST(OptionsRecord, GlobalStartsWithTheDefaults) {
  ASSERT_NE(g_pOptions, nullptr);
  EXPECT_EQ(memcmp(g_pOptions, kDefaultImage.data(), 20), 0);
}

TEST(OptionsRecord, ShortFilesKeepTheDefaultsTheyLack) {
  struct Case {
    size_t bytes;
    float music;
    float effects;
    INT music_mute;
  };
  // A full image of 7, 0.25, 0.5, 1, 1 cut to the first `bytes` bytes; a field cut in
  // two keeps the default's other bytes (0.8f with its low half zeroed is 0.796875).
  const std::string full("\x07\x00\x00\x00"
                         "\x00\x00\x80\x3E"
                         "\x00\x00\x00\x3F"
                         "\x01\x00\x00\x00"
                         "\x01\x00\x00\x00",
                         20);
  const Case cases[] = {{0, 0.8f, 1.0f, 0}, {4, 0.8f, 1.0f, 0}, {6, 0.796875f, 1.0f, 0}, {12, 0.25f, 0.5f, 0}, {14, 0.25f, 0.5f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ScratchFolder folder(ScratchFolder::kEnter);
    folder.Write("Brallox.opt", full.substr(0, c.bytes));
    OptionsRecord options;
    options.m_fMusicVolume = 0.1f;  // the file's values replace what was in memory
    options.Load();
    EXPECT_FLOAT_EQ(options.m_fMusicVolume, c.music);
    EXPECT_FLOAT_EQ(options.m_fEffectVolume, c.effects);
    EXPECT_EQ(options.m_bEffectMute, 0);
    EXPECT_EQ(options.m_bMusicMute, c.music_mute);
  }
}

TEST(OptionsRecord, BytesSurviveARoundTripUnchanged) {
  // Float bytes that a text-mode stream would touch (13, 10, 26), a NaN and an
  // out-of-range volume: stored as read, written back as read.
  const std::string image("\x0D\x0A\x1A\x00"
                          "\x0A\x0D\x1A\x3F"
                          "\x00\x00\xC0\x7F"
                          "\x1A\x0A\x0D\x00"
                          "\x02\x00\x00\x00"
                          "\xFF\xFF",
                          22);
  ScratchFolder folder(ScratchFolder::kEnter);
  folder.Write("Brallox.opt", image);
  OptionsRecord options;
  options.Load();
  std::filesystem::remove("Brallox.opt");
  options.Save();
  EXPECT_EQ(ReadOptionsFile("Brallox.opt"), image.substr(0, 20));
}

TEST(OptionsRecord, SaveWritesTheChangeAtOnce) {
  ScratchFolder folder(ScratchFolder::kEnter);
  OptionsRecord options;
  options.m_bMusicMute = 1;
  options.Save();
  std::string file = ReadOptionsFile("Brallox.opt");
  ASSERT_EQ(file.size(), 20u);
  EXPECT_EQ(file.substr(12, 4), std::string("\x01\x00\x00\x00", 4));
}

TEST(OptionsRecord, UnwritableFolderIsSkipped) {
  ScratchFolder folder(ScratchFolder::kEnter);
  std::filesystem::create_directory("Brallox.opt");  // a folder where the file should be
  OptionsRecord options;
  options.Save();
  options.Load();
  EXPECT_FLOAT_EQ(options.m_fMusicVolume, 0.8f);
}

}  // namespace
