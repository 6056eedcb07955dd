// Every control of a match as a player gives it, on the play bench: each row of the table
// is a control held, clicked, turned or rolled for frames of a fixed thirtieth of a second,
// and what must follow is read where a player and the other players see it: the
// character, its parts, the camera, the shots, the HUD and the messages that leave for
// the servers. The start pose and the down state refuse what the input rules say they
// refuse; knocked down by an opponent's hit as the game server tells it, and revived,
// the robot shows the camera its back. What the table needs of the match comes the way
// the game gets it: the booster drained by boosting, the item and the arms from the
// server, the special gauge from the server's gauge messages.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "match/zyvmap.h"
#include "match/zyvrocketarm.h"
#include "net/matchwire.h"
#include "net/messagelist.h"
#include "net/msglogin.h"
#include "net/msgmatch.h"
#include "testsupport/match_play_bench.h"

namespace {

float Distance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The way from `before` to `after` in the camera's terms: along its view, and to its right.
struct Way {
  float ahead, right;
};
Way WayOf(const Vec3& before, const Vec3& after, const Vec3& view) {
  const float length = std::sqrt(view.x * view.x + view.z * view.z);
  const float vx = view.x / length, vz = view.z / length;
  const float dx = after.x - before.x, dz = after.z - before.z;
  return Way{dx * vx + dz * vz, dx * vz - dz * vx};
}

struct Control {
  const char* name;
  std::function<void()> check;
  // Starts at rest with a full booster; else as the row before left the robot.
  bool fromRest = true;
};

// A text of the game server's script and what this table's server says instead.
struct ScriptEdit {
  const char* shipped;
  const char* played;
};
const ScriptEdit kGameServerEdits[] = {
    // The third slot's arm code is 0: the server equips no arm there.
    {"i32:13003 u8:1 u16:150 u16:800", "i32:0 u8:1 u16:150 u16:800"},
    // The special gauge half full as the match starts, full once the player has fired.
    {"on 8031 after 400 send 8202 u16:500", "on 8031 after 400 send 8202 u16:250\n[match] on 8042 send 8202 u16:500"},
};
constexpr INT kHalfGauge = 250, kFullGauge = 500;

class MatchControlsTable : public MatchPlayBench {
 protected:
  std::string ScriptFolder() const override {
    const std::string folder = MatchPlayBench::ScriptFolder();
    const std::string path = folder + "/game.script";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    for (const ScriptEdit& edit : kGameServerEdits) {
      const std::string::size_type at = script.find(edit.shipped);
      if (at == std::string::npos) {
        ADD_FAILURE() << "the game server's script has no \"" << edit.shipped << "\"";
        continue;
      }
      script.replace(at, std::strlen(edit.shipped), edit.played);
    }
    std::ofstream(path) << script;
    return folder;
  }

  // The program's own hidden edit control, which takes a chat line's keys and hands Enter
  // back to the game.
  void SetUp() override {
    MatchPlayBench::SetUp();
    if (HasFatalFailure()) return;
    edit_ = CreateGameEditWindow();
    ASSERT_NE(edit_, nullptr);
    host_.editWindow = edit_;
  }
  void TearDown() override {
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    g_pfnEditWndProc = nullptr;
    MatchPlayBench::TearDown();
  }

  size_t Sent(StandInServers::Role role, int id) { return servers_.Received(role, id); }
  void ExpectSent(StandInServers::Role role, int id, size_t before) {
    EXPECT_TRUE(WaitUntil([&] { return Sent(role, id) > before; })) << MessageName(id) << " sent";
  }
  // Whatever the client sent to the game server so far has arrived: a heartbeat sent now
  // comes after it on the same ordered stream.
  void AwaitGameStream() {
    const size_t beats = Sent(StandInServers::kGame, MSG_HEARTBEAT);
    client_->Login().SendHeartbeat();
    ASSERT_TRUE(WaitUntil([&] { return Sent(StandInServers::kGame, MSG_HEARTBEAT) > beats; }));
  }
  // How many messages `id` the game server has had, all sent so far arrived.
  size_t SentSoFar(int id) {
    AwaitGameStream();
    return Sent(StandInServers::kGame, id);
  }
  void ExpectNotSent(int id, size_t before) {
    ASSERT_NO_FATAL_FAILURE(AwaitGameStream());
    EXPECT_EQ(Sent(StandInServers::kGame, id), before) << MessageName(id) << " not sent";
  }

