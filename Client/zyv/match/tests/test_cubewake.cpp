// The field leaves a resting cube out of its frames: which kinds come to rest, and every
// way something outside a resting cube wakes it, each shown by what the woken cube then
// does over the field's frames.
#include "cube_scenario.h"
#include "shell/cameracontroller.h"

namespace {

struct CubeWakeCase {
  const char* what;
  // Builds the cubes around the resting one, at (20, 20) on layer 2 over a base cube.
  std::function<void()> build;
  // What wakes it.
  std::function<void(zyvCubeObj* cube, zyvCubeObj* base)> wake;
  // What the woken cube did over the frames after.
  std::function<bool(const zyvCubeObj* cube)> done;
  // Woken at once, not by a frame of another cube.
  bool at_once = true;
};

}  // namespace

class CubeWake : public CubeScenario {
 protected:
  bool Awake(const zyvCubeObj* cube) const { return field_.IsAwake(cube->m_nFieldSlot); }
};

TEST_F(CubeWake, PlainAndPushCubesComeToRestAndTheAnimatedKindsStayAwake) {
  struct Case {
    INT kind;
    bool rests;
  } cases[] = {{0, true},  {1, true},  {2, false}, {3, false}, {5, false},
               {6, false}, {7, false}, {8, false}, {9, false}, {kPushCubeKind, true}};
  std::vector<zyvCubeObj*> cubes;
  INT column = 10;
  for (const Case& c : cases) cubes.push_back(Cube(c.kind, 0, column++, 10));
  for (zyvCubeObj* cube : cubes) EXPECT_TRUE(Awake(cube)) << "a new cube takes its first frame";
  Run(0.1f);
  for (size_t i = 0; i < cubes.size(); ++i) EXPECT_EQ(Awake(cubes[i]), !cases[i].rests) << cases[i].kind;
  // A resting cube's mesh is left for the draw to bring up to date.
  cubes[0]->m_pMesh->m_bUpdated = 0;
  Run(0.02f);
  EXPECT_EQ(cubes[0]->m_pMesh->m_bUpdated, 0);
  EXPECT_EQ(cubes[2]->m_pMesh->m_bUpdated, 1);
}

TEST_F(CubeWake, EveryWayACubeIsChangedWakesItAtRest) {
  const INT kColumn = 20, kRow = 20, kCell = 20 + 66 * 20;
  auto moved_off = [=](const zyvCubeObj* cube) { return cube->m_nCell != kCell && !cube->IsMoving(); };
  const CubeWakeCase cases[] = {
      {"a local player's touch", nullptr, [&](zyvCubeObj* cube, zyvCubeObj*) { Touch(cube, &local_, 1.0f, 0.0f); },
       moved_off},
      {"a rocket arm's basic shot", nullptr,
       [&](zyvCubeObj* cube, zyvCubeObj*) {
         ScenarioArm arm(&remote_);
         Touch(cube, &arm, 0.0f, 1.0f);
       },
       moved_off},
      {"another client's push", nullptr,
       [&](zyvCubeObj* cube, zyvCubeObj*) { cube->Push(&remote_, cube->m_vPosition, Vec3(-1.0f, 0.0f, 0.0f)); },
       moved_off},
      {"another client's position report", nullptr,
       [&](zyvCubeObj* cube, zyvCubeObj*) {
         const Vec3 to = CubeCellCentre(2, kCell + 3);
         cube->SetNetPosition(to.x, to.y, to.z, 2, 0);
       },
       [=](const zyvCubeObj* cube) { return cube->m_nCell == kCell + 3 && cube->m_nState == 2; }},
      {"a neighbour's explosion",
       [&]() {
         field_.FindCubeObj(6, 1)->m_nState = 2;
         Cube(0, 9, kColumn + 1, kRow, 2);
       },
       // Cracked again it pulses, which only its frames do.
       [&](zyvCubeObj*, zyvCubeObj*) { field_.NotifyNeighbours(field_.FindCubeObj(6, 9), 0); },
       [](const zyvCubeObj* cube) {
         Vec3 scale;
         cube->GetScale(&scale);
         return cube->m_nState == CUBE_LEVEL_3 && scale.x > 1.0f;
       }},
      {"the cube under it sliding away", nullptr,
       [&](zyvCubeObj*, zyvCubeObj* base) { Touch(base, &local_, 0.0f, -1.0f); },
       [](const zyvCubeObj* cube) { return cube->m_nLayer == 1u && !cube->m_bLoose; }},
      {"the cube under it breaking", [&]() { field_.FindCubeObj(6, 0)->m_nState = CUBE_LEVEL_3; },
       [&](zyvCubeObj*, zyvCubeObj* base) { base->TakeHit(nullptr); },
       [](const zyvCubeObj* cube) { return cube->m_nLayer == 1u && !cube->m_bLoose; }, false},
      {"being loosened", nullptr,
       [&](zyvCubeObj* cube, zyvCubeObj* base) {
         base->m_bDisabled = 1;  // gone without a word to the cube on it
         cube->SetLoose(1);
       },
       [](const zyvCubeObj* cube) { return cube->m_nLayer == 1u && !cube->m_bLoose; }},
      {"a place set from outside", nullptr,
       [&](zyvCubeObj* cube, zyvCubeObj*) {
         const Vec3 to = CubeCellCentre(2, kCell - 66);
         cube->SetPosition(to.x, to.y, to.z);
       },
       [=](const zyvCubeObj* cube) { return cube->m_nCell == kCell - 66; }},
      {"a shrunk player's touch", [&]() { local_.size_ = PLAYER_SIZE_SHRUNK; },
       [&](zyvCubeObj* cube, zyvCubeObj*) { Touch(cube, &local_, 0.0f, 1.0f); }, moved_off},
      {"a grown player stopping the touch",
       [&]() {
         remote_.size_ = PLAYER_SIZE_ENLARGED;
         remote_.SetPosition(ColumnX(kColumn + 1), 3.0f, ColumnX(kRow));
       },
       [&](zyvCubeObj* cube, zyvCubeObj*) { Touch(cube, &remote_, 1.0f, 0.0f); },
       [=](const zyvCubeObj* cube) { return cube->m_nCell == kCell && cube->m_nState == 2; }},
  };
  for (const CubeWakeCase& c : cases) {
    SCOPED_TRACE(c.what);
    field_.Release();
    local_.size_ = remote_.size_ = PLAYER_SIZE_NORMAL;
    local_.SetPosition(0.0f, 1.0f, 60.0f);
    remote_.SetPosition(0.0f, 1.0f, 62.0f);
    zyvCubeObj* base = Cube(0, 0, kColumn, kRow, 1);
    zyvCubeObj* cube = Cube(0, 1, kColumn, kRow, 2);
    if (c.build) c.build();
    Run(0.1f);
    ASSERT_FALSE(Awake(cube));
    c.wake(cube, base);
    EXPECT_EQ(Awake(cube), c.at_once);
    Run(2.0f);
    EXPECT_TRUE(c.done(cube));
  }
}

