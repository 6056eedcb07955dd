// The message queues of the threads, message retrieval and dispatch, and the default
// window procedure.
#include <algorithm>
#include <map>

#include <imm.h>

#include "user_state.h"

namespace bxuser {
namespace {

struct ThreadQueue {
  std::deque<QueuedMessage> messages;
  bool quit = false;
  int quit_code = 0;
};

std::map<DWORD, ThreadQueue>& Queues() {
  static std::map<DWORD, ThreadQueue> queues;
  return queues;
}

// The queue of a thread ends with the thread.
struct QueueOwner {
  DWORD thread = 0;
  ~QueueOwner() {
    if (thread == 0) return;
    std::lock_guard<std::mutex> lock(StateLock());
    Queues().erase(thread);
  }
};

ThreadQueue& OwnQueueLocked() {
  thread_local QueueOwner owner;
  thread_local ThreadQueue* queue = nullptr;
  if (queue == nullptr) {
    owner.thread = GetCurrentThreadId();
    queue = &Queues()[owner.thread];
  }
  return *queue;
}

// The characters of the last key-down taken from this thread's queue.
struct TypedKey {
  MSG msg{};
  std::u16string chars;
};
thread_local TypedKey t_typed_key;

bool IsKeyDown(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }
bool IsKeyMessage(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSKEYUP && message != WM_CHAR; }

bool Matches(const MSG& msg, HWND window, UINT first, UINT last) {
  if (window != nullptr && msg.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

bool SameMessage(const MSG& a, const MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
         a.time == b.time;
}

// Characters typed by keys that SDL's text input leaves out.
char16_t ControlCharacterOf(WPARAM key) {
  switch (key) {
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

// A WM_SETCURSOR entry carries the mouse message in wParam and the screen point in
// lParam: the window is asked for its hit test first, as the system does.
void DeliverSent(const MSG& msg) {
  switch (msg.message) {
    case WM_SETCURSOR: {
      LRESULT hit = CallWindowProcedure(msg.hwnd, WM_NCHITTEST, 0, msg.lParam);
      CallWindowProcedure(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd),
                          MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg.wParam)));
      break;
    }
    case WM_ACTIVATEAPP:
      msg.wParam ? ActivateWindow(msg.hwnd) : DeactivateApplication();
      break;
    default:
      CallWindowProcedure(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      break;
  }
}

enum class Found { kNothing, kSent, kMessage };

// Takes the first entry that is either a sent message (always removed) or a posted
// one that matches the filter; else WM_QUIT, else WM_PAINT for a window that needs it.
Found TakeNext(HWND window, UINT first, UINT last, UINT remove, QueuedMessage* out) {
  std::lock_guard<std::mutex> lock(StateLock());
  ThreadQueue& queue = OwnQueueLocked();
  auto& messages = queue.messages;
  for (auto entry = messages.begin(); entry != messages.end(); ++entry) {
    if (entry->keyboard_top != nullptr) entry->msg.hwnd = KeyboardTargetOfLocked(entry->keyboard_top);
    if (entry->sent) {
      *out = std::move(*entry);
      messages.erase(entry);
      return Found::kSent;
    }
    if (!Matches(entry->msg, window, first, last)) continue;
    *out = *entry;
    if (remove & PM_REMOVE) messages.erase(entry);
    return Found::kMessage;
  }
  DWORD time = GetTickCount();
  POINT position = KnownCursorPositionLocked();
  MSG quit{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0, time, position};
  if (queue.quit && window == nullptr && Matches(quit, nullptr, first, last)) {
    if (remove & PM_REMOVE) queue.quit = false;
    *out = QueuedMessage{};
    out->msg = quit;
    return Found::kMessage;
  }
  Window* unpainted = WindowToPaintLocked(GetCurrentThreadId(), window);
  MSG paint{unpainted != nullptr ? unpainted->handle : nullptr, WM_PAINT, 0, 0, time, position};
  if (unpainted != nullptr && Matches(paint, window, first, last)) {
    *out = QueuedMessage{};
    out->msg = paint;
    return Found::kMessage;
  }
  return Found::kNothing;
}

// The composition of the last WM_IME_COMPOSITION taken from this thread's queue.
thread_local std::u16string t_composition;

void RememberComposition(const QueuedMessage& taken) {
  if (taken.msg.message == WM_IME_COMPOSITION) t_composition = taken.chars;
}

void RememberTypedKey(const QueuedMessage& taken) {
  if (!IsKeyMessage(taken.msg.message)) return;
  t_typed_key.msg = taken.msg;
  t_typed_key.chars = IsKeyDown(taken.msg.message) ? taken.chars : std::u16string();
}

LRESULT HitTest(HWND window, LPARAM point) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowLocked(window);
  if (found == nullptr) return HTNOWHERE;
  LONG x = GET_X_LPARAM(point);
  LONG y = GET_Y_LPARAM(point);
  const POINT& origin = found->client_origin;
  if (x >= origin.x && y >= origin.y && x < origin.x + found->client_size.cx && y < origin.y + found->client_size.cy)
    return HTCLIENT;
  RECT insets = NonClientInsets(found->style, false);
  if (x < origin.x - insets.left || y < origin.y - insets.top || x >= origin.x + found->client_size.cx + insets.right ||
      y >= origin.y + found->client_size.cy + insets.bottom)
    return HTNOWHERE;
  bool in_caption = (found->style & WS_CAPTION) == WS_CAPTION && y < origin.y;
  return in_caption ? HTCAPTION : HTBORDER;
}

LRESULT SetCursorForHit(HWND window, LPARAM lparam) {
  if (LOWORD(lparam) != HTCLIENT) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
  }
  HCURSOR cursor = nullptr;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    Window* found = FindWindowLocked(window);
    WindowClass* window_class = found != nullptr ? FindClassLocked(found->class_atom) : nullptr;
    if (window_class != nullptr) cursor = window_class->cursor;
  }
  if (cursor == nullptr) return FALSE;
  SetCursor(cursor);
  return TRUE;
}

// The window's name; a top-level window shows it as its title.
LRESULT SetText(HWND window, LPCWSTR text) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowLocked(window);
  if (found == nullptr) return FALSE;
  found->text = text != nullptr ? text : u"";
  if (found->sdl != nullptr) SDL_SetWindowTitle(found->sdl, Utf8FromWide(found->text.c_str()).c_str());
  return TRUE;
}

