// The punch flash: the kind's variant, where Fire places the parts, the variants'
// timelines, the aim target's count through the match's counter, a kind change during
// a flash, and the normal flash's two pictures on screen.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "fx/fxlinks.h"
#include "fx/zyvpunchef.h"
#include "fxwriters.h"
#include "scratch_folder.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/resourceobject.h"
#include "testsupport/engine_scene.h"
#include "zgawriter.h"

namespace {

// Kinds without a variant of their own fall back to the normal one, negative and large numbers
// included. 100 is the hero alone: its neighbours 99 and 101 are normal.
TEST(PunchVariants, KindsSelectTheirVariant) {
  const struct {
    int kind;
    PunchVariant variant;
  } cases[] = {{0, PUNCH_NORMAL},    {7, PUNCH_NORMAL},    {8, PUNCH_NORMAL},  {10, PUNCH_NORMAL},
               {11, PUNCH_NORMAL},   {99, PUNCH_NORMAL},   {-1, PUNCH_NORMAL}, {1, PUNCH_FOUR_SHOT},
               {4, PUNCH_FOUR_SHOT}, {6, PUNCH_FOUR_SHOT}, {2, PUNCH_POWER},   {9, PUNCH_POWER},
               {3, PUNCH_ICE},       {5, PUNCH_SNIPER},    {100, PUNCH_HERO},  {101, PUNCH_NORMAL}};
  for (const auto& c : cases) EXPECT_EQ(PunchVariantOfKind(c.kind), c.variant) << "kind " << c.kind;
}

// Stands in for the match's counter. The registration is a bare pointer, so a tally has to be
// unregistered before it goes out of scope.
struct HitTally final : AimHitCounter {
  void CountHit() override { ++counted; }
  int counted = 0;
};

class PunchEffect : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    // The archives must be in the scratch folder before Create, which loads the parts from them.
    scratch_.Write("Effects/PunchEffect.zga", fxwriters::PunchEffectArchive());
    fxwriters::WriteCharacterFxArchives(scratch_.path());
    effect_.Create();
  }
  // The effect gives up its parts while the engine scene still stands, and the counter is cleared
  // so that no test leaves its own registered for the next.
  void TearDown() override {
    effect_.Release();
    SetAimHitCounter(nullptr);
    EngineSceneTest::TearDown();
  }
  // Keeps the order of Parts. The comparisons with VariantParts are between vectors, so they check
  // the order as well as the set.
  std::vector<zyvMeshEffect*> Visible() const {
    std::vector<zyvMeshEffect*> visible;
    for (zyvMeshEffect* part : Parts())
      if (part->m_bVisible) visible.push_back(part);
    return visible;
  }
  // Lists the sixteen parts of the six variants, whatever the current kind, so a part of the wrong
  // variant left showing is noticed.
  std::vector<zyvMeshEffect*> Parts() const {
    const zyvPunchEffect& e = effect_;
    return {e.m_apNormal[0], e.m_apNormal[1], e.m_apNormal[2], e.m_apNormal[3], e.m_apIce[0],  e.m_apIce[1],
            e.m_apIce[2],    e.m_apIce[3],    e.m_apPower[0],  e.m_apPower[1],  e.m_pFourShot, e.m_pSniper,
            e.m_apHero[0],   e.m_apHero[1],   e.m_apHero[2],   e.m_apHero[3]};
  }
  // The texture in the first slot of the mesh's first resource, which is the one the picture
  // switch replaces.
  void* Bound(const zyvMeshEffect* part) const { return part->Model()->resources[0].textures[0]; }
  // Distance on the ground plane; the height is left out because it is checked apart.
  static float Horizontal(const __KZVECTOR& a, float x, float z) { return std::hypot(a.x - x, a.z - z); }

  // Declared before the effect, so the folder is entered before the effect is built and is
  // destroyed after it.
  ScratchFolder scratch_{ScratchFolder::kEnter};
  zyvPunchEffect effect_;
};

TEST_F(PunchEffect, CreateLoadsEveryPartAndBothPicturesHidden) {
  EXPECT_EQ(effect_.m_bActive, 0);
  for (zyvMeshEffect* part : Parts()) {
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->Model(), nullptr);
    EXPECT_EQ(part->m_bVisible, 0);
  }
  for (TextureResource* holder : effect_.m_apNormalTexture) EXPECT_NE(holder->GetHandle(), nullptr);
  // The two pictures must be different textures, or the later checks of the switch from one to the
  // other would prove nothing.
  EXPECT_NE(effect_.m_apNormalTexture[0]->GetHandle(), effect_.m_apNormalTexture[1]->GetHandle());
}

