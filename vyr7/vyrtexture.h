// Textures: 2D textures from image files (in memory, on disk or in an archive) shared
// by file name, empty textures, render-target textures and cube textures. Textures of
// the default pool give their Direct3D texture up when the device is lost and make it
// again after the reset.
#pragma once

#include <kzzga.h>

#include "vyrdevice.h"
#include "vyrpixel.h"

// What a texture's Direct3D texture is.
#define VYR_TEXTURE_KIND_TARGET 0u   // render target, default pool
#define VYR_TEXTURE_KIND_MANAGED 1u  // made from a file or empty (managed, or dynamic)
#define VYR_TEXTURE_KIND_CUBE 2u

// The nine fields a texture has after its header. Off-screen targets begin with
// them too, and an animated texture copies its current frame's into its own, so each
// is bound and described like a texture.
struct VYRTEXTUREFIELDS {
  IDirect3DBaseTexture9* texture;  // null while released
  BYTE kind;                       // VYR_TEXTURE_KIND_*
  DWORD width;                     // of level 0
  DWORD height;
  D3DCOLOR color_key;  // texels of this colour became transparent black; 0 = none
  DWORD format;        // D3DFORMAT of level 0
  DWORD level_count;
  DWORD dynamic;  // 1: default pool with dynamic usage
  char* name;     // the file name it was made from (the sharing key), or null
};

// A texture, description "VYRITEXTURE"; also the start of every texture-like object.
struct VYRITEXTURE {
  KZINTERFACE header;
  VYRTEXTUREFIELDS fields;
};

// From image data in memory (any file the D3DX loader reads), managed; `name` is
// copied and becomes the sharing key.
VYRAPI int VYRCreateTexture(void** out, const void* data, DWORD size, D3DCOLOR color_key, const char* name);
// Reads the whole file from the archive (or the disk when null) and makes a texture
// named after it; never shares the texture object. A picture decoded before with the same
// filter and key is not decoded again: the log adds "Add reference" to "File loaded".
VYRAPI int VYRLoadTexture(void** out, __KZZGA* archive, const char* file_name, D3DCOLOR color_key);
// The registered texture of exactly this name (letter case counts) with one more
// reference, or a new one as VYRLoadTexture makes it.
VYRAPI int VYRLoadTextureEx(void** out, __KZZGA* archive, const char* file_name, D3DCOLOR color_key);
// Decodes the pictures of the archive, every folder, on a thread of their own, for the
// textures a load will make of them soon: those start from the decoded pictures. Where
// the process may run on one processor only, the thread could only take turns with the
// load, and nothing is decoded ahead. 1 when the archive opened, else 0 and the code of
// the failed open.
VYRAPI int VYRDecodePicturesAhead(const char* archive_path);
// Drops the pictures decoded ahead that no texture took (a load has ended); always 1.
VYRAPI int VYRForgetPicturesAhead(void);
// An empty texture: format 0 takes device state 6; dynamic ones live in the default
// pool with dynamic usage, others are managed.
VYRAPI int VYRCreateNullTexture(void** out, DWORD width, DWORD height, VYRCOLORFORMAT format, DWORD level_count,
                                int dynamic);
// A render-target texture: one level, A8R8G8B8, default pool.
VYRAPI int VYRCreateTextureRT(void** out, DWORD width, DWORD height);
VYRAPI int VYRCreateCubeTexture(void** out, const void* data, DWORD size, const char* name);
VYRAPI int VYRLoadCubeTexture(void** out, __KZZGA* archive, const char* file_name);
// Shares cube textures by name as VYRLoadTextureEx shares textures.
VYRAPI int VYRLoadCubeTextureEx(void** out, __KZZGA* archive, const char* file_name);
// Drops one reference (as KZInterfaceClose does) and destroys the texture with the last
// one; 0 for null.
VYRAPI int VYRCloseTexture(void* texture);
// Device events; VYROBJEVENT_TEXTURE_DESC writes width, height and format (three
// DWORDs) to the record `parameter` points at. 0 for an object that is no texture.
VYRAPI int VYREventTexture(void* texture, DWORD code, KZITEM parameter);
// Binds the texture (or any object with the texture fields) on stage 0.
VYRAPI int VYRRenderTexture(void* texture);
VYRAPI int VYRRenderAnimTexture(void* texture);

// Locks a whole level (discarding a dynamic texture's old contents) and gives its
// texels, the row pitch through `pitch`; null for a cube texture, a null argument or
// a failed lock.
VYRAPI void* VYRTextureLock(void* texture, DWORD level, DWORD* pitch);
VYRAPI int VYRTextureUnlock(void* texture, DWORD level);
// The same for one face of a cube texture; null for other kinds.
VYRAPI void* VYRCubeTextureLock(void* texture, DWORD face, DWORD level, DWORD* pitch);
VYRAPI int VYRCubeTextureUnlock(void* texture, DWORD face, DWORD level);

// The fields; 0 (null) for a null texture.
VYRAPI DWORD VYRTextureGetWidth(void* texture);
VYRAPI DWORD VYRTextureGetHeight(void* texture);
VYRAPI DWORD VYRTextureGetColorFormat(void* texture);
VYRAPI D3DCOLOR VYRTextureGetSubColor(void* texture);
VYRAPI IDirect3DBaseTexture9* VYRTextureGetPtr(void* texture);
VYRAPI const char* VYRTextureGetDesc(void* texture);
