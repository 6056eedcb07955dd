// Fonts over FreeType. The dialogs name Windows faces; the machine has DejaVu Sans
// (Debian's fonts-dejavu-core), which takes the place of every face, as the font
// mapper puts the nearest face it has in place of a missing one.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>
#include <unordered_map>

#include "mfcstate.h"

namespace bxmfc {

namespace {

// Measures and draws text with glyphs that FreeType renders. Width and Draw both walk the text
// through NextCodePoint and GlyphOf, so the advances that place a caret or break a line are those
// used in drawing. GlyphOf renders a code point once per Font and then answers from the cache.
// LiveFonts lists the fonts from Font::Create until their destructor runs, which lets
// FontFromHandle check a handle before anyone uses it. A CFont owns its Font through that handle,
// while BxGetDialogBaseUnits makes one just for the measurement.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

FT_Library Library() {
  // Set up once, on first use. A failure is kept as null too, so later calls do not try again.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

std::set<const Font*>& LiveFonts() {
  static std::set<const Font*> fonts;
  return fonts;
}

// FreeType measures in 64ths of a pixel; this rounds up, so 64 gives 1 and 65 gives 2.
int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

// One code point from UTF-16 at `index`, which moves past it; a lone surrogate
// stands for itself.
char32_t NextCodePoint(const std::u16string& text, size_t& index) {
  char32_t unit = text[index++];
  // The index test comes before text[index] is read, so a high surrogate at the end of the text is
  // returned alone.
  if (unit >= 0xD800 && unit < 0xDC00 && index < text.size() && text[index] >= 0xDC00 && text[index] < 0xE000) {
    char32_t low = text[index++];
    // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  return unit;
}

}  // namespace

// An unordered_map keeps its elements in place when it grows, so the reference GlyphOf returns
// stays valid while more glyphs are added.
struct Font::Cache {
  std::unordered_map<char32_t, Glyph> glyphs;
};

// The face name is ignored. A height of zero or less, a missing library or an unreadable font file
// gives null.
std::unique_ptr<Font> Font::Create(LPCSTR, int nPixelHeight) {
  FT_Library library = Library();
  FT_Face face = nullptr;
  if (library == nullptr || nPixelHeight <= 0 || FT_New_Face(library, kFontFile, 0, &face) != 0) return nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(nPixelHeight)) != 0) {
    // No Font owns the face yet, so it must be released by hand here; afterwards the destructor
    // does it.
    FT_Done_Face(face);
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font(face));
  font->m_nAscent = CeilPixels(face->size->metrics.ascender);
  // FreeType gives the descender as a negative number below the baseline; Height needs it
  // positive.
  font->m_nDescent = CeilPixels(-face->size->metrics.descender);
  LiveFonts().insert(font.get());
  return font;
}

Font::Font(void* face) : m_pFace(face), m_pCache(std::make_unique<Cache>()) {}

Font::~Font() {
  LiveFonts().erase(this);
  FT_Done_Face(static_cast<FT_Face>(m_pFace));
}

const Font::Glyph& Font::GlyphOf(char32_t code) {
  auto found = m_pCache->glyphs.find(code);
  if (found != m_pCache->glyphs.end()) return found->second;
  // If the load fails, this empty glyph is cached as it is: it draws nothing, takes no width and
  // is not tried again.
  Glyph glyph;
  auto face = static_cast<FT_Face>(m_pFace);
  if (FT_Load_Char(face, code, FT_LOAD_RENDER) == 0) {
    // The slot belongs to the face and the next load overwrites it, so everything needed is copied
    // out.
    FT_GlyphSlot slot = face->glyph;
    glyph.nLeft = slot->bitmap_left;
    glyph.nTop = slot->bitmap_top;
    // Rounded to the nearest whole pixel: 95 64ths give 1, 96 give 2.
    glyph.nAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.nWidth = static_cast<int>(slot->bitmap.width);
    glyph.nHeight = static_cast<int>(slot->bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.nWidth) * glyph.nHeight);
    for (int row = 0; row < glyph.nHeight; ++row) {
      // A row in FreeType's bitmap may take more bytes than its width, so rows are found by pitch
      // and packed tightly in coverage.
      const unsigned char* source = slot->bitmap.buffer + row * slot->bitmap.pitch;
      std::copy(source, source + glyph.nWidth, glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.nWidth);
    }
  }
  return m_pCache->glyphs.emplace(code, std::move(glyph)).first->second;
}

