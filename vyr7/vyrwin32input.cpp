/*
 * Places BoxProcedure in front of the own procedure of a Windows edit control, so that the engine
 * can draw the text while the control edits it. The procedure finds its box through the list
 * g_boxes, moves the box's caret count along with the keys, and hands on the messages it does not
 * handle itself. That count is only an estimate, so Refresh copies the control's text and clamps
 * the caret before each draw. The list is made with the first box and closed with the last, and
 * g_focused points at the box that was last given the focus.
 */
#include "vyrwin32input.h"

#include <algorithm>

#include "vyrdeviceinternal.h"
#include "vyrframework.h"

namespace {

constexpr float kBlinkPeriod = 0.8f;
constexpr float kCaretShown = 0.4f;
// The wide pair stands in for characters from 128 up and the narrow pair for ASCII, so the caret
// line keeps pace with the text it is drawn over.
constexpr WCHAR kNarrowBlank = 0x0020, kWideBlank = 0x3000;
constexpr WCHAR kNarrowMark = 0x005F, kWideMark = 0xFF3F;
// The caret line holds a blank per character before the caret, the mark and the end.
constexpr int kLastCaret = static_cast<int>(VYR_WIN32INPUT_TEXT) - 2;

__KZARRAY* g_boxes = nullptr;
// Not owned: closing the box or giving the focus back must clear it, or the next focus change
// would write to freed memory.
VYRIWIN32INPUT* g_focused = nullptr;

DWORD BoxCount() { return g_boxes != nullptr ? KZArrayGetSize(g_boxes) : 0; }

VYRIWIN32INPUT* BoxAt(DWORD index) { return reinterpret_cast<VYRIWIN32INPUT*>(KZArrayAt(g_boxes, index)); }

// Null while a control is not in the list, which is the case during its creation and its
// destruction.
VYRIWIN32INPUT* BoxOfWindow(HWND window) {
  for (DWORD i = 0; i < BoxCount(); ++i)
    if (BoxAt(i)->window == window) return BoxAt(i);
  return nullptr;
}

int TextLength(const WCHAR* text) {
  int length = 0;
  while (text[length] != 0) ++length;
  return length;
}

bool ControlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// The mark a password control draws for each character, or 0.
WCHAR PasswordMark(const VYRIWIN32INPUT* box) {
  return static_cast<WCHAR>(SendMessageW(box->window, EM_GETPASSWORDCHAR, 0, 0));
}

// Copies the control's text and builds the caret line and the first visible column.
void Refresh(VYRIWIN32INPUT* box) {
  // Emptied first, so a failed copy leaves an empty string and not the old text.
  box->text[0] = 0;
  GetWindowTextW(box->window, box->text, VYR_WIN32INPUT_TEXT);
  const int length = TextLength(box->text);
  // The caret follows messages; ones the control refused must not carry it past the text.
  box->caret = std::clamp(box->caret, 0, std::min(length, kLastCaret));
  const WCHAR mask = PasswordMark(box);
  // Builds one blank per character before the caret. For a password the mask decides the width,
  // since the mask is what gets drawn.
  for (int i = 0; i < box->caret; ++i)
    box->caret_line[i] = (mask != 0 ? mask : box->text[i]) >= 128 ? kWideBlank : kNarrowBlank;
  // At the end of the text there is no character under the caret, and 0 selects the narrow mark.
  const WCHAR under = box->caret < length ? (mask != 0 ? mask : box->text[box->caret]) : 0;
  box->caret_line[box->caret] = under >= 128 ? kWideMark : kNarrowMark;
  box->caret_line[box->caret + 1] = 0;
  box->caret_columns = box->caret;
  // The view scrolls in whole steps and stays one step behind the caret: with 10 visible
  // characters a caret at 15 still shows from 0, and one at 25 shows from 10. The start never
  // passes the caret, and a step of 0 turns scrolling off without a division.
  const int steps = box->visible_characters > 0 ? box->caret / box->visible_characters : 0;
  box->first_visible = steps == 0 ? 0 : box->visible_characters * (steps - 1);
}

HWND FrameWindow() { return VYRGetHWND(); }

void GiveFocusBack(VYRIWIN32INPUT* box) {
  box->focused = 0;
  if (g_focused == box) g_focused = nullptr;
  SetFocus(FrameWindow());
}

// Handles Enter: the text is copied out before the control is emptied, and the event comes last,
// so its receiver finds the output buffer filled. The key itself does not reach the control.
LRESULT Submit(VYRIWIN32INPUT* box) {
  box->caret = 0;
  if (box->output != nullptr) {
    box->output[0] = 0;
    GetWindowTextW(box->window, box->output, VYR_WIN32INPUT_TEXT);
  }
  SetWindowTextW(box->window, u"");
  VYRPushEvent(VYR_EVENT_INPUT_ENTER, reinterpret_cast<intptr_t>(box), reinterpret_cast<intptr_t>(box->output), 13,
               0);
  return 0;
}

// Unlike Submit, this leaves the control's text and the output buffer as they are.
LRESULT Leave(VYRIWIN32INPUT* box) {
  GiveFocusBack(box);
  VYRPushEvent(VYR_EVENT_INPUT_ESCAPE, reinterpret_cast<intptr_t>(box), reinterpret_cast<intptr_t>(box->output), 27,
               0);
  return 0;
}

// Follows the caret through the keys; false for a key that is swallowed.
bool FollowKey(VYRIWIN32INPUT* box, WPARAM key) {
  const int length = TextLength(box->text);
  switch (key) {
    case VK_END:
      box->caret = length;
      return true;
    case VK_HOME:
      box->caret = 0;
      return true;
    // Up and Down count as Left and Right, as they do in a single-line edit control. With Ctrl
    // held the control would jump by words, which a count of single steps cannot follow, so the
    // key is swallowed.
    case VK_RIGHT:
    case VK_DOWN:
      if (ControlHeld()) return false;
      box->caret = std::min(box->caret + 1, length);
      return true;
    case VK_LEFT:
    case VK_UP:
      if (ControlHeld()) return false;
      box->caret = std::max(box->caret - 1, 0);
      return true;
    default:
      return true;
  }
}

LRESULT BoxProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  VYRIWIN32INPUT* box = BoxOfWindow(window);
  // Covers messages sent after the procedure was installed but before the box joined the list.
  if (box == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_KEYDOWN) {
    // FollowKey measures this copy, and characters may have been typed since the last Refresh.
    box->text[0] = 0;
    GetWindowTextW(window, box->text, VYR_WIN32INPUT_TEXT);
    if (!FollowKey(box, wparam)) return 0;
  } else if (message == WM_CHAR) {
    switch (wparam) {
      case 8:
        box->caret = std::max(box->caret - 1, 0);
        break;
      case 13:
        return Submit(box);
      case 27:
        return Leave(box);
      default:
        ++box->caret;
        break;
    }
  }
  return CallWindowProcW(box->previous_procedure, window, message, wparam, lparam);
}

