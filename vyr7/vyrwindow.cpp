// The frame's window: its class, its creation and the window procedure that turns
// window messages into events.
#include "vyrframework.h"
#include "vyrprivate.h"

namespace {

const char16_t kClassName[] = u"shcl";

// The executable's first icon, taken for a frame made without one; released with the
// class whose icon it is.
HICON g_program_icon = nullptr;

// Looked up once and then reused. Null is a valid answer and leaves the class without an icon of
// its own.
HICON ProgramIcon() {
  if (g_program_icon != nullptr) return g_program_icon;
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means that the path was cut off, and a cut path would name the wrong
  // file.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  g_program_icon = ExtractIconA(VYRGetInstance(), path, 0);
  return g_program_icon;
}

// Clearing the handle lets a later frame extract the icon again.
void ReleaseProgramIcon() {
  if (g_program_icon != nullptr) DestroyIcon(g_program_icon);
  g_program_icon = nullptr;
}
const char16_t kDefaultTitle[] = u"VYR Framework";
// Entry 0 is the normal cursor of the window class, entry 1 the one set when a mouse button goes
// down.
const char16_t* const kCursorFiles[2] = {u".\\cusor_1.ico", u".\\cusor_2.ico"};

constexpr DWORD kWindowedStyle = WS_CAPTION | WS_MINIMIZEBOX;
constexpr DWORD kPopupStyle = WS_POPUP;
// Given to a pop-up window only after it has been created and shown with its plain style.
constexpr DWORD kShownPopupStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU;

// A Windows error in HRESULT form for the log.
DWORD ErrorResult(DWORD error) { return error > 0 ? ((error & 0xFFFF) | 0x80070000u) : error; }

// The error is read first, because the calls after it could replace it. The log gets the HRESULT
// form and the frame's exit code the raw value: error 5 is logged as 80070005 and kept as 5.
int FailWindow(const char16_t* format) {
  DWORD error = GetLastError();
  KZErrorSetCode(VYR_ERROR_WINDOW);
  KZOutputLevelString(0, format, ErrorResult(error));
  vyr::Framework()->exit_code = error;
  return 0;
}

// Packs the key into bits 16 to 23 and the Alt state, bit 29 of the message's flags, into bit 24:
// Alt with key 0x41 gives 0x01410000.
void ReportKey(int code, WPARAM key, LPARAM flags) {
  intptr_t alt = (flags >> 29) & 1;
  VYRPushEvent(code, static_cast<intptr_t>(key & 0xFF) << 16 | alt << 24, 0, 0, 0);
}

// The coordinates are read as signed values: while the mouse is captured it can be left of or
// above the client area, where they are negative.
void ReportMouse(int code, LPARAM point, intptr_t c, WPARAM flags) {
  VYRPushEvent(code, GET_X_LPARAM(point), GET_Y_LPARAM(point), c, static_cast<intptr_t>(flags & 0xFFFF));
}

// Two ranges are needed because the wheel message lies between them and has its own handler.
bool IsButtonMessage(UINT message) {
  return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_XBUTTONDOWN && message <= WM_XBUTTONDBLCLK);
}

bool IsButtonUp(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP || message == WM_XBUTTONUP;
}

// With move events switched off the stored position stands still too. The previous position is
// kept only during a drag, so the step between the two can be read from the frame.
void OnMouseMove(VYRIFRAMEWORK* frame, WPARAM wparam, LPARAM lparam) {
  if (!frame->mouse_move_events) return;
  if (frame->dragging) {
    frame->previous_mouse_x = frame->mouse_x;
    frame->previous_mouse_y = frame->mouse_y;
  }
  frame->mouse_x = GET_X_LPARAM(lparam);
  frame->mouse_y = GET_Y_LPARAM(lparam);
  ReportMouse(WM_MOUSEMOVE, lparam, 0, wparam);
}

