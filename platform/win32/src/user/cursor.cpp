// Cursors, their visibility, the mouse capture, the cursor position and its
// confinement.
#include <algorithm>
#include <map>
#include <optional>

#include "icon_file.h"
#include "user_state.h"

namespace bxuser {
namespace {

// The entry owns its SDL cursor, which DestroyCursor frees. A shared one is handed out again by
// LoadCursorW and is not destroyed.
struct Cursor {
  SDL_Cursor* sdl = nullptr;
  bool shared = false;
};

// `current` is null or a key of `cursors`: SetCursor refuses unknown handles, and DestroyCursor
// clears it before erasing the entry.
struct CursorState {
  std::map<HCURSOR, Cursor> cursors;
  // Handles are made-up numbers, not pointers to follow: 0x20000, then 0x20010 and so on. Counting
  // upwards keeps a destroyed cursor's handle from naming a newer one.
  uintptr_t next_handle = 0x20000;
  HCURSOR arrow = nullptr;
  HCURSOR current = nullptr;
  // SetCursor(null) took the cursor off the screen; until a cursor is set at all, SDL's
  // own arrow shows.
  bool removed = false;
  // The cursor shows while this is 0 or more, so two hides need two shows.
  int display_count = 0;
  HWND capture = nullptr;
  // In screen coordinates with ordered corners; empty means no confinement.
  std::optional<RECT> clip;
  // The last position noted or set through SetCursorPos. GetCursorPos asks SDL instead.
  POINT known_position{};
};

// Guarded by StateLock().
CursorState& Cursors() {
  static CursorState state;
  return state;
}

HCURSOR AddCursorLocked(SDL_Cursor* sdl, bool shared) {
  CursorState& state = Cursors();
  auto handle = reinterpret_cast<HCURSOR>(state.next_handle);
  state.next_handle += 0x10;
  state.cursors[handle] = Cursor{sdl, shared};
  return handle;
}

// Shows the current cursor, or none while it is removed or the display count is negative.
void ApplyCursorLocked() {
  // On another thread only the recorded state changes; the next call on the video thread brings
  // SDL in line with it.
  if (!OnVideoThread()) return;
  CursorState& state = Cursors();
  auto found = state.cursors.find(state.current);
  if (found != state.cursors.end()) SDL_SetCursor(found->second.sdl);
  bool visible = !state.removed && state.display_count >= 0;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// The confinement as a rectangle of the window's client area, when they overlap.
bool ClipInWindow(const RECT& clip, const Window& window, SDL_Rect* out) {
  // Both rectangles are in screen coordinates until the overlap is moved to the client origin. A
  // clip from x 100 to 500 over a client area at 200, 640 wide, overlaps from 200 to 500 and gives
  // x 0, width 300.
  LONG left = std::max(clip.left, window.client_origin.x);
  LONG top = std::max(clip.top, window.client_origin.y);
  LONG right = std::min(clip.right, window.client_origin.x + window.client_size.cx);
  LONG bottom = std::min(clip.bottom, window.client_origin.y + window.client_size.cy);
  if (right <= left || bottom <= top) return false;
  *out = SDL_Rect{left - window.client_origin.x, top - window.client_origin.y, right - left, bottom - top};
  return true;
}

// A window that the clip doesn't overlap is left unconfined, just as when there is no clip.
void ApplyClipLocked(const Window& window) {
  if (!OnVideoThread() || window.sdl == nullptr) return;
  const std::optional<RECT>& clip = Cursors().clip;
  SDL_Rect area;
  if (clip && ClipInWindow(*clip, window, &area)) {
    SDL_SetWindowMouseRect(window.sdl, &area);
  } else {
    SDL_SetWindowMouseRect(window.sdl, nullptr);
  }
}

// The surface borrows the image's pixels, so `image` must stay alive until the surface is freed
// here.
SDL_Cursor* CursorFromImage(CursorImage& image) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.argb.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hot_x, image.hot_y);
  SDL_FreeSurface(surface);
  return cursor;
}

}  // namespace

// SDL's rectangle is relative to the client area, so it goes stale when the window moves or
// changes size. This works it out again from the stored clip.
void ApplyClipToWindow(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  if (Window* found = FindWindowLocked(window)) ApplyClipLocked(*found);
}

// Does nothing unless this window holds the capture, so one window's release can't take it from
// another.
void ReleaseCaptureOf(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  if (Cursors().capture != window) return;
  Cursors().capture = nullptr;
  if (OnVideoThread()) SDL_CaptureMouse(SDL_FALSE);
}

POINT KnownCursorPosition() {
  std::lock_guard<std::mutex> lock(StateLock());
  return Cursors().known_position;
}

// For callers that already hold StateLock(); the lock is not recursive, so KnownCursorPosition
// would hang them.
POINT KnownCursorPositionLocked() { return Cursors().known_position; }

