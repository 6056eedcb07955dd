// The process's input context and its conversion status.
#include <imm.h>

#include <atomic>

#include "user_state.h"

struct HIMC__ {
  std::atomic<DWORD> conversion{IME_CMODE_ALPHANUMERIC};
  std::atomic<DWORD> sentence{IME_SMODE_NONE};
};

namespace bxuser {
namespace {

HIMC__& TheContext() {
  static HIMC__ context;
  return context;
}

}  // namespace

bool ImeComposes() { return (TheContext().conversion.load() & IME_CMODE_NATIVE) != 0; }

}  // namespace bxuser

HIMC ImmGetContext(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return &bxuser::TheContext();
}

BOOL ImmReleaseContext(HWND window, HIMC context) {
  return IsWindow(window) && context == &bxuser::TheContext() ? TRUE : FALSE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
  if (context != &bxuser::TheContext()) return FALSE;
  context->conversion = conversion;
  context->sentence = sentence;
  return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence) {
  if (context != &bxuser::TheContext()) return FALSE;
  if (conversion != nullptr) *conversion = context->conversion;
  if (sentence != nullptr) *sentence = context->sentence;
  return TRUE;
}
