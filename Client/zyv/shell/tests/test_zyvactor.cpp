// Scene objects: placement written into the model's transform node, the box pick test
// on the data kit's box model, animation control and the shared cell-shading effect.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "scratch_folder.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/resourceobject.h"
#include "shell/zyvactor.h"
#include "testsupport/engine_scene.h"
#include "testsupport/stand_ins.h"
#include "vyrwriters.h"
#include "zgawriter.h"

namespace {

// Checks scene objects against a real device and the box model: what the setters write into the
// transform node, how a ray finds the nearest face, how animation, textures and camera reach the
// model, and how the toon effect is loaded and drawn. The fixture loads one actor per test on top
// of the engine scene. Two globals are shared with the code under test, the scene camera and the
// cell-shading effect, and both must be reset before the device goes. Drawing tests judge the
// result by reading back a pixel from the middle of the target.
const char kActorBox[] = ".\\Meshs\\Test\\Box.vmh";

// The tolerance absorbs rounding from the sines and matrix products behind many of these values.
void ExpectActorVector(const __KZVECTOR& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

class ActorTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    // Must run first, because loading the mesh needs the device that the base class sets up.
    EngineSceneTest::SetUp();
    // Held by pointer so that TearDown can destroy the actor while the device still exists; a
    // plain member would outlive it.
    holder_ = std::make_unique<zyvActor>();
    actor_ = holder_.get();
    ASSERT_EQ(actor_->LoadMesh(nullptr, kActorBox, ".\\Meshs\\Test\\"), 1);
  }
  // Scene objects go before the device they live on.
  void TearDown() override {
    holder_.reset();
    // The effect belongs to all actors together and does not go with the last one. Left loaded, it
    // would also break the failed-load test, which expects it to be null.
    zyvActor::CloseCellShading();
    // Tests point this at a camera on their own stack, and a failed ASSERT returns before they
    // clear it, so it is cleared here as well.
    g_pCamera = nullptr;
    EngineSceneTest::TearDown();
  }

  // Valid only while a mesh is loaded, which SetUp asserts.
  VYRDEPICTFIELDS& Node() { return *actor_->m_pMesh->Node(); }

  std::unique_ptr<zyvActor> holder_;
  zyvActor* actor_ = nullptr;
};

TEST(ActorWithoutModel, KeepsItsOwnFieldsAndAnswersTheBaseQueries) {
  zyvActor actor;
  ASSERT_NE(actor.m_pMesh, nullptr) << "the constructor makes the holder";
  EXPECT_EQ(actor.Model(), nullptr);
  // The offset is set before the position, and the drawn position is still their sum, (1, 2 + 1,
  // 3), while the stored position stays as given.
  actor.SetPositionOffset(0, 1, 0);
  actor.SetPosition(1, 2, 3);
  ExpectActorVector(actor.m_vPosition, 1, 2, 3);
  __KZVECTOR drawn;
  ExpectActorVector(*actor.GetDrawnPosition(&drawn), 1, 3, 3);
  EXPECT_FLOAT_EQ(actor.GetGroundHeight(0, 0), -10000.0f);
  EXPECT_EQ(actor.CollisionTest(nullptr, nullptr, 1.0f, nullptr, nullptr), nullptr);
  EXPECT_EQ(actor.AreaTest(nullptr, nullptr, nullptr, nullptr, 1.0f, nullptr, 0), nullptr);
  EXPECT_EQ(actor.GetCellInfo(nullptr, nullptr), 0);
  float nearest = 100.0f;
  // The ray runs straight through the actor's origin, so it is the lack of a model that makes it
  // miss.
  EXPECT_EQ(actor.RayHit(nullptr, 0, 0, -5, 0, 0, 1, &nearest, nullptr, nullptr), nullptr);
  EXPECT_FLOAT_EQ(actor.GetBoundingRadius(), 0.0f);
  EXPECT_FLOAT_EQ(actor.GetModelHeight(), 0.0f);
  EXPECT_EQ(actor.Create(), &actor);
  EXPECT_EQ(actor.Update(0.1f), 1);
  EXPECT_EQ(actor.Release(), 0);
  // Release puts both the position and its offset back to zero, so a reused actor does not start
  // with old placement.
  ExpectActorVector(actor.m_vPosition, 0, 0, 0);
  ExpectActorVector(actor.m_vPositionOffset, 0, 0, 0);
  EXPECT_NE(actor.m_pMesh, nullptr) << "Release keeps the holder";
  EXPECT_EQ(zyvActor::MeshFindFrame(nullptr, "Box_Body"), nullptr);
}

