/*
 * Opens a font file through FreeType and draws wide-character text as one textured quad per
 * character. The drawing calls walk the string and hand each character to DrawCharacter, which
 * gets its glyph from GlyphOf; a miss is rendered into the font's scratch buffer, copied into a
 * texture and appended to a list ordered by age. Character code and size together identify a
 * cached glyph, so several sizes can share the cache. A lost or reset device empties the list, and
 * later drawing fills it again on demand.
 */
#include "vyrfreetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <kzfile.h>
#include <kzformat.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "vyrdeviceinternal.h"
#include "vyrdraw.h"
#include "vyrfontinternal.h"

namespace {

constexpr DWORD kCapacity = 256;
constexpr DWORD kPixelSize = 32;
constexpr DWORD kMinPixelSize = 8;
constexpr DWORD kMaxPixelSize = 128;
const char kFontsFolder[] = "\\Fonts";

FT_Library LibraryOf(const __VYRFREETYPE* font) { return static_cast<FT_Library>(font->ft.library); }
FT_Face FaceOf(const __VYRFREETYPE* font) { return static_cast<FT_Face>(font->ft.face); }

bool IsFreeType(const void* object) {
  return object != nullptr && KZInterfaceGetClass(object) == VYR_CLASS_ENGINE &&
         KZInterfaceGetSubset(object) == VYRSUBSET_FREETYPE;
}

// The three sizes change together because a glyph is looked up by char_size but drawn with the
// font's current cell: 20 gives a char_size of 1280 and a cell of 30. Glyphs of other sizes stay
// cached and match again when their size returns.
void SetPixelSize(__VYRFREETYPE* font, DWORD size) {
  if (size < kMinPixelSize || size > kMaxPixelSize) return;
  font->char_size = size * 64;
  font->pixel_size = size;
  font->cell = size + size / 2;
}

void DropGlyph(__VYRFTGLYPTH* glyph) {
  KZInterfaceClose(glyph->texture);
  KZFree(glyph);
}

// Unlinks the head of the list before freeing it, and clears `newest` when the list becomes empty,
// so that Append never links to a freed glyph.
void DropOldest(__VYRFREETYPE* font) {
  __VYRFTGLYPTH* oldest = font->oldest;
  if (oldest == nullptr) return;
  font->oldest = oldest->next;
  if (font->oldest != nullptr) {
    font->oldest->previous = nullptr;
  } else {
    font->newest = nullptr;
  }
  DropGlyph(oldest);
  --font->glyph_count;
}

void Append(__VYRFREETYPE* font, __VYRFTGLYPTH* glyph) {
  glyph->previous = font->newest;
  if (font->newest != nullptr) {
    font->newest->next = glyph;
  } else {
    font->oldest = glyph;
  }
  font->newest = glyph;
  ++font->glyph_count;
}

// Renders the slot's bitmap into the scratch (one byte per pixel, rows packed at the
// bitmap's width) as far as the scratch holds it; returns the rows copied.
DWORD CopyToScratch(__VYRFREETYPE* font, const FT_Bitmap& bitmap) {
  // A width of 0 has to leave here, since the next step divides by it.
  const DWORD width = bitmap.width;
  if (width == 0 || bitmap.rows == 0) return 0;
  // The scratch is shared by all glyphs of the font and has a fixed size, so the rows are limited
  // to what fits: at a width of 300, 65536 / 300 allows 218 rows.
  const DWORD rows = std::min<DWORD>(bitmap.rows, VYR_FREETYPE_SCRATCH / width);
  for (DWORD row = 0; row < rows; ++row) {
    // The row is made signed before the multiplication because FreeType's pitch is a signed int
    // and may differ from the width.
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
    BYTE* target = font->scratch + row * width;
    for (DWORD column = 0; column < width; ++column) {
      // Monochrome bitmaps hold eight pixels per byte with the leftmost in the highest bit: column
      // 10 is bit 5 of byte 1. Each bit is widened to 0 or 255 so the texture code sees only grey
      // values.
      target[column] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                           ? (((source[column >> 3] >> (7 - (column & 7))) & 1) ? 0xFF : 0x00)
                           : source[column];
    }
  }
  return rows;
}

// The glyph texture: each grey value g at (left + column, row) as a pixel whose four
// channels are g; what falls outside the cell is cut.
VYRITEXTURE* MakeGlyphTexture(__VYRFREETYPE* font, const __VYRFTGLYPTH& glyph, DWORD rows) {
  const DWORD level = KZOutputGetLevel();
  // The output level is 0 only during the texture creation and is put back before the result is
  // tested, so the failure return keeps the caller's level too.
  KZOutputSetLevel(0);
  void* created = nullptr;
  const int made = VYRCreateNullTexture(&created, font->cell, font->cell, 0, 0, 1);
  KZOutputSetLevel(level);
  if (!made) return nullptr;
  auto* texture = static_cast<VYRITEXTURE*>(created);
  DWORD pitch = 0;
  auto* texels = static_cast<BYTE*>(VYRTextureLock(texture, 0, &pitch));
  // A texture without texels still enters the cache; the reset event empties the cache, so the
  // glyph is rendered anew afterwards.
  if (texels == nullptr) return texture;  // no texels while the device waits for its reset
  const VYRCOLORFORMAT format = texture->fields.format;
  const DWORD bytes = VYRPixelGetDesc(format)->bytes;
  // The whole cell is cleared first because the glyph usually covers only part of it, while the
  // quad shows all of it.
  memset(texels, 0, static_cast<size_t>(pitch) * font->cell);
  for (DWORD row = 0; row < rows && row < font->cell; ++row) {
    for (DWORD column = 0; column < glyph.width; ++column) {
      // The left bearing is built into the texture, so the quad can start at the pen itself. With
      // a left of -2, columns 0 and 1 fall outside the cell and are cut. The top bearing is not
      // built in; DrawCharacter applies it.
      const long x = glyph.left + static_cast<long>(column);
      if (x < 0 || x >= static_cast<long>(font->cell)) continue;
      const DWORD g = font->scratch[row * glyph.width + column];
      const DWORD pixel = VYRPixelPack(format, g, g, g, g);
      memcpy(texels + row * pitch + static_cast<DWORD>(x) * bytes, &pixel, bytes);
    }
  }
  VYRTextureUnlock(texture, 0);
  return texture;
}

// Renders one character at the current character size; null when the face has no
// glyph for it or it cannot be rendered.
__VYRFTGLYPTH* CreateGlyph(__VYRFREETYPE* font, DWORD code) {
  FT_Face face = FaceOf(font);
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is FreeType's answer for a character the face does not map, so no placeholder box is
  // drawn.
  if (index == 0) return nullptr;
  // At 72 dpi a point equals a pixel, so a char_size of 2048 (32 x 64) renders at 32 pixels. The
  // size is set for every glyph because the font's size may have changed since the last one.
  if (FT_Set_Char_Size(face, 0, font->char_size, 72, 72) != 0 || FT_Load_Glyph(face, index, 0) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return nullptr;
  const FT_GlyphSlot slot = face->glyph;
  // The metrics are copied out of the slot because the face has a single slot, which the next
  // loaded glyph overwrites.
  auto* glyph = static_cast<__VYRFTGLYPTH*>(KZ_MALLOC(1, sizeof(__VYRFTGLYPTH)));
  if (glyph == nullptr) return nullptr;
  glyph->code = code;
  glyph->char_size = font->char_size;
  glyph->left = slot->bitmap_left;
  glyph->top = slot->bitmap_top;
  glyph->width = slot->bitmap.width;
  glyph->rows = slot->bitmap.rows;
  // FreeType gives the advance in 1/64 pixels; the division drops the fraction, so 1190 becomes
  // 18.
  glyph->advance = static_cast<int>(slot->advance.x / 64);
  const DWORD rows = CopyToScratch(font, slot->bitmap);
  glyph->texture = MakeGlyphTexture(font, *glyph, rows);
  if (glyph->texture == nullptr) {
    KZFree(glyph);
    return nullptr;
  }
  return glyph;
}

// The cached glyph of the character at the current size, made and cached when missing.
__VYRFTGLYPTH* GlyphOf(__VYRFREETYPE* font, DWORD code) {
  // A hit does not move the glyph in the list, so eviction goes by age and not by use.
  for (__VYRFTGLYPTH* glyph = font->oldest; glyph != nullptr; glyph = glyph->next)
    if (glyph->code == code && glyph->char_size == font->char_size) return glyph;
  // The new glyph is made before an old one is dropped, so a failed rendering costs the cache
  // nothing. Failures are not remembered: the character is tried again each time it occurs.
  __VYRFTGLYPTH* glyph = CreateGlyph(font, code);
  if (glyph == nullptr) return nullptr;
  // Dropping one is enough, because SetCapacity empties the cache whenever the limit shrinks and
  // the count therefore never exceeds it. The dropped glyph is freed, so a pointer returned
  // earlier must not be kept across calls.
  if (font->glyph_count >= font->capacity) DropOldest(font);
  Append(font, glyph);
  return glyph;
}

bool IsLineBreak(WCHAR c) { return c == 10 || c == 13; }

// Spaces bypass the face and the cache: at 32 pixels a space is 12.8 wide plus the character
// spacing.
float SpaceAdvance(const __VYRFREETYPE* font) {
  return static_cast<float>(font->char_spacing) + 0.4f * static_cast<float>(font->pixel_size);
}

// Draws one character with its pen at `pen` on `baseline` (unless `visible` is false)
// and moves the pen on.
void DrawCharacter(__VYRFREETYPE* font, WCHAR c, float* pen, float baseline, bool visible) {
  if (c == 32) {
    *pen += SpaceAdvance(font);
    return;
  }
  __VYRFTGLYPTH* glyph = GlyphOf(font, c);
  // A character without a glyph leaves the pen where it is. MeasureLines skips it in the same way,
  // which keeps the measured and drawn widths equal.
  if (glyph == nullptr) return;
  // A hidden character still needs its glyph, since its advance places the characters after it.
  if (visible) {
    VYRSetTexture(0, glyph->texture);
    vyr::DrawFontQuad(font->quad, *pen, baseline - static_cast<float>(glyph->top), static_cast<float>(font->cell),
                      static_cast<float>(font->cell), font->color);
  }
  *pen += static_cast<float>(glyph->advance + font->char_spacing);
}

// Widths of the text's lines (at most VYR_FREETYPE_LINES) with the advances drawing uses.
std::vector<float> MeasureLines(__VYRFREETYPE* font, const WCHAR* text) {
  // Starting with one line means that empty text still yields a width, which VYRFreeTypeDrawText2
  // reads without a check.
  std::vector<float> widths(1, 0.0f);
  for (; *text != 0; ++text) {
    // Carriage return and line feed each end a line, so a CR LF pair produces an empty line
    // between its neighbours.
    if (IsLineBreak(*text)) {
      if (widths.size() == VYR_FREETYPE_LINES) break;
      widths.push_back(0.0f);
      continue;
    }
    if (*text == 32) {
      widths.back() += SpaceAdvance(font);
    } else if (__VYRFTGLYPTH* glyph = GlyphOf(font, *text)) {
      widths.back() += static_cast<float>(glyph->advance + font->char_spacing);
    }
  }
  return widths;
}

int SetColor(__VYRFREETYPE* font, DWORD value) {
  font->color = value;
  return 1;
}
int SetPixelSizeState(__VYRFREETYPE* font, DWORD value) {
  SetPixelSize(font, value);
  return 1;
}
int SetCharSpacing(__VYRFREETYPE* font, DWORD value) {
  // The conversion to int lets callers pass negative spacing through the DWORD: 0xfffffffe becomes
  // -2 and tightens the text.
  font->char_spacing = static_cast<int>(value);
  return 1;
}
int SetLineSpacing(__VYRFREETYPE* font, DWORD value) {
  font->line_spacing = static_cast<int>(value);
  return 1;
}
int SetExtra(__VYRFREETYPE* font, DWORD value) {
  font->extra_state = value;
  return 1;
}
int SetCapacity(__VYRFREETYPE* font, DWORD value) {
  // Emptying on any reduction keeps the count within the new limit without evicting glyph by
  // glyph.
  if (value < font->capacity) VYRFreeTypeClearCache(font);
  font->capacity = value > 0 ? value : 1;  // a cache of none could not hold the glyph being drawn
  return 1;
}

// Also cleans up a font whose creation stopped halfway. The face goes before its library, which
// would otherwise destroy the face itself, and the file's bytes go after both because the face
// reads from them.
void ReleaseFreeType(__VYRFREETYPE* font) {
  VYRFreeTypeClearCache(font);
  if (font->ft.face != nullptr) FT_Done_Face(FaceOf(font));
  if (font->ft.library != nullptr) FT_Done_FreeType(LibraryOf(font));
  KZFileBufferRelease(font->ft.file);
  KZInterfaceClose(font->declaration);
  KZFree(font->scratch);
  KZFree(font);
}

// The path of the font's file; false when it does not fit.
bool MakePath(const char* name, int system_font, char* path) {
  char prefix[VYR_FREETYPE_PATH] = "";
  if (system_font) {
    const UINT length = GetWindowsDirectoryA(prefix, VYR_FREETYPE_PATH);
    // On success GetWindowsDirectoryA returns the length without the terminator; a value of the
    // buffer size or more means that the path did not fit.
    if (length == 0 || length >= VYR_FREETYPE_PATH) return false;
    // No separator is added after the folder, so a system font's name has to bring its own:
    // "/arial.ttf" is found in the folder, "arial.ttf" is not.
    strcat(prefix, kFontsFolder);
  }
  if (strlen(prefix) + strlen(name) >= VYR_FREETYPE_PATH) return false;
  char joined[VYR_FREETYPE_PATH];
  strcpy(joined, prefix);
  strcat(joined, name);
  KZFileStringGetWin32PathASC(path, joined);
  return true;
}

// Each handle is stored in the font as soon as it exists, so that after a failure at a later step
// ReleaseFreeType can free what was opened.
bool OpenFace(__VYRFREETYPE* font) {
  const DWORD size = KZFileBufferRead(nullptr, font->path, &font->ft.file);
  if (size == 0 || font->ft.file == nullptr) return false;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  font->ft.library = library;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, font->ft.file, static_cast<FT_Long>(size), 0, &face) != 0) return false;
  font->ft.face = face;
  font->ft.slot = face->glyph;
  return true;
}

}  // namespace