  // The place the newest pose the game sent the others (through the relay) gives the
  // robot; false while none arrived.
  bool ToldPlace(Vec3* place) {
    const std::vector<FramedPacket> packets = servers_.Server(StandInServers::kRelay).Packets();
    for (auto packet = packets.rbegin(); packet != packets.rend(); ++packet) {
      if (packet->id != MSG_PEER_POSITION || packet->payload.size() < sizeof(PeerPositionPayload)) continue;
      PeerPositionPayload pose;
      std::memcpy(&pose, packet->payload.data(), sizeof(pose));
      *place = Vec3(pose.x, pose.y, pose.z);
      return true;
    }
    return false;
  }

  // The heading of the map's spawn frame (named "ch" and its number) the robot stands over;
  // false when it stands over none.
  bool SpawnFrameHeadingUnder(const Vec3& at, float* heading) const {
    const zyvMap* map = Player()->m_pMatchWorld != nullptr ? Player()->m_pMatchWorld->m_pMap : nullptr;
    __VYRVMHMODEL* model = map != nullptr ? map->Model() : nullptr;
    if (model == nullptr) return false;
    for (DWORD f = 0; f < model->frame_count; ++f) {
      const __VYRVMHFRAME& frame = model->frames[f];
      if (std::strncmp(frame.name, "ch", 2) != 0 || !std::isdigit(static_cast<unsigned char>(frame.name[2]))) continue;
      if (std::hypot(frame.rest_position.x - at.x, frame.rest_position.z - at.z) > 0.5f) continue;
      *heading = std::atan2(frame.rest_local._31, frame.rest_local._33);
      return true;
    }
    return false;
  }
  // A chat line typed as a machine types it: Enter opens the line, each letter's key with
  // its text, Enter sends it, every key pressed and let go at once and the whole line
  // before one frame. The line goes out and the keyboard is the game's again.
  void Say(const std::string& line) {
    const size_t said = SentSoFar(MSG_CHAT);
    auto tap = [this](SDL_Scancode key, const char* text) {
      PushSdlKey(Window(), key, true);
      if (text != nullptr) PushSdlText(Window(), text);
      PushSdlKey(Window(), key, false);
    };
    tap(SDL_SCANCODE_RETURN, nullptr);
    for (char letter : line)
      tap(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(letter)), std::string(1, letter).c_str());
    tap(SDL_SCANCODE_RETURN, nullptr);
    Frame();
    EXPECT_EQ(GetFocus(), VYRGetHWND()) << "the line was sent";
    ExpectSent(StandInServers::kGame, MSG_CHAT, said);
  }

  // The walk from `before` to `after` went `ahead_sign` along the view and `right_sign`
  // to its right (0: not that way), and no other way.
  static void ExpectWalked(const PlayView& before, const Vec3& after, float ahead_sign, float right_sign) {
    const Way way = WayOf(before.position, after, before.view);
    if (ahead_sign != 0) EXPECT_GT(way.ahead * ahead_sign, 0.5f) << "ahead " << way.ahead;
    if (right_sign != 0) EXPECT_GT(way.right * right_sign, 0.5f) << "right " << way.right;
    EXPECT_LT(std::fabs(ahead_sign != 0 ? way.right : way.ahead), 0.2f) << "and no other way";
  }

