/*
 * Builds bitmap fonts from font data and draws text with them one glyph at a time. Creation checks
 * and copies the glyph records, makes one small texture and a vertex declaration, and picks a wide
 * and an 8-bit draw routine by character set, one of which converts its text for the other kind.
 * Each drawn glyph is unpacked into the scratch, written to that one texture and drawn as a quad
 * before the next glyph overwrites it. Drawing therefore changes the font object itself and leaves
 * the font's texture and declaration bound.
 */
#include "vyrfont.h"

#include <kzfile.h>
#include <kzformat.h>

#include <cstdarg>
#include <cstring>

#include "vyrdeviceinternal.h"
#include "vyrdraw.h"
#include "vyrfontinternal.h"

namespace {

constexpr DWORD kFileHeader = 6;
constexpr DWORD kRecordHeader = 4;
constexpr DWORD kTextLength = 511;
constexpr DWORD kScratchStride = VYR_FONT_MAX_GLYPH;

// The colours of the four pixel values.
constexpr D3DCOLOR kPalette[4] = {0x00000000u, 0xff808080u, 0xffc4c4c4u, 0xffffffffu};

DWORD ReadU16(const BYTE* bytes) { return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8); }
DWORD ReadU32(const BYTE* bytes) { return ReadU16(bytes) | (ReadU16(bytes + 2) << 16); }

// Rounds up to whole bytes over the glyph as a whole, not per row: 5 x 3 is 15 pixels, so (15 + 3)
// / 4 = 4 bytes.
DWORD BitmapBytes(DWORD width, DWORD height) { return (width * height + 3) / 4; }

// Reads the glyph records into the font's tables; false for a file that does not hold
// what it announces.
bool ReadGlyphs(VYRIFONT* font, const BYTE* data, DWORD size, DWORD total) {
  DWORD position = kFileHeader;
  DWORD offset = 0;
  for (DWORD i = 0; i < font->glyph_count; ++i) {
    // Position never passes size and offset never passes total, because each step is checked
    // before it is taken; that keeps these unsigned differences from wrapping.
    if (size - position < kRecordHeader) return false;
    const DWORD width = data[position + 2];
    const DWORD height = data[position + 3];
    if (width > VYR_FONT_MAX_GLYPH || height > VYR_FONT_MAX_GLYPH) return false;
    const DWORD bytes = BitmapBytes(width, height);
    position += kRecordHeader;
    if (size - position < bytes || total - offset < bytes) return false;
    font->codes[i] = static_cast<WORD>(ReadU16(data + position - kRecordHeader));
    font->glyphs[i] = VYRFONTGLYPH{offset, static_cast<BYTE>(width), static_cast<BYTE>(height)};
    memcpy(font->bitmaps + offset, data + position, bytes);
    // The tallest glyph sets the side of the glyph texture, the size of the drawn quad and the
    // line height.
    if (height > font->max_height) font->max_height = static_cast<BYTE>(height);
    offset += bytes;
    position += bytes;
  }
  return true;
}

// Also takes a font that creation gave up half-way, so pointers may still be unset. It does not
// touch the device's list; a registered font must go through VYRCloseFont.
void FreeFont(VYRIFONT* font) {
  KZInterfaceClose(font->texture);
  KZInterfaceClose(font->declaration);
  KZFree(font->bitmaps);
  KZFree(font->codes);
  KZFree(font->glyphs);
  KZFree(font);
}

