// The match's input controllers: the double tap that dashes, the refusals, the keys and
// buttons a player uses, the mouse while down, the cursor wrap and the observer's keys.
#include <gtest/gtest.h>

#include "match/inputcontroller.h"
#include "match/zyvtarget.h"
#include "pc_bench.h"
#include "shell/cameracontroller.h"

namespace {

// Packs the key code into the high 16 bits of the event's second field, where the controller reads
// it: 'W' is 0x57, so the field holds 0x570000.
VYREVENT Key(int key, int down) {
  return VYREVENT{down != 0 ? static_cast<int>(WM_KEYDOWN) : static_cast<int>(WM_KEYUP),
                  static_cast<intptr_t>(key) << 16, 0, 0, 0};
}

VYREVENT Mouse(UINT code, int x, int y, int c = 0) { return VYREVENT{static_cast<int>(code), x, y, c, 0}; }

// One controller wired to the bench's player and board, with two arm slots, so a key or wheel step
// can reach arm 2 but not arm 3.
class Input : public PcBench {
 protected:
  void SetUp() override {
    PcBench::SetUp();
    controller.m_pPC = &pc;
    controller.m_pBoard = &hud;
    pc.AddArmSlot(MakeArmSlot(1, 1.0f, 30));
    pc.AddArmSlot(MakeArmSlot(2, 1.0f, 30));
    pc.m_fArmChangeTime = 1.0f;
  }
  int Send(const VYREVENT& event) { return controller.HandleInput(&event, &pc, &camera, nullptr); }
  // Sends one edge only: a full tap takes two calls, down 1 and then down 0. The result is 1 for
  // an event taken and 0 for one refused.
  int Tap(int key, int down) { return Send(Key(key, down)); }

  InputController controller;
  CameraController camera;
};

TEST_F(Input, DoubleTapInsideTheWindowDashesAndTheReleaseEndsIt) {
  EXPECT_EQ(Tap('W', 1), 1);
  EXPECT_EQ(Tap('W', 0), 1);
  controller.Update(0.1f);
  EXPECT_EQ(Tap('W', 1), 1);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_FORWARD | PC_MOVE_DASH);
  // Half a second is longer than the gap that still counts as a double tap, so only the running
  // dash keeps the last key remembered.
  controller.Update(0.5f);
  EXPECT_EQ(controller.m_nLastKey, 'W') << "the window stays open while the dash runs";
  Tap('W', 0);
  EXPECT_EQ(pc.m_nMoveFlags & PC_MOVE_DASH, 0);
  EXPECT_EQ(controller.m_nLastKey, 0);
  EXPECT_EQ(outlet.stopped.front(), 252);
}

// The limit lies between 0.19 and 0.21 seconds, measured by what Update is given and not by a
// clock. Each case has its own controller and player, so no open window or held key carries over.
TEST_F(Input, ASecondPressAfterTheWindowIsAPlainStep) {
  const struct {
    float gap;
    int dash;
  } cases[] = {{0.05f, 1}, {0.19f, 1}, {0.21f, 0}, {1.0f, 0}};
  for (const auto& c : cases) {
    InputController fresh;
    zyvPC walker;
    walker.m_pOutlet = &outlet;
    fresh.m_pPC = &walker;
    const VYREVENT down = Key('D', 1), up = Key('D', 0);
    fresh.HandleInput(&down, &walker, nullptr, nullptr);
    fresh.HandleInput(&up, &walker, nullptr, nullptr);
    fresh.Update(c.gap);
    fresh.HandleInput(&down, &walker, nullptr, nullptr);
    EXPECT_EQ((walker.m_nMoveFlags & PC_MOVE_DASH) != 0, c.dash != 0) << c.gap;
    EXPECT_EQ(walker.m_nMoveFlags & PC_MOVE_RIGHT, PC_MOVE_RIGHT);
  }
}

// The exact comparison also shows that the forward flag went with the release of W.
TEST_F(Input, AnotherKeyInTheWindowDoesNotDash) {
  Tap('W', 1);
  Tap('W', 0);
  Tap('S', 1);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_BACK);
}

// A refused press must leave no trace: a first tap remembered here could turn the next press into
// a dash once movement is allowed again.
TEST_F(Input, MovementAndBoostAreRefusedWhileMovementIsDisabled) {
  pc.m_nMoveFlags = PC_MOVE_DISABLED;
  EXPECT_EQ(Tap('A', 1), 0);
  EXPECT_EQ(pc.m_nHeldKeys, 0) << "not even the held keys";
  EXPECT_EQ(controller.m_bFirstTap, 0);
  EXPECT_EQ(Tap(VK_SPACE, 1), 0);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE);
}