// Every weapon's flash wears a picture of its own, none the white one the smoke's plane
// wears: a flash drawn white shows a flat square round the arm.
TEST_F(PunchEffect, EveryFlashMeshWearsItsOwnPicture) {
  const zyvPunchEffect& e = effect_;
  // Parts 0 and 1 of the normal flash share a picture, so only one of such a pair is listed. The
  // set drops duplicates: it has as many entries as the list only if no two meshes wear the same
  // texture.
  const std::vector<zyvMeshEffect*> meshes = {e.m_apNormal[0], e.m_apNormal[2], e.m_apIce[0],  e.m_apIce[2],
                                              e.m_apPower[0],  e.m_apPower[1],  e.m_pFourShot, e.m_pSniper,
                                              e.m_apHero[0],   e.m_apHero[2]};
  std::set<void*> pictures;
  for (const zyvMeshEffect* mesh : meshes) pictures.insert(Bound(mesh));
  EXPECT_EQ(pictures.size(), meshes.size());
}

TEST_F(PunchEffect, SetActiveShowsOnlyTheCurrentVariant) {
  // One kind for each of the six variants. The kind is set before SetActive, which goes by it to
  // choose what to show, and everything is hidden again before the next kind.
  for (int kind : {0, 1, 2, 3, 5, 100}) {
    effect_.m_nKind = kind;
    effect_.SetActive(1);
    EXPECT_EQ(Visible(), effect_.VariantParts()) << "kind " << kind;
    effect_.SetActive(0);
    EXPECT_TRUE(Visible().empty());
  }
  effect_.m_nKind = 2;
  EXPECT_EQ(effect_.VariantParts(), (std::vector<zyvMeshEffect*>{effect_.m_apPower[0], effect_.m_apPower[1]}));
}

TEST_F(PunchEffect, TheLargeClassGrowsAndReachesFurtherWhateverTheScale) {
  effect_.m_nKind = 5;
  for (float scale : {0.5f, 1.0f, 3.0f}) {
    effect_.m_nWeaponClass = 5;
    // With class 5 the scale given is replaced by 1.6, so the three passes must agree: the part
    // lies 1.6 away and 0.96 up, at y 1.96.
    effect_.Fire(2, 1, 3, 0, 0, 0, scale, scale, scale, nullptr);
    const zyvMeshEffect* sniper = effect_.m_pSniper;
    EXPECT_FLOAT_EQ(effect_.m_vFireScale.x, 1.6f);
    EXPECT_FLOAT_EQ(effect_.m_vFireScale.y, 1.6f);
    EXPECT_NEAR(Horizontal(sniper->m_vPosition, 2, 3), 1.6f, 1e-4f) << "distance 1 times the scale 1.6";
    EXPECT_NEAR(sniper->m_vPosition.y, 1 + 0.6f * 1.6f, 1e-4f);
    Vec3 size;
    // The fire scale of 1.6 moves the part further out but leaves its own width at 1.
    EXPECT_FLOAT_EQ(sniper->GetScale(&size)->x, 1.0f);
  }
  effect_.m_nWeaponClass = 4;
  // Any other scale is taken as given. Only y is 2 here, which shows that y drives both the reach,
  // 0.5 * 2 = 1, and the height, 0.6 * 2 = 1.2.
  effect_.Fire(2, 1, 3, 0, 0, 0, 1, 2, 1, nullptr);
  EXPECT_NEAR(Horizontal(effect_.m_pSniper->m_vPosition, 2, 3), 1.0f, 1e-4f) << "0.5 times the scale 2";
  EXPECT_NEAR(effect_.m_pSniper->m_vPosition.y, 1 + 1.2f, 1e-4f);
}

