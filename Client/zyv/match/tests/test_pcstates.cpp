// A loaded player character from the data kit: what its load builds and its release
// frees, and its state machine run frame by frame with its sounds, messages and HUD calls
// recorded and its random draws pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "avatar/accessorymodels.h"
#include "character_hud.h"
#include "avatar/avatarmodel.h"
#include "avatar/changecharacter.h"
#include "avatar/partloading.h"
#include "avatar/parttables.h"
#include "fx/zyveggshadow.h"
#include "fx/zyvpunchef.h"
#include "fx/zyvshieldfx.h"
#include "kzmemory.h"
#include "match/cubegrid.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/zyvcube.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "shell/cameracontroller.h"
#include "shell/gamerandom.h"
#include "shell/worldquery.h"
#include "testsupport/engine_scene.h"
#include "testsupport/stand_ins.h"

namespace {

// Records what the character asks of its outlet. No sound here ends by itself: it stays in
// `playing` until StopSound, so Playing tells whether a loop was left on, while Played tells
// whether a sound was ever started.
class StateOutlet : public CharacterOutlet {
 public:
  struct State {
    INT prev, state, saved, bits;
  };
  void LoadSound(int id) override { loaded.push_back(id); }
  void PlaySound(int id, const __KZVECTOR&) override {
    played.push_back(id);
    // A sound started twice is listed once as playing but twice as played, so tests can count the
    // starts and one stop still silences it.
    if (!Playing(id)) playing.push_back(id);
  }
  void StopSound(int id) override {
    // A stop is recorded even if the sound was not playing. The release test depends on this, as
    // it expects stops for loops that never started.
    stopped.push_back(id);
    playing.erase(std::remove(playing.begin(), playing.end(), id), playing.end());
  }
  int IsSoundPlaying(int id) override { return Playing(id) ? 1 : 0; }
  void BroadcastState(INT prev, INT state, INT saved, INT bits, const __KZVECTOR&) override {
    states.push_back({prev, state, saved, bits});
  }
  void SendRevival(const __KZVECTOR& at) override { revivals.push_back(at); }
  INT RoomMode() override { return room_mode; }

  bool Playing(int id) const { return std::find(playing.begin(), playing.end(), id) != playing.end(); }
  bool Played(int id) const { return std::find(played.begin(), played.end(), id) != played.end(); }

  std::vector<int> loaded, played, stopped, playing;
  std::vector<State> states;
  std::vector<__KZVECTOR> revivals;
  INT room_mode = 0;
};

// Records only the calls that the tests look at. The empty overrides accept the other HUD calls
// and drop them, so the character can be run with a HUD that has no pictures or widgets behind it.
class StateHud : public CharacterHud {
 public:
  void ShowPiece(INT show) override { pieces.push_back(show); }
  void PickRandomTip() override { ++tips; }
  void ShowModeWidgets(INT show, float progress) override { widgets.push_back({show, progress}); }
  void SetSlotRect(INT index, INT cell) override { slot_rects.push_back({index, cell}); }
  void SetArmSlot(INT, INT, INT, float, INT) override {}
  void SetArmTimer(INT, INT, float) override {}
  void SetSlotsVisible(INT) override {}
  void ResetCounter(INT) override {}
  void SetSpecialGauge(INT, INT) override {}

  struct Widgets {
    INT show;
    float progress;
  };
  std::vector<INT> pieces;
  int tips = 0;
  std::vector<Widgets> widgets;
  std::vector<std::pair<INT, INT>> slot_rects;
};

// The draws the character takes, in order; past the list, 0. Counted.
std::vector<int> g_draws;
// Draws past the end of the list are counted too, so a test can give three draws and still find
// that 64 were taken.
size_t g_drawn = 0;
int PinnedDraw() { return g_drawn < g_draws.size() ? g_draws[g_drawn++] : (++g_drawn, 0); }

// A player standing wherever it is asked about, within `reach` of `m_vPosition`; everywhere
// with a negative reach.
class Blocker : public PlayerLike {
 public:
  // Returning itself marks the asked place as taken. The distance leaves out the height, and a
  // reach of 0 still takes the exact point, so tests that want the blocker out of the way also
  // move it far off.
  zyvActor* CollisionTest(zyvActor*, __KZVECTOR* position, float, __KZVECTOR*, void*) override {
    if (reach < 0.0f) return this;
    const float dx = position->x - m_vPosition.x, dz = position->z - m_vPosition.z;
    return std::sqrt(dx * dx + dz * dz) <= reach ? this : nullptr;
  }
  float reach = -1.0f;
};

// The speed ability is a percentage: 120 becomes a speed factor of 1.2 in the load test. The HP of
// 300 and the booster energy of 400 differ from the fresh character's 500, so a refill from the
// record can be told from the defaults.
const AbilityRecord kStateAbility = {300.0f, 120.0f, 400.0f, 1};
// Kind 3 fixes the voices expected below: hits 173 to 176 and the down voice 177.
const INT kAvatar = 3;

// Each test starts with a local character that is made but not loaded, so it can still change
// looks and arm slots, which Load reads. The outlet, HUD and worlds are members of the fixture and
// outlive the character that points to them.
class PcTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    match_.m_pMatchHud = &hud_;
    g_draws.clear();
    g_drawn = 0;
    SetGameRandomSource(&PinnedDraw);
    pc_ = MakeCharacter();
  }
  // The character goes first, while the map and the world it points to still exist. The random
  // source is put back at the end, as it is global and would otherwise feed pinned draws to later
  // tests.
  void TearDown() override {
    if (pc_ != nullptr) pc_->Release();
    pc_.reset();
    if (map_ != nullptr) map_->zyvActor::Release();
    map_.reset();
    match_.m_pMap = nullptr;
    world_.Close();
    SetGameRandomSource(nullptr);
    EngineSceneTest::TearDown();
  }

  // Gives a character with body colour 2 and avatar kind 3 that is not loaded. The caller has to
  // release one that it keeps outside pc_, since TearDown knows only pc_. With `local` 0 it stands
  // for another player's character.
  std::unique_ptr<zyvPC> MakeCharacter(int local = 1, INT selector = 0) {
    auto pc = std::make_unique<zyvPC>();
    pc->m_pOutlet = &outlet_;
    pc->m_bLocal = local;
    pc->m_pWorld = &world_;
    pc->m_pMatchWorld = &match_;
    const INT look[PC_LOOK_COUNT] = {0, 2, kAvatar, 0, 0, selector, 0};
    std::copy(look, look + PC_LOOK_COUNT, pc->m_nLook);
    pc->SetAbilities(kStateAbility);
    return pc;
  }

  // One frame: the meshes advance, then the state machine runs.
  void Frame(float seconds = 0.1f) {
    zyvActor* parts[PC_PART_COUNT];
    pc_->Parts(parts);
    // The qualified calls run only the base class's step on the body and its parts. The
    // character's own Update with its physics stays out, so nothing ends a boost or moves the body
    // unless the test asks for it. Parts may be null before a load.
    pc_->zyvActor::Update(seconds);
    for (zyvActor* part : parts)
      if (part != nullptr) part->zyvActor::Update(seconds);
    pc_->UpdateState(seconds);
  }
  // Frames until `done` holds, at most `limit`; whether it held.
  template <class Condition>
  bool RunUntil(Condition done, int limit = 100) {
    // The condition is tested before each frame, so one that already holds runs none, and once
    // more after the last frame. With the default step the limit of 100 frames is ten seconds.
    for (int frame = 0; frame < limit; ++frame) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  INT BodyMotion() const { return zyvPC::CurrentMotion(pc_.get()); }

  StateOutlet outlet_;
  StateHud hud_;
  WorldQuery world_;
  MatchWorld match_;
  std::unique_ptr<zyvPC> pc_;
  std::unique_ptr<zyvMap> map_;
  CameraController camera_;
};

// ---- load and release ----

