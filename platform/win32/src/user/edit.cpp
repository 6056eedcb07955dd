// The system's "Edit" class: one line of text with a caret, a limit, the password flag
// and the input method's composition at the caret.
#include <imm.h>

#include <algorithm>
#include <map>

#include "user_state.h"

namespace bxuser {
namespace {

constexpr size_t kLargestLimit = 0x7FFFFFFE;
constexpr char16_t kPasswordCharacter = u'*';

// `caret` counts UTF-16 units and stays between 0 and text.size(). Code that replaces or shortens
// the text must keep it there, as inserting beyond the end throws.
struct EditState {
  std::u16string text;
  size_t caret = 0;
  size_t limit = kLargestLimit;
  bool password = false;
  std::u16string composition;  // shown at the caret, not yet part of the text
};

// Not recursive: a change run by WithEdit must not send the control a message that comes back
// here.
std::mutex& EditLock() {
  static std::mutex lock;
  return lock;
}

// An entry lives from WM_NCCREATE to WM_NCDESTROY.
std::map<HWND, EditState>& Edits() {
  static std::map<HWND, EditState> edits;
  return edits;
}

// Runs `change` on the control's state under the lock; 0 for a window that is no edit.
template <class Change>
LRESULT WithEdit(HWND window, Change change) {
  std::lock_guard<std::mutex> lock(EditLock());
  auto found = Edits().find(window);
  return found != Edits().end() ? change(found->second) : 0;
}

bool IsWordCharacter(char16_t c) { return c != u' ' && c != u'\t'; }

// Passes the blanks before the caret, then the word before them. In "ab cd", 5 goes to 3, and 3
// goes to 0.
size_t WordLeft(const std::u16string& text, size_t caret) {
  while (caret > 0 && !IsWordCharacter(text[caret - 1])) --caret;
  while (caret > 0 && IsWordCharacter(text[caret - 1])) --caret;
  return caret;
}

// Passes the rest of the word and the blanks after it, stopping where the next word starts: in "ab
// cd", 0 goes to 3.
size_t WordRight(const std::u16string& text, size_t caret) {
  while (caret < text.size() && IsWordCharacter(text[caret])) ++caret;
  while (caret < text.size() && !IsWordCharacter(text[caret])) ++caret;
  return caret;
}

// Code 8 erases the unit before the caret. Other codes below 32, and characters typed at the
// limit, change nothing but still clear the composition.
LRESULT TypeCharacter(EditState& edit, char16_t c) {
  edit.composition.clear();  // what the input method committed replaces its composition
  if (c == 8) {
    if (edit.caret > 0) edit.text.erase(--edit.caret, 1);
  } else if (c >= 32 && edit.text.size() < edit.limit) {
    edit.text.insert(edit.caret++, 1, c);
  }
  return 0;
}

LRESULT PressKey(EditState& edit, WPARAM key) {
  // The high bit of GetKeyState tells that the key is down.
  const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  switch (key) {
    case VK_LEFT:
    // With a single line, up and down act as left and right.
    case VK_UP:
      edit.caret = control ? WordLeft(edit.text, edit.caret) : (edit.caret > 0 ? edit.caret - 1 : 0);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      edit.caret = control ? WordRight(edit.text, edit.caret) : std::min(edit.caret + 1, edit.text.size());
      break;
    case VK_HOME:
      edit.caret = 0;
      break;
    case VK_END:
      edit.caret = edit.text.size();
      break;
    case VK_DELETE:
      if (edit.caret < edit.text.size()) edit.text.erase(edit.caret, 1);
      break;
    default:
      break;
  }
  return 0;
}

// The text as shown: the composition stands at the caret.
std::u16string ShownText(const EditState& edit) {
  std::u16string shown = edit.text;
  shown.insert(edit.caret, edit.composition);
  return shown;
}

// `size` includes the terminator: "hello" into a buffer of 4 stores "hel" and a zero, and returns
// 3.
LRESULT CopyText(const EditState& edit, LPWSTR buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  std::u16string shown = ShownText(edit);
  size_t count = std::min(shown.size(), size - 1);
  shown.copy(buffer, count);
  buffer[count] = 0;
  return static_cast<LRESULT>(count);
}

// No range is kept, so start and end are both the caret. The pointers get the full position, while
// the packed result holds at most 0xFFFF in each half: caret 5 gives 0x00050005.
LRESULT Selection(const EditState& edit, WPARAM start, LPARAM end) {
  if (start != 0) *reinterpret_cast<DWORD*>(start) = static_cast<DWORD>(edit.caret);
  if (end != 0) *reinterpret_cast<DWORD*>(end) = static_cast<DWORD>(edit.caret);
  const DWORD caret = static_cast<DWORD>(std::min<size_t>(edit.caret, 0xFFFF));
  return static_cast<LRESULT>(caret | (caret << 16));
}

}  // namespace

LRESULT EditWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      std::lock_guard<std::mutex> lock(EditLock());
      // Indexing creates the entry. Until then, WithEdit answers 0 for this window.
      Edits()[window].password = (static_cast<DWORD>(create->style) & ES_PASSWORD) != 0;
      return TRUE;
    }
    case WM_NCDESTROY: {
      std::lock_guard<std::mutex> lock(EditLock());
      Edits().erase(window);
      return 0;
    }
    case WM_CHAR:
      return WithEdit(window, [&](EditState& edit) { return TypeCharacter(edit, static_cast<char16_t>(wparam)); });
    case WM_KEYDOWN:
      return WithEdit(window, [&](EditState& edit) { return PressKey(edit, wparam); });
    case WM_IME_COMPOSITION:
      return WithEdit(window, [&](EditState& edit) {
        // Replaces the whole composition, and only when the message says that its string changed.
        if (lparam & GCS_COMPSTR) edit.composition = TakenComposition();
        return LRESULT{0};
      });
    case WM_SETTEXT:
      return WithEdit(window, [&](EditState& edit) {
        const auto* text = reinterpret_cast<LPCWSTR>(lparam);
        edit.text = text != nullptr ? text : u"";
        // The old caret could lie beyond a shorter new text. The limit is not applied here; it
        // holds back typing only.
        edit.caret = 0;
        edit.composition.clear();
        return LRESULT{TRUE};
      });
    case WM_GETTEXT:
      return WithEdit(window, [&](EditState& edit) {
        return CopyText(edit, reinterpret_cast<LPWSTR>(lparam), static_cast<size_t>(wparam));
      });
    case WM_GETTEXTLENGTH:
      // Counts the composition too, so the length agrees with what WM_GETTEXT copies.
      return WithEdit(window, [&](EditState& edit) { return static_cast<LRESULT>(ShownText(edit).size()); });
    case EM_LIMITTEXT:
      return WithEdit(window, [&](EditState& edit) {
        // Zero asks for the largest limit. Text already longer than a new limit is kept, but
        // typing adds nothing until enough is deleted.
        edit.limit = wparam != 0 ? std::min<size_t>(wparam, kLargestLimit) : kLargestLimit;
        return LRESULT{0};
      });
    case EM_GETSEL:
      return WithEdit(window, [&](EditState& edit) { return Selection(edit, wparam, lparam); });
    case EM_GETPASSWORDCHAR:
      return WithEdit(window, [&](EditState& edit) { return LRESULT{edit.password ? kPasswordCharacter : 0}; });
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace bxuser
