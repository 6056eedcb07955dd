// The message loop of the modal dialogs: posted messages first, then the display's
// input, then painting, then timers, as the real loop orders them. Input reaches only
// enabled top-level windows, so the owner of a modal dialog takes none.
#include <algorithm>
#include <deque>
#include <functional>

#include "mfcstate.h"

namespace bxmfc {

namespace {

// Drives dialogs by handling one piece of work at a time until the dialog given to RunModalLoop
// ends or is gone. Step takes work from the first source that has some, and WaitForWork sleeps
// when none has. HandleEvent finds the window an SDL event belongs to and passes the event on
// through HandleMouse, HandleKey or directly as a message by Send. Timers, posted messages, the
// modal stack and the idle hook live in the one LoopState, which holds plain window pointers, so
// ForgetWindow must clear them when a window goes. Handlers may change that state or end windows,
// so code that runs after a Send must check again.
struct Timer {
  Window* pWindow;
  UINT_PTR nID;
  UINT nElapse;
  Uint64 nDue;
};

struct Posted {
  Window* pWindow;
  UINT nMessage;
  WPARAM wParam;
  LPARAM lParam;
};

struct LoopState {
  std::vector<Timer> timers;
  std::deque<Posted> posted;
  // Used as a stack: the last entry is the active dialog.
  std::vector<Window*> modal;
  std::function<void(CDialog*)> idleHook;
};

LoopState& State() {
  static LoopState state;
  return state;
}

// The longest sleep while an idle hook is set, so that the hook runs regularly even without input.
constexpr Uint32 kHookPollMs = 10;

struct KeyPair {
  int nVirtKey;
  SDL_Keycode key;
};
// Searches take the first match, so order matters: both Enter keys become VK_RETURN, but VK_RETURN
// turns back into SDLK_RETURN.
constexpr KeyPair kKeys[] = {
    {VK_BACK, SDLK_BACKSPACE}, {VK_TAB, SDLK_TAB},   {VK_RETURN, SDLK_RETURN}, {VK_RETURN, SDLK_KP_ENTER},
    {VK_ESCAPE, SDLK_ESCAPE},  {VK_SPACE, SDLK_SPACE}, {VK_END, SDLK_END},     {VK_HOME, SDLK_HOME},
    {VK_LEFT, SDLK_LEFT},      {VK_RIGHT, SDLK_RIGHT}, {VK_DELETE, SDLK_DELETE},
};

Window* ChildAt(Window* pTop, int x, int y) {
  // Later children lie on top. Static controls let clicks through, as they do on the
  // real platform, and disabled or hidden controls take none.
  for (auto it = pTop->children.rbegin(); it != pTop->children.rend(); ++it) {
    Window* pChild = it->get();
    // Skipped controls let the search go on to those below, whereas a disabled control ends it
    // with null, so a click on it reaches nothing underneath.
    if (pChild->kind == Kind::kStatic || !IsVisible(pChild)) continue;
    const RECT& r = pChild->rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return IsEnabled(pChild) ? pChild : nullptr;
  }
  return nullptr;
}

// While the mouse is captured the result may be negative, so receivers must read each half as a
// signed 16-bit number.
LPARAM PointIn(const Window* pChild, int x, int y) {
  POINT offset = OffsetInTopLevel(pChild);
  return MAKELPARAM(x - offset.x, y - offset.y);
}


void MoveFocus(Window* pTop, bool bBackwards) {
  std::vector<Window*> stops;
  for (auto& child : pTop->children)
    if (CanTakeFocus(child.get())) stops.push_back(child.get());
  if (stops.empty()) return;
  size_t nCount = stops.size();
  // nCount stands for "the focus is on none of the stops"; Tab then goes to the first and
  // Shift+Tab to the last.
  size_t nCurrent = nCount;
  for (size_t i = 0; i < nCount; ++i)
    if (stops[i] == pTop->pFocus) nCurrent = i;
  size_t nNext;
  if (nCurrent == nCount)
    nNext = bBackwards ? nCount - 1 : 0;
  else
    nNext = bBackwards ? (nCurrent + nCount - 1) % nCount : (nCurrent + 1) % nCount;
  SetFocusTo(stops[nNext]);
}

Window* ChildWithId(Window* pTop, int nID) {
  for (auto& child : pTop->children)
    if (child->nID == nID) return child.get();
  return nullptr;
}

// Sends the command of a dialog key's button unless that button is disabled.
void SendDialogCommand(Window* pTop, int nID) {
  Window* pButton = ChildWithId(pTop, nID);
  // Only a disabled button blocks the command. With no such button it is still sent, with a null
  // handle, so Escape works in a dialog without a Cancel button.
  if (pButton != nullptr && !IsEnabled(pButton)) return;
  Send(pTop, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(pButton ? HandleOf(pButton) : nullptr));
}

// The keys a dialog takes for itself; the others go to the control with the focus.
void HandleKey(Window* pTop, int nVirtKey, bool bShift) {
  Window* pFocus = pTop->pFocus;
  switch (nVirtKey) {
    case VK_TAB:
      MoveFocus(pTop, bShift);
      return;
    case VK_RETURN:
      // Enter presses the focused button; with the focus elsewhere, the dialog is asked for its
      // default button.
      if (pFocus != nullptr && pFocus->kind == Kind::kButton)
        SendDialogCommand(pTop, pFocus->nID);
      else
        SendDialogCommand(pTop, LOWORD(Send(pTop, DM_GETDEFID, 0, 0)));
      return;
    case VK_ESCAPE:
      SendDialogCommand(pTop, IDCANCEL);
      return;
    default:
      if (pFocus != nullptr) Send(pFocus, WM_KEYDOWN, static_cast<WPARAM>(nVirtKey), 1);
      return;
  }
}

Window* InputTarget(Uint32 nWindowId) {
  Window* pTop = TopLevelOfSdl(nWindowId);
  // Null for an unknown window and for a disabled one, which is how the owner of a modal dialog is
  // kept from input.
  return pTop != nullptr && IsEnabled(pTop) ? pTop : nullptr;
}

void HandleMouse(const SDL_Event& event) {
  bool bMotion = event.type == SDL_MOUSEMOTION;
  Uint32 nWindowId = bMotion ? event.motion.windowID : event.button.windowID;
  Window* pTop = InputTarget(nWindowId);
  if (pTop == nullptr) return;
  if (!bMotion && event.button.button != SDL_BUTTON_LEFT) return;
  int x = bMotion ? event.motion.x : event.button.x;
  int y = bMotion ? event.motion.y : event.button.y;
  // A capturing control gets all left-button input, even outside its rectangle. Without a capture
  // only presses are delivered, and moves and releases are dropped.
  Window* pCapture = pTop->pCapture;
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    Window* pChild = pCapture != nullptr ? pCapture : ChildAt(pTop, x, y);
    if (pChild != nullptr) Send(pChild, WM_LBUTTONDOWN, 1, PointIn(pChild, x, y));
  } else if (pCapture != nullptr) {
    Send(pCapture, bMotion ? WM_MOUSEMOVE : WM_LBUTTONUP, 0, PointIn(pCapture, x, y));
  }
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: {
      Window* pTop = TopLevelOfSdl(event.window.windowID);
      if (pTop == nullptr) return;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        // A close request is ignored while the window is disabled or when it has no system menu.
        if (IsEnabled(pTop) && (pTop->dwStyle & WS_SYSMENU) != 0) Send(pTop, WM_CLOSE, 0, 0);
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN) {
        Invalidate(pTop);
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      HandleMouse(event);
      return;
    case SDL_KEYDOWN: {
      Window* pTop = InputTarget(event.key.windowID);
      int nVirtKey = VirtualKeyOfSdlKey(event.key.keysym.sym);
      if (pTop != nullptr && nVirtKey != 0) HandleKey(pTop, nVirtKey, (event.key.keysym.mod & KMOD_SHIFT) != 0);
      return;
    }
    case SDL_TEXTINPUT: {
      Window* pTop = InputTarget(event.text.windowID);
      if (pTop == nullptr) return;
      for (char16_t unit : WideFromUtf8(event.text.text)) {
        // Checked for every unit, because handling the previous one may have destroyed the window
        // or moved the focus. A character beyond 0xFFFF arrives as two WM_CHAR messages.
        if (!IsLive(pTop) || pTop->pFocus == nullptr) return;
        Send(pTop->pFocus, WM_CHAR, unit, 1);
      }
      return;
    }
    default:
      return;
  }
}

bool DeliverPosted() {
  auto& posted = State().posted;
  if (posted.empty()) return false;
  // Copied and removed before sending, because the handler may post more, forget windows or run a
  // loop of its own on the same queue.
  Posted message = posted.front();
  posted.pop_front();
  Send(message.pWindow, message.nMessage, message.wParam, message.lParam);
  return true;
}

bool PaintOne() {
  for (Window* pTop : TopLevelWindows()) {
    if (pTop->bShown && pTop->bNeedsPaint) {
      PaintTopLevel(pTop);
      // One window per call, so messages and input that arrive meanwhile go before the next
      // repaint.
      return true;
    }
  }
  return false;
}

bool FireDueTimer() {
  auto& timers = State().timers;
  Uint64 nNow = SDL_GetTicks64();
  Timer* pDue = nullptr;
  for (Timer& timer : timers)
    if (timer.nDue <= nNow && (pDue == nullptr || timer.nDue < pDue->nDue)) pDue = &timer;
  if (pDue == nullptr) return false;
  // Must be set before the Send, as the handler may add or remove timers and leave pDue dangling.
  // Missed periods are not made up: a 100 ms timer due at 1000 but served at 1250 is next due at
  // 1350.
  pDue->nDue = nNow + pDue->nElapse;
  Send(pDue->pWindow, WM_TIMER, pDue->nID, 0);
  return true;
}

// Returns after one piece of work, so the next call starts again with posted messages; false means
// that nothing was ready.
bool Step() {
  SDL_Event event;
  if (DeliverPosted()) return true;
  // Reports of the platform's asynchronous components (downloads) come next.
  if (BxRunThreadCalls() > 0) return true;
  if (SDL_PollEvent(&event) != 0) {
    HandleEvent(event);
    return true;
  }
  return PaintOne() || FireDueTimer();
}

void WaitForWork() {
  // A negative value means no limit. Timers due in 40 and 15 ms give 15, and an idle hook lowers
  // that to 10.
  Sint64 nTimeout = -1;
  Uint64 nNow = SDL_GetTicks64();
  for (const Timer& timer : State().timers) {
    // The times are unsigned, so an overdue timer is given 0 instead of a wrapped difference.
    Sint64 nLeft = timer.nDue > nNow ? static_cast<Sint64>(timer.nDue - nNow) : 0;
    if (nTimeout < 0 || nLeft < nTimeout) nTimeout = nLeft;
  }
  if (State().idleHook && (nTimeout < 0 || nTimeout > kHookPollMs)) nTimeout = kHookPollMs;
  SDL_Event event;
  int nGot = nTimeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, static_cast<int>(nTimeout));
  // The wait has taken the event off SDL's queue, so it would be lost if it were not handled here.
  if (nGot != 0) HandleEvent(event);
}

}  // namespace

