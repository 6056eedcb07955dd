// Window records and CWnd: creation and destruction, attaching objects, message
// delivery through the message maps, and the calls every window answers.
#include <afxcmn.h>
#include <strings.h>

#include <algorithm>
#include <set>

#include "mfcstate.h"

namespace bxmfc {

namespace {

std::set<const Window*>& LiveWindows() {
  static std::set<const Window*> windows;
  return windows;
}

std::vector<std::unique_ptr<Window>>& TopLevels() {
  static std::vector<std::unique_ptr<Window>> windows;
  return windows;
}

// The messages being handled, innermost last, for CWnd::Default.
struct Delivery {
  const Window* pWindow;
  UINT nMessage;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Delivery>& Deliveries() {
  static std::vector<Delivery> deliveries;
  return deliveries;
}

std::unique_ptr<CWnd> MakeOwnObject(Kind kind) {
  switch (kind) {
    case Kind::kButton:
      return std::make_unique<CButton>();
    case Kind::kEdit:
      return std::make_unique<CEdit>();
    case Kind::kStatic:
      return std::make_unique<CStatic>();
    case Kind::kProgress:
      return std::make_unique<CProgressCtrl>();
    case Kind::kDialog:
      break;
  }
  return std::make_unique<CWnd>();
}

void Detach(Window* pWindow) {
  if (pWindow->pWnd != nullptr) pWindow->pWnd->m_hWnd = nullptr;
  pWindow->pWnd = nullptr;
  pWindow->pOwnWnd.reset();
}

POINT ScreenOrigin(const Window* pWindow) {
  const Window* pTop = pWindow;
  while (pTop->pParent != nullptr) pTop = pTop->pParent;
  POINT origin = OffsetInTopLevel(pWindow);
  int x = 0;
  int y = 0;
  if (pTop->pSdl != nullptr) SDL_GetWindowPosition(pTop->pSdl, &x, &y);
  origin.x += x;
  origin.y += y;
  return origin;
}

}  // namespace

int MulDivRound(int nValue, int nNumerator, int nDenominator) {
  long long product = static_cast<long long>(nValue) * nNumerator;
  long long half = nDenominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / nDenominator : (product - half) / nDenominator);
}

HWND HandleOf(Window* pWindow) { return reinterpret_cast<HWND>(pWindow); }

Window* WindowOf(HWND hWnd) {
  auto* pWindow = reinterpret_cast<Window*>(hWnd);
  return LiveWindows().count(pWindow) != 0 ? pWindow : nullptr;
}

bool IsLive(const Window* pWindow) { return LiveWindows().count(pWindow) != 0; }

Window* TopLevelOf(Window* pWindow) {
  while (pWindow != nullptr && pWindow->pParent != nullptr) pWindow = pWindow->pParent;
  return pWindow;
}

std::vector<Window*> TopLevelWindows() {
  std::vector<Window*> windows;
  for (auto& window : TopLevels()) windows.push_back(window.get());
  return windows;
}

POINT OffsetInTopLevel(const Window* pWindow) {
  POINT offset{0, 0};
  for (; pWindow->pParent != nullptr; pWindow = pWindow->pParent) {
    offset.x += pWindow->rect.left;
    offset.y += pWindow->rect.top;
  }
  return offset;
}

bool IsEnabled(const Window* pWindow) {
  for (; pWindow != nullptr; pWindow = pWindow->pParent)
    if ((pWindow->dwStyle & WS_DISABLED) != 0) return false;
  return true;
}

bool IsVisible(const Window* pWindow) {
  for (; pWindow != nullptr; pWindow = pWindow->pParent)
    if ((pWindow->dwStyle & WS_VISIBLE) == 0) return false;
  return true;
}

bool HasFocus(const Window* pWindow) {
  const Window* pTop = pWindow;
  while (pTop->pParent != nullptr) pTop = pTop->pParent;
  return pTop->pFocus == pWindow;
}

bool CanTakeFocus(const Window* pChild) {
  // The control's own state counts: a dialog focuses its first control before it shows.
  return (pChild->kind == Kind::kEdit || pChild->kind == Kind::kButton) &&
         (pChild->dwStyle & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

Kind KindOfClass(LPCSTR pszClass, bool* pbKnown) {
  struct Entry {
    const char* name;
    Kind kind;
  };
  static const Entry kClasses[] = {{WC_BUTTONA, Kind::kButton},
                                   {WC_EDITA, Kind::kEdit},
                                   {WC_STATICA, Kind::kStatic},
                                   {PROGRESS_CLASSA, Kind::kProgress}};
  for (const Entry& entry : kClasses) {
    if (pszClass != nullptr && strcasecmp(pszClass, entry.name) == 0) {
      *pbKnown = true;
      return entry.kind;
    }
  }
  *pbKnown = false;
  return Kind::kStatic;
}

Window* CreateTopLevel(LPCSTR pszCaption, DWORD dwStyle, int nWidth, int nHeight) {
  if (!EnsureVideo() || nWidth <= 0 || nHeight <= 0) return nullptr;
  std::string caption = Utf8FromWide(WideFromAnsi(pszCaption));
  SDL_Window* pSdl = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, nWidth,
                                      nHeight, SDL_WINDOW_HIDDEN);
  if (pSdl == nullptr) return nullptr;
  SDL_Surface* pFrame = SDL_CreateRGBSurfaceWithFormat(0, nWidth, nHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (pFrame == nullptr) {
    SDL_DestroyWindow(pSdl);
    return nullptr;
  }
  auto window = std::make_unique<Window>();
  window->kind = Kind::kDialog;
  window->dwStyle = dwStyle & ~WS_VISIBLE;
  window->rect = RECT{0, 0, nWidth, nHeight};
  window->text = WideFromAnsi(pszCaption);
  window->pSdl = pSdl;
  window->pFrame = pFrame;
  Window* pWindow = window.get();
  LiveWindows().insert(pWindow);
  TopLevels().push_back(std::move(window));
  return pWindow;
}

Window* CreateChild(Window* pParent, Kind kind, int nID, DWORD dwStyle, const RECT& rect, LPCSTR pszText) {
  auto window = std::make_unique<Window>();
  window->kind = kind;
  window->pParent = pParent;
  window->nID = nID;
  window->dwStyle = dwStyle | WS_CHILD;
  window->rect = rect;
  window->text = WideFromAnsi(pszText);
  window->pOwnWnd = MakeOwnObject(kind);
  window->pWnd = window->pOwnWnd.get();
  Window* pWindow = window.get();
  window->pWnd->m_hWnd = HandleOf(pWindow);
  LiveWindows().insert(pWindow);
  pParent->children.push_back(std::move(window));
  Invalidate(pParent);
  return pWindow;
}

void Attach(Window* pWindow, CWnd* pWnd) {
  if (pWindow->pWnd == pWnd) return;
  Detach(pWindow);
  pWindow->pWnd = pWnd;
  pWnd->m_hWnd = HandleOf(pWindow);
}

void DestroyWindowRecord(Window* pWindow) {
  if (!IsLive(pWindow)) return;
  while (!pWindow->children.empty()) DestroyWindowRecord(pWindow->children.back().get());
  ForgetWindow(pWindow);
  Window* pTop = TopLevelOf(pWindow);
  if (pTop != pWindow) {
    if (pTop->pFocus == pWindow) pTop->pFocus = nullptr;
    if (pTop->pCapture == pWindow) pTop->pCapture = nullptr;
    Invalidate(pTop);
  }
  LiveWindows().erase(pWindow);
  Detach(pWindow);
  if (pWindow->pParent != nullptr) {
    auto& siblings = pWindow->pParent->children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [pWindow](const std::unique_ptr<Window>& w) { return w.get() == pWindow; }));
    return;
  }
  SDL_DestroyWindow(pWindow->pSdl);
  auto& tops = TopLevels();
  tops.erase(std::find_if(tops.begin(), tops.end(),
                          [pWindow](const std::unique_ptr<Window>& w) { return w.get() == pWindow; }));
}

LRESULT Send(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  if (!IsLive(pWindow) || pWindow->pWnd == nullptr) return 0;
  Deliveries().push_back(Delivery{pWindow, nMessage, wParam, lParam});
  LRESULT result = pWindow->pWnd->WindowProc(nMessage, wParam, lParam);
  Deliveries().pop_back();
  return result;
}

bool CurrentMessage(const Window* pWindow, UINT* pMessage, WPARAM* pwParam, LPARAM* plParam) {
  auto& deliveries = Deliveries();
  for (auto it = deliveries.rbegin(); it != deliveries.rend(); ++it) {
    if (it->pWindow == pWindow) {
      *pMessage = it->nMessage;
      *pwParam = it->wParam;
      *plParam = it->lParam;
      return true;
    }
  }
  return false;
}

LRESULT DefaultProcedure(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  if (pWindow == nullptr) return 0;
  switch (nMessage) {
    case WM_SETTEXT:
      pWindow->text = WideFromAnsi(reinterpret_cast<LPCSTR>(lParam));
      pWindow->nCaret = 0;
      pWindow->nScroll = 0;
      Invalidate(pWindow);
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      std::string text = AnsiFromWide(pWindow->text);
      size_t count = std::min(text.size(), static_cast<size_t>(wParam) - 1);
      std::copy(text.begin(), text.begin() + static_cast<ptrdiff_t>(count), buffer);
      buffer[count] = '\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(AnsiFromWide(pWindow->text).size());
    case WM_SETFONT:
      pWindow->hFont = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam) != 0) Invalidate(pWindow);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(pWindow->hFont);
    default:
      break;
  }
  switch (pWindow->kind) {
    case Kind::kButton:
      return ButtonProcedure(pWindow, nMessage, wParam, lParam);
    case Kind::kEdit:
      return EditProcedure(pWindow, nMessage, wParam, lParam);
    case Kind::kStatic:
      return StaticProcedure(pWindow, nMessage, wParam, lParam);
    case Kind::kProgress:
      return ProgressProcedure(pWindow, nMessage, wParam, lParam);
    case Kind::kDialog:
      return DialogProcedure(pWindow, nMessage, wParam, lParam);
  }
  return 0;
}

