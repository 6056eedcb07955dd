// The face registry, private fonts, measuring on a font's context and DrawText's
// layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bxfont.h"
#include "fontrename.h"
#include "scratch_folder.h"

namespace {

using bxfont::Font;
using bxfont::FontRequest;
using bxfont::LayOutText;
using bxfont::TextLayout;

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::shared_ptr<Font> OpenFont(const std::u16string& face, int height, int weight = FW_NORMAL) {
  FontRequest request;
  request.face = face;
  request.height = height;
  request.weight = weight;
  return Font::Open(request);
}

int WidthOf(Font& font, const std::u16string& text) {
  int width = 0;
  for (char16_t c : text) width += font.Advance(c);
  return width;
}

struct FaceCase {
  const char16_t* face;
  int weight;
  bool italic;
  const char* file;
  bool embolden;
};

TEST(FaceRegistry, NamesResolveToInstalledFilesOrTheirSubstitutes) {
  const FaceCase cases[] = {
      {u"Verdana", 400, false, "DejaVuSans.ttf", false},
      {u"VERDANA", 600, false, "DejaVuSans-Bold.ttf", false},
      {u"Verdana", 300, false, "DejaVuSans.ttf", false},
      {u"Lucida Console", 400, false, "DejaVuSansMono.ttf", false},
      {u"DejaVu Serif", 700, false, "DejaVuSerif-Bold.ttf", false},
      {u"Blue\ud478\ub978\ud558\ub298", 400, false, "NanumGothic.ttf", false},
      {u"Mfont\ub458\ub9ac", 600, false, "NanumGothicBold.ttf", false},
      {u"NanumGothicCoding", 700, false, "NanumGothicCodingBold.ttf", false},
      {u"No Such Face", 400, false, "DejaVuSans.ttf", false},
      {u"NanumMyeongjo", 400, true, "NanumMyeongjo.ttf", false},
      {u"\ub098\ub214\uba85\uc870", 400, false, "NanumMyeongjo.ttf", false},  // its Korean name
  };
  for (const FaceCase& c : cases) {
    bxfont::ResolvedFace resolved = bxfont::ResolveFace(c.face, c.weight, c.italic);
    EXPECT_EQ(FileName(resolved.path), c.file) << c.file;
    EXPECT_EQ(resolved.embolden, c.embolden) << c.file;
  }
  // A family without an italic file slants its upright one.
  EXPECT_TRUE(bxfont::ResolveFace(u"NanumMyeongjo", 400, true).slant);
}

TEST(PrivateFonts, AFileAddedTakesPrecedenceUntilItsLastRemoval) {
  ScratchFolder folder(ScratchFolder::kEnter);
  std::filesystem::create_directories(folder.path() + "/Font");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", folder.path() + "/Font/mono.ttf");
  folder.Write("Font/notes.txt", "not a font");

  EXPECT_EQ(AddFontResourceExW(u".\\FONT\\Mono.TTF", FR_PRIVATE, nullptr), 1);
  EXPECT_EQ(AddFontResourceExW(u".\\Font\\mono.ttf", FR_PRIVATE, nullptr), 1);
  EXPECT_EQ(bxfont::ResolveFace(u"DejaVu Sans Mono", 400, false).path, "./Font/mono.ttf");

  EXPECT_TRUE(RemoveFontResourceExW(u".\\Font\\mono.ttf", FR_PRIVATE, nullptr));
  EXPECT_EQ(bxfont::ResolveFace(u"DejaVu Sans Mono", 400, false).path, "./Font/mono.ttf");
  EXPECT_TRUE(RemoveFontResourceExW(u".\\Font\\mono.ttf", FR_PRIVATE, nullptr));
  EXPECT_EQ(bxfont::ResolveFace(u"DejaVu Sans Mono", 400, false).path,
            "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
  EXPECT_FALSE(RemoveFontResourceExW(u".\\Font\\mono.ttf", FR_PRIVATE, nullptr));

  EXPECT_EQ(AddFontResourceExW(u".\\Font\\missing.ttf", FR_PRIVATE, nullptr), 0);
  EXPECT_EQ(AddFontResourceExW(u".\\Font\\notes.txt", FR_PRIVATE, nullptr), 0);
  EXPECT_EQ(AddFontResourceExW(nullptr, FR_PRIVATE, nullptr), 0);
}

TEST(PrivateFonts, AFamilyIsFoundByItsUnicodeNameUntilRemoved) {
  ScratchFolder folder(ScratchFolder::kEnter);
  std::ifstream in("/usr/share/fonts/truetype/nanum/NanumSquareR.ttf", std::ios::binary);
  std::stringstream original;
  original << in.rdbuf();
  const std::u16string sky = u"Blue\ud478\ub978\ud558\ub298";  // "Blue푸른하늘"
  folder.Write("Font/sky.ttf", RenameFontFamily(original.str(), sky));

  EXPECT_EQ(AddFontResourceExW(u".\\Font\\sky.ttf", FR_PRIVATE, nullptr), 1);
  EXPECT_EQ(bxfont::ResolveFace(sky, 400, false).path, "./Font/sky.ttf");
  EXPECT_EQ(bxfont::ResolveFace(u"BLUE\ud478\ub978\ud558\ub298", 600, false).path, "./Font/sky.ttf");
  EXPECT_TRUE(bxfont::ResolveFace(sky, 600, false).embolden) << "no bold file: the regular one is emboldened";
  // The installed original keeps its own names.
  EXPECT_EQ(FileName(bxfont::ResolveFace(u"NanumSquare", 400, false).path), "NanumSquareR.ttf");

  EXPECT_TRUE(RemoveFontResourceExW(u".\\Font\\sky.ttf", FR_PRIVATE, nullptr));
  EXPECT_EQ(FileName(bxfont::ResolveFace(sky, 400, false).path), "NanumGothic.ttf") << "the Korean substitute again";
}

TEST(Fonts, CellHeightIsTheHeightAskedForAndKoreanComesFromTheFallback) {
  auto font = OpenFont(u"Verdana", 13, 600);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->height(), 13);
  EXPECT_GT(font->ascent(), 8);
  EXPECT_LT(font->ascent(), 13);
  // DejaVu Sans has no Hangul: the syllable is drawn from NanumGothic, not as a box.
  bxfont::GlyphImage hangul;
  ASSERT_TRUE(font->Render(0xD55C, &hangul));  // U+D55C HANGUL SYLLABLE HAN
  bxfont::GlyphImage box;
  ASSERT_TRUE(font->Render(0xE000, &box));  // private use: nobody has it, the box is drawn
  EXPECT_GT(hangul.width, 6);
  EXPECT_NE(hangul.coverage, box.coverage);
  bxfont::GlyphImage low_line;
  ASSERT_TRUE(font->Render(0xFF3F, &low_line));  // FULLWIDTH LOW LINE, from NanumGothicCoding
  EXPECT_GT(low_line.width, 6);
  EXPECT_NE(low_line.coverage, box.coverage);
  EXPECT_FALSE(font->Render(u'\n', &box)) << "control characters draw nothing";
  EXPECT_EQ(font->Advance(u'\n'), 0);
}

class Measuring : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = OpenFont(u"Verdana", 13);
    ASSERT_NE(font_, nullptr);
    dc_ = bxfont::CreateFontDC(font_);
  }
  void TearDown() override { bxfont::DeleteFontDC(dc_); }

  std::shared_ptr<Font> font_;
  HDC dc_ = nullptr;
};