TEST_F(PcTest, LoadDressesTheBodyWithPartsArmsAndTheDefaultSlot) {
  camera_.Init();
  pc_->Load();
  ASSERT_NE(pc_->Model(), nullptr);
  // The name is searched for within the stored file name, so a folder in front of it does not
  // matter.
  EXPECT_NE(pc_->m_pMesh->m_strMeshFile.find(BodyMeshName(2)), std::string::npos);
  ASSERT_NE(pc_->m_pMesh->m_pAnimation, nullptr);
  EXPECT_GE(pc_->m_pMesh->m_pAnimation->unit_count, 91u);
  EXPECT_EQ(BodyMotion(), 1);
  for (zyvActor* part : {static_cast<zyvActor*>(pc_->m_pHand), static_cast<zyvActor*>(pc_->m_pAvatar),
                         static_cast<zyvActor*>(pc_->m_pHelmet)}) {
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->Model(), nullptr);
  }
  EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pHand), 1);
  // The bag and goggle actors exist even when nothing is worn, only without a model. Code that
  // goes over the parts has to test the model and not just the pointer.
  ASSERT_NE(pc_->m_pBag, nullptr);
  EXPECT_EQ(pc_->m_pBag->Model(), nullptr) << "no back item worn";
  ASSERT_NE(pc_->m_pGoggle, nullptr);
  ASSERT_NE(pc_->m_pFormBody1, nullptr);
  ASSERT_NE(pc_->m_pFormBody2, nullptr);
  EXPECT_EQ(pc_->m_pFormBody1->m_nKind, 0);
  EXPECT_EQ(pc_->m_pFormBody2->m_nKind, 1);
  EXPECT_GT(pc_->m_fBodyHeight, 0.0f);

  // The helmet hangs on the avatar's head, the avatar on the body's.
  const __VYRVMHFRAME* head = zyvActor::MeshFindFrame(pc_->Model(), "Head");
  const __VYRVMHFRAME* avatar_root = zyvActor::MeshFindFrame(pc_->m_pAvatar->Model(), "avatar_Bip01");
  const __VYRVMHFRAME* head_nub = zyvActor::MeshFindFrame(pc_->m_pAvatar->Model(), "avatar_Bip01_HeadNub");
  const __VYRVMHFRAME* helmet = zyvActor::MeshFindFrame(pc_->m_pHelmet->Model(), "avatar_Bone01");
  ASSERT_TRUE(head && avatar_root && head_nub && helmet);
  // The parts hang on the body in two ways. The avatar and the helmet hold a pointer to the world
  // matrix of the frame above them, while the hand's head frame is a child of the body's. Both
  // point into another model, so they have to be bound again whenever one of the meshes is
  // exchanged.
  EXPECT_EQ(avatar_root->parent_matrix, &head->world);
  const __VYRVMHFRAME* hand_head = zyvActor::MeshFindFrame(pc_->m_pHand->Model(), "Head");
  ASSERT_NE(hand_head, nullptr);
  EXPECT_EQ(hand_head->parent, head) << "the hand is bound as a child of the head";
  EXPECT_EQ(helmet->parent_matrix, &head_nub->world);

  ASSERT_EQ(pc_->m_RocketArms.size(), 5u);
  for (size_t i = 0; i < pc_->m_RocketArms.size(); ++i) {
    const zyvRocketArm* arm = pc_->m_RocketArms[i];
    EXPECT_EQ(arm->m_bIdle, 1) << i;
    EXPECT_EQ(arm->m_pOwner, pc_.get()) << i;
    EXPECT_EQ(arm->m_pWorld, &world_) << i;
    EXPECT_EQ(arm->m_nArmIndex, static_cast<INT>(i));
    EXPECT_EQ(arm->m_nKind, 1) << i;
  }
  EXPECT_EQ(pc_->m_nArmType, 2);
  EXPECT_EQ(pc_->m_nWeapon, 0);

  // No slot was added before the load, so Load put in the default of body colour 2. It holds
  // weapon 0, which has no HUD picture, and so no slot rectangle is set.
  ASSERT_EQ(pc_->m_ArmSlots.size(), 1u) << "only the default slot of the body colour";
  EXPECT_EQ(pc_->m_ArmSlots[0].nWeapon, 0);
  EXPECT_EQ(pc_->m_ArmSlots[0].nUnlimited, 0) << "weapon 0 is not unlimited: its rounds count";
  EXPECT_EQ(pc_->m_ArmSlots[0].nRange, PcDefaultArmSlot(2).nRange);
  EXPECT_TRUE(hud_.slot_rects.empty());

  EXPECT_FLOAT_EQ(pc_->m_fHp, 300.0f);
  EXPECT_FLOAT_EQ(pc_->m_fBp, 400.0f);
  EXPECT_FLOAT_EQ(pc_->m_fSpeedFactor, 1.2f);
  EXPECT_EQ(pc_->m_nArmSlot, 0);
  // Kind 3 starts at 158 + 5 * 3 = 173. The search wants the four hit voices in one run, and the
  // absence of 232, kind 14's down voice, shows that the other kinds' voices are not loaded along
  // with them.
  const std::vector<int> voices = {173, 174, 175, 176};
  EXPECT_TRUE(std::search(outlet_.loaded.begin(), outlet_.loaded.end(), voices.begin(), voices.end()) !=
              outlet_.loaded.end());
  EXPECT_EQ(std::count(outlet_.loaded.begin(), outlet_.loaded.end(), 232), 0);
  EXPECT_EQ(std::vector<int>(outlet_.loaded.end() - 4, outlet_.loaded.end()), (std::vector<int>{59, 58, 57, 60}));
  ASSERT_NE(pc_->m_pRunSmoke, nullptr);
  ASSERT_NE(pc_->m_pPunchFx, nullptr);
  EXPECT_EQ(pc_->m_pPunchFx->m_bAimCounter, 1);

  // The stage hands out two different things: the body and the run smoke get the controller, while
  // the helmet and the body's mesh get the camera inside it.
  pc_->AttachToStage(&camera_);
  EXPECT_EQ(pc_->m_pCamera, &camera_);
  EXPECT_EQ(pc_->m_pHelmet->m_pCamera, camera_.m_pCamera);
  EXPECT_EQ(pc_->m_pMesh->m_pCamera, camera_.m_pCamera);
  EXPECT_EQ(pc_->m_pRunSmoke->m_pCameraController, &camera_);

  pc_->Release();
  // TearDown releases this same character a second time, so each pointer has to be null by then or
  // its object would be freed twice.
  for (const void* freed : {static_cast<const void*>(pc_->m_pHand), static_cast<const void*>(pc_->m_pAvatar),
                            static_cast<const void*>(pc_->m_pHelmet), static_cast<const void*>(pc_->m_pBag),
                            static_cast<const void*>(pc_->m_pGoggle), static_cast<const void*>(pc_->m_pFormBody1),
                            static_cast<const void*>(pc_->m_pFormBody2), static_cast<const void*>(pc_->m_pRunSmoke),
                            static_cast<const void*>(pc_->m_pPunchFx)})
    EXPECT_EQ(freed, nullptr);
  EXPECT_TRUE(pc_->m_RocketArms.empty());
  for (int loop : {55, 286, 288, 235, 236, 252, 58, 60})
    EXPECT_NE(std::find(outlet_.stopped.begin(), outlet_.stopped.end(), loop), outlet_.stopped.end()) << loop;
  camera_.CloseCamera();
}

