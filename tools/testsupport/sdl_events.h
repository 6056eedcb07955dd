// Input as SDL reports it, pushed onto SDL's event queue for the window `window_id`,
// so that tests take the same road as a real key press or mouse move.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

inline void PushSdlEvent(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

// Pointer events the tests push carry this mouse id. The display's own pointer events
// carry SDL's: tests share one display, so another test moving the pointer (or a
// window of its appearing under it) reaches every window that holds the pointer.
constexpr Uint32 kTestMouseId = 0x7E57;

inline int KeepOnlyTestPointer(void*, SDL_Event* event) {
  switch (event->type) {
    case SDL_MOUSEMOTION:
      return event->motion.which == kTestMouseId;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return event->button.which == kTestMouseId;
    case SDL_MOUSEWHEEL:
      return event->wheel.which == kTestMouseId;
    default:
      return 1;
  }
}

// Drops the display's pointer events from here on (until SDL's events are shut down),
// so a test sees only the pointer input it pushes.
inline void IgnoreDisplayPointer() { SDL_SetEventFilter(&KeepOnlyTestPointer, nullptr); }

inline void PushSdlKey(Uint32 window_id, SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = window_id;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  PushSdlEvent(event);
}

inline void PushSdlText(Uint32 window_id, const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = window_id;
  SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
  PushSdlEvent(event);
}

inline void PushSdlMotion(Uint32 window_id, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.which = kTestMouseId;
  event.motion.windowID = window_id;
  event.motion.x = x;
  event.motion.y = y;
  PushSdlEvent(event);
}

inline void PushSdlButton(Uint32 window_id, Uint8 button, bool down, int x, int y, Uint8 clicks = 1) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.which = kTestMouseId;
  event.button.windowID = window_id;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = clicks;
  event.button.x = x;
  event.button.y = y;
  PushSdlEvent(event);
}

inline void PushSdlWheel(Uint32 window_id, int steps, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.which = kTestMouseId;
  event.wheel.windowID = window_id;
  event.wheel.y = steps;
  event.wheel.preciseY = static_cast<float>(steps);
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  event.wheel.mouseX = x;
  event.wheel.mouseY = y;
  PushSdlEvent(event);
}

inline void PushSdlWindowEvent(Uint32 window_id, Uint8 kind, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window_id;
  event.window.event = kind;
  event.window.data1 = data1;
  event.window.data2 = data2;
  PushSdlEvent(event);
}
