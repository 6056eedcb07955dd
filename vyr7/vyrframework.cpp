/*
 * Holds the single framework object, the program's callbacks and the device's steps, and runs the
 * main loop that ties them together. VYRCreate makes the frame, a window must follow, and VYRRun
 * then pumps messages, updates the timer and draws until a quit message or exit_loop ends it.
 * Calls into the program are counted by depth, and a close asked for while the loop or a callback
 * is on the stack is only noted, for VYRRun to carry out. All of this state sits in globals that
 * nothing here locks.
 */
#include "vyrframework.h"

#include "vyrprivate.h"

namespace {

int DefaultCreate() { return 1; }
void DefaultNothing() {}
int DefaultFrame(double, float) { return 1; }
int DefaultEvent(VYREVENT) { return 1; }

VYRIFRAMEWORK* g_frame = nullptr;
HWND g_window = nullptr;
HINSTANCE g_instance = nullptr;
DWORD g_close_code = 0;

// A slot that starts with a default is never null, since its setter puts the default back for
// null; the calls rely on this and do not test.
VYRCALLBACKCREATE g_create = &DefaultCreate;
VYRCALLBACKCLOSE g_close = &DefaultNothing;
VYRCALLBACKRENDERSTATE g_render_state = &DefaultNothing;
VYRCALLBACKFRAME g_frame_callback = &DefaultFrame;
VYRCALLBACKRENDERFRAME g_render_frame = nullptr;
VYRCALLBACKRENDERDEVICE g_render_device = nullptr;
VYRCALLBACKEVENT g_event = &DefaultEvent;

vyr::DeviceSteps g_device{};

// How deep the loop and the callbacks are on the stack; while either is above 0 the
// frame must outlive the call, so VYRClose is carried out by the loop.
int g_run_depth = 0;
int g_callback_depth = 0;

using InCallback = vyr::CallbackScope;

void RunInternalRenderPath() {
  if (g_device.render_path != nullptr) g_device.render_path();
}

// Asks for the 1 ms timer resolution through the multimedia library, as the system
// keeps it. False when the system folder cannot be found.
bool RequestTimerResolution() {
  WCHAR path[MAX_PATH];
  UINT length = GetSystemDirectoryW(path, MAX_PATH);
  const char16_t library[] = u"\\winmm.dll";
  // Counts the terminator, so the name takes 11 places. After a system folder of 19 characters the
  // path fills 30 of the 260 in MAX_PATH.
  const UINT library_length = sizeof(library) / sizeof(library[0]);
  if (length == 0 || length + library_length > MAX_PATH) return false;
  for (UINT i = 0; i < library_length; ++i) path[length + i] = library[i];
  // The full path keeps LoadLibraryW from searching other folders. Without the library or the
  // function, creation still goes on, only without the finer resolution.
  HMODULE winmm = LoadLibraryW(path);
  if (winmm == nullptr) return true;
  using BeginPeriod = MMRESULT (*)(UINT);
  FARPROC proc = GetProcAddress(winmm, "timeBeginPeriod");
  if (proc != nullptr) reinterpret_cast<BeginPeriod>(reinterpret_cast<void (*)()>(proc))(1);
  FreeLibrary(winmm);
  return true;
}

void FillHeader(VYRIFRAMEWORK* frame) {
  KZInterfaceSetSize(frame, sizeof(VYRIFRAMEWORK));
  KZInterfaceSetUCODE(frame, VYR_CLASS_ENGINE, VYR_SUBSET_FRAMEWORK);
  KZInterfaceSetDesc(frame, "VYRIFRAMEWORK");
  KZInterfaceSetPTR(frame, frame);
  // Closing the object through its header ends in VYRClose, which may put the close off.
  KZInterfaceSetFuncClose(frame, &VYRInternalClose);
  KZInterfaceSetReference(frame, 1);
}

void ForgetFrame(VYRIFRAMEWORK* frame) {
  KZFree(frame);
  g_frame = nullptr;
}

// Needs a live frame that nothing further up the stack still uses; VYRClose and VYRRun test for
// this. The exit code is copied first because the frame is freed here, while the log and later
// VYRGetExitCode calls still need it.
DWORD CloseNow() {
  VYRIFRAMEWORK* frame = g_frame;
  g_close_code = frame->exit_code;
  if (g_window != nullptr && !frame->external_window) {
    // SendMessageW returns only once the window has handled the message, so that is over before
    // the device closes. An external window is not told to close.
    SendMessageW(g_window, WM_CLOSE, 0, 0);
    Sleep(100);
  }
  if (g_device.close != nullptr) g_device.close();
  KZCloseTimer(frame->timer);
  vyr::ReleaseFrameCursors(frame);
  ForgetFrame(frame);
  KZOutputLevelString(6, u"[+FRAMEWORK] Closed. (Exit code: %d)\n", g_close_code);
  return g_close_code;
}

}  // namespace

