// D3DX textures from image files in memory. The files and the rules that shape the
// texture (the size rounded up to powers of two for D3DX_DEFAULT, the colour key made
// transparent black, the mip chain, the filters, the format) are those of the image
// decoders, written down in d3dximage.h.
#pragma once

#include <d3d9.h>

#define D3DX_DEFAULT 0xFFFFFFFFu

#define D3DX_FILTER_NONE 0x00000001u
#define D3DX_FILTER_POINT 0x00000002u
#define D3DX_FILTER_LINEAR 0x00000003u
#define D3DX_FILTER_TRIANGLE 0x00000004u
#define D3DX_FILTER_BOX 0x00000005u
#define D3DX_FILTER_MIRROR_U 0x00010000u
#define D3DX_FILTER_MIRROR_V 0x00020000u
#define D3DX_FILTER_MIRROR_W 0x00040000u
#define D3DX_FILTER_MIRROR 0x00070000u
#define D3DX_FILTER_DITHER 0x00080000u

// The bytes are no image of a format D3DX reads.
#define D3DXERR_INVALIDDATA MAKE_D3DHRESULT(2905)

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
};

// What the file held.
struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

// Palettes are never produced: every texture made here has 32-bit texels.
struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

// Width and height of 0 or D3DX_DEFAULT take the file's, rounded up to powers of two;
// a level count of 0 or D3DX_DEFAULT makes the whole chain. Usage 0 or
// D3DUSAGE_DYNAMIC; a format of D3DFMT_UNKNOWN takes the file's (A8R8G8B8 or
// X8R8G8B8), any other is answered with the one the file gives. A colour key of 0 keys
// nothing. D3DXERR_INVALIDDATA for a broken or unknown file; `texture` is null on
// every failure.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mip_levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mip_filter, D3DCOLOR color_key, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY* palette, IDirect3DTexture9** texture);

// Not of D3DX: decodes a copy of a picture file's bytes on a thread of its own, so a
// texture made of the same bytes soon after (by the creator above) starts from that
// picture rather than decoding the file itself; one the thread has not begun by then is
// decoded by the creator as usual. A loader that knows the files it will make textures
// of hands them over early. Nothing where BxD3DXDecodesAhead is false.
void BxD3DXDecodeAhead(const void* data, UINT size);
// Whether pictures handed over are decoded ahead: only where the process may run on
// more than one processor; on one, the thread would only take turns with the load.
BOOL BxD3DXDecodesAhead();
// Drops the pictures decoded ahead that no texture took.
void BxD3DXForgetDecodedAhead();

// A managed cube texture of the file's size with the whole chain: the six faces of a
// DDS cube map, or one picture on all six faces.
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT size,
                                              IDirect3DCubeTexture9** texture);

// Writes the surface (lockable, in a render target's colour format: A8R8G8B8, X8R8G8B8,
// R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5 or A4R4G4B4) to the file as the given format;
// only D3DXIFF_JPG is written here, other formats fail with D3DERR_INVALIDCALL. The
// palette must be null. The source rectangle (right and bottom exclusive) is the part
// saved, null for the whole surface; one not inside the surface, or empty, fails. Paths
// accept '\' too. D3DERR_INVALIDCALL when the surface cannot be read or the file cannot
// be written.
HRESULT D3DXSaveSurfaceToFileA(LPCSTR path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* source_rect);