TEST_F(Measuring, ExtentsAddUpAndTheFitCountsCharactersUpToTheLimit) {
  const std::u16string text = u"Wiii W";
  SIZE size{};
  INT widths[6] = {};
  ASSERT_TRUE(GetTextExtentExPointW(dc_, text.c_str(), 6, 0, nullptr, widths, &size));
  EXPECT_EQ(size.cy, 13);
  EXPECT_EQ(size.cx, widths[5]);
  EXPECT_EQ(widths[1] - widths[0], widths[2] - widths[1]) << "two i";
  EXPECT_EQ(widths[5] - widths[4], widths[0]) << "W at the start and at the end";
  EXPECT_EQ(widths[3] - widths[2], widths[1] - widths[0]);

  struct FitCase {
    int limit;
    int fit;
  };
  const FitCase fits[] = {{size.cx, 6}, {size.cx - 1, 5}, {widths[0], 1}, {widths[0] - 1, 0}, {0, 0}, {10000, 6}};
  for (const FitCase& c : fits) {
    INT fit = -1;
    INT partial[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(GetTextExtentExPointW(dc_, text.c_str(), 6, c.limit, &fit, partial, &size));
    EXPECT_EQ(fit, c.fit) << "limit " << c.limit;
    EXPECT_EQ(size.cx, widths[5]) << "the size is always the whole text's";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(partial[i], i < c.fit ? widths[i] : -1) << "limit " << c.limit;
  }
}

TEST_F(Measuring, RefusesUnknownContextsAndBrokenArguments) {
  SIZE size{};
  EXPECT_FALSE(GetTextExtentExPointW(nullptr, u"a", 1, 0, nullptr, nullptr, &size));
  EXPECT_FALSE(GetTextExtentExPointW(dc_, nullptr, 1, 0, nullptr, nullptr, &size));
  EXPECT_FALSE(GetTextExtentExPointW(dc_, u"a", -1, 0, nullptr, nullptr, &size));
  INT fit = -1;
  ASSERT_TRUE(GetTextExtentExPointW(dc_, u"", 0, 10, &fit, nullptr, &size));
  EXPECT_EQ(fit, 0);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 13);
}