int VYRCreateFreeType(void** out, const char* name, int system_font) {
  if (out == nullptr || name == nullptr) return 0;
  char path[VYR_FREETYPE_PATH];
  if (!MakePath(name, system_font, path) || !KZFileExist(nullptr, path)) return 0;
  auto* font = static_cast<__VYRFREETYPE*>(KZ_MALLOC(1, sizeof(__VYRFREETYPE)));
  if (font == nullptr) return 0;
  vyr::FillObjectHeader(font, sizeof(__VYRFREETYPE), VYRSUBSET_FREETYPE, "VYRIFREETYPE", &VYRCloseFreeType,
                        &VYREventFreeType, nullptr);
  strcpy(font->path, path);
  font->declaration = vyr::CreateFontDeclaration();
  font->scratch = static_cast<BYTE*>(KZ_MALLOC(VYR_FREETYPE_SCRATCH, 1));
  if (!OpenFace(font) || font->declaration == nullptr || font->scratch == nullptr) {
    // The font is not yet registered with the device here, so it is released directly and not
    // through VYRCloseFreeType. `out` is left untouched on failure.
    ReleaseFreeType(font);
    return 0;
  }
  font->capacity = kCapacity;
  SetPixelSize(font, kPixelSize);
  font->color = 0xffffffffu;
  // The position in this table is the state index that VYRFreeTypeSetState takes; its bound of 6
  // must follow the table's size.
  font->setters[0] = &SetColor;
  font->setters[1] = &SetPixelSizeState;
  font->setters[2] = &SetCharSpacing;
  font->setters[3] = &SetLineSpacing;
  font->setters[4] = &SetExtra;
  font->setters[5] = &SetCapacity;
  VYRDeviceAddInterface(font);
  KZOutputTraceString(8, u"[+FREETYPE] Create. (File name: \"%hs\")\n", font->path);
  *out = font;
  return 1;
}

