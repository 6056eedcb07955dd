// String resources. The system's programs carry none, so every look-up reports a
// missing string, as the real call does for an id that does not exist.
#pragma once

#include "win32/wintypes.h"

// Copy the string `id` of `instance` into `buffer` and return its length; here always 0
// with ERROR_RESOURCE_NAME_NOT_FOUND, the buffer left empty when it has room.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int buffer_length);
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int buffer_length);