void NotifyClicked(Window* pControl) {
  Send(pControl->pParent, WM_COMMAND, MAKEWPARAM(pControl->nID, BN_CLICKED),
       reinterpret_cast<LPARAM>(HandleOf(pControl)));
}

void SetFocusTo(Window* pControl) {
  Window* pTop = TopLevelOf(pControl);
  if (pTop->pFocus == pControl) return;
  pTop->pFocus = pControl == pTop ? nullptr : pControl;
  Invalidate(pTop);
}

HBRUSH ControlColors(Window* pWindow, CDC* pDC) {
  const BxMessageEntry* pEntry = pWindow->pWnd->FindMessageEntry(kReflectCtlColor, 0, 0);
  if (pEntry == nullptr) return FaceBrush();
  return (static_cast<CCmdTarget*>(pWindow->pWnd)->*pEntry->pfnCtlColor)(pDC, CTLCOLOR_STATIC);
}

}  // namespace bxmfc

using bxmfc::Window;
using bxmfc::WindowOf;

// ---- message maps ----

const BxMessageMap* CCmdTarget::GetThisMessageMap() {
  static const BxMessageEntry entries[] = {bxmfc::EndEntry()};
  static const BxMessageMap map = {nullptr, entries};
  return &map;
}

const BxMessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const BxMessageEntry* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
  for (const BxMessageMap* pMap = GetMessageMap(); pMap != nullptr;
       pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
    for (const BxMessageEntry* pEntry = pMap->pEntries; pEntry->nKind != BxMessageEntry::kEnd; ++pEntry) {
      if (pEntry->nMessage != nMessage) continue;
      if (nMessage == WM_COMMAND && (pEntry->nCode != nCode || nID < pEntry->nID || nID > pEntry->nLastID))
        continue;
      return pEntry;
    }
  }
  return nullptr;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// ---- CWnd ----