int VYRCloseFreeType(void* object) {
  auto* font = static_cast<__VYRFREETYPE*>(object);
  if (font == nullptr) return 0;
  // Deregistered before anything is freed, so the device no longer holds a font that is being
  // taken apart.
  VYRDeviceRemoveInterface(font);
  ReleaseFreeType(font);
  return 1;
}

int VYREventFreeType(void* object, DWORD code, KZITEM) {
  if (!IsFreeType(object)) return 0;
  auto* font = static_cast<__VYRFREETYPE*>(object);
  // Only the glyph textures depend on the device's state here; the face and the file's bytes stay
  // loaded, so the glyphs can be rendered again.
  if (code == VYROBJEVENT_LOST || code == VYROBJEVENT_RESET) {
    VYRFreeTypeClearCache(font);
  } else if (code == VYROBJEVENT_CLOSE) {
    // The font is freed by this call and must not be touched after it.
    VYRCloseFreeType(font);
  }
  return 1;
}

int VYRFreeTypeClearCache(__VYRFREETYPE* font) {
  if (font == nullptr) return 0;
  while (font->oldest != nullptr) DropOldest(font);
  return 1;
}

int VYRFreeTypeSetState(__VYRFREETYPE* font, DWORD index, DWORD value) {
  if (font == nullptr || index >= 6) return 0;
  return font->setters[index](font, value);
}