bool EnsureVideo() {
  // Runs once; a failure is remembered, and later calls return false without trying again.
  static bool bReady = [] {
    // Interrupts end the program as usual instead of arriving as quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_StartTextInput();
    // A call posted to the dialogs' thread wakes a loop that waits for input.
    BxSetThreadCallWaker([] {
      SDL_Event wake{};
      // HandleEvent ignores this event. It only ends the wait, and the next Step runs the waiting
      // calls.
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    });
    return true;
  }();
  return bReady;
}

Window* TopLevelOfSdl(Uint32 nWindowId) {
  for (Window* pTop : TopLevelWindows())
    if (SDL_GetWindowID(pTop->pSdl) == nWindowId) return pTop;
  return nullptr;
}

void Post(Window* pWindow, UINT nMessage, WPARAM wParam, LPARAM lParam) {
  // Only queued; the message is handled in a later Step, after the current handler has returned or
  // when a nested loop runs.
  State().posted.push_back(Posted{pWindow, nMessage, wParam, lParam});
}

void SetTimer(Window* pWindow, UINT_PTR nID, UINT nElapse) {
  // A period of 0 would leave the timer due at every check.
  if (nElapse == 0) nElapse = 1;
  Uint64 nDue = SDL_GetTicks64() + nElapse;
  for (Timer& timer : State().timers) {
    // The same window and ID restart the existing timer with the new period instead of adding a
    // second one.
    if (timer.pWindow == pWindow && timer.nID == nID) {
      timer.nElapse = nElapse;
      timer.nDue = nDue;
      return;
    }
  }
  State().timers.push_back(Timer{pWindow, nID, nElapse, nDue});
}

