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
};

// A fresh resource (reference count 1, no handle) through `out`; 0, with `out`
// untouched, when it cannot be allocated.
int CreatePrimitiveResource(PrimitiveResource** out);
