// The character's overlay rules as functions of time and of its values.
#include <gtest/gtest.h>

#include <string>

#include "match/pcgauge.h"
#include "match/pcoverlayrules.h"
#include "match/teammark.h"
#include "match/zyvpc.h"
#include "shell/uicomponent.h"

namespace {

// Checks the character's overlays, mostly by feeding tables of times and statuses to plain
// functions that need no character: pictures, alphas, sizes and positions come straight back from
// the arguments. Two tests use a real zyvPC to see those rules applied. One starts a status
// picture and steps it frame by frame, so its result depends on the time added up so far; the
// other sets a name tag and reads what reached the attached tag, team mark and gauge.
TEST(PcOverlay, EachRoomSlotStartsAtItsOwnMapFrame) {
  const struct {
    // Slots count from 0 and frames from 1, so slot 3 is "ch04". The last valid slot is 15; 16 and
    // -1 return 0.
    INT slot;
    const char* frame;
  } rows[] = {{0, "ch01"}, {3, "ch04"}, {9, "ch10"}, {15, "ch16"}, {16, ""}, {-1, ""}};
  for (const auto& row : rows) {
    // Left unfilled on purpose: for a bad slot the function must still write an empty string, or
    // the comparison below would read garbage.
    char name[8];
    EXPECT_EQ(PcSpawnFrameName(row.slot, name), row.frame[0] != '\0' ? 1 : 0) << row.slot;
    EXPECT_EQ(std::string(name), row.frame) << row.slot;
  }
}

TEST(PcOverlay, TheBlinkFadesOutOverASecondAndBackInAtItsEnd) {
  const struct {
    // Only the part after the whole second counts. Up to 0.7 the alpha loses 150 x fraction x
    // 1.43; for 0.5 that is 107.25, cut to 107, which leaves 148. From 0.7 it climbs from 105 by
    // 150 x (fraction - 0.7) x 3.3, so the picture does not vanish completely.
    float down_time;
    INT alpha;
  } rows[] = {
      {3.0f, 255},   // the start of a second
      {2.35f, 180},  // 255 - 150 x 0.5005, the subtracted term cut first
      {2.69f, 107},  // nearly faded out: 150 x 0.9867
      {2.7f, 105},   // the fade back in starts from the bottom
      {2.8f, 154},   // 105 + 150 x 0.33
      {2.99f, 248},  // 105 + 150 x 0.957
      {0.5f, 148},
  };
  for (const auto& row : rows) EXPECT_EQ(PcBlinkAlpha(row.down_time), row.alpha) << row.down_time;
}

TEST(PcOverlay, TheStatusPictureFadesInLinearlyToItsMaximum) {
  // The hit reaction's values: fade 0.2 s to 100.
  const struct {
    float elapsed;
    // The alpha is elapsed / fade x maximum, held at the maximum: 0.05 of 0.2 gives 25. A fade of
    // 0 or less has no ramp and gives the maximum at once, which also avoids a division by 0.
    float fade;
    INT maximum;
    INT alpha;
  } rows[] = {
      {0.0f, 0.2f, 100, 0},    {0.05f, 0.2f, 100, 25}, {0.1f, 0.2f, 100, 50},  {0.2f, 0.2f, 100, 100},
      {0.29f, 0.2f, 100, 100}, {0.016f, 0.2f, 100, 8}, {0.1f, 0.0f, 100, 100}, {0.1f, -1.0f, 60, 60},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(PcStatusAlpha(row.elapsed, row.fade, row.maximum), row.alpha) << row.elapsed << " of " << row.fade;
  }
}

TEST(PcOverlay, TheStartSignClosesOpensOnGoGrowsAndGoes) {
  const struct {
    float t;
    INT picture;
    // The width shrinks to 0 by 0.3 s, where the picture changes, and is back at 256 by 0.6 s,
    // while the height stays at 64. Then both grow together, 2.6 times at 0.8 s, and from 1.0 s
    // the size is 0.
    float half_width;
    float half_height;
  } rows[] = {
      {0.0f, PC_START_PICTURE_READY, 256.0f, 64.0f}, {0.15f, PC_START_PICTURE_READY, 128.0f, 64.0f},
      {0.3f, PC_START_PICTURE_GO, 0.0f, 64.0f},      {0.45f, PC_START_PICTURE_GO, 128.0f, 64.0f},
      {0.6f, PC_START_PICTURE_GO, 256.0f, 64.0f},    {0.8f, PC_START_PICTURE_GO, 256.0f * 2.6f, 64.0f * 2.6f},
      {1.0f, PC_START_PICTURE_GO, 0.0f, 0.0f},       {3.0f, PC_START_PICTURE_GO, 0.0f, 0.0f},
  };
  for (const auto& row : rows) {
    const PcStartSign sign = PcStartSignAt(row.t);
    EXPECT_EQ(sign.picture, row.picture) << row.t;
    EXPECT_NEAR(sign.half_width, row.half_width, 0.01f) << row.t;
    EXPECT_NEAR(sign.half_height, row.half_height, 0.01f) << row.t;
  }
  // The waiting picture goes back and forth, changing at least three times within a second, where
  // the start sign changes once.
  EXPECT_EQ(PcWaitingPicture(0.0f), PC_START_PICTURE_READY);
  EXPECT_EQ(PcWaitingPicture(0.3f), PC_START_PICTURE_WAIT);
  EXPECT_EQ(PcWaitingPicture(0.55f), PC_START_PICTURE_READY);
  EXPECT_EQ(PcWaitingPicture(0.99f), PC_START_PICTURE_WAIT);
}

TEST(PcOverlay, TheDropLowersTheCameraThenTheCharacterOutOfTheCraft) {
  const struct {
    float t;
    // A set flag tells whether the value beside it applies. Height 0.0 at 3.5 s has its flag set
    // and puts the character on the ground; the same 0.0 at 1.0 s only fills the field.
    int set_camera;
    // Falls by 2 a second from 7, so 4 at 1.5 s, and is 0 once the second part has begun.
    float camera;
    int set_fov;
    // Follows 0.65 - 0.1 x t: 0.49 at 1.6 s and 0.27 at 3.8 s.
    float fov;
    int set_height;
    // Follows 7 - 2 x t and stops at the ground: 3.8 at 1.6 s, 0 at 3.5 s, and still 0 at 3.8 s,
    // where the formula would give -0.6.
    float height;
    int craft;
  } rows[] = {
      {0.0f, 1, 7.0f, 0, 0.0f, 0, 0.0f, 0},  {1.0f, 1, 5.0f, 0, 0.0f, 0, 0.0f, 0}, {1.5f, 1, 4.0f, 0, 0.0f, 0, 0.0f, 0},
      {1.6f, 1, 0.0f, 1, 0.49f, 1, 3.8f, 1}, {2.5f, 1, 0.0f, 1, 0.4f, 1, 2.0f, 1}, {3.5f, 1, 0.0f, 1, 0.3f, 1, 0.0f, 1},
      {3.8f, 0, 0.0f, 1, 0.27f, 1, 0.0f, 0}, {4.2f, 0, 0.0f, 0, 0.0f, 0, 0.0f, 0},
  };
  for (const auto& row : rows) {
    const PcStartDrop drop = PcStartDropAt(row.t);
    EXPECT_EQ(drop.set_camera_height, row.set_camera) << row.t;
    EXPECT_NEAR(drop.camera_height, row.camera, 1e-4f) << row.t;
    EXPECT_EQ(drop.set_fov, row.set_fov) << row.t;
    EXPECT_NEAR(drop.fov, row.fov, 1e-4f) << row.t;
    EXPECT_EQ(drop.set_height, row.set_height) << row.t;
    EXPECT_NEAR(drop.height, row.height, 1e-4f) << row.t;
    EXPECT_EQ(drop.craft, row.craft) << row.t;
  }
}

TEST(PcOverlay, ThePickupFlashSitsByStateAndSize) {
  const struct {
    // In states 0 and 1 the size decides the place. States 3 and 5 have a place of their own that
    // ignores it: grown in 3 and shrunk in 5 both give 1.0, 0.5 and scale 1.0.
    INT state, grown, shrunk;
    float y, z, scale;
  } rows[] = {
      {0, 0, 0, 0.5f, 0.5f, 1.0f}, {1, 1, 0, 3.0f, 1.5f, 3.0f}, {0, 0, 1, 0.4f, 0.2f, 0.35f},
      {3, 1, 0, 1.0f, 0.5f, 1.0f}, {5, 0, 1, 1.0f, 0.5f, 1.0f}, {6, 0, 0, 0.5f, 0.5f, 1.0f},
  };
  for (const auto& row : rows) {
    const PcPickupPlace place = PcPickupPlaceFor(row.state, row.grown, row.shrunk);
    EXPECT_EQ(place.x, 0.0f);
    EXPECT_EQ(place.y, row.y) << row.state << row.grown << row.shrunk;
    EXPECT_EQ(place.z, row.z) << row.state << row.grown << row.shrunk;
    EXPECT_EQ(place.scale, row.scale) << row.state << row.grown << row.shrunk;
  }
}

TEST(PcOverlay, TheCharacterPassShowsTheBodyByItsStatuses) {
  PcBodyLook plain = {};
  plain.enabled = 1;
  struct Row {
    const char* what;
    PcBodyLook look;
    PcBodyShow show;
    INT alpha;
  };
  // Starts from a copy of plain, so a row differs from the ordinary body only in what its lambda
  // changes.
  auto with = [&plain](auto change) {
    PcBodyLook look = plain;
    change(look);
    return look;
  };
  // The spin hides the body somewhere after 0.5 s and by 0.6 s. Blended alphas are cut, not
  // rounded: a flash 0.5 into a length of 2.0 is a quarter of 255, 63.75, so 63. A flash of no
  // length counts as no flash, so nothing is divided by 0.
  const Row rows[] = {
      {"plain", plain, PC_BODY_TESTED, 255},
      {"disabled", with([](PcBodyLook& l) { l.enabled = 0; }), PC_BODY_HIDDEN, 255},
      {"frozen", with([](PcBodyLook& l) { l.frozen = 1; }), PC_BODY_HIDDEN, 255},
      {"chicken", with([](PcBodyLook& l) { l.chicken = 1; }), PC_BODY_HIDDEN, 255},
      {"transformed, spun", with([](PcBodyLook& l) { l.body_form = 2, l.spin_time = 0.6f; }), PC_BODY_FORM_ONLY, 255},
      {"transformed, spin starting", with([](PcBodyLook& l) { l.body_form = 1, l.spin_time = 0.5f; }), PC_BODY_TESTED,
       255},
      {"invisible remote", with([](PcBodyLook& l) { l.invisible = 1; }), PC_BODY_HIDDEN, 255},
      {"invisible local", with([](PcBodyLook& l) { l.invisible = 1, l.local = 1; }), PC_BODY_BLENDED, 150},
      {"start view", with([](PcBodyLook& l) { l.start_view = 1, l.state_time = 0.75f; }), PC_BODY_BLENDED, 127},
      {"flash", with([](PcBodyLook& l) { l.flash = 1, l.flash_time = 0.5f, l.flash_length = 2.0f; }), PC_BODY_BLENDED,
       63},
      {"flash of no length", with([](PcBodyLook& l) { l.flash = 1; }), PC_BODY_TESTED, 255},
  };
  for (const Row& row : rows) {
    // -1 is no valid alpha, so a case that forgets to write it fails, even where the body is
    // hidden.
    INT alpha = -1;
    EXPECT_EQ(PcBodyShowFor(row.look, &alpha), row.show) << row.what;
    EXPECT_EQ(alpha, row.alpha) << row.what;
  }
}

TEST(PcOverlay, TheHitReactionsPictureFadesInOverFramesAndGoesAfterItsTime) {
  zyvPC pc;
  // Shown for 0.3 s, fading in over 0.2 s to an alpha of 100.
  pc.ShowStatusPicture(0, 0.3f, 0.2f, 100);
  const float frame = 1.0f / 64.0f;  // exact in binary, so the frame count is too
  // 8 / 64 = 0.125 s, and 0.125 / 0.2 x 100 = 62.5, cut to 62.
  for (int i = 0; i < 8; ++i) pc.UpdateStatusPicture(frame);
  EXPECT_EQ(pc.m_nStatusAlpha, 62) << "an eighth of a second into a fifth";
  // 13 frames make 0.203 s, just past the fade.
  for (int i = 0; i < 5; ++i) pc.UpdateStatusPicture(frame);
  EXPECT_EQ(pc.m_nStatusAlpha, 100);
  EXPECT_GT(pc.m_fStatusShow, 0.0f) << "still shown";
  // 20 frames make 0.3125 s, the first frame past 0.3; 19 would make 0.297.
  for (int i = 0; i < 7; ++i) pc.UpdateStatusPicture(frame);
  EXPECT_EQ(pc.m_fStatusShow, 0.0f) << "gone once its 0.3 s have passed";
  const float time = pc.m_fStatusTime;
  pc.UpdateStatusPicture(frame);
  EXPECT_EQ(pc.m_fStatusTime, time) << "a gone picture no longer runs";
}

TEST(PcOverlay, TheHpBarSitsBesideThePlateTurnedWithTheCameraAndShowsTheHpsShare) {
  const Vec3 head(10.0f, 5.0f, -2.0f);
  const struct {
    float yaw;
    float hp, hp_max;
    // The bar sits 0.117 to the side of the head and 0.105 above it. The yaw turns the sideways
    // part: +x at 0, -z at a quarter turn, -x at a half turn; the height stays the same.
    float bar_x, bar_z;
    float scale;
  } rows[] = {
      {0.0f, 250.0f, 500.0f, 10.117f, -2.0f, 0.5f},
      {1.5707964f, 500.0f, 500.0f, 10.0f, -2.117f, 1.0f},  // a quarter turn takes x onto -z
      {3.1415927f, 0.0f, 500.0f, 9.883f, -2.0f, 0.0f},
      {0.0f, 100.0f, 0.0f, 10.117f, -2.0f, 0.0f},  // no maximum: an empty bar, not a division by 0
  };
  for (const auto& row : rows) {
    const PcGaugePlacement place = PcGaugePlace(head, row.yaw, row.hp, row.hp_max);
    EXPECT_EQ(place.back.x + place.back.y + place.back.z, 13.0f) << "the plate sits at the head";
    EXPECT_NEAR(place.bar.x, row.bar_x, 1e-4f) << row.yaw;
    EXPECT_NEAR(place.bar.y, 5.105f, 1e-4f) << row.yaw;
    EXPECT_NEAR(place.bar.z, row.bar_z, 1e-4f) << row.yaw;
    EXPECT_FLOAT_EQ(place.bar_scale, row.scale) << row.hp << " of " << row.hp_max;
  }
}

TEST(PcOverlay, TheNameTagShowsTheSideAndOnlyTheOtherSideGetsItsMarkAndBar) {
  const struct {
    INT team, flag;
    DWORD colour;
    INT shown;
    // The mark takes its colour from the team even while hidden, as the last row shows.
    INT mark_flag;
    INT gauge_team;
  } rows[] = {
      {0, 0, 0xFFFF0000u, 1, TEAM_MARK_BLUE, 0},
      {1, 0, 0xFFFF0000u, 1, TEAM_MARK_RED, 1},
      {1, 1, 0xFFFAFAFFu, 0, TEAM_MARK_RED, -1},
  };
  for (const auto& row : rows) {
    zyvPC pc;
    zyvUIComponent tag;
    zyvTeamMark mark;
    zyvPCGauage gauge;
    // No team has this number, so finding it again in the last row proves that a hidden gauge was
    // not given a team.
    gauge.m_nTeam = -1;
    pc.m_pNameTag = &tag;
    pc.m_pTeamMark = &mark;
    pc.m_pGauge = &gauge;
    pc.SetNameTag("Pal", row.team, row.flag);
    EXPECT_EQ(std::string(tag.GetTextA()), "Pal");
    EXPECT_EQ(tag.m_dwTextColor, row.colour) << row.team << row.flag;
    EXPECT_EQ(tag.m_dwEffectColor, 0xFF000000u) << "outlined in black";
    EXPECT_EQ(tag.m_nTextEffect, 2);
    EXPECT_EQ(mark.m_bVisible, row.shown) << row.team << row.flag;
    EXPECT_EQ(gauge.m_bVisible, row.shown) << row.team << row.flag;
    EXPECT_EQ(mark.m_nFlag, row.mark_flag) << row.team << row.flag;
    EXPECT_EQ(gauge.m_nTeam, row.gauge_team) << row.team << row.flag;
    // pc was declared first and is destroyed last, so it lets go of the tag, mark and gauge before
    // they are gone.
    pc.m_pNameTag = nullptr;
    pc.m_pTeamMark = nullptr;
    pc.m_pGauge = nullptr;
  }
  zyvPC bare;
  bare.SetNameTag("Pal", 0, 0);  // no tag: nothing happens
}

}  // namespace
