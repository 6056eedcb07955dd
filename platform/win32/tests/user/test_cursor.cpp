#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "../../src/user/icon_file.h"
#include "imagegen.h"

namespace {

std::vector<uint8_t> BuildFile(uint16_t type, const std::vector<imagegen::IconImage>& images) {
  std::string file = imagegen::WriteIconFile(static_cast<imagegen::IconKind>(type), images);
  return std::vector<uint8_t>(file.begin(), file.end());
}

// A 9 x 3 picture (wider than a mask byte) in at most two colours, with two
// transparent corners.
imagegen::IconImage Picture(int bits, uint32_t alpha = 0) {
  imagegen::IconImage layout{imagegen::Pixels(9, 3), bits, {}};
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 9; ++x) {
      layout.pixels.Set(x, y, alpha | ((x + y) % 2 ? 0x00FF8000u : 0x000040C0u));
      layout.transparent.push_back((x == 0 && y == 0) || (x == 8 && y == 2));
    }
  return layout;
}

TEST(CursorFile, DecodesEveryColourDepth) {
  for (int bits : {1, 4, 8, 24, 32}) {
    imagegen::IconImage layout = Picture(bits);
    std::vector<uint8_t> file = BuildFile(1, {layout});
    bxuser::CursorImage image;
    ASSERT_TRUE(bxuser::ParseCursorFile(file.data(), file.size(), 32, &image)) << bits;
    ASSERT_EQ(image.width, 9);
    ASSERT_EQ(image.height, 3);
    for (size_t i = 0; i < layout.pixels.argb.size(); ++i) {
      uint32_t expected = layout.transparent[i] ? 0u : (layout.pixels.argb[i] | 0xFF000000u);
      EXPECT_EQ(image.argb[i], expected) << bits << " bits, pixel " << i;
    }
    EXPECT_EQ(image.hot_x, 4) << "an icon has its hot spot in the middle";
    EXPECT_EQ(image.hot_y, 1);
  }
}

TEST(CursorFile, AlphaChannelWinsOverTheMaskAndMayStandAlone) {
  imagegen::IconImage layout = Picture(32, 0x80000000u);
  layout.with_mask = false;
  std::vector<uint8_t> file = BuildFile(1, {layout});
  bxuser::CursorImage image;
  ASSERT_TRUE(bxuser::ParseCursorFile(file.data(), file.size(), 32, &image));
  EXPECT_EQ(image.argb, layout.pixels.argb);
}

TEST(CursorFile, PicksTheImageNearestTheCursorSizeAndKeepsTheHotSpot) {
  auto solid = [](uint32_t side, int bits, uint32_t colour) {
    imagegen::IconImage layout{imagegen::Pixels(side, side, colour), bits, std::vector<bool>(side * side)};
    layout.hot_x = 5;
    layout.hot_y = 40;
    return layout;
  };
  std::vector<uint8_t> file = BuildFile(
      2, {solid(16, 32, 0x11), solid(32, 8, 0x22), solid(32, 32, 0x33), solid(48, 32, 0x44)});
  bxuser::CursorImage image;
  ASSERT_TRUE(bxuser::ParseCursorFile(file.data(), file.size(), 32, &image));
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.argb[0], 0xFF000033u) << "the deeper of the two 32 x 32 images";
  EXPECT_EQ(image.hot_x, 5);
  EXPECT_EQ(image.hot_y, 31) << "a hot spot outside the image is kept on its edge";
}

TEST(CursorFile, BrokenFilesAreRefused) {
  const std::vector<uint8_t> good = BuildFile(1, {Picture(24)});
  const size_t image = 6 + 16;
  auto with = [&good](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> file = good;
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
    return file;
  };
  // The image cut to `bytes`, with the directory telling the new size.
  auto cut = [&good](uint32_t bytes) {
    std::vector<uint8_t> file(good.begin(), good.begin() + static_cast<long>(image + bytes));
    for (int i = 0; i < 4; ++i) file[6 + 8 + i] = static_cast<uint8_t>(bytes >> (8 * i));
    return file;
  };
  const uint32_t image_bytes = static_cast<uint32_t>(good.size() - image);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"empty", {}},
      {"shorter than the directory", {0, 0, 1, 0}},
      {"reserved word set", with(0, {1, 0})},
      {"unknown type", with(2, {3, 0})},
      {"no images", with(4, {0, 0})},
      {"directory longer than the file", with(4, {0xFF, 0})},
      {"image beyond the end", with(6 + 12, {0xF0, 0xFF, 0, 0})},
      {"image size beyond the end", with(6 + 8, {0xFF, 0xFF, 0, 0})},
      {"header too small", with(image, {12, 0, 0, 0})},
      {"header larger than the image", with(image, {0xFF, 0x0F, 0, 0})},
      {"PNG image", with(image, {0x89, 'P', 'N', 'G'})},
      {"zero width", with(image + 4, {0, 0, 0, 0})},
      {"negative width", with(image + 4, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"odd double height", with(image + 8, {7, 0, 0, 0})},
      {"too tall", with(image + 8, {0, 4, 0, 0})},
      {"two planes", with(image + 12, {2, 0})},
      {"16 bits", with(image + 14, {16, 0})},
      {"compressed", with(image + 16, {1, 0, 0, 0})},
      {"file cut inside the image", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"colours cut short", cut(60)},
      {"mask missing below 32 bits", cut(image_bytes - 12)},
  };
  for (const Case& c : cases) {
    bxuser::CursorImage decoded;
    EXPECT_FALSE(bxuser::ParseCursorFile(c.file.data(), c.file.size(), 32, &decoded)) << c.what;
  }
  bxuser::CursorImage whole;
  EXPECT_TRUE(bxuser::ParseCursorFile(good.data(), good.size(), 32, &whole)) << "the file the cases start from";
  std::vector<uint8_t> palette_overflow = BuildFile(1, {Picture(8)});
  palette_overflow[image + 32] = 0;
  palette_overflow[image + 33] = 2;  // 512 colours
  bxuser::CursorImage decoded;
  EXPECT_FALSE(bxuser::ParseCursorFile(palette_overflow.data(), palette_overflow.size(), 32, &decoded));
}

class CursorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bxcursorXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    for (const std::string& file : files_) unlink(file.c_str());
    rmdir(folder_.c_str());
  }
  // Writes the file and names it with Windows separators.
  std::u16string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    files_.push_back(path);
    std::u16string wide;
    for (char c : folder_ + "\\" + name) wide.push_back(static_cast<char16_t>(c));
    return wide;
  }

  std::string folder_;
  std::vector<std::string> files_;
};

TEST_F(CursorFiles, LoadingReportsMissingAndBrokenFiles) {
  std::u16string good = Write("good.ico", BuildFile(1, {Picture(32, 0xFF000000u)}));
  std::u16string broken = Write("broken.ico", {0, 0, 1, 0});
  HCURSOR cursor = LoadCursorFromFileW(good.c_str());
  ASSERT_NE(cursor, nullptr) << "error " << GetLastError() << ": " << SDL_GetError();
  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_FALSE(DestroyCursor(cursor));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);

  EXPECT_EQ(LoadCursorFromFileW(broken.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
  EXPECT_EQ(LoadCursorFromFileW(u"/no/such/folder\\cursor.ico"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A program's icon is the icon file beside it under its name; a window class's icon is
// what its windows show.
TEST_F(CursorFiles, IconsOfFilesAndProgramsAndTheClassIconOfAWindow) {
  Write("game.ico", BuildFile(1, {Picture(32, 0xFF000000u)}));
  Write("tool.ico", BuildFile(1, {Picture(24)}));
  Write("broken.ico", {0, 0, 1, 0});
  const std::string base = folder_ + "\\";
  HICON icon_file = ExtractIconA(nullptr, (base + "game.ico").c_str(), 0);
  HICON program = ExtractIconA(nullptr, (base + "Game.exe").c_str(), 0);
  HICON bare_program = ExtractIconA(nullptr, (base + "tool").c_str(), 0);
  EXPECT_NE(icon_file, nullptr);
  EXPECT_NE(program, nullptr) << "the program's icon stands beside it";
  EXPECT_NE(bare_program, nullptr);
  EXPECT_EQ(ExtractIconA(nullptr, (base + "game.ico").c_str(), 1), nullptr) << "one icon per file";
  EXPECT_EQ(ExtractIconA(nullptr, (base + "broken.ico").c_str(), 0), nullptr);
  EXPECT_EQ(ExtractIconA(nullptr, (base + "missing.exe").c_str(), 0), nullptr);
  EXPECT_EQ(ExtractIconA(nullptr, nullptr, 0), nullptr);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &DefWindowProcW;
  window_class.lpszClassName = u"bxicon";
  window_class.hIcon = program;
  ASSERT_NE(RegisterClassExW(&window_class), 0);
  HWND window = CreateWindowExW(0, u"bxicon", u"icon", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICON), reinterpret_cast<ULONG_PTR>(program));
  EXPECT_EQ(GetClassLongPtrW(window, 0), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  DestroyWindow(window);
  UnregisterClassW(u"bxicon", nullptr);

  for (HICON icon : {icon_file, program, bare_program}) EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(program));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(CursorFiles, SetCursorAndTheDisplayCountDecideVisibility) {
  HCURSOR from_file = LoadCursorFromFileW(Write("c.ico", BuildFile(1, {Picture(24)})).c_str());
  ASSERT_NE(from_file, nullptr) << "error " << GetLastError() << ": " << SDL_GetError();
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr) << "error " << GetLastError() << ": " << SDL_GetError();
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow) << "the system arrow is shared";
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32513)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

  SetCursor(from_file);
  EXPECT_EQ(SetCursor(arrow), from_file);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "no cursor, nothing on the screen";
  SetCursor(from_file);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

  EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x77)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_CURSOR_HANDLE);
  EXPECT_TRUE(DestroyCursor(arrow)) << "shared cursors stay";
  EXPECT_EQ(SetCursor(arrow), from_file);
  EXPECT_TRUE(DestroyCursor(from_file));
}

}  // namespace
