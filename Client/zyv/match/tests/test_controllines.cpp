// The debug output's "[Control]" lines: one for every control the match takes, the same
// line ending in " refused" for every one it refuses, written once the match has decided.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kzoutput.h"
#include "log_capture.h"
#include "match/inputcontroller.h"
#include "match/itemslotbar.h"
#include "pc_bench.h"
#include "shell/cameracontroller.h"

namespace {

VYREVENT Key(int key) { return VYREVENT{static_cast<int>(WM_KEYDOWN), static_cast<intptr_t>(key) << 16, 0, 0, 0}; }
VYREVENT Mouse(UINT code, int x = 0, int y = 0, int c = 0) { return VYREVENT{static_cast<int>(code), x, y, c, 0}; }

// The "[Control]" lines of a log, in order.
std::vector<std::string> ControlLinesIn(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("[Control]", 0) == 0) lines.push_back(line);
  return lines;
}

// A character that may do everything: two arms, the second asked for long enough after
// the last change, a full booster, idle.
void ReadyToPlay(zyvPC& pc) {
  pc.AddArmSlot(MakeArmSlot(1, 1.0f, 30));
  pc.AddArmSlot(MakeArmSlot(2, 1.0f, 30));
  pc.m_fArmChangeTime = 1.0f;
  pc.m_fShotTimer = 10.0f;
  pc.m_nRounds = 30;
  pc.m_fBp = 500.0f;
  // Another player's character fires without a rocket arm to launch; the lines are the same.
  pc.m_bLocal = 0;
}

struct LineRow {
  const char* what;
  std::function<void(zyvPC&)> state;  // after ReadyToPlay
  std::vector<VYREVENT> events;
  std::vector<std::string> lines;
};

class ControlLines : public PcBench {
 protected:
  void SetUp() override {
    PcBench::SetUp();
    KZOutputSetDebug(1);
    bar_.m_nSlotKind[0] = 3;
    bar_.m_nSlotId[0] = 13;
  }
  void TearDown() override {
    bar_.m_nSlotKind[0] = kItemSlotEmpty;
    PcBench::TearDown();
  }
  void ExpectLines(const std::vector<LineRow>& rows, ItemSlotBar* items) {
    for (const LineRow& row : rows) {
      RowPc character(&world);
      zyvPC& pc = character.pc;
      ReadyToPlay(pc);
      row.state(pc);
      InputController controller;
      controller.m_pPC = &pc;
      controller.m_pBoard = &hud;
      CameraController camera;
      LogCapture log;
      for (const VYREVENT& event : row.events) controller.HandleInput(&event, &pc, &camera, items);
      EXPECT_EQ(ControlLinesIn(log.Text()), row.lines) << row.what;
    }
  }

  ItemSlotBar bar_;
};

const auto kAsIs = [](zyvPC&) {};

TEST_F(ControlLines, EachControlTakenHasItsLine) {
  ExpectLines(
      {
          {"a walk", kAsIs, {Key('W')}, {"[Control] walk W"}},
          {"the pointer's move after the first",
           kAsIs,
           {Mouse(WM_MOUSEMOVE, 300, 200), Mouse(WM_MOUSEMOVE, 310, 200)},
           {"[Control] turn 10"}},
          {"the arm's shot", kAsIs, {Mouse(WM_LBUTTONDOWN)}, {"[Control] fire arm"}},
          {"the basic shot", kAsIs, {Mouse(WM_RBUTTONDOWN)}, {"[Control] basic shot"}},
          {"the wheel", kAsIs, {Mouse(WM_MOUSEWHEEL, 0, 0, 0)}, {"[Control] wheel 0"}},
          {"the boost", kAsIs, {Key(VK_SPACE)}, {"[Control] boost"}},
          {"an arm key", kAsIs, {Key('2')}, {"[Control] arm 2"}},
          {"the other view", kAsIs, {Key('C')}, {"[Control] view held"}},
          {"the radar", kAsIs, {Key('Q')}, {"[Control] radar"}},
          {"the first item", kAsIs, {Key('E')}, {"[Control] item 13"}},
          {"the special attack", [](zyvPC& pc) { pc.m_bSpecialReady = 1; }, {Key('F')}, {"[Control] special attack"}},
          {"the slots board", kAsIs, {Key(VK_TAB)}, {"[Control] slots board shown"}},
      },
      &bar_);
}

