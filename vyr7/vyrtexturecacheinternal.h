// Pictures decoded once: the same file loaded for many textures (an effect's sprite for
// every character that shows it) is decoded the first time only, and every later texture
// gets its own copy of the texels that decode made.
#pragma once

#include <d3d9.h>

namespace vyr {

// A managed texture from image data in memory, as D3DXCreateTextureFromFileInMemoryEx
// makes it with the file's size, format and whole mip chain, the filter and the colour
// key. Data already decoded with the same filter and key is not decoded again: the new
// texture is filled with a copy of the texels kept from then.
HRESULT CreatePictureTexture(IDirect3DDevice9* device, const void* data, UINT size, DWORD filter, D3DCOLOR color_key,
                             IDirect3DTexture9** texture);

// Drops every kept picture (the device closes).
void ForgetDecodedPictures();

// The bytes the kept pictures hold: their files and their texels.
size_t DecodedPictureBytes();

}  // namespace vyr
