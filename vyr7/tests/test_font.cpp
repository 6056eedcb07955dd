// The engine's three font families: D3DX fonts, bitmap fonts from the library's own
// files (written by the project's bitmap font writer) and FreeType fonts.
#include <cstring>

#include "bitmapfont.h"
#include "font_fixture.h"
#include "scratch_folder.h"

namespace {

using bitmapfont::Glyph;
using bitmapfont::Solid;

// The FreeType tests need this system font installed, and their pixel positions are measured on
// its glyphs.
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Font states are passed as a DWORD, so a float travels as its bits: 2.0f becomes 0x40000000.
// memcpy reads them without breaking the aliasing rules.
DWORD FloatBits(float value) {
  DWORD bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

// ---- D3DX fonts ----

class DXFontTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    void* created = nullptr;
    // A failed ASSERT in SetUp keeps the test body from running, so the bodies can use font_
    // without checking it.
    ASSERT_EQ(VYRCreateDXFont(&created, u"Verdana", 13, 600, 0), 1);
    font_ = static_cast<__VYRDXFONT*>(created);
  }
  // Belongs to the device's registry: a test may close it, and otherwise the device does so when
  // it closes.
  __VYRDXFONT* font_ = nullptr;
};

TEST_F(DXFontTest, CreationAndCloseAreLoggedAndTheFontIsRegistered) {
  EXPECT_EQ(LogCount("[+DXFONT] Create. (\"Verdana\", Size: 13)\n"), 1);
  EXPECT_EQ(font_->color, 0xffffffffu);
  EXPECT_EQ(font_->weight, 600u);
  EXPECT_EQ(Registered(VYRSUBSET_DIRECTX_FONT), 1);
  EXPECT_EQ(KZInterfaceClose(font_), 1);
  EXPECT_EQ(LogCount("[+DXFONT] Closed. (\"Verdana\", Size: 13)\n"), 1);
  EXPECT_EQ(Registered(VYRSUBSET_DIRECTX_FONT), 0);
  void* out = nullptr;
  EXPECT_EQ(VYRCreateDXFont(&out, nullptr, 13, 400, 0), 0);
  EXPECT_EQ(VYRCreateDXFont(nullptr, u"Verdana", 13, 400, 0), 0);
  // Both refused calls leave the caller's pointer as it was.
  EXPECT_EQ(out, nullptr);
}

TEST_F(DXFontTest, DrawsAtAPointInItsColourAndThroughTheDrawEvent) {
  VYRDXFontSetColor(font_, 0xff00ff00u);
  EXPECT_EQ(VYRDXFontGetColor(font_), 0xff00ff00u);
  int result = 0;
  RECT ink = InkOf([&] { result = VYRDXFontDrawText(font_, 20, 30, u"Wide"); });
  // The result is the height of the text drawn, one line of size 13.
  EXPECT_EQ(result, 13);
  // Ink may start a pixel left of the pen, hence 19 for text drawn at 20. Vertically it has to
  // stay in the line from 30 to 43.
  EXPECT_GE(ink.left, 19);
  EXPECT_GE(ink.top, 30);
  EXPECT_LE(ink.bottom, 43);
  // Only the red channel is looked at: smoothed green ink has none at any strength, while white
  // ink would.
  EXPECT_EQ(Pixel((ink.left + ink.right) / 2, ink.bottom - 1) & 0xFF0000u, 0u) << "green, not white";

  DWORD red = 0xffff0000u;
  // The event takes the address of the colour, not the colour itself.
  EXPECT_EQ(VYREventDXFont(font_, VYROBJEVENT_FONT_COLOR, reinterpret_cast<KZITEM>(&red)), 1);
  EXPECT_EQ(font_->color, red);
  VYRDXFONTDRAWREQUEST request{u"Wide", {20, 30, 200, 90}, 0xffffffffu, DT_RIGHT};
  RECT drawn = InkOf([&] { VYREventDXFont(font_, VYROBJEVENT_FONT_DRAW, reinterpret_cast<KZITEM>(&request)); });
  // Equal widths show that the same text was drawn and only its place changed.
  EXPECT_EQ(drawn.right - drawn.left, ink.right - ink.left);
  EXPECT_GT(drawn.left, 150) << "right-aligned";

  // The probe outlives this body (the device closes it at tear-down): it counts nothing.
  Probe* other = MakeProbe(nullptr, nullptr);
  // The event routine checks what kind of object it is given and answers 0 for one that is not a
  // font.
  EXPECT_EQ(VYREventDXFont(other, VYROBJEVENT_FONT_COLOR, reinterpret_cast<KZITEM>(&red)), 0);
  EXPECT_EQ(VYRDXFontDrawText(nullptr, 0, 0, u"x"), 0);
}

