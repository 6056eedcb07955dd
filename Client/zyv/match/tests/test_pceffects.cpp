// The character's effect set-up on a kit arena: it stands at its room slot's spawn frame,
// every effect, picture and overlay exists with its files loaded, the statuses' effects
// start hidden, and its release leaves nothing behind.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "avatar/tests/figure_scene.h"
#include "fx/zyvchickenfx.h"
#include "fx/zyvdasheffect.h"
#include "fx/zyveggshadow.h"
#include "fx/zyvfirepunchfx.h"
#include "fx/zyvfreezefx.h"
#include "fx/zyvitemeffect.h"
#include "fx/zyvmesheffect.h"
#include "fx/zyvpunchef.h"
#include "fx/zyvshieldfx.h"
#include "fx/zyvstartscene.h"
#include "fx/zyvtransformfx.h"
#include "match/cubesparkfx.h"
#include "match/matchworld.h"
#include "match/pcgauge.h"
#include "match/pcoutlet.h"
#include "match/teammark.h"
#include "match/zyvcubeobj.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "shell/cameracontroller.h"
#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "shell/uicomponent.h"
#include "testsupport/kit_arena.h"

namespace {

class PcEffects : public FigureSceneTest {
 protected:
  // The arena is loaded before the character, because CreateEffects reads the map's spawn frames.
  // TearDown goes the other way and releases the character while the world it points to is still
  // there.
  void SetUp() override {
    FigureSceneTest::SetUp();
    LoadKitArena(world_, 0);
    pc_ = std::make_unique<zyvPC>(5151);
    pc_->m_pOutlet = &silent_;
    pc_->m_pMatchWorld = &world_;
  }
  void TearDown() override {
    pc_->Release();
    pc_.reset();
    CloseKitArena(world_);
    FigureSceneTest::TearDown();
  }

  MatchWorld world_;
  CharacterOutlet silent_;
  std::unique_ptr<zyvPC> pc_;
};

TEST_F(PcEffects, ACharacterInSlotThreeStartsAtTheFourthSpawnFrameFacingItsWay) {
  // The look list is one shorter than PC_LOOK_COUNT, since the room slot is passed on its own and
  // stored in m_nLook by CreateEffects.
  const INT looks[PC_LOOK_COUNT - 1] = {10, 3, 2, 3, 5, 0};
  pc_->CreateEffects(world_.m_pMap, 3, looks);
  // Slots count from 0 and the frames' names from 1, so slot 3 belongs to "ch04".
  const __VYRVMHFRAME* frame = zyvActor::MeshFindFrame(world_.m_pMap->Model(), "ch04");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(pc_->m_vPosition.x, frame->rest_position.x);
  EXPECT_EQ(pc_->m_vPosition.y, frame->rest_position.y);
  EXPECT_EQ(pc_->m_vPosition.z, frame->rest_position.z);
  EXPECT_NEAR(pc_->m_vRotationOffset.y, 3.14159265f, 1e-6f);
  // The half turn of the offset and the half turn added to the frame's heading make a whole
  // one: the body is drawn facing the frame's way.
  const float heading = std::atan2(frame->rest_local._31, frame->rest_local._33);
  // Angles are compared modulo a whole turn. The stored rotation is the heading plus half a turn;
  // the drawn one adds the offset of another half, and heading + 2 pi leaves a remainder of 0.
  EXPECT_NEAR(std::remainder(pc_->m_vRotation.y - heading, 2.0f * 3.14159265f), 3.14159265f, 1e-4f);
  Vec3 drawn;
  EXPECT_NEAR(std::remainder(pc_->GetDrawnRotation(&drawn)->y - heading, 2.0f * 3.14159265f), 0.0f, 1e-4f);
  EXPECT_EQ(pc_->m_nLook[PC_LOOK_ROOM_SLOT], 3);
  EXPECT_EQ(pc_->m_nLook[PC_LOOK_HELMET], 5);
  EXPECT_EQ(CellShadingFactor, 4.5f);
}

TEST_F(PcEffects, EveryEffectAndPictureIsLoadedAndTheStatusesStartHidden) {
  const INT looks[PC_LOOK_COUNT - 1] = {0, 3, 2, 0, 0, 0};
  pc_->CreateEffects(world_.m_pMap, 0, looks);
  for (int i = 0; i < PC_TEX_COUNT; ++i) {
    // A picture object can exist without its file having been read, so the handle is checked as
    // well as the pointer.
    ASSERT_NE(pc_->m_pTex[i], nullptr) << i;
    EXPECT_NE(pc_->m_pTex[i]->GetHandle(), nullptr) << "picture " << i << " read from its archive";
  }
  ASSERT_NE(pc_->m_pStatusQuad, nullptr);
  EXPECT_NE(pc_->m_pStatusQuad->Primitive(), nullptr);
  ASSERT_NE(pc_->m_pStartQuad, nullptr);
  EXPECT_NE(pc_->m_pStartQuad->Primitive(), nullptr);
  // The effects have unrelated types and only their existence is asked, so plain addresses are
  // enough.
  const void* effects[] = {pc_->m_pStartFx,  pc_->m_pItemUseFx,   pc_->m_pPickupFx, pc_->m_pShadow,    pc_->m_pStartUfo,
                           pc_->m_pDashFx,   pc_->m_pTransformFx, pc_->m_pFreezeFx, pc_->m_pChickenFx, pc_->m_pFireFx,
                           pc_->m_pSpriteFx, pc_->m_pRunSmoke,    pc_->m_pPunchFx};
  for (const void* effect : effects) EXPECT_NE(effect, nullptr);
  ASSERT_NE(pc_->m_pShieldFx, nullptr);
  EXPECT_NE(pc_->m_pShieldFx->Model(), nullptr) << "the shield's mesh";
  EXPECT_EQ(pc_->m_pShieldFx->m_bVisible, 0);
  ASSERT_NE(pc_->m_pCubeMesh, nullptr);
  EXPECT_NE(pc_->m_pCubeMesh->Model(), nullptr) << "the disguise cube";
  EXPECT_EQ(pc_->m_pCubeMesh->m_bVisible, 0);
  ASSERT_NE(pc_->m_pPopFx, nullptr);
  EXPECT_NE(pc_->m_pPopFx->Model(), nullptr);
  EXPECT_EQ(pc_->m_pPopFx->m_bVisible, 0);
  ASSERT_NE(pc_->m_pNameTag, nullptr);
  EXPECT_EQ(pc_->m_pNameTag->m_bVisible, 1);
  EXPECT_EQ(pc_->m_pNameTag->m_dwTextColor, 0xFF0000FFu);
  EXPECT_EQ(pc_->m_pNameTag->m_fWidth, 100.0f);
  ASSERT_NE(pc_->m_pTeamMark, nullptr);
  EXPECT_NE(pc_->m_pTeamMark->m_pModel, nullptr);
  EXPECT_EQ(pc_->m_pTeamMark->m_nFlag, TEAM_MARK_RED) << "loaded with the red flag";
  ASSERT_NE(pc_->m_pGauge, nullptr);
  EXPECT_NE(pc_->m_pGauge->m_pBar, nullptr);
  EXPECT_NE(pc_->m_pGauge->m_pBack, nullptr);
  EXPECT_NE(pc_->Model(), nullptr) << "the character itself is loaded among its effects";
  // The whole pool of rocket arms is made with the effects, before the first shot.
  EXPECT_EQ(pc_->m_RocketArms.size(), static_cast<size_t>(PC_ROCKET_ARM_POOL));

  // TearDown releases the same character once more, so Release has to set its pointers to null and
  // cope with a second call.
  pc_->Release();
  EXPECT_EQ(pc_->m_pTeamMark, nullptr);
  EXPECT_EQ(pc_->m_pGauge, nullptr);
  EXPECT_EQ(pc_->m_pStartQuad, nullptr);
  EXPECT_EQ(pc_->m_pTex[PC_TEX_CUBE], nullptr);
}

TEST_F(PcEffects, WithoutAMapOrASpawnFrameTheCharacterStaysWhereItIs) {
  const INT looks[PC_LOOK_COUNT - 1] = {};
  pc_->SetPosition(1.0f, 2.0f, 3.0f);
  pc_->CreateEffects(nullptr, 2, looks);
  // Folds the three coordinates into one number: 1 + 2 * 10 + 3 * 100 = 321, so a change in any
  // single one shows.
  EXPECT_EQ(pc_->m_vPosition.x + pc_->m_vPosition.y * 10 + pc_->m_vPosition.z * 100, 321.0f);

  // This character is not the fixture's, so the test has to release it itself.
  zyvPC past(6161);
  past.m_pOutlet = &silent_;
  past.SetPosition(1.0f, 2.0f, 3.0f);
  past.CreateEffects(world_.m_pMap, 16, looks);
  EXPECT_EQ(past.m_vPosition.x + past.m_vPosition.y * 10 + past.m_vPosition.z * 100, 321.0f)
      << "a slot past the spawn frames keeps the place";
  past.Release();
}

}  // namespace