// The placement is kept as given and the node takes it plus the offset, whichever came
// first; a new offset replaces the old one.
TEST_F(ActorTest, PositionOffsetsLandInTheNode) {
  actor_->SetPositionOffset(0, 1, 0);
  actor_->SetPosition(1, 2, 3);
  ExpectActorVector(actor_->m_vPosition, 1, 2, 3);
  ExpectActorVector(Node().position, 1, 3, 3);
  // The y translation of the world matrix, 2 + 1. The setter has already rebuilt the matrix, since
  // nothing is updated or drawn in between.
  EXPECT_FLOAT_EQ(Node().world._42, 3.0f);
  actor_->SetPositionOffset(0, 2, 0);
  // 2 + 2 = 4, not 5: the sum is made afresh from the stored position, so offsets do not pile up.
  ExpectActorVector(Node().position, 1, 4, 3);
  ExpectActorVector(actor_->m_vPosition, 1, 2, 3);
  EXPECT_FLOAT_EQ(Node().world._42, 4.0f);
  __KZVECTOR out;
  ExpectActorVector(*actor_->GetPosition(&out), 1, 2, 3);
  ExpectActorVector(*actor_->GetDrawnPosition(&out), 1, 4, 3);
}

TEST_F(ActorTest, RotationAndScaleLandInTheNode) {
  actor_->SetRotationOffset(0, 0.5f, 0);
  actor_->SetRotation(0, 1.0f, 0);
  ExpectActorVector(actor_->m_vRotation, 0, 1.0f, 0);
  ExpectActorVector(Node().second_vector, 0, 1.5f, 0);
  // With row vectors, a turn about y by 1.0 + 0.5 puts the cosine in _11 and the negative sine in
  // _13, so these two entries show both the angle and its direction.
  EXPECT_NEAR(Node().parent._11, std::cos(1.5f), 1e-6f);
  EXPECT_NEAR(Node().parent._13, -std::sin(1.5f), 1e-6f);
  // Replaces the whole offset: the old 0.5 about y is gone, leaving 1.0 from the rotation itself,
  // and x gains 0.25.
  actor_->SetRotationOffset(0.25f, 0, 0);
  ExpectActorVector(Node().second_vector, 0.25f, 1.0f, 0);
  ExpectActorVector(actor_->m_vRotation, 0, 1.0f, 0);
  __KZVECTOR drawn;
  ExpectActorVector(*actor_->GetDrawnRotation(&drawn), 0.25f, 1.0f, 0);
  // This entry depends on the order of the turns: x before y gives sin(0.25) * cos(1.0), while the
  // other order would give plain sin(0.25).
  EXPECT_NEAR(Node().parent._23, std::sin(0.25f) * std::cos(1.0f), 1e-6f);

  actor_->SetBaseScale(2, 2, 2);
  // The base scale is added, not multiplied: 0 leaves the base of 2 on each axis, and 1 on x below
  // gives 3.
  actor_->SetScale(0, 0, 0);
  ExpectActorVector(actor_->m_vScale, 2, 2, 2);
  actor_->SetScale(1, 0, 0);
  ExpectActorVector(actor_->m_vScale, 3, 2, 2);
  __KZVECTOR scale, angles;
  actor_->m_pMesh->GetScale(&scale);
  actor_->m_pMesh->GetRotation(&angles);
  ExpectActorVector(scale, 3, 2, 2);
  ExpectActorVector(angles, 0.25f, 1.0f, 0);
  // Scaled, then rotated: the first row of the world is 3 x the rotation's first row.
  EXPECT_NEAR(Node().world._11, 3.0f * std::cos(1.0f), 1e-5f);
  // Scaling the x axis by 3 before the rotation stretches the whole first row, so this entry is 3
  // times the -sin(1.0) of the plain turn.
  EXPECT_NEAR(Node().world._13, -3.0f * std::sin(1.0f), 1e-5f);
}