TEST_F(DXFontTest, PrintCutsAt511Characters) {
  std::u16string long_text(600, u'.');
  std::u16string cut(511, u'.');
  // Each dot's ink lies at a fixed place of its advance; 511 dots end before 600 would.
  RECT whole = InkOf([&] { VYRDXFontDrawText(font_, -2000, 40, cut.c_str()); });
  // Starting at x = -2000 brings the far end of the long row back towards the screen, where its
  // right edge can be read.
  RECT printed = InkOf([&] { VYRDXFontPrint(font_, -2000, 40, u"%s", long_text.c_str()); });
  EXPECT_EQ(printed.right, whole.right);
  __KZRECT rect{0, 0, 100, 50};
  // Both %s and %ls take 16-bit text here. The formatted string has to land exactly where the same
  // text written out does.
  RECT exact = InkOf([&] { VYRDXFontPrintE(font_, &rect, 0xffffffffu, DT_NOCLIP, u"%d %ls", 42, u"abc"); });
  RECT plain = InkOf([&] { VYRDXFontDrawTextE(font_, &rect, 0xffffffffu, DT_NOCLIP, u"42 abc"); });
  EXPECT_EQ(exact.left, plain.left);
  EXPECT_EQ(exact.right, plain.right);
}

TEST_F(DXFontTest, KeepsDrawingAfterTheDeviceIsResetAndClosesWithTheDevice) {
  // A D3DX font holds video memory that must be let go before Reset and taken again afterwards. If
  // the engine left that out, the reset would fail.
  LoseAndReset();
  RECT ink = InkOf([&] { VYRDXFontDrawText(font_, 10, 10, u"after"); });
  EXPECT_GT(ink.right, 10);
  VYRCloseDevice();
  // The test never closes the font itself, so this one line comes from the device closing what is
  // registered.
  EXPECT_EQ(LogCount("[+DXFONT] Closed."), 1);
}

// ---- bitmap fonts ----

std::vector<Glyph> KoreanTable() {
  // Widths tell the glyphs apart: the pen moves by the width drawn.
  return {Solid('A', 6, 10, 3), Solid('B', 7, 10, 2), Solid(0xB0A1, 9, 12, 3), Solid(0xB0A2, 10, 12, 1),
          Solid(0xC7D1, 11, 12, 2)};
}

class BitmapFontTest : public TextTest {
 protected:
  // Gives null when the font is refused. Callers may pass a temporary file string: the font is
  // drawn long after those bytes are gone.
  VYRIFONT* Create(const std::string& file, KZICONVCODE charset) {
    void* out = nullptr;
    if (!VYRCreateFont(&out, file.data(), static_cast<DWORD>(file.size()), charset)) return nullptr;
    return static_cast<VYRIFONT*>(out);
  }
};