TEST_F(PunchEffect, TheSidePointsLieOneRadianEitherSideAndTheHeroFlashsAtItsHeight) {
  for (int kind : {0, 100}) {
    effect_.m_nKind = kind;
    effect_.Fire(0, 7, 0, 0, 0.3f, 0, 1, 1, 1, nullptr);
    const std::vector<zyvMeshEffect*> parts = effect_.VariantParts();
    const __KZVECTOR& left = parts[0]->m_vPosition;
    const __KZVECTOR& right = parts[1]->m_vPosition;
    EXPECT_NEAR(Horizontal(left, 0, 0), 0.5f, 1e-4f);
    EXPECT_NEAR(Horizontal(right, 0, 0), 0.5f, 1e-4f);
    // The chord between two points on a circle of radius r that are two radians apart is 2r
    // sin(1), here about 0.84. The turn of 0.3 given to Fire does not change it.
    EXPECT_NEAR(Horizontal(left, right.x, right.z), 2 * 0.5f * std::sin(1.0f), 1e-4f) << "two radians apart";
    // The normal flash is 0.6 above the given height of 7, while the hero's is at 2.5 although
    // Fire was given the same 7.
    EXPECT_NEAR(left.y, kind == 100 ? 2.5f : 7.6f, 1e-4f);
    EXPECT_NEAR(parts[3]->m_vPosition.y, left.y, 1e-4f);
    EXPECT_FLOAT_EQ(parts[0]->m_fLife, 0.25f);
    EXPECT_FLOAT_EQ(parts[2]->m_fLife, 0.4f);
    EXPECT_EQ(parts[0]->m_nAlpha, 180u);
    EXPECT_EQ(parts[2]->m_nFadeMode, 1);
  }
}

TEST_F(PunchEffect, TheNormalFlashSwitchesItsPictureThenHidesItsFirstParts) {
  // The y scale of 2 differs from x, so a growth applied to the wrong axis would show. The updates
  // below add up to 0.1, 0.16, 0.21, 0.399 and 0.409 seconds.
  effect_.Fire(0, 0, 0, 0, 0, 0, 1, 2, 1, nullptr);
  zyvMeshEffect** parts = effect_.m_apNormal;
  void* first = effect_.m_apNormalTexture[0]->GetHandle();
  void* second = effect_.m_apNormalTexture[1]->GetHandle();
  EXPECT_EQ(Bound(parts[0]), first);
  EXPECT_EQ(Bound(parts[1]), first);
  effect_.Update(0.1f);
  EXPECT_EQ(Bound(parts[0]), first);
  Vec3 size;
  // At 0.1 s the growth is 1 + 0.7 = 1.7, so y is 3.4.
  EXPECT_NEAR(parts[0]->GetScale(&size)->y, 2 * 1.7f, 1e-4f) << "1 + 7t of the fire scale";
  effect_.Update(0.06f);
  EXPECT_EQ(Bound(parts[0]), second);
  EXPECT_EQ(Bound(parts[1]), second);
  EXPECT_EQ(parts[0]->m_bVisible, 1);
  effect_.Update(0.05f);
  EXPECT_EQ(parts[0]->m_bVisible, 0);
  EXPECT_EQ(parts[1]->m_bVisible, 0);
  EXPECT_EQ(parts[2]->m_bVisible, 1);
  // Just short of the 0.4 s life of the last two parts. They grow faster, by 9 a second: x is
  // 4.591 and y twice that. The next update passes 0.4 and ends the flash.
  effect_.Update(0.189f);  // 0.399 s
  for (int i : {2, 3}) {
    parts[i]->GetScale(&size);
    EXPECT_NEAR(size.x, 1 + 9 * 0.399f, 1e-3f);
    EXPECT_NEAR(size.y, 2 * (1 + 9 * 0.399f), 1e-3f);
  }
  EXPECT_EQ(effect_.m_bActive, 1);
  effect_.Update(0.01f);
  EXPECT_EQ(effect_.m_bActive, 0);
  EXPECT_TRUE(Visible().empty());
}

