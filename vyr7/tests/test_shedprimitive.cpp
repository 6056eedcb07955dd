// Primitive sheds: filing with growing ids, following, hiding and removing.
#include "model_fixture.h"
#include "render_fixture.h"

namespace {

// Each test starts with one empty shed in shed_. A test that closes the shed itself must set shed_
// to null, or TearDown closes it a second time.
class Shed : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    void* out = nullptr;
    ASSERT_EQ(VYRCreateShedPrimitive(&out), 1);
    shed_ = static_cast<VYRISHEDPRIMITIVE*>(out);
  }

  void TearDown() override {
    // The shed goes while the device is still up, since RenderTest::TearDown runs after it.
    if (shed_ != nullptr) KZInterfaceClose(shed_);
    RenderTest::TearDown();
  }

  // A red, green or blue rectangle over the pixels [left, left + 8) x [0, 8).
  static VYRIPRIMITIVE* Square(int left, D3DCOLOR color) {
    // A new square carries one reference, owned by the caller. Filing it hands that reference to
    // the shed, so a test closes a square only if it never filed it or took an extra reference.
    void* out = nullptr;
    EXPECT_EQ(VYRCreatePrimitiveRect(&out, VYRGetSysVertexDeclaration(3)), 1);
    auto* square = static_cast<VYRIPRIMITIVE*>(out);
    VYRPrimitiveRectSetProperty2D(square, left, 0, left + 8, 8, 50.0f, color, color, color, color);
    return square;
  }

  static void Moved(VYRIPRIMITIVE* primitive, float x, float y) {
    // Writing the position alone does not change the world matrix; VYRDepictUpdate rebuilds it.
    // Without that call the followers would copy the old matrix.
    primitive->depict.position = {x, y, 0};
    VYRDepictUpdate(primitive);
  }

  VYRISHEDPRIMITIVE* shed_ = nullptr;
};

// An id stays with a primitive for as long as it is filed, while an index is only its present
// place. Filing a, b, c gives ids 0, 1, 2; once b is removed, c has index 1 and still id 2.
TEST_F(Shed, IdsKeepGrowingAndOrderIsKept) {
  EXPECT_EQ(KZInterfaceGetSubset(shed_), 0xf7a99012u);
  EXPECT_STREQ(KZInterfaceGetDesc(shed_), "VYRISHEDPRIMITIVE");
  EXPECT_EQ(LogCount("[+SHEDPRIMITIVE] Create."), 1);
  VYRIPRIMITIVE* a = Square(0, ~0u);
  VYRIPRIMITIVE* b = Square(8, ~0u);
  VYRIPRIMITIVE* c = Square(16, ~0u);
  EXPECT_EQ(VYRShedPrimitiveAddPrimitive(shed_, a, nullptr), 0);
  EXPECT_EQ(VYRShedPrimitiveAddPrimitive(shed_, b, nullptr), 1);
  EXPECT_EQ(VYRShedPrimitiveAddPrimitive(shed_, c, nullptr), 2);
  EXPECT_EQ(KZInterfaceGetReference(b), 1) << "the caller's reference passed to the shed";
  // Refused calls answer -1 and use up no id: after these three refusals the next successful
  // filing below gets 3.
  EXPECT_EQ(VYRShedPrimitiveAddPrimitive(shed_, b, nullptr), -1) << "filed already";
  EXPECT_EQ(VYRShedPrimitiveAddPrimitive(shed_, nullptr, nullptr), -1);
  EXPECT_EQ(VYRShedPrimitiveAddPrimitive(nullptr, a, nullptr), -1);

  KZInterfaceAddReference(b);  // kept past its removal
  // The count goes from 2 to 1 here: the shed gives up its reference and the one taken above keeps
  // b alive. The removal also clears shed_tag, which makes it possible to file b again.
  ASSERT_EQ(VYRShedPrimitiveRemovePrimitive(shed_, b, 0), 1);
  EXPECT_EQ(KZInterfaceGetReference(b), 1);
  EXPECT_EQ(b->shed_tag, nullptr);
  EXPECT_EQ(VYRShedPrimitiveRemovePrimitive(shed_, b, 0), 0) << "not filed any more";
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 0), a);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 1), c);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 2), nullptr) << "an index equal to the count";
  EXPECT_EQ(VYRShedPrimitiveGetPrimitiveIn(shed_, 1), c);
  EXPECT_EQ(a->shed_tag->id, 0u);
  EXPECT_EQ(c->shed_tag->id, 2u);
  // Filing b again passes the test's remaining reference to the shed. It gets the new id 3, not
  // its former 1, so a lookup by the old id finds nothing.
  EXPECT_EQ(VYRShedPrimitiveAddPrimitive(shed_, b, nullptr), 3);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitiveByID(shed_, 3), b);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitiveByID(shed_, 1), nullptr);
  // Only the shed held a, so this removal ends it and c moves from index 1 to 0. Id 0 is not
  // handed on, and the second removal by that id finds nothing.
  EXPECT_EQ(VYRShedPrimitiveRemovePrimitiveByID(shed_, 0, 0), 1);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 0), c);
  EXPECT_EQ(VYRShedPrimitiveRemovePrimitiveByID(shed_, 0, 0), 0);
  EXPECT_EQ(Registered(VYRSUBSET_PRIMITIVE), 2) << "the removal released a's only reference";

  // Closing releases the reference of each primitive left.
  KZInterfaceAddReference(b);
  KZInterfaceClose(shed_);
  shed_ = nullptr;
  // The two left are c and b. Only the shed held c, so it goes with the shed, while b lives on
  // through the reference just taken.
  EXPECT_EQ(LogCount("[+SHEDPRIMITIVE] Closed. (Left primitives: 2)"), 1);
  EXPECT_EQ(KZInterfaceGetReference(b), 1);
  EXPECT_EQ(b->shed_tag, nullptr);
  EXPECT_EQ(Registered(VYRSUBSET_PRIMITIVE), 1);
  KZInterfaceClose(b);
}