void NoteCursorPosition(POINT point) {
  std::lock_guard<std::mutex> lock(StateLock());
  Cursors().known_position = point;
}

}  // namespace bxuser

using namespace bxuser;

// Returns the window that held the capture before. Null can mean that there was none or that the
// handle is invalid; only the latter sets the error.
HWND SetCapture(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  if (FindWindowLocked(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND previous = Cursors().capture;
  Cursors().capture = window;
  // Without the pointer inside the window SDL may refuse; the capture still holds here.
  if (OnVideoThread()) SDL_CaptureMouse(SDL_TRUE);
  return previous;
}

BOOL ReleaseCapture() {
  std::lock_guard<std::mutex> lock(StateLock());
  Cursors().capture = nullptr;
  if (OnVideoThread()) SDL_CaptureMouse(SDL_FALSE);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> lock(StateLock());
  return Cursors().capture;
}

BOOL ClipCursor(LPCRECT rect) {
  std::lock_guard<std::mutex> lock(StateLock());
  if (rect == nullptr) {
    Cursors().clip.reset();
  } else {
    // The corners may come in either order. Sorting them keeps left <= right and top <= bottom,
    // which the clamping in SetCursorPos relies on.
    RECT clip{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
              std::max(rect->top, rect->bottom)};
    Cursors().clip = clip;
  }
  // SDL keeps a confinement for each window, so a change has to reach all of them.
  for (Window* window : AllWindowsLocked()) ApplyClipLocked(*window);
  return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(StateLock());
    if (Cursors().clip) {
      *rect = *Cursors().clip;
      return TRUE;
    }
  }
  *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  if (!EnsureVideo() || !OnVideoThread()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(StateLock());
  if (const std::optional<RECT>& clip = Cursors().clip) {
    // The right and bottom edges are outside the clip: 100 to 200 allows 100 to 199. The inner max
    // keeps the upper bound from falling below the lower one for an empty clip, which std::clamp
    // does not allow.
    x = std::clamp<int>(x, clip->left, std::max(clip->left, clip->right - 1));
    y = std::clamp<int>(y, clip->top, std::max(clip->top, clip->bottom - 1));
  }
  if (SDL_WarpMouseGlobal(x, y) != 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // Recorded only after SDL has moved the pointer, so a refused move leaves the old position.
  Cursors().known_position = POINT{x, y};
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr || !EnsureVideo()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  *point = POINT{x, y};
  return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  if (name != IDC_ARROW) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  if (!EnsureVideo()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(StateLock());
  // Made at the first request and reused afterwards. A failure leaves it null, so the next call
  // tries again.
  if (Cursors().arrow == nullptr) {
    SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrow == nullptr) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
    }
    Cursors().arrow = AddCursorLocked(arrow, true);
  }
  return Cursors().arrow;
}

HCURSOR LoadCursorFromFileW(LPCWSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string host_path = Utf8FromWide(path);
  std::replace(host_path.begin(), host_path.end(), '\\', '/');
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(host_path, &bytes)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  CursorImage image;
  if (!ParseCursorFile(bytes.data(), bytes.size(), GetSystemMetrics(SM_CXCURSOR), &image)) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  if (!EnsureVideo()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // Reading, parsing and building the cursor happen before the lock is taken; only entering it in
  // the table needs the lock. A failure on the way leaves no handle behind.
  SDL_Cursor* cursor = CursorFromImage(image);
  if (cursor == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(StateLock());
  return AddCursorLocked(cursor, false);
}

BOOL DestroyCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(StateLock());
  CursorState& state = Cursors();
  auto found = state.cursors.find(cursor);
  if (found == state.cursors.end()) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
  }
  // Reports success but keeps the cursor, because later LoadCursorW calls return this same handle.
  if (found->second.shared) return TRUE;
  if (state.current == cursor) {
    // SDL falls back to its own arrow.
    state.current = nullptr;
    state.removed = false;
    // The cursor is no longer current by the time it is freed below. Clearing `removed` lets the
    // pointer show again if the display count allows it.
    ApplyCursorLocked();
  }
  SDL_FreeCursor(found->second.sdl);
  state.cursors.erase(found);
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(StateLock());
  CursorState& state = Cursors();
  if (cursor != nullptr && state.cursors.count(cursor) == 0) {
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return nullptr;
  }
  HCURSOR previous = state.current;
  state.current = cursor;
  // A null cursor hides the pointer whatever the display count is; setting a real one undoes that,
  // but not a negative count.
  state.removed = cursor == nullptr;
  ApplyCursorLocked();
  return previous;
}

// Calls add up, and the new count is returned: hide, hide, show from 0 gives -1, so the cursor
// stays hidden.
int ShowCursor(BOOL show) {
  std::lock_guard<std::mutex> lock(StateLock());
  CursorState& state = Cursors();
  state.display_count += show ? 1 : -1;
  ApplyCursorLocked();
  return state.display_count;
}
