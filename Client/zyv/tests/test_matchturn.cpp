// The mouse turn as a player gives it, on the play bench: each move of the pointer turns
// the dressed character by the move's turn alone, its parts with it, and the camera with
// them, so the camera keeps seeing the robot's back; the same after the character went
// down and came back; and a fast hand's many moves a frame turn it as far as one. A drawn
// frame finds the back of the robot's head where the camera looks, and its face from the
// other view; and the worn back item, on the robot's back from behind and at its sides
// from the other view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "testsupport/match_play_bench.h"

namespace {

// The input controller's turn and the camera's tilt per pixel of the pointer.
constexpr float kTurnPerPixel = 0.002f;
constexpr float kPitchPerPixel = 0.001f;
// Game seconds a knocked-down robot lies before it is revived (ten), and then some.
constexpr float kDownBudget = 20.0f;
// A tilt of the camera with room either way for the sweeps' 0.3.
constexpr float kMiddleTilt = -0.3f;

class MatchTurn : public MatchPlayBench {
 protected:
  // The pointer's moves: a first move (which only sets where the pointer was), one pixel,
  // twenty and eighty-two each way, and a long run of small moves each way.
  void TurnTable(const char* after) {
    SCOPED_TRACE(after);
    CentrePointer();
    first_move_ = false;
    std::vector<int> moves = {1, -1, 20, -20, 82, -82};
    for (int i = 0; i < 40; ++i) moves.push_back(3);
    for (int i = 0; i < 40; ++i) moves.push_back(-4);
    for (size_t i = 0; i < moves.size(); ++i) {
      SCOPED_TRACE("move " + std::to_string(i) + " of " + std::to_string(moves[i]) + " px");
      const PlayView before = Look();
      MovePointer(moves[i]);
      const PlayView now = Look();
      const float turn = moves[i] * kTurnPerPixel;
      EXPECT_NEAR(AngleBetween(now.heading, before.heading), turn, 1e-4f) << "the body turned by the turn";
      EXPECT_NEAR(AngleBetween(YawOf(now.view), YawOf(before.view)), turn, 2e-3f) << "the camera turned with it";
      ExpectSeenFromBehind(now);
      if (HasFailure()) return;
    }
  }
  // One way of the pointer, ten steps of (dx, dy) from (x, y), given as ten moves before
  // one frame, as ten moves in ten frames and as one move of the whole way: each turns the
  // robot and tilts the camera as far as the others, within one pixel's turn and tilt.
  void SweepAlike(int x, int y, int dx, int dy) {
    const float turn = 10 * dx * kTurnPerPixel, tilt = 10 * dy * kPitchPerPixel;
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"ten moves in one frame", [&] { MovePointerInOneFrame(10, dx, dy); }},
        {"ten moves in ten frames",
         [&] {
           for (int i = 0; i < 10; ++i) MovePointer(dx, dy);
         }},
        {"one move of the whole way", [&] { MovePointer(10 * dx, 10 * dy); }},
    };
    for (const auto& way : ways) {
      SCOPED_TRACE(way.first);
      PlacePointer(x, y);
      // A tilt from the middle of the camera's range, so neither of its ends stops it.
      g_pCamera->m_fPitchOffset = kMiddleTilt;
      const PlayView before = Look();
      way.second();
      Frame();
      const PlayView now = Look();
      EXPECT_NEAR(AngleBetween(now.heading, before.heading), turn, kTurnPerPixel) << "the robot turned the whole way";
      EXPECT_NEAR(g_pCamera->m_fPitchOffset - kMiddleTilt, tilt, kPitchPerPixel) << "the camera tilted the whole way";
      ExpectSeenFromBehind(now);
    }
  }

  // The first move of the match turns nothing: the controller had no pointer place yet.
  void FirstMoveTurnsNothing() {
    const PlayView before = Look();
    CentrePointer();
    EXPECT_NEAR(AngleBetween(Look().heading, before.heading), 0.0f, 1e-6f);
  }

  // The colour of the robot's head where the camera shows it: between the head's bottom
  // and its top, below the helmet and above the goggles' band.
  D3DCOLOR HeadPixel() const {
    const zyvActor* avatar = Player()->m_pAvatar;
    const __VYRVMHFRAME* base = zyvActor::MeshFindFrame(avatar->Model(), "avatar_Bip01");
    const __VYRVMHFRAME* top = zyvActor::MeshFindFrame(avatar->Model(), "avatar_Bip01_HeadNub");
    EXPECT_NE(base, nullptr);
    EXPECT_NE(top, nullptr);
    if (base == nullptr || top == nullptr) return 0;
    const float k = 0.35f;
    const Vec3 point(base->draw._41 + k * (top->draw._41 - base->draw._41),
                     base->draw._42 + k * (top->draw._42 - base->draw._42),
                     base->draw._43 + k * (top->draw._43 - base->draw._43));
    float at[2];
    g_pCamera->ProjectToScreen(at, point);
    return FramePixel(static_cast<LONG>(at[0]), static_cast<LONG>(at[1]));
  }
  // The head mesh's own paint: the avatar's first mesh frame (the face is the second).
  D3DCOLOR HeadPaint() const { return Paint(FirstMesh(Player()->m_pAvatar)); }
  static const __VYRVMHFRAME* FirstMesh(const zyvActor* part) {
    const __VYRVMHMODEL* model = part->Model();
    for (DWORD i = 0; model != nullptr && i < model->frame_count; ++i)
      if (model->frames[i].vertices != nullptr) return &model->frames[i];
    return nullptr;
  }
  static D3DCOLOR Paint(const __VYRVMHFRAME* mesh) {
    D3DCOLOR colour = 0;
    if (mesh != nullptr) std::memcpy(&colour, mesh->vertices + 24, sizeof colour);  // behind position and normal
    return colour;
  }
  // The colour drawn where the point (x, y, z) of the back item's model shows.
  D3DCOLOR BackItemPixel(float x, float y, float z) const {
    const __VYRVMHFRAME* bag = FirstMesh(Player()->m_pBag);
    EXPECT_NE(bag, nullptr);
    if (bag == nullptr) return 0;
    const __KZMATRIX& m = bag->draw;
    const Vec3 point(x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
                     x * m._13 + y * m._23 + z * m._33 + m._43);
    float at[2];
    g_pCamera->ProjectToScreen(at, point);
    return FramePixel(static_cast<LONG>(at[0]), static_cast<LONG>(at[1]));
  }
  const __VYRVMHFRAME& BackItemMesh() const { return *FirstMesh(Player()->m_pBag); }
  // The sum of the channels' differences.
  static int Distance(D3DCOLOR a, D3DCOLOR b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8)
      sum += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
    return sum;
  }
  // Whether two colours have the same hue and saturation, whatever the light made of
  // their brightness.
  static bool SameTint(D3DCOLOR a, D3DCOLOR b) {
    float ca[3], cb[3], sa = 0, sb = 0;
    for (int i = 0; i < 3; ++i) {
      ca[i] = static_cast<float>((a >> (16 - 8 * i)) & 0xFF);
      cb[i] = static_cast<float>((b >> (16 - 8 * i)) & 0xFF);
      sa += ca[i];
      sb += cb[i];
    }
    if (sa == 0 || sb == 0) return false;
    float distance = 0;
    for (int i = 0; i < 3; ++i) distance += std::fabs(ca[i] / sa - cb[i] / sb);
    return distance < 0.1f;
  }

  bool first_move_ = true;
};

