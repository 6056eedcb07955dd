// SDL events become window messages: keys with virtual-key codes, mouse moves, buttons
// and the wheel with MK_* flags, and the window events the system reports by sending.
#include <imm.h>

#include "user_state.h"

namespace bxuser {
namespace {

struct KeyCode {
  BYTE key;   // what the message carries
  BYTE side;  // the left or right key behind a generic one, else 0
};

KeyCode KeyFromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return {static_cast<BYTE>('A' + (code - SDL_SCANCODE_A)), 0};
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return {static_cast<BYTE>('1' + (code - SDL_SCANCODE_1)), 0};
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return {static_cast<BYTE>(VK_F1 + (code - SDL_SCANCODE_F1)), 0};
  if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24)
    return {static_cast<BYTE>(VK_F1 + 12 + (code - SDL_SCANCODE_F13)), 0};
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
    return {static_cast<BYTE>(VK_NUMPAD0 + 1 + (code - SDL_SCANCODE_KP_1)), 0};
  switch (code) {
    case SDL_SCANCODE_0: return {'0', 0};
    case SDL_SCANCODE_KP_0: return {VK_NUMPAD0, 0};
    case SDL_SCANCODE_RETURN: return {VK_RETURN, 0};
    case SDL_SCANCODE_KP_ENTER: return {VK_RETURN, 0};
    case SDL_SCANCODE_ESCAPE: return {VK_ESCAPE, 0};
    case SDL_SCANCODE_BACKSPACE: return {VK_BACK, 0};
    case SDL_SCANCODE_TAB: return {VK_TAB, 0};
    case SDL_SCANCODE_SPACE: return {VK_SPACE, 0};
    case SDL_SCANCODE_LEFT: return {VK_LEFT, 0};
    case SDL_SCANCODE_UP: return {VK_UP, 0};
    case SDL_SCANCODE_RIGHT: return {VK_RIGHT, 0};
    case SDL_SCANCODE_DOWN: return {VK_DOWN, 0};
    case SDL_SCANCODE_INSERT: return {VK_INSERT, 0};
    case SDL_SCANCODE_DELETE: return {VK_DELETE, 0};
    case SDL_SCANCODE_HOME: return {VK_HOME, 0};
    case SDL_SCANCODE_END: return {VK_END, 0};
    case SDL_SCANCODE_PAGEUP: return {VK_PRIOR, 0};
    case SDL_SCANCODE_PAGEDOWN: return {VK_NEXT, 0};
    case SDL_SCANCODE_LSHIFT: return {VK_SHIFT, VK_LSHIFT};
    case SDL_SCANCODE_RSHIFT: return {VK_SHIFT, VK_RSHIFT};
    case SDL_SCANCODE_LCTRL: return {VK_CONTROL, VK_LCONTROL};
    case SDL_SCANCODE_RCTRL: return {VK_CONTROL, VK_RCONTROL};
    case SDL_SCANCODE_LALT: return {VK_MENU, VK_LMENU};
    case SDL_SCANCODE_RALT: return {VK_MENU, VK_RMENU};
    case SDL_SCANCODE_LGUI: return {VK_LWIN, 0};
    case SDL_SCANCODE_RGUI: return {VK_RWIN, 0};
    case SDL_SCANCODE_APPLICATION: return {VK_APPS, 0};
    case SDL_SCANCODE_CAPSLOCK: return {VK_CAPITAL, 0};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {VK_NUMLOCK, 0};
    case SDL_SCANCODE_SCROLLLOCK: return {VK_SCROLL, 0};
    case SDL_SCANCODE_PAUSE: return {VK_PAUSE, 0};
    case SDL_SCANCODE_PRINTSCREEN: return {VK_SNAPSHOT, 0};
    case SDL_SCANCODE_KP_MULTIPLY: return {VK_MULTIPLY, 0};
    case SDL_SCANCODE_KP_PLUS: return {VK_ADD, 0};
    case SDL_SCANCODE_KP_MINUS: return {VK_SUBTRACT, 0};
    case SDL_SCANCODE_KP_PERIOD: return {VK_DECIMAL, 0};
    case SDL_SCANCODE_KP_DIVIDE: return {VK_DIVIDE, 0};
    case SDL_SCANCODE_SEMICOLON: return {VK_OEM_1, 0};
    case SDL_SCANCODE_EQUALS: return {VK_OEM_PLUS, 0};
    case SDL_SCANCODE_COMMA: return {VK_OEM_COMMA, 0};
    case SDL_SCANCODE_MINUS: return {VK_OEM_MINUS, 0};
    case SDL_SCANCODE_PERIOD: return {VK_OEM_PERIOD, 0};
    case SDL_SCANCODE_SLASH: return {VK_OEM_2, 0};
    case SDL_SCANCODE_GRAVE: return {VK_OEM_3, 0};
    case SDL_SCANCODE_LEFTBRACKET: return {VK_OEM_4, 0};
    case SDL_SCANCODE_BACKSLASH: return {VK_OEM_5, 0};
    case SDL_SCANCODE_RIGHTBRACKET: return {VK_OEM_6, 0};
    case SDL_SCANCODE_APOSTROPHE: return {VK_OEM_7, 0};
    case SDL_SCANCODE_NONUSBACKSLASH: return {VK_OEM_102, 0};
    case SDL_SCANCODE_LANG1: return {VK_HANGUL, 0};
    case SDL_SCANCODE_LANG2: return {VK_HANJA, 0};
    default: return {0, 0};
  }
}

