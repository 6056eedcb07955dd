// Strings and code pages.
#pragma once

#include "kzdef.h"

// Converts system-code-page text to wide text in `buffer` (`length` units); the
// result is cut to the buffer and always terminated. Returns the buffer.
KZAPI WCHAR* KZGetUnicodeString(const char* text, WCHAR* buffer, DWORD length);
// Converts wide text to the system code page in `buffer` (`length` bytes), cut to
// whole characters and always terminated. Returns the buffer.
KZAPI char* KZGetASCString(const WCHAR* text, char* buffer, DWORD length);