int VYRFreeTypeSetStateFloat(__VYRFREETYPE* font, DWORD index, DWORD value) {
  return VYRFreeTypeSetState(font, index, value);
}

int VYRFreeTypeDrawText(__VYRFREETYPE* font, int x, int y, const WCHAR* text) {
  if (font == nullptr || text == nullptr) return 0;
  VYRSetVertexDeclaration(font->declaration);
  // Direct3D 9 puts pixel centres on whole coordinates, so pre-transformed quads are moved by half
  // a pixel to line texels up with pixels. At y = 100 and 32 pixels the first baseline is 100 -
  // 0.5 + 24 = 123.5.
  const float start = static_cast<float>(x) - 0.5f;
  float pen = start;
  float baseline = static_cast<float>(y) - 0.5f + 0.75f * static_cast<float>(font->pixel_size);
  for (; *text != 0; ++text) {
    if (IsLineBreak(*text)) {
      pen = start;
      // The sum is taken in int because the spacing may be negative; mixed with the unsigned pixel
      // size it would wrap around.
      baseline += static_cast<float>(font->line_spacing + static_cast<int>(font->pixel_size));
      continue;
    }
    DrawCharacter(font, *text, &pen, baseline, true);
  }
  return 1;
}

int VYRFreeTypePrint(__VYRFREETYPE* font, int x, int y, const WCHAR* format, ...) {
  if (font == nullptr || format == nullptr) return 0;
  va_list args, measure;
  va_start(args, format);
  // The arguments are walked twice, once to measure and once to write, and a va_list cannot be
  // reused after the first pass.
  va_copy(measure, args);
  const size_t length = kz::FormatWide(nullptr, 0, format, measure);
  va_end(measure);
  auto* text = static_cast<WCHAR*>(KZ_MALLOC_UNTRACKED(static_cast<DWORD>(length + 1), sizeof(WCHAR)));
  if (text == nullptr) {
    va_end(args);
    return 0;
  }
  kz::FormatWide(text, length + 1, format, args);
  va_end(args);
  const int drawn = VYRFreeTypeDrawText(font, x, y, text);
  KZFree(text);
  return drawn;
}

