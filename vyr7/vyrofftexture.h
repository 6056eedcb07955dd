// Off-screen targets: a render-target texture with its own surface and, optionally,
// its own depth buffer, put in place of the device's render target while something
// is drawn into it, then bound like any texture.
#pragma once

#include "vyrtexture.h"

// An off-screen target, description "VYRIOFFTEXTURE"; it begins as a texture does.
struct __VYROFFTEXTURE {
  KZINTERFACE header;
  VYRTEXTUREFIELDS fields;  // a render-target texture (kind VYR_TEXTURE_KIND_TARGET)
  DWORD has_depth;
  DWORD target_index;                // the render target slot it takes: 0
  IDirect3DSurface9* surface;        // level 0 of the texture
  IDirect3DSurface9* depth_surface;  // or null
  IDirect3DSurface9* saved_target;   // the render target it replaced, while active
  IDirect3DSurface9* saved_depth;    // the depth buffer it replaced, while active
};

VYRAPI int VYRCreateOffTexture(__VYROFFTEXTURE** out, DWORD width, DWORD height, int with_depth);
VYRAPI int VYRCloseOffTexture(void* target);
// Device events as textures have them; 1, or 0 for null.
VYRAPI int VYREventOffTexture(void* target, DWORD code, KZITEM parameter);
// With `save`, first remembers the device's render target (and, with a depth buffer,
// its depth buffer) unless it already holds them; then draws into the target.
VYRAPI int VYROffTextureBegin(__VYROFFTEXTURE* target, int save);
// Puts back what begin remembered, when it remembered anything.
VYRAPI int VYROffTextureEnd(__VYROFFTEXTURE* target);
// Clears whatever the render target is now (VYRClearDevice); the target itself is
// not used.
VYRAPI int VYROffTextureClear(__VYROFFTEXTURE* target, int clear_target, int clear_depth, int clear_stencil);
