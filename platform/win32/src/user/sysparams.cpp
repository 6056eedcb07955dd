// System-wide settings, kept for this process only: the game changes them for its run
// and must not leave the machine changed.
#include <atomic>

#include <windows.h>

namespace {

std::atomic<bool> g_bBeep{true};

}  // namespace

BOOL SystemParametersInfoW(UINT action, UINT ui_param, PVOID pv_param, UINT) {
  switch (action) {
    case SPI_GETBEEP:
      if (pv_param == nullptr) break;
      *static_cast<BOOL*>(pv_param) = g_bBeep ? TRUE : FALSE;
      return TRUE;
    case SPI_SETBEEP:
      g_bBeep = ui_param != 0;
      return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
