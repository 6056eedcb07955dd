// The state behind the window and input calls: window classes, windows, the message
// queues of the threads and the key states, all guarded by one lock. Window
// procedures are always called with the lock released.
#pragma once

#include <SDL.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

namespace bxuser {

std::mutex& StateLock();

// ---- the display ----
// Opens SDL's video once (on the first thread that asks); false when there is no display.
bool EnsureVideo();
// True on the thread that opened the display, the only one that may read its events.
bool OnVideoThread();

// ---- classes and windows ----
struct WindowClass {
  ATOM atom = 0;
  std::u16string folded_name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  int windows = 0;
};

struct Window {
  HWND handle = nullptr;
  HWND parent = nullptr;  // child windows only; they have no SDL window
  ATOM class_atom = 0;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HINSTANCE instance = nullptr;
  DWORD thread = 0;
  SDL_Window* sdl = nullptr;
  Uint32 sdl_id = 0;
  POINT client_origin{};  // screen position of the client area
  SIZE client_size{};
  bool minimized = false;
  bool needs_paint = false;
  bool destroying = false;
  std::u16string text;  // what DefWindowProcW keeps for WM_SETTEXT
};

// Lookups under StateLock(); null when there is none.
Window* FindWindowLocked(HWND window);
Window* FindWindowBySdlIdLocked(Uint32 sdl_id);
WindowClass* FindClassLocked(ATOM atom);
std::vector<Window*> AllWindowsLocked();
// The first window of the thread (and of `filter` unless null) that needs painting.
Window* WindowToPaintLocked(DWORD thread, HWND filter);

// The procedure of a live window, or null.
WNDPROC WindowProcOf(HWND window);
// Calls the window's procedure with the lock released; 0 for a dead window.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The top-level window a window belongs to (itself for a top-level one), or null.
HWND TopLevelOf(HWND window);

// ---- the system's window classes ----
// The "Edit" class's procedure: a single-line text model with caret, limit, password
// flag and the IME's composition.
LRESULT EditWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Puts an icon made by ExtractIconA on the window; other handles change nothing.
void ShowClassIcon(SDL_Window* window, HICON icon);

// Frame sizes around the client area of a style.
RECT NonClientInsets(DWORD style, bool menu);

// ---- activation ----
// Makes `window` the active window; the first activation of the application sends it
// WM_ACTIVATEAPP(TRUE).
void ActivateWindow(HWND window);
// Sends WM_ACTIVATEAPP(FALSE) to the active window when the application was active.
void DeactivateApplication();
// The focus window, else the active window, else the first window of the calling
// thread (keyboard input without a window goes there).
HWND KeyboardTarget();
// Where keyboard input for a top-level window goes: the focus window when it is that
// window or one of its children, else the window itself.
HWND KeyboardTargetOf(HWND top_level);
HWND KeyboardTargetOfLocked(HWND top_level);
void ForgetWindowActivation(HWND window);

// ---- message queues ----
struct QueuedMessage {
  MSG msg{};
  // Delivered to the procedure inside PeekMessageW, in queue order, never returned.
  bool sent = false;
  // The side-specific key (VK_LSHIFT...) behind a generic VK_SHIFT, VK_CONTROL or VK_MENU.
  BYTE side_key = 0;
  // Characters typed by a key-down, for TranslateMessage.
  std::u16string chars;
  // Keyboard input arriving at this top-level window: it goes to the window that has the
  // focus when the thread takes it, so keys typed ahead follow a focus moved meanwhile.
  HWND keyboard_top = nullptr;
};

// Appends to the queue of the window's thread (of `thread` for a null window).
void Enqueue(DWORD thread, QueuedMessage message);
// Puts messages, in their order, before everything the thread's queue holds: what a
// thread posts itself goes before the input still waiting.
void EnqueueFirst(DWORD thread, std::vector<QueuedMessage> messages);
// Adds typed characters to the last queued key-down of the thread when it is still
// waiting; false when there is none.
bool AttachCharactersToLastKeyDown(DWORD thread, const std::u16string& chars);
// The composition string of the last WM_IME_COMPOSITION taken from this thread's queue.
const std::u16string& TakenComposition();
void DropMessagesOfWindow(HWND window);

// ---- SDL events ----
// Turns every waiting SDL event into messages (video thread only; not re-entrant).
void PumpSdlEvents();

// ---- key states ----
void SetAsyncKey(int key, bool down);
bool AsyncKeyDown(int key);
// The MK_* flags of the buttons and of Shift and Control as they are now.
WPARAM AsyncMouseKeyFlags();
// Updates this thread's key state from an input message taken from its queue.
void UpdateThreadKeyState(const QueuedMessage& message);

// ---- cursors ----
// Applies the confinement to a new window.
void ApplyClipToWindow(HWND window);
void ReleaseCaptureOf(HWND window);
// The last screen position the mouse was seen at (stamped on queued messages).
POINT KnownCursorPosition();
POINT KnownCursorPositionLocked();
void NoteCursorPosition(POINT point);

// ---- the input method ----
// True while the input context's conversion status is native: compositions show.
bool ImeComposes();

// ---- text ----
std::string Utf8FromWide(LPCWSTR text);
std::u16string WideFromUtf8(const char* text);

}  // namespace bxuser
