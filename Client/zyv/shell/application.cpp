/*
 * Connects the engine's plain function callbacks to the virtual steps of one application object
 * and keeps the input state those steps share. Create copies the configuration, registers the
 * callbacks, then makes the engine, the window and the device in that order. Each callback looks
 * up the instance again and does nothing without one, so the object has to exist before Create and
 * may go away before the engine does. Window messages arrive through OnEvent, which splits them
 * into key, button and move handlers that a derived class can override one by one.
 */
#include "shell/application.h"

#include <cstdlib>

#include "kzoutput.h"

Application* Application::s_pInstance = nullptr;

namespace {

// The defaults ask for a windowed start with no title and zero for every size and position; a
// derived class supplies its own values by overriding GetConfig.
const StartConfig kBaseConfig = {0, 0, 1, nullptr, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0};

// The engine may call back after the application is gone: its destructor closes an
// engine still open, and the exit handler closes one nothing closed. Without an
// application there is nobody to tell.
int CreateCallback() {
  Application* app = Application::GetInstance();
  return app != nullptr ? app->OnCreate() : 0;
}

void CloseCallback() {
  if (Application* app = Application::GetInstance()) app->OnClose();
}

int EventCallback(VYREVENT event) {
  Application* app = Application::GetInstance();
  return app != nullptr ? app->OnEvent(event) : 0;
}

int FrameCallback(double time, float elapsed) {
  Application* app = Application::GetInstance();
  if (app == nullptr) return 0;
  // The times are stored before the virtual call, so code that reads them from the instance during
  // the frame sees this frame's values.
  app->time = time;
  app->elapsed = elapsed;
  return app->OnFrame(time, elapsed);
}

int RenderFrameCallback(double time, float elapsed) {
  Application* app = Application::GetInstance();
  if (app == nullptr) return 0;
  app->time = time;
  app->elapsed = elapsed;
  return app->OnRenderFrame(time, elapsed);
}

void RenderDeviceCallback(double time, float elapsed) {
  // Unlike the two frame callbacks, this one leaves the stored times alone and drops the step's
  // result.
  if (Application* app = Application::GetInstance()) app->OnRenderDevice(time, elapsed);
}

void CloseEngineAtExit() { VYR_win32_Close(); }

// Bits of the key-state flags a mouse move carries.
constexpr intptr_t kLeftHeld = 0x01;
constexpr intptr_t kRightHeld = 0x02;
constexpr intptr_t kMiddleHeld = 0x10;

// Moves the press point along with the cursor, so the drag is the step since the last move and not
// the distance from the first press. A press at x 100 followed by moves to 110 and 115 gives drags
// of 10 and then 5.
void Drag(INT x, INT y, INT* press_x, INT* press_y, INT* drag_x, INT* drag_y) {
  *drag_x = x - *press_x;
  *drag_y = y - *press_y;
  *press_x = x;
  *press_y = y;
}

}  // namespace

Application::Application()
    : engineCreated(0),
      time(0),
      elapsed(0),
      keyDown{},
      keyHit{},
      mouseX(0),
      mouseY(0),
      leftPressX(0),
      leftPressY(0),
      rightPressX(0),
      rightPressY(0),
      middlePressX(0),
      middlePressY(0),
      leftDragX(0),
      leftDragY(0),
      rightDragX(0),
      rightDragY(0),
      middleDragX(0),
      middleDragY(0) {
  if (s_pInstance != nullptr) {
    KZOutputLevelStringASC(0, "[Critical] Already created instance!\n");
    exit(0);
  }
  s_pInstance = this;
}

Application::~Application() {
  // The instance is cleared before the engine closes, so a callback raised by VYRClose finds no
  // application and cannot call into an object being destroyed.
  s_pInstance = nullptr;
  if (engineCreated) {
    engineCreated = 0;
    VYRClose();
  }
}

int Application::OnCreate() { return 1; }
void Application::OnClose() {}
int Application::OnFrame(double, float) { return 1; }
int Application::OnRenderFrame(double, float) { return 1; }
int Application::OnRenderDevice(double, float) { return 1; }
const StartConfig* Application::GetConfig() { return &kBaseConfig; }

