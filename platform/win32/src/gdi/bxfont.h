// The font engine behind GDI measuring and the D3DX font: faces resolved through the
// registry, sized and rendered with FreeType, and the line layout of DrawText. Drawing
// and measuring go through the same Font, so they agree to the pixel.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <windows.h>

namespace bxfont {

// A font as font creation describes it.
struct FontRequest {
  std::u16string face;
  int height = 0;  // > 0: cell height (ascent + descent), < 0: em height, 0: 12
  int weight = FW_NORMAL;
  bool italic = false;
};

// A rendered glyph: one coverage byte per pixel, rows from the top.
struct GlyphImage {
  int left = 0;  // from the pen to the bitmap's left column
  int top = 0;   // from the baseline up to the bitmap's top row
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

class Font {
 public:
  // Null only when no face file can be opened at all.
  static std::shared_ptr<Font> Open(const FontRequest& request);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int ascent() const { return ascent_; }
  int height() const { return height_; }
  // The file of the face the request resolved to (for tests and logs).
  const std::string& face_file() const { return face_file_; }

  // Horizontal advance in whole pixels; 0 for control characters.
  int Advance(char32_t character);
  // False for a control character (nothing to draw).
  bool Render(char32_t character, GlyphImage* image);

 private:
  struct Face;
  Font() = default;
  // The face that has the character (the primary face when none has it) and its glyph.
  Face* FaceFor(char32_t character, unsigned* glyph);
  bool LoadGlyph(char32_t character, Face** face);

  std::mutex lock_;
  std::vector<std::unique_ptr<Face>> faces_;  // the primary face, then the fallbacks
  std::string face_file_;
  int ascent_ = 0;
  int height_ = 0;
  std::atomic<int> ascii_advances_[128];  // -1 until measured; read without the lock
  std::unordered_map<char32_t, int> advances_;
};

// The code point at `*index` of UTF-16 text of `count` units; moves the index past it.
char32_t NextCodePoint(const char16_t* text, int count, int* index);

// ---- DrawText layout ----
// A character of the text with its advance.
struct LaidGlyph {
  int start = 0;  // UTF-16 units of the text
  int end = 0;
  char32_t character = 0;
  int advance = 0;
};

struct LaidLine {
  int start = 0;  // UTF-16 units of the text
  int end = 0;
  int first_glyph = 0;  // the line's characters, [first_glyph, end_glyph) of the layout's
  int end_glyph = 0;
  int x = 0;  // pen at the line's start
  int y = 0;  // top of the line
  int width = 0;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;  // every character of the text, line breaks included
  std::vector<LaidLine> lines;
  RECT bounds{};   // of every line, as DT_CALCRECT reports
  int result = 0;  // what DrawText returns
};

// Lays the text out in the rectangle by the DT_* flags. The layout's vectors keep their
// storage from one text to the next, so a caller drawing text after text allocates
// nothing once they have grown.
void LayOutText(Font& font, const char16_t* text, int count, const RECT& rect, DWORD format, TextLayout* layout);

// ---- device contexts ----
// A device context with the font selected, owned by its caller.
HDC CreateFontDC(std::shared_ptr<Font> font);
void DeleteFontDC(HDC dc);

// ---- the registry ----
struct ResolvedFace {
  std::string path;
  long index = 0;
  bool embolden = false;  // weight asked for bold, the file is not
  bool slant = false;     // italic asked for, the file is upright
};
// The file of a face name, weight and slant (after substitution).
ResolvedFace ResolveFace(const std::u16string& face, int weight, bool italic);
// The fallback faces tried, in order, for characters the resolved face lacks.
std::vector<ResolvedFace> FallbackFaces(int weight);

}  // namespace bxfont