TEST_F(BitmapFontTest, BrokenFilesAreRefusedWithoutAFont) {
  const std::string good = bitmapfont::Write(KoreanTable());
  std::string count_too_big = good;
  // Byte 0 is the low byte of the glyph count. Raised from 5 to 6, it promises one record more
  // than the file was written with.
  count_too_big[0] = 6;
  // One byte less leaves the header and the records whole and cuts only the last bitmap.
  std::string bitmap_cut = good.substr(0, good.size() - 1);
  struct Broken {
    const char* what;
    std::string file;
  };
  // Each file breaks one rule and is otherwise well formed, so a case that gets through points at
  // the check that failed. The two sizes of 129 sit one above the limit accepted at the end, and
  // the two false totals miss the real one from either side.
  const Broken cases[] = {
      {"empty", ""},
      {"header cut", good.substr(0, 5)},
      {"no glyphs", bitmapfont::Write({})},
      {"more glyphs than records", count_too_big},
      {"last bitmap cut", bitmap_cut},
      {"glyph wider than 128", bitmapfont::Write({Solid('A', 129, 2, 1)})},
      {"glyph taller than 128", bitmapfont::Write({Solid('A', 2, 129, 1)})},
      {"total below the bitmaps", bitmapfont::Write(KoreanTable(), 10)},
      {"total beyond the file", bitmapfont::Write(KoreanTable(), 0x7FFFFFFF)},
      {"no pixels at all", bitmapfont::Write({Solid('A', 0, 0, 0)})},
  };
  for (const Broken& c : cases) {
    void* out = nullptr;
    EXPECT_EQ(VYRCreateFont(&out, c.file.data(), static_cast<DWORD>(c.file.size()), KZICONV_CP949), 0) << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
  }
  // Checked after all cases together: a refusal late in loading must also give back the textures
  // made up to then.
  EXPECT_EQ(Registered(VYRSUBSET_FONT), 0);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0) << "nothing left behind";
  VYRIFONT* font = Create(bitmapfont::Write({Solid('A', 128, 128, 3)}), KZICONV_CP949);
  ASSERT_NE(font, nullptr) << "128 x 128 is allowed";
  KZInterfaceClose(font);
}

TEST_F(BitmapFontTest, CharacterSetsChooseTheRoutinesOrRefuseTheFont) {
  const std::string file = bitmapfont::Write(KoreanTable());
  // UTF-8 and Shift-JIS have no drawing routines here, so the font is refused although the file
  // itself is good.
  EXPECT_EQ(Create(file, KZICONV_UTF8), nullptr);
  EXPECT_EQ(LogCount("[+FONT] No supported character set.\n"), 1);
  EXPECT_EQ(Create(file, KZICONV_SHIFTJIS), nullptr);
  EXPECT_EQ(Registered(VYRSUBSET_FONT), 0);
  // The level is raised before the fonts are made, because their creation lines are looked for
  // below.
  KZOutputSetLevel(8);
  VYRIFONT* korean = Create(file, KZICONV_EUCKR);
  ASSERT_NE(korean, nullptr);
  EXPECT_EQ(LogCount("[+FONT] Create. (CharCode: \"Korean\", Length: 5)\n"), 1);
  VYRIFONT* unicode = Create(file, KZICONV_UTF16LE);
  ASSERT_NE(unicode, nullptr);
  EXPECT_EQ(LogCount("[+FONT] Create. (CharCode: \"Unicode\", Length: 5)\n"), 1);
  // The tallest of the five glyphs counts, 12, not the first one's 10.
  EXPECT_EQ(korean->max_height, 12);
  EXPECT_EQ(korean->scale, 1.0f);
  EXPECT_EQ(korean->color, 0xffffffffu);
  KZInterfaceClose(korean);
  KZInterfaceClose(unicode);
}

TEST_F(BitmapFontTest, EightBitCodesFindTheirGlyphOrTheNextHigher) {
  VYRIFONT* font = Create(bitmapfont::Write(KoreanTable()), KZICONV_EUCKR);
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* text;
    // The half pixel lines texels up with pixels in Direct3D 9, and the returned pen still
    // includes it.
    float pen;  // 10 - 0.5 plus the widths drawn
  };
  // The glyphs are ordered by code, and a missing code takes the next one up. 0xB0A5 lies between
  // 0xB0A2 and 0xC7D1 and so draws the glyph 11 wide. Above the last code there is no next one, so
  // the last glyph serves. For "AB" the pen ends at 9.5 + 6 + 7 = 22.5.
  const Case cases[] = {
      {"\xB0\xA1", 9.5f + 9},           // the code 0xB0A1
      {"\xB0\xA2", 9.5f + 10},          {"\xB0\xA5", 9.5f + 11},  // missing: the next higher, 0xC7D1
      {"\xFE\xFE", 9.5f + 11},          // above every code: the last glyph
      {"A\xB0", 9.5f + 6},              // a lead byte without its second byte is dropped
      {"AB", 9.5f + 6 + 7},             {"\x01", 9.5f + 6},  // below every code: the first
      {"A\nB", 9.5f + 7},               // the line break puts the pen back
  };
  VYRBeginScene();
  for (const Case& c : cases) EXPECT_EQ(VYRFontDrawTextASC(font, 10, 20, c.text), c.pen) << c.text;
  // Wide text goes through the system code page: U+AC00 is CP949 B0 A1.
  EXPECT_EQ(VYRFontDrawText(font, 10, 20, u"\uac00"), 9.5f + 9);
  // State 1 is the scale and state 2 the character spacing. The scale doubles the widths 6 and 7
  // but not the spacing, which is added after each character: 9.5 + 12 + 1.5 + 14 + 1.5 = 38.5.
  VYRFontSetState(font, 1, FloatBits(2.0f));
  VYRFontSetState(font, 2, FloatBits(1.5f));
  EXPECT_EQ(VYRFontDrawTextASC(font, 10, 20, "AB"), 9.5f + 12 + 1.5f + 14 + 1.5f);
  // An unknown state number is answered with 0.
  EXPECT_EQ(VYRFontSetState(font, 4, 0), 0);
  VYREndScene();
  KZInterfaceClose(font);
}