// Also cleans up after a failed creation, so the window or its old procedure may be missing.
void FreeBox(VYRIWIN32INPUT* box) {
  if (box->window != nullptr) {
    // The control goes back to its own procedure: it is destroyed without the box.
    if (box->previous_procedure != nullptr)
      SetWindowLongPtrW(box->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(box->previous_procedure));
    DestroyWindow(box->window);
  }
  KZFree(box);
}

// Does nothing while a box remains, so it can follow both a close and a failed creation.
void ForgetList() {
  if (g_boxes == nullptr || BoxCount() > 0) return;
  KZCloseArray(g_boxes);
  g_boxes = nullptr;
}

// The style has no WS_VISIBLE, so the control stays unseen until it is shown explicitly. On false
// a window may already exist; the caller's FreeBox destroys it.
bool MakeControl(VYRIWIN32INPUT* box, const VYRWIN32INPUTARGS& args) {
  DWORD style = WS_CHILD | ES_AUTOHSCROLL | (args.password ? ES_PASSWORD : 0);
  box->window = CreateWindowExW(0, u"edit", nullptr, style, args.x, args.y, args.width, args.height, FrameWindow(),
                                nullptr, nullptr, nullptr);
  if (box->window == nullptr) return false;
  box->previous_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(box->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BoxProcedure)));
  return box->previous_procedure != nullptr;
}

}  // namespace

int VYRCreateWin32Input(void** out, const VYRWIN32INPUTARGS* args) {
  if (args == nullptr || FrameWindow() == nullptr) return 0;
  if (g_boxes == nullptr && !KZCreateArray(&g_boxes, 1)) {
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    return 0;
  }
  auto* box = static_cast<VYRIWIN32INPUT*>(KZ_MALLOC(1, sizeof(VYRIWIN32INPUT)));
  if (box == nullptr) {
    ForgetList();
    return 0;
  }
  vyr::FillObjectHeader(box, sizeof(VYRIWIN32INPUT), VYRSUBSET_INPUT_METHOD, "VYRIWIN32INPUT", &VYRCloseWin32Input,
                        nullptr, nullptr);
  box->rect = __KZRECT{args->x, args->y, args->x + args->width, args->y + args->height};
  box->output = args->output;
  box->limit = VYR_WIN32INPUT_LIMIT;
  box->visible_characters = args->visible_characters;
  box->caret_always = args->caret_always ? 1 : 0;
  box->index = BoxCount();
  if (!MakeControl(box, *args) || !KZArrayAdd(g_boxes, reinterpret_cast<KZITEM>(box))) {
    FreeBox(box);
    ForgetList();
    return 0;
  }
  Refresh(box);
  // The limit applies to typing, not to text set by the program, and keeps typed text shorter than
  // the 260-character buffers.
  SendMessageW(box->window, EM_LIMITTEXT, box->limit, 0);
  VYRDeviceAddInterface(box);
  // Logs the count including this box, one more than its stored index: the first box has index 0
  // and logs 1.
  KZOutputLevelString(6, u"[+WIN32INPUT] Create. (Index: %d)\n", BoxCount());
  if (out != nullptr) *out = box;
  return 1;
}

