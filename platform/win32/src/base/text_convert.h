// Conversions between the system's 8-bit code page and the UTF-8 that the operating
// system speaks, for the layer's own "A" functions.
#pragma once

#include <string>

#include "win32/wintypes.h"

namespace bxwin {

std::string AnsiToUtf8(const char* text);
std::string Utf8ToAnsi(const char* text);
std::string WideToUtf8(const WCHAR* text);

// ASCII text is the same in every code page; callers on the crash path use this to
// avoid any conversion (and allocation) for plain paths.
bool IsAscii(const char* text);

}  // namespace bxwin