class Layout : public Measuring {
 protected:
  // Every text is laid out into the same layout, as a caller drawing text after text
  // does: nothing of the text before may stay.
  TextLayout Lay(const std::u16string& text, RECT rect, DWORD format) {
    LayOutText(*font_, text.c_str(), static_cast<int>(text.size()), rect, format, &reused_);
    return reused_;
  }
  TextLayout reused_;
  std::u16string LineText(const std::u16string& text, const bxfont::LaidLine& line) {
    return text.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.end - line.start));
  }
};

TEST_F(Layout, WordBreakKeepsWordsWholeAndDropsTheBlanksAtTheBreak) {
  const std::u16string text = u"one two  three";
  const int one_two = WidthOf(*font_, u"one two");
  TextLayout layout = Lay(text, RECT{10, 20, 10 + one_two, 200}, DT_WORDBREAK);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(LineText(text, layout.lines[0]), u"one two  ");
  EXPECT_EQ(layout.lines[0].width, one_two);
  EXPECT_EQ(LineText(text, layout.lines[1]), u"three");
  EXPECT_EQ(layout.lines[1].y, 33);
  EXPECT_EQ(layout.result, 26);

  layout = Lay(text, RECT{10, 20, 10 + one_two - 1, 200}, DT_WORDBREAK);
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(LineText(text, layout.lines[0]), u"one ");
  EXPECT_EQ(LineText(text, layout.lines[1]), u"two  ");
  EXPECT_EQ(LineText(text, layout.lines[2]), u"three");
}

TEST_F(Layout, ACharacterWiderThanTheBoxStillTakesALineOfItsOwn) {
  const std::u16string text = u"WWW";
  TextLayout layout = Lay(text, RECT{0, 0, 2, 100}, DT_WORDBREAK);
  ASSERT_EQ(layout.lines.size(), 3u);
  for (const auto& line : layout.lines) EXPECT_EQ(line.end - line.start, 1);
  layout = Lay(text, RECT{0, 0, 0, 100}, DT_WORDBREAK);
  EXPECT_EQ(layout.lines.size(), 3u) << "an empty box";
  layout = Lay(text, RECT{0, 0, -50, 100}, DT_WORDBREAK);
  EXPECT_EQ(layout.lines.size(), 3u) << "a box turned inside out";
}