bool KillTimer(Window* pWindow, UINT_PTR nID) {
  auto& timers = State().timers;
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->pWindow == pWindow && it->nID == nID) {
      timers.erase(it);
      return true;
    }
  }
  return false;
}

// Timers, queued messages and the modal stack each hold the bare pointer, so all three are
// cleared.
void ForgetWindow(Window* pWindow) {
  LoopState& state = State();
  auto& timers = state.timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [pWindow](const Timer& t) { return t.pWindow == pWindow; }),
               timers.end());
  auto& posted = state.posted;
  posted.erase(
      std::remove_if(posted.begin(), posted.end(), [pWindow](const Posted& m) { return m.pWindow == pWindow; }),
      posted.end());
  PopModal(pWindow);
}

void PushModal(Window* pDialog) { State().modal.push_back(pDialog); }

void PopModal(Window* pDialog) {
  auto& modal = State().modal;
  // Removes the dialog wherever it stands in the stack; one that is not there changes nothing.
  modal.erase(std::remove(modal.begin(), modal.end(), pDialog), modal.end());
}

Window* ActiveModal() { return State().modal.empty() ? nullptr : State().modal.back(); }

void RunModalLoop(Window* pDialog) {
  // IsLive comes first, because a handler may have destroyed the record and bEnded could then not
  // be read.
  while (IsLive(pDialog) && !pDialog->bEnded) {
    if (Step()) continue;
    if (State().idleHook) {
      Window* pActive = ActiveModal();
      // The hook gets null when no dialog is modal or the active window's object is not a CDialog.
      State().idleHook(pActive != nullptr ? dynamic_cast<CDialog*>(pActive->pWnd) : nullptr);
      // The hook may have ended the dialog or posted messages, so both are checked before
      // sleeping.
      if (!IsLive(pDialog) || pDialog->bEnded || !State().posted.empty()) continue;
    }
    WaitForWork();
  }
}

SDL_Keycode SdlKeyOfVirtualKey(int nVirtKey) {
  for (const KeyPair& pair : kKeys)
    if (pair.nVirtKey == nVirtKey) return pair.key;
  return SDLK_UNKNOWN;
}

int VirtualKeyOfSdlKey(SDL_Keycode key) {
  for (const KeyPair& pair : kKeys)
    if (pair.key == key) return pair.nVirtKey;
  // 0 marks a key the dialogs do not handle as a key press, and HandleEvent drops it; typed text
  // comes separately as SDL_TEXTINPUT.
  return 0;
}

void SetIdleHook(std::function<void(CDialog*)> hook) { State().idleHook = std::move(hook); }

}  // namespace bxmfc