namespace {

// One pass drawn over a black frame.
template <typename Pass>
void DrawPass(Pass pass) {
  // Lighting is off so that a pixel shows a picture's own colour, and each call clears the frame
  // first. A pixel the pass did not touch therefore reads 0xFF000000, which the tests below use as
  // the sign of nothing drawn.
  VYRSetDefaultTransform();
  VYRTurnLighting(0);
  VYRSetBackgroundColor(0xFF000000u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  pass();
  VYREndScene();
}

D3DCOLOR PixelOfScreen(LONG x, LONG y) {
  // The right and bottom edges are exclusive, so this rectangle holds exactly one pixel. If the
  // read fails the test is marked as failed and the colour stays 0.
  RECT rect{x, y, x + 1, y + 1};
  D3DCOLOR pixel = 0;
  EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
  return pixel;
}

// The effects the step updates by the character's word, read from the effects themselves.
INT RunningByTheirOwnState(const zyvPC& pc) {
  // The effects tell their state in different ways: the start burst runs until it is finished, the
  // shield, the cube and the pop while visible, the others while active. A missing effect counts
  // as not running.
  const std::pair<INT, bool> effects[] = {
      {PC_FX_START, pc.m_pStartFx != nullptr && !pc.m_pStartFx->m_bFinished},
      {PC_FX_PICKUP, pc.m_pPickupFx != nullptr && pc.m_pPickupFx->m_bActive},
      {PC_FX_SHIELD, pc.m_pShieldFx != nullptr && pc.m_pShieldFx->m_bVisible},
      {PC_FX_CUBE, pc.m_pCubeMesh != nullptr && pc.m_pCubeMesh->m_bVisible},
      {PC_FX_FREEZE, pc.m_pFreezeFx != nullptr && pc.m_pFreezeFx->m_bActive},
      {PC_FX_CHICKEN, pc.m_pChickenFx != nullptr && pc.m_pChickenFx->m_bActive},
      {PC_FX_FIRE, pc.m_pFireFx != nullptr && pc.m_pFireFx->m_bActive},
      {PC_FX_POP, pc.m_pPopFx != nullptr && pc.m_pPopFx->m_bVisible},
      {PC_FX_ITEM_USE, pc.m_pItemUseFx != nullptr && pc.m_pItemUseFx->m_bActive},
      {PC_FX_PUNCH, pc.m_pPunchFx != nullptr && pc.m_pPunchFx->m_bActive},
      {PC_FX_DASH, pc.m_pDashFx != nullptr && pc.m_pDashFx->IsActive()},
  };
  INT word = 0;
  // Each running effect adds its own bit, so the result can be compared with RunningEffects() as a
  // whole.
  for (const auto& effect : effects) word |= effect.second ? effect.first : 0;
  return word;
}

// Each effect kind started and stopped through the character's operations: the word of
// running effects names each effect by its own state after every operation and every step,
// and an effect that ends by itself (which only the step's update of it can make it do)
// leaves the word.
TEST_F(PcEffects, TheStepUpdatesExactlyTheRunningEffects) {
  const INT looks[PC_LOOK_COUNT - 1] = {0, 3, 2, 0, 0, 0};
  pc_->CreateEffects(world_.m_pMap, 0, looks);
  pc_->m_fBp = 100.0f;  // for the dash
  EXPECT_EQ(pc_->RunningEffects(), RunningByTheirOwnState(*pc_));
  EXPECT_NE(pc_->RunningEffects() & PC_FX_START, 0) << "the start burst runs from its creation";
  struct Row {
    const char* name;
    INT bit;
    // An empty stop marks an effect that has no ending call here and must run out by itself.
    std::function<void(zyvPC&)> start, stop;
    bool leaves;  // the effect ends within the steps, stopped or run out
  };
  const Row rows[] = {
      {"shield", PC_FX_SHIELD, [](zyvPC& pc) { pc.SetShield(1, 0); }, [](zyvPC& pc) { pc.EndItem(3); }, true},
      {"cube disguise", PC_FX_CUBE, [](zyvPC& pc) { pc.SetCubeDisguise(1); }, [](zyvPC& pc) { pc.SetCubeDisguise(0); },
       true},
      {"chicken", PC_FX_CHICKEN, [](zyvPC& pc) { pc.SetChicken(1); }, [](zyvPC& pc) { pc.SetChicken(0); }, true},
      {"burning", PC_FX_FIRE, [](zyvPC& pc) { pc.SetBurning(1); }, [](zyvPC& pc) { pc.SetBurning(0); }, true},
      {"dash", PC_FX_DASH, [](zyvPC& pc) { pc.SetDash(1); }, [](zyvPC& pc) { pc.SetDash(0); }, true},
      // Thawing starts the breaking ice, whose motion runs out as it is drawn.
      {"freeze", PC_FX_FREEZE, [](zyvPC& pc) { pc.SetFreeze(1); }, [](zyvPC& pc) { pc.SetFreeze(0); }, false},
      {"item picture", PC_FX_ITEM_USE, [](zyvPC& pc) { pc.RefillBp(); }, nullptr, true},
      {"pick-up flash", PC_FX_PICKUP, [](zyvPC& pc) { pc.PlacePickupEffect(); }, nullptr, true},
  };
  // The word is compared after every single step, so an effect that ends in the middle of the run
  // must drop its bit in that same step.
  const auto step = [&](const char* name) {
    pc_->Update(0.05f);
    EXPECT_EQ(pc_->RunningEffects(), RunningByTheirOwnState(*pc_)) << name;
  };
  for (const Row& row : rows) {
    row.start(*pc_);
    EXPECT_NE(pc_->RunningEffects() & row.bit, 0) << row.name << " started";
    EXPECT_EQ(pc_->RunningEffects(), RunningByTheirOwnState(*pc_)) << row.name << " started";
    for (int frame = 0; frame < 3; ++frame) step(row.name);
    if (row.stop) {
      row.stop(*pc_);
      EXPECT_EQ(pc_->RunningEffects(), RunningByTheirOwnState(*pc_)) << row.name << " stopped";
    }
    // The freeze row stops here: its effect is still running after the thaw, because nothing is
    // drawn in this test to run its motion out.
    if (!row.leaves) continue;
    // The 400 steps of 0.05 s are an upper bound of 20 seconds; an effect that never ends then
    // fails the check below instead of hanging the test.
    for (int frame = 0; frame < 400 && (pc_->RunningEffects() & row.bit) != 0; ++frame) step(row.name);
    EXPECT_EQ(pc_->RunningEffects() & row.bit, 0) << row.name << " ended";
  }
  pc_->Release();
  EXPECT_EQ(pc_->RunningEffects(), 0) << "released with the effects";
}

// Stands in for one of the character's effects, counting the updates it is given.
template <class Effect>
class CountingEffect : public Effect {
 public:
  int Update(float) override {
    ++updates;
    return 1;
  }
  int updates = 0;
};

// A counting stand-in put into one effect slot of the character, the slot's own effect
// put back by `put_back`.
struct EffectStandIn {
  const char* name;
  // Sets the flag that the character's step reads when it decides whether to update this effect.
  std::function<void(bool)> run;  // running or stopped, by the state the step reads
  std::function<int()> updates;
  std::function<void()> put_back;
};

template <class Effect>
EffectStandIn SwapIn(const char* name, Effect*& slot, void (*run)(Effect&, bool),
                     std::vector<std::unique_ptr<zyvActor>>* keep) {
  auto counting = std::make_unique<CountingEffect<Effect>>();
  CountingEffect<Effect>* stand_in = counting.get();
  keep->push_back(std::move(counting));
  Effect* own = slot;
  slot = stand_in;
  return {name, [stand_in, run](bool on) { run(*stand_in, on); }, [stand_in] { return stand_in->updates; },
          [&slot, own] { slot = own; }};
}

template <class Effect>
void RunByActive(Effect& effect, bool on) {
  effect.m_bActive = on ? 1 : 0;
}
template <class Effect>
void RunByVisible(Effect& effect, bool on) {
  effect.m_bVisible = on ? 1 : 0;
}
// This flag has the opposite sense to the others: running means not finished, so `on` sets it to
// 0.
void RunUnfinished(zyvStartEffect& effect, bool on) { effect.m_bFinished = on ? 0 : 1; }

// Each owned effect running alone, then all of them: a step updates each running effect
// once and no stopped one.
TEST_F(PcEffects, AStepUpdatesEachRunningEffectOnceAndNoStoppedOne) {
  const INT looks[PC_LOOK_COUNT - 1] = {0, 3, 2, 0, 0, 0};
  pc_->CreateEffects(world_.m_pMap, 0, looks);
  std::vector<std::unique_ptr<zyvActor>> keep;
  zyvPC& pc = *pc_;
  // These are the same eleven kinds that RunningByTheirOwnState reads. A new effect in the
  // character's step needs a row in both places.
  const std::vector<EffectStandIn> stand_ins = {
      SwapIn("start", pc.m_pStartFx, &RunUnfinished, &keep),
      SwapIn("pick-up flash", pc.m_pPickupFx, &RunByActive<zyvItemPickupFx>, &keep),
      SwapIn("shield", pc.m_pShieldFx, &RunByVisible<ShieldFx>, &keep),
      SwapIn("cube disguise", pc.m_pCubeMesh, &RunByVisible<zyvMeshEffect>, &keep),
      SwapIn("freeze", pc.m_pFreezeFx, &RunByActive<zyvFreezeFx>, &keep),
      SwapIn("chicken", pc.m_pChickenFx, &RunByActive<zyvChickenFx>, &keep),
      SwapIn("burning", pc.m_pFireFx, &RunByActive<zyvFirePunchFx>, &keep),
      SwapIn("pop", pc.m_pPopFx, &RunByVisible<PopFx>, &keep),
      SwapIn("item picture", pc.m_pItemUseFx, &RunByActive<zyvItemUseFx>, &keep),
      SwapIn("punch", pc.m_pPunchFx, &RunByActive<zyvPunchEffect>, &keep),
      SwapIn("dash", pc.m_pDashFx, &RunByActive<DashEffect>, &keep),
  };
  const auto step_with = [&](const std::function<bool(size_t)>& running) {
    for (size_t i = 0; i < stand_ins.size(); ++i) stand_ins[i].run(running(i));
    std::vector<int> before;
    for (const EffectStandIn& stand_in : stand_ins) before.push_back(stand_in.updates());
    pc_->Update(0.05f);
    for (size_t i = 0; i < stand_ins.size(); ++i)
      EXPECT_EQ(stand_ins[i].updates() - before[i], running(i) ? 1 : 0) << stand_ins[i].name;
  };
  for (size_t alone = 0; alone < stand_ins.size(); ++alone) {
    SCOPED_TRACE(stand_ins[alone].name);
    step_with([alone](size_t i) { return i == alone; });
  }
  step_with([](size_t) { return true; });
  for (const EffectStandIn& stand_in : stand_ins) stand_in.put_back();
}

TEST_F(PcEffects, TheShadowLiesOnTheGroundJustAheadOfItsCharacterWhereverItGoes) {
  const INT looks[PC_LOOK_COUNT - 1] = {0, 3, 2, 0, 0, 0};
  // Without a map the character is not moved to a spawn frame, so the shadow is made away from the
  // places tested below and has to follow.
  pc_->CreateEffects(nullptr, 0, looks);
  ASSERT_NE(pc_->m_pShadow, nullptr);
  ASSERT_EQ(pc_->m_pShadow->m_vChildren.size(), 1u);
  const zyvActor& blob = *pc_->m_pShadow->m_vChildren[0];
  for (const Vec3& at : {Vec3(4.0f, 0.0f, 2.0f), Vec3(-7.0f, 3.0f, 11.0f)}) {
    pc_->SetPosition(at.x, at.y, at.z);
    pc_->Update(0.05f);
    Vec3 place, forward;
    pc_->GetPosition(&place);
    pc_->GetForward(&forward);
    Vec3 drawn;
    blob.GetDrawnPosition(&drawn);
    EXPECT_FLOAT_EQ(drawn.x, place.x + 0.1f * forward.x);
    // The height does not follow the character: at the second place it stands at 3 and the shadow
    // still lies at 0.001.
    EXPECT_FLOAT_EQ(drawn.y, 0.001f) << "a thousandth above the ground";
    EXPECT_FLOAT_EQ(drawn.z, place.z + 0.1f * forward.z);
    // The allowance of 0.5 leaves room for the tenth of a unit by which the shadow lies ahead.
    EXPECT_NEAR(drawn.x, at.x, 0.5f) << "under the character, not where the shadow was made";
  }
}

TEST_F(PcEffects, TheShieldRidesHalfAUnitOverItsCharacterWhereverItGoes) {
  const INT looks[PC_LOOK_COUNT - 1] = {0, 3, 2, 0, 0, 0};
  pc_->CreateEffects(nullptr, 0, looks);
  pc_->SetPosition(4.0f, 0.0f, 2.0f);
  pc_->SetShield(1, 0);
  for (const Vec3& at : {Vec3(4.0f, 0.0f, 2.0f), Vec3(-7.0f, 3.0f, 11.0f)}) {
    pc_->SetPosition(at.x, at.y, at.z);
    // The shield is updated directly, without a step of the character, so it must read its owner's
    // place itself. At the second place the character's height is 3 and the shield is drawn at
    // 3.5.
    pc_->m_pShieldFx->Update(0.1f);
    Vec3 drawn;
    pc_->m_pShieldFx->GetDrawnPosition(&drawn);
    EXPECT_FLOAT_EQ(drawn.x, at.x);
    EXPECT_FLOAT_EQ(drawn.y, at.y + 0.5f);
    EXPECT_FLOAT_EQ(drawn.z, at.z);
  }
}

constexpr float kPi = 3.14159265f;

// Where an actor is drawn: its model's node, or without a model its placement and offsets.
// Turns alike but for whole turns are the same.
struct DrawnPlace {
  Vec3 position, rotation;
  // Angles are compared by the remainder of their difference over a whole turn: 0.1 and 0.1 + 2 pi
  // are equal, 0.1 and 0.2 are not. The positions must agree without any such wrap.
  bool operator==(const DrawnPlace& o) const {
    const auto same_turn = [](float a, float b) { return std::fabs(std::remainder(a - b, 2.0f * kPi)) < 1e-5f; };
    return position.Equals(o.position) && same_turn(rotation.x, o.rotation.x) && same_turn(rotation.y, o.rotation.y) &&
           same_turn(rotation.z, o.rotation.z);
  }
};

DrawnPlace DrawnPlaceOf(const zyvActor& actor) {
  DrawnPlace drawn;
  // With a model the values are taken from the node that is really drawn, where second_vector
  // holds the rotation. Reading the actor's own fields instead would miss a setter that forgot to
  // pass its change on to the node.
  if (actor.Model() != nullptr) {
    static_cast<__KZVECTOR&>(drawn.position) = actor.m_pMesh->Node()->position;
    static_cast<__KZVECTOR&>(drawn.rotation) = actor.m_pMesh->Node()->second_vector;
  } else {
    actor.GetDrawnPosition(&drawn.position);
    actor.GetDrawnRotation(&drawn.rotation);
  }
  return drawn;
}

// Lets a failed comparison print both places in readable form.
std::ostream& operator<<(std::ostream& out, const DrawnPlace& d) {
  return out << "(" << d.position.x << ", " << d.position.y << ", " << d.position.z << ") turned (" << d.rotation.x
             << ", " << d.rotation.y << ", " << d.rotation.z << ")";
}

// Every kind of actor the match gives an offset, as the match makes it: reading its place
// and writing it back moves nothing drawn (the character's models included), and an offset
// set before or after the placement draws the same, the placement plus the offset.
TEST_F(PcEffects, AnActorsPlaceWrittenBackOrItsOffsetSetInEitherOrderDrawsItAlike) {
  const INT looks[PC_LOOK_COUNT - 1] = {10, 3, 2, 3, 5, 0};
  pc_->CreateEffects(world_.m_pMap, 1, looks);
  ASSERT_FALSE(world_.m_pCubeField->m_Cubes.empty());
  zyvCubeObj* cube = world_.m_pCubeField->m_Cubes[0];
  ASSERT_NE(cube->m_pSpark, nullptr);
  // The spark is tied to its cube and started, so that it too is tested while it follows another
  // actor.
  cube->m_pSpark->m_pFollow = cube;
  cube->m_pSpark->Start(Vec3(1, 0, 0));
  zyvPC& pc = *pc_;
  ASSERT_NE(pc.m_pStartUfo, nullptr);
  const struct {
    const char* kind;
    zyvActor* actor;
  } rows[] = {
      {"the character's body", &pc},
      {"its hand", pc.m_pHand},
      {"its avatar", pc.m_pAvatar},
      {"its helmet", pc.m_pHelmet},
      {"a transformation body", pc.m_pFormBody1},
      {"the shield", pc.m_pShieldFx},
      {"the pickup flash", pc.m_pPickupFx},
      {"the frost ring", pc.m_pFreezeFx->m_pFrostRing},
      {"a dash spark", pc.m_pDashFx->m_apSpark[0]},
      {"the transformation's light", pc.m_pTransformFx->m_apParts[2]},
      {"the start's craft", pc.m_pStartUfo->m_pUfo},
      {"the shadow", pc.m_pShadow->m_vChildren[0]},
      {"a cube", cube},
      {"its spark", cube->m_pSpark},
  };
  for (const auto& row : rows) ASSERT_NE(row.actor, nullptr) << row.kind;
  // Those the match has not given an offset yet take one.
  for (const auto& row : rows) {
    zyvActor& a = *row.actor;
    // With an offset of zero the placement and the drawn place are the same, and a mix-up of the
    // two would go unseen.
    if (a.m_vPositionOffset.Equals(Vec3())) a.SetPositionOffset(0.25f, 0.5f, -0.75f);
    if (a.m_vRotationOffset.Equals(Vec3())) a.SetRotationOffset(0.0f, 0.5f, 0.0f);
  }
  // Takes the drawn place of every row at once, because moving one actor can carry others along,
  // such as the parts worn by the character.
  const auto all_drawn = [&] {
    std::vector<DrawnPlace> drawn;
    for (const auto& row : rows) drawn.push_back(DrawnPlaceOf(*row.actor));
    return drawn;
  };

  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    zyvActor& a = *row.actor;
    const std::vector<DrawnPlace> before = all_drawn();
    Vec3 place, turn;
    // GetPosition and GetRotation must return the placement without the offset. If they returned
    // the drawn place, writing it back would add the offset a second time and the actor would
    // creep with every round trip.
    a.GetPosition(&place);
    a.GetRotation(&turn);
    a.SetPosition(place.x, place.y, place.z);
    a.SetRotation(turn.x, turn.y, turn.z);
    const std::vector<DrawnPlace> after = all_drawn();
    for (size_t i = 0; i < std::size(rows); ++i)
      EXPECT_EQ(after[i], before[i]) << rows[i].kind << " after writing back the place read";
  }

  const Vec3 place(1.5f, 2.5f, -3.5f), turn(0.1f, 0.7f, -0.2f);
  const Vec3 offset(0.25f, 0.5f, -0.75f), turn_offset(0.05f, 0.3f, 0.0f);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    zyvActor& a = *row.actor;
    // First order: each offset is set before its placement. The result is kept as the measure for
    // the opposite order below.
    a.SetPositionOffset(offset.x, offset.y, offset.z);
    a.SetPosition(place.x, place.y, place.z);
    a.SetRotationOffset(turn_offset.x, turn_offset.y, turn_offset.z);
    a.SetRotation(turn.x, turn.y, turn.z);
    const DrawnPlace offset_first = DrawnPlaceOf(a);
    // Somewhere else with other offsets, then placed before its offsets are set.
    a.SetPositionOffset(9.0f, 9.0f, 9.0f);
    a.SetRotationOffset(1.0f, 1.0f, 1.0f);
    a.SetPosition(-5.0f, -5.0f, -5.0f);
    a.SetRotation(2.0f, 2.0f, 2.0f);
    // Second order: the placement is written while the old offsets of 9 and 1 still apply, so
    // setting the offsets afterwards must replace them and move the drawn actor at once.
    a.SetPosition(place.x, place.y, place.z);
    a.SetPositionOffset(offset.x, offset.y, offset.z);
    a.SetRotation(turn.x, turn.y, turn.z);
    a.SetRotationOffset(turn_offset.x, turn_offset.y, turn_offset.z);
    EXPECT_EQ(DrawnPlaceOf(a), offset_first);
    // In numbers: the position is 1.5 + 0.25 = 1.75, 2.5 + 0.5 = 3.0 and -3.5 - 0.75 = -4.25, the
    // turn 0.15, 1.0 and -0.2.
    const DrawnPlace expected{Vec3(place.x + offset.x, place.y + offset.y, place.z + offset.z),
                              Vec3(turn.x + turn_offset.x, turn.y + turn_offset.y, turn.z + turn_offset.z)};
    EXPECT_EQ(offset_first, expected) << "the placement plus the offset";
  }
}