TEST_F(PcTest, ReleaseFreesEverythingLoadMade) {
  // The recorder's lists would grow with the tracked memory: the game's silent outlet.
  CharacterOutlet silent;
  // The first round fills the engine's shared caches (textures by file name).
  pc_->m_pOutlet = &silent;
  pc_->Load();
  pc_->Release();
  pc_.reset();
  // Measured after a whole round of load and release, so what the shared caches keep is already in
  // the figure. From here on any difference is memory that the character itself did not give back.
  const DWORD before = KZMemoryGetUsedSize();
  pc_ = MakeCharacter();
  pc_->m_pOutlet = &silent;
  pc_->Load();
  // Shows that the counter sees the load at all; without it the equality below could hold for a
  // load that did nothing.
  EXPECT_GT(KZMemoryGetUsedSize(), before);
  pc_->Release();
  pc_.reset();
  EXPECT_EQ(KZMemoryGetUsedSize(), before);

  // Deleted without its release, the character frees its body all the same and touches
  // no sound (the sound manager may be gone by then).
  pc_ = MakeCharacter();
  pc_->m_pOutlet = &silent;
  pc_->Load();
  pc_.reset();
  EXPECT_EQ(KZMemoryGetUsedSize(), before);
  // This time the recording outlet stays in place, because the point is the sounds and not the
  // memory. The list is cleared after the load so that only stops made by the destructor could
  // appear.
  pc_ = MakeCharacter();
  pc_->Load();
  outlet_.stopped.clear();
  pc_.reset();
  EXPECT_TRUE(outlet_.stopped.empty());
}

TEST_F(PcTest, EquippedArmsMarkTheFirstUnlimitedAndPlaceTheirHudPictures) {
  ArmSlot slot = PcDefaultArmSlot(0);
  slot.nWeapon = 5;
  // All three slots start with 7, as the same struct is changed and added again. After the load
  // the first armed slot has -1, the second 0, and the bare one still 7.
  slot.nUnlimited = 7;
  pc_->AddArmSlot(slot);
  slot.nWeapon = 12;
  pc_->AddArmSlot(slot);
  slot.nWeapon = 0;
  pc_->AddArmSlot(slot);
  pc_->Load();
  ASSERT_EQ(pc_->m_ArmSlots.size(), 3u) << "no default slot added";
  EXPECT_EQ(pc_->m_ArmSlots[0].nUnlimited, -1);
  EXPECT_EQ(pc_->m_ArmSlots[1].nUnlimited, 0);
  EXPECT_EQ(pc_->m_ArmSlots[2].nUnlimited, 7) << "a bare slot keeps its value";
  // The picture cell is one below the weapon number: 5 gives 4 and 12 gives 11. The bare third
  // slot places none.
  EXPECT_EQ(hud_.slot_rects, (std::vector<std::pair<INT, INT>>{{0, 4}, {1, 11}}));

  // A remote character places nothing on the HUD.
  hud_.slot_rects.clear();
  auto remote = MakeCharacter(0);
  slot.nWeapon = 5;
  remote->AddArmSlot(slot);
  remote->Load();
  EXPECT_EQ(remote->m_ArmSlots[0].nUnlimited, -1);
  EXPECT_TRUE(hud_.slot_rects.empty());
  remote->Release();
}

// Whatever the first slot holds is the arm in hand from the load: its type fires the first
// shots, its weapon shows in the hand (bound to the head again) and colours the flash, as
// an arm change to it would leave them. A first slot without a weapon keeps the defaults.
TEST_F(PcTest, TheFirstSlotsArmIsHeldFromTheLoad) {
  const struct {
    INT weapon;  // the first slot's weapon number (0: the bare default, -1: an empty slot)
    INT type, k;
  } cases[] = {{1, 4, 0}, {2, 2, 1}, {3, 5, 2}, {6, 6, 5}, {0, 2, 0}, {-1, 2, 0}};
  // For an armed slot m_nWeapon is one below the slot's number, so 6 gives 5. The arm type follows
  // no such step and comes from the weapon: 1 is of type 4, 2 of type 2 and 3 of type 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weapon);
    auto pc = MakeCharacter();
    ArmSlot slot = PcDefaultArmSlot(0);
    slot.nWeapon = c.weapon;
    pc->AddArmSlot(slot);
    pc->Load();
    EXPECT_EQ(pc->m_nArmSlot, 0);
    EXPECT_EQ(pc->m_nArmType, c.type);
    EXPECT_EQ(pc->m_nWeapon, c.k);
    ASSERT_NE(pc->m_pPunchFx, nullptr);
    const bool armed = c.weapon > 0;
    // An armed slot sets the flash to one below its arm type, so weapon 3 of type 5 gives 4.
    // Without a weapon the flash stays 0, although the default type 2 would give 1 by the same
    // rule.
    EXPECT_EQ(pc->m_pPunchFx->m_nKind, armed ? c.type - 1 : 0) << "the flash of the weapon";
    EXPECT_EQ(pc->m_pPunchFx->m_nWeaponClass, c.k);
    if (armed) {
      const HandModel& hand = *pc->m_pHand;
      EXPECT_EQ(hand.m_nIndex, c.k);
      EXPECT_EQ(hand.m_pMesh->m_strMeshFile, hand.m_Parts[c.k].m_pMesh->m_strMeshFile) << "the weapon in hand";
      const __VYRVMHFRAME* head = zyvActor::MeshFindFrame(pc->Model(), "Head");
      const __VYRVMHFRAME* hand_head = zyvActor::MeshFindFrame(hand.Model(), "Head");
      ASSERT_TRUE(head && hand_head);
      EXPECT_EQ(hand_head->parent, head) << "the weapon hangs on the head";
      EXPECT_EQ(pc->m_RocketArms[0]->m_nWeapon, c.k) << "the next fist is the weapon's";
    }
    pc->Release();
  }
}

TEST_F(PcTest, ValuesOutsideTheTablesLoadTheDefaultsAndSelectorFiveNoMotions) {
  // Replaces the character from SetUp, which was never loaded and so needs no release. Selector 5
  // leaves the mesh without an animation, and the looks below all lie outside their tables.
  pc_ = MakeCharacter(1, 5);
  pc_->m_nLook[PC_LOOK_BODY_COLOUR] = 60;
  pc_->m_nLook[PC_LOOK_AVATAR] = 20;
  pc_->m_nLook[PC_LOOK_BACK_ITEM] = 999;
  pc_->m_nLook[PC_LOOK_GOGGLE] = -3;
  pc_->Load();
  ASSERT_NE(pc_->Model(), nullptr);
  EXPECT_NE(pc_->m_pMesh->m_strMeshFile.find(BodyMeshName(0)), std::string::npos) << "body colour 0";
  EXPECT_EQ(pc_->m_pMesh->m_pAnimation, nullptr) << "selector 5 loads no motion set";
  EXPECT_EQ(BodyMotion(), -1);
  ASSERT_EQ(pc_->m_ArmSlots.size(), 1u);
  EXPECT_EQ(pc_->m_ArmSlots[0].nRange, PcDefaultArmSlot(0).nRange);
  // The range covers the voices of all fifteen kinds, from kind 0's first hit voice to kind 14's
  // down voice.
  for (int id = 158; id <= 232; ++id)
    EXPECT_EQ(std::count(outlet_.loaded.begin(), outlet_.loaded.end(), id), 0) << "no voices for kind 20: " << id;
  ASSERT_EQ(pc_->m_RocketArms.size(), 5u);
  // A frame of each state runs without motions.
  for (INT state : {0, 2, 5, 6, 7, 8, 11, 15, 17}) {
    // The state is written directly, so each one is run without having been entered properly and
    // without any motion to wait for. This keeps the state machine from relying on an animation
    // being there.
    pc_->m_nState = state;
    Frame();
  }
}

