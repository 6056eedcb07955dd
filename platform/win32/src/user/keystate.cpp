// The keyboard and mouse-button state: the system's (asynchronous) and each thread's.
#include <atomic>

#include "user_state.h"

namespace bxuser {
namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

std::atomic<bool> g_async_down[256];

thread_local BYTE t_keys[256];

int KeyIndex(int key) { return key & 0xFF; }

void SetThreadKey(int key, bool down, bool flip) {
  BYTE& state = t_keys[KeyIndex(key)];
  if (flip) state ^= kToggled;
  state = down ? (state | kDown) : (state & ~kDown);
}

// Keeps a generic Shift, Control or Alt down while either side is.
void UpdateGenericKey(BYTE side_key, int generic_key) {
  bool either = (t_keys[side_key] & kDown) || (t_keys[side_key ^ 1] & kDown);
  t_keys[generic_key] = either ? (t_keys[generic_key] | kDown) : (t_keys[generic_key] & ~kDown);
}

void UpdateButtons(WPARAM flags) {
  SetThreadKey(VK_LBUTTON, (flags & MK_LBUTTON) != 0, false);
  SetThreadKey(VK_RBUTTON, (flags & MK_RBUTTON) != 0, false);
  SetThreadKey(VK_MBUTTON, (flags & MK_MBUTTON) != 0, false);
  SetThreadKey(VK_XBUTTON1, (flags & MK_XBUTTON1) != 0, false);
  SetThreadKey(VK_XBUTTON2, (flags & MK_XBUTTON2) != 0, false);
}

}  // namespace

void SetAsyncKey(int key, bool down) { g_async_down[KeyIndex(key)].store(down, std::memory_order_relaxed); }

bool AsyncKeyDown(int key) { return g_async_down[KeyIndex(key)].load(std::memory_order_relaxed); }

WPARAM AsyncMouseKeyFlags() {
  WPARAM flags = 0;
  if (AsyncKeyDown(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (AsyncKeyDown(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (AsyncKeyDown(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (AsyncKeyDown(VK_XBUTTON1)) flags |= MK_XBUTTON1;
  if (AsyncKeyDown(VK_XBUTTON2)) flags |= MK_XBUTTON2;
  if (AsyncKeyDown(VK_SHIFT)) flags |= MK_SHIFT;
  if (AsyncKeyDown(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

void UpdateThreadKeyState(const QueuedMessage& message) {
  const MSG& msg = message.msg;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      bool first_press = down && (msg.lParam & (1 << 30)) == 0;
      int key = static_cast<int>(msg.wParam);
      if (message.side_key != 0) {
        SetThreadKey(message.side_key, down, first_press);
        UpdateGenericKey(message.side_key, key);
        if (first_press) t_keys[KeyIndex(key)] ^= kToggled;
      } else {
        SetThreadKey(key, down, first_press);
      }
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
      UpdateButtons(msg.wParam);
      break;
    default:
      break;
  }
}

}  // namespace bxuser

using namespace bxuser;

SHORT GetAsyncKeyState(int key) {
  if (OnVideoThread()) PumpSdlEvents();
  return AsyncKeyDown(key) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int key) {
  BYTE state = t_keys[KeyIndex(key)];
  return static_cast<SHORT>(((state & kDown) ? 0x8000 : 0) | ((state & kToggled) ? 1 : 0));
}
