// The game's reference-counted wrappers of engine objects: a kind id, a kind name,
// the wrapped handle and two steps, create and close. The last Release closes the
// object and deletes it.
#pragma once

#include <kzzga.h>

#include "kzdef.h"

#define RESOURCE_NAME_SIZE 64

class ResourceObject {
 public:
  // Reference count 1, no handle; at most 63 characters of `name` (null: empty).
  ResourceObject(DWORD type_id, const char* name);
  ResourceObject(const ResourceObject&) = delete;
  ResourceObject& operator=(const ResourceObject&) = delete;

  virtual ~ResourceObject() = default;  // slot 0
  virtual int Create() = 0;             // slot 1: non-zero on success
  virtual int Close() = 0;              // slot 2: the engine's close result

  // Gives up one reference; the last one closes and deletes the object and answers 1.
  int Release();

  INT m_nRefCount;
  DWORD m_dwTypeId;
  char m_szName[RESOURCE_NAME_SIZE];
  void* m_pHandle;
};

#define RESOURCE_KIND_TEXTURE 0x8200DC00u

// An engine texture, shared by file name with the engine's other users.
class TextureResource : public ResourceObject {
 public:
  TextureResource();

  // A loaded texture resource, or null (nothing half-loaded is left behind).
  static TextureResource* CreateFromFile(__KZZGA* archive, const char* file_name, DWORD load_flags);

  // 1 when the texture loaded and the resource was created.
  int Load(__KZZGA* archive, const char* file_name, DWORD load_flags);
  int Create() override;
  int Close() override;
  void* GetHandle() const { return m_pHandle; }
};

// An empty texture resource (reference count 1, no texture) through `out`; 0, with
// `out` untouched, when it cannot be allocated.
int CreateTextureResource(TextureResource** out);

#define RESOURCE_KIND_FONT 0x059FB15Au
#define FONT_FACE_NAME_SIZE 64

struct __VYRDXFONT;

// A D3DX font of the engine with the parameters it was made from.
class FontResource : public ResourceObject {
 public:
  FontResource();

  // A fresh font resource through `out`, or 0 when memory is short.
  static int Create(FontResource** out);

  // Keeps the parameters (at most 63 characters of the face) and makes the font again
  // from them; the font they replace is closed first.
  int SetParams(const WCHAR* face_name, DWORD height, DWORD weight, int italic);
  int Create() override;
  int Close() override;

  __VYRDXFONT* Font() const { return static_cast<__VYRDXFONT*>(m_pHandle); }

  WCHAR m_szFaceName[FONT_FACE_NAME_SIZE];
  DWORD m_nHeight;
  DWORD m_nWeight;
  INT m_bItalic;
};