// The back item and goggles looks count their models from 1, 0 wearing none; a look no
// model has, down to the int's limits, wears none as well.
TEST_F(PcTest, BackItemAndGogglesLooksThatNoModelHasLoadNothing) {
  struct Row {
    INT look;
    const char* bag;
    const char* goggles;
  };
  // The rows lie on both sides of each limit. They need more bags than goggles: at GOGGLE_COUNT +
  // 1 a bag is still found but no goggles. At INT_MIN the range has to be tested before the 1 is
  // taken off, as the subtraction would overflow.
  const Row rows[] = {
      {INT_MIN, nullptr, nullptr},
      {-1, nullptr, nullptr},
      {0, nullptr, nullptr},
      {1, BagMeshName(0), GoggleMeshName(0)},
      {GOGGLE_COUNT, BagMeshName(GOGGLE_COUNT - 1), GoggleMeshName(GOGGLE_COUNT - 1)},
      {GOGGLE_COUNT + 1, BagMeshName(GOGGLE_COUNT), nullptr},
      {BAG_COUNT, BagMeshName(BAG_COUNT - 1), nullptr},
      {BAG_COUNT + 1, nullptr, nullptr},
      {INT_MAX, nullptr, nullptr},
  };
  // A null name stands for nothing worn. The failed assertion inside leaves only this lambda, so
  // the remaining checks and the release of the character still run.
  auto expect_worn = [](const zyvActor& part, const char* mesh) {
    if (mesh == nullptr) {
      EXPECT_EQ(part.Model(), nullptr);
      return;
    }
    ASSERT_NE(part.Model(), nullptr);
    EXPECT_NE(part.m_pMesh->m_strMeshFile.find(mesh), std::string::npos) << mesh;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.look);
    std::unique_ptr<zyvPC> pc = MakeCharacter(0);
    pc->m_nLook[PC_LOOK_BACK_ITEM] = row.look;
    pc->m_nLook[PC_LOOK_GOGGLE] = row.look;
    pc->Load();
    expect_worn(*pc->m_pBag, row.bag);
    expect_worn(*pc->m_pGoggle, row.goggles);
    pc->Release();
  }
}

// ---- states ----

TEST_F(PcTest, BoostGoesFromStartThroughRiseAndTopToLandingAndIdle) {
  pc_->Load();
  pc_->SetMoveBits(PC_MOVE_FORWARD);
  pc_->RequestState(PC_STATE_BOOST_START, 0);
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_BOOST_START);
  EXPECT_EQ(BodyMotion(), 6);
  EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pHand), 6);
  EXPECT_TRUE(outlet_.Played(57));
  // The boost bit is only queued while the start motion plays. It reaches m_nMoveFlags with the
  // change to rising, so the character keeps its walking bits until it leaves the ground.
  EXPECT_EQ(pc_->m_nPendingMoveBits, PC_MOVE_FORWARD | PC_MOVE_BOOST);
  ASSERT_FALSE(outlet_.states.empty());
  EXPECT_EQ(outlet_.states.back().prev, PC_STATE_IDLE);
  EXPECT_EQ(outlet_.states.back().state, PC_STATE_BOOST_START);

  ASSERT_TRUE(RunUntil([&] { return pc_->m_nState == PC_STATE_BOOST_RISING; }));
  EXPECT_EQ(pc_->m_nMoveFlags, PC_MOVE_FORWARD | PC_MOVE_BOOST);
  EXPECT_EQ(BodyMotion(), 7);
  EXPECT_TRUE(outlet_.Playing(58));
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_BOOST_RISING) << "the physics step ends the rise";

  // Frame runs no physics, so the test makes the two requests that the character's movement would
  // otherwise cause: the top of the rise and the landing.
  pc_->RequestState(PC_STATE_BOOST_TOP, 0);
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_BOOST_TOP);
  pc_->RequestLanding();
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_LANDING);
  EXPECT_EQ(BodyMotion(), 8);
  EXPECT_FALSE(outlet_.Playing(58));
  EXPECT_TRUE(outlet_.Played(59));
  ASSERT_TRUE(RunUntil([&] { return pc_->m_nState == PC_STATE_IDLE; }));
  EXPECT_EQ(pc_->m_nMoveFlags & PC_MOVE_BOOST, 0);
  EXPECT_FLOAT_EQ(pc_->m_fJumpTime, 0.0f);

  // A change of the move bits also sends a message, with the same state as before. Repeats are
  // folded together so that only the order of the states is compared.
  std::vector<INT> path;
  for (const auto& sent : outlet_.states)
    if (path.empty() || path.back() != sent.state) path.push_back(sent.state);
  EXPECT_EQ(path, (std::vector<INT>{2, 3, 4, 5, 0}));
}

TEST_F(PcTest, AttackPlaysTheArmsMotionAndSoundThenReturnsToIdle) {
  // The motions follow PcAttackMotion: arm type 5 going left with pitch 0.5 is 16 + 1 + 15 = 32.
  // An extra shot ignores the arm held and takes the plain motion 13 and sound 56 without recoil,
  // though the arm type is 3.
  const struct {
    INT arm_type, bits, extra;
    float pitch;
    INT motion;
    int sound;
    float recoil;
  } cases[] = {
      {3, PC_MOVE_FORWARD, 0, 0.0f, 43, 237, 0.45f},
      {5, PC_MOVE_LEFT, 0, 0.5f, 32, 238, 0.0f},
      {2, 0, 0, 0.0f, 55, 237, 0.45f},
      {3, PC_MOVE_FORWARD, 1, 0.0f, 13, 56, 0.0f},
      {1, PC_MOVE_BACK, 0, -1.0f, 21, 56, 0.0f},
  };
  camera_.Init();
  pc_->Load();
  pc_->AttachToStage(&camera_);
  for (const auto& c : cases) {
    outlet_.played.clear();
    pc_->m_nArmType = c.arm_type;
    pc_->m_bExtraShot = c.extra;
    pc_->m_fAimPitch = c.pitch;
    pc_->m_nMoveFlags = c.bits;
    // Bits still queued from the row before would replace the ones just set when the attack
    // starts.
    pc_->m_nPendingMoveBits = PC_MOVE_NONE_PENDING;
    pc_->RequestState(PC_STATE_ATTACK, 0);
    Frame();
    ASSERT_EQ(pc_->m_nState, PC_STATE_ATTACK) << c.motion;
    EXPECT_EQ(BodyMotion(), c.motion);
    EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pHand), c.motion);
    EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pAvatar), c.motion);
    // The whole list is compared, so a second sound in the same frame fails as well as a wrong
    // one.
    EXPECT_EQ(outlet_.played, std::vector<int>{c.sound}) << c.motion;
    EXPECT_FLOAT_EQ(camera_.m_fRecoil[0], c.recoil) << c.motion;
    if (c.bits == 0) {
      EXPECT_EQ(pc_->m_nMoveFlags, PC_MOVE_DISABLED) << "a standing attack stops the character";
    }
    Frame();
    EXPECT_EQ(outlet_.played.size(), 1u) << "the attack starts once";
    ASSERT_TRUE(RunUntil([&] { return pc_->m_nState == PC_STATE_IDLE; })) << c.motion;
    EXPECT_FLOAT_EQ(camera_.m_fRecoil[0], 0.0f);
    // The extra shot holds for one attack. If the flag stayed, the next attack would play the
    // plain motion instead of its arm's own.
    EXPECT_EQ(pc_->m_bExtraShot, 0);
    EXPECT_EQ(pc_->m_nMoveFlags & PC_MOVE_DISABLED, 0);
    pc_->m_nMoveFlags = 0;
    Frame();
  }
  camera_.CloseCamera();
}

TEST_F(PcTest, IdleAndMovingFollowTheMoveBitsAndTheirLoopSounds) {
  pc_->Load();
  const struct {
    INT bits, state, body, hand;
    int loop;
  } steps[] = {
      {PC_MOVE_FORWARD, PC_STATE_MOVING, 2, 2, 55},
      {PC_MOVE_LEFT, PC_STATE_MOVING, 3, 3, 60},
      {PC_MOVE_RIGHT | PC_MOVE_DASH, PC_STATE_MOVING, 79, 79, 252},
      {0, PC_STATE_IDLE, 1, 1, 0},
  };
  for (const auto& s : steps) {
    // No state is requested here: the state machine goes between idle and moving by the bits
    // alone. Two frames are given for the change to be requested, entered and heard.
    pc_->SetMoveBits(s.bits);
    Frame();
    Frame();
    EXPECT_EQ(pc_->m_nState, s.state) << s.bits;
    EXPECT_EQ(BodyMotion(), s.body) << s.bits;
    EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pHand), s.hand) << s.bits;
    if (s.loop != 0) {
      EXPECT_TRUE(outlet_.Playing(s.loop)) << s.bits;
    } else {
      // The recorder ends no sound by itself, so these hold only if the character stopped each
      // loop when it changed step or stood still.
      for (int loop : {55, 60, 252}) EXPECT_FALSE(outlet_.Playing(loop)) << loop;
    }
  }
}