CWnd::CWnd() : m_hWnd(nullptr) {}

CWnd::~CWnd() {
  if (Window* pWindow = WindowOf(m_hWnd)) bxmfc::DestroyWindowRecord(pWindow);
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  Window* pWindow = WindowOf(hWnd);
  return pWindow != nullptr ? pWindow->pWnd : nullptr;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  Window* pParentWindow = pParent != nullptr ? WindowOf(pParent->m_hWnd) : nullptr;
  if (pParentWindow == nullptr || WindowOf(m_hWnd) != nullptr) return FALSE;
  for (auto& child : pParentWindow->children) {
    if (child->nID == static_cast<int>(nID)) {
      bxmfc::Attach(child.get(), this);
      return TRUE;
    }
  }
  return FALSE;
}

CWnd* CWnd::GetDlgItem(int nID) const {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return nullptr;
  for (auto& child : pWindow->children)
    if (child->nID == nID) return child->pWnd;
  return nullptr;
}

CWnd* CWnd::GetParent() const {
  Window* pWindow = WindowOf(m_hWnd);
  return pWindow != nullptr && pWindow->pParent != nullptr ? pWindow->pParent->pWnd : nullptr;
}

int CWnd::GetDlgCtrlID() const {
  Window* pWindow = WindowOf(m_hWnd);
  return pWindow != nullptr ? pWindow->nID : 0;
}

