// Pictures decoded once: the same file loaded for many textures (an effect's sprite for
// every character that shows it) is decoded the first time only, and every later texture
// shares the first one's Direct3D texture until it is written.
#pragma once

#include <d3d9.h>

namespace vyr {

// A managed texture from image data in memory, as D3DXCreateTextureFromFileInMemoryEx
// makes it with the file's size, format and whole mip chain, the filter and the colour
// key. Data already decoded with the same filter and key is not decoded again: the
// texture made then, which is kept, is handed out again (one more reference) and
// *was_kept is set.
HRESULT CreatePictureTexture(IDirect3DDevice9* device, const void* data, UINT size, DWORD filter, D3DCOLOR color_key,
                             IDirect3DTexture9** texture, bool* was_kept);

// How many times the kept pictures were looked up (for tests: once per texture made).
size_t PictureLookups();

// The texture to write instead of `texture`: `texture` itself when its holder is the
// only one (or it is not managed), otherwise a new managed copy of it with one reference,
// which the caller puts in its place, so the other holders keep what they had; null when
// no copy could be made.
IDirect3DTexture9* TextureForWriting(IDirect3DDevice9* device, IDirect3DTexture9* texture);

// Drops every kept picture (the device closes).
void ForgetDecodedPictures();

// The bytes the kept pictures hold: their files and their textures' texels.
size_t DecodedPictureBytes();

}  // namespace vyr