TEST_F(PcEffects, TheStatusPassCoversTheScreenWithItsPictureAtItsAlpha) {
  const INT looks[PC_LOOK_COUNT - 1] = {0, 3, 2, 0, 0, 0};
  pc_->CreateEffects(nullptr, 0, looks);
  DrawPass([&] { pc_->RenderArmsAndStatus(0.0f); });
  EXPECT_TRUE(Near(PixelOfScreen(512, 384), 0xFF000000u)) << "no picture shown: nothing drawn";

  pc_->ShowStatusPicture(0, 1.0f, 0.0f, 255);
  // The picture is requested first and then stepped once before it is drawn, as the pass shows the
  // state left by UpdateStatusPicture.
  pc_->UpdateStatusPicture(0.01f);
  DrawPass([&] { pc_->RenderArmsAndStatus(0.0f); });
  SaveShot("pc_status_reaction");
  EXPECT_TRUE(Near(PixelOfScreen(512, 384), 0xFFFF8080u)) << "the reaction picture over the whole screen";
  // A second point near the lower left corner shows that the picture fills the screen and not just
  // its middle.
  EXPECT_TRUE(Near(PixelOfScreen(5, 760), 0xFFFF8080u));

  // The new picture replaces the one still shown; nothing of the first colour may remain. At alpha
  // 128 about half of its colour (128 / 255 = 0.5) is left over the black frame, and the check
  // allows a difference of 12.
  pc_->ShowStatusPicture(1, 1.0f, 0.0f, 128);
  pc_->UpdateStatusPicture(0.01f);
  DrawPass([&] { pc_->RenderArmsAndStatus(0.0f); });
  EXPECT_TRUE(Near(PixelOfScreen(512, 384), 0xFF202020u, 12)) << "the down picture at half strength";

  pc_->m_bInactive = 1;
  DrawPass([&] { pc_->RenderArmsAndStatus(0.0f); });
  EXPECT_TRUE(Near(PixelOfScreen(512, 384), 0xFF000000u)) << "an inactive character draws nothing";
}

