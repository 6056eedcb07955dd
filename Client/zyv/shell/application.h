// The engine application: binds the engine's callbacks to the virtual steps of one
// object and keeps the latest frame time and the keyboard and mouse state.
#pragma once

#include <windows.h>

#include "vyr.h"

// What Application::Create hands to the engine: VYRCreate's argument, the window's
// form and VYRCreateDevice's argument.
struct StartConfig {
  DWORD createArgument;
  INT noWindow;
  INT windowed;
  const WCHAR* title;
  INT width;
  INT height;
  HICON icon;
  HMENU menu;
  DWORD deviceArgument;
  INT caption;
  INT centre;
  INT x;
  INT y;
};

class Application {
 public:
  // A second application in one process is refused: the log line and exit(0).
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  virtual ~Application();                                  // slot 0
  virtual int OnCreate();                                  // slot 1
  virtual void OnClose();                                  // slot 2
  virtual int OnFrame(double time, float elapsed);         // slot 3
  virtual int OnRenderFrame(double time, float elapsed);   // slot 4
  virtual int OnRenderDevice(double time, float elapsed);  // slot 5
  virtual int OnEvent(VYREVENT event);                     // slot 6
  virtual const StartConfig* GetConfig();                  // slot 7
  virtual int OnKeyDown(const VYREVENT& event);            // slot 8
  virtual int OnKeyUp(const VYREVENT& event);              // slot 9
  virtual int OnLButtonDown(const VYREVENT& event);        // slot 10
  virtual int OnRButtonDown(const VYREVENT& event);        // slot 11
  virtual int OnMButtonDown(const VYREVENT& event);        // slot 12
  virtual int OnMouseMove(const VYREVENT& event);          // slot 13
  virtual int OnOther(const VYREVENT& event);              // slot 14

  // Registers the callbacks and makes the engine, the window and the device (whose
  // creation runs OnCreate); 1 when all of it succeeded.
  int Create(int use_frame_callback, HINSTANCE instance, int use_extended_window);

  static Application* GetInstance() { return s_pInstance; }

  INT engineCreated;
  double time;
  float elapsed;
  INT keyDown[256];
  INT keyHit[256];
  INT mouseX, mouseY;
  INT leftPressX, leftPressY;
  INT rightPressX, rightPressY;
  INT middlePressX, middlePressY;
  INT leftDragX, leftDragY;
  INT rightDragX, rightDragY;
  INT middleDragX, middleDragY;

 private:
  static Application* s_pInstance;
};

// The key of a key event: bits 16-23 of its first value.
inline int EventKey(const VYREVENT& event) { return static_cast<int>((event.a >> 16) & 0xFF); }