// The window an SDL event names, or null.
HWND WindowOfSdlId(Uint32 sdl_id, DWORD* thread, POINT* client_origin, UINT* class_style) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowBySdlIdLocked(sdl_id);
  if (found == nullptr) return nullptr;
  if (thread) *thread = found->thread;
  if (client_origin) *client_origin = found->client_origin;
  if (class_style) {
    WindowClass* window_class = FindClassLocked(found->class_atom);
    *class_style = window_class != nullptr ? window_class->style : 0;
  }
  return found->handle;
}

bool WindowPlace(HWND window, DWORD* thread, POINT* client_origin) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowLocked(window);
  if (found == nullptr) return false;
  *thread = found->thread;
  *client_origin = found->client_origin;
  return true;
}

void Post(DWORD thread, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  QueuedMessage queued;
  queued.msg = MSG{window, message, wparam, lparam, 0, {}};
  Enqueue(thread, std::move(queued));
}

void Send(DWORD thread, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  QueuedMessage queued;
  queued.msg = MSG{window, message, wparam, lparam, 0, {}};
  queued.sent = true;
  Enqueue(thread, std::move(queued));
}

// Where keyboard input arriving at an SDL window goes: the focus window when it is that
// window or one of its children, decided again when the thread takes the input.
struct KeyboardDestination {
  HWND window = nullptr;
  HWND top_level = nullptr;  // null: input for no window of ours, kept where it went
  DWORD thread = 0;
};

bool KeyboardWindow(Uint32 sdl_id, KeyboardDestination* destination) {
  destination->top_level = WindowOfSdlId(sdl_id, nullptr, nullptr, nullptr);
  destination->window =
      destination->top_level != nullptr ? KeyboardTargetOf(destination->top_level) : KeyboardTarget();
  POINT origin{};
  return WindowPlace(destination->window, &destination->thread, &origin);
}

QueuedMessage KeyboardInput(const KeyboardDestination& destination, UINT message, WPARAM wparam, LPARAM lparam) {
  QueuedMessage queued;
  queued.msg = MSG{destination.window, message, wparam, lparam, 0, {}};
  queued.keyboard_top = destination.top_level;
  return queued;
}

void PostInput(const KeyboardDestination& destination, UINT message, WPARAM wparam, LPARAM lparam,
               BYTE side_key = 0) {
  QueuedMessage queued = KeyboardInput(destination, message, wparam, lparam);
  queued.side_key = side_key;
  Enqueue(destination.thread, std::move(queued));
}