TEST_F(ControlLines, EachControlRefusedHasItsRefusedLine) {
  const auto start_pose = [](zyvPC& pc) { pc.m_nState = PC_STATE_START_POSE; };
  const auto down = [](zyvPC& pc) { pc.m_nState = PC_STATE_DOWN; };
  const auto special_running = [](zyvPC& pc) { pc.m_nSpecialState = 2; };
  const auto just_changed = [](zyvPC& pc) { pc.m_fArmChangeTime = 0.0f; };
  ExpectLines(
      {
          {"a walk with movement disabled",
           [](zyvPC& pc) { pc.m_nMoveFlags = PC_MOVE_DISABLED; },
           {Key('A')},
           {"[Control] walk A refused"}},
          {"the arm's shot with no rounds left",
           [](zyvPC& pc) { pc.m_nRounds = 0; },
           {Mouse(WM_LBUTTONDOWN)},
           {"[Control] fire arm refused"}},
          {"the arm's shot before its delay",
           [](zyvPC& pc) { pc.m_fShotTimer = 0.0f; },
           {Mouse(WM_LBUTTONDOWN)},
           {"[Control] fire arm refused"}},
          {"the basic shot in a boost",
           [](zyvPC& pc) { pc.m_nState = PC_STATE_BOOST_RISING; },
           {Mouse(WM_RBUTTONDOWN)},
           {"[Control] basic shot refused"}},
          {"the wheel right after a change",
           just_changed,
           {Mouse(WM_MOUSEWHEEL, 0, 0, 1)},
           {"[Control] wheel 1 refused"}},
          {"the wheel in the special attack",
           special_running,
           {Mouse(WM_MOUSEWHEEL, 0, 0, 0)},
           {"[Control] wheel 0 refused"}},
          {"the boost at 10 units", [](zyvPC& pc) { pc.m_fBp = 10.0f; }, {Key(VK_SPACE)}, {"[Control] boost refused"}},
          {"the boost in the special attack", special_running, {Key(VK_SPACE)}, {"[Control] boost refused"}},
          {"an arm key right after a change", just_changed, {Key('2')}, {"[Control] arm 2 refused"}},
          {"an arm key of a slot without an arm", kAsIs, {Key('3')}, {"[Control] arm 3 refused"}},
          {"the item in a boost",
           [](zyvPC& pc) { pc.m_nMoveFlags = PC_MOVE_BOOST; },
           {Key('E')},
           {"[Control] item refused"}},
          {"the item in the special attack", special_running, {Key('E')}, {"[Control] item refused"}},
          {"the special attack before the gauge is full", kAsIs, {Key('F')}, {"[Control] special attack refused"}},
          {"everything in the start pose",
           start_pose,
           {Key('W'), Mouse(WM_MOUSEMOVE, 300, 200), Mouse(WM_LBUTTONDOWN), Mouse(WM_MOUSEWHEEL, 0, 0, 0), Key('Q'),
            Key(VK_TAB)},
           {"[Control] walk W refused", "[Control] turn refused", "[Control] fire arm refused",
            "[Control] wheel 0 refused", "[Control] radar refused", "[Control] slots board shown refused"}},
          {"keys, shots and the wheel while down",
           down,
           {Key('D'), Key(VK_SPACE), Key('1'), Key('C'), Key('E'), Key('F'), Mouse(WM_LBUTTONDOWN),
            Mouse(WM_RBUTTONDOWN), Mouse(WM_MOUSEWHEEL, 0, 0, 0)},
           {"[Control] walk D refused", "[Control] boost refused", "[Control] arm 1 refused",
            "[Control] view held refused", "[Control] item refused", "[Control] special attack refused",
            "[Control] fire arm refused", "[Control] basic shot refused", "[Control] wheel 0 refused"}},
          {"a key that is no control, a release and the pointer's first move",
           kAsIs,
           {Key('Z'), VYREVENT{static_cast<int>(WM_KEYUP), static_cast<intptr_t>('W') << 16, 0, 0, 0},
            Mouse(WM_MOUSEMOVE, 300, 200)},
           {}},
      },
      &bar_);
  // With nothing in the bar the item is refused.
  bar_.m_nSlotKind[0] = kItemSlotEmpty;
  ExpectLines({{"the item of an empty bar", kAsIs, {Key('E')}, {"[Control] item refused"}}}, &bar_);
}

}  // namespace