TEST_F(ActorTest, CreateTakesTheWorldMatrixForTheForwardDirection) {
  __KZVECTOR forward;
  ExpectActorVector(*actor_->GetForward(&forward), 0, 0, 1);
  // A quarter turn about y, which should carry the forward direction from +z to +x.
  actor_->SetRotation(0, 1.5707964f, 0);
  // Marks the kept matrix as out of date; Create has to clear the mark and leave GetForward
  // reading the new facing.
  actor_->m_bMatrixDirty = 1;
  EXPECT_EQ(actor_->Create(), actor_);
  EXPECT_EQ(actor_->m_bMatrixDirty, 0);
  ExpectActorVector(*actor_->GetForward(&forward), 1, 0, 0);
  EXPECT_FLOAT_EQ(actor_->GetModelHeight(), 2.5f);
  EXPECT_NE(zyvActor::MeshFindFrame(actor_->Model(), "Box_Lid"), nullptr);
  // A name the model does not have gives null, so callers must test the result.
  EXPECT_EQ(zyvActor::MeshFindFrame(actor_->Model(), "Box_Handle"), nullptr);
}

TEST_F(ActorTest, RayHitMeetsTheNearestBoxFace) {
  zyvActor farther;
  ASSERT_EQ(farther.LoadMesh(nullptr, kActorBox, ""), 1);
  farther.SetPosition(0, 0, 5);
  __KZVECTOR normal{};

  // In front: the near face of the body at z = -1, facing the ray.
  float nearest = 100.0f;
  EXPECT_EQ(actor_->RayHit(nullptr, 0, 0, -10, 0, 0, 1, &nearest, nullptr, &normal), actor_);
  // From z = -10 to the face at z = -1 is 9. The direction has length 1, so the distance is in
  // world units.
  EXPECT_FLOAT_EQ(nearest, 9.0f);
  ExpectActorVector(normal, 0, 0, -1);
  // The farther box cannot beat it; asked first, it is beaten.
  EXPECT_EQ(farther.RayHit(nullptr, 0, 0, -10, 0, 0, 1, &nearest, nullptr, nullptr), nullptr);
  nearest = 100.0f;
  EXPECT_EQ(farther.RayHit(nullptr, 0, 0, -10, 0, 0, 1, &nearest, nullptr, nullptr), &farther);
  // Moved 5 along z, its near face lies at z = 4, which is 14 from the origin of the ray.
  EXPECT_FLOAT_EQ(nearest, 14.0f);
  // The distance still holds the 14 of the farther box, so this also shows that a nearer hit
  // replaces an earlier one.
  EXPECT_EQ(actor_->RayHit(nullptr, 0, 0, -10, 0, 0, 1, &nearest, nullptr, nullptr), actor_);
  EXPECT_FLOAT_EQ(nearest, 9.0f);

  // The lid is a frame of its own: a ray at y = 1.25 meets it.
  nearest = 100.0f;
  EXPECT_EQ(actor_->RayHit(nullptr, 0, 1.25f, -10, 0, 0, 1, &nearest, nullptr, nullptr), actor_);
  EXPECT_FLOAT_EQ(nearest, 9.0f);

  // Behind the origin: every crossing has t < 0.
  nearest = 100.0f;
  EXPECT_EQ(actor_->RayHit(nullptr, 0, 0, 10, 0, 0, 1, &nearest, nullptr, nullptr), nullptr);
  // A miss must leave the distance alone, because a caller passes the same variable on to the next
  // object.
  EXPECT_FLOAT_EQ(nearest, 100.0f);
  // Skipping itself, without touching the nearest distance.
  EXPECT_EQ(actor_->RayHit(nullptr, 0, 0, -10, 0, 0, 1, &nearest, actor_, nullptr), nullptr);
  EXPECT_FLOAT_EQ(nearest, 100.0f);
  // Too far to beat what was found already.
  nearest = 1.0f;
  EXPECT_EQ(actor_->RayHit(nullptr, 0, 0, -10, 0, 0, 1, &nearest, nullptr, nullptr), nullptr);
  // A ray passing beside the box.
  nearest = 100.0f;
  EXPECT_EQ(actor_->RayHit(nullptr, 3, 0, -10, 0, 0, 1, &nearest, nullptr, nullptr), nullptr);
}