int Application::OnKeyDown(const VYREVENT& event) {
  // EventKey masks the key to eight bits, so the index stays within the 256 entries.
  keyDown[EventKey(event)] = 1;
  return 1;
}

int Application::OnKeyUp(const VYREVENT& event) {
  keyDown[EventKey(event)] = 0;
  keyHit[EventKey(event)] = 0;
  return 1;
}

int Application::OnLButtonDown(const VYREVENT& event) {
  leftPressX = static_cast<INT>(event.a);
  leftPressY = static_cast<INT>(event.b);
  return 1;
}

int Application::OnRButtonDown(const VYREVENT& event) {
  rightPressX = static_cast<INT>(event.a);
  rightPressY = static_cast<INT>(event.b);
  return 1;
}

int Application::OnMButtonDown(const VYREVENT& event) {
  middlePressX = static_cast<INT>(event.a);
  middlePressY = static_cast<INT>(event.b);
  return 1;
}

int Application::OnMouseMove(const VYREVENT& event) {
  mouseX = static_cast<INT>(event.a);
  mouseY = static_cast<INT>(event.b);
  // The three tests are independent: with two buttons held, one move updates both drags.
  if (event.d & kLeftHeld) Drag(mouseX, mouseY, &leftPressX, &leftPressY, &leftDragX, &leftDragY);
  if (event.d & kRightHeld) Drag(mouseX, mouseY, &rightPressX, &rightPressY, &rightDragX, &rightDragY);
  if (event.d & kMiddleHeld) Drag(mouseX, mouseY, &middlePressX, &middlePressY, &middleDragX, &middleDragY);
  return 1;
}

int Application::OnOther(const VYREVENT&) { return 1; }

int Application::OnEvent(VYREVENT event) {
  switch (event.code) {
    case WM_KEYDOWN:
      return OnKeyDown(event);
    case WM_KEYUP:
      return OnKeyUp(event);
    case WM_MOUSEMOVE:
      return OnMouseMove(event);
    case WM_LBUTTONDOWN:
      return OnLButtonDown(event);
    case WM_RBUTTONDOWN:
      return OnRButtonDown(event);
    case WM_MBUTTONDOWN:
      return OnMButtonDown(event);
    default:
      return OnOther(event);
  }
}

int Application::Create(int use_frame_callback, HINSTANCE instance, int use_extended_window) {
  // The configuration is copied once, so all the steps below use the same values even if an
  // override changes its own later.
  const StartConfig config = *GetConfig();
  // Registered before anything is made, so an engine left behind by a failed step below is still
  // closed at exit.
  atexit(CloseEngineAtExit);
  VYRSetInstance(instance);
  VYRSetCallbackCreate(CreateCallback);
  VYRSetCallbackClose(CloseCallback);
  VYRSetCallbackEvent(EventCallback);
  if (use_frame_callback) {
    VYRSetCallbackFrame(FrameCallback);
  } else {
    VYRSetCallbackRenderFrame(RenderFrameCallback);
    VYRSetCallbackRenderDevice(RenderDeviceCallback);
  }
  if (!VYRCreate(config.createArgument)) return 0;
  int window;
  if (use_extended_window)
    window = VYRCreateWindowFrameEx(config.title, config.windowed, config.caption, config.centre, config.x, config.y,
                                    config.width, config.height, config.icon, config.menu);
  else
    window = VYRCreateWindowFrame(config.title, config.windowed, config.width, config.height, config.icon,
                                  config.menu, config.noWindow);
  if (!window) return 0;
  if (!VYRCreateDevice(static_cast<BYTE>(config.deviceArgument))) return 0;
  // Set only after all three steps succeed. After an earlier failure the destructor does not call
  // VYRClose and the closing is left to the exit handler; OnCreate, run by the device's creation,
  // still sees 0 here.
  engineCreated = 1;
  return 1;
}
