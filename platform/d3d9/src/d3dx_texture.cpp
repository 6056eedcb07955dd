// D3DX textures from files in memory: the image decoders build the levels, which move
// into the texture's memory and on to GL.
#include <d3dx9tex.h>

#include "d3dximage.h"
#include "texture.h"

namespace {

// Maps a decoder result to the code D3DX callers expect; results without a case of their own
// become D3DERR_INVALIDCALL.
HRESULT ResultOf(d3dximage::Result result) {
  switch (result) {
    case d3dximage::Result::kOk:
      return D3D_OK;
    case d3dximage::Result::kInvalidData:
      return D3DXERR_INVALIDDATA;
    case d3dximage::Result::kOutOfMemory:
      return E_OUTOFMEMORY;
    default:
      return D3DERR_INVALIDCALL;
  }
}

// Fills the caller's optional info. The size and file format come from a second decode of the
// file, while the pixel format is that of the built texture, so the two can describe different
// stages. If the decode fails, info stays as it was and the texture is still created.
void Describe(const d3dximage::TextureImage& image, const void* data, UINT size, D3DXIMAGE_INFO* info) {
  if (info == nullptr) return;
  d3dximage::SourceImage source;
  if (d3dximage::DecodeImage(data, size, &source) != d3dximage::Result::kOk) return;
  info->Width = source.faces[0].width;
  info->Height = source.faces[0].height;
  info->Depth = 1;
  info->MipLevels = 1;
  info->Format = static_cast<D3DFORMAT>(image.format);
  // Six faces mean the file held a cube map; any other count is reported as a plain texture.
  info->ResourceType = source.faces.size() == 6 ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
  info->ImageFileFormat = static_cast<D3DXIMAGE_FILEFORMAT>(source.file_format);
}

// Moves every level of every face into the texture.
bool Fill(bxd3d9::TextureStorage& storage, d3dximage::TextureImage& image) {
  // The texels are moved out, so the image's pixels are spent afterwards, even when a later level
  // is refused and the result is false.
  for (UINT face = 0; face < image.faces.size(); ++face)
    for (UINT level = 0; level < image.faces[face].size(); ++level)
      if (!storage.AdoptLevel(face, level, std::move(image.faces[face][level].texels))) return false;
  return true;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mip_levels, DWORD usage, D3DFORMAT /*format*/,
                                            D3DPOOL pool, DWORD filter, DWORD mip_filter, D3DCOLOR color_key,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* /*palette*/,
                                            IDirect3DTexture9** texture) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  // D3DUSAGE_DYNAMIC is the one usage accepted besides 0; render target or mipmap generation flags
  // are refused.
  if (device == nullptr || data == nullptr || size == 0 || (usage != 0 && usage != D3DUSAGE_DYNAMIC))
    return D3DERR_INVALIDCALL;
  d3dximage::TextureRequest request;
  request.width = width;
  request.height = height;
  request.mip_levels = mip_levels;
  request.filter = filter;
  request.mip_filter = mip_filter;
  request.color_key = color_key;
  d3dximage::TextureImage image;
  HRESULT result = ResultOf(d3dximage::BuildTexture(data, size, request, &image));
  if (FAILED(result)) return result;
  Describe(image, data, size, info);
  const d3dximage::Picture& top = image.faces[0][0];
  IDirect3DTexture9* created = nullptr;
  // Size and level count come from the built image, not from the arguments, so the texture is
  // created to match the levels Fill will visit.
  result = device->CreateTexture(top.width, top.height, static_cast<UINT>(image.faces[0].size()), usage,
                                 static_cast<D3DFORMAT>(image.format), pool, &created, nullptr);
  if (FAILED(result)) return result;
  // The downcast holds only for a device of this library, whose textures are bxd3d9::Texture
  // objects.
  if (!Fill(*static_cast<bxd3d9::Texture*>(created), image)) {
    // Drops the half-filled texture; *texture is still null, so the caller sees no object.
    created->Release();
    return D3DERR_INVALIDCALL;
  }
  *texture = created;
  return D3D_OK;
}

void BxD3DXDecodeAhead(const void* data, UINT size) { d3dximage::DecodeAhead(data, size); }

BOOL BxD3DXDecodesAhead() { return d3dximage::DecodesAhead() ? TRUE : FALSE; }

void BxD3DXForgetDecodedAhead() { d3dximage::ForgetDecodedAhead(); }

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                              IDirect3DCubeTexture9** texture) {
  if (texture == nullptr) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (device == nullptr || data == nullptr || size == 0) return D3DERR_INVALIDCALL;
  d3dximage::TextureRequest request;
  // The other request fields keep their defaults, as this call has no arguments for them.
  request.cube = true;
  d3dximage::TextureImage image;
  HRESULT result = ResultOf(d3dximage::BuildTexture(data, size, request, &image));
  if (FAILED(result)) return result;
  IDirect3DCubeTexture9* created = nullptr;
  // Face 0 supplies the edge length and level count for the whole cube, so the other faces must
  // have the same number of levels for Fill to succeed.
  result = device->CreateCubeTexture(image.faces[0][0].width, static_cast<UINT>(image.faces[0].size()), 0,
                                     static_cast<D3DFORMAT>(image.format), D3DPOOL_MANAGED, &created, nullptr);
  if (FAILED(result)) return result;
  if (!Fill(*static_cast<bxd3d9::CubeTexture*>(created), image)) {
    created->Release();
    return D3DERR_INVALIDCALL;
  }
  *texture = created;
  return D3D_OK;
}