TEST_F(PcEffects, TheGaugePassDrawsARemoteCharactersBarUnlessItIsInvisible) {
  const INT looks[PC_LOOK_COUNT - 1] = {0, 3, 2, 0, 0, 0};
  pc_->CreateEffects(nullptr, 0, looks);
  // Naming the character also switches its gauge on and gives the bar the colour of team 1.
  pc_->SetNameTag("Pal", 1, 0);
  ASSERT_EQ(pc_->m_pGauge->m_bVisible, 1);
  // Hit points equal to their base make a full bar, so the point tested beside the plate lies on
  // its filled part.
  pc_->m_fHp = pc_->m_fHpBase = 500.0f;
  // The bar is a unit plane: in front of the default camera it covers the screen's middle.
  pc_->m_pGauge->Place(-0.117f, -0.105f, 3.0f, pc_->m_fHp, pc_->m_fHpBase);
  DrawPass([&] { pc_->RenderGauge(0.0f); });
  SaveShot("pc_gauge");
  EXPECT_TRUE(Near(PixelOfScreen(512, 384), 0xFF202020u, 12)) << "the plate, drawn after the bar";
  EXPECT_TRUE(Near(PixelOfScreen(650, 250), 0xFFE02020u)) << "the bar of team 1 beside it";

  pc_->m_bInvisible = 1;
  DrawPass([&] { pc_->RenderGauge(0.0f); });
  EXPECT_TRUE(Near(PixelOfScreen(512, 384), 0xFF000000u)) << "invisible: no bar";
  // Each reason to hide the bar is tried alone: the character is made visible again before it
  // becomes the local one.
  pc_->m_bInvisible = 0;
  pc_->m_bLocal = 1;
  DrawPass([&] { pc_->RenderGauge(0.0f); });
  EXPECT_TRUE(Near(PixelOfScreen(512, 384), 0xFF000000u)) << "the local character has no bar";
}

}  // namespace