DWORD CWnd::GetStyle() const {
  Window* pWindow = WindowOf(m_hWnd);
  return pWindow != nullptr ? pWindow->dwStyle : 0;
}

void CWnd::SetWindowText(LPCSTR lpszString) {
  SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString));
}

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
  if (nMaxCount <= 0) return 0;
  return static_cast<int>(bxmfc::Send(WindowOf(m_hWnd), WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                      reinterpret_cast<LPARAM>(lpszStringBuf)));
}

int CWnd::GetWindowTextLength() const {
  return static_cast<int>(bxmfc::Send(WindowOf(m_hWnd), WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  HFONT hFont = pFont != nullptr ? static_cast<HFONT>(*pFont) : nullptr;
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), MAKELPARAM(bRedraw ? 1 : 0, 0));
}

BOOL CWnd::ShowWindow(int nCmdShow) {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return FALSE;
  BOOL bWasVisible = (pWindow->dwStyle & WS_VISIBLE) != 0;
  if (nCmdShow == SW_HIDE)
    pWindow->dwStyle &= ~WS_VISIBLE;
  else
    pWindow->dwStyle |= WS_VISIBLE;
  if (pWindow->pParent == nullptr) {
    pWindow->bShown = nCmdShow != SW_HIDE;
    if (pWindow->bShown) {
      SDL_ShowWindow(pWindow->pSdl);
      SDL_RaiseWindow(pWindow->pSdl);
    } else {
      SDL_HideWindow(pWindow->pSdl);
    }
  }
  bxmfc::Invalidate(pWindow);
  return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  Window* pWindow = WindowOf(m_hWnd);
  return pWindow != nullptr && bxmfc::IsVisible(pWindow);
}

