/*
 * Feeds SDL virtual sticks to the mapped joystick polling and compares the key events that come
 * out with lists written by hand. A test attaches a stick, puts it into a state with Set, runs one
 * loop turn and picks messages 256 and 257 out of the recorded events. Polling reports changes
 * rather than states, so the outcome of a turn also depends on how the turn before left the stick.
 * The sticks must be attached to SDL before anything opens them by index.
 */
#include "frame_fixture.h"

namespace {

// Two SDL virtual sticks stand for joysticks 0 and 1: 2 axes and 16 buttons each.
class MappedJoysticks : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    for (int i = 0; i < 2; ++i) {
      int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0);
      ASSERT_EQ(index, i) << "the virtual sticks need the first two joystick ids";
      sticks_[i] = SDL_JoystickOpen(index);
      ASSERT_NE(sticks_[i], nullptr);
      Centre(i);
    }
  }
  void TearDown() override {
    FrameTest::TearDown();
    // Detached from the highest index down: SDL renumbers the devices after a detached one, so
    // taking 0 first would turn stick 1 into index 0.
    for (int i = 1; i >= 0; --i) {
      // Null when SetUp stopped at a failed assertion, or when a test closed the stick itself.
      if (sticks_[i] != nullptr) SDL_JoystickClose(sticks_[i]);
      SDL_JoystickDetachVirtual(i);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  void Centre(int stick) {
    SDL_JoystickSetVirtualAxis(sticks_[stick], 0, 0);
    SDL_JoystickSetVirtualAxis(sticks_[stick], 1, 0);
  }
  // Sets the stick as the next loop turn will find it.
  void Set(int stick, Sint16 x, Sint16 y, std::initializer_list<int> pressed) {
    SDL_JoystickSetVirtualAxis(sticks_[stick], 0, x);
    SDL_JoystickSetVirtualAxis(sticks_[stick], 1, y);
    // Everything is let go first, so the list is the whole state and not an addition: {15} after
    // {0, 15} releases button 0.
    for (int button = 0; button < 16; ++button) SDL_JoystickSetVirtualButton(sticks_[stick], button, SDL_RELEASED);
    for (int button : pressed) SDL_JoystickSetVirtualButton(sticks_[stick], button, SDL_PRESSED);
  }

  SDL_Joystick* sticks_[2] = {};
};

// The key code starts at bit 16 of the second field, so 0xE2 is expected as 0xE20000.
VYREVENT Press(int key) { return VYREVENT{256, static_cast<intptr_t>(key) << 16, 0, 0, 0}; }
VYREVENT Release(int key) { return VYREVENT{257, static_cast<intptr_t>(key) << 16, 0, 0, 0}; }

constexpr Sint16 kMin = -32768;
constexpr Sint16 kMax = 32767;

TEST_F(MappedJoysticks, OnlyExactEndsPressDirectionsAndButtonsFollowTheirState) {
  MakeFrame();
  ASSERT_TRUE(VYRAttachMappedJoystick(0));
  struct Turn {
    const char* what;
    Sint16 x, y;
    std::initializer_list<int> buttons;
    std::vector<VYREVENT> expected;
  };
  // The rows form one sequence and cannot be reordered. Within a turn X comes before Y, the axes
  // before the buttons, and the release of one direction before the press of its opposite. Button
  // index n gives key 0xC0 + n, so index 15 gives 0xCF.
  const Turn turns[] = {
      {"X at its minimum", kMin, 0, {}, {Press(0xE2)}},
      {"held there", kMin, 0, {}, {}},
      {"straight to the maximum", kMax, 0, {}, {Release(0xE2), Press(0xE3)}},
      {"one step short of the end is no press", kMax - 1, 0, {}, {Release(0xE3)}},
      {"Y at its minimum with buttons 1 and 16", 0, kMin, {0, 15}, {Press(0xE0), Press(0xC0), Press(0xCF)}},
      {"Y to its maximum, button 1 let go", 0, kMax, {15}, {Release(0xE0), Press(0xE1), Release(0xC0)}},
      {"everything back", 0, 0, {}, {Release(0xE1), Release(0xCF)}},
      {"X and Y at once, X first", kMax, kMax, {}, {Press(0xE3), Press(0xE1)}},
  };
  for (const Turn& turn : turns) {
    Set(0, turn.x, turn.y, turn.buttons);
    events_.clear();
    RunTurns(1);
    EXPECT_EQ(EventsOf({256, 257}), turn.expected) << turn.what;
  }
}

TEST_F(MappedJoysticks, TheSecondStickHasItsOwnKeysAndPollingComesBeforeTheFrame) {
  MakeFrame();
  ASSERT_TRUE(VYRAttachMappedJoystick(1));
  Set(1, kMin, 0, {1});
  // Presses go into the same list as the frame call, which makes their relative order visible.
  on_event_ = [this](const VYREVENT& e) {
    if (e.code == 256) calls_.push_back("press");
  };
  RunTurns(1);
  // The second stick's direction keys lie 8 above the first's (0xE2 + 8 = 0xEA) and its button
  // keys 16 above (0xC0 + 16 + 1 = 0xD1).
  EXPECT_EQ(EventsOf({256, 257}), (std::vector<VYREVENT>{Press(0xEA), Press(0xD1)}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"press", "press", "frame1"}));
}