TEST_F(Shed, FollowersTakeTheWorldMatrixUntilUnlinked) {
  VYRIPRIMITIVE* leader = Square(0, ~0u);
  VYRIPRIMITIVE* follower = Square(8, ~0u);
  VYRIPRIMITIVE* other = Square(16, ~0u);
  void* node = nullptr;
  ASSERT_EQ(VYRCreateDepict(&node), 1);  // any object with the node fields can lead
  ASSERT_EQ(VYRShedPrimitiveAddPrimitive(shed_, leader, nullptr), 0);
  // The third argument is the object to follow, and it sets both followed and the follow flag in
  // the tag. Null, as for the leader, leaves the flag at 0.
  ASSERT_EQ(VYRShedPrimitiveAddPrimitive(shed_, follower, leader), 1);
  ASSERT_EQ(VYRShedPrimitiveAddPrimitive(shed_, other, node), 2);
  EXPECT_EQ(follower->shed_tag->follow, 1u);
  EXPECT_EQ(leader->shed_tag->follow, 0u);

  Moved(leader, 5, 6);
  static_cast<VYRIDEPICT*>(node)->depict.position = {7, 8, 9};
  VYRDepictUpdate(node);
  // The update copies the whole world matrix of the followed object, so the leader's 5 and 6 and
  // the node's 9 show up in their followers. Both sources have to be updated before this call.
  ASSERT_EQ(VYRShedPrimitiveUpdate(shed_), 1);
  EXPECT_EQ(follower->depict.world._41, 5.0f);
  EXPECT_EQ(follower->depict.world._42, 6.0f);
  EXPECT_EQ(other->depict.world._43, 9.0f);
  EXPECT_EQ(leader->depict.world._41, 5.0f) << "a primitive that follows nothing keeps its matrix";

  // Removed while someone else holds it, without unlinking: the follower goes on.
  KZInterfaceAddReference(leader);
  // The last argument asks for unlinking. With 0 the follower keeps its pointer to the leader,
  // which is valid here only because the extra reference keeps the leader alive.
  ASSERT_EQ(VYRShedPrimitiveRemovePrimitive(shed_, leader, 0), 1);
  Moved(leader, 1, 1);
  VYRShedPrimitiveUpdate(shed_);
  EXPECT_EQ(follower->depict.world._41, 1.0f);

  // Filed again and removed with unlinking: the follower keeps its last matrix.
  ASSERT_EQ(VYRShedPrimitiveAddPrimitive(shed_, leader, nullptr), 3);
  KZInterfaceAddReference(leader);
  // With 1 the removal clears the flag and the pointer in the tags of the followers, so the
  // leader's move to 2 below no longer reaches the follower, which stays at 1.
  ASSERT_EQ(VYRShedPrimitiveRemovePrimitive(shed_, leader, 1), 1);
  EXPECT_EQ(follower->shed_tag->follow, 0u);
  EXPECT_EQ(follower->shed_tag->followed, nullptr);
  Moved(leader, 2, 2);
  VYRShedPrimitiveUpdate(shed_);
  EXPECT_EQ(follower->depict.world._41, 1.0f);

  // A removal that releases the last reference unlinks the followers too, so nothing
  // reads the freed primitive.
  ASSERT_EQ(VYRShedPrimitiveAddPrimitive(shed_, leader, nullptr), 4);
  ASSERT_EQ(KZInterfaceGetReference(leader), 1) << "the shed's is the only reference";
  // What a primitive follows is given when it is filed, so `other` is taken out and filed again to
  // change from the node to the leader. The extra reference carries it through the removal.
  KZInterfaceAddReference(other);
  VYRShedPrimitiveRemovePrimitive(shed_, other, 0);
  ASSERT_EQ(VYRShedPrimitiveAddPrimitive(shed_, other, leader), 5);
  ASSERT_EQ(VYRShedPrimitiveRemovePrimitive(shed_, leader, 0), 1);
  EXPECT_EQ(other->shed_tag->follow, 0u);
  // This update would read the freed leader if its followers were still linked.
  VYRShedPrimitiveUpdate(shed_);
  // Nothing follows the node any more, because `other` was filed again under the leader, so it can
  // be closed while the shed is still open.
  VYRCloseDepict(node);
}