TEST_F(MatchTurn, ThePointerTurnsTheRobotByItsTurnAloneAndTheCameraKeepsSeeingItsBack) {
  ASSERT_NO_FATAL_FAILURE(AwaitPlay());
  ExpectSeenFromBehind(Look());
  FirstMoveTurnsNothing();
  TurnTable("at the spawn frame");

  // The drawn frame: the back of the head where the camera looks; the face from the other
  // view (C held), which shows the test tells the two apart.
  Frame();
  SaveShot("turned_from_behind");
  const D3DCOLOR head = HeadPaint();
  ASSERT_NE(head, 0u);
  EXPECT_TRUE(SameTint(HeadPixel(), head)) << std::hex << HeadPixel() << " is not the back of the head " << head;
  PushSdlKey(Window(), SDL_SCANCODE_C, true);
  Frames(3);
  SaveShot("turned_from_the_front");
  EXPECT_FALSE(SameTint(HeadPixel(), head)) << "the other view shows the face";
  PushSdlKey(Window(), SDL_SCANCODE_C, false);
  Frames(3);

  // Knocked down and revived: back on a spawn frame, facing away from the camera.
  Player()->SetHp(0.0f);
  ASSERT_TRUE(PlayUntil([&] { return Player()->m_nState == PC_STATE_DOWN; }, 1.0f));
  ASSERT_TRUE(PlayUntil([&] { return Player()->m_nState != PC_STATE_DOWN; }, kDownBudget));
  ASSERT_NO_FATAL_FAILURE(Settle());
  ExpectSeenFromBehind(Look());
  TurnTable("after a revival");

}

// A fast hand's moves: however many a frame brings and whatever the frames' lengths, the
// robot turns and the camera tilts by the whole way the pointer went, over the edges of
// the band the cursor is kept in (it is put back inside, and the next moves start there).
TEST_F(MatchTurn, EveryPixelOfTheWayTurnsAndTiltsHoweverManyMovesAFrameHolds) {
  ASSERT_NO_FATAL_FAILURE(AwaitPlay());
  for (const bool uneven : {false, true}) {
    SCOPED_TRACE(uneven ? "uneven frames" : "even frames");
    if (uneven) UnevenFrames();
    // Right and down over the band's right and bottom edges; left and up over the others;
    // and sideways in the middle, where the cursor stays.
    SweepAlike(700, 450, 30, 30);
    SweepAlike(330, 330, -30, -30);
    SweepAlike(362, 384, 30, 0);
    SweepAlike(662, 384, -30, 0);
  }
}