// A ray through any point just inside a box's corner meets the box, however the actor
// is stretched and turned (no box is passed over as out of the ray's reach), and one
// that passes just outside the corner, beside the box, does not.
TEST_F(ActorTest, RayHitReachesEveryCornerOfAStretchedTurnedBox) {
  actor_->SetScale(2, 0.5f, 1);
  actor_->SetRotation(0.25f, 1.0f, 0.5f);
  actor_->SetPosition(4, -2, 30);
  __VYRVMHMODEL* model = actor_->Model();
  // The loop below reads the frames' draw matrices directly, so they have to be brought up to date
  // with the new placement first.
  ASSERT_TRUE(VYRVMHUpdate(model));
  // Slanted against all three axes, so the ray lies along no face of the turned box.
  const __KZVECTOR direction{0.2f, -0.1f, 1.0f};
  int corners = 0;
  for (DWORD f = 0; f < model->frame_count; ++f) {
    const __VYRVMHFRAME& frame = model->frames[f];
    // Frames without a mesh or without box corners have no box of their own to aim at.
    if (frame.type != VYR_VMH_FRAME_MESH || frame.box_corners == nullptr) continue;
    // The middle is the mean of the eight corners in the frame's own space; the draw matrix then
    // takes it into the world.
    __KZVECTOR centre, middle{};
    for (int c = 0; c < 8; ++c)
      middle = {middle.x + frame.box_corners[c].x / 8, middle.y + frame.box_corners[c].y / 8,
                middle.z + frame.box_corners[c].z / 8};
    Vec3TransformCoord(&centre, &middle, &frame.draw);
    for (int c = 0; c < 8; ++c, ++corners) {
      SCOPED_TRACE("frame " + std::to_string(f) + " corner " + std::to_string(c));
      __KZVECTOR corner;
      Vec3TransformCoord(&corner, &frame.box_corners[c], &frame.draw);
      // Pulled 2% from the corner towards the centre, so that rounding cannot push the target
      // point out of the box.
      const __KZVECTOR inside{centre.x + 0.98f * (corner.x - centre.x), centre.y + 0.98f * (corner.y - centre.y),
                              centre.z + 0.98f * (corner.z - centre.z)};
      float nearest = 1000.0f;
      // The ray starts 40 steps of the direction before the point and so passes through it at t =
      // 40, well below the starting 1000.
      EXPECT_EQ(
          actor_->RayHit(nullptr, inside.x - 40 * direction.x, inside.y - 40 * direction.y, inside.z - 40 * direction.z,
                         direction.x, direction.y, direction.z, &nearest, nullptr, nullptr),
          actor_);
    }
  }
  // Proves that the loop tested at least one whole box; a model without usable frames would
  // otherwise pass unnoticed.
  EXPECT_GE(corners, 8);
  float nearest = 1000.0f;
  EXPECT_EQ(actor_->RayHit(nullptr, 40, 0, -10, 0, 0, 1, &nearest, nullptr, nullptr), nullptr) << "beside the box";
}

