// Text input boxes: a hidden edit control of the frame's window does the editing and
// the input method, while the engine draws its text and a blinking caret with a D3DX
// font. Enter and Escape become events of the Event callback: 49 (a = the box, b = the
// output buffer, c = 13) once the text was copied out and the control emptied, and 48
// (c = 27) when the box gives its focus back.
#pragma once

#include "vyrdxfont.h"

#define VYR_WIN32INPUT_TEXT 260u
#define VYR_WIN32INPUT_LIMIT 255u
#define VYR_EVENT_INPUT_ESCAPE 48
#define VYR_EVENT_INPUT_ENTER 49

struct VYRWIN32INPUTARGS {
  WCHAR* output;  // VYR_WIN32INPUT_TEXT characters; receives the text on Enter
  int x, y, width, height;  // client coordinates of the frame's window
  int visible_characters;   // the step by which the view scrolls
  int password;             // 1: the text is drawn masked, one mark per character
  int caret_always;         // 1: the caret blinks even without the focus
};

// A text input box, description "VYRIWIN32INPUT".
struct VYRIWIN32INPUT {
  KZINTERFACE header;
  HWND window;  // the edit control
  DWORD index;  // boxes that existed before this one
  __KZRECT rect;
  DWORD focused;
  WCHAR* output;
  int caret;  // in characters, followed from the control's messages
  DWORD limit;
  int visible_characters;
  int first_visible;
  int caret_columns;
  WCHAR text[VYR_WIN32INPUT_TEXT];        // a copy of the control's text
  WCHAR caret_line[VYR_WIN32INPUT_TEXT];  // blanks up to the caret, then the caret mark
  DWORD caret_always;
  float blink_time;  // 0 to 0.8 seconds; the caret shows below 0.4
  WNDPROC previous_procedure;
};

// 0 without arguments or frame window, and with error 0x1000B when the list of boxes
// cannot be made.
VYRAPI int VYRCreateWin32Input(void** out, const VYRWIN32INPUTARGS* args);
VYRAPI int VYRCloseWin32Input(void* box);
// The rectangle becomes (x, y, x + width, y + height) and the control moves there;
// the move's result, 0 for null.
VYRAPI int VYRWin32InputSetLocation(VYRIWIN32INPUT* box, int x, int y, int width, int height);
// The rectangle's four values are taken as x, y, width and height.
VYRAPI int VYRWin32InputSetRect(VYRIWIN32INPUT* box, const __KZRECT* rect);
// The box (null: the frame's window) takes the keyboard focus; the previous focus
// window.
VYRAPI HWND VYRWin32InputSetFocus(VYRIWIN32INPUT* box);
VYRAPI int VYRWin32InputShowWindow(VYRIWIN32INPUT* box, int show_command);
// A point on the rectangle (edges included) focuses the box (or with take_focus 0 gives
// the focus to the frame's window) and answers 1; elsewhere the frame's window gets the
// focus and the answer is 0.
VYRAPI int VYRWin32InputCheckBound(VYRIWIN32INPUT* box, int x, int y, int take_focus);
// Draws the text and, for 0.4 of every 0.8 seconds while the box has the focus (or
// always shows its caret), the caret; the last draw's result.
VYRAPI int VYRWin32InputRender(VYRIWIN32INPUT* box, __VYRDXFONT* font, float elapsed);
// A non-empty text replaces the control's and puts the caret at its end.
VYRAPI int VYRWin32InputSetText(VYRIWIN32INPUT* box, const WCHAR* text);