  // A movement key held for a second: the character walks that way of the camera's view,
  // faces it with its parts, the camera follows behind, and the other players are told.
  void Walk(SDL_Scancode key, float ahead_sign, float right_sign) {
    const PlayView before = Look();
    HoldKey(key, kSecond);
    const PlayView after = Look();
    ExpectWalked(before, after.position, ahead_sign, right_sign);
    EXPECT_GT(Distance(before.eye, after.eye), 0.5f) << "the camera followed";
    ExpectSeenFromBehind(after);
    // The pose the game sends every twentieth of a second carries where the walk ended.
    Frames(kSecond / 10);
    const Vec3 here = Player()->m_vPosition;
    Vec3 told;
    EXPECT_TRUE(WaitUntil([&] { return ToldPlace(&told) && Distance(told, here) < 0.01f; }))
        << "the others were told the place the walk reached: told " << told.x << "," << told.z << ", at " << here.x
        << "," << here.z;
    ExpectWalked(before, told, ahead_sign, right_sign);
  }

  // Game seconds: a server's answer taken, or a landing, comes within a few frames; a
  // full booster runs out in 10 seconds of boosting; the down motion and the wait before
  // the revival last a few.
  static constexpr float kAnswerBudget = 10.0f;
  static constexpr float kDrainBudget = 20.0f;
  static constexpr float kRevivalBudget = 30.0f;

  HWND edit_ = nullptr;
  // The pointer moved by `dx` pixels `times` times: every frame the robot turns by the
  // move's turn, its parts and the camera with it.
  void Turn(int dx, int times) {
    for (int i = 0; i < times; ++i) {
      const PlayView before = Look();
      MovePointer(dx);
      const PlayView now = Look();
      EXPECT_NEAR(AngleBetween(now.heading, before.heading), dx * 0.002f, 1e-4f);
      ExpectSeenFromBehind(now);
    }
  }
  // A shot clicked with `button`: a rocket arm sets off and flies away ahead, along the
  // camera's view, and the game server is told. A volley's later arms wait their turn, so
  // the arm that got farthest shows the way.
  void Shoot(Uint8 button) {
    const size_t before = Sent(StandInServers::kGame, MSG_FIRE);
    const PlayView start = Look();
    const zyvRocketArm* shot = nullptr;
    Vec3 reached;
    float farthest = -1.0f;
    Click(button, [&] {
      for (const zyvRocketArm* arm : Player()->m_RocketArms) {
        if (arm->m_bIdle || Distance(start.position, arm->m_vPos) <= farthest) continue;
        shot = arm;
        reached = arm->m_vPos;
        farthest = Distance(start.position, reached);
      }
    });
    ASSERT_NE(shot, nullptr) << "a rocket arm set off";
    const Way way = WayOf(start.position, reached, start.view);
    EXPECT_GT(way.ahead, 0.5f) << "the shot leaves ahead: arm " << shot->m_nArmIndex << " of "
                               << Player()->m_RocketArms.size() << ", its yaw " << shot->m_vRot.y << ", the view's "
                               << std::atan2(start.view.x, start.view.z) << ", " << start.armsFlying
                               << " arms on their way before the click";
    EXPECT_LT(std::fabs(way.right), std::fabs(way.ahead) / 4) << "along the aim";
    ExpectSent(StandInServers::kGame, MSG_FIRE, before);
  }

