// Resource objects: reference counts, kind names, textures, mesh holders (loading,
// the update-once-per-draw rule, unit selection) and the camera's view angles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modelwriter.h"
#include "scratch_folder.h"
#include "shell/cameraresource.h"
#include "shell/meshresource.h"
#include "shell/resourceobject.h"
#include "testsupport/engine_scene.h"
#include "vyrwriters.h"

namespace {

const char kBox[] = ".\\Meshs\\Test\\Box.vmh";

// Writes its Close and its destruction into the caller's log, so a test can check that both happen
// and in which order. The destructor still uses the log, so the log must outlive the resource.
class CountingResource : public ResourceObject {
 public:
  CountingResource(const char* name, std::vector<std::string>* log) : ResourceObject(0x1234u, name), log_(log) {}
  ~CountingResource() override { log_->push_back("deleted"); }
  int Create() override { return 1; }
  int Close() override {
    log_->push_back("closed");
    return 1;
  }
  std::vector<std::string>* log_;
};

TEST(ResourceObject, LastReleaseClosesAndDeletes) {
  std::vector<std::string> log;
  auto* shared = new CountingResource("SHARED", &log);
  EXPECT_EQ(shared->m_nRefCount, 1);
  EXPECT_EQ(shared->m_dwTypeId, 0x1234u);
  EXPECT_EQ(shared->m_pHandle, nullptr);
  ++shared->m_nRefCount;  // a second holder
  EXPECT_EQ(shared->Release(), 0);
  EXPECT_TRUE(log.empty());
  // The last Release has to call Close before deleting: once the base destructor runs, a virtual
  // call no longer reaches the derived class's Close.
  EXPECT_EQ(shared->Release(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"closed", "deleted"}));
}

TEST(ResourceObject, NameKeepsSixtyThreeCharacters) {
  std::vector<std::string> log;
  const std::string long_name(70, 'n');
  // These two live on the stack, so they must not be given to Release, which deletes the object
  // when the count runs out. The 70 characters are cut to 63 and still end in a terminator.
  CountingResource named(long_name.c_str(), &log);
  EXPECT_EQ(std::string(named.m_szName), std::string(63, 'n'));
  CountingResource unnamed(nullptr, &log);
  EXPECT_STREQ(unnamed.m_szName, "");
  EXPECT_STREQ(MeshResource().m_szName, "VMH");
  EXPECT_EQ(MeshResource().m_dwTypeId, 0xFF761211u);
  EXPECT_STREQ(CameraResource().m_szName, "CAMERA");
  EXPECT_STREQ(TextureResource().m_szName, "TEXTURE");
}

TEST(CameraResource, ViewAnglesFollowTheViewingDirection) {
  CameraResource* camera = nullptr;
  ASSERT_EQ(CameraResource::CreateNew(&camera), 1);
  ASSERT_EQ(camera->Create(), 1);
  VYRIFRUSTUM* frustum = camera->m_pFrustum;
  ASSERT_NE(frustum, nullptr);
  // Pitch and yaw are in radians and depend on the direction from eye to target. Looking along +z
  // gives zero for both, and looking up gives a negative pitch: (0, 1, 1) is 45 degrees up, or
  // -0.785. The last case looks along -z from (5, 2, 5), a half turn.
  struct Case {
    Vec3 eye, at;
    float pitch, yaw;
  } cases[] = {{{0, 0, 0}, {0, 0, 1}, 0.0f, 0.0f},
               {{0, 0, 0}, {1, 0, 1}, 0.0f, 0.7853982f},
               {{0, 0, 0}, {0, 1, 1}, -0.7853982f, 0.0f},
               {{5, 2, 5}, {5, 2, 0}, 0.0f, 3.1415927f}};
  for (const Case& c : cases) {
    EXPECT_EQ(camera->SetView(c.eye, c.at), 1);
    __KZVECTOR angles;
    camera->GetAngles(&angles);
    EXPECT_NEAR(angles.x, c.pitch, 1e-5f);
    // The sign is dropped because a half turn may come out as pi or as -pi, and both mean the same
    // direction.
    EXPECT_NEAR(std::fabs(angles.y), c.yaw, 1e-5f);
    EXPECT_FLOAT_EQ(angles.z, 0.0f);
    // _43 is the view's shift in depth. It is zero for an eye at the origin, so the last case,
    // with its eye 5 units along z, is the one that shows whether the frustum was really given the
    // new view.
    EXPECT_FLOAT_EQ(frustum->view._43, camera->m_mView._43) << "the frustum follows the view";
  }
  EXPECT_EQ(camera->Create(), 1);
  EXPECT_EQ(camera->m_pFrustum, frustum) << "a second Create keeps the frustum";
  EXPECT_FLOAT_EQ(camera->m_fFarPlane, 100000.0f);
  EXPECT_EQ(camera->Release(), 1);
}

class MeshResourceTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    ASSERT_EQ(MeshResource::Create(&mesh_), 1);
    ASSERT_EQ(mesh_->Create(), 1);
  }
  void TearDown() override {
    // gtest runs TearDown even after a failed ASSERT in SetUp, so mesh_ may still be null here.
    if (mesh_ != nullptr) mesh_->Release();
    EngineSceneTest::TearDown();
  }

  // Two units of ten seconds moving the body; the first loops, the second does not.
  std::string WriteAnimation() {
    // Ten seconds are 48000 time units, so one second is 4800. The track moves Box_Body from x 0
    // to x 10 over that span, and its name must match the frame in the box model for the movement
    // to show there.
    vyrwriters::Animation animation;
    animation.name = "box";
    for (const char* name : {"Spin", "Once"}) {
      vyrwriters::AnimUnit unit;
      unit.name = name;
      unit.start = 0;
      unit.end = 48000;
      vyrwriters::AnimTrack track;
      track.name = "Box_Body";
      track.frame_id = 2;
      track.positions = {{0, 0, 0, 0}, {48000, 10, 0, 0}};
      unit.tracks = {track};
      animation.units.push_back(unit);
    }
    const vyrwriters::Bytes bytes = vyrwriters::WriteVan(animation);
    return scratch_.Write("box.van", std::string(bytes.begin(), bytes.end()));
  }

  // Made without kEnter, so the working folder stays where the relative path in kBox is found.
  // Files written here are opened by the path that Write returns.
  ScratchFolder scratch_;
  MeshResource* mesh_ = nullptr;
};

TEST_F(MeshResourceTest, LoadMeshBuildsTheModelForDrawing) {
  EXPECT_EQ(mesh_->LoadMesh(nullptr, nullptr, nullptr, 0), 0);
  ASSERT_EQ(mesh_->LoadMesh(nullptr, kBox, ".\\Meshs\\Test\\", 4), 1);
  __VYRVMHMODEL* model = mesh_->Model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(mesh_->m_pHandle, model);
  EXPECT_EQ(mesh_->m_pDepict, model);
  EXPECT_EQ(model->declaration, VYRGetSysVertexDeclaration(4));
  ASSERT_NE(model->vertex_buffer, nullptr);
  EXPECT_NE(model->vertex_buffer->flags & VYR_BUFFER_DYNAMIC, 0u) << "load flag 4: a dynamic buffer";
  // The radius is the length of the vector (1, 1.25, 1), the square root of 3.5625 or about 1.887.
  EXPECT_FLOAT_EQ(mesh_->GetBoundingRadius(), std::sqrt(1.0f + 1.5625f + 1.0f));

  // 36-byte vertices (file flag bit 0) take built-in declaration 5.
  const std::string wide = scratch_.Write("wide.vmh", modelwriter::WriteVmh(modelwriter::SampleModel(6, 36, false, 0)));
  ASSERT_EQ(mesh_->LoadMesh(nullptr, wide.c_str(), "", 0), 1);
  EXPECT_EQ(mesh_->Model()->declaration, VYRGetSysVertexDeclaration(5));
  EXPECT_EQ(mesh_->Model()->vertex_buffer->flags & VYR_BUFFER_DYNAMIC, 0u);

  // A failed load does not fall back on the model held before: the holder ends up empty, and Draw
  // must cope with that.
  EXPECT_EQ(mesh_->LoadMesh(nullptr, "no such model.vmh", "", 0), 0);
  EXPECT_EQ(mesh_->Model(), nullptr) << "the old model is gone";
  EXPECT_EQ(mesh_->Draw(0.1f, nullptr), 0) << "a holder without a model draws nothing";
}

