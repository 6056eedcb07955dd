// The last-error code of the base library, the engine and the file library, and the
// crash handler. A code holds its class in the high 16 bits (1 base and file library,
// 2 engine) and the result in the low 16 bits.
#pragma once

#include "kzdef.h"

#define KZ_ERROR_OUT_OF_MEMORY 0x1000Bu
#define KZ_ERROR_ARCHIVE_OPEN 0x1000Cu
#define KZ_ERROR_FILE_OPEN 0x1000Eu
#define KZ_ERROR_NO_ARCHIVE 0x1000Fu
#define KZ_ERROR_INVALID_ARGUMENT 0x10010u
#define KZ_ERROR_OUTPUT_OPEN 0x10011u
#define KZ_ERROR_ICONV_OPEN 0x10012u
#define KZ_ERROR_NOT_FOUND 0x10013u
#define KZ_ERROR_NOT_ZGA 0x10015u
#define KZ_ERROR_DECOMPRESS 0x10016u
#define KZ_ERROR_NO_MEMBER_SLOT 0x10017u
#define KZ_ERROR_INTERNAL_EXISTS 0x10018u
#define VYR_ERROR_OUT_OF_MEMORY 0x2000Bu
#define VYR_ERROR_WINDOW 0x2000Fu
#define VYR_ERROR_SECOND_FRAME 0x20018u
#define VYR_ERROR_BUFFER_RESTORE 0x2FFFEu

// Stores `code` as the calling thread's last error (and as its platform last error) and returns it.
KZAPI KZERRORCODE KZErrorSetCode(KZERRORCODE code);
KZAPI KZERRORCODE KZErrorMakeCode(DWORD error_class, DWORD result);
KZAPI KZERRORCODE KZErrorGetCode(void);
KZAPI DWORD KZErrorGetCodeClass(void);
KZAPI DWORD KZErrorGetCodeResult(void);

// Installs the crash handler as the unhandled-exception filter; returns the one it replaces.
KZAPI LPTOP_LEVEL_EXCEPTION_FILTER KZErrorDumpHandler(void);