void OnMouseButton(VYRIFRAMEWORK* frame, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The order here fixes which entry of mouse_buttons belongs to which button: left, right,
  // middle, then the two extra ones. Each button message carries the state of all five, so the
  // whole array is renewed.
  const WPARAM flags[VYR_MOUSE_BUTTONS] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2};
  for (UINT i = 0; i < VYR_MOUSE_BUTTONS; ++i) frame->mouse_buttons[i] = (wparam & flags[i]) ? 1 : 0;
  frame->mouse_x = GET_X_LPARAM(lparam);
  frame->mouse_y = GET_Y_LPARAM(lparam);
  // The release of any button ends the drag and the capture, even if another is still held.
  if (IsButtonUp(message)) {
    frame->dragging = 0;
    ReleaseCapture();
  } else {
    SetCursor(vyr::FrameCursor(frame, 1));
    frame->dragging = 1;
    // The previous position starts at the press point, so a drag begins with a step of zero.
    frame->previous_mouse_x = frame->mouse_x;
    frame->previous_mouse_y = frame->mouse_y;
    // Capture keeps the moves and the release coming when the mouse leaves the window during a
    // drag.
    SetCapture(window);
  }
  ReportMouse(static_cast<int>(message), lparam, 0, wparam);
}

void OnWheel(HWND window, WPARAM wparam, LPARAM lparam) {
  // The wheel message gives screen coordinates, unlike the other mouse messages, so they are
  // converted before they are reported.
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ScreenToClient(window, &point);
  // Only the direction is passed on: 1 for a turn away from the user, 0 otherwise.
  VYRPushEvent(WM_MOUSEWHEEL, point.x, point.y, GET_WHEEL_DELTA_WPARAM(wparam) > 0 ? 1 : 0,
               static_cast<intptr_t>(wparam & 0xFFFF));
}

// On a change from inactive to active the client size is sent before the activation, so a receiver
// knows the size when it resumes. The flag is updated after the events.
void OnActivateApp(VYRIFRAMEWORK* frame, WPARAM activated) {
  if (activated && !frame->active) {
    VYRPushEvent(VYR_EVENT_CLIENT_SIZE, frame->client_width, frame->client_height, 0, 0);
    VYRPushEvent(VYR_EVENT_ACTIVATE, 1, 0, 0, 0);
  } else {
    VYRPushEvent(VYR_EVENT_ACTIVATE, activated ? 1 : 0, 0, 0, 0);
  }
  frame->active = activated ? 1 : 0;
}

// A new client size in windowed mode once the device exists.
void OnResized(VYRIFRAMEWORK* frame, HWND window, bool confine) {
  // Size messages also arrive while the window is being created, before there is a device to
  // resize.
  if (!frame->windowed || !frame->device_created) return;
  // The geometry is read first, since the cursor clip, the event and the frame's size fields
  // depend on it.
  vyr::ReadWindowGeometry(frame, window);
  if (confine) ClipCursor(&frame->window_rect);
  VYRPushEvent(VYR_EVENT_CLIENT_SIZE, frame->client_width, frame->client_height, 0, 0);
  vyr::ResizeDevice();
}

// The order matters: the menu is fetched while the window still exists, Windows refuses to
// unregister a class that has a window, and the icon must outlive the class that uses it.
// DestroyWindow sends WM_DESTROY to WindowProcedure before it returns, which posts the quit
// message.
void OnClose(HWND window) {
  HMENU menu = GetMenu(window);
  if (menu != nullptr) DestroyMenu(menu);
  DestroyWindow(window);
  UnregisterClassW(kClassName, VYRGetInstance());
  ReleaseProgramIcon();
  VYRSetHWND(nullptr);
}