// A refusal has to come before any side effect, so the radar key and the slot display are checked
// after both rounds of events.
TEST_F(Input, EveryEventIsRefusedInTheStartPoseOrWithoutACharacter) {
  const VYREVENT events[] = {Key('W', 1),
                             Key(VK_TAB, 1),
                             Mouse(WM_MOUSEMOVE, 5, 5),
                             Mouse(WM_LBUTTONDOWN, 0, 0),
                             Mouse(WM_MOUSEWHEEL, 0, 0, 1),
                             Key('Q', 1)};
  pc.m_nState = PC_STATE_START_POSE;
  for (const VYREVENT& e : events) EXPECT_EQ(Send(e), 0) << e.code;
  for (const VYREVENT& e : events) EXPECT_EQ(controller.HandleInput(&e, nullptr, &camera, nullptr), 0) << e.code;
  EXPECT_EQ(pc.m_bRadarKey, 0);
  EXPECT_TRUE(hud.slotsVisible.empty());
}

// The limit is exclusive: at exactly 10.0 the key is still taken, with result 1, but no boost is
// requested. The release after each case makes the next press a new one.
TEST_F(Input, TheBoosterNeedsMoreThanTenUnits) {
  const struct {
    float bp;
    INT want;
  } cases[] = {{10.0f, PC_STATE_NONE}, {10.5f, PC_STATE_BOOST_START}, {500.0f, PC_STATE_BOOST_START}};
  for (const auto& c : cases) {
    pc.m_nRequestedState = PC_STATE_NONE;
    pc.m_fBp = c.bp;
    EXPECT_EQ(Tap(VK_SPACE, 1), 1);
    EXPECT_EQ(pc.m_nRequestedState, c.want) << c.bp;
    Tap(VK_SPACE, 0);
  }
  // The last case left 500 units, so only the special attack can hold the boost back here.
  pc.m_nSpecialState = 2;
  pc.m_nRequestedState = PC_STATE_NONE;
  EXPECT_EQ(Tap(VK_SPACE, 1), 1);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE) << "ignored during the special attack";
}

TEST_F(Input, WhileDownTheMouseTurnsButKeysAreNotTaken) {
  pc.m_nState = PC_STATE_DOWN;
  EXPECT_EQ(Send(Mouse(WM_MOUSEMOVE, 300, 200)), 1);
  // The turn comes from the difference to the previous move: 10 to the right gives 0.02, and 10 up
  // gives a pitch of -0.01.
  EXPECT_EQ(Send(Mouse(WM_MOUSEMOVE, 310, 190)), 1);
  EXPECT_FLOAT_EQ(pc.m_fTurn, 10 * 0.002f);
  EXPECT_FLOAT_EQ(camera.m_fPitchDelta, -10 * 0.001f);
  EXPECT_EQ(Tap('W', 1), 0);
  EXPECT_EQ(pc.m_nHeldKeys, 0);
}

// With no earlier position to compare, the first move only sets the reference. Measured from zero,
// 400 pixels would turn the player by 0.8 at once.
TEST_F(Input, TheFirstMouseMoveTurnsNothing) {
  Send(Mouse(WM_MOUSEMOVE, 400, 300));
  EXPECT_EQ(pc.m_fTurn, 0.0f);
  EXPECT_EQ(camera.m_fPitchDelta, 0.0f);
}

// The steps share one player and run in order, so the message list is cleared before each new
// check.
TEST_F(Input, KeysAndButtonsOfThePlayer) {
  EXPECT_EQ(Tap(VK_TAB, 1), 1);
  EXPECT_EQ(Tap(VK_TAB, 0), 1);
  EXPECT_EQ(hud.slotsVisible, (std::vector<INT>{1, 0}));

  Tap('2', 1);
  Tap('3', 1);  // no third arm
  EXPECT_EQ(outlet.messages, std::vector<std::string>{"8100 2"});

  outlet.messages.clear();
  Send(Mouse(WM_MOUSEWHEEL, 0, 0, 0));
  EXPECT_EQ(outlet.messages, std::vector<std::string>{"8100 2"});

  outlet.messages.clear();
  // The first press comes before the special attack is ready and sends nothing; the single message
  // below belongs to the second.
  Tap('F', 1);
  pc.m_bSpecialReady = 1;
  Tap('F', 1);
  EXPECT_EQ(outlet.messages, std::vector<std::string>{"8201 2"});

  Tap('Q', 1);
  EXPECT_EQ(pc.m_bRadarKey, 1);

  // The camera changes on the release of the key, not on the press.
  Tap('C', 1);
  EXPECT_EQ(camera.m_nMode, 0);
  Tap('C', 0);
  EXPECT_EQ(camera.m_nMode, 3);

  pc.m_bLocal = 0;  // the attack starts; no arm is launched
  EXPECT_EQ(Send(Mouse(WM_RBUTTONDOWN, 0, 0)), 1);
  EXPECT_EQ(pc.m_bExtraShot, 1) << "a basic shot";
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_ATTACK);
  EXPECT_EQ(pc.m_nFireHeld, 1);
  Send(Mouse(WM_RBUTTONUP, 0, 0));
  EXPECT_EQ(pc.m_nFireHeld, 0);
  EXPECT_EQ(Tap('Z', 1), 1) << "other keys are taken without effect";
}

