// A D3DX font of the engine held as a resource: face, height, weight and slant, made
// again whenever they are set.
#pragma once

#include "shell/resourceobject.h"
#include "vyrdxfont.h"

#define RESOURCE_KIND_FONT 0x059FB15Au
#define FONT_FACE_LENGTH 64

class FontResource : public ResourceObject {
 public:
  FontResource();

  // A fresh font resource through `out`; 0 when it cannot be allocated.
  static int Create(FontResource** out);

  // Copies at most 63 characters of the face, then makes the engine font.
  int SetParams(const WCHAR* face_name, int height, int weight, int italic);
  int Create() override;
  int Close() override;

  __VYRDXFONT* Font() const { return static_cast<__VYRDXFONT*>(m_pHandle); }

  WCHAR faceName[FONT_FACE_LENGTH] = {};
  INT height = 0;
  INT weight = 0;
  INT italic = 0;
};
