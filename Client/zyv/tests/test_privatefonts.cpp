// The game's private fonts: the font face table's names name the data kit's fonts once
// the Font folder is registered, and their substitutes again once it is withdrawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bxfont.h"
#include "privatefonts.h"
#include "scratch_folder.h"
#include "shell/statictables.h"

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The files the faces 0 to 4 of the table resolve to, at normal and bold weight.
std::vector<std::string> FaceFiles(int weight) {
  std::vector<std::string> files;
  for (const WideString& face : FontFaceTable) files.push_back(bxfont::ResolveFace(face.text, weight, false).path);
  return files;
}

// The tests run in the game folder the data kit wrote.
TEST(PrivateFonts, TheFaceTableNamesTheKitsFontsWhileTheFolderIsRegistered) {
  ASSERT_TRUE(std::filesystem::is_directory("Font")) << "the data kit writes the game folder's Font";
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  const std::string gothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
  const std::vector<std::string> substitutes = {mono, gothic, gothic, gothic, gothic};
  EXPECT_EQ(FaceFiles(400), substitutes);

  PrivateFontFolder fonts;
  EXPECT_EQ(fonts.Register(kPrivateFontFolder), 4);
  EXPECT_EQ(fonts.Files(), (std::vector<std::u16string>{u".\\Font\\BlueAntenna.ttf", u".\\Font\\BlueSky.ttf",
                                                        u".\\Font\\BlueSmile.ttf", u".\\Font\\MfontDooly.ttf"}));
  // "Lucida Console" keeps its substitute; each Korean face has its own file.
  const std::vector<std::string> registered = {mono, "./Font/BlueSky.ttf", "./Font/BlueAntenna.ttf",
                                               "./Font/BlueSmile.ttf", "./Font/MfontDooly.ttf"};
  EXPECT_EQ(FaceFiles(400), registered);
  EXPECT_EQ(FaceFiles(600)[3], "./Font/BlueSmile.ttf") << "the bold fonts are the same files, emboldened";
  EXPECT_TRUE(bxfont::ResolveFace(FontFaceTable[3].text, 600, false).embolden);

  fonts.Unregister();
  EXPECT_TRUE(fonts.Files().empty());
  EXPECT_EQ(FaceFiles(400), substitutes);
  fonts.Unregister();  // a second close finds nothing left to withdraw
  EXPECT_EQ(FaceFiles(400), substitutes);
}

TEST(PrivateFonts, OnlyFontFilesAreTakenAndAMissingFolderTakesNothing) {
  ScratchFolder folder(ScratchFolder::kEnter);
  PrivateFontFolder fonts;
  EXPECT_EQ(fonts.Register(u".\\Font\\"), 0);

  std::filesystem::create_directories(folder.path() + "/Font/Old.ttf");  // a folder, not a font
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", folder.path() + "/Font/Mono.TTF");
  folder.Write("Font/broken.ttf", "no font inside");
  folder.Write("Font/readme.txt", "fonts of the game");
  EXPECT_EQ(fonts.Register(u".\\Font\\"), 1);
  EXPECT_EQ(fonts.Files(), std::vector<std::u16string>{u".\\Font\\Mono.TTF"});
  EXPECT_EQ(bxfont::ResolveFace(u"DejaVu Sans Mono", 400, false).path, "./Font/Mono.TTF");
  fonts.Unregister();
  EXPECT_EQ(FileName(bxfont::ResolveFace(u"DejaVu Sans Mono", 400, false).path), "DejaVuSansMono.ttf");
}

}  // namespace
