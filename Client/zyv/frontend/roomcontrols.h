// The room's control makers: pictures of the room's archive, texts without a picture and
// buttons whose states are cells of one picture, placed in pixels of the 1024 by 768
// layout, either as screen overlays (2D) or as flat quads of the 3D pass.
#pragma once

#include "shell/uicbutton.h"
#include "shell/uicomponent.h"

extern const char* const kRoomArchive;  // ".\Textures\room.zga"
extern const char* const kRoomButtons;  // "Room_btn.png" in it

enum RoomLayer { kRoom3D = 0, kRoom2D = 1 };

// A picture of the room's archive, hidden; a null `source` takes the whole picture.
zyvUIComponent* RoomPicture(float x, float y, float width, float height, float depth, RoomLayer layer, const char* file,
                            const __KZRECT* source);
// A text control without a picture, shown and empty.
zyvUIComponent* RoomText(float x, float y, float width, float height, float depth, FontResource* font, D3DCOLOR colour,
                         DWORD format);
// The four state cells of a button.
struct ButtonCells {
  const __KZRECT* normal;  // null: no picture while neither hovered nor pressed
  __KZRECT hover;
  __KZRECT pressed;
  __KZRECT disabled;
};
// A button of `file` in the room's archive, shown, in state normal; a null `cells` makes
// a click area without a picture.
zyvUICButton* RoomButton(float x, float y, float width, float height, float depth, RoomLayer layer, const char* file,
                         const ButtonCells* cells);
// Draws a control when it exists; a button without a normal picture shows its quad
// only while hovered or pressed.
void RenderRoomControl(zyvUIComponent* control, float dt);
inline void ShowControl(zyvUIComponent* control, bool shown) {
  if (control != nullptr) control->m_bVisible = shown ? 1 : 0;
}
inline bool ControlShown(const zyvUIComponent* control) { return control != nullptr && control->m_bVisible; }
inline void SetButtonState(zyvUICButton* button, int state) {
  if (button != nullptr) button->SetState(state);
}