// The glyph of an 8-bit code: the first whose code is not below it, or the last.
DWORD FindGlyph(const VYRIFONT* font, DWORD code) {
  // Binary search, which needs the codes ascending. With 32, 65 and 66, code 50 ends at low = 1,
  // the glyph of 65, and code 70 at low = 3, which becomes the last index, 2. Creation refuses a
  // count of 0, so the subtraction cannot wrap.
  DWORD low = 0, high = font->glyph_count;
  while (low < high) {
    const DWORD middle = (low + high) / 2;
    if (font->codes[middle] < code) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < font->glyph_count ? low : font->glyph_count - 1;
}

// Unpacks the glyph's pixels into the scratch and writes the scratch's top-left
// maximum-height square into the glyph texture.
bool LoadGlyphTexture(VYRIFONT* font, DWORD index) {
  const VYRFONTGLYPH& glyph = font->glyphs[index];
  // Pixels left from a larger glyph would otherwise show beside a smaller one.
  memset(font->scratch, 0, sizeof font->scratch);
  const BYTE* bits = font->bitmaps + glyph.offset;
  for (DWORD pixel = 0; pixel < static_cast<DWORD>(glyph.width) * glyph.height; ++pixel) {
    // In a glyph 10 wide, pixel 13 comes from byte 3 shifted right by 2 and lands in row 1, column
    // 3, which is scratch index 128 + 3 = 131. A width of 0 gives no passes, so the divisions are
    // never by zero.
    const DWORD value = (bits[pixel / 4] >> ((pixel % 4) * 2)) & 3u;
    font->scratch[(pixel / glyph.width) * kScratchStride + pixel % glyph.width] = static_cast<BYTE>(value);
  }
  DWORD pitch = 0;
  auto* texels = static_cast<BYTE*>(VYRTextureLock(font->texture, 0, &pitch));
  if (texels == nullptr) return false;
  const VYRCOLORFORMAT format = font->texture->fields.format;
  const VYRPIXELDESC* description = VYRPixelGetDesc(format);
  // Only four colours occur, so each is packed once into the texture's format instead of once per
  // texel.
  DWORD packed[4];
  for (int value = 0; value < 4; ++value) {
    const D3DCOLOR color = kPalette[value];
    packed[value] = VYRPixelPack(format, (color >> 16) & 0xff, (color >> 8) & 0xff, color & 0xff, color >> 24);
  }
  for (DWORD y = 0; y < font->max_height; ++y) {
    // Locked rows lie pitch bytes apart, which can be more than their texels fill.
    BYTE* row = texels + y * pitch;
    for (DWORD x = 0; x < font->max_height; ++x)
      memcpy(row + x * description->bytes, &packed[font->scratch[y * kScratchStride + x]], description->bytes);
  }
  VYRTextureUnlock(font->texture, 0);
  return true;
}

// Draws one glyph at the pen and moves the pen on.
void DrawGlyph(VYRIFONT* font, DWORD index, float* pen, float top) {
  // The quad shows the whole square texture, while the pen moves by the glyph's own width. With
  // height 16, scale 2, width 9 and spacing 1, the quad is 32 pixels wide and the pen moves 19. A
  // failed lock drops the quad but not the advance.
  const float cell = font->max_height * font->scale;
  if (LoadGlyphTexture(font, index)) vyr::DrawFontQuad(font->quad, *pen, top, cell, cell, font->color);
  *pen += font->glyphs[index].width * font->scale + font->char_spacing;
}

struct Pen {
  float start;
  float x;
  float top;
};

Pen BeginText(VYRIFONT* font, float x, float y) {
  VYRSetTexture(0, font->texture);
  VYRSetVertexDeclaration(font->declaration);
  // Direct3D 9 puts pixel centres on whole coordinates, so moving the vertices back by half a
  // pixel lines texels up with pixels. The returned pen carries this half as well: x = 10 with a
  // total advance of 8 returns 17.5.
  return Pen{x - 0.5f, x - 0.5f, y - 0.5f};
}

// Line feed and carriage return each start a new line at the starting x, so the pair moves down
// twice. With spacing 2, height 16 and scale 1.5 one step is 2 + 24 = 26.
bool BreaksLine(DWORD code, VYRIFONT* font, Pen* pen) {
  if (code != 10 && code != 13) return false;
  pen->x = pen->start;
  pen->top += font->line_spacing + font->max_height * font->scale;
  return true;
}

// Wide text: the character code is the glyph's index.
float DrawWideRoutine(VYRIFONT* font, float x, float y, const WCHAR* text) {
  Pen pen = BeginText(font, x, y);
  for (; *text != 0; ++text) {
    const DWORD code = *text;
    if (BreaksLine(code, font, &pen)) continue;
    if (code >= font->glyph_count) continue;  // no glyph: nothing drawn, no advance
    if (code == 32) {
      pen.x += font->glyphs[code].width * font->scale + font->char_spacing;
      continue;
    }
    DrawGlyph(font, code, &pen.x, pen.top);
  }
  return pen.x;
}

// 8-bit text: a byte with the high bit set leads a two-byte code.
float DrawAscRoutine(VYRIFONT* font, float x, float y, const char* text) {
  Pen pen = BeginText(font, x, y);
  const auto* bytes = reinterpret_cast<const BYTE*>(text);
  while (*bytes != 0) {
    DWORD code = *bytes++;
    if (code & 0x80) {
      if (*bytes == 0) break;  // a lead byte without its second byte
      // The lead byte goes on top: 0xb0 then 0xa1 make 0xb0a1. A combined code is above 0x8000, so
      // its second byte cannot pass for a line break.
      code = (code << 8) | *bytes++;
    }
    if (BreaksLine(code, font, &pen)) continue;
    // FindGlyph yields some glyph for any code, so a code the font lacks draws another glyph
    // instead of being skipped as in wide text.
    DrawGlyph(font, FindGlyph(font, code), &pen.x, pen.top);
  }
  return pen.x;
}

float DrawWideAsAsc(VYRIFONT* font, float x, float y, const WCHAR* text) {
  char converted[kTextLength + 1];
  KZGetASCString(text, converted, sizeof converted);
  return DrawAscRoutine(font, x, y, converted);
}

float DrawAscAsWide(VYRIFONT* font, float x, float y, const char* text) {
  WCHAR converted[kTextLength + 1];
  KZGetUnicodeString(text, converted, kTextLength + 1);
  return DrawWideRoutine(font, x, y, converted);
}

// Copies the bits instead of converting the number: 0x3f800000 becomes 1.0, whereas the integer 1
// would become a value close to zero.
float FloatOf(DWORD bits) {
  float value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

int SetColor(VYRIFONT* font, DWORD value) {
  font->color = value;
  return 1;
}
int SetScale(VYRIFONT* font, DWORD value) {
  font->scale = FloatOf(value);
  return 1;
}
int SetCharSpacing(VYRIFONT* font, DWORD value) {
  font->char_spacing = FloatOf(value);
  return 1;
}
int SetLineSpacing(VYRIFONT* font, DWORD value) {
  font->line_spacing = FloatOf(value);
  return 1;
}

}  // namespace

namespace vyr {

VYRIVD* CreateFontDeclaration() {
  const DWORD level = KZOutputGetLevel();
  KZOutputSetLevel(0);
  void* created = nullptr;
  VYRIVD* declaration = nullptr;
  if (VYRCreateVertexDeclaration(&created, 3)) {
    declaration = static_cast<VYRIVD*>(created);
    // The offsets follow VYRFONTVERTEX: 16 bytes of position, 4 of colour and 8 of texture
    // coordinates, so a change to the struct must be made here too. POSITIONT marks positions as
    // already in screen pixels, and Direct3D does not transform them.
    VYRVertexDeclarationSetElement(declaration, 0, 0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT,
                                   D3DDECLUSAGE_POSITIONT, 0);
    VYRVertexDeclarationSetElement(declaration, 1, 0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT,
                                   D3DDECLUSAGE_COLOR, 0);
    VYRVertexDeclarationSetElement(declaration, 2, 0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT,
                                   D3DDECLUSAGE_TEXCOORD, 0);
    if (!VYRBuildVertexDeclaration(declaration)) {
      KZInterfaceClose(declaration);
      declaration = nullptr;
    }
  }
  KZOutputSetLevel(level);
  return declaration;
}

HRESULT DrawFontQuad(VYRFONTVERTEX* quad, float x, float y, float w, float h, D3DCOLOR color) {
  // In this corner order the strip forms its triangles from corners 0, 1, 2 and 1, 2, 3. Since the
  // draw is from memory, no vertex buffer is current afterwards.
  quad[0] = VYRFONTVERTEX{x, y, 0.0f, 1.0f, color, 0.0f, 0.0f};
  quad[1] = VYRFONTVERTEX{x + w, y, 0.0f, 1.0f, color, 1.0f, 0.0f};
  quad[2] = VYRFONTVERTEX{x, y + h, 0.0f, 1.0f, color, 0.0f, 1.0f};
  quad[3] = VYRFONTVERTEX{x + w, y + h, 0.0f, 1.0f, color, 1.0f, 1.0f};
  return VYRDrawPrimitiveUP(quad, D3DPT_TRIANGLESTRIP, 2, sizeof(VYRFONTVERTEX));
}

}  // namespace vyr

int VYRCreateFont(void** out, const void* data, DWORD size, KZICONVCODE charset) {
  // The size test comes first because size - kFileHeader below would wrap for shorter data.
  if (out == nullptr || data == nullptr || size < kFileHeader) return 0;
  const auto* bytes = static_cast<const BYTE*>(data);
  const DWORD count = ReadU16(bytes);
  const DWORD total = ReadU32(bytes + 2);
  // Every glyph needs its record header, and the bitmaps cannot be more than the file.
  if (count == 0 || total > size - kFileHeader) return 0;
  auto* font = static_cast<VYRIFONT*>(KZ_MALLOC(1, sizeof(VYRIFONT)));
  if (font == nullptr) return 0;
  vyr::FillObjectHeader(font, sizeof(VYRIFONT), VYRSUBSET_FONT, "VYRIFONT", &VYRCloseFont, nullptr, nullptr);
  font->charset = charset;
  font->glyph_count = static_cast<WORD>(count);
  font->codes = static_cast<WORD*>(KZ_MALLOC(count, sizeof(WORD)));
  font->glyphs = static_cast<VYRFONTGLYPH*>(KZ_MALLOC(count, sizeof(VYRFONTGLYPH)));
  font->bitmaps = static_cast<BYTE*>(KZ_MALLOC(total > 0 ? total : 1, 1));
  if (font->codes == nullptr || font->glyphs == nullptr || font->bitmaps == nullptr ||
      !ReadGlyphs(font, bytes, size, total)) {
    FreeFont(font);
    return 0;
  }
  const DWORD level = KZOutputGetLevel();
  KZOutputSetLevel(0);
  void* texture = nullptr;
  if (VYRCreateNullTexture(&texture, font->max_height, font->max_height, 0, 0, 1))
    font->texture = static_cast<VYRITEXTURE*>(texture);
  KZOutputSetLevel(level);
  font->declaration = vyr::CreateFontDeclaration();
  if (font->texture == nullptr || font->declaration == nullptr) {
    FreeFont(font);
    return 0;
  }
  font->color = 0xffffffffu;
  font->scale = 1.0f;
  // The position in this table is the state index that VYRFontSetState takes.
  font->setters[0] = &SetColor;
  font->setters[1] = &SetScale;
  font->setters[2] = &SetCharSpacing;
  font->setters[3] = &SetLineSpacing;
  const WCHAR* kind = nullptr;
  // The routine that fits the font's codes goes in one slot and a converting one in the other, so
  // either kind of font takes both wide and 8-bit text.
  if (charset == KZICONV_UTF16LE) {
    font->draw_wide = &DrawWideRoutine;
    font->draw_asc = &DrawAscAsWide;
    kind = u"Unicode";
  } else if (charset == KZICONV_ASCII || charset == KZICONV_EUCKR || charset == KZICONV_CP949) {
    font->draw_wide = &DrawWideAsAsc;
    font->draw_asc = &DrawAscRoutine;
    kind = u"Korean";
  } else {
    FreeFont(font);
    KZOutputLevelString(6, u"[+FONT] No supported character set.\n");
    return 0;
  }
  VYRDeviceAddInterface(font);
  KZOutputTraceString(8, u"[+FONT] Create. (CharCode: \"%ls\", Length: %d)\n", kind, count);
  *out = font;
  return 1;
}

int VYRLoadFont(void** out, __KZZGA* archive, const char* file_name, KZICONVCODE charset) {
  if (out == nullptr || file_name == nullptr) return 0;
  unsigned char* buffer = nullptr;
  const DWORD size = KZFileBufferRead(archive, file_name, &buffer);
  if (size == 0 || buffer == nullptr) return 0;
  const int created = VYRCreateFont(out, buffer, size, charset);
  // The font has its own copies of the codes and bitmaps, so the file buffer can go at once,
  // whether creation worked or not.
  KZFileBufferRelease(buffer);
  return created;
}

int VYRCloseFont(void* object) {
  auto* font = static_cast<VYRIFONT*>(object);
  if (font == nullptr) return 0;
  // The font leaves the device's list while it is still whole; after FreeFont the pointer would no
  // longer be valid.
  VYRDeviceRemoveInterface(font);
  FreeFont(font);
  return 1;
}

int VYRFontSetState(VYRIFONT* font, DWORD index, DWORD value) {
  if (font == nullptr || index >= 4) return 0;
  return font->setters[index](font, value);
}

// Nothing is converted here: value must already hold the bits of the float.
int VYRFontSetStateFloat(VYRIFONT* font, DWORD index, DWORD value) { return VYRFontSetState(font, index, value); }

float VYRFontDrawText(VYRIFONT* font, int x, int y, const WCHAR* text) {
  if (font == nullptr || text == nullptr) return 0.0f;
  return font->draw_wide(font, static_cast<float>(x), static_cast<float>(y), text);
}

float VYRFontDrawTextASC(VYRIFONT* font, int x, int y, const char* text) {
  if (font == nullptr || text == nullptr) return 0.0f;
  return font->draw_asc(font, static_cast<float>(x), static_cast<float>(y), text);
}

float VYRFontPrint(VYRIFONT* font, unsigned x, unsigned y, const WCHAR* format, ...) {
  if (font == nullptr || format == nullptr) return 0.0f;
  WCHAR text[kTextLength + 1];
  va_list args;
  va_start(args, format);
  kz::FormatWide(text, kTextLength + 1, format, args);
  va_end(args);
  return font->draw_wide(font, static_cast<float>(x), static_cast<float>(y), text);
}

float VYRFontPrintASC(VYRIFONT* font, unsigned x, unsigned y, const char* format, ...) {
  if (font == nullptr || format == nullptr) return 0.0f;
  char text[kTextLength + 1];
  va_list args;
  va_start(args, format);
  kz::FormatAnsi(text, kTextLength + 1, format, args);
  va_end(args);
  return font->draw_asc(font, static_cast<float>(x), static_cast<float>(y), text);
}
