/*
 * Wraps D3DX fonts as objects the device keeps track of: creation builds the D3DX font, copies the
 * face name and registers the object, and closing takes this apart again. The draw calls, whether
 * plain, formatted or sent as an event, end in one helper that calls DrawTextW without a sprite
 * and yields 0 when the font or text is missing. A device must exist before a font is created, and
 * its lost and reset events must reach the D3DX font.
 */
#include "vyrdxfont.h"

#include <kzformat.h>

#include <cstdarg>
#include <vector>

#include "vyrdeviceinternal.h"

namespace {

constexpr DWORD kPrintLength = 511;

bool IsDXFont(const void* object) {
  return object != nullptr && KZInterfaceGetClass(object) == VYR_CLASS_ENGINE &&
         KZInterfaceGetSubset(object) == VYRSUBSET_DIRECTX_FONT;
}

size_t TextLength(const WCHAR* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// The rectangle arrives by value, so what DrawTextW writes into it, as with DT_CALCRECT, stays in
// this copy and the caller gets only the result. The count of -1 makes D3DX read up to the
// terminator.
int DrawInto(__VYRDXFONT* font, RECT rect, D3DCOLOR color, DWORD format, const WCHAR* text) {
  if (font == nullptr || font->font == nullptr || text == nullptr) return 0;
  return font->font->DrawTextW(nullptr, text, -1, &rect, format, color);
}

int DrawRequest(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format, const WCHAR* text) {
  if (rect == nullptr) return 0;
  return DrawInto(font, RECT{rect->left, rect->top, rect->right, rect->bottom}, color, format, text);
}

// Formats the whole text into a buffer of its exact length and draws it.
int DrawFormatted(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format, const WCHAR* text_format,
                  va_list args) {
  if (font == nullptr || text_format == nullptr) return 0;
  va_list measure;
  // Measuring uses up a va_list, so it walks a copy and leaves args fresh for the second pass. For
  // "HP %d" with 75 the first pass gives 5 and the buffer gets 6 places, one for the terminator.
  va_copy(measure, args);
  size_t length = kz::FormatWide(nullptr, 0, text_format, measure);
  va_end(measure);
  std::vector<WCHAR> text(length + 1);
  kz::FormatWide(text.data(), text.size(), text_format, args);
  return DrawRequest(font, rect, color, format, text.data());
}

}  // namespace

int VYRCreateDXFont(void** out, const WCHAR* face_name, DWORD height, DWORD weight, int italic) {
  VYRDEVICE* device = vyr::Device();
  if (out == nullptr || face_name == nullptr || device == nullptr) return 0;
  auto* font = static_cast<__VYRDXFONT*>(KZ_MALLOC(1, sizeof(__VYRDXFONT)));
  if (font == nullptr) return 0;
  vyr::FillObjectHeader(font, sizeof(__VYRDXFONT), VYRSUBSET_DIRECTX_FONT, "VYRIDXFONT", &VYRCloseDXFont,
                        &VYREventDXFont, nullptr);
  if (FAILED(D3DXCreateFontW(device->device, static_cast<INT>(height), 0, weight, 0, italic, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face_name,
                             &font->font))) {
    // The object is not registered yet and has no face name, so freeing its memory is enough;
    // VYRCloseDXFont would unregister it and log the name.
    KZFree(font);
    return 0;
  }
  const size_t length = TextLength(face_name);
  font->face_name = static_cast<WCHAR*>(KZ_MALLOC(static_cast<DWORD>(length + 1), sizeof(WCHAR)));
  if (font->face_name == nullptr) {
    font->font->Release();
    KZFree(font);
    return 0;
  }
  // The bound includes length itself, so the terminator is copied too.
  for (size_t i = 0; i <= length; ++i) font->face_name[i] = face_name[i];
  font->height = height;
  font->weight = weight;
  font->italic = italic ? 1 : 0;
  font->color = 0xffffffffu;
  // Registration waits until nothing more can fail, so the error paths above have no entry to
  // withdraw, and out is written only for a finished font.
  VYRDeviceAddInterface(font);
  KZOutputTraceString(6, u"[+DXFONT] Create. (\"%ls\", Size: %d)\n", font->face_name, height);
  *out = font;
  return 1;
}

int VYRCloseDXFont(void* object) {
  auto* font = static_cast<__VYRDXFONT*>(object);
  if (font == nullptr) return 0;
  VYRDeviceRemoveInterface(font);
  if (font->font != nullptr) font->font->Release();
  // The trace reads the face name and height, so both blocks are freed after it.
  KZOutputTraceString(6, u"[+DXFONT] Closed. (\"%ls\", Size: %d)\n", font->face_name, font->height);
  KZFree(font->face_name);
  KZFree(font);
  return 1;
}

int VYREventDXFont(void* object, DWORD code, KZITEM parameter) {
  if (!IsDXFont(object)) return 0;
  auto* font = static_cast<__VYRDXFONT*>(object);
  switch (code) {
    case VYROBJEVENT_LOST:
      // A D3DX font holds device resources; it must let go of them before the device is reset and
      // take them up again afterwards.
      if (font->font != nullptr) font->font->OnLostDevice();
      break;
    case VYROBJEVENT_RESET:
      if (font->font != nullptr) font->font->OnResetDevice();
      break;
    case VYROBJEVENT_FONT_DRAW: {
      const auto* request = reinterpret_cast<const VYRDXFONTDRAWREQUEST*>(parameter);
      if (request != nullptr) DrawRequest(font, &request->rect, request->color, request->format, request->text);
      break;
    }
    case VYROBJEVENT_FONT_COLOR:
      if (parameter != 0) font->color = *reinterpret_cast<const DWORD*>(parameter);
      break;
    case VYROBJEVENT_CLOSE:
      // The object is freed by this call, so nothing after it may touch the font, and the sender
      // must drop its pointer.
      VYRCloseDXFont(font);
      break;
    default:
      break;
  }
  return 1;
}

int VYRDXFontSetColor(__VYRDXFONT* font, D3DCOLOR color) {
  if (font == nullptr) return 0;
  font->color = color;
  return 1;
}

D3DCOLOR VYRDXFontGetColor(__VYRDXFONT* font) { return font != nullptr ? font->color : 0; }

int VYRDXFontDrawText(__VYRDXFONT* font, int x, int y, const WCHAR* text) {
  if (font == nullptr) return 0;
  // Only the corner matters: DT_NOCLIP lets the text run past the zero right and bottom, and
  // without alignment flags it starts at left and top.
  return DrawInto(font, RECT{x, y, 0, 0}, font->color, DT_NOCLIP, text);
}

int VYRDXFontDrawTextE(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format, const WCHAR* text) {
  return DrawRequest(font, rect, color, format, text);
}

int VYRDXFontDrawTextEx(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format, const WCHAR* text) {
  return DrawRequest(font, rect, color, format, text);
}

int VYRDXFontPrint(__VYRDXFONT* font, int x, int y, const WCHAR* format, ...) {
  if (font == nullptr || format == nullptr) return 0;
  WCHAR text[kPrintLength + 1];
  va_list args;
  va_start(args, format);
  kz::FormatWide(text, kPrintLength + 1, format, args);
  va_end(args);
  return VYRDXFontDrawText(font, x, y, text);
}

int VYRDXFontPrintE(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format, const WCHAR* text_format,
                    ...) {
  va_list args;
  va_start(args, text_format);
  const int drawn = DrawFormatted(font, rect, color, format, text_format, args);
  va_end(args);
  return drawn;
}

int VYRDXFontPrintEx(__VYRDXFONT* font, const __KZRECT* rect, D3DCOLOR color, DWORD format, const WCHAR* text_format,
                     ...) {
  va_list args;
  va_start(args, text_format);
  const int drawn = DrawFormatted(font, rect, color, format, text_format, args);
  va_end(args);
  return drawn;
}