void TranslateKey(const SDL_KeyboardEvent& event) {
  KeyCode code = KeyFromScancode(event.keysym.scancode);
  if (code.key == 0) return;
  // The system's key state changes whether or not some window takes the key.
  bool down = event.type == SDL_KEYDOWN;
  bool alt_before = AsyncKeyDown(VK_MENU);
  BYTE state_key = code.side != 0 ? code.side : code.key;
  SetAsyncKey(state_key, down);
  if (code.side != 0) {
    BYTE other = static_cast<BYTE>(code.side ^ 1);  // VK_LSHIFT <-> VK_RSHIFT, and so on
    SetAsyncKey(code.key, down || AsyncKeyDown(other));
  }
  bool alt_now = AsyncKeyDown(VK_MENU);
  bool control = AsyncKeyDown(VK_CONTROL);

  KeyboardDestination destination;
  if (!KeyboardWindow(event.windowID, &destination)) return;
  // Alt makes a system key, unless Control is held with it (AltGr); F10 is one always.
  bool system = code.key == VK_F10 || ((down ? alt_now : alt_before) && !control);
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  DWORD lparam = 1;
  if (system && alt_now) lparam |= 1u << 29;
  if (!down || event.repeat) lparam |= 1u << 30;
  if (!down) lparam |= 1u << 31;
  PostInput(destination, message, code.key, static_cast<LPARAM>(lparam), code.side);
}

void TranslateText(const SDL_TextInputEvent& event) {
  KeyboardDestination destination;
  if (!KeyboardWindow(event.windowID, &destination)) return;
  std::u16string chars = WideFromUtf8(event.text);
  if (chars.empty() || AttachCharactersToLastKeyDown(destination.thread, chars)) return;
  for (char16_t unit : chars) PostInput(destination, WM_CHAR, unit, 1);
}

// A change of the input method's composition; in native mode only. The key the input
// method took for it comes first, as VK_PROCESSKEY.
void TranslateEditing(const SDL_TextEditingEvent& event) {
  if (!ImeComposes()) return;
  KeyboardDestination destination;
  if (!KeyboardWindow(event.windowID, &destination)) return;
  PostInput(destination, WM_KEYDOWN, VK_PROCESSKEY, 1);
  QueuedMessage queued = KeyboardInput(destination, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
  queued.chars = WideFromUtf8(event.text);
  Enqueue(destination.thread, std::move(queued));
}

// Finds the window that takes a mouse event at a point of an SDL window: the capture
// window when there is one. Fills its thread and the point in its client area.
HWND MouseTarget(Uint32 sdl_id, int x, int y, DWORD* thread, POINT* client, UINT* class_style) {
  POINT origin{};
  HWND window = WindowOfSdlId(sdl_id, thread, &origin, class_style);
  if (window == nullptr) return nullptr;
  POINT screen{origin.x + x, origin.y + y};
  NoteCursorPosition(screen);
  HWND capture = GetCapture();
  if (capture != nullptr && capture != window) {
    window = capture;
    if (!WindowPlace(window, thread, &origin)) return nullptr;
  }
  *client = POINT{screen.x - origin.x, screen.y - origin.y};
  return window;
}

LPARAM PointParam(POINT point) { return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)); }

void AskForCursor(DWORD thread, HWND window, UINT mouse_message) {
  if (GetCapture() != nullptr) return;
  Send(thread, window, WM_SETCURSOR, mouse_message, PointParam(KnownCursorPosition()));
}

void TranslateMotion(const SDL_MouseMotionEvent& event) {
  DWORD thread = 0;
  POINT client{};
  HWND window = MouseTarget(event.windowID, event.x, event.y, &thread, &client, nullptr);
  if (window == nullptr) return;
  AskForCursor(thread, window, WM_MOUSEMOVE);
  Post(thread, window, WM_MOUSEMOVE, AsyncMouseKeyFlags(), PointParam(client));
}

struct ButtonKind {
  int key;
  UINT down_message;  // up = down + 1, double click = down + 2
  WPARAM extra;       // the XBUTTON number in the high word
};

bool ButtonOf(Uint8 button, ButtonKind* kind) {
  switch (button) {
    case SDL_BUTTON_LEFT: *kind = {VK_LBUTTON, WM_LBUTTONDOWN, 0}; return true;
    case SDL_BUTTON_RIGHT: *kind = {VK_RBUTTON, WM_RBUTTONDOWN, 0}; return true;
    case SDL_BUTTON_MIDDLE: *kind = {VK_MBUTTON, WM_MBUTTONDOWN, 0}; return true;
    case SDL_BUTTON_X1: *kind = {VK_XBUTTON1, WM_XBUTTONDOWN, XBUTTON1}; return true;
    case SDL_BUTTON_X2: *kind = {VK_XBUTTON2, WM_XBUTTONDOWN, XBUTTON2}; return true;
    default: return false;
  }
}

