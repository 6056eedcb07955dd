// System-wide settings, kept for this process only: the game changes them for its run
// and must not leave the machine changed.
#include <atomic>
#include <cstring>
#include <mutex>

#include <windows.h>

namespace {

std::atomic<bool> g_bBeep{true};

// A fresh profile: every feature off, its shortcut available, active and confirmed.
struct AccessibilityStore {
  std::mutex lock;
  STICKYKEYS sticky{sizeof(STICKYKEYS), 0x000001FEu};
  TOGGLEKEYS toggle{sizeof(TOGGLEKEYS), 0x0000003Eu};
  FILTERKEYS filter{sizeof(FILTERKEYS), 0x0000007Eu, 1000, 1000, 500, 0};
};

AccessibilityStore& Store() {
  static AccessibilityStore store;
  return store;
}

// Copies one record in or out after the size checks the real call makes.
template <typename Record>
BOOL Exchange(Record* stored, UINT ui_param, PVOID pv_param, bool set) {
  auto* record = static_cast<Record*>(pv_param);
  if (record == nullptr || ui_param != sizeof(Record) || record->cbSize != sizeof(Record)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(Store().lock);
  if (set)
    memcpy(stored, record, sizeof(Record));
  else
    memcpy(record, stored, sizeof(Record));
  return TRUE;
}

}  // namespace

BOOL SystemParametersInfoW(UINT action, UINT ui_param, PVOID pv_param, UINT) {
  AccessibilityStore& store = Store();
  switch (action) {
    case SPI_GETBEEP:
      if (pv_param == nullptr) break;
      *static_cast<BOOL*>(pv_param) = g_bBeep ? TRUE : FALSE;
      return TRUE;
    case SPI_SETBEEP:
      g_bBeep = ui_param != 0;
      return TRUE;
    case SPI_GETSTICKYKEYS:
    case SPI_SETSTICKYKEYS:
      return Exchange(&store.sticky, ui_param, pv_param, action == SPI_SETSTICKYKEYS);
    case SPI_GETTOGGLEKEYS:
    case SPI_SETTOGGLEKEYS:
      return Exchange(&store.toggle, ui_param, pv_param, action == SPI_SETTOGGLEKEYS);
    case SPI_GETFILTERKEYS:
    case SPI_SETFILTERKEYS:
      return Exchange(&store.filter, ui_param, pv_param, action == SPI_SETFILTERKEYS);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