LRESULT WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  VYRIFRAMEWORK* frame = vyr::Framework();
  // Windows can send messages while no frame exists, and the cases below all rely on one.
  if (frame == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_MOUSEMOVE:
      OnMouseMove(frame, wparam, lparam);
      break;
    case WM_MOUSEWHEEL:
      OnWheel(window, wparam, lparam);
      break;
    case WM_KEYDOWN:
      // The mask keeps the index between 0 and 255.
      frame->keys[wparam & 0xFF] = 1;
      // 256 and 257 are the values of WM_KEYDOWN and WM_KEYUP. System keys are reported under the
      // same two codes, so a receiver handles one pair and reads Alt from bit 24.
      ReportKey(256, wparam, lparam);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      frame->keys[wparam & 0xFF] = 0;
      ReportKey(257, wparam, lparam);
      break;
    case WM_SYSKEYDOWN:
      frame->keys[wparam & 0xFF] = 1;
      ReportKey(256, wparam, lparam);
      if (wparam == VK_MENU) return 0;  // no system menu for the Alt key
      break;
    case WM_ACTIVATEAPP:
      OnActivateApp(frame, wparam);
      break;
    case WM_SIZE:
      // The remaining size codes tell of other windows being maximized or restored, not of a new
      // size for this one.
      if (wparam == SIZE_RESTORED || wparam == SIZE_MINIMIZED || wparam == SIZE_MAXIMIZED)
        OnResized(frame, window, true);
      break;
    case WM_EXITSIZEMOVE:
      OnResized(frame, window, false);
      break;
    case WM_CLOSE:
      OnClose(window);
      // OnClose has already destroyed the window, so the default handling, which would destroy it
      // again, is skipped.
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    case WM_SETCURSOR:
      if (!frame->cursor_shown) {
        SetCursor(nullptr);
        // TRUE ends the processing here; otherwise the default handling would bring the class
        // cursor back.
        return TRUE;
      }
      if (frame->windowed) SetCursor(vyr::FrameCursor(frame, 0));
      break;
    case WM_NCHITTEST:
      // In full screen each point counts as client area, so no border or caption reacts to the
      // mouse.
      if (!frame->windowed) return HTCLIENT;
      break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off before
      // comparing.
      if ((wparam & 0xFFF0) == SC_SCREENSAVE) return 0;
      if ((wparam & 0xFFF0) == SC_MONITORPOWER && !frame->windowed) return 0;
      break;
    case WM_POWERBROADCAST:
      if (wparam == PBT_APMQUERYSUSPEND || wparam == PBT_APMRESUMESUSPEND) return 1;
      break;
    case WM_USER + 1:
      VYRPushEvent(WM_USER + 1, static_cast<intptr_t>(wparam), lparam, 0, 0);
      break;
    default:
      if (IsButtonMessage(message)) OnMouseButton(frame, window, message, wparam, lparam);
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool RegisterFrameClass(HICON icon, HCURSOR cursor) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = &WindowProcedure;
  window_class.hInstance = VYRGetInstance();
  window_class.hIcon = icon;
  window_class.hCursor = cursor;
  window_class.lpszClassName = kClassName;
  // A class left from an earlier attempt counts as success, but it keeps the icon and cursor it
  // was registered with.
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Copies at most VYR_TITLE_SIZE - 1 characters and always ends the string; a longer title is cut.
void CopyTitle(VYRIFRAMEWORK* frame, LPCWSTR title) {
  if (title == nullptr) title = kDefaultTitle;
  UINT i = 0;
  for (; i + 1 < VYR_TITLE_SIZE && title[i] != 0; ++i) frame->title[i] = title[i];
  frame->title[i] = 0;
}

// Takes the window the caller adopted with VYRSetHWND.
int AdoptWindow(VYRIFRAMEWORK* frame, HWND window, int windowed) {
  vyr::ReadWindowGeometry(frame, window);
  frame->windowed = windowed ? 1 : 0;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  frame->external_window = 1;
  frame->window_made = 1;
  return 1;
}

// Width and height are those of the whole window with its border and caption, not of the client
// area.
struct WindowPlan {
  DWORD style;
  int x;
  int y;
  int width;
  int height;
};

WindowPlan PlanWindow(DWORD style, bool centre, int x, int y, int width, int height, HMENU menu) {
  // If either size is 0, both are replaced by the screen's.
  if (width == 0 || height == 0) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
  }
  RECT rect{0, 0, width, height};
  AdjustWindowRect(&rect, style, menu != nullptr);
  if (centre) {
    // The rectangle's left minus right is the negative outer width: on a screen 1920 wide, a
    // window from -3 to 803 is 806 wide and lands at x = 557.
    x = (GetSystemMetrics(SM_CXSCREEN) + rect.left - rect.right) / 2;
    y = (GetSystemMetrics(SM_CYSCREEN) + rect.top - rect.bottom) / 2;
  }
  return WindowPlan{style, x, y, rect.right - rect.left, rect.bottom - rect.top};
}