TEST_F(PunchEffect, EachVariantsTimeline) {
  struct Step {
    float t;
    std::vector<int> visible;  // indexes into the variant's parts
  };
  const struct {
    int kind;
    std::vector<Step> steps;
  } cases[] = {
      {1, {{0.05f, {0}}, {0.07f, {}}}},
      {5, {{0.09f, {0}}, {0.1f, {}}}},
      {2, {{0.19f, {0, 1}}, {0.21f, {1}}}},
      {3, {{0.14f, {0, 1, 2, 3}}, {0.16f, {2, 3}}, {0.39f, {2, 3}}}},
      {100, {{0.19f, {0, 1, 2, 3}}, {0.21f, {2, 3}}, {0.39f, {2, 3}}}},
  };
  for (const auto& c : cases) {
    effect_.m_nKind = c.kind;
    // The flash before may be unfinished: the power flash still shows its second part at 0.21 when
    // the ice flash is fired. The first check of the new kind lists its own parts alone, so such
    // leftovers must be gone by then.
    effect_.Fire(0, 0, 0, 0, 0, 0, 1, 1, 1, nullptr);
    const std::vector<zyvMeshEffect*> parts = effect_.VariantParts();
    for (const Step& step : c.steps) {
      // The table holds times since the Fire, while Update takes a step, so the step is what is
      // missing from the timer to the wanted time.
      effect_.Update(step.t - effect_.m_fTimer);
      std::vector<zyvMeshEffect*> expected;
      for (int i : step.visible) expected.push_back(parts[i]);
      EXPECT_EQ(Visible(), expected) << "kind " << c.kind << " at " << step.t;
    }
  }
  // The hero's parts grow to 0.8 and 0.7 of the two growths.
  effect_.m_nKind = 100;
  effect_.Fire(0, 0, 0, 0, 0, 0, 1, 1, 1, nullptr);
  effect_.Update(0.1f);
  Vec3 size;
  // The growths at 0.1 s are 1.7 and 1.9, which gives 1.36 for the first pair and 1.33 for the
  // second.
  EXPECT_NEAR(effect_.m_apHero[0]->GetScale(&size)->x, 1.7f * 0.8f, 1e-4f);
  EXPECT_NEAR(effect_.m_apHero[2]->GetScale(&size)->x, 1.9f * 0.7f, 1e-4f);
}

TEST_F(PunchEffect, TheAimTargetCountsOncePerFireWithTheFlagAndNoTarget) {
  int target = 0;
  const struct {
    int flag;
    void* target;
    bool registered;
    int counted;
  } cases[] = {{1, nullptr, true, 1}, {0, nullptr, true, 0}, {1, &target, true, 0}, {1, nullptr, false, 0}};
  // A count needs the flag, no target and a registered counter at once; each later row takes away
  // one of them. The Update after the Fire shows that a running flash does not count again.
  for (const auto& c : cases) {
    HitTally tally;
    SetAimHitCounter(c.registered ? &tally : nullptr);
    effect_.m_bAimCounter = c.flag;
    effect_.Fire(0, 0, 0, 0, 0, 0, 1, 1, 1, c.target);
    effect_.Update(0.1f);
    // The tally dies at the end of this pass, so it is taken out before that.
    SetAimHitCounter(nullptr);
    EXPECT_EQ(tally.counted, c.counted) << "flag " << c.flag << ", target " << c.target << ", registered "
                                        << c.registered;
  }
}

TEST_F(PunchEffect, AKindChangeDuringAFlashLeavesTheOldPartsToThemselves) {
  effect_.Fire(0, 0, 0, 0, 0, 0, 1, 1, 1, nullptr);
  effect_.Update(0.05f);
  const float elapsed = effect_.m_apNormal[2]->m_fElapsed;
  // Update drives the parts of the current kind, so from here the normal parts get no time: their
  // clocks stand still and they stay visible.
  effect_.m_nKind = 3;
  effect_.Update(0.05f);
  EXPECT_FLOAT_EQ(effect_.m_apNormal[2]->m_fElapsed, elapsed) << "no longer updated";
  EXPECT_EQ(effect_.m_apNormal[2]->m_bVisible, 1);
  EXPECT_EQ(effect_.m_apIce[0]->m_bVisible, 0) << "the ice parts were not shown by the Fire";
  // The steps add up to 0.4 s, where the flash ends. The end hides the parts of the other variants
  // too, or the abandoned normal ones would stay on screen.
  effect_.Update(0.3f);
  EXPECT_TRUE(Visible().empty()) << "the end of the flash hides every part";
}

TEST_F(PunchEffect, TheNormalFlashShowsItsFirstPictureThenItsSecond) {
  CameraController camera;
  camera.Init();
  camera.m_pCamera->SetView(__KZVECTOR{0, 0, -5}, __KZVECTOR{0, 0, 0});
  g_pCamera = &camera;
  // Draws one frame on black and returns the single pixel at the centre, since a RECT leaves out
  // its right and bottom edges. Any colour in it comes from the flash.
  auto frame = [&] {
    camera.Apply(0.0f);
    VYRTurnLighting(0);
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    effect_.Render(0.0f);
    VYREndScene();
    RECT rect{512, 384, 513, 385};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel;
  };
  // The flash's height is 0.6 above the point: the parts meet at the screen's centre.
  effect_.Fire(0, -0.6f, 0, 0, 0, 0, 1, 1, 1, nullptr);
  // Only the first two parts show: the last two have ended.
  effect_.m_apNormal[2]->m_bFinished = effect_.m_apNormal[3]->m_bFinished = 1;
  // At 0.1 s the first picture is on, recognised by strong red and little blue. The next step
  // leads to 0.17 s, after the switch and before these parts are hidden, and the two channels
  // change places.
  effect_.Update(0.1f);
  D3DCOLOR before = frame();
  EXPECT_GT(before & 0xFF0000u, 0x400000u) << std::hex << before;
  EXPECT_LT(before & 0xFFu, 0x40u) << std::hex << before;
  effect_.Update(0.07f);
  D3DCOLOR after = frame();
  EXPECT_GT(after & 0xFFu, 0x40u) << std::hex << after;
  EXPECT_LT(after & 0xFF0000u, 0x400000u) << std::hex << after;
  // The camera is local to this test, so the global pointer must be cleared before it goes.
  g_pCamera = nullptr;
  camera.CloseCamera();
}

