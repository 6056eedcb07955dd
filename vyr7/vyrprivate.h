// What the engine's families share inside the library: the frame, the device's steps
// that the frame runs, and the callbacks the device calls.
#pragma once

#include "vyrframework.h"

namespace vyr {

// The frame, or null.
VYRIFRAMEWORK* Framework();

// The device's part in the frame. The device installs its steps when it has been
// created and removes them (null) when it closes; until then the frame has no device
// to draw, resize or close.
struct DeviceSteps {
  void (*render_path)();  // the internal render path: the frame brackets around Frame
  void (*resize)();       // matches the back buffer to the client area
  void (*close)();        // closes the device
};
void SetDeviceSteps(const DeviceSteps* steps);

// While one lives, VYRClose only asks the loop to close: the callbacks and the
// device's event broadcasts run inside one, so what they call may end the program
// without pulling the frame or the device from under their caller.
class CallbackScope {
 public:
  CallbackScope();
  ~CallbackScope();
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;
};

// The callbacks as the device calls them. While any callback runs, VYRClose only asks
// for the close.
int CallCreate();
void CallClose();
void CallRenderState();
int CallFrame(double time, float elapsed);

// ---- inside the frame ----
// Takes, translates and dispatches every waiting message; false once WM_QUIT came.
bool DrainMessages();
// Turns the attached joysticks into key events.
void PollJoysticks(VYRIFRAMEWORK* frame);
// Re-reads the window and client rectangles, the client size and the aspect.
void ReadWindowGeometry(VYRIFRAMEWORK* frame, HWND window);
// Runs the device's resize step when a device is there.
void ResizeDevice();
// The cursor of the file ".\cusor_1.ico" (0) or ".\cusor_2.ico" (1), loaded once; the
// system arrow when the file cannot be read.
HCURSOR FrameCursor(VYRIFRAMEWORK* frame, int which);
// Frees the cursors the frame loaded.
void ReleaseFrameCursors(VYRIFRAMEWORK* frame);

}  // namespace vyr