TEST_F(PcTest, HitReactionPlaysTheAvatarsPinnedVoiceAndEnds) {
  camera_.Init();
  pc_->Load();
  pc_->AttachToStage(&camera_);
  g_draws = {2};
  pc_->RequestState(PC_STATE_HIT, 0);
  Frame();
  // The draw of 2 picks the third hit voice: 158 + 15 + 2 = 175.
  EXPECT_EQ(outlet_.played, std::vector<int>{158 + 5 * kAvatar + 2});
  EXPECT_EQ(BodyMotion(), 69);
  EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pAvatar), 69);
  EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pHand), 69);
  EXPECT_EQ(camera_.m_nShakeCount, 4u);
  EXPECT_FLOAT_EQ(pc_->m_fStatusShow, 0.3f);
  EXPECT_EQ(pc_->m_nStatusAlphaMax, 100);
  ASSERT_TRUE(RunUntil([&] { return pc_->m_nState == PC_STATE_IDLE; }));
  EXPECT_EQ(outlet_.played.size(), 1u);

  // The second body's groan by the low bit of the draw; an unknown avatar kind says nothing.
  outlet_.played.clear();
  pc_->m_nBodyForm = 2;
  // Only the low bit of the draw counts for this body: 3 has it set and gives 291. The draw index
  // has to go back to 0 with the new list, or PinnedDraw would run on from the old position.
  g_draws = {3};
  g_drawn = 0;
  pc_->RequestState(PC_STATE_HIT, 0);
  Frame();
  EXPECT_EQ(outlet_.played, std::vector<int>{291});
  EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pFormBody2), 6);
  pc_->m_nBodyForm = 0;
  pc_->m_nState = PC_STATE_IDLE;
  Frame();
  outlet_.played.clear();
  // Kind 15 is one past the last, so PcHitVoice gives -1 and nothing is played. The reaction
  // itself must not depend on the voice, and its motion 69 still runs.
  pc_->m_nLook[PC_LOOK_AVATAR] = 15;
  pc_->RequestState(PC_STATE_HIT, 0);
  Frame();
  EXPECT_TRUE(outlet_.played.empty());
  EXPECT_EQ(BodyMotion(), 69);
  camera_.CloseCamera();
}

TEST_F(PcTest, DownWaitsThreeSecondsThenRevivesRaisedByOneAndRespawns) {
  pc_->Load();
  pc_->SetPosition(3.0f, 2.0f, -4.0f);
  // HP is written directly here, as SetHp is the call that requests the down state. The growth and
  // the held keys are set so that the checks below can see them cleared on going down.
  pc_->m_fHp = 10.0f;
  pc_->m_bGrown = 1;
  pc_->m_nHeldKeys = 5;
  pc_->m_nFireHeld = 1;
  pc_->SetHp(0.0f);
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_DOWN);
  EXPECT_EQ(BodyMotion(), 70);
  EXPECT_TRUE(outlet_.Played(162 + 5 * kAvatar));
  EXPECT_EQ(pc_->m_nMoveFlags, PC_MOVE_DISABLED);
  // Any down time above 0 makes IsInvulnerable true, so a character that has just gone down takes
  // no further hits.
  EXPECT_FLOAT_EQ(pc_->m_fDownTime, 10.0f);
  EXPECT_EQ(pc_->m_bGrown, 0);
  EXPECT_EQ(pc_->m_nHeldKeys, 0);
  EXPECT_EQ(pc_->m_nFireHeld, 0);
  EXPECT_EQ(pc_->m_pAvatar->m_nFaceMode, 1) << "the down face holds";

  pc_->RequestState(PC_STATE_IDLE, 18);
  pc_->RequestState(PC_STATE_HIT, 0);
  EXPECT_EQ(pc_->m_nRequestedState, PC_STATE_NONE) << "a down character takes no other request";

  // Motion 70 is the fall and 71 lying still. The wait for the revival starts with 71, which is
  // why the state clock is at 0 here and not at the length of the fall.
  ASSERT_TRUE(RunUntil([&] { return BodyMotion() == 71; }));
  EXPECT_EQ(hud_.tips, 1);
  EXPECT_FLOAT_EQ(pc_->m_fStateTime, 0.0f);
  // 3 s of frames of 1/8 s show the bar; the next one revives.
  for (int frame = 1; frame <= 24; ++frame) {
    // An eighth of a second is exact in binary, so 24 frames add up to exactly 3 s and the limit
    // is met without rounding. Frame 12 shows half a bar, and frame 24 a full one without reviving
    // yet.
    Frame(0.125f);
    ASSERT_EQ(hud_.widgets.size(), static_cast<size_t>(frame));
    EXPECT_EQ(hud_.widgets.back().show, 1);
    EXPECT_FLOAT_EQ(hud_.widgets.back().progress, frame / 24.0f);
  }
  EXPECT_TRUE(outlet_.revivals.empty());
  Frame(0.125f);
  ASSERT_EQ(outlet_.revivals.size(), 1u);
  EXPECT_FLOAT_EQ(outlet_.revivals[0].x, 3.0f);
  // The revival is sent from one unit above the place of the fall: 2 + 1 = 3.
  EXPECT_FLOAT_EQ(outlet_.revivals[0].y, 3.0f);
  EXPECT_FLOAT_EQ(outlet_.revivals[0].z, -4.0f);
  EXPECT_EQ(hud_.widgets.back().show, 0);
  EXPECT_FLOAT_EQ(hud_.widgets.back().progress, 1.0f);
  EXPECT_EQ(BodyMotion(), 1);
  EXPECT_FLOAT_EQ(pc_->m_fHp, kStateAbility.fHp) << "respawned with full energies";
  EXPECT_FLOAT_EQ(pc_->m_fBp, kStateAbility.fBooster);
  EXPECT_EQ(pc_->m_nMoveFlags, 0);
  // Idle is accepted here because the down state asks with its own number as the cause. The same
  // request with cause 18 was refused above.
  EXPECT_EQ(pc_->m_nRequestedState, PC_STATE_IDLE) << "the down state let its own request through";
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_IDLE);
  EXPECT_EQ(outlet_.revivals.size(), 1u);
}

TEST_F(PcTest, GrowingShrinkingAndHeavyLandingPlayTheirMotionThenReturnToIdle) {
  const struct {
    INT state;
    INT motion;
    int sound_at_end;
  } cases[] = {{PC_STATE_GROWING, 87, 0}, {PC_STATE_SHRINKING, 88, 0}, {PC_STATE_HEAVY_LANDING, 89, 285}};
  pc_->Load();
  for (const auto& c : cases) {
    outlet_.played.clear();
    // Only the growth row starts out already grown, so its clock stays at 50, while the shrink is
    // new and sets the clock back to 0.
    pc_->m_bGrown = c.state == PC_STATE_GROWING;
    pc_->m_fScaleTime = 50.0f;
    pc_->RequestState(c.state, 0);
    Frame();
    ASSERT_EQ(pc_->m_nState, c.state);
    EXPECT_FLOAT_EQ(pc_->m_fScaleTime, c.state == PC_STATE_SHRINKING ? 0.0f : 50.0f)
        << "a fresh shrink restarts the scale clock, a growth already on keeps it";
    EXPECT_EQ(BodyMotion(), c.motion);
    EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pAvatar), c.motion);
    EXPECT_EQ(zyvPC::CurrentMotion(pc_->m_pHand), c.motion);
    if (c.state == PC_STATE_GROWING) {
      pc_->RequestState(PC_STATE_MOVING, 0);
      EXPECT_EQ(pc_->m_nRequestedState, PC_STATE_NONE) << "growing holds";
    }
    Frame();
    EXPECT_EQ(pc_->m_nState, c.state) << "the motion runs";
    ASSERT_TRUE(RunUntil([&] { return pc_->m_nState == PC_STATE_IDLE; })) << c.state;
    EXPECT_EQ(BodyMotion(), 1) << c.state;
    EXPECT_EQ(outlet_.Played(285), c.sound_at_end == 285) << c.state;
    EXPECT_EQ(pc_->m_nMoveFlags & PC_MOVE_DISABLED, 0);
  }
}

