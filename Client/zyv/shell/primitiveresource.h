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
