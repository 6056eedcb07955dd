// The player's arrival on the play bench, frame by frame through the start pose: the
// craft flies in over the place the character falls to and hovers there, and its beam is
// started once as the character falls out, hangs under the craft and flickers, shown on
// every other frame, while the character drops through it.
#include <gtest/gtest.h>

#include "fx/zyvstartscene.h"
#include "testsupport/match_play_bench.h"

namespace {

// The character falls out of the craft from 1.5 s of its pose and lands at 3.5 s.
constexpr float kFallFrom = 1.5f;
constexpr float kLanded = 3.5f;

// Where a part of the start scene is drawn: its place plus its offset.
Vec3 Shown(zyvActor* part) {
  Vec3 place;
  part->m_pMesh->GetPosition(&place);
  return place;
}

using MatchArrival = MatchPlayBench;

TEST_F(MatchArrival, TheBeamIsStartedOnceAsTheCharacterFallsAndFlickersUnderTheHoveringCraft) {
  zyvStartScene* scene = Player()->m_pStartUfo;
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(Player()->m_nState, PC_STATE_START_POSE);
  ASSERT_LT(Player()->m_fStartTime, kFallFrom) << "the bench hands over the pose before the fall";
  int starts = 0, hovering_shown = 0, hovering_hidden = 0;
  INT was_visible = scene->GetState(START_SCENE_LASER);
  float beam_age = 0.0f, shot_at = 0.0f;
  while (Player()->m_nState == PC_STATE_START_POSE) {
    Frame();
    const float t = Player()->m_fStartTime;
    const INT visible = scene->GetState(START_SCENE_LASER);
    SCOPED_TRACE("at " + std::to_string(t) + " s of the pose");
    if (visible && !was_visible) {
      ++starts;
      EXPECT_GT(t, kFallFrom) << "not before the character falls out";
      EXPECT_LE(t, kFallFrom + 2 * kFrame) << "as soon as it falls out";
    }
    was_visible = visible;
    if (!visible) continue;
    EXPECT_GE(scene->m_pLaser->m_fElapsed, beam_age) << "the beam is not started again";
    beam_age = scene->m_pLaser->m_fElapsed;
    EXPECT_EQ(scene->m_pLaser->m_bFinished, 0);
    EXPECT_GT(scene->m_pLaser->m_vScale.y, 0.0f) << "the beam has its height while the character drops";
    // Once the craft hovers, the beam hangs under it, over the character.
    if (scene->m_fClock <= kFallFrom) continue;
    const Vec3 craft = Shown(scene->m_pUfo), beam = Shown(scene->m_pLaser);
    EXPECT_NEAR(beam.x, craft.x, 1e-3f);
    EXPECT_NEAR(beam.z, craft.z, 1e-3f);
    EXPECT_LE(beam.y, craft.y);
    EXPECT_NEAR(beam.x, Player()->m_vPosition.x, 1e-3f);
    EXPECT_NEAR(beam.z, Player()->m_vPosition.z, 1e-3f);
    if (t <= kLanded) {
      (scene->m_bBlink ? hovering_shown : hovering_hidden) += 1;
      if (scene->m_bBlink && shot_at == 0.0f) {
        shot_at = t;
        SaveShot("arrival_beam_under_the_craft");
      }
    }
  }
  EXPECT_EQ(starts, 1);
  EXPECT_GT(hovering_shown, 0) << "the beam shows under the hovering craft during the drop";
  EXPECT_NEAR(hovering_shown, hovering_hidden, 1) << "on every other frame";
}

}  // namespace
