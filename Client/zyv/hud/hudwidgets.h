// The control makers the result and tutorial screens share: pictures and texts placed
// in screen pixels of the 1024 by 768 layout, each drawn with alpha blending.
#pragma once

#include "shell/uicbutton.h"
#include "shell/uicomponent.h"

// The result screen's pictures, and the text colours and formats of its figures.
const char* const kResultArchive = ".\\Textures\\ResultScene.zga";
const char* const kResultButtons = ".\\Textures\\Result_btn.png";
const char* const kCommonsArchive = ".\\Textures\\commons.zga";
const char* const kRankMarkPicture = ".\\Textures\\rankmark.png";
const D3DCOLOR kHudWhite = 0xFFFFFFFF;
const D3DCOLOR kHudYellow = 0xFFFFFF00;
const DWORD kHudLeft = 4, kHudCentred = 5, kHudRight = 6;

// A picture of `archive`, shown; a null `source` takes the whole picture.
zyvUIComponent* MakeHudPicture(const char* archive, const char* file, float x, float y, float width, float height,
                               float depth, const __KZRECT* source);
// A text control without a picture, shown and empty, in `format` (4 left, 5 centred,
// 6 right).
zyvUIComponent* MakeHudText(float x, float y, float width, float height, float depth, FontResource* font,
                            D3DCOLOR color, DWORD format);
// A button of `archive` whose hover and pressed cells are of the same picture; a
// non-null `normal` gives the normal cell too.
zyvUICButton* MakeHudButton(const char* archive, const char* file, float x, float y, float width, float height,
                            float depth, const __KZRECT* frame, const __KZRECT* normal, const __KZRECT& hover,
                            const __KZRECT& pressed);
// Shows or hides a control; a missing control is left alone.
inline void ShowHud(zyvUIComponent* control, bool shown) {
  if (control != nullptr) control->m_bVisible = shown ? 1 : 0;
}
inline bool HudShown(const zyvUIComponent* control) { return control != nullptr && control->m_bVisible; }
// Sets a control's text from 8-bit text (none for a missing control).
void SetHudText(zyvUIComponent* control, const char* text);
void SetHudText(zyvUIComponent* control, const WideString& text);
