// Test driving: the idle hook, input pushed into the display's event queue (so it
// takes the same way as real input), and the pixels of painted windows.
#include <bxmfctest.h>

#include "mfcstate.h"

namespace {

using bxmfc::Window;

Window* WindowOfObject(CWnd* pWnd) { return pWnd != nullptr ? bxmfc::WindowOf(pWnd->m_hWnd) : nullptr; }

Uint32 SdlIdOf(Window* pWindow) { return SDL_GetWindowID(bxmfc::TopLevelOf(pWindow)->pSdl); }

void PushButton(Window* pWindow, Uint32 nType, int x, int y) {
  SDL_Event event{};
  event.type = nType;
  event.button.windowID = SdlIdOf(pWindow);
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = nType == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
}

void PushKey(Window* pWindow, Uint32 nType, SDL_Keycode key, bool bShift) {
  SDL_Event event{};
  event.type = nType;
  event.key.windowID = SdlIdOf(pWindow);
  event.key.state = nType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.mod = bShift ? KMOD_LSHIFT : KMOD_NONE;
  SDL_PushEvent(&event);
}

}  // namespace

void BxTestSetIdleHook(std::function<void(CDialog*)> hook) { bxmfc::SetIdleHook(std::move(hook)); }

void BxTestMouseButton(CWnd* pWindow, int x, int y, bool bDown) {
  Window* pTarget = WindowOfObject(pWindow);
  if (pTarget == nullptr) return;
  POINT offset = bxmfc::OffsetInTopLevel(pTarget);
  PushButton(pTarget, bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, x + offset.x, y + offset.y);
}

void BxTestClickAt(CWnd* pWindow, int x, int y) {
  BxTestMouseButton(pWindow, x, y, true);
  BxTestMouseButton(pWindow, x, y, false);
}

void BxTestClick(CWnd* pControl) {
  CRect rect;
  if (pControl == nullptr) return;
  pControl->GetClientRect(&rect);
  BxTestClickAt(pControl, rect.Width() / 2, rect.Height() / 2);
}

void BxTestPressKey(CWnd* pWindow, int nVirtKey, bool bShift) {
  Window* pTarget = WindowOfObject(pWindow);
  if (pTarget == nullptr) return;
  SDL_Keycode key = bxmfc::SdlKeyOfVirtualKey(nVirtKey);
  PushKey(pTarget, SDL_KEYDOWN, key, bShift);
  PushKey(pTarget, SDL_KEYUP, key, bShift);
}

void BxTestType(CWnd* pWindow, const char* pszText) {
  Window* pTarget = WindowOfObject(pWindow);
  if (pTarget == nullptr || pszText == nullptr) return;
  std::string text = pszText;
  size_t nStart = 0;
  while (nStart < text.size()) {
    // Whole UTF-8 sequences only, as many as an event holds.
    size_t nEnd = std::min(text.size(), nStart + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    while (nEnd < text.size() && nEnd > nStart && (static_cast<unsigned char>(text[nEnd]) & 0xC0) == 0x80) --nEnd;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SdlIdOf(pTarget);
    text.copy(event.text.text, nEnd - nStart, nStart);
    SDL_PushEvent(&event);
    nStart = nEnd;
  }
}

void BxTestClose(CWnd* pWindow) {
  Window* pTarget = WindowOfObject(pWindow);
  if (pTarget == nullptr) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SdlIdOf(pTarget);
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
}

COLORREF BxTestGetPixel(CWnd* pWindow, int x, int y) {
  Window* pTarget = WindowOfObject(pWindow);
  if (pTarget == nullptr) return 0xFFFFFFFFu;
  Window* pTop = bxmfc::TopLevelOf(pTarget);
  if (pTop->bNeedsPaint) bxmfc::PaintTopLevel(pTop);
  POINT offset = bxmfc::OffsetInTopLevel(pTarget);
  x += offset.x;
  y += offset.y;
  SDL_Surface* pFrame = pTop->pFrame;
  if (x < 0 || y < 0 || x >= pFrame->w || y >= pFrame->h) return 0xFFFFFFFFu;
  uint32_t pixel = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pFrame->pixels) + y * pFrame->pitch)[x];
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}