int Font::AverageCharWidth() {
  int nWidth = Width(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Rounds the width of 52 letters over 52 in whole numbers: a total of 340 gives 340 / 26 = 13,
  // then (13 + 1) / 2 = 7.
  return (nWidth / 26 + 1) / 2;
}

int Font::Width(const std::u16string& text) {
  int nWidth = 0;
  for (size_t i = 0; i < text.size();) nWidth += GlyphOf(NextCodePoint(text, i)).nAdvance;
  return nWidth;
}

void Font::Draw(Canvas& canvas, int x, int top, const std::u16string& text, COLORREF color) {
  int nBaseline = top + m_nAscent;
  for (size_t i = 0; i < text.size();) {
    const Glyph& glyph = GlyphOf(NextCodePoint(text, i));
    for (int row = 0; row < glyph.nHeight; ++row) {
      for (int column = 0; column < glyph.nWidth; ++column) {
        int nAlpha = glyph.coverage[static_cast<size_t>(row) * glyph.nWidth + column];
        // nTop is the height of the bitmap's top row above the baseline, so it is subtracted from
        // a y that grows downwards.
        if (nAlpha != 0) canvas.Blend(x + glyph.nLeft + column, nBaseline - glyph.nTop + row, color, nAlpha);
      }
    }
    x += glyph.nAdvance;
  }
}

Font* FontFromHandle(HFONT hFont) {
  auto* pFont = reinterpret_cast<Font*>(hFont);
  // Only the address is compared, so a null or deleted handle gives null without being read
  // through.
  return LiveFonts().count(pFont) != 0 ? pFont : nullptr;
}

HFONT HandleFromFont(Font* pFont) { return reinterpret_cast<HFONT>(pFont); }

// Adding half the divisor rounds to nearest: 8 points give (768 + 36) / 72 = 11.
int PixelHeightOfPoints(int nPoints) { return (nPoints * 96 + 36) / 72; }

// Returns at least one line: empty text gives one empty line, and "a\n" gives "a" and an empty
// line.
std::vector<std::u16string> BreakLines(Font& font, const std::u16string& text, int nWidth, bool bWrap) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find(u'\n', start);
    std::u16string paragraph = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.pop_back();
    if (!bWrap || font.Width(paragraph) <= nWidth) {
      lines.push_back(paragraph);
    } else {
      // Greedy: as many words as fit; a word wider than the line stands alone.
      std::u16string line;
      size_t i = 0;
      while (i < paragraph.size()) {
        size_t wordEnd = paragraph.find(u' ', i);
        if (wordEnd == std::u16string::npos) wordEnd = paragraph.size();
        std::u16string word = paragraph.substr(i, wordEnd - i);
        std::u16string candidate = line.empty() ? word : line + u' ' + word;
        // With 10-pixel characters and nWidth 50, "aa bb" is exactly 50 and stays together; adding
        // "cc" makes 80, so "aa bb" is stored and "cc" starts the next line.
        if (!line.empty() && font.Width(candidate) > nWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        // Steps over the space, so the one at a break appears on neither line.
        i = wordEnd + 1;
      }
      lines.push_back(line);
    }
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace bxmfc

CFont::~CFont() { DeleteObject(); }

BOOL CFont::CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC*) {
  // An object that already holds a font refuses a second one; DeleteObject must come first.
  if (m_hObject != nullptr) return FALSE;
  // Tenths of a point at 96 pixels to the inch, rounded.
  int nPixels = (nPointSize * 96 + 360) / 720;
  // For example, 90 tenths of a point give (8640 + 360) / 720 = 12 pixels.
  std::unique_ptr<bxmfc::Font> font = bxmfc::Font::Create(lpszFaceName, nPixels);
  if (font == nullptr) return FALSE;
  // From here the handle is the font's only owner, and DeleteObject must free it.
  m_hObject = bxmfc::HandleFromFont(font.release());
  return TRUE;
}

BOOL CFont::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // An unknown handle becomes null here, and deleting null does nothing.
  delete bxmfc::FontFromHandle(m_hObject);
  m_hObject = nullptr;
  return TRUE;
}

BOOL BxGetDialogBaseUnits(LPCSTR pszFaceName, WORD wPointSize, SIZE* pUnits) {
  std::unique_ptr<bxmfc::Font> font = bxmfc::Font::Create(pszFaceName, bxmfc::PixelHeightOfPoints(wPointSize));
  // On failure *pUnits is left untouched.
  if (font == nullptr || pUnits == nullptr) return FALSE;
  pUnits->cx = font->AverageCharWidth();
  pUnits->cy = font->Height();
  return TRUE;
}