TEST_F(MappedJoysticks, AttachAndReleaseAreLoggedAndEndThePolling) {
  MakeFrame();
  EXPECT_EQ(VYRGetJoystickCount(), 16u);
  EXPECT_FALSE(VYRAttachMappedJoystick(2)) << "only sticks 0 and 1 map";
  ASSERT_TRUE(VYRAttachMappedJoystick(0));
  ASSERT_TRUE(VYRAttachMappedJoystick(1));
  EXPECT_NE(log_.Text().find("[+WIN32] Joystick#1 has attached by mapped\n"), std::string::npos);
  EXPECT_NE(log_.Text().find("[+WIN32] Joystick#2 has attached by mapped\n"), std::string::npos);
  const __VYRJOYSTICK& record = Frame()->joysticks[0];
  EXPECT_EQ(record.attached, 1u);
  EXPECT_EQ(record.x_max, 65535u);
  EXPECT_EQ(record.buttons, 16u);

  VYRReleaseMappedJoystick(0);
  EXPECT_NE(log_.Text().find("[+WIN32] Joystick#1 has released by mapped\n"), std::string::npos);
  EXPECT_EQ(Frame()->any_joystick_attached, 1u) << "stick 1 is still attached";
  VYRReleaseMappedJoystick(1);
  EXPECT_EQ(Frame()->any_joystick_attached, 0u);
  // If it were still polled, this state would press 0xE2, 0xE0 and 0xC0.
  Set(0, kMin, kMin, {0});
  RunTurns(1);
  EXPECT_TRUE(EventsOf({256, 257}).empty()) << "released sticks are not polled";

  SDL_JoystickClose(sticks_[1]);
  // Keeps TearDown from closing the stick a second time.
  sticks_[1] = nullptr;
  SDL_JoystickDetachVirtual(1);
  EXPECT_FALSE(VYRAttachMappedJoystick(1));
  EXPECT_NE(log_.Text().find("[+WIN32] Cannot attach mapped joystick#2\n"), std::string::npos);
  EXPECT_EQ(Frame()->joysticks[1].attached, 0u);
}

TEST_F(MappedJoysticks, StateAndCapabilitiesAreCopiedOut) {
  __VYRJOYSTICK record{};
  EXPECT_EQ(VYRGetJoystickCount(), 0u) << "no frame";
  ASSERT_TRUE(VYREnumJoystick(0, &record));
  EXPECT_EQ(record.id, 0u);
  EXPECT_EQ(record.attached, 1u);
  EXPECT_EQ(record.y_max, 65535u);
  EXPECT_EQ(record.z_max, 0u) << "no third axis";
  EXPECT_TRUE(VYREnumJoystick(1, nullptr));
  EXPECT_FALSE(VYREnumJoystick(5, &record));

  Set(0, kMax, kMin, {2, 3});
  JOYINFOEX state{};
  ASSERT_TRUE(VYRGetJoystickState(0, &state));
  EXPECT_EQ(state.dwFlags, JOY_RETURNALL);
  // Axis values are shifted up by 32768: 32767 becomes 65535 and -32768 becomes 0.
  EXPECT_EQ(state.dwXpos, 65535u);
  EXPECT_EQ(state.dwYpos, 0u);
  // Button indices 2 and 3 set bits 0x4 and 0x8. The number below is how many are held, not the
  // highest index.
  EXPECT_EQ(state.dwButtons, 0x0Cu);
  EXPECT_EQ(state.dwButtonNumber, 2u);
  EXPECT_EQ(state.dwPOV, JOY_POVCENTERED);
  EXPECT_FALSE(VYRGetJoystickState(7, &state));
  EXPECT_FALSE(VYRGetJoystickState(0, nullptr));
}

}  // namespace