TEST_F(BitmapFontTest, WideCodesIndexTheGlyphTable) {
  std::vector<Glyph> glyphs;
  // A wide font takes the character code as the position in the table, so the glyphs are written
  // from code 0 without gaps. The widths run from 1 to 5 and repeat.
  for (uint16_t code = 0; code < 40; ++code) glyphs.push_back(Solid(code, static_cast<uint8_t>(1 + code % 5), 8, 3));
  VYRIFONT* font = Create(bitmapfont::Write(glyphs), KZICONV_UTF16LE);
  ASSERT_NE(font, nullptr);
  VYRBeginScene();
  // '!' is code 33, so its glyph is 1 + 3 = 4 wide and the pen ends at 3.5.
  EXPECT_EQ(VYRFontDrawText(font, 0, 0, u"!"), -0.5f + 1 + 33 % 5);
  EXPECT_EQ(VYRFontDrawText(font, 0, 0, u" "), -0.5f + 1 + 32 % 5) << "a blank only moves the pen";
  EXPECT_EQ(VYRFontDrawText(font, 0, 0, u"A!"), -0.5f + 1 + 33 % 5) << "no glyph 65: nothing, no advance";
  EXPECT_EQ(VYRFontDrawTextASC(font, 0, 0, "!!"), -0.5f + 2 * (1 + 33 % 5)) << "8-bit text through UTF-16";
  VYREndScene();
  KZInterfaceClose(font);
}

TEST_F(BitmapFontTest, GlyphPixelsTakeThePaletteColours) {
  // The four signs stand for the four pixel values, from 3 for '#' down to 0 for '.'. The second
  // glyph is 4 rows high, so the font's tallest glyph is higher than the 'A' drawn.
  const Glyph glyph = bitmapfont::FromRows('A', {"#*+.", "#*+."});
  VYRIFONT* font = Create(bitmapfont::Write({glyph, Solid('B', 2, 4, 0)}), KZICONV_CP949);
  ASSERT_NE(font, nullptr);
  InkOf([&] { VYRFontDrawTextASC(font, 10, 20, "A"); });
  // The first column falls exactly on x = 10: the half pixel taken off the pen keeps the texels
  // from being blended with their neighbours.
  EXPECT_EQ(Pixel(10, 20), 0xffffffffu);
  EXPECT_EQ(Pixel(11, 21), 0xffc4c4c4u);
  EXPECT_EQ(Pixel(12, 20), 0xff808080u);
  EXPECT_EQ(Pixel(13, 20), 0xff000000u) << "value 0 is transparent black";
  // The row below the two-row 'A' stays empty although the font's tallest glyph has four.
  EXPECT_EQ(Pixel(10, 22), 0xff000000u);
  KZInterfaceClose(font);
}