namespace vyr {

// A count and not a flag, since a callback can push an event and so enter another callback; only
// leaving the outermost brings it back to 0.
CallbackScope::CallbackScope() { ++g_callback_depth; }

CallbackScope::~CallbackScope() { --g_callback_depth; }

VYRIFRAMEWORK* Framework() { return g_frame; }

// The steps are copied, so the caller's struct need not live on. Null empties them, which is why
// each use tests its pointer.
void SetDeviceSteps(const DeviceSteps* steps) { g_device = steps != nullptr ? *steps : DeviceSteps{}; }

int CallCreate() {
  InCallback scope;
  return g_create();
}

void CallClose() {
  InCallback scope;
  g_close();
}

void CallRenderState() {
  InCallback scope;
  g_render_state();
}

int CallFrame(double time, float elapsed) {
  InCallback scope;
  return g_frame_callback(time, elapsed);
}

bool DrainMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message is already off the queue here, so the caller must act on false; a second
    // call would not see it again.
    if (msg.message == WM_QUIT) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

void ReadWindowGeometry(VYRIFRAMEWORK* frame, HWND window) {
  GetWindowRect(window, &frame->window_rect);
  GetClientRect(window, &frame->client_rect);
  frame->client_width = static_cast<DWORD>(frame->client_rect.right - frame->client_rect.left);
  frame->client_height = static_cast<DWORD>(frame->client_rect.bottom - frame->client_rect.top);
  // A client height of 0 keeps the last aspect instead of dividing by zero; 1280 x 720 gives about
  // 1.78.
  if (frame->client_height != 0)
    frame->aspect = static_cast<float>(frame->client_width) / static_cast<float>(frame->client_height);
}

void ResizeDevice() {
  if (g_device.resize != nullptr) g_device.resize();
}

}  // namespace vyr

// Like the other callback setters, this returns the callback just given, null included, and not
// the one it replaces.
VYRCALLBACKCREATE VYRSetCallbackCreate(VYRCALLBACKCREATE callback) {
  g_create = callback != nullptr ? callback : &DefaultCreate;
  return callback;
}

VYRCALLBACKCLOSE VYRSetCallbackClose(VYRCALLBACKCLOSE callback) {
  g_close = callback != nullptr ? callback : &DefaultNothing;
  return callback;
}

VYRCALLBACKRENDERSTATE VYRSetCallbackRenderState(VYRCALLBACKRENDERSTATE callback) {
  g_render_state = callback != nullptr ? callback : &DefaultNothing;
  return callback;
}

VYRCALLBACKFRAME VYRSetCallbackFrame(VYRCALLBACKFRAME callback) {
  g_frame_callback = callback != nullptr ? callback : &DefaultFrame;
  return callback;
}

// Null is kept and has a meaning: VYRRun then draws through the device's internal render path.
VYRCALLBACKRENDERFRAME VYRSetCallbackRenderFrame(VYRCALLBACKRENDERFRAME callback) {
  g_render_frame = callback;
  return callback;
}

