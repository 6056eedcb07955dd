// The match's one input object: turns the keyboard and mouse of the local player into
// actions of its character, its camera, the HUD and the network client. The observer's
// controller does the same for a spectator, who only looks around and picks whom the
// camera follows. The game screen makes one of them under the name "InputSystem".
#pragma once

#include <windows.h>

#include "shell/zyvobject.h"
#include "vyrframework.h"

class AimTarget;
class CameraController;
class MatchHudBoard;
class ItemSlotBar;
class zyvPC;

// The double-tap window of the movement keys, in seconds.
#define INPUT_TAP_WINDOW 0.2f
// The cursor jumps back inside when it comes this close to an edge of the client area...
#define INPUT_CURSOR_EDGE 100
// ...to this far inside the opposite edge.
#define INPUT_CURSOR_INSET 150

// Where the cursor goes when it came close to an edge: the new position in client
// coordinates, and on the screen (the window's origin added). x and y wrap each on its
// own; bMoved is 0 when the cursor may stay.
struct CursorWrap {
  INT bMoved;
  POINT client;
  POINT screen;
};
CursorWrap WrapCursor(int x, int y, const RECT& client, const RECT& window);

class InputController : public zyvObject {
 public:
  InputController() = default;
  ~InputController() override = default;

  // Slot 2: preloads the empty-arm click.
  virtual int Create();
  // Slot 5, once a frame after its events: puts the cursor back inside when the frame's
  // moves left it near an edge; runs the double-tap window down, which closes once it ran
  // out and no dash runs.
  virtual void Update(float seconds);

  // 1 when the event was taken, 0 when not (no character, the match-start pose, a
  // refused key).
  virtual int HandleInput(const VYREVENT* event, zyvPC* pc, CameraController* camera, ItemSlotBar* items);

  float m_fTapTime = 0.0f;
  INT m_nLastKey = 0;  // the movement key released last ('W', 'A', 'S', 'D'), 0 for none
  INT m_bFirstTap = 0;
  AimTarget* m_pAimTarget = nullptr;
  zyvPC* m_pPC = nullptr;
  MatchHudBoard* m_pBoard = nullptr;  // shows the arm-slot list while Tab is held

 protected:
  // The view turns and tilts with the mouse by the frame's moves together.
  void TurnWithMouse(const VYREVENT& event, zyvPC* pc, CameraController* camera);
  // W, S, A or D, pressed (down 1) or released, with the double tap; 0 when refused.
  int MoveKey(zyvPC* pc, int key, int down);

 private:
  int HandleMouse(const VYREVENT& event, zyvPC* pc, CameraController* camera);
  void FireWeapon(zyvPC* pc, CameraController* camera);
  void FireBasicShot(zyvPC* pc, CameraController* camera);
  int KeyDown(int key, zyvPC* pc, CameraController* camera, const ItemSlotBar* items);
  // E: the first item of the bar is asked to be used, unless a boost jump is under way.
  void UseItem(zyvPC* pc, const ItemSlotBar* items);
  int KeyUp(int key, zyvPC* pc, CameraController* camera);

  // Keeps the cursor inside the client area, by the band of WrapCursor.
  void KeepCursorInside();

  // The last mouse position, 0 while none is known.
  int m_nMouseX = 0;
  int m_nMouseY = 0;
  // This frame's moves: the turn and the camera's tilt they add up to, and whether any came.
  float m_fFrameTurn = 0.0f;
  float m_fFramePitch = 0.0f;
  INT m_bMoved = 0;
};

class ObserverInputController : public InputController {
 public:
  // Keys 1 to 8 pick the watched player, W, S, A, D move, the mouse turns the view;
  // nothing fires and no item is used. Key and mouse-move events return 1, every other
  // event 0.
  int HandleInput(const VYREVENT* event, zyvPC* pc, CameraController* camera, ItemSlotBar* items) override;

  INT m_nWatched = 0;  // 1 to 8, 0 for none
};
