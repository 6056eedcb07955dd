#include "shell/textentry.h"

#include <imm.h>

void SetAlphanumericInput(HWND window) {
  HIMC context = ImmGetContext(window);
  ImmSetConversionStatus(context, 0, 0);
  ImmReleaseContext(window, context);
}

void BeginTextEntry(HWND edit, int limit) {
  if (edit == nullptr) return;
  SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  SetWindowTextW(edit, u"");
  SetFocus(edit);
  SetAlphanumericInput(edit);
}
