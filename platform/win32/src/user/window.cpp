// Window classes and top-level windows over SDL windows, their rectangles, screen
// metrics and activation.
#include <algorithm>
#include <map>
#include <memory>

#include "user_state.h"

namespace bxuser {
namespace {

// The frame sizes this layer draws its windows with (those of a classic desktop).
constexpr int kCaptionHeight = 23;
constexpr int kBorder = 1;
constexpr int kFixedFrame = 3;
constexpr int kSizeFrame = 4;
constexpr int kMenuHeight = 20;
constexpr int kCursorSize = 32;

constexpr ATOM kFirstAtom = 0xC000;
constexpr uintptr_t kFirstHandle = 0x10000;

struct Tables {
  std::map<ATOM, std::unique_ptr<WindowClass>> classes;
  std::map<HWND, std::unique_ptr<Window>> windows;
  ATOM next_atom = kFirstAtom;
  uintptr_t next_handle = kFirstHandle;
  HWND active = nullptr;
  HWND focus = nullptr;
  bool application_active = false;
  bool system_classes = false;
};

Tables& State() {
  static Tables tables;
  return tables;
}

std::once_flag g_video_once;
bool g_video_ready = false;
DWORD g_video_thread = 0;

bool IsAtomName(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

std::u16string FoldName(LPCWSTR name) {
  std::u16string folded;
  for (; *name != 0; ++name) folded += (*name >= u'A' && *name <= u'Z') ? static_cast<char16_t>(*name + 32) : *name;
  return folded;
}

// The classes the system has from the start.
void RegisterSystemClassesLocked() {
  Tables& tables = State();
  if (tables.system_classes) return;
  tables.system_classes = true;
  auto edit = std::make_unique<WindowClass>();
  edit->atom = tables.next_atom++;
  edit->folded_name = u"edit";
  edit->proc = &EditWindowProc;
  ATOM atom = edit->atom;
  tables.classes.emplace(atom, std::move(edit));
}

WindowClass* FindClassByNameLocked(LPCWSTR name) {
  if (name == nullptr) return nullptr;
  RegisterSystemClassesLocked();
  if (IsAtomName(name)) return FindClassLocked(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
  std::u16string folded = FoldName(name);
  for (auto& entry : State().classes)
    if (entry.second->folded_name == folded) return entry.second.get();
  return nullptr;
}

Window* FindOwnWindowLocked(HWND window) {
  Window* found = FindWindowLocked(window);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return found;
}

// Overlapped windows always carry a caption.
DWORD EffectiveStyle(DWORD style) { return (style & (WS_POPUP | WS_CHILD)) == 0 ? style | WS_CAPTION : style; }

struct Placement {
  POINT client_origin;
  SIZE client_size;
  bool default_position;
};

Placement PlaceWindow(DWORD style, int x, int y, int width, int height) {
  RECT insets = NonClientInsets(style, false);
  Placement placement{};
  placement.default_position = x == CW_USEDEFAULT && (style & WS_POPUP) == 0;
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  placement.client_origin = {x + insets.left, y + insets.top};
  placement.client_size = {std::max(0, width - insets.left - insets.right),
                           std::max(0, height - insets.top - insets.bottom)};
  return placement;
}

SDL_Window* OpenSdlWindow(LPCWSTR title, DWORD style, const Placement& placement) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
  int x = placement.default_position ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : placement.client_origin.x;
  int y = placement.default_position ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : placement.client_origin.y;
  std::string title_utf8 = title != nullptr ? Utf8FromWide(title) : std::string();
  return SDL_CreateWindow(title_utf8.c_str(), x, y, std::max<int>(1, placement.client_size.cx),
                          std::max<int>(1, placement.client_size.cy), flags);
}

HWND AddWindow(SDL_Window* sdl, HWND parent, const WindowClass& window_class, DWORD style, DWORD ex_style,
               HINSTANCE instance, const Placement& placement) {
  std::lock_guard<std::mutex> lock(StateLock());
  Tables& tables = State();
  auto window = std::make_unique<Window>();
  window->handle = reinterpret_cast<HWND>(tables.next_handle);
  tables.next_handle += 0x10;
  window->parent = parent;
  window->class_atom = window_class.atom;
  window->proc = window_class.proc;
  window->style = style;
  window->ex_style = ex_style;
  window->instance = instance;
  window->thread = GetCurrentThreadId();
  window->sdl = sdl;
  window->sdl_id = sdl != nullptr ? SDL_GetWindowID(sdl) : 0;
  window->client_origin = placement.client_origin;
  if (placement.default_position && sdl != nullptr) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    window->client_origin = {x, y};
  }
  window->client_size = placement.client_size;
  HWND handle = window->handle;
  tables.windows.emplace(handle, std::move(window));
  if (WindowClass* owner = FindClassLocked(window_class.atom)) ++owner->windows;
  return handle;
}

// A child's client area in screen coordinates, from its place in the parent's.
Placement PlaceChildLocked(const Window& parent, DWORD style, int x, int y, int width, int height) {
  RECT insets = NonClientInsets(style, false);
  Placement placement{};
  placement.client_origin = {parent.client_origin.x + x + insets.left, parent.client_origin.y + y + insets.top};
  placement.client_size = {std::max(0, width - insets.left - insets.right),
                           std::max(0, height - insets.top - insets.bottom)};
  return placement;
}

// Sends what a new window receives; false when it refused to be made (it is destroyed).
bool SendCreation(HWND window, CREATESTRUCTW* create, const Placement& placement) {
  LPARAM create_parameter = reinterpret_cast<LPARAM>(create);
  if (!CallWindowProcedure(window, WM_NCCREATE, 0, create_parameter) ||
      CallWindowProcedure(window, WM_CREATE, 0, create_parameter) == -1) {
    DestroyWindow(window);
    return false;
  }
  CallWindowProcedure(window, WM_SIZE, SIZE_RESTORED,
                      MAKELPARAM(placement.client_size.cx, placement.client_size.cy));
  return true;
}

HWND CreateChildWindow(const WindowClass& window_class, CREATESTRUCTW* create) {
  Placement placement{};
  DWORD thread = 0;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    Window* parent = FindWindowLocked(create->hwndParent);
    if (parent == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    thread = parent->thread;
    placement = PlaceChildLocked(*parent, static_cast<DWORD>(create->style), create->x, create->y, create->cx,
                                 create->cy);
  }
  if (thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  DWORD style = static_cast<DWORD>(create->style);
  HWND window = AddWindow(nullptr, create->hwndParent, window_class, style & ~WS_VISIBLE, create->dwExStyle,
                          create->hInstance, placement);
  if (!SendCreation(window, create, placement)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return window;
}

bool IsDescendantLocked(HWND window, HWND ancestor) {
  for (Window* found = FindWindowLocked(window); found != nullptr; found = FindWindowLocked(found->parent))
    if (found->handle == ancestor) return true;
  return false;
}

std::vector<HWND> ChildrenOf(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  std::vector<HWND> children;
  for (auto& entry : State().windows)
    if (entry.second->parent == window) children.push_back(entry.first);
  return children;
}

}  // namespace

std::mutex& StateLock() {
  static std::mutex lock;
  return lock;
}

bool EnsureVideo() {
  std::call_once(g_video_once, [] {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    // Windows are made ready for the drawing layer's OpenGL context: the visual of an
    // X window is fixed when it is created.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    g_video_thread = GetCurrentThreadId();
    g_video_ready = true;
  });
  return g_video_ready;
}

bool OnVideoThread() { return g_video_ready && g_video_thread == GetCurrentThreadId(); }

Window* FindWindowLocked(HWND window) {
  auto found = State().windows.find(window);
  return found == State().windows.end() ? nullptr : found->second.get();
}

HWND TopLevelOf(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowLocked(window);
  while (found != nullptr && found->parent != nullptr) found = FindWindowLocked(found->parent);
  return found != nullptr ? found->handle : nullptr;
}

Window* FindWindowBySdlIdLocked(Uint32 sdl_id) {
  if (sdl_id == 0) return nullptr;  // child windows have no SDL window
  for (auto& entry : State().windows)
    if (entry.second->sdl_id == sdl_id) return entry.second.get();
  return nullptr;
}

WindowClass* FindClassLocked(ATOM atom) {
  auto found = State().classes.find(atom);
  return found == State().classes.end() ? nullptr : found->second.get();
}

std::vector<Window*> AllWindowsLocked() {
  std::vector<Window*> windows;
  for (auto& entry : State().windows) windows.push_back(entry.second.get());
  return windows;
}

Window* WindowToPaintLocked(DWORD thread, HWND filter) {
  for (auto& entry : State().windows) {
    Window* window = entry.second.get();
    if (window->thread == thread && window->needs_paint && !window->destroying &&
        (filter == nullptr || filter == window->handle))
      return window;
  }
  return nullptr;
}

WNDPROC WindowProcOf(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowLocked(window);
  return found != nullptr ? found->proc : nullptr;
}

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC proc = WindowProcOf(window);
  return proc != nullptr ? proc(window, message, wparam, lparam) : 0;
}

RECT NonClientInsets(DWORD style, bool menu) {
  int frame = 0;
  if (style & WS_THICKFRAME) {
    frame = kSizeFrame;
  } else if ((style & WS_DLGFRAME) != 0) {
    frame = kFixedFrame;
  } else if (style & WS_BORDER) {
    frame = kBorder;
  }
  int caption = (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
  return RECT{frame, frame + caption + (menu ? kMenuHeight : 0), frame, frame};
}

void ActivateWindow(HWND window) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    if (FindWindowLocked(window) == nullptr) return;
    State().active = window;
    // Activation gives the window the focus, unless one of its children has it.
    if (!IsDescendantLocked(State().focus, window)) State().focus = window;
    first = !State().application_active;
    State().application_active = true;
  }
  if (first) CallWindowProcedure(window, WM_ACTIVATEAPP, TRUE, 0);
}

void DeactivateApplication() {
  HWND window = nullptr;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    if (!State().application_active) return;
    State().application_active = false;
    window = State().active;
  }
  CallWindowProcedure(window, WM_ACTIVATEAPP, FALSE, 0);
}