TEST_F(PcTest, HeavyLandingHoldsTheCharacterUntilThePopHasFinished) {
  pc_->Load();
  // The character takes over the effect and frees it in its release, so the test must not delete
  // it. It starts hidden, and the state shows it when the landing motion has ended.
  PopFx* pop = new PopFx();
  pop->m_bVisible = 0;
  pop->m_pOwner = pc_.get();
  pc_->m_pPopFx = pop;  // released with the character
  pc_->RequestState(PC_STATE_HEAVY_LANDING, 0);
  ASSERT_TRUE(RunUntil([&] { return pop->m_bVisible != 0; }));
  EXPECT_TRUE(outlet_.Played(285));
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_HEAVY_LANDING);
  EXPECT_EQ(pc_->m_nMoveFlags, PC_MOVE_DISABLED) << "held while the pop runs";
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_HEAVY_LANDING) << "the pop has not finished";
  // Frame does not advance the effect, so the test steps it by hand. Until it reports that it has
  // finished, the landing state keeps the move bits disabled.
  pop->Update(1.0f);
  ASSERT_EQ(pop->m_bFinished, 1);
  // The first frame after the end hides the effect and frees the moves, and the next one is idle.
  // The single 285 counted at the end shows that waiting in the state does not start the sound
  // again each frame.
  Frame();
  EXPECT_EQ(pop->m_bVisible, 0);
  EXPECT_EQ(pc_->m_nMoveFlags, 0);
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_IDLE);
  EXPECT_EQ(std::count(outlet_.played.begin(), outlet_.played.end(), 285), 1);
}

TEST_F(PcTest, TheStartPoseEndsAtFourAndAHalfSeconds) {
  camera_.Init();
  pc_->Load();
  pc_->AttachToStage(&camera_);
  camera_.m_fDistanceExtra = 3.0f;
  pc_->RequestState(PC_STATE_START_POSE, PC_STATE_NONE);
  // The two times lie on either side of the limit: 4.4 leaves the pose running, and 4.5 itself
  // already ends it.
  pc_->m_fStartTime = 4.4f;
  Frame();
  ASSERT_EQ(pc_->m_nState, PC_STATE_START_POSE);
  EXPECT_EQ(pc_->m_bStartViewDone, 0);
  pc_->m_fStartTime = 4.5f;
  pc_->m_nMoveFlags = PC_MOVE_FORWARD;
  Frame();
  EXPECT_EQ(pc_->m_bStartViewDone, 1);
  EXPECT_EQ(pc_->m_nRequestedState, PC_STATE_IDLE);
  // A pending 0 is a real request to stop and not the marker for nothing pending. It clears the
  // forward bit set above when idle is entered.
  EXPECT_EQ(pc_->m_nPendingMoveBits, 0);
  EXPECT_FLOAT_EQ(camera_.m_fFovFactor, 0.25f);
  EXPECT_FLOAT_EQ(camera_.m_fDistanceExtra, 0.0f);
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_IDLE);
  EXPECT_EQ(pc_->m_nMoveFlags, 0);
  camera_.CloseCamera();
}

TEST_F(PcTest, APartMotionIsSelectedRestartedAndSetToItsSpeed) {
  pc_->Load();
  zyvActor* hand = pc_->m_pHand;
  ASSERT_NE(hand->m_pMesh->m_pAnimation, nullptr);
  __VYRVANANIMATION* animation = hand->m_pMesh->m_pAnimation;
  const struct {
    DWORD motion;
    int blend;
    float speed;
    INT restart;
    INT expected_motion;
    // Tells whether the call puts the clip back to its loaded settings, which the rows tie to the
    // restart argument. The speed is set in either case.
    bool from_start;  // the clip's loop, direction, range and time as loaded
  } rows[] = {
      {7, 1, 2400.0f, 1, 7, true},
      {8, 0, 9600.0f, 0, 8, false},
      {9, 1, 4800.0f, 0, 9, false},
      {animation->unit_count, 0, 1200.0f, 1, 9, true},  // no such motion: the current one restarts
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.motion);
    // The clip to be selected, played part-way, once, backwards over a cut range.
    __VYRVANUNIT& unit = animation->units[row.motion < animation->unit_count ? row.motion : 9];
    // Each setting differs from a freshly loaded clip, so a restart that forgets one of them is
    // seen.
    unit.loop = 0;
    unit.reverse = 1;
    unit.start = 100.0f;
    unit.end = 200.0f;
    unit.time = 150.0f;
    // The last row asks for a motion one past the end. The current one stays selected, which is 9
    // from the row before, and is restarted at the new speed; so the rows depend on their order.
    zyvPC::PlayPartMotion(hand, row.motion, row.blend, row.speed, row.restart);
    EXPECT_EQ(zyvPC::CurrentMotion(hand), row.expected_motion);
    EXPECT_EQ(unit.rate, row.speed);
    if (row.from_start) {
      EXPECT_EQ(unit.loop, 1u);
      EXPECT_EQ(unit.reverse, 0u);
      EXPECT_EQ(unit.start, 0.0f);
      EXPECT_EQ(unit.end, unit.loaded_end);
      EXPECT_EQ(unit.time, 0.0f);
    } else {
      EXPECT_EQ(unit.loop, 0u);
      EXPECT_EQ(unit.start, 100.0f);
      // Blending puts a reversed clip at its end.
      EXPECT_EQ(unit.time, row.blend != 0 ? 200.0f : 150.0f);
    }
  }
  // Without a mesh, or without a model, nothing happens.
  zyvActor bare;
  zyvPC::PlayPartMotion(&bare, 1, 1, 4800.0f, 1);
  zyvPC::PlayPartMotion(nullptr, 1, 1, 4800.0f, 1);
  EXPECT_EQ(zyvPC::CurrentMotion(&bare), -1);
}

TEST_F(PcTest, ATransformedCharacterGoesDownOnceOnItsNormalBody) {
  pc_->Load();
  pc_->m_nBodyForm = 1;
  pc_->m_bShrunk = 1;
  pc_->SetHp(0.0f);
  // The second frame is there to catch a second entry into the down state once the transformation
  // has ended. That would play the voice 177 twice.
  Frame();
  Frame();
  EXPECT_EQ(pc_->m_nBodyForm, 0);
  EXPECT_EQ(pc_->m_bShrunk, 0);
  EXPECT_EQ(BodyMotion(), 70);
  EXPECT_EQ(std::count(outlet_.played.begin(), outlet_.played.end(), 162 + 5 * kAvatar), 1) << "one down voice";
}

TEST_F(PcTest, AtMostOneStateMessageAFrameAndNoneWhileEntering) {
  pc_->Load();
  // The request and both bit changes only set one flag, which the next frame turns into a single
  // message. A frame in which much happens thus costs no more than a quiet change.
  pc_->RequestState(PC_STATE_MOVING, 0);
  pc_->SetMoveBits(PC_MOVE_FORWARD);
  pc_->SetMoveBits(PC_MOVE_BACK);
  Frame();
  EXPECT_EQ(outlet_.states.size(), 1u) << "three changes, one message";
  Frame();
  Frame();
  const size_t settled = outlet_.states.size();
  Frame();
  EXPECT_EQ(outlet_.states.size(), settled) << "nothing changed, nothing sent";

  pc_->RequestState(PC_STATE_ENTERING, 0);
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_ENTERING);
  EXPECT_EQ(BodyMotion(), 7);
  pc_->SetMoveBits(PC_MOVE_LEFT);
  Frame();
  EXPECT_EQ(outlet_.states.size(), settled) << "the entering character is silent";
  // The flag is cleared even though nothing is sent. If it stayed, the old change would go out as
  // soon as the character leaves the entering state.
  EXPECT_EQ(pc_->m_bSyncPending, 0) << "and the change is not kept for later";

  pc_->m_bNoBroadcast = 1;
  pc_->m_nState = PC_STATE_IDLE;
  pc_->RequestState(PC_STATE_MOVING, 0);
  Frame();
  EXPECT_EQ(outlet_.states.size(), settled);

  // A remote character never sends.
  auto remote = MakeCharacter(0);
  remote->Load();
  remote->RequestState(PC_STATE_MOVING, 0);
  remote->UpdateState(0.1f);
  EXPECT_EQ(outlet_.states.size(), settled);
  remote->Release();
}