int VYRFreeTypeDrawText2(__VYRFREETYPE* font, const __KZRECT* rect, DWORD flags, const WCHAR* text) {
  if (font == nullptr || rect == nullptr || text == nullptr) return 0;
  // Alignment needs each line's width before its first character is drawn, so the text is walked
  // once beforehand.
  const std::vector<float> widths = MeasureLines(font, text);
  const float line_height = static_cast<float>(static_cast<int>(font->pixel_size) + font->line_spacing);
  const float total = line_height * static_cast<float>(widths.size());
  const float left = static_cast<float>(rect->left) - 0.5f, right = static_cast<float>(rect->right);
  const float top = static_cast<float>(rect->top) - 0.5f, bottom = static_cast<float>(rect->bottom);
  float line_top = top;
  // Vertical centring wins when both vertical flags are set, as horizontal centring does over
  // right alignment below.
  if (flags & VYR_FREETYPE_VCENTER) {
    line_top = top + (static_cast<float>(rect->bottom - rect->top) - total) / 2.0f;
  } else if (flags & VYR_FREETYPE_BOTTOM) {
    line_top = top + static_cast<float>(rect->bottom - rect->top) - total;
  }
  VYRSetVertexDeclaration(font->declaration);
  size_t line = 0;
  for (;;) {
    float pen = left;
    // Negative when the line is wider than the rectangle: 140 pixels centred in 100 start 20 left
    // of the edge, and the characters whose pen lies before it are hidden.
    const float free = static_cast<float>(rect->right - rect->left) - widths[line];
    if (flags & VYR_FREETYPE_CENTER) {
      pen = left + free / 2.0f;
    } else if (flags & VYR_FREETYPE_RIGHT) {
      pen = left + free;
    }
    const float baseline = line_top + 0.75f * static_cast<float>(font->pixel_size);
    // A line is drawn only as a whole in height. Three 32-pixel lines centred in a height of 64
    // start 16 above the top, so the first is hidden, the second is drawn, and the third is hidden
    // because its baseline falls below the bottom.
    const bool line_inside = line_top >= top && baseline <= bottom;
    for (; *text != 0 && !IsLineBreak(*text); ++text)
      DrawCharacter(font, *text, &pen, baseline, line_inside && pen >= left && pen < right);
    // Exactly one break is consumed per line, as in MeasureLines, so `line` stays in step with
    // `widths`; the size test ends the drawing where measuring stopped.
    if (*text == 0 || ++line == widths.size()) break;
    ++text;
    line_top += line_height;
  }
  return 1;
}
