/*
 * Holds a Direct3D font built from stored parameters: SetParams keeps them and has the member
 * Create make the font, and Close gives it up.
 */
#include "shell/fontresource.h"

#include <new>

FontResource::FontResource() : ResourceObject(RESOURCE_KIND_FONT, "DXFONT") {}

int FontResource::Create(FontResource** out) {
  auto* font = new (std::nothrow) FontResource();
  if (font == nullptr) return 0;
  *out = font;
  return 1;
}

int FontResource::SetParams(const WCHAR* face_name, int font_height, int font_weight, int font_italic) {
  int i = 0;
  // At most FONT_FACE_LENGTH - 1 characters are copied, so a longer name is cut and the next loop
  // still writes a terminating zero. A null name becomes an empty one.
  for (; face_name != nullptr && i < FONT_FACE_LENGTH - 1 && face_name[i] != 0; ++i) faceName[i] = face_name[i];
  for (; i < FONT_FACE_LENGTH; ++i) faceName[i] = 0;
  height = font_height;
  weight = font_weight;
  italic = font_italic;
  return Create();
}

int FontResource::Create() {
  // A new font replaces the one made before.
  if (m_pHandle != nullptr) Close();
  return VYRCreateDXFont(&m_pHandle, faceName, height, weight, italic) ? 1 : 0;
}

int FontResource::Close() {
  int result = m_pHandle != nullptr ? VYRCloseDXFont(m_pHandle) : 0;
  // Cleared whatever the close answered, so a second Close returns 0 without calling the engine.
  m_pHandle = nullptr;
  return result;
}