BOOL CWnd::EnableWindow(BOOL bEnable) {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return FALSE;
  BOOL bWasDisabled = (pWindow->dwStyle & WS_DISABLED) != 0;
  if (bEnable) {
    pWindow->dwStyle &= ~WS_DISABLED;
  } else {
    pWindow->dwStyle |= WS_DISABLED;
    Window* pTop = bxmfc::TopLevelOf(pWindow);
    if (pTop->pCapture == pWindow) pTop->pCapture = nullptr;
    pWindow->bPushed = false;
  }
  bxmfc::Invalidate(pWindow);
  return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  Window* pWindow = WindowOf(m_hWnd);
  return pWindow != nullptr && (pWindow->dwStyle & WS_DISABLED) == 0;
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  Window* pWindow = WindowOf(m_hWnd);
  *lpRect = RECT{0, 0, 0, 0};
  if (pWindow == nullptr) return;
  lpRect->right = pWindow->rect.right - pWindow->rect.left;
  lpRect->bottom = pWindow->rect.bottom - pWindow->rect.top;
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
  GetClientRect(lpRect);
  ClientToScreen(lpRect);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return;
  POINT origin = bxmfc::ScreenOrigin(pWindow);
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return;
  POINT origin = bxmfc::ScreenOrigin(pWindow);
  lpPoint->x -= origin.x;
  lpPoint->y -= origin.y;
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::Invalidate(BOOL) {
  if (Window* pWindow = WindowOf(m_hWnd)) bxmfc::Invalidate(pWindow);
}

void CWnd::InvalidateRect(LPCRECT, BOOL) { Invalidate(TRUE); }

void CWnd::UpdateWindow() {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return;
  Window* pTop = bxmfc::TopLevelOf(pWindow);
  if (pTop->bNeedsPaint) bxmfc::PaintTopLevel(pTop);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return nullptr;
  HICON& slot = bBigIcon ? pWindow->hBigIcon : pWindow->hSmallIcon;
  HICON hPrevious = slot;
  slot = hIcon;
  // The desktop takes one picture per window: the big icon when there is one.
  bxmfc::Image* pImage = bxmfc::ImageFromIcon(pWindow->hBigIcon != nullptr ? pWindow->hBigIcon : pWindow->hSmallIcon);
  if (pImage != nullptr && pWindow->pSdl != nullptr) {
    SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(pImage->pixels.data(), pImage->nWidth,
                                                               pImage->nHeight, 32, pImage->nWidth * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
    if (pSurface != nullptr) {
      SDL_SetWindowIcon(pWindow->pSdl, pSurface);
      SDL_FreeSurface(pSurface);
    }
  }
  return hPrevious;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, std::nullptr_t) {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return 0;
  bxmfc::SetTimer(pWindow, nIDEvent, nElapse);
  return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
  Window* pWindow = WindowOf(m_hWnd);
  return pWindow != nullptr && bxmfc::KillTimer(pWindow, nIDEvent);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return bxmfc::Send(WindowOf(m_hWnd), message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  Window* pWindow = WindowOf(m_hWnd);
  if (pWindow == nullptr) return FALSE;
  bxmfc::Post(pWindow, message, wParam, lParam);
  return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  *pResult = 0;
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  const BxMessageEntry* pEntry = FindMessageEntry(message, 0, 0);
  if (pEntry == nullptr) return FALSE;
  switch (pEntry->nKind) {
    case BxMessageEntry::kTimer:
      (this->*pEntry->pfnTimer)(static_cast<UINT_PTR>(wParam));
      return TRUE;
    case BxMessageEntry::kMessage:
      *pResult = (this->*pEntry->pfnMessage)(wParam, lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  UINT nID = LOWORD(wParam);
  const BxMessageEntry* pEntry = FindMessageEntry(WM_COMMAND, HIWORD(wParam), nID);
  if (pEntry == nullptr) return FALSE;
  if (pEntry->nKind == BxMessageEntry::kCommandRange)
    (this->*pEntry->pfnCommandRange)(nID);
  else
    (this->*pEntry->pfnCommand)();
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return bxmfc::DefaultProcedure(WindowOf(m_hWnd), message, wParam, lParam);
}

LRESULT CWnd::Default() {
  UINT nMessage = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  if (!bxmfc::CurrentMessage(WindowOf(m_hWnd), &nMessage, &wParam, &lParam)) return 0;
  return DefWindowProc(nMessage, wParam, lParam);
}

void CWnd::OnTimer(UINT_PTR) { Default(); }