void TranslateButton(const SDL_MouseButtonEvent& event) {
  ButtonKind kind{};
  if (!ButtonOf(event.button, &kind)) return;
  bool down = event.type == SDL_MOUSEBUTTONDOWN;
  SetAsyncKey(kind.key, down);
  DWORD thread = 0;
  POINT client{};
  UINT class_style = 0;
  HWND window = MouseTarget(event.windowID, event.x, event.y, &thread, &client, &class_style);
  if (window == nullptr) return;
  UINT message = kind.down_message + 1;
  // Every second click of a series is a double click, for classes that ask for them.
  if (down) message = (event.clicks % 2 == 0 && (class_style & CS_DBLCLKS)) ? kind.down_message + 2 : kind.down_message;
  AskForCursor(thread, window, message);
  Post(thread, window, message, AsyncMouseKeyFlags() | (kind.extra << 16), PointParam(client));
}

void TranslateWheel(const SDL_MouseWheelEvent& event) {
  DWORD thread = 0;
  POINT origin{};
  HWND window = WindowOfSdlId(event.windowID, &thread, &origin, nullptr);
  if (window == nullptr) return;
  int delta = event.y != 0 ? event.y * WHEEL_DELTA : static_cast<int>(event.preciseY * WHEEL_DELTA);
  if (delta == 0) return;
  POINT screen{origin.x + event.mouseX, origin.y + event.mouseY};
  NoteCursorPosition(screen);
  WPARAM wparam = AsyncMouseKeyFlags() | (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16);
  Post(thread, window, WM_MOUSEWHEEL, wparam, PointParam(screen));
}

// Keeps the window's geometry as SDL reports it; returns the window and its thread.
HWND UpdateGeometry(const SDL_WindowEvent& event, DWORD* thread, SIZE* size, bool* was_minimized) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowBySdlIdLocked(event.windowID);
  if (found == nullptr) return nullptr;
  *was_minimized = found->minimized;
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      found->client_size = SIZE{event.data1, event.data2};
      found->minimized = false;
      break;
    case SDL_WINDOWEVENT_MOVED:
      found->client_origin = POINT{event.data1, event.data2};
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      found->minimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      found->minimized = false;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      found->needs_paint = true;
      break;
    default:
      break;
  }
  *thread = found->thread;
  *size = found->client_size;
  return found->handle;
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  DWORD thread = 0;
  SIZE size{};
  bool was_minimized = false;
  HWND window = UpdateGeometry(event, &thread, &size, &was_minimized);
  if (window == nullptr) return;
  LPARAM size_param = MAKELPARAM(size.cx, size.cy);
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Send(thread, window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Send(thread, window, WM_ACTIVATEAPP, TRUE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Send(thread, window, WM_ACTIVATEAPP, FALSE, 0);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      bool maximized = (SDL_GetWindowFlags(SDL_GetWindowFromID(event.windowID)) & SDL_WINDOW_MAXIMIZED) != 0;
      Send(thread, window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, size_param);
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      Send(thread, window, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      Send(thread, window, WM_SIZE, SIZE_MAXIMIZED, size_param);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (was_minimized) Send(thread, window, WM_SIZE, SIZE_RESTORED, size_param);
      break;
    case SDL_WINDOWEVENT_MOVED:
      Send(thread, window, WM_EXITSIZEMOVE, 0, 0);
      break;
    default:
      break;
  }
}

void Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key);
      break;
    case SDL_TEXTINPUT:
      TranslateText(event.text);
      break;
    case SDL_TEXTEDITING:
      TranslateEditing(event.edit);
      break;
    case SDL_MOUSEMOTION:
      TranslateMotion(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      TranslateWheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window);
      break;
    default:
      break;
  }
}

}  // namespace

void PumpSdlEvents() {
  thread_local bool pumping = false;
  if (pumping) return;
  pumping = true;
  SDL_PumpEvents();
  SDL_Event events[32];
  int count = 0;
  while ((count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
    for (int i = 0; i < count; ++i) Translate(events[i]);
  pumping = false;
}

}  // namespace bxuser