TEST_F(ActorTest, PlayersAndCubesAreNotPickedWhenTheirCentreIsBehind) {
  // From inside the body straight up: the lid's underside is ahead, the centre behind.
  float nearest = 100.0f;
  // The plain actor is the control: the lid's underside at y = 1 is 0.1 above the ray's origin and
  // counts as a hit, even though the actor's centre lies behind.
  EXPECT_EQ(actor_->RayHit(nullptr, 0, 0.9f, 0, 0, 1, 0, &nearest, nullptr, nullptr), actor_);
  EXPECT_NEAR(nearest, 0.1f, 1e-5f);
  PlayerLike player;
  CubeLike cube;
  // The two types differ, so both pointers are cast to the base class to share one list.
  for (zyvActor* picky : {static_cast<zyvActor*>(&player), static_cast<zyvActor*>(&cube)}) {
    ASSERT_EQ(picky->LoadMesh(nullptr, kActorBox, ""), 1);
    nearest = 100.0f;
    // The same ray that hit the plain actor is refused here and leaves the distance alone; the ray
    // from the front below shows that these kinds are still picked when their centre is ahead.
    EXPECT_EQ(picky->RayHit(nullptr, 0, 0.9f, 0, 0, 1, 0, &nearest, nullptr, nullptr), nullptr);
    EXPECT_FLOAT_EQ(nearest, 100.0f);
    EXPECT_EQ(picky->RayHit(nullptr, 0, 0, -10, 0, 0, 1, &nearest, nullptr, nullptr), picky);
    EXPECT_FLOAT_EQ(nearest, 9.0f);
  }
}

TEST_F(ActorTest, SetAnimationRestartsTheUnitWithTheGivenLoop) {
  ScratchFolder scratch;
  vyrwriters::Animation animation;
  vyrwriters::AnimUnit unit;
  unit.name = "Idle";
  // The start differs from 0 on purpose: after the restart the unit must begin at 0, not at the
  // 100 from the file.
  unit.start = 100;
  unit.end = 9600;
  vyrwriters::AnimTrack track;
  track.name = "Box_Lid";
  track.frame_id = 3;
  track.positions = {{100, 0, 0, 0}, {9600, 0, 1, 0}};
  unit.tracks = {track};
  animation.units = {unit};
  const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
  // The loader takes a path, so the animation built in memory has to go through a file in the
  // scratch folder.
  const std::string file = scratch.Write("idle.van", std::string(bytes.begin(), bytes.end()));

  actor_->SetAnimation(0, 1, 0, 1);  // no animation yet: nothing
  ASSERT_EQ(actor_->LoadAnimation(nullptr, file.c_str(), 0), 1);
  __VYRVANUNIT* current = actor_->m_pMesh->Animation()->current;
  // Every value the restart should set is first moved away from it, so a field it forgot would
  // keep the wrong number and fail below.
  current->time = 5000.0f;
  current->rate = 1.0f;
  current->end = 7000.0f;
  current->reverse = 1;
  actor_->SetAnimation(0, 0, 0, 1);
  EXPECT_FLOAT_EQ(current->time, 0.0f);
  EXPECT_FLOAT_EQ(current->start, 0.0f);
  EXPECT_FLOAT_EQ(current->end, 9600.0f);
  EXPECT_FLOAT_EQ(current->rate, 4800.0f);
  EXPECT_EQ(current->reverse, 0u);
  EXPECT_EQ(current->loop, 0u) << "the loop argument wins over the restart's loop";
  // The loop flag follows the third argument both times, 0 and then 1, while the fourth holds the
  // opposite value.
  actor_->SetAnimation(0, 0, 1, 0);
  EXPECT_EQ(current->loop, 1u);
}

TEST_F(ActorTest, DiffuseTextureGoesOnStageZeroOfEveryResource) {
  int marker = 0;
  // Any address serves as a texture here, because the test compares the pointer and does not draw.
  actor_->SetDiffuseTexture(&marker);
  __VYRVMHMODEL* model = actor_->Model();
  for (DWORD r = 0; r < model->resource_count; ++r) EXPECT_EQ(model->resources[r].textures[0], &marker);
  // Taken off again, so that the model does not go into teardown holding the address of a local
  // variable.
  actor_->SetDiffuseTexture(nullptr);
}