TEST_F(BitmapFontTest, LoadsFromAnArchiveOrTheDisk) {
  void* out = nullptr;
  // With no archive given, the name is taken as a path on the disk.
  EXPECT_EQ(VYRLoadFont(&out, nullptr, "no such.fnt", KZICONV_CP949), 0);
  EXPECT_EQ(VYRLoadFont(nullptr, nullptr, "no such.fnt", KZICONV_CP949), 0);
  ScratchFolder folder;
  const std::string path = folder.Write("font.fnt", bitmapfont::Write(KoreanTable()));
  ASSERT_EQ(VYRLoadFont(&out, nullptr, path.c_str(), KZICONV_CP949), 1);
  EXPECT_EQ(static_cast<VYRIFONT*>(out)->glyph_count, 5);
  KZInterfaceClose(out);
}

// ---- FreeType fonts ----

class FreeTypeTest : public TextTest {
 protected:
  // Reports a failure without ending the test, since ASSERT needs a void function; callers
  // therefore check for null themselves.
  __VYRFREETYPE* Create() {
    void* out = nullptr;
    EXPECT_EQ(VYRCreateFreeType(&out, kDejaVu, 0), 1);
    return static_cast<__VYRFREETYPE*>(out);
  }
  // Lists the cached character codes from the oldest glyph to the newest. The size a glyph was
  // rendered at is not shown, so one code can appear twice.
  static std::vector<DWORD> Cached(__VYRFREETYPE* font) {
    std::vector<DWORD> codes;
    for (__VYRFTGLYPTH* glyph = font->oldest; glyph != nullptr; glyph = glyph->next) codes.push_back(glyph->code);
    return codes;
  }
};

TEST_F(FreeTypeTest, CreationTakesADiskFileAndItsDefaults) {
  KZOutputSetLevel(8);
  __VYRFREETYPE* font = Create();
  ASSERT_NE(font, nullptr);
  // The path is kept with backslashes, whichever slashes the caller used.
  EXPECT_STREQ(font->path, "\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf");
  EXPECT_EQ(LogCount("[+FREETYPE] Create. (File name: \"\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf\")"),
            1);
  // The defaults belong together: a pixel size of 32 gives 32 * 64 = 2048, since FreeType counts
  // sizes in 64ths, and a cell of one and a half times 32 = 48.
  EXPECT_EQ(font->capacity, 256u);
  EXPECT_EQ(font->char_size, 2048u);
  EXPECT_EQ(font->cell, 48u);
  EXPECT_EQ(font->pixel_size, 32u);
  EXPECT_EQ(font->color, 0xffffffffu);
  KZInterfaceClose(font);

  void* out = nullptr;
  EXPECT_EQ(VYRCreateFreeType(&out, "/no/such/font.ttf", 0), 0);
  EXPECT_EQ(VYRCreateFreeType(&out, "\\DejaVuSans.ttf", 1), 0) << "there is no Windows fonts folder here";
  EXPECT_EQ(VYRCreateFreeType(&out, std::string(300, 'a').c_str(), 0), 0) << "a path that does not fit";
  ScratchFolder folder;
  // This file exists and can be read, so the refusal comes from FreeType and not from opening it.
  const std::string not_font = folder.Write("fake.ttf", "not a font");
  EXPECT_EQ(VYRCreateFreeType(&out, not_font.c_str(), 0), 0);
  // Each of the four failures had the same pointer to write to and left it null.
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(Registered(VYRSUBSET_FREETYPE), 0);
}

TEST_F(FreeTypeTest, PixelSizeOnlyTakesEightTo128) {
  __VYRFREETYPE* font = Create();
  ASSERT_NE(font, nullptr);
  struct Case {
    DWORD size, char_size, cell, pixel;
  };
  // The order matters, because a refused size keeps the values of the row before. 200 and 4 leave
  // the default 32, and 129 and 7 leave 128. An accepted size n gives n * 64 and n * 3 / 2 rounded
  // down, so 15 gives 960 and 22.
  const Case cases[] = {{200, 2048, 48, 32}, {4, 2048, 48, 32}, {20, 1280, 30, 20}, {8, 512, 12, 8},
                        {128, 8192, 192, 128}, {129, 8192, 192, 128}, {7, 8192, 192, 128}, {15, 960, 22, 15}};
  for (const Case& c : cases) {
    VYRFreeTypeSetState(font, 1, c.size);
    EXPECT_EQ(font->char_size, c.char_size) << c.size;
    EXPECT_EQ(font->cell, c.cell) << c.size;
    EXPECT_EQ(font->pixel_size, c.pixel) << c.size;
  }
  EXPECT_EQ(VYRFreeTypeSetState(font, 6, 0), 0);
  KZInterfaceClose(font);
}