TEST_F(PcTest, ARemoteCharacterReplaysTheSendersBoostStart) {
  pc_ = MakeCharacter(0);
  pc_->Load();
  // The movement is taken over at once, but the state is only requested and entered in the next
  // frame, so the start motion and its sound run just as they do for the sender.
  pc_->ApplyRemoteMove(PC_STATE_IDLE, PC_STATE_BOOST_START, 0, PC_MOVE_FORWARD, 0.0f, 0.0f, 3.0f);
  EXPECT_EQ(pc_->m_nState, PC_STATE_IDLE);
  EXPECT_FLOAT_EQ(pc_->m_vMove.z, 3.0f);
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_BOOST_START);
  EXPECT_EQ(pc_->m_nPrevState, PC_STATE_IDLE);
  EXPECT_EQ(BodyMotion(), 6);
  EXPECT_TRUE(outlet_.Played(57));
  // A remote character that passed on the state it was given would send the owner's own message
  // back into the match.
  EXPECT_TRUE(outlet_.states.empty());
  EXPECT_TRUE(hud_.pieces.empty());

  // A growing character ignores a repeated growth.
  pc_->m_nState = PC_STATE_GROWING;
  // The repeated growth is dropped as a whole: the movement of 1 that came with it is not taken
  // over either, and the z of 3 from the first message stays.
  pc_->ApplyRemoteMove(PC_STATE_IDLE, PC_STATE_GROWING, 0, 0, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(pc_->m_nState, PC_STATE_GROWING);
  EXPECT_FLOAT_EQ(pc_->m_vMove.z, 3.0f);
}

// Flat ground at height 0.
class FlatGround : public zyvActor {
 public:
  float GetGroundHeight(float, float) override { return 0.0f; }
};

TEST_F(PcTest, WalkingIntoACubeAtAnyAngleNeverEndsInsideIt) {
  pc_->Load();
  FlatGround ground;
  CubeField field;
  world_.Init(&ground, nullptr, &field, nullptr, pc_.get(), nullptr, nullptr);
  zyvCubeObj* cube = field.Spawn(0, 1, CubeCellCentre(1, 33 + kCubeGridSize * 33), nullptr);
  field.SetWorldQuery(&world_);
  const Vec3 centre = cube->m_vPosition;
  pc_->SetScale(1.0f, 1.0f, 1.0f);
  const float radius = pc_->ContactRadius();
  ASSERT_GT(radius, 0.0f) << "a loaded character has its body's contact radius";
  // Three times the normal speed makes each frame's step longer, so a contact test that looks only
  // at the end of a step has more chance to miss the face.
  pc_->m_fSpeedFactor = 3.0f;
  // From the west, south-west and south, at angles from straight on to almost along a face.
  for (int degrees = 0; degrees <= 90; degrees += 5) {
    const float angle = static_cast<float>(degrees) * 3.14159265f / 180.0f;
    const Vec3 heading(std::cos(angle), 0.0f, std::sin(angle));
    // The start is six units back along the heading, shifted by half a unit on both axes, so the
    // path does not run exactly through the cube's centre.
    pc_->SetPosition(centre.x - 6.0f * heading.x - 0.5f, 0.0f, centre.z - 6.0f * heading.z - 0.5f);
    // The half turn goes into the yaw itself, as this character has no rotation offset set.
    pc_->SetRotation(0.0f, 3.14159265f + std::atan2(heading.x, heading.z), 0.0f);
    float deepest = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
      // State, request and bits are set anew each frame, so that no reaction to the contact can
      // end the walk and leave the rest of the frames untested.
      pc_->m_nState = PC_STATE_MOVING;
      pc_->m_nRequestedState = PC_STATE_NONE;
      pc_->m_nMoveFlags = PC_MOVE_FORWARD;
      pc_->m_vMove = Vec3(0.0f, 0.0f, 1.0f);
      pc_->Update(1.0f / 30.0f);
      // The cube reaches one unit from its centre, so a positive value is the depth past a face on
      // that axis. Only when both are positive is the point inside, hence the smaller counts: 0.8
      // and 0.5 off the centre give 0.2 and 0.5, a depth of 0.2.
      const float inside_x = 1.0f - std::fabs(pc_->m_vPosition.x - centre.x);
      const float inside_z = 1.0f - std::fabs(pc_->m_vPosition.z - centre.z);
      deepest = std::max(deepest, std::min(inside_x, inside_z));
    }
    EXPECT_LE(deepest, 0.0f) << degrees << " degrees: the centre got into the cube";
  }
  field.Release();
}