TEST_F(Shed, DrawsWhatIsNotHiddenInOrder) {
  FlatScreen();
  VYRIPRIMITIVE* red = Square(0, 0xffff0000u);
  VYRIPRIMITIVE* green = Square(8, 0xff00ff00u);
  // Blue covers x from 4 to 11. Of the pixels tested below, 1 lies in red alone, 6 in red and
  // blue, and 13 in green alone, so each colour there has one cause.
  VYRIPRIMITIVE* blue = Square(4, 0xff0000ffu);  // over the others' inner halves
  for (VYRIPRIMITIVE* p : {red, green, blue}) VYRShedPrimitiveAddPrimitive(shed_, p, nullptr);
  green->shed_tag->hidden = 1;
  VYRBeginScene();
  ASSERT_EQ(VYRShedPrimitiveRender(shed_), 1);
  VYREndScene();
  EXPECT_EQ(Pixel(1, 1), 0xffff0000u);
  EXPECT_EQ(Pixel(6, 1), 0xff0000ffu) << "filed last, drawn last";
  EXPECT_EQ(Pixel(13, 1), 0xff000000u) << "hidden";

  // The drawn ones follow their leader when rendered.
  VYRShedPrimitiveRemovePrimitive(shed_, blue, 1);
  green->shed_tag->hidden = 0;
  // Setting the flag and the pointer by hand makes the same link as filing with a leader. Both are
  // needed, since a pointer with the flag at 0 is not an ordinary follow link.
  green->shed_tag->follow = 1;
  green->shed_tag->followed = red;
  Moved(red, 0, 20);
  // The first frame left blue at (9, 1), inside its span from 4 to 11, so the black expected there
  // below depends on this clear.
  ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
  VYRBeginScene();
  // No VYRShedPrimitiveUpdate comes first: rendering itself gives green the matrix of red, which
  // moves its rows from 0..7 to 20..27.
  VYRShedPrimitiveRender(shed_);
  VYREndScene();
  EXPECT_EQ(Pixel(1, 21), 0xffff0000u);
  EXPECT_EQ(Pixel(9, 21), 0xff00ff00u);
  EXPECT_EQ(Pixel(9, 1), 0xff000000u);
  EXPECT_EQ(VYREventShedPrimitive(nullptr, VYROBJEVENT_CLOSE, 0), 0);
}