TEST_F(Layout, KoreanTextBreaksBetweenSyllables) {
  const std::u16string text = u"\ud55c\uad6d\uc5b4";  // three syllables, no blank
  const int two = WidthOf(*font_, text.substr(0, 2));
  TextLayout layout = Lay(text, RECT{0, 0, two, 100}, DT_WORDBREAK);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(LineText(text, layout.lines[0]), text.substr(0, 2));
}

TEST_F(Layout, LineBreaksAndSingleLine) {
  const std::u16string text = u"ab\r\ncd\nef\n";
  TextLayout layout = Lay(text, RECT{0, 0, 100, 100}, 0);
  ASSERT_EQ(layout.lines.size(), 3u) << "CR LF is one break; a final break opens no line";
  EXPECT_EQ(LineText(text, layout.lines[1]), u"cd");
  EXPECT_EQ(layout.result, 39);
  layout = Lay(text, RECT{0, 0, 100, 100}, DT_SINGLELINE);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.lines[0].width, WidthOf(*font_, u"abcdef"));
  EXPECT_EQ(Lay(u"", RECT{0, 0, 100, 100}, 0).lines.size(), 0u);
  EXPECT_EQ(Lay(u"\n\n", RECT{0, 0, 100, 100}, 0).lines.size(), 2u);
}

// A line's characters are its units decoded, each with its advance; a character
// outside the basic plane is one of two units.
TEST_F(Layout, EachLineNamesItsCharactersWithTheirAdvances) {
  const std::u16string text = u"a\U0001F600b\r\ncd ";
  TextLayout layout = Lay(text, RECT{0, 0, 1000, 100}, 0);
  ASSERT_EQ(layout.glyphs.size(), 8u);
  EXPECT_EQ(layout.glyphs[1].character, U'\U0001F600');
  EXPECT_EQ(layout.glyphs[1].end - layout.glyphs[1].start, 2);
  ASSERT_EQ(layout.lines.size(), 2u);
  for (const bxfont::LaidLine& line : layout.lines) {
    ASSERT_LT(line.first_glyph, line.end_glyph);
    EXPECT_EQ(layout.glyphs[line.first_glyph].start, line.start);
    EXPECT_EQ(layout.glyphs[line.end_glyph - 1].end, line.end);
    int width = 0;
    for (int i = line.first_glyph; i < line.end_glyph; ++i) {
      EXPECT_EQ(layout.glyphs[i].advance, font_->Advance(layout.glyphs[i].character));
      if (layout.glyphs[i].character != u' ') width += layout.glyphs[i].advance;
    }
    EXPECT_EQ(width, line.width) << "trailing blanks take no room";
  }
}

TEST_F(Layout, AlignmentPlacesLinesAndTheBlock) {
  const std::u16string text = u"abc";
  const int width = WidthOf(*font_, text);
  const RECT rect{100, 50, 200, 150};
  struct AlignCase {
    DWORD format;
    int x;
    int y;
    int result;
  };
  const AlignCase cases[] = {
      {DT_LEFT | DT_TOP, 100, 50, 13},
      {DT_CENTER, 100 + (100 - width) / 2, 50, 13},
      {DT_RIGHT, 200 - width, 50, 13},
      {DT_VCENTER | DT_SINGLELINE, 100, 50 + 43, 56},  // (100 - 13) / 2 = 43
      {DT_BOTTOM | DT_SINGLELINE, 100, 150 - 13, 100},
      {DT_CENTER | DT_VCENTER | DT_WORDBREAK, 100 + (100 - width) / 2, 93, 56},
  };
  for (const AlignCase& c : cases) {
    TextLayout layout = Lay(text, rect, c.format);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].x, c.x) << c.format;
    EXPECT_EQ(layout.lines[0].y, c.y) << c.format;
    EXPECT_EQ(layout.result, c.result) << c.format;
  }
  TextLayout two = Lay(u"abc\nabc", rect, DT_VCENTER);
  EXPECT_EQ(two.lines[0].y, 50 + 37) << "the block of two lines is centred: (100 - 26) / 2";
  EXPECT_EQ(two.bounds.bottom, 50 + 37 + 26);
}

}  // namespace