// Null is kept here too: VYRRun then draws nothing after the frame callback, while VYRRenderDevice
// falls back to the internal path.
VYRCALLBACKRENDERDEVICE VYRSetCallbackRenderDevice(VYRCALLBACKRENDERDEVICE callback) {
  g_render_device = callback;
  return callback;
}

VYRCALLBACKEVENT VYRSetCallbackEvent(VYRCALLBACKEVENT callback) {
  g_event = callback != nullptr ? callback : &DefaultEvent;
  return callback;
}

int VYRCreate(DWORD argument) {
  if (g_frame != nullptr) {
    KZErrorSetCode(VYR_ERROR_SECOND_FRAME);
    KZOutputLevelString(0, u"[+FRAMEWORK] Cannot create 1 more framework.\n");
    return 0;
  }
  auto* frame = static_cast<VYRIFRAMEWORK*>(KZ_MALLOC(1, sizeof(VYRIFRAMEWORK)));
  if (frame == nullptr) {
    KZErrorSetCode(VYR_ERROR_OUT_OF_MEMORY);
    KZOutputLevelString(0, u"[+FRAMEWORK] Out of memory.\n");
    return 0;
  }
  // The frame is published before it is complete, so each failure below must go through
  // ForgetFrame, or later calls would be refused as a second frame.
  g_frame = frame;
  FillHeader(frame);
  if (!RequestTimerResolution()) {
    ForgetFrame(frame);
    KZOutputLevelString(0, u"[+FRAMEWORK] Internal creation fail.\n");
    return 0;
  }
  // A new frame starts open: the code a previous frame closed with does not hold back
  // this one's events.
  g_close_code = 0;
  frame->exit_code = 0;
  frame->mouse_move_events = 1;
  frame->active = 1;
  frame->create_argument = argument;
  frame->cursor_shown = 1;
  KZQuerySysInfo(&frame->sysinfo);
  if (!KZCreateTimer(&frame->timer)) {
    ForgetFrame(frame);
    KZOutputLevelString(6, u"[+FRAMEWORK] Cannot create timer.\n");
    return 0;
  }
  KZTimerReset(frame->timer);
  // Set last, because VYRRun takes it as proof that creation finished.
  frame->created = 1;
  KZOutputLevelString(6, u"[+FRAMEWORK] Create.\n");
  return 1;
}

int VYRRun(void) {
  VYRIFRAMEWORK* frame = g_frame;
  if (frame == nullptr || !frame->created) {
    KZOutputLevelString(6, u"[+FRAMEWORK] Call 'VYRCreate()' function first..\n");
    return 0;
  }
  if (!frame->window_made) {
    KZOutputLevelString(6, u"[+FRAMEWORK] Call 'VYRCreateWindowFrame()' function to create window.\n");
    return 0;
  }
  // From here on VYRClose only notes its request, which keeps frame valid for the whole loop.
  ++g_run_depth;
  bool quit = !vyr::DrainMessages();
  while (!quit && !frame->exit_loop) {
    // The timer goes first so that the callbacks get the times of this pass.
    if (!frame->timer_stopped) VYRCalcTimer();
    if (frame->any_joystick_attached) vyr::PollJoysticks(frame);
    if (g_render_frame != nullptr) {
      int draw = 0;
      {
        InCallback scope;
        draw = g_render_frame(frame->time, frame->elapsed);
      }
      if (draw != 0 && g_render_device != nullptr) {
        InCallback scope;
        g_render_device(frame->time, frame->elapsed);
      }
    } else {
      RunInternalRenderPath();
    }
    quit = !vyr::DrainMessages();
  }
  --g_run_depth;
  // A close noted in a callback outside the loop is also carried out here: exit_loop is already
  // set, so the next VYRRun draws no frame and closes. A nested run still sees a depth above 0 and
  // leaves the close to the outer one.
  if (frame->close_requested && g_run_depth == 0 && g_callback_depth == 0) CloseNow();
  return 1;
}