// Creates, shows and keeps the window; pop-up windows get their final style.
int OpenWindow(VYRIFRAMEWORK* frame, const WindowPlan& plan, HMENU menu, int windowed, bool popup) {
  HWND window = CreateWindowExW(0, kClassName, frame->title, plan.style, plan.x, plan.y, plan.width, plan.height,
                                nullptr, menu, VYRGetInstance(), nullptr);
  if (window == nullptr) return FailWindow(u"[+WIN32] Create window failed. (%08X)\n");
  VYRSetHWND(window);
  vyr::ReadWindowGeometry(frame, window);
  frame->windowed = windowed ? 1 : 0;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (popup) SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(kShownPopupStyle));
  frame->window_made = 1;
  return 1;
}

bool FrameReady() {
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (frame != nullptr && frame->created) return true;
  KZOutputLevelString(6, u"[+FRAMEWORK] Call 'VYRCreate()' function first..\n");
  return false;
}

}  // namespace

namespace vyr {

// Loads a cursor on first use and keeps it in the frame. A missing cursor file falls back to the
// system arrow.
HCURSOR FrameCursor(VYRIFRAMEWORK* frame, int which) {
  HCURSOR& cursor = frame->cursors[which];
  if (cursor == nullptr) cursor = LoadCursorFromFileW(kCursorFiles[which]);
  if (cursor == nullptr) cursor = LoadCursorW(nullptr, IDC_ARROW);
  return cursor;
}

void ReleaseFrameCursors(VYRIFRAMEWORK* frame) {
  for (HCURSOR& cursor : frame->cursors) {
    if (cursor != nullptr) DestroyCursor(cursor);
    cursor = nullptr;
  }
}

}  // namespace vyr

// Has three outcomes: a window already set is adopted, no_window only marks the frame as served,
// and otherwise a new window is made.
int VYRCreateWindowFrame(LPCWSTR title, int windowed, int width, int height, HICON icon, HMENU menu,
                         int no_window) {
  if (!FrameReady()) return 0;
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (VYRGetHWND() != nullptr) return AdoptWindow(frame, VYRGetHWND(), windowed);
  if (no_window) {
    frame->external_window = 1;
    frame->window_made = 1;
    return 1;
  }
  if (icon == nullptr) icon = ProgramIcon();
  if (!RegisterFrameClass(icon, vyr::FrameCursor(frame, 0)))
    return FailWindow(u"[+WIN32] Regist window failed. (%08X)\n");
  DWORD style = windowed ? kWindowedStyle : kPopupStyle;
  // A windowed frame is centred, which replaces the default position. For a pop-up, Windows takes
  // the default position as 0, 0.
  WindowPlan plan = PlanWindow(style, windowed != 0, CW_USEDEFAULT, CW_USEDEFAULT, width, height, menu);
  CopyTitle(frame, title);
  return OpenWindow(frame, plan, menu, windowed, !windowed);
}

int VYRCreateWindowFrameEx(LPCWSTR title, int windowed, int caption, int centre, int x, int y, int width,
                           int height, HICON icon, HMENU menu) {
  if (!FrameReady()) return 0;
  VYRIFRAMEWORK* frame = vyr::Framework();
  // An existing window is an error here, while VYRCreateWindowFrame adopts it. A null icon is also
  // used as it is, without the program's own icon.
  if (VYRGetHWND() != nullptr) return 0;
  if (!RegisterFrameClass(icon, LoadCursorW(nullptr, IDC_ARROW)))
    return FailWindow(u"[+WIN32] Regist window failed. (%08X)\n");
  // The caption argument alone picks the style; windowed is only recorded in the frame.
  DWORD style = caption ? (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX) : (WS_POPUP | WS_SYSMENU);
  WindowPlan plan = PlanWindow(style, centre != 0, x, y, width, height, menu);
  CopyTitle(frame, title);
  return OpenWindow(frame, plan, menu, windowed, !caption);
}