  // The controls a state must refuse: none moves, turns, boosts, fires or changes anything.
  void ExpectRefused(const char* why, bool pointer_turns) {
    SCOPED_TRACE(why);
    const PlayView before = Look();
    const INT radar = Player()->m_bRadarKey;
    const INT mode = g_pCamera->m_nMode;
    const size_t boosts = Sent(StandInServers::kGame, MSG_BOOST), arms = Sent(StandInServers::kGame, MSG_CONTROL_BYTE);
    const size_t items = Sent(StandInServers::kGame, MSG_CONTROL_VALUE);
    HoldKey(SDL_SCANCODE_W, 6);
    HoldKey(SDL_SCANCODE_SPACE, 6);
    TapKey(SDL_SCANCODE_Q);
    TapKey(SDL_SCANCODE_2);
    TapKey(SDL_SCANCODE_E);
    PushSdlKey(Window(), SDL_SCANCODE_C, true);
    Frames(2);
    EXPECT_EQ(g_pCamera->m_nMode, mode) << "the view stays";
    PushSdlKey(Window(), SDL_SCANCODE_C, false);
    Frames(2);
    const PlayView after = Look();
    EXPECT_LT(std::hypot(after.position.x - before.position.x, after.position.z - before.position.z), 0.01f)
        << "no walk";
    EXPECT_EQ(Player()->m_bRadarKey, radar) << "no radar";
    ExpectNotSent(MSG_BOOST, boosts);
    EXPECT_EQ(Sent(StandInServers::kGame, MSG_CONTROL_BYTE), arms) << "no arm asked for";
    EXPECT_EQ(Sent(StandInServers::kGame, MSG_CONTROL_VALUE), items) << "no item used";
    const PlayView turned_before = Look();
    MovePointer(30);
    const float turned = AngleBetween(Look().heading, turned_before.heading);
    if (pointer_turns) {
      EXPECT_NEAR(turned, 0.06f, 1e-4f) << "the pointer still turns";
    } else {
      EXPECT_EQ(turned, 0.0f) << "nor does the pointer turn";
    }
  }
};