TEST_F(PcTest, RespawnTakesAFreeSpawnPointAndGivesUpAfterABoundedSearch) {
  map_ = std::make_unique<zyvMap>();
  ASSERT_EQ(LoadPartMesh(map_.get(), ".\\Maps\\MAP_spc.zga", ".\\Maps\\MAP_spc.vmh"), 1);
  match_.m_pMap = map_.get();
  Blocker blocker;
  // The character itself is not entered in the world, so the blocker in slot 0 is the only player
  // the search can meet.
  world_.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world_.SetPlayer(0, &blocker);
  world_.m_nPlayerCount = 1;
  pc_->Load();

  // ch01 (52, 0, 0) is taken; the next draw, ch03, is free.
  blocker.SetPosition(52.0f, 0.0f, 0.0f);
  blocker.reach = 1.0f;
  // Without teams the draw picks among the eight odd-numbered points, 45 degrees apart on a circle
  // of radius 52. Draw 0 is ch01 on the x axis, which is taken, and draw 1 is ch03 at 52 * cos 45
  // = 36.77 on both axes.
  g_draws = {0, 1};
  pc_->Respawn();
  EXPECT_EQ(g_drawn, 2u);
  const float diagonal = 52.0f * std::cos(0.7853982f);
  EXPECT_NEAR(pc_->m_vPosition.x, diagonal, 1e-3f);
  EXPECT_NEAR(pc_->m_vPosition.y, 5.0f, 1e-3f);
  EXPECT_NEAR(pc_->m_vPosition.z, diagonal, 1e-3f);
  EXPECT_NEAR(pc_->m_pHelmet->m_vPosition.x, diagonal, 1e-3f) << "the parts come along";

  // Every spawn point taken: 64 draws, then the first one found.
  blocker.reach = -1.0f;
  g_draws = {3, 2, 1};
  g_drawn = 0;
  pc_->Respawn();
  // The search has to end even if no point is free, or a full map would hang the frame. After the
  // three listed draws the rest are 0, and the character takes the point drawn first, ch07 at 135
  // degrees.
  EXPECT_EQ(g_drawn, 64u);
  EXPECT_NEAR(pc_->m_vPosition.x, 52.0f * std::cos(3 * 0.7853982f), 1e-3f) << "ch07, the first drawn";
  EXPECT_NEAR(pc_->m_vPosition.z, 52.0f * std::sin(3 * 0.7853982f), 1e-3f);

  // Room mode 1 draws from all sixteen.
  outlet_.room_mode = 1;
  blocker.reach = 0.0f;
  blocker.SetPosition(1000.0f, 0.0f, 0.0f);
  // With all sixteen points the step is 22.5 degrees, so draw 5 is ch06 at 112.5 degrees.
  g_draws = {5};
  g_drawn = 0;
  pc_->Respawn();
  EXPECT_NEAR(pc_->m_vPosition.z, 52.0f * std::sin(5 * 6.2831853f / 16), 1e-3f) << "ch06";

  // Team play: team 1 draws from the even-numbered points, team 0 from the odd ones.
  outlet_.room_mode = 0;
  pc_->m_nTeam = 1;
  g_draws = {5};
  g_drawn = 0;
  pc_->Respawn();
  // The second even-numbered point, ch04, is fourth on the full circle and so lies at 3 * 22.5 =
  // 67.5 degrees.
  EXPECT_NEAR(pc_->m_vPosition.x, 52.0f * std::cos(3 * 6.2831853f / 16), 1e-3f) << "ch04, team 1's second point";
  EXPECT_NEAR(pc_->m_vPosition.z, 52.0f * std::sin(3 * 6.2831853f / 16), 1e-3f);

  // Without a world query the character stays where it is.
  pc_->m_pWorld = nullptr;
  pc_->SetPosition(1.0f, 2.0f, 3.0f);
  g_drawn = 0;
  pc_->Respawn();
  // No draw is taken without a world to ask, but the energies are filled up all the same, as the
  // HP below shows.
  EXPECT_EQ(g_drawn, 0u);
  EXPECT_FLOAT_EQ(pc_->m_vPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(pc_->m_vPosition.y, 2.0f);
  EXPECT_FLOAT_EQ(pc_->m_vPosition.z, 3.0f);
  EXPECT_FLOAT_EQ(pc_->m_fHp, kStateAbility.fHp);
}

// Knocked down and revived on a spawn frame: the robot, its models and so the view that
// follows it face the frame's way, as at the match's start, whichever way it faced before.
TEST_F(PcTest, TheRevivedRobotAndItsModelsFaceTheirSpawnFramesWay) {
  map_ = std::make_unique<zyvMap>();
  ASSERT_EQ(LoadPartMesh(map_.get(), ".\\Maps\\MAP_spc.zga", ".\\Maps\\MAP_spc.vmh"), 1);
  match_.m_pMap = map_.get();
  Blocker blocker;
  blocker.SetPosition(1000.0f, 0.0f, 0.0f);
  blocker.reach = 0.0f;
  world_.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world_.SetPlayer(0, &blocker);
  world_.m_nPlayerCount = 1;
  // Half a turn round by its offset, as every character in a match stands.
  pc_->SetRotationOffset(0.0f, static_cast<float>(M_PI), 0.0f);
  pc_->Load();
  constexpr float kTwoPi = 2.0f * static_cast<float>(M_PI);
  const struct {
    const char* frame;
    int draw;
    float turned;
  } rows[] = {{"ch03", 1, 2.0f}, {"ch07", 3, -0.5f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.frame);
    const __VYRVMHFRAME* frame = zyvActor::MeshFindFrame(map_->Model(), row.frame);
    ASSERT_NE(frame, nullptr);
    // The frame's way is the third row of its rest matrix, its z axis. The yaw is the arc tangent
    // of that row's x over its z.
    const float heading = std::atan2(frame->rest_local._31, frame->rest_local._33);
    pc_->SetRotation(0.0f, row.turned, 0.0f);
    pc_->SetHp(0.0f);
    Frame();
    ASSERT_EQ(pc_->m_nState, PC_STATE_DOWN);
    // The draw is pinned only after the character has gone down, so that nothing drawn on the way
    // there can use it up before the respawn.
    g_draws = {row.draw};
    g_drawn = 0;
    // The limit is twice the usual one, as the fall, the three seconds of waiting and the revival
    // all have to fit in.
    ASSERT_TRUE(RunUntil([&] { return pc_->m_nState != PC_STATE_DOWN; }, 200));
    EXPECT_NEAR(pc_->m_vPosition.x, frame->rest_position.x, 1e-3f) << "revived on the frame";
    EXPECT_NEAR(pc_->m_vPosition.z, frame->rest_position.z, 1e-3f);
    zyvActor* parts[PC_PART_COUNT];
    pc_->Parts(parts);
    for (const zyvActor* model :
         {static_cast<zyvActor*>(pc_.get()), parts[0], parts[1], parts[2], parts[3], parts[4]}) {
      if (model == nullptr || model->Model() == nullptr) continue;
      Vec3 drawn;
      model->m_pMesh->GetRotation(&drawn);
      // The remainder folds angles that differ by whole turns onto each other, so a model drawn at
      // heading + 2 pi counts as facing the same way.
      EXPECT_NEAR(std::remainder(drawn.y - heading, kTwoPi), 0.0f, 1e-4f)
          << (model == pc_.get() ? "the body" : "a model") << " drawn facing the frame's way";
    }
  }
}

// Caught mid-jump, walking forward with the keys held: standing fresh leaves nothing of it.
TEST_F(PcTest, StandFreshPutsAJumpingWalkerAtRestAtThePointFacingTheHeading) {
  pc_->Load();
  zyvActor ground;
  pc_->OnForwardKey(1);
  pc_->SetBoosting(1);
  Frame();
  ASSERT_EQ(pc_->m_nState, PC_STATE_BOOST_START);
  // Left pending on purpose: if StandFresh forgot the request, the character would start to rise
  // in the frame at the end.
  pc_->RequestState(PC_STATE_BOOST_RISING, 0);
  // What the physics step leaves in the air.
  pc_->m_fJumpTime = 0.4f;
  pc_->m_fJumpHeight = 2.5f;
  pc_->m_fAliveTime = 30.0f;
  pc_->m_pGround = &ground;
  pc_->m_nSavedMoveBits = PC_MOVE_LEFT;
  // These make sure that there is something to clear, as the checks for 0 below would otherwise
  // pass on a character that never moved.
  ASSERT_NE(pc_->m_nHeldKeys, 0);
  ASSERT_NE(pc_->m_nMoveFlags | pc_->m_nPendingMoveBits, 0);
  ASSERT_NE(pc_->m_vMove.z, 0.0f);

  pc_->StandFresh(Vec3(7.0f, 1.5f, -3.0f), 2.0f);
  for (zyvActor* placed : {static_cast<zyvActor*>(pc_.get()), static_cast<zyvActor*>(pc_->m_pHelmet)}) {
    // The three coordinates are packed into one number: 7 + 1.5 * 10 - 3 * 100 = -278. The values
    // are exact in binary, so a plain comparison is enough.
    EXPECT_EQ(placed->m_vPosition.x + placed->m_vPosition.y * 10 + placed->m_vPosition.z * 100, -278.0f);
    EXPECT_EQ(placed->m_vRotation.x, 0.0f);
    EXPECT_EQ(placed->m_vRotation.y, 2.0f);
    EXPECT_EQ(placed->m_vRotation.z, 0.0f);
  }
  EXPECT_EQ(pc_->m_nState, PC_STATE_IDLE);
  EXPECT_EQ(pc_->m_nPrevState, PC_STATE_IDLE);
  EXPECT_EQ(pc_->m_nRequestedState, PC_STATE_NONE);
  EXPECT_EQ(pc_->m_nPendingMoveBits, PC_MOVE_NONE_PENDING);
  EXPECT_EQ(pc_->m_nMoveFlags, 0);
  EXPECT_EQ(pc_->m_nSavedMoveBits, 0);
  EXPECT_EQ(pc_->m_nHeldKeys, 0);
  EXPECT_EQ(pc_->m_vMove.x + pc_->m_vMove.y + pc_->m_vMove.z, 0.0f);
  EXPECT_EQ(pc_->m_fJumpTime + pc_->m_fJumpHeight, 0.0f);
  EXPECT_EQ(pc_->m_fAliveTime, 0.0f);
  // The ground here is a local of the test. A pointer kept past the placing would also tie the
  // character to the ground of the place it has left.
  EXPECT_EQ(pc_->m_pGround, nullptr);
  Frame();
  EXPECT_EQ(pc_->m_nState, PC_STATE_IDLE) << "no request of the jump is left to run";
}

}  // namespace