TEST_F(MeshResourceTest, DrawUpdatesOnlyWhenUpdateDidNotRunSinceTheLastDraw) {
  ASSERT_EQ(mesh_->LoadMesh(nullptr, kBox, "", 0), 1);
  ASSERT_EQ(mesh_->LoadAnimation(nullptr, WriteAnimation().c_str(), 0), 1);
  __VYRVANUNIT* unit = mesh_->Animation()->current;
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(mesh_->Update(0.5f), 1);
  // Half a second at 4800 units a second is 2400. Update also sets m_bUpdated, which tells the
  // next Draw to leave the time alone; that Draw clears it again.
  EXPECT_FLOAT_EQ(unit->time, 2400.0f);
  EXPECT_EQ(mesh_->m_bUpdated, 1);
  mesh_->Draw(0.5f, nullptr);
  EXPECT_FLOAT_EQ(unit->time, 2400.0f) << "the draw right after an update does not update";
  EXPECT_EQ(mesh_->m_bUpdated, 0);
  mesh_->Draw(0.5f, nullptr);
  mesh_->Draw(0.5f, nullptr);
  // Two draws with the flag clear add 2400 each to the first 2400, giving 7200. That is 0.15 of
  // the unit's 48000, so the body stands at 0.15 of 10, the 1.5 checked below.
  EXPECT_FLOAT_EQ(unit->time, 7200.0f) << "draws without updates update themselves";
  __VYRVMHFRAME* body =
      VYR_vmh_FindFrame(mesh_->Model()->frames, mesh_->Model()->frame_count, "Box_Body", &VYR_vmh_cbx_FindName);
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->world._41, 1.5f, 1e-4f) << "the animation moved the body";
}

TEST_F(MeshResourceTest, SelectAnimationPastTheUnitsKeepsTheUnitButResets) {
  ASSERT_EQ(mesh_->LoadMesh(nullptr, kBox, "", 0), 1);
  ASSERT_EQ(mesh_->LoadAnimation(nullptr, WriteAnimation().c_str(), 0), 1);
  __VYRVANANIMATION* animation = mesh_->Animation();
  mesh_->SelectAnimation(1, 0);
  EXPECT_EQ(animation->current, &animation->units[1]);
  animation->current->time = 1000.0f;
  // The animation has units 0 and 1, so index 2 names none. The selection stays at 1, yet the
  // reset asked for by the second argument still takes the time from 1000 back to 0.
  mesh_->SelectAnimation(2, 1);
  EXPECT_EQ(animation->current_index, 1u);
  EXPECT_FLOAT_EQ(animation->current->time, 0.0f);
  animation->current->reverse = 1;
  mesh_->SelectAnimation(1, 1);
  EXPECT_FLOAT_EQ(animation->current->time, 48000.0f) << "a reversed unit starts at its end";
}

TEST_F(MeshResourceTest, AnimationOutsideOnlyForAFinishedNonLoopingUnit) {
  ASSERT_EQ(mesh_->LoadMesh(nullptr, kBox, "", 0), 1);
  EXPECT_EQ(mesh_->IsAnimationOutside(), 0);
  ASSERT_EQ(mesh_->LoadAnimation(nullptr, WriteAnimation().c_str(), 0), 1);
  __VYRVANUNIT* unit = mesh_->Animation()->current;
  struct Case {
    DWORD loop;
    float time;
    int outside;
  } cases[] = {{1, 48000.0f, 0}, {1, -5.0f, 0}, {0, 48000.0f, 1}, {0, 47999.0f, 0}, {0, -1.0f, 1}, {0, 0.0f, 0}};
  // A looping unit is never outside, whatever its time. Otherwise the end itself counts as outside
  // and the start does not: 48000 and -1 are outside, 47999 and 0 are inside. A time below zero is
  // where a reversed unit finishes.
  for (const Case& c : cases) {
    unit->loop = c.loop;
    unit->time = c.time;
    EXPECT_EQ(mesh_->IsAnimationOutside(), c.outside) << "loop " << c.loop << " time " << c.time;
  }
}

TEST_F(MeshResourceTest, FailedAnimationLoadLeavesAHolderThatClosesCleanly) {
  ASSERT_EQ(mesh_->LoadMesh(nullptr, kBox, "", 0), 1);
  EXPECT_EQ(mesh_->LoadAnimation(nullptr, "missing.van", 0), 0);
  EXPECT_EQ(mesh_->Animation(), nullptr);
  EXPECT_EQ(mesh_->Update(0.1f), 1);
  // Close empties the holder but does not delete it. TearDown's Release still follows, so closing
  // a holder that is already closed has to work.
  EXPECT_EQ(mesh_->Close(), 1);
  EXPECT_EQ(mesh_->Model(), nullptr);
}