TEST_F(ActorTest, DrawLinksTheSceneCameraForCulling) {
  CameraController camera;
  camera.Init();
  EXPECT_EQ(actor_->Update(0.1f), 1);
  // Drawing must work before there is a scene camera; the actor then simply has no camera to link.
  actor_->Draw(0.1f, nullptr);
  EXPECT_EQ(actor_->m_pCamera, nullptr) << "no scene camera yet";
  g_pCamera = &camera;
  actor_->Draw(0.1f, nullptr);
  EXPECT_EQ(actor_->m_pCamera, camera.m_pCamera);
  // Actor and mesh each keep the pointer, so both must be linked to the same camera.
  EXPECT_EQ(actor_->m_pMesh->m_pCamera, camera.m_pCamera);
  // The actor holds a bare pointer, so a second Init has to keep the same camera object or that
  // pointer would dangle.
  camera.Init();
  EXPECT_EQ(actor_->m_pCamera, camera.m_pCamera) << "a new Init keeps the camera the actor holds";
  // Release drops the link, so the actor does not hold on to a camera that may go before it.
  actor_->Release();
  EXPECT_EQ(actor_->m_pCamera, nullptr);
  g_pCamera = nullptr;
}

TEST_F(ActorTest, DrawsItsModelWhereTheSceneCameraLooks) {
  CameraController camera;
  camera.Init();
  zyvActor target;
  camera.Follow(&target, 0.0f);  // looking at (0, 2, -0.1)
  g_pCamera = &camera;
  VYRTurnLighting(0);
  // Black with lighting off: any colour found in the middle then comes from the model.
  VYRSetBackgroundColor(0xff000000u);
  auto centre = [] {
    RECT rect{512, 384, 513, 385};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    // The alpha byte is masked off, because the background's own ff there would make even an empty
    // pixel differ from 0.
    return pixel & 0x00ffffffu;
  };
  // The camera is applied before the actor is drawn, and the clear comes before the scene begins,
  // so each call shows this frame alone. The actor's own answer is returned to tell a culled model
  // from a drawn one.
  auto draw_frame = [&] {
    camera.Apply(0.0f);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    actor_->Update(0.0f);
    const int drawn = actor_->Draw(0.0f, nullptr);
    VYREndScene();
    return drawn;
  };
  actor_->SetPosition(0, 2, 0);
  EXPECT_EQ(draw_frame(), 1);
  EXPECT_NE(centre(), 0u) << "the box covers the middle of the view";
  // Far to the side of the view, which still looks at x = 0, so Draw returns 0 and the pixel stays
  // black.
  actor_->SetPosition(40, 2, 0);
  EXPECT_EQ(draw_frame(), 0) << "culled against the scene camera";
  EXPECT_EQ(centre(), 0u);
  g_pCamera = nullptr;
}

TEST_F(ActorTest, CellShadingLoadsTheEffectOnceAndARampPerActor) {
  ASSERT_EQ(actor_->LoadCellShading(), 1);
  VYRISHADER* effect = CellShadingEffect;
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(CellShadingTechnique, nullptr);
  ASSERT_NE(actor_->m_pToonTexture, nullptr);
  // The toon ramp sits on stage 1, leaving stage 0 to the diffuse texture.
  EXPECT_EQ(actor_->Model()->resources[0].textures[1], actor_->m_pToonTexture->GetHandle());

  zyvActor second;
  ASSERT_EQ(second.LoadMesh(nullptr, kActorBox, ""), 1);
  ASSERT_EQ(second.LoadCellShading(), 1);
  EXPECT_EQ(CellShadingEffect, effect) << "the shared effect is loaded once";
  // Still 1 after two actors loaded it: the effect is not counted per actor, and CloseCellShading
  // is what ends it.
  EXPECT_EQ(effect->header.reference, 1);
  ASSERT_NE(second.m_pToonTexture, nullptr);
  EXPECT_EQ(second.m_pToonTexture->GetHandle(), actor_->m_pToonTexture->GetHandle()) << "shared by name";
  ASSERT_EQ(second.LoadCellShading(), 1);  // again on the same actor: one ramp reference kept
  // Loading again on the same actor must not add a reference, or a single release would leave the
  // ramp behind.
  EXPECT_EQ(second.m_pToonTexture->m_nRefCount, 1);
}

