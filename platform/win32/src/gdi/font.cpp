// A sized font over FreeType faces: the resolved face and the fallbacks, their
// metrics, advances (cached) and rendered glyphs.
#include <algorithm>

#include "bxfont.h"
#include "freetype_library.h"
#include FT_SYNTHESIS_H
#include FT_SIZES_H

namespace bxfont {

// Closing a face takes the library lock just as opening one does, since both change the library's
// own list of faces.
struct Font::Face {
  FT_Face face = nullptr;
  ResolvedFace resolved;
  ~Face() {
    if (face == nullptr) return;
    std::lock_guard<std::mutex> guard(FreeTypeLock());
    FT_Done_Face(face);
  }
};

namespace {

constexpr int kDefaultHeight = 12;

// Sizes the face as font creation asks: a positive height is the cell height
// (ascender plus descender), a negative one the em height.
bool SizeFace(FT_Face face, int height) {
  // Sizes are in 1/64 pixel, and the width left at zero follows the height: a height of -16 asks
  // for a nominal (em) size of 1024.
  FT_Size_RequestRec request{};
  request.type = height < 0 ? FT_SIZE_REQUEST_TYPE_NOMINAL : FT_SIZE_REQUEST_TYPE_REAL_DIM;
  request.height = static_cast<FT_Long>(std::abs(height)) * 64;
  return FT_Request_Size(face, &request) == 0;
}

// Returns a face the caller must close, or null when the library, the file or the size fails. The
// lock is released before sizing because the failure path takes it again, and one thread must not
// lock a std::mutex twice.
FT_Face OpenFace(const ResolvedFace& resolved, int height) {
  FT_Face face = nullptr;
  {
    std::lock_guard<std::mutex> guard(FreeTypeLock());
    if (FreeTypeLibrary() == nullptr ||
        FT_New_Face(FreeTypeLibrary(), resolved.path.c_str(), resolved.index, &face) != 0)
      return nullptr;
  }
  if (!SizeFace(face, height)) {
    std::lock_guard<std::mutex> guard(FreeTypeLock());
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

bool IsControl(char32_t character) { return character < 0x20 || character == 0x7F; }

}  // namespace

std::shared_ptr<Font> Font::Open(const FontRequest& request) {
  int height = request.height != 0 ? request.height : kDefaultHeight;
  std::shared_ptr<Font> font(new Font());
  std::vector<ResolvedFace> wanted{ResolveFace(request.face, request.weight, request.italic)};
  for (ResolvedFace& fallback : FallbackFaces(request.weight)) wanted.push_back(fallback);
  for (const ResolvedFace& resolved : wanted) {
    // A fallback can be the same file and index as the requested face. The first one stays, with
    // its own embolden and slant flags.
    bool seen = std::any_of(font->faces_.begin(), font->faces_.end(), [&](const std::unique_ptr<Face>& face) {
      return face->resolved.path == resolved.path && face->resolved.index == resolved.index;
    });
    if (resolved.path.empty() || seen) continue;
    FT_Face opened = OpenFace(resolved, height);
    if (opened == nullptr) continue;
    auto face = std::make_unique<Face>();
    face->face = opened;
    face->resolved = resolved;
    font->faces_.push_back(std::move(face));
  }
  if (font->faces_.empty()) return nullptr;
  // The first face that opened sets the metrics, so a fallback sets them when the requested face
  // could not be opened.
  const FT_Size_Metrics& metrics = font->faces_[0]->face->size->metrics;
  font->face_file_ = font->faces_[0]->resolved.path;
  font->ascent_ = static_cast<int>((metrics.ascender + 32) >> 6);
  // A requested cell height is kept exactly. Otherwise it comes from the metrics, where the
  // descender is negative: 950 and -242 give 1192, which rounds to 19 pixels.
  font->height_ = height > 0 ? height : static_cast<int>((metrics.ascender - metrics.descender + 32) >> 6);
  for (std::atomic<int>& advance : font->ascii_advances_) advance.store(-1, std::memory_order_relaxed);
  return font;
}

Font::~Font() = default;

// Index 0 is FreeType's missing glyph, so the first face giving another index wins. Open returns
// no font without faces, which keeps faces_[0] valid.
Font::Face* Font::FaceFor(char32_t character, unsigned* glyph) {
  for (auto& face : faces_) {
    *glyph = FT_Get_Char_Index(face->face, character);
    if (*glyph != 0) return face.get();
  }
  *glyph = 0;
  return faces_[0].get();
}

// The glyph lands in the face's one slot, which the next load overwrites, so callers hold lock_
// until they have read it. Emboldening can widen the advance; doing it here keeps Advance and
// Render equal.
bool Font::LoadGlyph(char32_t character, Face** face) {
  unsigned glyph = 0;
  *face = FaceFor(character, &glyph);
  FT_Face ft = (*face)->face;
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  if ((*face)->resolved.embolden) FT_GlyphSlot_Embolden(ft->glyph);
  if ((*face)->resolved.slant) FT_GlyphSlot_Oblique(ft->glyph);
  return true;
}

int Font::Advance(char32_t character) {
  if (IsControl(character)) return 0;
  if (character < 128) {
    const int known = ascii_advances_[character].load(std::memory_order_relaxed);
    if (known >= 0) return known;
  }
  std::lock_guard<std::mutex> guard(lock_);
  auto cached = advances_.find(character);
  if (cached != advances_.end()) return cached->second;
  Face* face = nullptr;
  // A glyph that fails to load measures 0, and that 0 is cached like any other advance.
  int advance = LoadGlyph(character, &face) ? static_cast<int>((face->face->glyph->advance.x + 32) >> 6) : 0;
  if (character < 128) {
    ascii_advances_[character].store(advance, std::memory_order_relaxed);
  } else {
    advances_[character] = advance;
  }
  return advance;
}

// Still returns true when loading or rendering fails: the image is then blank, with the advance
// filled in if the glyph loaded.
bool Font::Render(char32_t character, GlyphImage* image) {
  if (IsControl(character)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  *image = GlyphImage{};
  Face* face = nullptr;
  if (!LoadGlyph(character, &face)) return true;
  FT_GlyphSlot slot = face->face->glyph;
  image->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return true;
  const FT_Bitmap& bitmap = slot->bitmap;
  image->left = slot->bitmap_left;
  image->top = slot->bitmap_top;
  image->width = static_cast<int>(bitmap.width);
  image->rows = static_cast<int>(bitmap.rows);
  image->coverage.assign(static_cast<size_t>(image->width) * static_cast<size_t>(image->rows), 0);
  for (int row = 0; row < image->rows; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    uint8_t* target = image->coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(image->width);
    for (int column = 0; column < image->width; ++column) {
      // One-bit bitmaps hold the leftmost pixel in the high bit: column 10 is byte 1, shifted
      // right by 5.
      target[column] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                           ? ((source[column >> 3] >> (7 - (column & 7))) & 1 ? 255 : 0)
                           : source[column];
    }
  }
  return true;
}

// Needs *index below count. An unpaired surrogate is returned as it stands; the pair D83D DE00
// gives 0x1F600 and moves the index by two.
char32_t NextCodePoint(const char16_t* text, int count, int* index) {
  char32_t unit = text[(*index)++];
  if (unit >= 0xD800 && unit < 0xDC00 && *index < count && text[*index] >= 0xDC00 && text[*index] < 0xE000) {
    char32_t low = text[(*index)++];
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }
  return unit;
}

}  // namespace bxfont
