/*
 * Builds the pictures, buttons and labels of the front-end screens and wraps the calls a screen
 * makes on them. Row and Column cut a picture into the four cells that MakeButton hands to its
 * button. The drawing and pointer helpers go through Visible, so a null or hidden control neither
 * draws nor takes input. The setters check for null only, so a hidden control can be filled before
 * it is shown.
 */
#include "frontend/frontcontrols.h"

namespace frontui {

// Cell i starts at left + i * width, so neighbours share an edge: Row(10, 20, 30, 15) gives normal
// {10, 20, 40, 35} and disabled {100, 20, 130, 35}.
Cells Row(LONG left, LONG top, LONG width, LONG height) {
  Cells cells;
  __KZRECT* out[4] = {&cells.normal, &cells.hover, &cells.pressed, &cells.disabled};
  for (LONG i = 0; i < 4; ++i) *out[i] = __KZRECT{left + i * width, top, left + (i + 1) * width, top + height};
  return cells;
}

Cells Column(LONG left, LONG top, LONG width, LONG height) {
  Cells cells;
  __KZRECT* out[4] = {&cells.normal, &cells.hover, &cells.pressed, &cells.disabled};
  for (LONG i = 0; i < 4; ++i) *out[i] = __KZRECT{left, top + i * height, left + width, top + (i + 1) * height};
  return cells;
}

bool Visible(const zyvUIComponent* control) { return control != nullptr && control->m_bVisible; }

void Show(zyvUIComponent* control, int show) {
  if (control != nullptr) control->m_bVisible = show;
}

void ShowAll(std::initializer_list<zyvUIComponent*> controls, int show) {
  for (zyvUIComponent* control : controls) Show(control, show);
}

void Draw(zyvUIComponent* control, float elapsed) {
  if (Visible(control)) control->Render(elapsed);
}

bool Inside(zyvUIComponent* control, float x, float y) { return Visible(control) && control->HitTest(x, y); }

bool Down(zyvUIComponent* control, float x, float y) { return Visible(control) && control->OnLButtonDown(x, y); }

bool Up(zyvUIComponent* control, float x, float y) { return Visible(control) && control->OnLButtonUp(x, y); }

int OfferMove(std::initializer_list<zyvUIComponent*> controls, float x, float y) {
  int taken = 0;
  // Stopping at the first taker would leave the later controls without the call.
  for (zyvUIComponent* control : controls)
    if (Visible(control)) taken |= control->OnMouseMove(x, y);
  return taken;
}

// The place is computed once from where the panel is now, so a panel that moves needs this called
// again.
void PlaceOn(zyvUIComponent* control, const zyvUIComponent* panel, float dx, float dy) {
  if (control != nullptr && panel != nullptr) control->SetPosition(panel->m_fX + dx, panel->m_fY + dy);
}

zyvUIComponent* MakePicture(float x, float y, float w, float h, const char* archive, const char* picture,
                            const __KZRECT& cell) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(x, y, w, h, kControlDepth, archive, picture, &cell, 1);
  control->m_bBlend = 1;
  return control;
}

zyvUICButton* MakeButton(float x, float y, float w, float h, const char* archive, const char* picture,
                         const Cells& cells) {
  auto* button = new zyvUICButton();
  button->CreateFrame(x, y, w, h, kControlDepth, archive, picture, &cells.normal, 1);
  // One picture serves the four states, which differ only by the rectangles set next.
  button->LoadTextures(archive, picture, picture, picture, picture, WideString());
  button->SetStateRects(cells.normal, cells.hover, cells.pressed, cells.disabled, cells.normal);
  button->m_bBlend = 1;
  return button;
}

zyvUIComponent* MakeText(float x, float y, float w, float h, FontResource* font, D3DCOLOR color) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(x, y, w, h, kControlDepth, WideString(), WideString(), nullptr, 1);
  // A label is given no picture cell, so its quad is switched off.
  control->m_bDrawQuad = 0;
  control->SetFont(font, color, 0, 0);
  return control;
}

void SetText(zyvUIComponent* control, const WideString& text) {
  // A WideString may hold a null pointer; an empty text is passed on instead.
  if (control != nullptr) control->SetWrappedText(text.text != nullptr ? text.text : u"", 0);
}

void SetNumber(zyvUIComponent* control, int value) {
  WideString text;
  text.Format("%d", value);
  SetText(control, text);
}

// The cast is unchecked: `control` must be null or really a zyvUICButton.
void SetStateOf(zyvUIComponent* control, int state) {
  if (control != nullptr) static_cast<zyvUICButton*>(control)->SetState(state);
}

}  // namespace frontui
