// How the texel formats of textures and lockable surfaces sit in memory and in GL.
#pragma once

#include <d3d9.h>

#include "gl_api.h"

namespace bxd3d9 {

struct PixelLayout {
  D3DFORMAT format;
  UINT bytes;           // per texel
  GLenum internal;      // GL storage
  GLenum pixel_format;  // GL layout of the bytes in memory
  GLenum pixel_type;
};

// Null for a format textures cannot have.
const PixelLayout* FindPixelLayout(D3DFORMAT format);

}  // namespace bxd3d9
