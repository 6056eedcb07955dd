// Display modes of the first display. SDL changes modes only for its full-screen
// windows, so the desktop mode is never switched.
#include "user_state.h"

namespace bxuser {
namespace {

// Writes just the fields it flags in dmFields. The depth is the storage size, so a format with 24
// colour bits in 4 bytes reports 32.
void FillMode(const SDL_DisplayMode& sdl, DEVMODEW* mode) {
  mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  mode->dmBitsPerPel = SDL_BYTESPERPIXEL(sdl.format) * 8u;
  mode->dmPelsWidth = static_cast<DWORD>(sdl.w);
  mode->dmPelsHeight = static_cast<DWORD>(sdl.h);
  mode->dmDisplayFrequency = static_cast<DWORD>(sdl.refresh_rate);
}

// The request with the fields it leaves out taken from `base`.
DEVMODEW Completed(const DEVMODEW& request, const DEVMODEW& base) {
  // A value without its dmFields flag is ignored. A request flagging only 800 and 600 over a
  // desktop of 1920x1080, 32 bits, 60 Hz becomes 800x600, 32 bits, 60 Hz.
  DEVMODEW mode = base;
  if (request.dmFields & DM_BITSPERPEL) mode.dmBitsPerPel = request.dmBitsPerPel;
  if (request.dmFields & DM_PELSWIDTH) mode.dmPelsWidth = request.dmPelsWidth;
  if (request.dmFields & DM_PELSHEIGHT) mode.dmPelsHeight = request.dmPelsHeight;
  if (request.dmFields & DM_DISPLAYFREQUENCY) mode.dmDisplayFrequency = request.dmDisplayFrequency;
  return mode;
}

bool SameMode(const DEVMODEW& a, const DEVMODEW& b) {
  return a.dmBitsPerPel == b.dmBitsPerPel && a.dmPelsWidth == b.dmPelsWidth && a.dmPelsHeight == b.dmPelsHeight &&
         a.dmDisplayFrequency == b.dmDisplayFrequency;
}

}  // namespace
}  // namespace bxuser

using namespace bxuser;

BOOL EnumDisplaySettingsW(LPCWSTR device, DWORD mode_number, DEVMODEW* mode) {
  if (device != nullptr || mode == nullptr || !EnsureVideo()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Both special numbers mean the desktop mode; other numbers index SDL's mode list of display 0.
  bool desktop = mode_number == ENUM_CURRENT_SETTINGS || mode_number == ENUM_REGISTRY_SETTINGS;
  // FALSE past the last mode is what ends an enumerating loop, such as the one in
  // ChangeDisplaySettingsW. No error is set for it.
  if (!desktop && mode_number >= static_cast<DWORD>(SDL_GetNumDisplayModes(0))) return FALSE;
  SDL_DisplayMode sdl;
  int result =
      desktop ? SDL_GetDesktopDisplayMode(0, &sdl) : SDL_GetDisplayMode(0, static_cast<int>(mode_number), &sdl);
  if (result != 0) return FALSE;
  FillMode(sdl, mode);
  return TRUE;
}

// Answers without switching anything. Null asks for the desktop mode, which is still in place, so
// it succeeds, as does a request equal to that mode.
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD) {
  if (mode == nullptr) return DISP_CHANGE_SUCCESSFUL;
  DEVMODEW desktop{};
  if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &desktop)) return DISP_CHANGE_FAILED;
  DEVMODEW wanted = Completed(*mode, desktop);
  if (SameMode(wanted, desktop)) return DISP_CHANGE_SUCCESSFUL;
  DEVMODEW listed{};
  // A mode the display lists but that is not the desktop's is DISP_CHANGE_FAILED; one it doesn't
  // list is DISP_CHANGE_BADMODE.
  for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &listed); ++i)
    if (SameMode(wanted, listed)) return DISP_CHANGE_FAILED;
  return DISP_CHANGE_BADMODE;
}
