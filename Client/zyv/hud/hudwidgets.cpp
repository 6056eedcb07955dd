/*
 * Makes the HUD's pictures, text lines and buttons with new and returns them already visible, so
 * releasing them falls to the caller. The text setters convert and wrap the string for such a
 * control.
 */
#include "hud/hudwidgets.h"

zyvUIComponent* MakeHudPicture(const char* archive, const char* file, float x, float y, float width, float height,
                               float depth, const __KZRECT* source) {
  auto* picture = new zyvUIComponent();
  picture->CreateFrame(x, y, width, height, depth, archive, file, source, 1);
  picture->m_bBlend = 1;
  picture->m_bVisible = 1;
  return picture;
}

zyvUIComponent* MakeHudText(float x, float y, float width, float height, float depth, FontResource* font,
                            D3DCOLOR color, DWORD format) {
  auto* text = new zyvUIComponent();
  text->CreateFrame(x, y, width, height, depth, WideString(), WideString(), nullptr, 1);
  text->m_bDrawQuad = 0;
  text->SetFont(font, color, 0, 0);
  text->SetTextFormat(format);
  text->m_bVisible = 1;
  return text;
}

zyvUICButton* MakeHudButton(const char* archive, const char* file, float x, float y, float width, float height,
                            float depth, const __KZRECT* frame, const __KZRECT* normal, const __KZRECT& hover,
                            const __KZRECT& pressed) {
  auto* button = new zyvUICButton();
  button->CreateFrame(x, y, width, height, depth, archive, file, frame, 1);
  button->m_bBlend = 1;
  // A null normal rectangle gives the resting state neither the file nor a cell, just the zero
  // rectangle the last two states also get. Hover and pressed take their cells from the file
  // either way.
  button->LoadTextures(archive, normal != nullptr ? file : "", file, file, "", "");
  const __KZRECT none{0, 0, 0, 0};
  button->SetStateRects(normal != nullptr ? *normal : none, hover, pressed, none, none);
  button->SetState(kButtonNormal);
  button->m_bVisible = 1;
  return button;
}

void SetHudText(zyvUIComponent* control, const char* text) {
  // A null control is skipped, so callers may pass a widget that was not made.
  if (control != nullptr) control->SetWrappedText(WideString(text).text, 0);
}

void SetHudText(zyvUIComponent* control, const WideString& text) {
  if (control != nullptr) control->SetWrappedText(text.text, 0);
}
