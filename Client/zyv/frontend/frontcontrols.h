// The controls the front-end screens build their dialogs from: pictures, buttons with
// four state cells and text labels, created hidden, and the small steps the screens take
// on them (shown or not, a text, a state, where the pointer acts).
#pragma once

#include <initializer_list>

#include "shell/fontresource.h"
#include "shell/uicbutton.h"
#include "shell/uicomponent.h"

namespace frontui {

// The depth factor of the screens' overlay controls.
const float kControlDepth = 0.7f;

// Where a button's four state cells (normal, hover, pressed, state 3) lie in its picture.
struct Cells {
  __KZRECT normal, hover, pressed, disabled;
};
// Four cells side by side from (left, top).
Cells Row(LONG left, LONG top, LONG width, LONG height);
// Four cells one below the other from (left, top).
Cells Column(LONG left, LONG top, LONG width, LONG height);

bool Visible(const zyvUIComponent* control);
void Show(zyvUIComponent* control, int show);
void ShowAll(std::initializer_list<zyvUIComponent*> controls, int show);
void Draw(zyvUIComponent* control, float elapsed);
bool Inside(zyvUIComponent* control, float x, float y);
bool Down(zyvUIComponent* control, float x, float y);
bool Up(zyvUIComponent* control, float x, float y);
// Every listed control sees the move (hidden ones ignore it); 1 when one is under it.
int OfferMove(std::initializer_list<zyvUIComponent*> controls, float x, float y);
void PlaceOn(zyvUIComponent* control, const zyvUIComponent* panel, float dx, float dy);

// Made hidden, drawn blended.
zyvUIComponent* MakePicture(float x, float y, float w, float h, const char* archive, const char* picture,
                            const __KZRECT& cell);
zyvUICButton* MakeButton(float x, float y, float w, float h, const char* archive, const char* picture,
                         const Cells& cells);
zyvUIComponent* MakeText(float x, float y, float w, float h, FontResource* font, D3DCOLOR color);

void SetText(zyvUIComponent* control, const WideString& text);
void SetNumber(zyvUIComponent* control, int value);
// The state of a button.
void SetStateOf(zyvUIComponent* control, int state);

}  // namespace frontui