int VYRCloseWin32Input(void* object) {
  auto* box = static_cast<VYRIWIN32INPUT*>(object);
  if (box == nullptr) return 0;
  VYRDeviceRemoveInterface(box);
  // The box leaves the list before its window is destroyed, so BoxProcedure cannot look up a box
  // that is being freed.
  const DWORD index = g_boxes != nullptr ? KZArrayFind(g_boxes, reinterpret_cast<KZITEM>(box)) : KZ_ARRAY_NOT_FOUND;
  if (index != KZ_ARRAY_NOT_FOUND) KZArrayErase(g_boxes, index, 0);
  if (g_focused == box) g_focused = nullptr;
  FreeBox(box);
  KZOutputLevelString(6, u"[+WIN32INPUT] Closed.\n");
  ForgetList();
  return 1;
}

int VYRWin32InputSetLocation(VYRIWIN32INPUT* box, int x, int y, int width, int height) {
  if (box == nullptr) return 0;
  box->rect = __KZRECT{x, y, x + width, y + height};
  return MoveWindow(box->window, x, y, width, height, TRUE);
}

int VYRWin32InputSetRect(VYRIWIN32INPUT* box, const __KZRECT* rect) {
  if (box == nullptr || rect == nullptr) return 0;
  return VYRWin32InputSetLocation(box, rect->left, rect->top, rect->right, rect->bottom);
}

// The old box's flag is cleared before the new one is set, so focusing the same box twice leaves
// it focused.
HWND VYRWin32InputSetFocus(VYRIWIN32INPUT* box) {
  if (g_focused != nullptr) g_focused->focused = 0;
  g_focused = box;
  if (box == nullptr) return SetFocus(FrameWindow());
  box->focused = 1;
  return SetFocus(box->window);
}

int VYRWin32InputShowWindow(VYRIWIN32INPUT* box, int show_command) {
  if (box == nullptr) return 0;
  return ShowWindow(box->window, show_command);
}

int VYRWin32InputCheckBound(VYRIWIN32INPUT* box, int x, int y, int take_focus) {
  if (box == nullptr) return 0;
  const bool inside = x >= box->rect.left && x <= box->rect.right && y >= box->rect.top && y <= box->rect.bottom;
  VYRWin32InputSetFocus(inside && take_focus ? box : nullptr);
  return inside ? 1 : 0;
}

int VYRWin32InputRender(VYRIWIN32INPUT* box, __VYRDXFONT* font, float elapsed) {
  if (box == nullptr || font == nullptr) return 0;
  box->blink_time += elapsed;
  // The excess is dropped, so a long frame restarts the blink with the caret shown.
  if (box->blink_time > kBlinkPeriod) box->blink_time = 0.0f;
  Refresh(box);
  // A password is drawn as its marks only, never as the text.
  WCHAR shown[VYR_WIN32INPUT_TEXT];
  const WCHAR mask = PasswordMark(box);
  int i = 0;
  for (; box->text[i] != 0; ++i) shown[i] = mask != 0 ? mask : box->text[i];
  shown[i] = 0;
  int result = VYRDXFontDrawTextE(font, &box->rect, font->color, 0, shown + box->first_visible);
  if ((box->focused || box->caret_always) && box->blink_time < kCaretShown)
    result = VYRDXFontDrawTextE(font, &box->rect, font->color, 0, box->caret_line + box->first_visible);
  return result;
}

int VYRWin32InputSetText(VYRIWIN32INPUT* box, const WCHAR* text) {
  if (box == nullptr || text == nullptr || text[0] == 0) return 0;
  SetWindowTextW(box->window, text);
  // The first visible column set here is provisional; the next Refresh works it out again from the
  // caret.
  box->caret = box->first_visible = std::min(TextLength(text), kLastCaret);
  // Sent straight to the control's own procedure, so the control moves its caret to the end
  // without BoxProcedure acting on the key.
  CallWindowProcW(box->previous_procedure, box->window, WM_KEYDOWN, VK_END, 0);
  return 1;
}
