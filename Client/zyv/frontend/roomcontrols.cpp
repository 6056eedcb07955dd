/*
 * Builds the room's controls and draws them one at a time. Pictures and pictured buttons share one
 * archive, and each maker returns a new control that its caller keeps and later destroys. Whether
 * a button has a picture at rest is settled when its textures are loaded and read back at drawing,
 * so buttons without one have to be drawn through RenderRoomControl.
 */
#include "frontend/roomcontrols.h"

const char* const kRoomArchive = ".\\Textures\\room.zga";
const char* const kRoomButtons = ".\\Textures\\Room_btn.png";

zyvUIComponent* RoomPicture(float x, float y, float width, float height, float depth, RoomLayer layer, const char* file,
                            const __KZRECT* source) {
  auto* picture = new zyvUIComponent();
  picture->CreateFrame(x, y, width, height, depth, kRoomArchive, file, source, layer);
  picture->m_bBlend = 1;
  return picture;
}

zyvUIComponent* RoomText(float x, float y, float width, float height, float depth, FontResource* font, D3DCOLOR colour,
                         DWORD format) {
  auto* text = new zyvUIComponent();
  text->CreateFrame(x, y, width, height, depth, WideString(), WideString(), nullptr, kRoom2D);
  text->m_bDrawQuad = 0;
  text->SetFont(font, colour, 0, 0);
  text->SetTextFormat(format);
  text->m_bVisible = 1;
  return text;
}

zyvUICButton* RoomButton(float x, float y, float width, float height, float depth, RoomLayer layer, const char* file,
                         const ButtonCells* cells) {
  auto* button = new zyvUICButton();
  button->m_bVisible = 1;
  // Without cells the button keeps its rectangle for the mouse but draws no quad.
  if (cells == nullptr) {
    button->CreateFrame(x, y, width, height, depth, WideString(), WideString(), nullptr, layer);
    button->m_bDrawQuad = 0;
    return button;
  }
  // The frame takes one source cell at creation; with no normal cell the hover cell fills in.
  button->CreateFrame(x, y, width, height, depth, kRoomArchive, file,
                      cells->normal != nullptr ? cells->normal : &cells->hover, layer);
  button->m_bBlend = 1;
  button->LoadTextures(kRoomArchive, cells->normal != nullptr ? file : "", file, file, file, "");
  const __KZRECT none{0, 0, 0, 0};
  button->SetStateRects(cells->normal != nullptr ? *cells->normal : none, cells->hover, cells->pressed, cells->disabled,
                        none);
  button->SetState(kButtonNormal);
  return button;
}

void RenderRoomControl(zyvUIComponent* control, float dt) {
  if (control == nullptr) return;
  // Only buttons get the quad switched per frame. The hover texture test below keeps click areas
  // out, whose m_bDrawQuad has to stay 0.
  auto* button = control->IsKindOf(&classzyvUICButton) ? static_cast<zyvUICButton*>(control) : nullptr;
  // A button with pictures for hover and press but none for rest.
  if (button != nullptr && button->m_pStateTexture[kButtonNormal] == nullptr &&
      button->m_pStateTexture[kButtonHover] != nullptr)
    button->m_bDrawQuad = button->m_nState == kButtonHover || button->m_nState == kButtonPressed;
  control->Render(dt);
}
