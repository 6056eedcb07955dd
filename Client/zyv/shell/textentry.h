// The hidden edit window the screens' text lines mirror: readying it for a line and
// the input method of a window.
#pragma once

#include <windows.h>

// Switches the window's input method to plain letters and digits (conversion status 0).
void SetAlphanumericInput(HWND window);
// Readies the edit window for a screen's text line: at most `limit` characters, empty,
// focused and alphanumeric. Nothing without a window.
void BeginTextEntry(HWND edit, int limit);
