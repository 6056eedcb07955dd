#include "kzerror.h"

namespace {
// Each thread keeps its own last error; it starts at 1, as the library's code table
// has no code 1 and no operation has failed yet.
thread_local KZERRORCODE t_last_error = 1;
}  // namespace

KZERRORCODE KZErrorSetCode(KZERRORCODE code) {
  t_last_error = code;
  SetLastError(code);
  return code;
}

KZERRORCODE KZErrorMakeCode(DWORD error_class, DWORD result) {
  return KZErrorSetCode((error_class << 16) | result);
}

KZERRORCODE KZErrorGetCode(void) { return t_last_error; }

DWORD KZErrorGetCodeClass(void) { return t_last_error >> 16; }

DWORD KZErrorGetCodeResult(void) { return t_last_error & 0xFFFF; }