LRESULT CopyText(HWND window, LPWSTR buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowLocked(window);
  if (found == nullptr) return 0;
  size_t count = std::min(found->text.size(), size - 1);
  found->text.copy(buffer, count);
  buffer[count] = 0;
  return static_cast<LRESULT>(count);
}

LRESULT SystemCommand(HWND window, WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      SendMessageW(window, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(window, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(window, SW_MAXIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(window, SW_RESTORE);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

void Enqueue(DWORD thread, QueuedMessage message) {
  if (message.msg.time == 0) message.msg.time = GetTickCount();
  message.msg.pt = KnownCursorPosition();
  std::lock_guard<std::mutex> lock(StateLock());
  Queues()[thread].messages.push_back(std::move(message));
}

void EnqueueFirst(DWORD thread, std::vector<QueuedMessage> messages) {
  POINT position = KnownCursorPosition();
  for (QueuedMessage& message : messages) {
    if (message.msg.time == 0) message.msg.time = GetTickCount();
    message.msg.pt = position;
  }
  std::lock_guard<std::mutex> lock(StateLock());
  auto& queue = Queues()[thread].messages;
  queue.insert(queue.begin(), std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end()));
}

bool AttachCharactersToLastKeyDown(DWORD thread, const std::u16string& chars) {
  std::lock_guard<std::mutex> lock(StateLock());
  auto& messages = Queues()[thread].messages;
  if (messages.empty() || !IsKeyDown(messages.back().msg.message) || !messages.back().chars.empty()) return false;
  messages.back().chars = chars;
  return true;
}

const std::u16string& TakenComposition() { return t_composition; }

void DropMessagesOfWindow(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  for (auto& entry : Queues()) {
    auto& messages = entry.second.messages;
    // Keyboard input waiting for a window that goes still finds the focus after it.
    for (auto it = messages.begin(); it != messages.end();) {
      const HWND addressed = it->keyboard_top != nullptr ? it->keyboard_top : it->msg.hwnd;
      it = addressed == window ? messages.erase(it) : it + 1;
    }
  }
}

}  // namespace bxuser

using namespace bxuser;

BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (OnVideoThread()) PumpSdlEvents();
  // Reports of the platform's asynchronous components run whenever the loop looks.
  BxRunThreadCalls();
  QueuedMessage taken;
  for (;;) {
    Found found = TakeNext(window, first, last, remove, &taken);
    if (found == Found::kNothing) return FALSE;
    if (found == Found::kSent) {
      DeliverSent(taken.msg);
      continue;
    }
    if (remove & PM_REMOVE) {
      UpdateThreadKeyState(taken);
      RememberTypedKey(taken);
      RememberComposition(taken);
    }
    *message = taken.msg;
    return TRUE;
  }
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr || !IsKeyMessage(message->message)) return FALSE;
  if (!IsKeyDown(message->message)) return TRUE;
  // Text committed with the key comes before the key's own control character.
  std::u16string chars;
  if (SameMessage(t_typed_key.msg, *message)) chars = t_typed_key.chars;
  char16_t control = ControlCharacterOf(message->wParam);
  if (control != 0) chars.push_back(control);
  UINT char_message = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  std::vector<QueuedMessage> typed(chars.size());
  for (size_t i = 0; i < chars.size(); ++i)
    typed[i].msg = MSG{message->hwnd, char_message, chars[i], message->lParam, message->time, {}};
  // Posted characters come before the input that follows their key.
  EnqueueFirst(GetCurrentThreadId(), std::move(typed));
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (message == nullptr || message->hwnd == nullptr) return 0;
  return CallWindowProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  {
    std::lock_guard<std::mutex> lock(StateLock());
    Window* found = FindWindowLocked(window);
    if (found == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (found->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
  }
  return CallWindowProcedure(window, message, wparam, lparam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD thread = GetCurrentThreadId();
  if (window != nullptr) {
    std::lock_guard<std::mutex> lock(StateLock());
    Window* found = FindWindowLocked(window);
    if (found == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    thread = found->thread;
  }
  QueuedMessage posted;
  posted.msg = MSG{window, message, wparam, lparam, 0, {}};
  Enqueue(thread, std::move(posted));
  return TRUE;
}

void PostQuitMessage(int exit_code) {
  std::lock_guard<std::mutex> lock(StateLock());
  ThreadQueue& queue = OwnQueueLocked();
  queue.quit = true;
  queue.quit_code = exit_code;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTEXT:
      return SetText(window, reinterpret_cast<LPCWSTR>(lparam));
    case WM_GETTEXT:
      return CopyText(window, reinterpret_cast<LPWSTR>(lparam), static_cast<size_t>(wparam));
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(StateLock());
      Window* found = FindWindowLocked(window);
      return found != nullptr ? static_cast<LRESULT>(found->text.size()) : 0;
    }
    case WM_NCCREATE:
      return TRUE;
    case WM_PAINT: {
      std::lock_guard<std::mutex> lock(StateLock());
      if (Window* found = FindWindowLocked(window)) found->needs_paint = false;
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSKEYDOWN:
      if (wparam == VK_F4 && (lparam & (1 << 29))) SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      return SystemCommand(window, wparam);
    case WM_SETCURSOR:
      return SetCursorForHit(window, lparam);
    case WM_NCHITTEST:
      return HitTest(window, lparam);
    default:
      return 0;
  }
}
