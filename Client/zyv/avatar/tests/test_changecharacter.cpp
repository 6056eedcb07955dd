// The transformation bodies: what each kind loads, the fades run by the update, the
// alpha a fading draw uses, and what each fade mode draws.
#include <gtest/gtest.h>

#include "avatar/changecharacter.h"
#include "figure_scene.h"

namespace {

// Alpha is timer / length * 255, cut to a whole number: 0.6 / 1.2 gives 127.5, so 127. A timer
// below zero or NaN gives 0. A length that is zero, negative or NaN gives 255 whatever the timer
// says, so a fade without length shows the body in full.
TEST(ChangeCharacterFade, AlphaIsTheFadedShareKeptInRange) {
  struct Case {
    float timer, length;
    int alpha;
  };
  const Case cases[] = {{0.0f, 1.2f, 0},    {0.6f, 1.2f, 127}, {1.19f, 1.2f, 252}, {1.2f, 1.2f, 255},
                        {3.0f, 1.2f, 255},  {-0.5f, 1.2f, 0},  {0.5f, 0.0f, 255},  {0.0f, 0.0f, 255},
                        {0.5f, -1.0f, 255}, {NAN, 1.0f, 0},    {1.0f, NAN, 255}};
  for (const Case& c : cases) {
    ChangeCharacter body;
    body.SetParams(CHANGE_FADING_OUT, c.timer, c.length);
    EXPECT_EQ(body.FadeAlpha(), c.alpha) << "timer " << c.timer << " length " << c.length;
  }
}

// The two fades end differently. A fade-in counts up and must pass its length, so 1.2 of 1.2 is
// still fading; a fade-out counts down and ends on reaching zero, as 0.3 - 0.3 does. The end of
// either clears timer and length, while the opaque and hidden modes leave both alone.
TEST(ChangeCharacterFade, TheUpdateEndsAFadeInOpaqueAndAFadeOutHidden) {
  struct Case {
    int mode;
    float timer, length, dt;
    int mode_after;
    float timer_after, length_after;
  };
  const Case cases[] = {
      {CHANGE_FADING_IN, 0.0f, 1.2f, 0.5f, CHANGE_FADING_IN, 0.5f, 1.2f},
      {CHANGE_FADING_IN, 1.0f, 1.2f, 0.5f, CHANGE_OPAQUE, 0.0f, 0.0f},
      {CHANGE_FADING_IN, 1.2f, 1.2f, 0.0f, CHANGE_FADING_IN, 1.2f, 1.2f},
      {CHANGE_FADING_IN, 0.0f, 0.0f, 0.01f, CHANGE_OPAQUE, 0.0f, 0.0f},
      {CHANGE_FADING_OUT, 1.0f, 1.0f, 0.4f, CHANGE_FADING_OUT, 0.6f, 1.0f},
      {CHANGE_FADING_OUT, 0.3f, 1.0f, 0.3f, CHANGE_HIDDEN, 0.0f, 0.0f},
      {CHANGE_OPAQUE, 0.3f, 1.0f, 0.5f, CHANGE_OPAQUE, 0.3f, 1.0f},
      {CHANGE_HIDDEN, 0.3f, 1.0f, 0.5f, CHANGE_HIDDEN, 0.3f, 1.0f},
  };
  for (const Case& c : cases) {
    ChangeCharacter body;
    body.SetParams(c.mode, c.timer, c.length);
    body.Update(c.dt);
    EXPECT_EQ(body.m_nFadeMode, c.mode_after) << "mode " << c.mode << " timer " << c.timer;
    EXPECT_FLOAT_EQ(body.m_fFadeTimer, c.timer_after) << "mode " << c.mode << " timer " << c.timer;
    EXPECT_FLOAT_EQ(body.m_fFadeLength, c.length_after) << "mode " << c.mode << " timer " << c.timer;
  }
}

TEST(ChangeCharacterFade, AFadeInReachesFullAlphaOnlyWhenItTurnsOpaque) {
  ChangeCharacter body;
  body.SetParams(CHANGE_FADING_IN, 0.0f, 1.2f);
  // Steps of 0.25 s over 1.2 s: 0.25 / 1.2 * 255 is 53.1, and the fourth step reaches 212.5. The
  // fifth update brings the timer to 1.25 and ends the fade; its length is then 0, which is why
  // the alpha reads 255.
  const int alphas[] = {0, 53, 106, 159, 212};
  for (int alpha : alphas) {
    EXPECT_EQ(body.m_nFadeMode, CHANGE_FADING_IN);
    EXPECT_EQ(body.FadeAlpha(), alpha);
    body.Update(0.25f);
  }
  EXPECT_EQ(body.m_nFadeMode, CHANGE_OPAQUE) << "the update that passes 1.2 s ends the fade";
  EXPECT_EQ(body.FadeAlpha(), 255);
}

class ChangeCharacterTest : public FigureSceneTest {};

TEST_F(ChangeCharacterTest, EachKindLoadsItsBodyAndMotions) {
  // A time with a fraction, to show that the load time keeps whole seconds only: 12.75 is stored
  // as 12.
  clock_.time = 12.75;
  const char* const bodies[] = {"hero_idle.vmh", "uggro_idle.vmh"};
  for (int kind = 0; kind < CHANGE_KIND_COUNT; ++kind) {
    ChangeCharacter body;
    body.m_fTurn = 1.0f;
    body.Load(kind);
    EXPECT_TRUE(Shows(body, bodies[kind])) << kind;
    EXPECT_EQ(body.m_nKind, kind);
    EXPECT_EQ(body.m_nLoadTime, 12);
    ASSERT_NE(body.m_pMesh->Animation(), nullptr);
    EXPECT_GE(body.m_pMesh->Animation()->unit_count, 91u);
    EXPECT_FLOAT_EQ(body.m_fTurn, 0.0f) << "the load ends in Create";
  }
}

// A refused kind must leave the fields untouched too. The clock stands at 100 here, so a load time
// of 0 shows that nothing was recorded. A kind of 0 alone wouldn't tell, since it is also the
// hero's number.
TEST_F(ChangeCharacterTest, AnyOtherKindLoadsNothing) {
  for (int kind : {-1, 2, 1000}) {
    ChangeCharacter body;
    body.Load(kind);
    EXPECT_EQ(body.Model(), nullptr) << kind;
    EXPECT_EQ(body.m_pMesh->Animation(), nullptr) << kind;
    EXPECT_EQ(body.m_nKind, 0) << kind;
    EXPECT_EQ(body.m_nLoadTime, 0) << kind;
  }
}

TEST_F(ChangeCharacterTest, EachFadeModeDrawsAsItSays) {
  ChangeCharacter body;
  body.Load(0);
  body.SetPosition(0, -0.3f, 1.5f);
  // The background isn't black, so a body drawn black can't pass for a hidden one.
  const D3DCOLOR hero = 0xFFE6B43Cu, background = 0xFF204080u;
  struct Case {
    const char* what;
    int mode;
    float timer, length;
    D3DCOLOR expected;
  };
  // In red, 230 * 127 / 255 + 32 * 128 / 255 is about 131, or 0x83. Hero, half and background lie
  // about 99 apart there, well beyond the slack of Near.
  const D3DCOLOR half = 0xFF837A5Eu;  // hero over the background at alpha 127
  const Case cases[] = {
      {"opaque", CHANGE_OPAQUE, 0, 0, hero},
      {"half faded in", CHANGE_FADING_IN, 0.6f, 1.2f, half},
      {"half faded out", CHANGE_FADING_OUT, 0.5f, 1.0f, half},
      {"a fade without length", CHANGE_FADING_IN, 0.3f, 0.0f, hero},
      {"a fade-out timer past its length", CHANGE_FADING_OUT, 2.0f, 1.0f, hero},
      {"hidden", CHANGE_HIDDEN, 0, 0, background},
      {"an unknown mode", 3, 0, 0, background},
  };
  for (const Case& c : cases) {
    // Set anew for each case because DrawScene also updates the body. Its step is zero, so a fade
    // under way is drawn at just the timer given here.
    body.SetParams(c.mode, c.timer, c.length);
    DrawScene({&body}, background);
    const D3DCOLOR pixel = PixelAt(0, 0, 1.5f);
    EXPECT_TRUE(Near(pixel, c.expected)) << c.what << ": " << std::hex << pixel;
    SaveShot(std::string("change_") + c.what);
  }
}

}  // namespace