void VYRExit(void) {
  if (g_frame != nullptr) g_frame->exit_loop = 1;
}

DWORD VYRClose(void) {
  if (g_frame == nullptr) return g_close_code;
  if (g_run_depth > 0 || g_callback_depth > 0) {
    g_frame->close_requested = 1;
    g_frame->exit_loop = 1;
    return g_frame->exit_code;
  }
  return CloseNow();
}

DWORD VYR_win32_Close(void) { return VYRClose(); }

int VYRInternalClose(void* flag) { return flag != nullptr ? static_cast<int>(VYRClose()) : 0; }

int VYRGetCloseState(void) { return g_close_code != 0 ? 1 : 0; }

int VYRPushEvent(int code, intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  // Without a frame the program's event handling may already be gone.
  if (g_frame == nullptr || g_close_code != 0) return 1;
  VYREVENT event{code, a, b, c, d};
  InCallback scope;
  // The answer is turned round: a callback returning 0 gives 1, and the default, which returns 1,
  // gives 0.
  return g_event(event) == 0 ? 1 : 0;
}

void VYRRenderDevice(void) {
  VYRIFRAMEWORK* frame = g_frame;
  if (frame == nullptr) return;
  // Holds an inactive program to about 50 draws a second at most.
  if (!frame->active) Sleep(20);
  if (g_render_device == nullptr) {
    RunInternalRenderPath();
    return;
  }
  InCallback scope;
  g_render_device(frame->time, frame->elapsed);
}

void VYRCalcTimer(void) {
  if (g_frame == nullptr) return;
  // Both values are stored, so whoever asks before the next update gets the same time.
  g_frame->time = KZTimerGetTime(g_frame->timer);
  g_frame->elapsed = static_cast<float>(KZTimerGetElapsedTime(g_frame->timer));
}

double VYRGetRunTime(void) { return g_frame != nullptr ? g_frame->time : 0.0; }

float VYRGetElapsedTime(void) { return g_frame != nullptr ? g_frame->elapsed : 0.0f; }

KZITIMER* VYRGetInternalTimer(void) { return g_frame != nullptr ? g_frame->timer : nullptr; }

KZSYSINFO* VYRGetInternalSysinfo(void) { return g_frame != nullptr ? &g_frame->sysinfo : nullptr; }

DWORD VYRGetExitCode(void) { return g_frame != nullptr ? g_frame->exit_code : g_close_code; }

void VYRSetExitCode(DWORD code) {
  if (g_frame != nullptr) g_frame->exit_code = code;
}

void VYRResizeSelf(void) {
  if (g_frame == nullptr || g_window == nullptr) return;
  vyr::ReadWindowGeometry(g_frame, g_window);
  vyr::ResizeDevice();
}

int VYRGetClientRect(__KZRECT* rect) {
  if (g_frame == nullptr || rect == nullptr) return 0;
  // Gives the rectangle as ReadWindowGeometry last read it, without asking the window again.
  const RECT& client = g_frame->client_rect;
  *rect = __KZRECT{client.left, client.top, client.right, client.bottom};
  return 1;
}

void VYRShowCursor(int show) {
  VYRIFRAMEWORK* frame = g_frame;
  if (frame == nullptr) return;
  frame->cursor_shown = show != 0 ? 1 : 0;
  // Only a windowed frame changes the system cursor at once; otherwise just the flag is kept.
  if (frame->windowed) SetCursor(show != 0 ? vyr::FrameCursor(frame, 0) : nullptr);
}

void VYRClipMouse(int) { ClipCursor(nullptr); }

void VYRSetHWND(HWND window) { g_window = window; }

HWND VYRGetHWND(void) { return g_window; }

void VYRSetInstance(HINSTANCE instance) { g_instance = instance; }

HINSTANCE VYRGetInstance(void) { return g_instance; }

void VYRInitInstance(void) { g_instance = GetModuleHandleW(nullptr); }
