// Text-defined sprite effects: the ".vfx" reader as a table of small texts, the
// timelines of their actions on the engine, the sets, and the data kit's archive.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fx/zyvstaticspritefx.h"
#include "fx_fixtures.h"
#include "kzoutput.h"
#include "scratch_folder.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "testsupport/engine_scene.h"

namespace {

// Checks text-defined sprites from the reader up to the set. ParseVfx turns a text into plain
// fields and a list of actions, closed by an exit action that carries the sprite's life.
// SpriteTimeline puts such a text with a mesh and a texture into an archive, adds it to a set and
// gets the sprite back; it does not run until Start, and Update then moves the clock on which the
// actions work. The set keeps the sprites, so tests hold plain pointers that are good until
// ReleaseAll in teardown.
VfxDefinition Parse(const std::string& text) {
  VfxDefinition definition;
  ParseVfx(text.c_str(), static_cast<DWORD>(text.size()), &definition);
  return definition;
}

struct ActionCase {
  INT type;
  float value, start, life;
};

void ExpectActions(const VfxDefinition& definition, const std::vector<ActionCase>& expected) {
  ASSERT_EQ(definition.actions.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const VfxAction& action = definition.actions[i];
    EXPECT_EQ(action.type, expected[i].type) << i;
    EXPECT_FLOAT_EQ(action.value, expected[i].value) << i;
    EXPECT_FLOAT_EQ(action.start, expected[i].start) << i;
    EXPECT_FLOAT_EQ(action.life, expected[i].life) << i;
    EXPECT_EQ(action.state, VFX_WAITING) << i;
  }
}

TEST(VfxReader, KeysAndDefaults) {
  const VfxDefinition all = Parse(
      "# a comment\r\nLIFE = 1.5\r\nALPHA= 200\r\nVMHFILE=.\\Effects\\a.vmh\r\nVXTFILE=b.vxt\r\n\r\n"
      "START_TIME=0.25\r\nPOS_X=-1\r\nPOS_Y=2\r\nBASE_SCALE=3\r\nLIFEX=9\r\nLIFE=2.5\r\n");
  EXPECT_FLOAT_EQ(all.life, 2.5f) << "a later line overrides";
  EXPECT_EQ(all.alpha, 200);
  EXPECT_STREQ(all.mesh_file, ".\\Effects\\a.vmh");
  EXPECT_STREQ(all.texture_file, "b.vxt");
  EXPECT_FLOAT_EQ(all.start_time, 0.25f);
  EXPECT_FLOAT_EQ(all.offset_x, -1.0f);
  EXPECT_FLOAT_EQ(all.offset_y, 2.0f);
  EXPECT_FLOAT_EQ(all.base_scale, 3.0f);
  ExpectActions(all, {{VFX_ACTION_EXIT, 0, 0, 2.5f}});

  const VfxDefinition none = Parse("LIFE=1\n");
  EXPECT_EQ(none.alpha, 0) << "without ALPHA= the sprite is drawn at 0";
  EXPECT_FLOAT_EQ(none.base_scale, 1.0f);
  EXPECT_STREQ(none.mesh_file, "");
  // Even an empty text gets its exit action, so code working on a parsed definition finds at least
  // one entry.
  const VfxDefinition empty = Parse("");
  ExpectActions(empty, {{VFX_ACTION_EXIT, 0, 0, 0}});
}

TEST(VfxReader, ActionBlocks) {
  // An ACTION_TYPE line claims the three lines after it, whatever they hold. That is why short
  // blocks are padded with blank lines, and why ACTION_START=5, the fourth line after the alpha
  // block's head, leaves start at 0. Missing parameters stay 0, and the closing exit action comes
  // last.
  const struct {
    const char* text;
    std::vector<ActionCase> actions;
  } cases[] = {
      {"LIFE=2\nACTION_TYPE=SCALE\nACTION_VALUE=2\nACTION_START=0.5\nACTION_LIFE=1\n",
       {{VFX_ACTION_SCALE, 2, 0.5f, 1}, {VFX_ACTION_EXIT, 0, 0, 2}}},
      // Parameters in any order; every type name, matched by prefix.
      {"ACTION_TYPE=ROTATE\nACTION_LIFE=3\nACTION_VALUE=1\nACTION_START=2\n"
       "ACTION_TYPE=MOVE_UP_DOWN\nACTION_VALUE=4\n\n\nACTION_TYPE=MOVE_LEFT_RIGHTLY\nACTION_VALUE=5\n\n\n",
       {{VFX_ACTION_ROTATE, 1, 2, 3},
        {VFX_ACTION_MOVE_UP_DOWN, 4, 0, 0},
        {VFX_ACTION_MOVE_LEFT_RIGHT, 5, 0, 0},
        {VFX_ACTION_EXIT, 0, 0, 0}}},
      // A comment inside a block is used up; the line after the block is no parameter.
      {"ACTION_TYPE=ALPHA\n# fade\nACTION_VALUE=10\nACTION_LIFE=2\nACTION_START=5\n",
       {{VFX_ACTION_ALPHA, 10, 0, 2}, {VFX_ACTION_EXIT, 0, 0, 0}}},
      // A key inside a block is used up too.
      {"ACTION_TYPE=SCALE\nLIFE=4\nACTION_VALUE=1\nACTION_LIFE=1\n",
       {{VFX_ACTION_SCALE, 1, 0, 1}, {VFX_ACTION_EXIT, 0, 0, 0}}},
      // An unknown name makes an exit at its own life.
      {"LIFE=5\nACTION_TYPE=SPIN\nACTION_LIFE=0.5\n\n\n", {{VFX_ACTION_EXIT, 0, 0, 0.5f}, {VFX_ACTION_EXIT, 0, 0, 5}}},
      // The block ends with the text.
      {"ACTION_TYPE=SCALE\r\nACTION_VALUE=2", {{VFX_ACTION_SCALE, 2, 0, 0}, {VFX_ACTION_EXIT, 0, 0, 0}}},
      // Alpha values are kept within the engine's range.
      {"ACTION_TYPE=ALPHA\nACTION_VALUE=400\n\n\nACTION_TYPE=ALPHA\nACTION_VALUE=-3\n\n\n",
       {{VFX_ACTION_ALPHA, 255, 0, 0}, {VFX_ACTION_ALPHA, 0, 0, 0}, {VFX_ACTION_EXIT, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectActions(Parse(c.text), c.actions);
  }
}

TEST(VfxReader, LinesAreCleanedAndBounded) {
  EXPECT_STREQ(Parse("VMHFILE = my mesh .vmh \r\n").mesh_file, "mymesh.vmh");
  EXPECT_EQ(Parse("ALPHA=300\n").alpha, 255);
  EXPECT_EQ(Parse("ALPHA=-7\n").alpha, 0);
  // Of the 400 letters 251 are kept: the 259 characters of the line less the 8 of the key and its
  // equals sign.
  const std::string long_name(400, 'a');
  const VfxDefinition cut = Parse("VXTFILE=" + long_name + "\nLIFE=3\n");
  EXPECT_EQ(std::string(cut.texture_file), long_name.substr(0, 259 - 8)) << "the line is cut at 259 characters";
  EXPECT_FLOAT_EQ(cut.life, 3.0f) << "the rest of a long line is skipped";
  // A zero inside the text ends a line, not the text.
  const std::string with_zero("LIFE=1\n\0\nALPHA=9\n", 17);
  EXPECT_EQ(Parse(with_zero).alpha, 9);
}

// A sprite loaded from a text, with the plane and a one-frame texture.
class SpriteTimeline : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    scratch_ = std::make_unique<ScratchFolder>(ScratchFolder::kEnter);
  }
  void TearDown() override {
    set_.ReleaseAll();
    scratch_.reset();
    EngineSceneTest::TearDown();
  }
  // Loads `body` after a mesh and texture line.
  zyvStaticSpriteFX* Load(const std::string& body) {
    // The two file lines come first, so the body sets only what a test is about. A second Load in
    // the same test writes the archive anew, while the earlier sprite stays in the set.
    const std::string text = "VMHFILE=.\\Effects\\plane.vmh\nVXTFILE=.\\Effects\\still.vxt\n" + body;
    std::vector<ZgaNode> files = {
        ZgaFile("plane.vmh", modelwriter::WriteVmh(fxwriters::UnitPlane())),
        ZgaFile(fxwriters::kSolidTextureName, fxwriters::SolidTexture()), ZgaFile("f3.png", fxwriters::SolidTexture()),
        ZgaFile("still.vxt", fxwriters::WriteVxt({{"f3.png"}, 1.0f})), ZgaFile("t.vfx", text)};
    ZgaWriteOptions options;
    options.dot_entries = true;
    scratch_->Write("Effects/t.zga", ZgaBuildArchive({ZgaDirectory("Effects", files)}, options));
    __KZZGA* archive = nullptr;
    // EXPECT and not ASSERT, since ASSERT returns without a value and this helper has to return a
    // pointer.
    EXPECT_EQ(KZOpenZGA(&archive, ".\\Effects\\t.zga"), 1);
    const INT index = set_.Add(archive, ".\\Effects\\t.vfx", ".\\Effects\\", 1);
    KZCloseZGA(archive);
    return set_.m_vSprites[static_cast<size_t>(index)];
  }
  // Whether the sprite is shown after each frame of `dt`.
  std::vector<bool> Shown(zyvStaticSpriteFX* sprite, int frames, float dt) {
    std::vector<bool> shown;
    for (int i = 0; i < frames; ++i) {
      sprite->Update(dt);
      // A sprite still waiting out its start delay is not finished either, so the flag alone would
      // count it as shown.
      shown.push_back(!sprite->m_bFinished && sprite->m_fDelayLeft == 0.0f);
    }
    return shown;
  }

  std::unique_ptr<ScratchFolder> scratch_;
  zyvStaticSpriteFX_EX set_;
};

TEST_F(SpriteTimeline, WithoutActionsItShowsForItsLifeAfterTheDelay) {
  zyvStaticSpriteFX* sprite = Load("LIFE=1\nSTART_TIME=0.5\nALPHA=200\n");
  EXPECT_EQ(sprite->m_bFinished, 1) << "loaded not running";
  EXPECT_STREQ(sprite->m_szName, "zyvSSFx");
  ASSERT_NE(sprite->Model(), nullptr);
  ASSERT_NE(sprite->AnimTexture(), nullptr);
  sprite->Start(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(sprite->m_nCurrentAlpha, 200);
  // Of the delay 0.25 s is left after the first frame and none after the second, which already
  // counts as shown. The run is over in the fifth frame, 1.25 s after Start.
  EXPECT_EQ(Shown(sprite, 7, 0.25f), (std::vector<bool>{false, true, true, true, false, false, false}));
}

TEST_F(SpriteTimeline, AnUnknownActionEndsTheRunAtItsLife) {
  zyvStaticSpriteFX* sprite = Load("LIFE=5\nALPHA=255\nACTION_TYPE=SPIN\nACTION_LIFE=0.5\n");
  sprite->Start(0, 0, 0, 0, 0, 0);
  // Stopped once the clock has passed 0.5 s, although LIFE is longer.
  EXPECT_EQ(Shown(sprite, 3, 0.25f), (std::vector<bool>{true, true, false}));
}

TEST_F(SpriteTimeline, TwoAlphaActionsChain) {
  zyvStaticSpriteFX* sprite = Load(
      "LIFE=3\nALPHA=255\nACTION_TYPE=ALPHA\nACTION_VALUE=100\nACTION_START=0\nACTION_LIFE=1\n"
      "ACTION_TYPE=ALPHA\nACTION_VALUE=0\nACTION_START=1\nACTION_LIFE=1\n");
  sprite->Start(0, 0, 0, 0, 0, 0);
  std::vector<INT> alphas;
  // The first action goes from 255 towards 100 and drops the fraction of each change: 155 * 0.25 =
  // 38.75 gives 255 - 38 = 217. At 1 s it ends without a last step, so 139 stays, and the second
  // fades from there: 139 * 0.25 = 34.75 gives 105.
  for (int i = 0; i < 6; ++i) {
    sprite->Update(0.25f);
    alphas.push_back(sprite->m_nCurrentAlpha);
  }
  // The first stops at the last value it reached; the second starts from there.
  EXPECT_EQ(alphas, (std::vector<INT>{217, 178, 139, 139, 105, 70}));
}

TEST_F(SpriteTimeline, WithoutAlphaItDrawsAtZeroAndWithoutACameraItsOffsetIsNotTurned) {
  zyvStaticSpriteFX* sprite = Load("LIFE=1\nPOS_X=1\nPOS_Y=2\n");
  sprite->Start(5, 0, 0, 0.3f, 0.3f, 0.3f);
  EXPECT_EQ(sprite->m_nCurrentAlpha, 0);
  // POS_X is taken off the start place, 5 - 1 = 4, while POS_Y is added to it, 0 + 2 = 2.
  EXPECT_FLOAT_EQ(sprite->m_vPosition.x, 4.0f) << "without a camera the offsets are not turned";
  EXPECT_FLOAT_EQ(sprite->m_vPosition.y, 2.0f);
  EXPECT_FLOAT_EQ(sprite->m_vRotation.y, 0.0f);
}

TEST_F(SpriteTimeline, ASidewaysMoveCoversItsValueHoweverTheFramesSplitIt) {
  CameraController camera;
  camera.Init();
  camera.m_pCamera->m_fPitch = 0.2f;
  camera.m_pCamera->m_fYaw = 0.9f;
  zyvStaticSpriteFX* sprite = Load("LIFE=2\nACTION_TYPE=MOVE_LEFT_RIGHT\nACTION_VALUE=2\nACTION_LIFE=0.5\n");
  sprite->SetCamera(&camera);
  // The first row of this matrix is the camera's sideways axis, so a full move ends at the start
  // place plus 2 times that row.
  __KZMATRIX turn;
  const __KZVECTOR angles{0.2f, 0.9f, 0.0f};
  MatrixRotationYawPitchRoll(&turn, &angles);
  const std::vector<std::vector<float>> splits = {
      {0.5f}, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {0.3f, 0.3f}, {0.07f, 0.2f, 0.05f, 0.3f}};
  // Each split adds up to at least the action's 0.5 s and stays under the life of 2 s. With two
  // frames of 0.3 the second may only add the 0.2 s left, or the sprite would go 2.4 instead of 2.
  // Start must also undo the last run's move, as one sprite serves all splits.
  for (const auto& frames : splits) {
    sprite->Start(1, 2, 3, 0, 0, 0);
    for (float dt : frames) sprite->Update(dt);
    EXPECT_NEAR(sprite->m_vPosition.x, 1 + 2 * turn._11, 1e-4f) << frames.size() << " frames";
    EXPECT_NEAR(sprite->m_vPosition.y, 2 + 2 * turn._12, 1e-4f);
    EXPECT_NEAR(sprite->m_vPosition.z, 3 + 2 * turn._13, 1e-4f);
  }
  // Unhooked because the camera is a local and is gone before TearDown releases the sprite.
  sprite->SetCamera(nullptr);
}

TEST_F(SpriteTimeline, TheRotateActionTurnsThePictureByTheAngleReachedAndHoldsIt) {
  zyvStaticSpriteFX* sprite = Load("LIFE=2\nALPHA=255\nACTION_TYPE=ROTATE\nACTION_VALUE=1\nACTION_LIFE=0.5\n");
  sprite->Start(0, 0, 0, 0, 0, 0);
  // A reference into the model, so it follows each update. The action turns by 1 radian over 0.5
  // s: 0.5 after the first frame, 1 after the second, and the third, past its end, must leave it
  // there.
  const __KZMATRIX& local = sprite->Model()->frames[0].local;
  sprite->Update(0.25f);
  EXPECT_NEAR(local._11, std::cos(0.5f), 1e-5f);
  EXPECT_NEAR(local._12, std::sin(0.5f), 1e-5f);
  sprite->Update(0.25f);
  sprite->Update(0.25f);
  EXPECT_NEAR(local._11, std::cos(1.0f), 1e-5f);
  EXPECT_NEAR(local._12, std::sin(1.0f), 1e-5f);
  EXPECT_FLOAT_EQ(sprite->m_fRotateAngle, 1.0f);
}

TEST_F(SpriteTimeline, TheSetStartsScalesAndAddressesItsSprites) {
  EXPECT_EQ(set_.GetFirstPosition(), nullptr) << "an empty set";
  zyvStaticSpriteFX* first = Load("LIFE=1\nBASE_SCALE=2\n");
  zyvStaticSpriteFX* second = Load("LIFE=1\nSTART_TIME=0.5\n");
  set_.SetStartTime(-1, 9.0f);
  set_.SetStartTime(2, 9.0f);
  EXPECT_FLOAT_EQ(first->m_fStartTime, 0.0f);
  EXPECT_FLOAT_EQ(second->m_fStartTime, 0.5f);
  set_.SetStartTime(1, 0.15f);
  EXPECT_FLOAT_EQ(second->m_fStartTime, 0.15f);
  // The set's scale multiplies each sprite's BASE_SCALE: 1.5 * 2 = 3 for the first, 1.5 * 1 for
  // the second, which names none.
  set_.SetScaleAll(1.5f);
  set_.StartAll(1, 2, 3, 0, 0, 0);
  EXPECT_FLOAT_EQ(first->m_vScale.x, 3.0f);
  EXPECT_FLOAT_EQ(second->m_vScale.y, 1.5f);
  ASSERT_NE(set_.GetFirstPosition(), nullptr);
  EXPECT_FLOAT_EQ(set_.GetFirstPosition()->z, 3.0f);
  // A file that cannot be read leaves an empty sprite in the set.
  EXPECT_EQ(set_.Add(nullptr, "missing.vfx", ".\\Effects\\", 1), 2);
  zyvStaticSpriteFX* empty = set_.m_vSprites[2];
  EXPECT_EQ(empty->Model(), nullptr);
  EXPECT_TRUE(empty->m_vActions.empty());
  set_.UpdateAll(0.1f);
  set_.RenderAll(0.1f);
}

TEST_F(SpriteTimeline, SettersNothingCallsChangeWhatTheyName) {
  zyvStaticSpriteFX* sprite = Load("LIFE=1\nBASE_SCALE=2\nACTION_TYPE=SCALE\nACTION_VALUE=1\nACTION_LIFE=1\n");
  sprite->SetOffsets(1.0f, 2.0f);
  sprite->SetLife(4.0f);
  EXPECT_FLOAT_EQ(sprite->m_fOffsetX, 1.0f);
  EXPECT_FLOAT_EQ(sprite->m_fOffsetY, 2.0f);
  EXPECT_FLOAT_EQ(sprite->m_fLife, 4.0f);
  EXPECT_EQ(sprite->GetTexture(), sprite->m_pTexture);
  EXPECT_FLOAT_EQ(sprite->GetSpriteScale().x, 2.0f);
  sprite->SetAction(0, VFX_ACTION_ALPHA, 9.0f, 1.0f, 2.0f);
  // The sprite has two actions, the scale and the closing exit, so index 5 is ignored, as is
  // sprite 1 in the SetOffsets call further down.
  sprite->SetAction(5, VFX_ACTION_ALPHA, 9.0f, 1.0f, 2.0f);
  EXPECT_EQ(sprite->m_vActions[0].type, VFX_ACTION_ALPHA);
  EXPECT_FLOAT_EQ(sprite->m_vActions[0].value, 9.0f);
  EXPECT_FLOAT_EQ(sprite->m_vActions[0].start, 1.0f);
  EXPECT_FLOAT_EQ(sprite->m_vActions[0].life, 2.0f);
  set_.SetOffsets(0, -1.0f, -2.0f);
  set_.SetOffsets(1, 5.0f, 5.0f);
  EXPECT_FLOAT_EQ(sprite->m_fOffsetX, -1.0f);
  EXPECT_FLOAT_EQ(sprite->m_fOffsetY, -2.0f);

  VYRIPRIMITIVE* primitive = nullptr;
  ASSERT_EQ(VYRCreatePrimitiveRect(reinterpret_cast<void**>(&primitive), VYRGetSysVertexDeclaration(3), 3), 1);
  EXPECT_EQ(SetPrimitiveRotation(primitive, 0.1f, 0.2f, 0.3f), 1);
  KZInterfaceClose(primitive);
}

TEST_F(SpriteTimeline, TheLogLevelIsBackAfterALoad) {
  const DWORD level = KZOutputGetLevel();
  // A known level, so that a load leaving another one behind shows up; the level found on entry is
  // put back at the end for later tests.
  KZOutputSetLevel(3);
  Load("LIFE=1\n");
  EXPECT_EQ(KZOutputGetLevel(), 3u);
  KZOutputSetLevel(level);
}

TEST_F(SpriteTimeline, TheKitsDamageEffectsLoadWithEveryActionType) {
  scratch_.reset();  // back in the game folder
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\DamageFX.zga"), 1);
  for (const std::string& name : fxwriters::DamageEffectNames())
    set_.Add(archive, (".\\Effects\\" + name + ".vfx").c_str(), ".\\Effects\\", 1);
  KZCloseZGA(archive);
  ASSERT_EQ(set_.m_vSprites.size(), 13u);
  // One flag for each action type from 0 up; negative types are kept out below, as they cannot
  // index the vector.
  std::vector<bool> types(5, false);
  for (zyvStaticSpriteFX* sprite : set_.m_vSprites) {
    EXPECT_NE(sprite->Model(), nullptr);
    EXPECT_NE(sprite->AnimTexture(), nullptr);
    EXPECT_GT(sprite->m_nLoadedAlpha, 0);
    EXPECT_EQ(sprite->m_vActions.back().type, VFX_ACTION_EXIT);
    for (const VfxAction& action : sprite->m_vActions)
      if (action.type >= 0) types[static_cast<size_t>(action.type)] = true;
  }
  EXPECT_EQ(types, std::vector<bool>(5, true));
  set_.StartAll(0, 0, 0, 0, 0, 0);
  // Ten frames of 0.1 s: each of the kit's effects has to be over within a second of starting.
  for (int i = 0; i < 10; ++i) set_.UpdateAll(0.1f);
  for (zyvStaticSpriteFX* sprite : set_.m_vSprites) EXPECT_EQ(sprite->m_bFinished, 1);
}

}  // namespace
