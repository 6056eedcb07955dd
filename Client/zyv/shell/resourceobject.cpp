#include "shell/resourceobject.h"

#include <cstring>
#include <new>

#include "vyr.h"

ResourceObject::ResourceObject(DWORD type_id, const char* name)
    : m_nRefCount(1), m_dwTypeId(type_id), m_szName{}, m_pHandle(nullptr) {
  if (name != nullptr) strncpy(m_szName, name, RESOURCE_NAME_SIZE - 1);
}

int ResourceObject::Release() {
  if (--m_nRefCount > 0) return 0;
  Close();
  delete this;
  return 1;
}

TextureResource::TextureResource() : ResourceObject(RESOURCE_KIND_TEXTURE, "TEXTURE") {}

TextureResource* TextureResource::CreateFromFile(__KZZGA* archive, const char* file_name, DWORD load_flags) {
  auto* texture = new (std::nothrow) TextureResource();
  if (texture == nullptr) return nullptr;
  if (!texture->Load(archive, file_name, load_flags)) {
    texture->Close();
    delete texture;
    return nullptr;
  }
  return texture;
}

int TextureResource::Load(__KZZGA* archive, const char* file_name, DWORD load_flags) {
  if (!VYRLoadTextureEx(&m_pHandle, archive, file_name, load_flags)) return 0;
  return Create();
}

int TextureResource::Create() { return 1; }

int TextureResource::Close() {
  int result = KZInterfaceClose(m_pHandle);
  m_pHandle = nullptr;
  return result;
}