TEST_F(MatchControlsTable, EveryControlDoesWhatTheInputRulesSay) {
  // The start pose takes no control at all.
  ASSERT_TRUE(PlayUntil([&] { return Player()->m_nState == PC_STATE_START_POSE; }, kStartPoseBudget));
  ExpectRefused("in the start pose", false);
  ASSERT_EQ(Player()->m_nState, PC_STATE_START_POSE) << "the rows ran within the pose";
  ASSERT_NO_FATAL_FAILURE(AwaitPlay());
  CentrePointer();  // the first move only tells where the pointer is

  const std::vector<Control> controls = {
      {"W walks away from the camera", [this] { Walk(SDL_SCANCODE_W, 1, 0); }},
      {"S walks toward the camera", [this] { Walk(SDL_SCANCODE_S, -1, 0); }},
      {"A steps left of the view", [this] { Walk(SDL_SCANCODE_A, 0, -1); }},
      {"D steps right of the view", [this] { Walk(SDL_SCANCODE_D, 0, 1); }},
      {"the pointer turns the robot right and left",
       [this] {
         Turn(20, 5);
         Turn(-20, 5);
       }},
      {"F is refused until the special gauge is full",
       [this] {
         ASSERT_EQ(Player()->m_nSpecialGauge, kHalfGauge) << "the server's gauge as the match started";
         const size_t before = SentSoFar(MSG_SPECIAL_STATE);
         TapKey(SDL_SCANCODE_F);
         ExpectNotSent(MSG_SPECIAL_STATE, before);
       }},
      {"the left button fires the arm ahead", [this] { Shoot(SDL_BUTTON_LEFT); }},
      {"the right button fires the basic shot ahead",
       [this] {
         Frames(kSecond);  // the arm's shot delay
         Shoot(SDL_BUTTON_RIGHT);
       }},
      {"space boosts while held and the rise stops when it is let go",
       [this] {
         const size_t before = SentSoFar(MSG_BOOST);
         const PlayView ground = Look();
         PushSdlKey(Window(), SDL_SCANCODE_SPACE, true);
         Frames(kSecond / 2);
         const PlayView risen = Look();
         EXPECT_GT(risen.position.y, ground.position.y + 0.5f) << "the robot rose";
         EXPECT_LT(risen.bp, ground.bp) << "on its booster";
         PushSdlKey(Window(), SDL_SCANCODE_SPACE, false);
         Frames(3);
         const float let_go = Player()->m_vPosition.y;
         Frames(3);
         EXPECT_LE(Player()->m_vPosition.y, let_go) << "no more rise";
         ExpectSent(StandInServers::kGame, MSG_BOOST, before);
       }},
      {"a double tap dashes",
       [this] {
         bool dashed = false;
         TapKey(SDL_SCANCODE_W);
         HoldKey(SDL_SCANCODE_W, kSecond / 2, [&] { dashed = dashed || Player()->IsDashing() != 0; });
         EXPECT_TRUE(dashed);
       }},
      {"E uses the first item",
       [this] {
         const INT held = Look().items;
         ASSERT_GT(held, 0) << "the item the server gave as the match started";
         const size_t before = SentSoFar(MSG_CONTROL_VALUE);
         TapKey(SDL_SCANCODE_E);
         ExpectSent(StandInServers::kGame, MSG_CONTROL_VALUE, before);
         EXPECT_TRUE(PlayUntil([&] { return Look().items == held - 1; }, kAnswerBudget))
             << "the server's answer takes the item off the bar";
       }},
      {"Q switches the radar on and off",
       [this] {
         const INT was = Player()->m_bRadarKey;
         TapKey(SDL_SCANCODE_Q);
         EXPECT_NE(Player()->m_bRadarKey, was);
         TapKey(SDL_SCANCODE_Q);
         EXPECT_EQ(Player()->m_bRadarKey, was);
       }},
      {"C holds the other view while it is held",
       [this] {
         PushSdlKey(Window(), SDL_SCANCODE_C, true);
         Frames(3);
         const PlayView held = Look();
         SaveShot("control_other_view");
         EXPECT_EQ(g_pCamera->m_nMode, 0);
         EXPECT_NEAR(AngleBetween(YawOf(held.view), held.heading), 0.0f, 0.2f) << "the camera looks at the face";
         PushSdlKey(Window(), SDL_SCANCODE_C, false);
         Frames(3);
         EXPECT_EQ(g_pCamera->m_nMode, 3);
         ExpectSeenFromBehind(Look());
       }},
      {"Tab shows the ranking while it is held",
       [this] {
         MatchHud* hud = screen_->Hud();
         ASSERT_NE(hud, nullptr);
         bool shown = false;
         HoldKey(SDL_SCANCODE_TAB, 6, [&] { shown = shown || hud->m_pRankIcon[0]->m_bVisible != 0; });
         EXPECT_TRUE(shown);
         EXPECT_EQ(hud->m_pRankIcon[0]->m_bVisible, 0) << "hidden once let go";
       }},
      {"a number key asks for its slot's arm and the server's answer takes it",
       [this] {
         Frames(kSecond);  // past the pause after the last change
         const size_t before = SentSoFar(MSG_CONTROL_BYTE);
         TapKey(SDL_SCANCODE_2);
         ExpectSent(StandInServers::kGame, MSG_CONTROL_BYTE, before);
         EXPECT_TRUE(PlayUntil([&] { return Look().armSlot == 1; }, kAnswerBudget)) << "the second slot's arm";
       }},
      {"the wheel asks for another slot's arm",
       [this] {
         Frames(kSecond);
         const INT was = Look().armSlot;
         const size_t before = SentSoFar(MSG_CONTROL_BYTE);
         Wheel(1);
         ExpectSent(StandInServers::kGame, MSG_CONTROL_BYTE, before);
         EXPECT_TRUE(PlayUntil([&] { return Look().armSlot != was; }, kAnswerBudget)) << "another slot's arm";
       }},
      {"a number key right after a change, or for a slot without an arm, is refused",
       [this] {
         Frames(kSecond);
         ASSERT_LT(Player()->m_ArmSlots.at(2).nWeapon, 0) << "the server equipped no third arm";
         ASSERT_NE(Look().armSlot, 1);
         TapKey(SDL_SCANCODE_2);
         ASSERT_TRUE(PlayUntil([&] { return Look().armSlot == 1; }, kAnswerBudget)) << "the server's answer";
         const size_t before = SentSoFar(MSG_CONTROL_BYTE);
         TapKey(SDL_SCANCODE_1);
         ExpectNotSent(MSG_CONTROL_BYTE, before);  // not at once after a change
         Frames(kSecond);
         TapKey(SDL_SCANCODE_3);
         ExpectNotSent(MSG_CONTROL_BYTE, before);  // the third slot holds no arm
         TapKey(SDL_SCANCODE_1);
         ExpectSent(StandInServers::kGame, MSG_CONTROL_BYTE, before);
       }},
      {"space with too little booster does nothing",
       [this] {
         // Boosted until the booster ran out: back on the ground it refills from nothing
         // at 20 a second, and a boost asks for more than 10.
         PushSdlKey(Window(), SDL_SCANCODE_SPACE, true);
         ASSERT_TRUE(PlayUntil([&] { return Player()->m_fBp <= 0.0f; }, kDrainBudget)) << "the booster ran out";
         PushSdlKey(Window(), SDL_SCANCODE_SPACE, false);
         ASSERT_TRUE(PlayUntil([&] { return Player()->m_nState == PC_STATE_IDLE; }, kAnswerBudget)) << "landed";
         const size_t before = SentSoFar(MSG_BOOST);
         const float ground = Player()->m_vPosition.y;
         ASSERT_LE(Player()->m_fBp, 10.0f);
         PushSdlKey(Window(), SDL_SCANCODE_SPACE, true);
         Frames(kSecond / 3);
         PushSdlKey(Window(), SDL_SCANCODE_SPACE, false);
         Frames(2);
         EXPECT_LT(Player()->m_vPosition.y, ground + 0.01f) << "no rise";
         ExpectNotSent(MSG_BOOST, before);
       }},
      {"knocked down by an opponent's hit, the keys are refused and the pointer still turns",
       [this] {
         Say("zonk");  // the stand-in's cue: Pal's rocket arm knocks the player down
         ASSERT_TRUE(PlayUntil([&] { return Player()->m_nState == PC_STATE_DOWN; }, kAnswerBudget));
         EXPECT_EQ(Look().hp, 0.0f) << "the server's hit points";
         ExpectRefused("while knocked down", true);
         ASSERT_EQ(Player()->m_nState, PC_STATE_DOWN) << "the rows ran while down";
       },
       false},  // on the ground with the booster the row before drained: the revival refills it
      {"revived, the robot shows the camera its back with its parts on it",
       [this] {
         ASSERT_TRUE(PlayUntil([&] { return Player()->m_nState != PC_STATE_DOWN; }, kRevivalBudget));
         Frames(2);
         SaveShot("control_revived");
         const PlayView revived = Look();
         ExpectSeenFromBehind(revived);
         float spawn_heading = 0.0f;
         ASSERT_TRUE(SpawnFrameHeadingUnder(revived.position, &spawn_heading)) << "revived on a spawn frame";
         EXPECT_NEAR(AngleBetween(revived.heading, spawn_heading), 0.0f, 0.01f) << "facing the spawn frame's way";
       },
       false},
      // Last: the attack runs on past the table.
      {"F launches the special attack once the gauge is full",
       [this] {
         ASSERT_EQ(Player()->m_nSpecialGauge, kFullGauge) << "the server filled it once the player fired";
         ASSERT_TRUE(PlayUntil([&] { return Player()->m_bSpecialReady == 1; }, kAnswerBudget))
             << "a full gauge readies the attack";
         const size_t before = SentSoFar(MSG_SPECIAL_STATE);
         TapKey(SDL_SCANCODE_F);
         ExpectSent(StandInServers::kGame, MSG_SPECIAL_STATE, before);
       }},
  };
  for (const Control& control : controls) {
    SCOPED_TRACE(control.name);
    if (control.fromRest) ASSERT_NO_FATAL_FAILURE(Settle());
    control.check();
    std::string shot = control.name;
    for (char& c : shot)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    SaveShot("control_" + shot);
  }
}

}  // namespace
