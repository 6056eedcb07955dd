/*
 * Implements counted ownership of engine textures and fonts. A resource starts with one reference
 * and no handle; Load or SetParams then obtains the handle. The last Release closes the handle and
 * deletes the object, and allocation failures come back as null or 0 instead of an exception.
 */
#include "shell/resourceobject.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "vyr.h"

ResourceObject::ResourceObject(DWORD type_id, const char* name)
    : m_nRefCount(1), m_dwTypeId(type_id), m_szName{}, m_pHandle(nullptr) {
  // The array starts zeroed and at most 63 characters are copied, so the name stays
  // null-terminated even when it is cut.
  if (name != nullptr) strncpy(m_szName, name, RESOURCE_NAME_SIZE - 1);
}

int ResourceObject::Release() {
  if (--m_nRefCount > 0) return 0;
  // Close has to come before the delete: it is virtual, and the defaulted destructor does not
  // close the handle.
  Close();
  delete this;
  return 1;
}

TextureResource::TextureResource() : ResourceObject(RESOURCE_KIND_TEXTURE, "TEXTURE") {}

TextureResource* TextureResource::CreateFromFile(__KZZGA* archive, const char* file_name, DWORD load_flags) {
  auto* texture = new (std::nothrow) TextureResource();
  if (texture == nullptr) return nullptr;
  if (!texture->Load(archive, file_name, load_flags)) {
    // The object has not been handed out yet, so it is closed and deleted directly, whatever its
    // count.
    texture->Close();
    delete texture;
    return nullptr;
  }
  return texture;
}

int TextureResource::Load(__KZZGA* archive, const char* file_name, DWORD load_flags) {
  // A load replaces the texture held before.
  Close();
  if (!VYRLoadTextureEx(&m_pHandle, archive, file_name, load_flags)) return 0;
  return Create();
}

int TextureResource::Create() { return 1; }

int CreateTextureResource(TextureResource** out) {
  auto* resource = new (std::nothrow) TextureResource();
  if (resource == nullptr) return 0;
  *out = resource;
  return 1;
}

int TextureResource::Close() {
  int result = KZInterfaceClose(m_pHandle);
  m_pHandle = nullptr;
  return result;
}

FontResource::FontResource()
    : ResourceObject(RESOURCE_KIND_FONT, "DXFONT"), m_szFaceName{}, m_nHeight(0), m_nWeight(0), m_bItalic(0) {}

int FontResource::Create(FontResource** out) {
  auto* font = new (std::nothrow) FontResource();
  if (font == nullptr) return 0;
  *out = font;
  return 1;
}

int FontResource::SetParams(const WCHAR* face_name, DWORD height, DWORD weight, int italic) {
  // Clearing the whole array first ends a short name properly where a longer one stood before.
  std::fill(std::begin(m_szFaceName), std::end(m_szFaceName), u'\0');
  for (DWORD i = 0; face_name != nullptr && i < FONT_FACE_NAME_SIZE - 1 && face_name[i] != u'\0'; ++i)
    m_szFaceName[i] = face_name[i];
  m_nHeight = height;
  m_nWeight = weight;
  m_bItalic = italic;
  return Create();
}

int FontResource::Create() {
  // Setting new parameters makes a new engine font; the old one would be lost.
  if (m_pHandle != nullptr) Close();
  return VYRCreateDXFont(&m_pHandle, m_szFaceName, m_nHeight, m_nWeight, m_bItalic) ? 1 : 0;
}

int FontResource::Close() {
  int result = VYRCloseDXFont(m_pHandle);
  m_pHandle = nullptr;
  return result;
}
