// What the HUD, result, tutorial and game screen tests share: a control's text and the
// source rectangle its picture shows.
#pragma once

#include <string>

#include "shell/uicomponent.h"

inline std::u16string TextOf(const zyvUIComponent* control) {
  return control != nullptr && control->m_strText.text != nullptr ? std::u16string(control->m_strText.text) : u"";
}

inline __KZRECT SourceOf(const zyvUIComponent* control) {
  __KZRECT rect{};
  zyvUIComponent::UVToRect(VYRPrimitiveGetTexture(control->Quad()), control->m_fUV, &rect);
  return rect;
}

inline bool SameRect(const __KZRECT& a, const __KZRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