// The device closes whatever is still registered, in any order: the shed must not
// reach into primitives closed before it.
TEST_F(Shed, DeviceCloseTakesShedAndPrimitivesInAnyOrder) {
  VYRIPRIMITIVE* first = Square(0, ~0u);
  VYRShedPrimitiveAddPrimitive(shed_, first, nullptr);
  VYRShedPrimitiveAddPrimitive(shed_, Square(8, ~0u), first);
  // This primitive is created before its shed, while shed_ was created before its own primitives.
  // Whichever way the device goes through its objects, one of the two sheds meets primitives that
  // are already closed.
  VYRIPRIMITIVE* earlier = Square(16, ~0u);
  void* later = nullptr;  // registered after its primitive
  ASSERT_EQ(VYRCreateShedPrimitive(&later), 1);
  VYRShedPrimitiveAddPrimitive(static_cast<VYRISHEDPRIMITIVE*>(later), earlier, nullptr);
  // The device is about to close this shed, so TearDown must not find it here.
  shed_ = nullptr;
  VYRCloseDevice();
  EXPECT_EQ(LogCount("[+SHEDPRIMITIVE] Closed. (Left primitives: 2)"), 1);
  EXPECT_EQ(LogCount("[+SHEDPRIMITIVE] Closed. (Left primitives: 1)"), 1);
}

// Frames of every type: a helper root, a mesh, a helper, a bone, types 3 and 7.
modeltest::Model FrameKinds() {
  modeltest::Model model;
  model.bone_count = 2;
  model.resources = {modeltest::MakeResource("r")};
  modelwriter::Frame root = modeltest::Helper("root", 1, 0);
  modelwriter::Frame mesh = modeltest::Mesh("mesh", 2, 1, 32, 0, 0, 1, 1);
  // The shift is visible in the box's world matrix: with the model at (10, 0, 0) this frame's box
  // ends up at (10, 5, 0).
  mesh.local = modelwriter::Translation(0, 5, 0);
  modelwriter::Frame other = modeltest::MakeFrame("three", 5, 1);
  // The builders make only the usual frame types, so this one and the last get their type
  // overwritten afterwards.
  other.type = 3;
  modelwriter::Frame odd = modeltest::Bone("seven", 6, 1, 1);
  odd.type = 7;
  model.frames = {root, mesh, modeltest::Helper("helper", 3, 1), modeltest::Bone("bone", 4, 1, 0), other, odd};
  return model;
}

D3DCOLOR BoxColour(VYRIPRIMITIVE* box) {
  const auto* vertex = static_cast<const BYTE*>(VYRPrimitiveLockVertex(box, 0, 1));
  D3DCOLOR colour = 0;
  // The colour is read from byte 12 of the first vertex. memcpy copies it out while the buffer is
  // locked, without reading a D3DCOLOR through a byte pointer.
  memcpy(&colour, vertex + 12, sizeof colour);
  VYRPrimitiveUnlockVertex(box);
  return colour;
}

