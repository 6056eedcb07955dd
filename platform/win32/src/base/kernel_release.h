// The running kernel's release text as the version numbers GetVersionExA reports.
#pragma once

#include "win32/wintypes.h"

namespace bxwin {

// "6.8.0-45-generic" is 6, 8 and 0; fields the text lacks stay 0.
void ParseKernelRelease(const char* release, DWORD* major, DWORD* minor, DWORD* patch);

}  // namespace bxwin