// The events are taken, with result 1, yet no arm change is sent.
TEST_F(Input, TheWheelAndArmKeysWaitForTheSpecialAttack) {
  pc.m_nSpecialState = 2;
  EXPECT_EQ(Send(Mouse(WM_MOUSEWHEEL, 0, 0, 0)), 1);
  EXPECT_EQ(Tap('2', 1), 1);
  EXPECT_TRUE(outlet.messages.empty());
}

TEST_F(Input, AnEmptyArmBlinksAndClicksOnTheLeftButton) {
  AimTarget aim;
  controller.m_pAimTarget = &aim;
  aim.m_bEmpty = 1;
  pc.m_nRounds = 0;
  EXPECT_EQ(Send(Mouse(WM_LBUTTONDOWN, 0, 0)), 1);
  EXPECT_EQ(aim.m_nEmptyBlinks, 1);
  EXPECT_EQ(pc.m_nFireHeld, 1);
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_NONE) << "nothing fired";
  // The target is local to this test and is gone before the fixture's controller, which must not
  // keep a pointer to it.
  controller.m_pAimTarget = nullptr;
}

// In the 800 by 600 client area the cursor jumps once it is within 100 pixels of an edge, and
// lands 150 from the opposite one: x 700 goes to 150, and x 100 to 650. Landing beyond the margin
// keeps it from jumping straight back. Each axis is handled by itself, so a corner moves both.
TEST(CursorWrap, TheCursorJumpsInsideNearAnEdge) {
  const RECT client{0, 0, 800, 600};
  const RECT window{100, 50, 908, 684};
  const struct {
    int x, y;
    INT moved;
    LONG cx, cy;
  } cases[] = {
      {400, 300, 0, 400, 300}, {699, 300, 0, 699, 300}, {700, 300, 1, 150, 300}, {101, 300, 0, 101, 300},
      {100, 300, 1, 650, 300}, {400, 499, 0, 400, 499}, {400, 500, 1, 400, 150}, {400, 100, 1, 400, 450},
      {790, 590, 1, 150, 150}, {5, 5, 1, 650, 450},
  };
  for (const auto& c : cases) {
    const CursorWrap wrap = WrapCursor(c.x, c.y, client, window);
    EXPECT_EQ(wrap.bMoved, c.moved) << c.x << "," << c.y;
    EXPECT_EQ(wrap.client.x, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(wrap.client.y, c.cy) << c.x << "," << c.y;
    // The screen position is the client position plus the window's top left corner, so client x
    // 150 becomes 250. It is filled in even when nothing moved.
    EXPECT_EQ(wrap.screen.x, 100 + c.cx);
    EXPECT_EQ(wrap.screen.y, 50 + c.cy);
  }
}

TEST_F(Input, TheObserverPicksWhomToWatchAndNeverFires) {
  ObserverInputController observer;
  observer.m_pPC = &pc;
  // The game screen holds either controller as the player's.
  InputController& controller = observer;
  auto send = [&](const VYREVENT& e) { return controller.HandleInput(&e, &pc, &camera, nullptr); };
  EXPECT_EQ(send(Key('3', 1)), 1);
  EXPECT_EQ(observer.m_nWatched, 3);
  EXPECT_EQ(send(Key('8', 1)), 1);
  EXPECT_EQ(observer.m_nWatched, 8);
  // Key 9 is taken but lies past the last choice, so 8 stays watched.
  EXPECT_EQ(send(Key('9', 1)), 1);
  EXPECT_EQ(observer.m_nWatched, 8);
  EXPECT_EQ(send(Key('3', 0)), 1);
  EXPECT_EQ(observer.m_nWatched, 8) << "a release picks nothing";

  EXPECT_EQ(send(Key('W', 1)), 1);
  EXPECT_EQ(pc.m_nMoveFlags, PC_MOVE_FORWARD);
  EXPECT_EQ(send(Mouse(WM_MOUSEMOVE, 10, 10)), 1);
  EXPECT_EQ(send(Mouse(WM_LBUTTONDOWN, 0, 0)), 0);
  EXPECT_EQ(send(Mouse(WM_MOUSEWHEEL, 0, 0, 1)), 0);
  EXPECT_EQ(send(Key(VK_SPACE, 1)), 1);
  // The moving state was requested by W above; Space has not replaced it.
  EXPECT_EQ(pc.m_nRequestedState, PC_STATE_MOVING) << "Space does not boost";
  EXPECT_EQ(pc.m_nFireHeld, 0);

  pc.m_nMoveFlags = PC_MOVE_DISABLED;
  EXPECT_EQ(send(Key('2', 1)), 0);
  pc.m_nMoveFlags = 0;
  pc.m_nState = PC_STATE_START_POSE;
  EXPECT_EQ(send(Key('2', 1)), 0);
  EXPECT_EQ(observer.m_nWatched, 8);
}

}  // namespace