TEST_F(Shed, FrameBoxesOfAModel) {
  __VYRVMHMODEL* model = modeltest::LoadVmh(WriteVmh(FrameKinds()));
  ASSERT_NE(model, nullptr);
  VYRIPRIMITIVE* follower = Square(0, ~0u);
  VYRIPRIMITIVE* leader = Square(8, ~0u);
  // This primitive takes index 0, so the box of frame i is found at index i + 1 throughout the
  // test. The leader itself is never filed and stays the test's to close.
  VYRShedPrimitiveAddPrimitive(shed_, follower, leader);
  ASSERT_EQ(VYRShedPrimitiveAddVMH(shed_, model, 0, 0, 0xff112233u, 0, 0), 1);
  EXPECT_EQ(KZInterfaceGetReference(model), 2) << "the shed holds the model";
  ASSERT_EQ(KZArrayGetSize(shed_->primitives), 7u);
  // In frame order: the root is white, the mesh grey, the other helper takes the colour passed to
  // VYRShedPrimitiveAddVMH, the bone, type 3 and type 7 have colours of their own.
  const D3DCOLOR expected[6] = {0xffffffffu, 0xff808080u, 0xff112233u, 0xff00ffffu, 0xff0000ffu, 0xff000000u};
  for (DWORD i = 0; i < 6; ++i) {
    VYRIPRIMITIVE* box = VYRShedPrimitiveGetPrimitive(shed_, i + 1);
    EXPECT_EQ(BoxColour(box), expected[i]) << "frame " << i;
    EXPECT_EQ(box->shed_tag->followed, &model->frames[i]);
    // A frame box keeps the follow flag at 0 although followed points at its frame; the update
    // below still moves it.
    EXPECT_EQ(box->shed_tag->follow, 0u);
  }
  EXPECT_FLOAT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 2)->box_maximum.x, 1.0f);

  // Boxes ride on their frames and the model; the other primitive still follows its own.
  VYRDepictInitialize(model);
  model->depict.position = {10, 0, 0};
  VYRDepictUpdate(model);
  // The order matters: the model's own matrix first, then those of its frames, then the shed,
  // which takes the frames' matrices as they stand.
  VYRVMHUpdate(model);
  Moved(leader, 3, 4);
  ASSERT_EQ(VYRShedPrimitiveUpdate(shed_), 1);
  modeltest::ExpectTranslation(VYRShedPrimitiveGetPrimitive(shed_, 2)->depict.world, 10, 5, 0);
  modeltest::ExpectTranslation(follower->depict.world, 3, 4, 0);

  // Showing and hiding by frame type; 255 is frame 0's box alone.
  ASSERT_EQ(VYShedPrimitiveVisibleVMH(shed_, 255, 0), 1);
  EXPECT_EQ(follower->shed_tag->hidden, 1u) << "the first filed primitive, whatever it is";
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 1)->shed_tag->hidden, 0u);
  // The second argument picks the frame type and the third shows or hides it. Type 1 reaches
  // frames 0 and 2, the helpers at indexes 1 and 3, and leaves the mesh at index 2 alone.
  ASSERT_EQ(VYShedPrimitiveVisibleVMH(shed_, 1, 0), 1);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 1)->shed_tag->hidden, 1u) << "the helper root";
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 3)->shed_tag->hidden, 1u);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 2)->shed_tag->hidden, 0u);
  VYShedPrimitiveVisibleVMH(shed_, 1, 1);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 3)->shed_tag->hidden, 0u);

  KZInterfaceClose(shed_);
  shed_ = nullptr;
  EXPECT_EQ(KZInterfaceGetReference(model), 1);
  VYRCloseVMH(model);
  KZInterfaceClose(leader);
}

TEST_F(Shed, FrameBoxesNeedAModel) {
  EXPECT_EQ(VYShedPrimitiveVisibleVMH(shed_, 0, 0), 0);
  EXPECT_EQ(VYRShedPrimitiveAddVMH(shed_, nullptr, 0, 0, 0, 0, 0), 0);
  __VYRVMHMODEL* first = modeltest::LoadVmh(WriteVmh(FrameKinds()));
  __VYRVMHMODEL* second = modeltest::LoadVmh(WriteVmh(FrameKinds()));
  ASSERT_EQ(VYRShedPrimitiveAddVMH(shed_, first, 0, 0, 0, 0, 0), 1);
  // The shed holds one model at a time: adding the second releases the first, so the test's
  // reference is the last one and closing it below ends the first model.
  ASSERT_EQ(VYRShedPrimitiveAddVMH(shed_, second, 0, 0, 0, 0, 0), 1);
  // The first model's boxes no longer reach into it once the shed lets it go.
  VYRCloseVMH(first);
  EXPECT_EQ(VYRShedPrimitiveGetPrimitive(shed_, 0)->shed_tag->followed, nullptr);
  // Boxes whose model is gone stay filed with a null pointer, and the update has to get past them.
  EXPECT_EQ(VYRShedPrimitiveUpdate(shed_), 1);
  KZInterfaceClose(shed_);
  shed_ = nullptr;
  VYRCloseVMH(second);
}

}  // namespace
