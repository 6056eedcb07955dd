// Code-page conversions. CP_ACP, the system's 8-bit code page, is CP949 (Korean);
// CP_UTF8 is the text the operating system speaks (argv, file names, terminal).
#pragma once

#include "win32/wintypes.h"

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u

#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_NO_BEST_FIT_CHARS 0x00000400u

#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_INVALID_FLAGS 1004u
#define ERROR_NO_UNICODE_TRANSLATION 1113u

// Both follow the real calls: a byte count of -1 converts through the terminator and
// counts it, an output size of 0 asks for the size needed, a short buffer fails with
// ERROR_INSUFFICIENT_BUFFER after filling it with the characters that fit.
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR source, int source_bytes, LPWSTR out, int out_chars);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR source, int source_chars, LPSTR out, int out_bytes,
                        LPCSTR default_char, LPBOOL used_default_char);