// What a key held for `seconds` of the game's clock did: how far and which way the robot
// went on the ground, how high it rose and how much booster it spent.
struct Held {
  float ground = 0, yaw = 0, rise = 0, spent = 0;
};

class MatchWalk : public MatchTurn {
 protected:
  Held Hold(SDL_Scancode key, float seconds) {
    const PlayView before = Look();
    Held held;
    float lowest_bp = before.bp;
    const auto note = [&] {
      held.rise = std::max(held.rise, Player()->m_vPosition.y - before.position.y);
      lowest_bp = std::min(lowest_bp, Player()->m_fBp);
    };
    PushSdlKey(Window(), key, true);
    PlayFor(seconds, note);
    PushSdlKey(Window(), key, false);
    Frames(1, note);
    const Vec3 way(Player()->m_vPosition.x - before.position.x, 0, Player()->m_vPosition.z - before.position.z);
    held.ground = std::hypot(way.x, way.z);
    held.yaw = YawOf(way);
    held.spent = before.bp - lowest_bp;
    return held;
  }
};

// Frames of a few milliseconds and of a tenth of a second, as a busy machine runs them,
// walk the robot as far and the same way as even ones, the way the camera looks (where
// the pointer turned it), and a boost lifts it as high on as much booster.
TEST_F(MatchWalk, UnevenFramesWalkAndBoostAsEvenOnes) {
  ASSERT_NO_FATAL_FAILURE(AwaitPlay());
  CentrePointer();
  Held walks[2], boosts[2];
  for (const bool uneven : {false, true}) {
    SCOPED_TRACE(uneven ? "uneven frames" : "even frames");
    uneven ? UnevenFrames() : EvenFrames();
    MovePointer(uneven ? 150 : -150);
    ASSERT_NO_FATAL_FAILURE(Settle());
    const float looking = YawOf(Look().view);
    walks[uneven] = Hold(SDL_SCANCODE_W, 1.0f);
    EXPECT_NEAR(AngleBetween(walks[uneven].yaw, looking), 0.0f, 0.05f) << "forward is where the camera looks";
    ASSERT_NO_FATAL_FAILURE(Settle());
    boosts[uneven] = Hold(SDL_SCANCODE_SPACE, 0.5f);
    EXPECT_GT(boosts[uneven].rise, 0.5f) << "the boost lifts the robot";
    ASSERT_NO_FATAL_FAILURE(Settle());
  }
  EXPECT_GT(walks[0].ground, 1.0f) << "the robot walked";
  // A frame's rules hold for any length: the same game time goes as far, within 2%.
  EXPECT_NEAR(walks[1].ground, walks[0].ground, 0.02f * walks[0].ground);
  EXPECT_NEAR(boosts[1].rise, boosts[0].rise, 0.02f * boosts[0].rise);
  EXPECT_NEAR(boosts[1].spent, boosts[0].spent, 0.02f * boosts[0].spent);
}

// The back item seen from behind, where the camera keeps the player: it shows in its
// own paint and stands apart from the body and fists drawn round it, whatever their hue;
// from the other view its sides show beside the body, with nothing of the character's
// own shadow standing in front of them.
TEST_F(MatchTurn, TheBackItemReadsFromBehindAndItsSidesFromTheFront) {
  ASSERT_NO_FATAL_FAILURE(AwaitPlay());
  ASSERT_TRUE(PlayUntil([&] { return Player()->m_bStartViewDone == 0; }, kStartPoseBudget))
      << "the start view has faded the body in";
  Frame();
  ExpectSeenFromBehind(Look());
  SaveShot("back_item_from_behind");
  ASSERT_NE(FirstMesh(Player()->m_pBag), nullptr);
  const __VYRVMHFRAME& mesh = BackItemMesh();
  const __KZVECTOR &low = mesh.box_minimum, &high = mesh.box_maximum;
  const D3DCOLOR bag = Paint(&mesh), body = Paint(FirstMesh(Player()));
  // The middle of its back face (the model's back is its +z side).
  const D3DCOLOR back = BackItemPixel((low.x + high.x) / 2, (low.y + high.y) / 2, high.z);
  EXPECT_LT(Distance(back, bag), 24) << std::hex << back << " is not the back item's paint " << bag;
  EXPECT_GT(Distance(back, body), 96) << std::hex << back << " reads as the body's paint " << body;

  // From the other view its sides show beside the body, near its top, above the fists.
  PushSdlKey(Window(), SDL_SCANCODE_C, true);
  Frames(3);
  SaveShot("back_item_from_the_front");
  const float top = high.y - 0.2f * (high.y - low.y);
  for (const float side : {low.x + 0.1f * (high.x - low.x), high.x - 0.1f * (high.x - low.x)}) {
    const D3DCOLOR shown = BackItemPixel(side, top, low.z);
    EXPECT_LT(Distance(shown, bag), 24) << std::hex << shown << " is not the back item's paint " << bag;
  }
  PushSdlKey(Window(), SDL_SCANCODE_C, false);
  Frames(3);
}

}  // namespace
