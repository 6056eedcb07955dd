// Single-line edit fields: typed text goes in at the caret; a password field shows a
// dot for every character; a read-only field takes no changes; without
// ES_AUTOHSCROLL the text stops at the field's width, with it the text scrolls to
// keep the caret in sight.
#include <cstdlib>

#include "mfcstate.h"

namespace bxmfc {

namespace {

// EditProcedure turns clicks, characters and keys into changes of the window record's text, nCaret
// and nScroll, and PaintEdit draws the field from that record. Typed characters and caret keys
// pass through KeepCaretVisible and then Invalidate, so the scroll is settled before the repaint.
// Widths are measured on what Shown returns, which makes a password field's caret follow its dots
// and not the hidden letters. nCaret counts UTF-16 units and must stay between 0 and text.size(),
// because substr, insert and erase throw when the position lies past the end.
constexpr int kMargin = 3;  // border and inner space on each side
constexpr char16_t kPasswordDot = u'\u2022';

bool IsReadOnly(const Window* pWindow) { return (pWindow->dwStyle & ES_READONLY) != 0; }

// The result has as many UTF-16 units as the text, so a caret index means the same place in both.
std::u16string Shown(const Window* pWindow, const std::u16string& text) {
  if ((pWindow->dwStyle & ES_PASSWORD) != 0) return std::u16string(text.size(), kPasswordDot);
  return text;
}

int InnerWidth(const Window* pWindow) { return pWindow->rect.right - pWindow->rect.left - 2 * kMargin; }

int CaretX(Window* pWindow) {
  return FontOf(pWindow).Width(Shown(pWindow, pWindow->text.substr(0, pWindow->nCaret)));
}

// Scrolls only as far as needed. With an inner width of 94 and the caret at 120, nScroll goes from
// 0 to 26; Home then puts the caret at 0, left of 26, and nScroll returns to 0.
void KeepCaretVisible(Window* pWindow) {
  if ((pWindow->dwStyle & ES_AUTOHSCROLL) == 0) {
    pWindow->nScroll = 0;
    return;
  }
  int nCaretX = CaretX(pWindow);
  int nInner = InnerWidth(pWindow);
  if (nCaretX - pWindow->nScroll > nInner) pWindow->nScroll = nCaretX - nInner;
  if (nCaretX < pWindow->nScroll) pWindow->nScroll = nCaretX;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The caret steps over a surrogate pair as one character.
size_t StepLeft(const std::u16string& text, size_t nCaret) {
  if (nCaret == 0) return 0;
  --nCaret;
  // Both halves are checked, so a lone surrogate counts as one step and its neighbour is left
  // alone.
  if (nCaret > 0 && IsLowSurrogate(text[nCaret]) && IsHighSurrogate(text[nCaret - 1])) --nCaret;
  return nCaret;
}

size_t StepRight(const std::u16string& text, size_t nCaret) {
  if (nCaret >= text.size()) return text.size();
  ++nCaret;
  if (nCaret < text.size() && IsLowSurrogate(text[nCaret]) && IsHighSurrogate(text[nCaret - 1])) ++nCaret;
  return nCaret;
}

void InsertCharacter(Window* pWindow, char16_t unit) {
  // The insertion is tried on a copy, so a character that does not fit leaves both text and caret
  // as they were.
  std::u16string text = pWindow->text;
  text.insert(pWindow->nCaret, 1, unit);
  if ((pWindow->dwStyle & ES_AUTOHSCROLL) == 0 && FontOf(pWindow).Width(Shown(pWindow, text)) > InnerWidth(pWindow))
    return;
  pWindow->text = text;
  ++pWindow->nCaret;
}

void HandleKey(Window* pWindow, WPARAM nVirtKey) {
  std::u16string& text = pWindow->text;
  size_t& nCaret = pWindow->nCaret;
  switch (nVirtKey) {
    case VK_BACK:
      if (!IsReadOnly(pWindow) && nCaret > 0) {
        size_t nStart = StepLeft(text, nCaret);
        // The count needs the old caret, so the erase comes before nCaret moves to nStart.
        text.erase(nStart, nCaret - nStart);
        nCaret = nStart;
      }
      break;
    case VK_DELETE:
      // At the end of the text StepRight returns the size, which makes the count 0 and erases
      // nothing.
      if (!IsReadOnly(pWindow)) text.erase(nCaret, StepRight(text, nCaret) - nCaret);
      break;
    case VK_LEFT:
      nCaret = StepLeft(text, nCaret);
      break;
    case VK_RIGHT:
      nCaret = StepRight(text, nCaret);
      break;
    case VK_HOME:
      nCaret = 0;
      break;
    case VK_END:
      nCaret = text.size();
      break;
    default:
      // Other keys change nothing, so they skip the repaint.
      return;
  }
  KeepCaretVisible(pWindow);
  Invalidate(pWindow);
}

// The caret goes to the character boundary nearest the click.
void PlaceCaret(Window* pWindow, int x) {
  Font& font = FontOf(pWindow);
  const std::u16string& text = pWindow->text;
  size_t nBest = 0;
  int nBestDistance = std::abs(x);
  for (size_t i = 0; i < text.size();) {
    // StepRight keeps the candidates off the middle of a surrogate pair.
    i = StepRight(text, i);
    int nDistance = std::abs(font.Width(Shown(pWindow, text.substr(0, i))) - x);
    // On a tie the earlier boundary wins: with characters 8 pixels wide and x = 12, boundaries 8
    // and 16 are both 4 away and the caret goes after the first character.
    if (nDistance < nBestDistance) {
      nBestDistance = nDistance;
      nBest = i;
    }
  }
  pWindow->nCaret = nBest;
}

}  // namespace

LRESULT EditProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  switch (nMessage) {
    case WM_LBUTTONDOWN:
      SetFocusTo(pWindow);
      // The cast keeps the sign of a click left of the field. Adding nScroll turns the view
      // position into a text position: a click at 20 with nScroll 26 gives 20 - 3 + 26 = 43.
      PlaceCaret(pWindow, static_cast<SHORT>(LOWORD(lParam)) - kMargin + pWindow->nScroll);
      Invalidate(pWindow);
      return 0;
    case WM_CHAR:
      // Control characters are dropped here because Backspace and Delete do their work as
      // WM_KEYDOWN.
      if (IsReadOnly(pWindow) || wParam < 0x20 || wParam == 0x7F) return 0;
      InsertCharacter(pWindow, static_cast<char16_t>(wParam));
      KeepCaretVisible(pWindow);
      Invalidate(pWindow);
      return 0;
    case WM_KEYDOWN:
      HandleKey(pWindow, wParam);
      return 0;
    case EM_SETREADONLY:
      if (wParam != 0)
        pWindow->dwStyle |= ES_READONLY;
      else
        pWindow->dwStyle &= ~ES_READONLY;
      Invalidate(pWindow);
      return TRUE;
    default:
      return 0;
  }
}

void PaintEdit(Window* pWindow, Canvas& canvas) {
  int nWidth = pWindow->rect.right - pWindow->rect.left;
  int nHeight = pWindow->rect.bottom - pWindow->rect.top;
  RECT area{0, 0, nWidth, nHeight};
  bool bGrey = IsReadOnly(pWindow) || !IsEnabled(pWindow);
  canvas.Fill(area, bGrey ? kColorFace : kColorWindow);
  if ((pWindow->dwStyle & WS_BORDER) != 0) canvas.Frame(area, kColorShadow);
  Font& font = FontOf(pWindow);
  int y = (nHeight - font.Height()) / 2;
  // The clip reaches one pixel into the margin to leave room for the caret. In a field 100 wide, a
  // caret at the full inner width of 94 is drawn at x = 97, just inside the right limit of 98.
  Canvas inner = canvas.Clipped(RECT{kMargin - 1, 1, nWidth - kMargin + 1, nHeight - 1});
  inner.DrawText(font, Shown(pWindow, pWindow->text), kMargin - pWindow->nScroll, y,
                 IsEnabled(pWindow) ? kColorText : kColorGrayText);
  if (HasFocus(pWindow)) {
    int x = kMargin + CaretX(pWindow) - pWindow->nScroll;
    inner.Fill(RECT{x, y, x + 1, y + font.Height()}, kColorText);
  }
}

}  // namespace bxmfc

BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly ? 1 : 0, 0)); }
