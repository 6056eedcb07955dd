// What the bitmap and FreeType fonts share: the declaration of their 28-byte vertex
// and the drawing of one glyph quad.
#pragma once

#include "vyrfont.h"

namespace vyr {

// The declaration of VYRFONTVERTEX, made with the log silenced; null when it fails.
VYRIVD* CreateFontDeclaration();
// A quad of w x h pixels at (x, y) with texture coordinates 0 to 1, in `color`, as a
// strip of two triangles with the texture bound on stage 0.
HRESULT DrawFontQuad(VYRFONTVERTEX* quad, float x, float y, float w, float h, D3DCOLOR color);

}  // namespace vyr