TEST_F(FreeTypeTest, TheCacheDropsTheOldestGlyphsFirst) {
  __VYRFREETYPE* font = Create();
  ASSERT_NE(font, nullptr);
  // State 5 is the capacity. With room for two, drawing "abc" caches a and b, then drops a to make
  // room for c.
  VYRFreeTypeSetState(font, 5, 2);
  VYRBeginScene();
  VYRFreeTypeDrawText(font, 0, 0, u"abc");
  EXPECT_EQ(Cached(font), (std::vector<DWORD>{'b', 'c'}));
  VYRFreeTypeDrawText(font, 0, 0, u"c");
  // Eviction goes by age and not by last use, so drawing c again changes nothing.
  EXPECT_EQ(Cached(font), (std::vector<DWORD>{'b', 'c'})) << "a lookup does not reorder";
  VYRFreeTypeSetState(font, 1, 20);
  VYRFreeTypeDrawText(font, 0, 0, u"c");
  // The new size does not match the cached c, so a second one is rendered and b, now the oldest,
  // goes.
  EXPECT_EQ(Cached(font), (std::vector<DWORD>{'c', 'c'})) << "another size is another glyph";
  VYRFreeTypeSetState(font, 5, 1);
  EXPECT_EQ(font->glyph_count, 0u) << "a smaller capacity empties the cache";
  VYRFreeTypeSetState(font, 5, 0);
  // A capacity of 0 is raised to 1, so the glyph being drawn has a place.
  EXPECT_EQ(font->capacity, 1u);
  VYRFreeTypeDrawText(font, 0, 0, u"xy");
  EXPECT_EQ(Cached(font), (std::vector<DWORD>{'y'}));
  VYREndScene();
  // The dropped glyphs gave their textures back: many were made, and only that of 'y' is left.
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 1) << "one glyph texture per cached glyph";
  KZInterfaceClose(font);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

TEST_F(FreeTypeTest, ADeviceResetEmptiesTheCacheAndTheNextDrawRendersAgain) {
  __VYRFREETYPE* font = Create();
  ASSERT_NE(font, nullptr);
  RECT before = InkOf([&] { VYRFreeTypeDrawText(font, 10, 10, u"Hi"); });
  EXPECT_EQ(font->glyph_count, 2u);
  LoseAndReset();
  // The reset alone empties the cache, before anything is drawn; the count of 2 afterwards comes
  // from rendering both glyphs again.
  EXPECT_EQ(font->glyph_count, 0u);
  RECT after = InkOf([&] { VYRFreeTypeDrawText(font, 10, 10, u"Hi"); });
  EXPECT_EQ(font->glyph_count, 2u);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
  KZInterfaceClose(font);
}