TEST_F(ActorTest, CellShadingCallbackCommitsInsideAPass) {
  ASSERT_EQ(actor_->LoadCellShading(), 1);
  __KZMATRIX world;
  MatrixIdentity(&world);
  ASSERT_EQ(VYRShaderSetTechnique(CellShadingEffect, CellShadingTechnique), 1);
  UINT passes = 0;
  // The callback commits values into a pass, so the technique, the effect and the pass have to be
  // opened in this order before it is called.
  ASSERT_EQ(VYRShaderBeginFX(CellShadingEffect, 0, &passes), D3D_OK);
  ASSERT_EQ(VYRShaderBeginPass(CellShadingEffect, 0), D3D_OK);
  // Called while the global camera is still null, which the callback has to accept.
  EXPECT_EQ(zyvActor::CellShadingCallback(&actor_->Model()->frames[1], &world), 1) << "without a scene camera";
  CameraController camera;
  camera.Init();
  zyvActor target;
  camera.Follow(&target, 0.0f);
  g_pCamera = &camera;
  EXPECT_EQ(zyvActor::CellShadingCallback(&actor_->Model()->frames[1], &world), 1) << "with the scene camera";
  g_pCamera = nullptr;
  // Closed in the reverse of the opening order: the pass first, then the effect.
  VYRShaderEndPass(CellShadingEffect);
  VYRShaderEndFX(CellShadingEffect);
}

TEST_F(ActorTest, CellShadedDrawSetsEveryFramesValues) {
  ASSERT_EQ(actor_->LoadCellShading(), 1);
  CameraController camera;
  camera.Init();
  zyvActor target;
  camera.Follow(&target, 0.0f);
  g_pCamera = &camera;
  actor_->SetPosition(0, 2, 0);
  // The toon pass tints the diffuse texture: give the box a light one.
  actor_->SetDiffuseTexture(actor_->m_pToonTexture->GetHandle());
  actor_->Update(0.0f);
  // Static so that the lambda can count without a capture; a capturing lambda would not convert to
  // the plain function pointer a draw callback takes.
  static int calls;
  // Set apart from the declaration, because a static keeps its value if the test runs more than
  // once in a process.
  calls = 0;
  auto counted = [](__VYRVMHFRAME* frame, __KZMATRIX* world) {
    ++calls;
    return zyvActor::CellShadingCallback(frame, world);
  };
  camera.Apply(0.0f);
  VYRTurnLighting(0);
  VYRSetBackgroundColor(0xff000000u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  // The draw calls back once per mesh frame in each pass: 2 passes times 2 frames give the 4 calls
  // expected below.
  EXPECT_EQ(VYRVMHDrawShader(actor_->Model(), CellShadingEffect, CellShadingTechnique, counted), 1);
  VYREndScene();
  EXPECT_EQ(calls, 4) << "two passes, two mesh frames";
  RECT rect{512, 384, 513, 385};
  D3DCOLOR pixel = 0;
  ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
  EXPECT_NE(pixel & 0x00ffffffu, 0u) << "the lit box covers the middle of the view";
  g_pCamera = nullptr;
}

TEST_F(ActorTest, FailedCellShadingLoadLeavesNothingOpen) {
  ScratchFolder scratch(ScratchFolder::kEnter);
  EXPECT_EQ(actor_->LoadCellShading(), 0) << "no archive";
  // An archive without the effect: opened, then closed again.
  const std::string archive = ZgaBuildArchive({ZgaDirectory("Effects", {ZgaFile("readme.txt", "none")})}, {});
  scratch.Write("Effects/CellShading.zga", archive);
  // Measured after the archive has been built and written, so that the comparison covers the
  // second load alone.
  const DWORD before = KZMemoryGetUsedSize();
  EXPECT_EQ(actor_->LoadCellShading(), 0);
  // Equal usage shows that the failed load gave back everything it took, including the archive it
  // had opened.
  EXPECT_EQ(KZMemoryGetUsedSize(), before);
  // Neither the shared effect nor the actor's ramp may be left half set, since a later load has to
  // start from nothing.
  EXPECT_EQ(CellShadingEffect, nullptr);
  EXPECT_EQ(actor_->m_pToonTexture, nullptr);
}

}  // namespace