// A character: the unit plane with the two forearm frames beside it.
std::string CharacterArchive() {
  modelwriter::Model model = fxwriters::UnitPlane();
  for (const char* name : {"Bip01_R_Forearm", "Bip01_L_Forearm"}) {
    modelwriter::Frame arm;
    arm.name = name;
    arm.id = static_cast<uint32_t>(model.frames.size() + 1);
    arm.type = 1;
    // The frame count tells the arms apart and so must be read before the push: with the plane as
    // the one frame, the right arm gets id 2 at x 1 and the left one id 3 at x -1.
    arm.local = modelwriter::Translation(model.frames.size() == 1 ? 1.0f : -1.0f, 1, 0);
    model.frames.push_back(arm);
  }
  return ZgaBuildArchive({ZgaFile("character.vmh", modelwriter::WriteVmh(model)),
                          ZgaFile(fxwriters::kSolidTextureName, fxwriters::SolidTexture())});
}

TEST_F(PunchEffect, TheArmChangeHangsOnTheForearmsForOneSecond) {
  scratch_.Write("character.zga", CharacterArchive());
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, "character.zga"), 1);
  auto* character = new zyvActor();
  ASSERT_EQ(character->LoadMesh(archive, "character.vmh", ""), 1);
  KZCloseZGA(archive);
  character->SetPosition(3, 0, 4);
  ArmChangeFx change;
  change.Create();
  ASSERT_NE(change.m_apPart[0]->Model(), nullptr);
  EXPECT_EQ(change.m_apPart[0]->m_nScaleMode, 2);
  EXPECT_EQ(change.m_apPart[1]->m_nScaleMode, 5);
  EXPECT_EQ(change.Render(0.0f), 0) << "inactive";
  // The second run shows that a finished change can be started again on the same character, with
  // the links and the starting scale set anew.
  for (int run = 0; run < 2; ++run) {
    change.Start(character);
    EXPECT_EQ(change.m_bActive, 1);
    const char* forearms[2] = {"Bip01_R_Forearm", "Bip01_L_Forearm"};
    for (int i = 0; i < 2; ++i) {
      __VYRVMHFRAME* point = zyvActor::MeshFindFrame(change.m_apPart[i]->Model(), "Point01");
      __VYRVMHFRAME* arm = zyvActor::MeshFindFrame(character->Model(), forearms[i]);
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->parent, arm);
      // The point takes its parent's matrix by address, not by copy, so it follows the arm as it
      // moves, and the character's model must outlive the link.
      EXPECT_EQ(point->parent_matrix, &arm->world);
    }
    EXPECT_FLOAT_EQ(change.m_apPart[0]->m_fScale, 1.5f) << "run " << run;
    character->SetPosition(5, 0, 4);
    change.Update(0.5f);
    EXPECT_FLOAT_EQ(change.m_apPart[1]->m_vPosition.x, 5.0f) << "moved with the character";
    // Halfway through, the scale is 1.5 - 0.7 = 0.8. The later steps reach 0.99 s, still active,
    // and then 1.01 s, over.
    EXPECT_NEAR(change.m_apPart[0]->m_fScale, 1.5f - 1.4f * 0.5f, 0.05f) << "shrinking to 0.1 in a second";
    change.Update(0.49f);
    EXPECT_EQ(change.m_bActive, 1);
    change.Update(0.02f);
    EXPECT_EQ(change.m_bActive, 0);
    // Back to the start, so that the move to x 5 in the second run is a real change again.
    character->SetPosition(3, 0, 4);
  }
  // The parts were given pointers into the character's frames, so they are released before the
  // character is.
  change.Release();
  character->Release();
  delete character;
}

}  // namespace