TEST_F(FreeTypeTest, DrawsOnTheBaselineAndLaysTextOutInARectangle) {
  __VYRFREETYPE* font = Create();
  ASSERT_NE(font, nullptr);
  VYRFreeTypeSetState(font, 1, 20);
  // "H" stands on the baseline 3/4 of the pixel size below y: 30 + 15.
  RECT ink = InkOf([&] { VYRFreeTypeDrawText(font, 20, 30, u"H"); });
  EXPECT_EQ(ink.bottom, 45);
  EXPECT_GE(ink.left, 20);
  // Up to three pixels are allowed for the blank that the font puts left of the letter.
  EXPECT_LE(ink.left, 23);
  RECT second = InkOf([&] { VYRFreeTypeDrawText(font, 20, 30, u"\nH"); });
  EXPECT_EQ(second.bottom, 65) << "a line break moves down by the pixel size";

  // The box is 200 wide and 80 high, the numbers the offsets below are worked out from.
  const __KZRECT box{40, 10, 240, 90};
  RECT left = InkOf([&] { VYRFreeTypeDrawText2(font, &box, 0, u"HH"); });
  RECT right = InkOf([&] { VYRFreeTypeDrawText2(font, &box, VYR_FREETYPE_RIGHT, u"HH"); });
  RECT centre = InkOf([&] { VYRFreeTypeDrawText2(font, &box, VYR_FREETYPE_CENTER | VYR_FREETYPE_VCENTER, u"HH"); });
  RECT bottom = InkOf([&] { VYRFreeTypeDrawText2(font, &box, VYR_FREETYPE_BOTTOM, u"HH"); });
  // Text set left and text set right differ by the box width less the line width. At size 20 two
  // letters take under 50 of the 200, hence more than 150.
  const int width = (right.left - left.left);  // the room the line leaves
  EXPECT_GT(width, 150);
  EXPECT_NEAR(centre.left - left.left, width / 2.0, 1.0);
  EXPECT_EQ(left.bottom, 10 + 15);
  // One line is 20 high in a box of 80, so centring moves it down by 30 and setting it at the
  // bottom by 60. The baseline goes from 25 to 55 or 85. Rounding may cost the centred line a
  // pixel.
  EXPECT_NEAR(centre.bottom - left.bottom, (80 - 20) / 2.0, 1.0);
  EXPECT_EQ(bottom.bottom, left.bottom + 60);
  // Characters whose pen leaves the rectangle are not drawn.
  const __KZRECT narrow{40, 10, 60, 90};
  RECT cut = InkOf([&] { VYRFreeTypeDrawText2(font, &narrow, 0, u"HHHHHH"); });
  // The pen is tested before a letter is drawn, so the last one may begin inside the edge at 60
  // and reach past it by less than its own width.
  EXPECT_LE(cut.right, 60 + 15);
  // Lines are measured with the character spacing they are drawn with: a right-aligned
  // line still ends its last advance at the edge.
  VYRFreeTypeSetState(font, 2, 10);
  RECT spaced = InkOf([&] { VYRFreeTypeDrawText2(font, &box, VYR_FREETYPE_RIGHT, u"HH"); });
  // The spacing follows both letters and widens the line by 20, so the first letter starts 20
  // further left. The 10 after the last letter count as part of the line, so its ink ends 10 short
  // of where it did.
  EXPECT_EQ(spaced.right, right.right - 10);
  EXPECT_EQ(spaced.left, right.left - 20);
  KZInterfaceClose(font);
}

// Every font family and a text input box, with glyphs cached and textures made, closed
// by the device's close: each object once, nothing twice.
TEST_F(TextTest, TheDeviceClosesEveryFontAndBox) {
  void* dx = nullptr;
  ASSERT_EQ(VYRCreateDXFont(&dx, u"Verdana", 13, 400, 0), 1);
  const std::string file = bitmapfont::Write({Solid('A', 6, 10, 3)});
  void* bitmap = nullptr;
  ASSERT_EQ(VYRCreateFont(&bitmap, file.data(), static_cast<DWORD>(file.size()), KZICONV_CP949), 1);
  void* freetype = nullptr;
  ASSERT_EQ(VYRCreateFreeType(&freetype, kDejaVu, 0), 1);
  // The box is given a pointer to this array, so the array has to live until the device has closed
  // the box.
  WCHAR output[VYR_WIN32INPUT_TEXT] = {};
  VYRWIN32INPUTARGS args{output, 0, 0, 100, 20, 10, 0, 0};
  void* box = nullptr;
  ASSERT_EQ(VYRCreateWin32Input(&box, &args), 1);
  // Drawing first gives the fonts glyphs and textures of their own. The close then meets objects
  // that hold others in the same registry, where closing one twice would be easy.
  InkOf([&] {
    VYRDXFontDrawText(static_cast<__VYRDXFONT*>(dx), 0, 0, u"dx");
    VYRFontDrawTextASC(static_cast<VYRIFONT*>(bitmap), 0, 20, "A");
    VYRFreeTypeDrawText(static_cast<__VYRFREETYPE*>(freetype), 0, 40, u"ft");
    VYRWin32InputRender(static_cast<VYRIWIN32INPUT*>(box), static_cast<__VYRDXFONT*>(dx), 0);
  });
  // Nothing was closed by the test, so the device has to reach all four objects itself.
  VYRCloseDevice();
  EXPECT_EQ(LogCount("[+DXFONT] Closed."), 1);
  EXPECT_EQ(LogCount("[+WIN32INPUT] Closed."), 1);
}

}  // namespace