namespace {

TEST_F(PcEffects, TheStartDropsTheLocalCharacterOutOfTheCraftUnderTheSigns) {
  CameraController camera;
  camera.Init();
  const INT looks[PC_LOOK_COUNT - 1] = {0, 3, 2, 0, 0, 0};
  pc_->CreateEffects(nullptr, 0, looks);
  pc_->m_bLocal = 1;
  pc_->m_pCamera = &camera;
  pc_->SetPosition(4.0f, 9.0f, -2.0f);
  // While the character is entering, the sequence sets the camera but its clock does not start.
  // This call is not among the 257 frames counted at the end.
  pc_->m_nState = PC_STATE_ENTERING;
  EXPECT_EQ(pc_->RunStartSequence(1.0f / 64.0f), 1);
  EXPECT_EQ(camera.m_fDistanceExtra, 7.0f) << "waiting: the camera high";
  EXPECT_EQ(camera.m_fFovFactor, 0.5f);

  pc_->m_nState = PC_STATE_START_POSE;
  // 1/64 s is exact in binary, so the frames add up without rounding: 64 frames are 1 s and 160
  // frames are 2.5 s.
  const float frame = 1.0f / 64.0f;
  for (int i = 0; i < 64; ++i) EXPECT_EQ(pc_->RunStartSequence(frame), 1);
  EXPECT_EQ(camera.m_fDistanceExtra, 5.0f) << "one second in: the camera comes down";
  EXPECT_EQ(pc_->m_vPosition.y, 9.0f) << "the character waits in the craft";
  for (int i = 0; i < 96; ++i) pc_->RunStartSequence(frame);  // 2.5 s
  EXPECT_EQ(camera.m_fDistanceExtra, 0.0f);
  EXPECT_NEAR(camera.m_fFovFactor, 0.4f, 1e-5f);
  EXPECT_NEAR(pc_->m_vPosition.y, 2.0f, 1e-5f) << "falling out of the craft";
  // The place was x = 4 and z = -2, whose sum of 2 is unchanged after the fall.
  EXPECT_EQ(pc_->m_vPosition.x + pc_->m_vPosition.z, 2.0f) << "straight down";
  EXPECT_NE(pc_->m_pStartUfo->GetState(0), 0) << "the craft runs";
  // If the sequence started the craft anew in each frame, its clock would be reset and could not
  // go past this value.
  const float craft_clock = pc_->m_pStartUfo->m_fClock;
  pc_->RunStartSequence(frame);
  EXPECT_GT(pc_->m_pStartUfo->m_fClock, craft_clock) << "started once, not again every frame";
  for (int i = 0; i < 96; ++i) pc_->RunStartSequence(frame);  // past 4 s
  EXPECT_EQ(pc_->m_vPosition.y, 0.0f) << "landed";
  // The frames in the start pose are 64 + 96 + 1 + 96 = 257, a little over 4 seconds.
  EXPECT_NEAR(pc_->m_fStartTime2, 257.0f / 64.0f, 1e-5f);
  // The camera is a local of this test and ends before TearDown releases the character.
  pc_->m_pCamera = nullptr;
}

// The character pass of a dressed character in front of the default camera.
class PcOverlayDraw : public PcEffects {
 protected:
  void SetUp() override {
    PcEffects::SetUp();
    const INT looks[PC_LOOK_COUNT - 1] = {10, 3, 2, 3, 5, 0};
    pc_->CreateEffects(nullptr, 0, looks);
    pc_->SetPosition(0.0f, -0.375f, 2.25f);
    pc_->SetRotation(0.0f, 0.0f, 0.0f);
    // The name tag is hidden so that its picture cannot cover the pixels read from the body.
    pc_->m_pNameTag->m_bVisible = 0;
    // The base class's update is called by name: it brings the body's frames up to date without
    // running the character's own step.
    pc_->zyvActor::Update(0.0f);
  }
  D3DCOLOR BodyPixel() {
    DrawPass([&] { pc_->RenderOverlay(0.0f); });
    // A point on the front of the body, 0.2 above the place where the character stands and 0.15
    // towards the camera.
    return PixelAt(0.0f, -0.375f + 0.2f, 2.25f - 0.15f);
  }
};

TEST_F(PcOverlayDraw, TheBodyShowsByItsStatuses) {
  const D3DCOLOR body = PaintOf(*pc_, "eggro05_idle01_body.vmh");
  EXPECT_TRUE(Near(BodyPixel(), body)) << "a plain character";
  SaveShot("pc_overlay_plain");

  // The flags are set directly on the effects and cleared before the next one, so each black pixel
  // has a single cause.
  pc_->m_pFreezeFx->m_bActive = 1;
  EXPECT_TRUE(Near(BodyPixel(), 0xFF000000u)) << "frozen: the ice is the effect pass's";
  pc_->m_pFreezeFx->m_bActive = 0;
  pc_->m_pChickenFx->m_bActive = 1;
  EXPECT_TRUE(Near(BodyPixel(), 0xFF000000u)) << "a chicken";
  pc_->m_pChickenFx->m_bActive = 0;

  pc_->m_bInvisible = 1;
  EXPECT_TRUE(Near(BodyPixel(), 0xFF000000u)) << "an invisible remote character";
  pc_->m_bLocal = 1;
  const D3DCOLOR faint = BodyPixel();
  SaveShot("pc_overlay_invisible_local");
  // Two checks enclose the faint body: it differs from the empty frame and also from the body's
  // full colour.
  EXPECT_FALSE(Near(faint, 0xFF000000u)) << "the local player sees himself";
  EXPECT_FALSE(Near(faint, body, 8)) << "but only at transparency 150";
  pc_->m_bInvisible = 0;

  pc_->m_bInactive = 1;
  EXPECT_TRUE(Near(BodyPixel(), 0xFF000000u)) << "inactive: nothing";
  pc_->m_bInactive = 0;

  // An observer's own character is not drawn; the players he watches are.
  world_.m_bObserver = 1;
  EXPECT_TRUE(Near(BodyPixel(), 0xFF000000u)) << "the observer's own character";
  pc_->m_bLocal = 0;
  EXPECT_TRUE(Near(BodyPixel(), body)) << "a player the observer watches";
  world_.m_bObserver = 0;
}

TEST_F(PcOverlayDraw, AShieldedCharacterShowsItsShieldHalfAUnitUp) {
  pc_->SetShield(1, 0);
  // A step of zero time is enough to bring the shield to its character before it is drawn.
  pc_->m_pShieldFx->Update(0.0f);
  DrawPass([&] {
    pc_->RenderOverlay(0.0f);
    pc_->RenderEffects(0.0f);
  });
  SaveShot("pc_shielded");
  // The effect pass is drawn once more without the body, so the colour read below can come from
  // this pass alone.
  DrawPass([&] { pc_->RenderEffects(0.0f); });
  SaveShot("pc_shield_pass");
  EXPECT_TRUE(Near(PixelAt(0.0f, -1.0f, 9.0f), 0xFF00FFFFu)) << "the shield in the effect pass";
}

TEST_F(PcOverlayDraw, ATransformedCharacterShowsOnlyItsFormBodyOnceItHasFadedIn) {
  pc_->SetTransform(1, 1);
  // The time of the spin is set directly instead of stepping the character through it, and the
  // form body gets its 1.3 s separately below. Both have to be over before the overlay shows the
  // new body.
  pc_->m_fSpinTime = 1.0f;
  ChangeCharacter* body = pc_->m_pFormBody1;
  body->SetPosition(0.0f, -1.5f, 9.0f);
  body->SetRotation(0.0f, 0.0f, 0.0f);
  body->Update(1.3f);  // past its fade-in
  const D3DCOLOR hero = PaintOf(*body, "hero_idle.vmh");
  ASSERT_NE(hero, 0u);
  DrawPass([&] { pc_->RenderOverlay(0.0f); });
  SaveShot("pc_transformed");
  EXPECT_TRUE(Near(PixelAt(0.0f, -1.5f + 0.5f, 9.0f - 0.3f), hero)) << "the first form's body";
}

TEST_F(PcOverlayDraw, AGrownOrShrunkCharactersDisguiseCubeKeepsItsSizeFrameAfterFrame) {
  struct Row {
    INT grown, shrunk;
    float scale;
  } const rows[] = {{1, 0, 3.0f}, {0, 1, 0.35f}};
  for (const Row& row : rows) {
    pc_->m_bGrown = row.grown;
    pc_->m_bShrunk = row.shrunk;
    pc_->SetScale(row.scale, row.scale, row.scale);
    pc_->SetCubeDisguise(1);
    // The size given when the disguise goes on is the measure. If each update multiplied it by the
    // scale again, five frames would make a grown cube 3^5 = 243 times larger.
    const float shown = pc_->m_pCubeMesh->m_vScale.y;
    for (int frame = 0; frame < 5; ++frame) pc_->m_pCubeMesh->Update(0.05f);
    EXPECT_FLOAT_EQ(pc_->m_pCubeMesh->m_vScale.x, shown) << "grown " << row.grown;
    EXPECT_FLOAT_EQ(pc_->m_pCubeMesh->m_vScale.y, shown) << "grown " << row.grown;
    // The matrix of the drawn node is checked too, since it could drift while m_vScale stays
    // right.
    EXPECT_FLOAT_EQ(pc_->m_pCubeMesh->m_pMesh->Node()->local._22, shown) << "grown " << row.grown;
  }
}

TEST_F(PcOverlayDraw, ADisguisedCharacterShowsItsCubeAtItsBodysSize) {
  struct Row {
    INT grown;
    float scale;
  } const rows[] = {{0, 1.0f}, {1, 3.0f}};
  for (const Row& row : rows) {
    pc_->m_bGrown = row.grown;
    // The scale is set before the disguise goes on, because the cube is given the body's size in
    // that call.
    pc_->SetScale(row.scale, row.scale, row.scale);
    pc_->SetCubeDisguise(1);
    EXPECT_FLOAT_EQ(pc_->m_pCubeMesh->m_vScale.y, row.scale) << "grown " << row.grown;
  }
  // The loop leaves the character grown, so it is brought back to its normal size and disguised
  // again before the cube is drawn.
  pc_->m_bGrown = 0;
  pc_->SetScale(1.0f, 1.0f, 1.0f);
  pc_->SetCubeDisguise(1);
  pc_->m_pCubeMesh->Update(0.0f);
  DrawPass([&] { pc_->RenderEffects(0.0f); });
  SaveShot("pc_disguise_pass");
  EXPECT_FALSE(Near(PixelAt(0.0f, -0.5f, 9.0f), 0xFF000000u)) << "the cube in the effect pass";
  // Both passes together are drawn for the saved picture; no pixel of it is checked.
  DrawPass([&] {
    pc_->RenderOverlay(0.0f);
    pc_->RenderEffects(0.0f);
  });
  SaveShot("pc_disguised");
}

}  // namespace