TEST_F(CubeWake, ACubeWokenByOneLaterInTheListMovesInTheSameFrameAsOneStepped) {
  // The base is later in the list than the cube on it: its explosion loosens the cube
  // after the cube's place in the frame, so the fall starts on the next frame, and
  // the other way round on the same frame.
  for (const bool base_first : {false, true}) {
    SCOPED_TRACE(base_first);
    field_.Release();
    zyvCubeObj* base = nullptr;
    zyvCubeObj* top = nullptr;
    if (base_first) base = Cube(0, 0, 20, 20, 1);
    top = Cube(0, 1, 20, 20, 2);
    if (!base_first) base = Cube(0, 0, 20, 20, 1);
    Run(0.1f);
    base->m_nState = CUBE_LEVEL_3;
    base->TakeHit(nullptr);
    int frames = 0;
    while (!top->m_bLoose && frames < 100) {
      field_.Update(0.02f);
      ++frames;
    }
    ASSERT_TRUE(top->m_bLoose);
    const float loosened_at = top->m_vPosition.y;
    field_.Update(0.02f);
    EXPECT_LT(top->m_vPosition.y, loosened_at) << "the next frame moves it";
    EXPECT_EQ(loosened_at < 3.0f, base_first) << "stepped in the frame that loosened it";
  }
}

TEST_F(CubeWake, TheCameraHandedOverEachFrameReachesCubesSpawnedSinceAndANewCamera) {
  CameraController first, second;
  zyvCubeObj* old_cube = Cube(0, 0, 10, 10);
  field_.SetCamera(&first);
  zyvCubeObj* new_cube = Cube(0, 1, 12, 10);
  field_.SetCamera(&first);
  EXPECT_EQ(new_cube->m_pCameraController, &first);
  ASSERT_NE(new_cube->m_pExplosion, nullptr);
  EXPECT_EQ(new_cube->m_pExplosion->m_pCameraController, &first);
  field_.SetCamera(&second);
  EXPECT_EQ(old_cube->m_pCameraController, &second);
  EXPECT_EQ(new_cube->m_pCameraController, &second);
}

TEST_F(CubeWake, TheEffectsPassPlaysTheBreakSoundOfACubeStillExploding) {
  zyvCubeObj* resting = Cube(0, 0, 10, 10);
  zyvCubeObj* breaking = Cube(0, 1, 20, 20);
  breaking->m_nState = CUBE_LEVEL_3;
  breaking->TakeHit(nullptr);
  Run(0.6f);
  ASSERT_EQ(breaking->m_nState, CUBE_EXPLODING);
  ASSERT_TRUE(breaking->m_pBeam != nullptr && breaking->m_pBeam->m_bActive);
  EXPECT_EQ(breaking->m_bBreakSound, 1);
  EXPECT_FALSE(Awake(resting));
  field_.RenderCubeEffects(0.02f);
  EXPECT_EQ(breaking->m_bBreakSound, 0);
}