TEST_F(MeshResourceTest, ClonesShareNothingWithTheirSources) {
  ASSERT_EQ(mesh_->LoadMesh(nullptr, kBox, "", 0), 1);
  ASSERT_EQ(mesh_->LoadAnimation(nullptr, WriteAnimation().c_str(), 0), 1);
  MeshResource* copy = nullptr;
  ASSERT_EQ(MeshResource::Create(&copy), 1);
  copy->Create();
  EXPECT_EQ(copy->CloneMesh(nullptr, "copy"), 0);
  ASSERT_EQ(copy->CloneMesh(mesh_->Model(), "copy"), 1);
  // The mesh is cloned first because the cloned animation is tied to the model its new holder has,
  // not to the source's model.
  ASSERT_EQ(copy->CloneAnimation(mesh_->Animation(), "copy"), 1);
  EXPECT_NE(copy->Model(), mesh_->Model());
  EXPECT_EQ(copy->m_pDepict, copy->Model());
  EXPECT_EQ(copy->Animation()->model, copy->Model()) << "the clone drives the cloned model";
  // Were the unit's time shared, this second would show in the source as 4800 instead of 0.
  copy->Update(1.0f);
  EXPECT_FLOAT_EQ(mesh_->Animation()->current->time, 0.0f);
  EXPECT_EQ(copy->Release(), 1);
}

TEST_F(MeshResourceTest, TexturesComeFromFilesOrNotAtAll) {
  EXPECT_EQ(TextureResource::CreateFromFile(nullptr, "no such picture.bmp", 0), nullptr);
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\CellShading.zga"), 1);
  TextureResource* ramp = TextureResource::CreateFromFile(archive, ".\\Effects\\t_toon.bmp", 0);
  KZCloseZGA(archive);
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(VYRTextureGetWidth(ramp->GetHandle()), 32u);
  // Both readings are taken with the archive closed and one texture held, so a difference could
  // only come from the replaced texture staying in memory.
  const DWORD before = KZMemoryGetUsedSize();
  ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\CellShading.zga"), 1);
  EXPECT_EQ(ramp->Load(archive, ".\\Effects\\t_toon.bmp", 0), 1);
  KZCloseZGA(archive);
  EXPECT_EQ(KZMemoryGetUsedSize(), before) << "the texture it replaced was given up";
  EXPECT_EQ(ramp->Release(), 1);
}

class FontResourceTest : public EngineSceneTest {};

TEST_F(FontResourceTest, NewParametersReplaceTheEngineFont) {
  FontResource* font = nullptr;
  ASSERT_EQ(FontResource::Create(&font), 1);
  EXPECT_STREQ(font->m_szName, "DXFONT");
  EXPECT_EQ(font->m_dwTypeId, 0x059FB15Au);
  ASSERT_EQ(font->SetParams(u"Verdana", 13, 600, 1), 1);
  auto* first = static_cast<__VYRDXFONT*>(font->m_pHandle);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->height, 13u);
  EXPECT_EQ(first->weight, 600u);
  EXPECT_EQ(first->italic, 1u);

  // The same parameters again: a font of the same make replaces it, so nothing more is
  // held only when the one replaced was closed.
  const DWORD before = KZMemoryGetUsedSize();
  // From here on `first` points to a font that has been replaced and must not be read. The height
  // check below therefore fetches m_pHandle anew.
  ASSERT_EQ(font->SetParams(u"Verdana", 13, 600, 1), 1);
  EXPECT_EQ(KZMemoryGetUsedSize(), before) << "the font it replaced was closed";
  ASSERT_EQ(font->SetParams(u"Verdana", 20, 400, 0), 1);
  EXPECT_EQ(static_cast<__VYRDXFONT*>(font->m_pHandle)->height, 20u);

  // The face name is cut like a resource's name: 70 characters go in, 63 and a terminator are
  // kept.
  const std::u16string long_face(70, u'F');
  font->SetParams(long_face.c_str(), 12, 400, 0);
  EXPECT_EQ(std::u16string(font->m_szFaceName), std::u16string(63, u'F'));
  EXPECT_EQ(font->Release(), 1);
}

}  // namespace