HWND KeyboardTarget() {
  std::lock_guard<std::mutex> lock(StateLock());
  if (FindWindowLocked(State().focus) != nullptr) return State().focus;
  if (FindWindowLocked(State().active) != nullptr) return State().active;
  DWORD thread = GetCurrentThreadId();
  for (auto& entry : State().windows)
    if (entry.second->thread == thread) return entry.first;
  return nullptr;
}

HWND KeyboardTargetOfLocked(HWND top_level) {
  return IsDescendantLocked(State().focus, top_level) ? State().focus : top_level;
}

HWND KeyboardTargetOf(HWND top_level) {
  std::lock_guard<std::mutex> lock(StateLock());
  return KeyboardTargetOfLocked(top_level);
}

void ForgetWindowActivation(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  if (State().focus == window) {
    Window* found = FindWindowLocked(window);
    State().focus = found != nullptr ? found->parent : nullptr;
  }
  if (State().active != window) return;
  State().active = nullptr;
  // The application stays active only while it has a window.
  bool others = std::any_of(State().windows.begin(), State().windows.end(),
                            [window](const auto& entry) { return entry.first != window; });
  if (!others) State().application_active = false;
}

}  // namespace bxuser

using namespace bxuser;

ATOM RegisterClassExW(const WNDCLASSEXW* window_class) {
  if (window_class == nullptr || window_class->cbSize != sizeof(WNDCLASSEXW) ||
      window_class->lpszClassName == nullptr || IsAtomName(window_class->lpszClassName) ||
      window_class->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(StateLock());
  if (FindClassByNameLocked(window_class->lpszClassName) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto entry = std::make_unique<WindowClass>();
  entry->atom = State().next_atom++;
  entry->folded_name = FoldName(window_class->lpszClassName);
  entry->style = window_class->style;
  entry->proc = window_class->lpfnWndProc;
  entry->instance = window_class->hInstance;
  entry->icon = window_class->hIcon;
  entry->cursor = window_class->hCursor;
  ATOM atom = entry->atom;
  State().classes.emplace(atom, std::move(entry));
  return atom;
}

BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
  std::lock_guard<std::mutex> lock(StateLock());
  WindowClass* found = FindClassByNameLocked(class_name);
  if (found == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (found->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  State().classes.erase(found->atom);
  return TRUE;
}

HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter) {
  const bool child = (style & WS_CHILD) != 0;
  if (parent != nullptr && !child) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (child && parent == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (menu != nullptr && !child) {  // a child's "menu" is its control id
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  WindowClass window_class;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    WindowClass* found = FindClassByNameLocked(class_name);
    if (found == nullptr) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    window_class = *found;
  }
  if (child) {
    CREATESTRUCTW create{parameter, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         window_name, class_name, ex_style};
    HWND window = CreateChildWindow(window_class, &create);
    if (window != nullptr && window_name != nullptr) SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(window_name));
    return window;
  }
  if (!EnsureVideo() || !OnVideoThread()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  style = EffectiveStyle(style);
  Placement placement = PlaceWindow(style, x, y, width, height);
  SDL_Window* sdl = OpenSdlWindow(window_name, style, placement);
  if (sdl == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ShowClassIcon(sdl, window_class.icon);
  HWND window = AddWindow(sdl, nullptr, window_class, style & ~WS_VISIBLE, ex_style, instance, placement);
  ApplyClipToWindow(window);
  {
    std::lock_guard<std::mutex> lock(StateLock());
    if (window_name != nullptr) FindWindowLocked(window)->text = window_name;
  }

  CREATESTRUCTW create{parameter, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                       window_name, class_name, ex_style};
  if (!SendCreation(window, &create, placement)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return window;
}

BOOL DestroyWindow(HWND window) {
  {
    std::lock_guard<std::mutex> lock(StateLock());
    Window* found = FindOwnWindowLocked(window);
    if (found == nullptr) return FALSE;
    if (found->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (found->destroying) return TRUE;
    found->destroying = true;
  }
  for (HWND child : ChildrenOf(window)) DestroyWindow(child);
  ReleaseCaptureOf(window);
  ForgetWindowActivation(window);
  CallWindowProcedure(window, WM_DESTROY, 0, 0);
  CallWindowProcedure(window, WM_NCDESTROY, 0, 0);
  DropMessagesOfWindow(window);
  std::unique_ptr<Window> gone;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    auto found = State().windows.find(window);
    gone = std::move(found->second);
    State().windows.erase(found);
    if (WindowClass* owner = FindClassLocked(gone->class_atom)) --owner->windows;
  }
  if (gone->sdl != nullptr) SDL_DestroyWindow(gone->sdl);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  return FindWindowLocked(window) != nullptr;
}

BOOL ShowWindow(HWND window, int command) {
  bool was_visible = false;
  bool activate = false;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    Window* found = FindOwnWindowLocked(window);
    if (found == nullptr) return FALSE;
    was_visible = (found->style & WS_VISIBLE) != 0;
    if (found->parent != nullptr) {
      if (command == SW_HIDE) {
        found->style &= ~WS_VISIBLE;
      } else {
        found->style |= WS_VISIBLE;
      }
      return was_visible;
    }
    switch (command) {
      case SW_HIDE:
        SDL_HideWindow(found->sdl);
        found->style &= ~WS_VISIBLE;
        return was_visible;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
        SDL_ShowWindow(found->sdl);
        SDL_MinimizeWindow(found->sdl);
        activate = command == SW_SHOWMINIMIZED;
        break;
      case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(found->sdl);
        SDL_MaximizeWindow(found->sdl);
        activate = true;
        break;
      case SW_RESTORE:
        SDL_ShowWindow(found->sdl);
        SDL_RestoreWindow(found->sdl);
        activate = true;
        break;
      case SW_SHOWNORMAL:
      case SW_SHOW:
        SDL_ShowWindow(found->sdl);
        activate = true;
        break;
      default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return was_visible;
    }
    if (!was_visible) found->needs_paint = true;
    found->style |= WS_VISIBLE;
  }
  if (activate) ActivateWindow(window);
  return was_visible;
}

BOOL UpdateWindow(HWND window) {
  bool paint = false;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    Window* found = FindOwnWindowLocked(window);
    if (found == nullptr) return FALSE;
    paint = found->needs_paint;
  }
  if (paint) CallWindowProcedure(window, WM_PAINT, 0, 0);
  return TRUE;
}

LONG GetWindowLongW(HWND window, int index) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  if (found == nullptr) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(found->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(found->ex_style);
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

ULONG_PTR GetClassLongPtrW(HWND window, int index) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  if (found == nullptr) return 0;
  if (index != GCLP_HICON) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  WindowClass* window_class = FindClassLocked(found->class_atom);
  return window_class != nullptr ? reinterpret_cast<ULONG_PTR>(window_class->icon) : 0;
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  if (found == nullptr) return 0;
  DWORD new_value = static_cast<DWORD>(value);
  DWORD old_value = 0;
  switch (index) {
    case GWL_STYLE:
      old_value = found->style;
      found->style = new_value;
      if (((old_value ^ new_value) & WS_VISIBLE) && found->sdl != nullptr)
        (new_value & WS_VISIBLE) ? SDL_ShowWindow(found->sdl) : SDL_HideWindow(found->sdl);
      break;
    case GWL_EXSTYLE:
      old_value = found->ex_style;
      found->ex_style = new_value;
      break;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return static_cast<LONG>(old_value);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  if (index != GWLP_WNDPROC) return SetWindowLongW(window, index, static_cast<LONG>(value));
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  if (found == nullptr) return 0;
  if (value == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDPROC previous = found->proc;
  found->proc = reinterpret_cast<WNDPROC>(value);
  return reinterpret_cast<LONG_PTR>(previous);
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  if (index != GWLP_WNDPROC) return GetWindowLongW(window, index);
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  return found != nullptr ? reinterpret_cast<LONG_PTR>(found->proc) : 0;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return procedure != nullptr ? procedure(window, message, wparam, lparam) : 0;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  SIZE old_size{};
  SIZE new_size{};
  {
    std::lock_guard<std::mutex> lock(StateLock());
    Window* found = FindOwnWindowLocked(window);
    if (found == nullptr) return FALSE;
    old_size = found->client_size;
    Placement placement{};
    if (Window* parent = FindWindowLocked(found->parent)) {
      placement = PlaceChildLocked(*parent, found->style, x, y, width, height);
    } else {
      placement = PlaceWindow(found->style, x, y, width, height);
      SDL_SetWindowPosition(found->sdl, placement.client_origin.x, placement.client_origin.y);
      SDL_SetWindowSize(found->sdl, std::max<int>(1, placement.client_size.cx), std::max<int>(1, placement.client_size.cy));
    }
    found->client_origin = placement.client_origin;
    found->client_size = placement.client_size;
    new_size = placement.client_size;
  }
  if (new_size.cx != old_size.cx || new_size.cy != old_size.cy)
    CallWindowProcedure(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(new_size.cx, new_size.cy));
  return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) { return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }

HWND SetFocus(HWND window) {
  HWND previous = nullptr;
  HWND top_level = nullptr;
  {
    std::lock_guard<std::mutex> lock(StateLock());
    if (window != nullptr && FindOwnWindowLocked(window) == nullptr) return nullptr;
    previous = FindWindowLocked(State().focus) != nullptr ? State().focus : nullptr;
    if (previous == window) return previous;
    State().focus = window;
    if (window != nullptr) {
      Window* found = FindWindowLocked(window);
      while (found->parent != nullptr) found = FindWindowLocked(found->parent);
      if (State().active != found->handle) top_level = found->handle;
    }
  }
  if (top_level != nullptr) ActivateWindow(top_level);
  if (previous != nullptr) CallWindowProcedure(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window != nullptr) CallWindowProcedure(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lock(StateLock());
  return FindWindowLocked(State().focus) != nullptr ? State().focus : nullptr;
}

HWND GetActiveWindow() {
  std::lock_guard<std::mutex> lock(StateLock());
  return FindWindowLocked(State().active) != nullptr ? State().active : nullptr;
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  if (found == nullptr || rect == nullptr) return FALSE;
  RECT insets = NonClientInsets(found->style, false);
  rect->left = found->client_origin.x - insets.left;
  rect->top = found->client_origin.y - insets.top;
  rect->right = found->client_origin.x + found->client_size.cx + insets.right;
  rect->bottom = found->client_origin.y + found->client_size.cy + insets.bottom;
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  if (found == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, 0, 0};
  if (!found->minimized) {
    rect->right = found->client_size.cx;
    rect->bottom = found->client_size.cy;
  }
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  if (found == nullptr || point == nullptr) return FALSE;
  point->x -= found->client_origin.x;
  point->y -= found->client_origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindOwnWindowLocked(window);
  if (found == nullptr || point == nullptr) return FALSE;
  point->x += found->client_origin.x;
  point->y += found->client_origin.y;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  if (rect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECT insets = NonClientInsets(style, menu != FALSE);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

HMENU GetMenu(HWND) { return nullptr; }

BOOL DestroyMenu(HMENU) {
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return FALSE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      SDL_DisplayMode mode;
      if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
      return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return kFixedFrame;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
      return kSizeFrame;
    case SM_CYMENU:
      return kMenuHeight;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return kCursorSize;
    default:
      return 0;
  }
}

SDL_Window* BxWindowGetSdlWindow(HWND window) {
  std::lock_guard<std::mutex> lock(StateLock());
  Window* found = FindWindowLocked(window);
  return found != nullptr ? found->sdl : nullptr;
}
