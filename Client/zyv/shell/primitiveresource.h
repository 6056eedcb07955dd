// The rectangle of a UI control: a reference-counted wrapper of an engine rectangle
// primitive, with the transform-node view of the primitive as its second base.
#pragma once

#include "shell/meshresource.h"
#include "shell/resourceobject.h"

#define RESOURCE_KIND_PRIMITIVE 0x4999F771u

class PrimitiveResource : public ResourceObject, public MeshDepict {
 public:
  PrimitiveResource();

  int Create() override;  // the depict view follows the handle
  int Close() override;   // closes the primitive

  VYRIPRIMITIVE* Primitive() const { return static_cast<VYRIPRIMITIVE*>(m_pHandle); }

  // The engine rectangle of the system vertex declaration `declaration` (3: the
  // screen-space quad every 2D picture uses); 0, with no handle, when the engine
  // cannot make it.
  int CreateRect(DWORD declaration);
  // The screen rectangle at `depth` with `colour` at all four corners; 0xFFFFFFFF
  // shows the texture in its own colours.
  int SetRect2D(int left, int top, int right, int bottom, float depth, D3DCOLOR colour);
  // The same from one array (left, top, right, bottom); a colour of -1 is white.
  int SetRect2D(const int rect[4], float depth, int colour);
  int LoadTexture(__KZZGA* archive, const char* name, DWORD flags);
  int Render();

  // The primitive's texture (no reference taken), or null.
  void* GetTexture() const;
  // The primitive drops its reference to the texture it had and takes one on `texture`.
  int SetTexture(void* texture);
  // The screen rectangle at `depth` in one colour for all four corners, showing the
  // part (left_u, top_v)-(right_u, bottom_v) of the texture (0 to 1).
  int SetRectEx(int left, int top, int right, int bottom, float depth, D3DCOLOR colour, float left_u, float top_v,
                float right_u, float bottom_v);
};

// A fresh resource (reference count 1, no handle) through `out`; 0, with `out`
// untouched, when it cannot be allocated.
int CreatePrimitiveResource(PrimitiveResource** out);

// Places the next 2D draws in pixels of the window's client rectangle.
void SetScreenFlatTransform();
// The blending of a translucent 2D draw: `alpha` (0 to 255) as the draw's opacity,
// blending on or off by `on`.
void SetAlphaBlendState(int on, int alpha);
