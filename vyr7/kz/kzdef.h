// Common definitions of the base library's C interface.
#pragma once

#include <windows.h>

#ifdef __cplusplus
#define KZ_EXTERN_C extern "C"
#else
#define KZ_EXTERN_C
#endif

#define KZAPI KZ_EXTERN_C __attribute__((visibility("default")))

typedef DWORD KZERRORCODE;

// Items of arrays and any slot that may carry a pointer are pointer-sized.
typedef uintptr_t KZITEM;
