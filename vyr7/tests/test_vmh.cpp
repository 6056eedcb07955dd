// VMH models read into model records: fields, hierarchy, lists, broken files, frame
// updates, lookups and point tests. No device is needed to load a model.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model_fixture.h"
#include "vyrmathinternal.h"

using namespace modeltest;

namespace {

// A root helper (with a vertex count but no vertex block), a skinned body, two bones,
// a hidden sword on the second bone; 36-byte vertices.
Model Character() {
  // The tests reach these frames by their place in the array: 0 root, 1 body, 2 hip, 3 head, 4
  // sword. The ids 10 to 14 and the parent ids serve only to hang them on each other, so adding or
  // reordering frames here shifts the indices used all over the tests.
  Model model;
  model.name = "character";
  model.flags = 1;
  // Three bones are declared though only two bone frames follow, numbered 0 and 1. The declared
  // count is the bound for blend indices: 2 passes, 3 makes the load fail.
  model.bone_count = 3;
  Resource skin = MakeResource("skin");
  skin.value = 0x12345678u;
  skin.material.diffuse[0] = 0.25f;
  skin.material.power = 8.0f;
  skin.stages = {{0, "body.png"}, {5, "alpha.png"}};
  model.resources = {skin, MakeResource("metal")};
  Frame root = Helper("Scene_Root", 10, 0);
  // One triangle for three vertices keeps the count plausible, so the load has no reason to refuse
  // it. The totals of 12 vertices and 4 triangles show that a helper's counts are left out.
  root.vertex_count = 3;
  root.triangle_count = 1;
  Frame body = Mesh("Body", 11, 10, 36, 0, 0, 1, 1);
  body.local = modelwriter::Translation(1, 0, 0);
  body.second = modelwriter::Translation(4, 5, 6);
  // One blend entry per vertex, six in all. Blend data on any frame is what makes the loader treat
  // the model as skinned, and the rigid half of the frustum test gets its model by clearing it.
  body.blends.assign(6, {{1, 0, 0, 0}, {1, 0, 0, 0}});
  Frame hip = Bone("Bip01", 12, 10, 0);
  Frame head = Bone("Bip01_Head", 13, 12, 1);
  head.local = modelwriter::Translation(0, 2, 0);
  Frame sword = Mesh("Sword", 14, 13, 36, -1, -1, 1, 1);
  sword.resource = 1;
  sword.hidden = 1;
  model.frames = {root, body, hip, head, sword};
  return model;
}

class VmhTest : public ::testing::Test {
 protected:
  // Catches the log for the whole test. Tests that expect a line exactly once per case open
  // another capture inside their loop, so that lines from earlier cases do not count.
  LogCapture log_;
};

TEST_F(VmhTest, WrittenModelReadsBackFieldForField) {
  for (bool terminators : {false, true}) {
    SCOPED_TRACE(terminators ? "names stored with terminators" : "names without terminators");
    LogCapture log;
    modelwriter::Breakage stored;
    stored.store_terminators = terminators;
    __VYRVMHMODEL* model = LoadVmh(WriteVmh(Character(), stored), 0x1);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->header.subset, 0xff761211u);
    EXPECT_STREQ(model->header.desc, "VYRIVMH");
    EXPECT_EQ(model->header.reference, 1);
    EXPECT_STREQ(model->depict.name, "character");
    EXPECT_EQ(model->file_flags, 1u);
    // The caller passed 0x1 and the loader adds 0x80000 because the body has blend entries: 0x1 |
    // 0x80000 = 0x80001. A model without blends must not get the second bit.
    EXPECT_EQ(model->load_flags, 0x80001u) << "the caller's flags and the blend-weight mark";
    EXPECT_EQ(model->vertex_size, 36u);
    EXPECT_EQ(model->file_vertex_size, 36u);
    EXPECT_EQ(model->resource_count, 2u);
    EXPECT_EQ(model->frame_count, 5u);
    EXPECT_EQ(model->bone_count, 3u);

    const __VYRVMHRESOURCE& skin = model->resources[0];
    EXPECT_STREQ(skin.name, "skin");
    EXPECT_EQ(skin.value, 0x12345678u);
    EXPECT_EQ(skin.index, 0u);
    EXPECT_FLOAT_EQ(skin.material.Diffuse.r, 0.25f);
    EXPECT_FLOAT_EQ(skin.material.Power, 8.0f);
    ASSERT_NE(skin.stage_names, nullptr);
    EXPECT_STREQ(skin.stage_names[0], "body.png");
    EXPECT_STREQ(skin.stage_names[5], "alpha.png");
    // The block reaches over all stages once one is used. Stages 1 to 4 were not written and read
    // as empty strings, so a reader may index them without a null check.
    EXPECT_STREQ(skin.stage_names[1], "");
    EXPECT_EQ(model->resources[1].stage_names, nullptr) << "no stage entries, no block";
    EXPECT_EQ(model->resources[1].index, 1u);

    __VYRVMHFRAME* f = model->frames;
    EXPECT_STREQ(f[0].name, "Scene_Root");
    EXPECT_STREQ(f[3].name, "Bip01_Head");
    for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(f[i].index, i);
    EXPECT_EQ(f[0].parent, nullptr);
    // A frame without a parent still has a matrix to read: the root points at its own rest matrix,
    // not at null. Code following parent_matrix relies on that.
    EXPECT_EQ(f[0].parent_matrix, &f[0].rest_local);
    EXPECT_EQ(f[1].parent, &f[0]);
    EXPECT_EQ(f[1].parent_matrix, &f[0].world);
    EXPECT_EQ(f[3].parent, &f[2]);
    EXPECT_EQ(f[4].parent, &f[3]);
    EXPECT_EQ(f[0].vertices, nullptr) << "a helper carries no vertex block whatever its count";
    ASSERT_NE(f[1].vertices, nullptr);
    ASSERT_NE(f[1].blends, nullptr);
    EXPECT_EQ(f[1].blends[5].indices[0], 1);
    EXPECT_EQ(f[2].vertices, nullptr);
    // The written translation (4, 5, 6) sits in the fourth row, _41 to _43. Transposed, it moves
    // to the fourth column, so x is in _14 and z in _34.
    EXPECT_FLOAT_EQ(f[1].second_transposed._14, 4.0f);
    EXPECT_FLOAT_EQ(f[1].second_transposed._34, 6.0f);

    // Lists: resource 0, resource 1, helpers; the bone chain in file order.
    EXPECT_EQ(model->list_count, 3u);
    // There is one list per resource and a last one for helpers, so 2 resources give 3 lists.
    // Bones are in none of them: 1 + 1 + 1 frames are listed and the other two hang on first_bone
    // through next.
    EXPECT_EQ(model->list_counts[0], 1u);
    EXPECT_EQ(model->list_counts[1], 1u);
    EXPECT_EQ(model->list_counts[2], 1u);
    EXPECT_EQ(model->list_heads[0], &f[1]);
    EXPECT_EQ(model->list_heads[1], &f[4]);
    EXPECT_EQ(model->list_heads[2], &f[0]);
    EXPECT_EQ(model->first_bone, &f[2]);
    EXPECT_EQ(f[2].next, &f[3]);
    EXPECT_EQ(f[3].next, nullptr);
    // Body and sword bring 6 vertices and 2 triangles each: 6 + 6 = 12 and 2 + 2 = 4. The largest
    // count is that of a single frame, 6, not of a list.
    EXPECT_EQ(model->vertex_count, 12u);
    EXPECT_EQ(model->triangle_count, 4u);
    EXPECT_EQ(model->largest_vertex_count, 6u);

    // After the reset: rest matrices, hidden frames invisible.
    EXPECT_EQ(f[4].visible, 0u);
    EXPECT_EQ(f[1].visible, 1u);
    // Helpers and bones count here too: 5 frames less the hidden sword give 4. The count after a
    // frustum update goes by another rule.
    EXPECT_EQ(model->visible_count, 4u);
    EXPECT_FLOAT_EQ(f[1].local._41, 1.0f);
    EXPECT_EQ(log.Count("[+VMH] Create. (Resources: 2, Frames: 5, Bones: 3)\n"), 1u);
    VYRCloseVMH(model);
  }
}

TEST_F(VmhTest, BoxCornersFollowTheLayoutOrder) {
  // The sword's box is given a depth of its own, -3 to 3 against -1 to 1 in x and y, so that a
  // corner with its axes mixed up cannot pass.
  Model model = Character();
  model.frames[4].box_minimum[2] = -3;
  model.frames[4].box_maximum[2] = 3;
  __VYRVMHMODEL* loaded = LoadVmh(WriteVmh(model));
  ASSERT_NE(loaded, nullptr);
  // The two faces are not listed alike: at z = -3 the second corner is (1, 1), at z = 3 it is (-1,
  // -1). Corner 6 is therefore the maximum corner, and code that pairs corners by index must keep
  // to this order.
  const __KZVECTOR expected[8] = {{-1, 1, -3}, {1, 1, -3},  {-1, -1, -3}, {1, -1, -3},
                                  {-1, 1, 3},  {-1, -1, 3}, {1, 1, 3},    {1, -1, 3}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(loaded->frames[4].box_corners[i].x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(loaded->frames[4].box_corners[i].y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(loaded->frames[4].box_corners[i].z, expected[i].z) << i;
  }
  VYRCloseVMH(loaded);
}

TEST_F(VmhTest, VertexSizeFollowsTheFileFlags) {
  // A plain vertex takes 32 bytes, and each flag adds its own part: 1 adds 4, 2 adds 12 and 4 adds
  // 12. Flags 7 give 32 + 4 + 12 + 12 = 60.
  const struct {
    uint16_t flags;
    DWORD size;
  } cases[] = {{0, 32}, {1, 36}, {2, 44}, {3, 48}, {4, 44}, {6, 56}, {7, 60}};
  for (const auto& c : cases) {
    Model model;
    model.flags = c.flags;
    model.resources = {MakeResource("r")};
    model.frames = {Mesh("m", 1, 0, c.size, 0, 0, 1, 1)};
    __VYRVMHMODEL* loaded = LoadVmh(WriteVmh(model));
    ASSERT_NE(loaded, nullptr) << c.flags;
    EXPECT_EQ(loaded->vertex_size, c.size) << c.flags;
    EXPECT_EQ(loaded->load_flags & VYR_VMH_BLEND_WEIGHTS, 0u);
    // Reading a known coordinate far into the block checks the stride as well as the reported
    // size. With a wrong stride, five vertices of error would land on some other field.
    EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(loaded->frames[0].vertices + 5 * c.size)[0], 1.0f)
        << "the sixth vertex starts at 5 vertex sizes";
    VYRCloseVMH(loaded);
  }
}

TEST_F(VmhTest, HeaderChecks) {
  const std::string invalid = "[+VMH] Invalid header.\n";
  struct Case {
    const char* what;
    modelwriter::Breakage breakage;
    const char* line;
  };
  // Builds a Breakage with its defaults and changes just what the setter touches, so each case
  // differs from a good file in one respect.
  auto with = [](auto set) {
    modelwriter::Breakage b;
    set(b);
    return b;
  };
  // A null line means the file must load; otherwise the load must fail and log that line once. The
  // signature case flips a single bit, so a comparison that masks part of the value would be
  // noticed.
  const Case cases[] = {
      {"any fourth byte", with([](auto& b) { b.fourth_byte = 0xAB; }), nullptr},
      {"third magic byte", with([](auto& b) { b.third_magic_byte = 'X'; }), "[+VMH] Invalid header.\n"},
      {"one signature bit", with([](auto& b) { b.signature = 0x760820ffu ^ 0x100u; }), "[+VMH] Invalid header.\n"},
      {"version", with([](auto& b) { b.version = 0x2502; }), "[+VMH] Invalid header.\n"},
      {"no bones", with([](auto& b) { b.bone_count = 0; }),
       "[+VMH] Resource or frame not found. (Resources: 2, Frames: 5, Bones:0\n"},
      {"no resources", with([](auto& b) { b.resource_count = 0; }),
       "[+VMH] Resource or frame not found. (Resources: 0, Frames: 5, Bones:3\n"},
      {"no frames", with([](auto& b) { b.frame_count = 0; }),
       "[+VMH] Resource or frame not found. (Resources: 2, Frames: 0, Bones:3\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // Taken before the load and compared after it. A good model is closed first, so both outcomes
    // have to come back to the same figure, and a buffer forgotten on an early return shows up
    // here.
    const DWORD used = KZMemoryGetUsedSize();
    __VYRVMHMODEL* model = LoadVmh(WriteVmh(Character(), c.breakage));
    EXPECT_EQ(model != nullptr, c.line == nullptr) << c.what;
    if (model != nullptr) VYRCloseVMH(model);
    if (c.line != nullptr) {
      EXPECT_EQ(log.Count(c.line), 1u) << c.what;
    }
    EXPECT_EQ(KZMemoryGetUsedSize(), used) << c.what;
  }
}

TEST_F(VmhTest, BrokenFilesFailWithTheirLineAndLeaveNothing) {
  const std::string resource_error = "[+VMH] Resource parse error.\n";
  const std::string frame_error = "[+VMH] Frame parse error.\n";
  const std::string header_error = "[+VMH] Invalid header.\n";
  struct Case {
    const char* what;
    // A plain function pointer suffices because the edits capture nothing. An edit changes either
    // the model, for bad content, or the breakage, for header counts that disagree with what is
    // written.
    void (*edit)(Model&, modelwriter::Breakage&);
    const std::string* line;
  };
  // Most limits are met exactly rather than by far: stage 6 follows the last stage 5, resource 2
  // follows the last of two, blend index 3 equals the bone count, and 6 frames are claimed where 5
  // are written. An off-by-one in a range check lets one of them through.
  const Case cases[] = {
      {"model name of 64 characters", [](Model& m, auto&) { m.name = std::string(64, 'a'); }, &header_error},
      {"resource name of 64 characters", [](Model& m, auto&) { m.resources[1].name = std::string(64, 'r'); },
       &resource_error},
      {"frame name of 80 characters", [](Model& m, auto&) { m.frames[2].name = std::string(80, 'f'); }, &frame_error},
      {"stage index 6", [](Model& m, auto&) { m.resources[0].stages[1].index = 6; }, &resource_error},
      {"texture name of 260 bytes without terminator",
       [](Model& m, auto&) { m.resources[0].stages[0].file = std::string(260, 't'); }, &resource_error},
      {"resource index out of range", [](Model& m, auto&) { m.frames[4].resource = 2; }, &frame_error},
      {"blend index at the bone count", [](Model& m, auto&) { m.frames[1].blends[3].indices[2] = 3; }, &frame_error},
      {"more vertices than three per triangle", [](Model& m, auto&) { m.frames[1].triangle_count = 1; }, &frame_error},
      {"frame count past the data", [](Model&, auto& b) { b.frame_count = 0x7fffffffu; }, &frame_error},
      {"resource count past the data", [](Model&, auto& b) { b.resource_count = 0x7fffffffu; }, &resource_error},
      {"more frames than written", [](Model&, auto& b) { b.frame_count = 6; }, &frame_error},
      {"bone count beyond any palette use", [](Model&, auto& b) { b.bone_count = 5000; }, &frame_error},
      {"vertex count past the data",
       [](Model& m, auto&) {
         // 0x30000000 is exactly three times 0x10000000, so the rule of three vertices per
         // triangle is met and only the length check can refuse the file. At 36 bytes each the
         // size is 0x6C0000000, which in 32 bits would wrap to 0xC0000000, so the product needs
         // wider arithmetic or a division.
         m.frames[4].vertex_count = 0x30000000u;
         m.frames[4].triangle_count = 0x10000000u;
       },
       &frame_error},
  };
  for (const Case& c : cases) {
    // Made anew for each case, as the edits change it in place.
    Model model = Character();
    modelwriter::Breakage breakage;
    c.edit(model, breakage);
    LogCapture log;
    const DWORD used = KZMemoryGetUsedSize();
    // A marker that is no real object. A failed create must leave the caller's pointer as it was,
    // so a caller cannot tell failure from the pointer and has to look at the return value.
    void* out = reinterpret_cast<void*>(0x1);
    const std::string bytes = WriteVmh(model, breakage);
    EXPECT_EQ(VYRCreateVMH(&out, bytes.data(), static_cast<DWORD>(bytes.size()), 0), 0) << c.what;
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1)) << c.what;
    EXPECT_EQ(log.Count(*c.line), 1u) << c.what << "\n" << log.Text();
    EXPECT_EQ(KZMemoryGetUsedSize(), used) << c.what;
  }
}

TEST_F(VmhTest, EveryTruncationFailsCleanly) {
  const std::string bytes = WriteVmh(Character());
  const DWORD used = KZMemoryGetUsedSize();
  // Cuts the file at each byte from 1 up to one short of the end, so the data runs out once inside
  // every field and between them. The full length is loaded afterwards to show that the cut alone
  // caused the failures.
  for (size_t size = 1; size < bytes.size(); ++size) {
    void* out = nullptr;
    ASSERT_EQ(VYRCreateVMH(&out, bytes.data(), static_cast<DWORD>(size), 0), 0) << size;
  }
  EXPECT_EQ(KZMemoryGetUsedSize(), used);
  void* out = nullptr;
  EXPECT_EQ(VYRCreateVMH(&out, bytes.data(), 0, 0), 0) << "a size of 0";
  ASSERT_EQ(VYRCreateVMH(&out, bytes.data(), static_cast<DWORD>(bytes.size()), 0), 1);
  VYRCloseVMH(out);
}

TEST_F(VmhTest, ParentsNotStandingBeforeTheirChildMakeRoots) {
  Model model = Character();
  // A parent is looked for only among the frames already read. Frame 1 asks for id 14, which
  // stands at index 4, and so becomes a root instead of waiting for it.
  model.frames[1].parent_id = 14;  // the sword stands later
  model.frames[2].parent_id = 99;  // nobody
  __VYRVMHMODEL* loaded = LoadVmh(WriteVmh(model));
  ASSERT_NE(loaded, nullptr);
  for (int i : {1, 2}) {
    EXPECT_EQ(loaded->frames[i].parent, nullptr) << i;
    // The missing parent must not leave a null matrix behind. The update further down then gives
    // the body its own offset (1, 0, 0), counted once, with nothing inherited.
    ASSERT_NE(loaded->frames[i].parent_matrix, nullptr) << i;
  }
  VYRDepictInitialize(loaded);
  VYRVMHUpdate(loaded);
  ExpectTranslation(loaded->frames[1].world, 1, 0, 0);
  ExpectTranslation(loaded->frames[2].world, 0, 0, 0);
  VYRCloseVMH(loaded);
}

TEST_F(VmhTest, FramesAreFoundByExactNameAndById) {
  __VYRVMHMODEL* model = LoadVmh(WriteVmh(Character()));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(FrameNamed(model, "Bip01_Head"), &model->frames[3]);
  EXPECT_EQ(FrameNamed(model, "Bip01"), &model->frames[2]) << "not a prefix of a later name";
  EXPECT_EQ(FrameNamed(model, "bip01"), nullptr) << "case-sensitive";
  EXPECT_EQ(FrameNamed(model, "Bip0"), nullptr);
  // The search hands this address on to the callback, which compares ids instead of names. The
  // count bounds the search: id 14 stands at index 4 and is out of reach when only four frames are
  // given.
  const DWORD id = 14;
  EXPECT_EQ(VYR_vmh_FindFrame(model->frames, model->frame_count, &id, &VYR_vmh_cbx_FindID), &model->frames[4]);
  EXPECT_EQ(VYR_vmh_FindFrame(model->frames, 4, &id, &VYR_vmh_cbx_FindID), nullptr) << "only the first four";
  VYRCloseVMH(model);
}

TEST_F(VmhTest, UpdateBuildsWorldAndDrawMatricesDownTheHierarchy) {
  __VYRVMHMODEL* model = LoadVmh(WriteVmh(Character()));
  ASSERT_NE(model, nullptr);
  // The node's matrix is built from its position by the depict update, and the frames' draw
  // matrices are built from that. Reversing the two calls would draw the model where the node
  // stood before.
  model->depict.position = {10, 0, 0};
  VYRDepictUpdate(model);
  ASSERT_EQ(VYRVMHUpdate(model), 1);
  __VYRVMHFRAME* f = model->frames;
  // The head's own offset (0, 2, 0) passes through a hip and a root that add nothing, and the
  // sword takes it over from the head. The node's 10 in x appears in draw only, never in world.
  ExpectTranslation(f[3].world, 0, 2, 0);
  ExpectTranslation(f[4].world, 0, 2, 0);
  ExpectTranslation(f[4].draw, 10, 2, 0);  // world x the node's world
  ExpectTranslation(f[1].draw, 10, 0, 0);  // skinned: the node's world alone
  ExpectTranslation(f[1].world, 1, 0, 0);

  // A palette transform comes after the local matrix.
  const __KZMATRIX shift = TranslationMatrix(0, 0, 5);
  // The sword has no palette of its own and still moves, since it multiplies by the head's world:
  // (0, 2, 0) + (0, 0, 5) = (0, 2, 5).
  ASSERT_EQ(VYRVMHFrameSetPaletteTM(&f[3], &shift), 1);
  VYRVMHUpdate(model);
  ExpectTranslation(f[4].world, 0, 2, 5);
  // A quarter turn about z turns the head's own offset (0, 2, 0) with it: (-2, 0, 0).
  __KZMATRIX turn{};
  // With row vectors (0, 2, 0) becomes x = 2 * _21 = -2 and y = 2 * _22 = 0. Applied before the
  // local matrix, the turn would leave the offset at (0, 2, 0). That z is 0 again shows that a new
  // palette replaces the old one and does not add to it.
  turn._12 = 1, turn._21 = -1, turn._33 = 1, turn._44 = 1;
  ASSERT_EQ(VYRVMHFrameSetPaletteTM(&f[3], &turn), 1);
  VYRVMHUpdate(model);
  ExpectTranslation(f[3].world, -2, 0, 0);
  ASSERT_EQ(VYRVMHFrameSetPaletteTM(&f[3], nullptr), 1);
  EXPECT_EQ(f[3].palette_tm, nullptr);

  // Frame 0 on a matrix of the caller's, and back on its own.
  __KZMATRIX carrier = TranslationMatrix(0, 7, 0);
  // The root now hangs on the caller's matrix: 7 from the carrier and 2 from the head make 9. Null
  // puts the root back on its own matrix, and the height returns to 2.
  VYRVMHSetParentTM(model, &carrier);
  VYRVMHUpdate(model);
  ExpectTranslation(f[4].world, 0, 9, 0);
  VYRVMHSetParentTM(model, nullptr);
  VYRVMHUpdate(model);
  ExpectTranslation(f[4].world, 0, 2, 0);
  VYRCloseVMH(model);
}

TEST_F(VmhTest, AFrameHungOnAnotherModelFollowsIt) {
  __VYRVMHMODEL* body = LoadVmh(WriteVmh(Character()));
  __VYRVMHMODEL* hat = LoadVmh(WriteVmh(Character()));
  ASSERT_NE(body, nullptr);
  ASSERT_NE(hat, nullptr);
  VYRDepictInitialize(body);
  VYRDepictInitialize(hat);
  __VYRVMHFRAME* head = FrameNamed(body, "Bip01_Head");
  __VYRVMHFRAME* hat_root = FrameNamed(hat, "Bip01");
  // The three writes the game makes, in its order.
  hat_root->parent = head;
  // Plain writes, with no call to tell either model about them. The next update has to pick the
  // new parent up from the fields alone.
  hat_root->parent_id = head->id;
  hat_root->parent_matrix = &head->world;
  body->frames[3].local = TranslationMatrix(0, 3, 1);
  // The body goes first, because the hat reads the head's world through its pointer and would
  // otherwise follow the pose of the update before. The result is the head's (0, 3, 1) plus the
  // hat's own head offset (0, 2, 0), so (0, 5, 1).
  VYRVMHUpdate(body);
  VYRVMHUpdate(hat);
  ExpectTranslation(FrameNamed(hat, "Bip01_Head")->world, 0, 5, 1);
  // The hat is closed first, while the frame its pointers lead to still exists.
  VYRCloseVMH(hat);
  VYRCloseVMH(body);
}

// A model and what its updates read besides it: a matrix of the caller's for the root to
// hang on, and a second model whose root hangs on the first one's head.
struct UpdatedPair {
  __VYRVMHMODEL* model = nullptr;
  __VYRVMHMODEL* hat = nullptr;
  // Kept in the pair so that the pointer given to VYRVMHSetParentTM stays good until the models
  // are closed. A local variable inside a change would be gone before the next update.
  __KZMATRIX carrier = TranslationMatrix(0, 7, 0);
  VYRIFRUSTUM* frustum = nullptr;
};

// A change made after an update, before the next one.
struct UpdateChange {
  const char* what;
  // Runs after one update of both models and is followed by another. A change may update in
  // between, when the case is about what an earlier update left behind.
  void (*apply)(UpdatedPair*);
};

// At namespace scope, so the changes below can name it without capturing and still convert to
// plain function pointers.
const __KZMATRIX kShift = TranslationMatrix(0, 0, 5);

// Updates keep results whose inputs have not changed, and each entry alters an input by a
// different way: by a call, by a write in place or by swapping a pointer. Writes in place announce
// nothing, so only a comparison of contents can notice them. A new input to the update needs an
// entry here.
const UpdateChange kUpdateChanges[] = {
    {"a local matrix written in place", [](UpdatedPair* p) { p->model->frames[2].local = TranslationMatrix(3, 0, 1); }},
    {"the node moved",
     [](UpdatedPair* p) {
       p->model->depict.position = {4, 0, -2};
       VYRDepictUpdate(p->model);
     }},
    {"a palette set", [](UpdatedPair* p) { VYRVMHFrameSetPaletteTM(&p->model->frames[3], &kShift); }},
    {"a palette written through its pointer",
     [](UpdatedPair* p) {
       // The palette is set and used once before its content is changed. The pointer stays the
       // same, so comparing pointers would miss the change.
       VYRVMHFrameSetPaletteTM(&p->model->frames[3], &kShift);
       VYRVMHUpdate(p->model);
       p->model->frames[3].palette_tm->_42 = 6;
     }},
    {"a palette dropped",
     [](UpdatedPair* p) {
       VYRVMHFrameSetPaletteTM(&p->model->frames[3], &kShift);
       VYRVMHUpdate(p->model);
       VYRVMHFrameSetPaletteTM(&p->model->frames[3], nullptr);
     }},
    {"a palette dropped and set again as it was",
     [](UpdatedPair* p) {
       // The update in the middle leaves a world without the palette, and then the same values
       // return. An update that still held the palette of two updates ago would find it equal and
       // keep the wrong world.
       VYRVMHFrameSetPaletteTM(&p->model->frames[3], &kShift);
       VYRVMHUpdate(p->model);
       VYRVMHFrameSetPaletteTM(&p->model->frames[3], nullptr);
       VYRVMHUpdate(p->model);
       VYRVMHFrameSetPaletteTM(&p->model->frames[3], &kShift);
     }},
    {"the caller's parent matrix written in place",
     [](UpdatedPair* p) {
       // The matrix must be in use before it is written, or the update would see it for the first
       // time and compute everything anyway.
       VYRVMHSetParentTM(p->model, &p->carrier);
       VYRVMHUpdate(p->model);
       p->carrier._41 = 9;
     }},
    {"the node moved while a frustum update ran",
     [](UpdatedPair* p) {
       // The node moves twice with only a frustum update between. The root missed the first move,
       // so frames of one model may stand at different node states when the full update comes, and
       // each has to catch up from its own.
       p->model->depict.position = {0, 3, 0};
       VYRDepictUpdate(p->model);
       VYRVMHUpdateFrustum(p->model, p->frustum);  // leaves the root frame as it was
       p->model->depict.position = {0, 0, 8};
       VYRDepictUpdate(p->model);
     }},
    {"a reset after a move",
     [](UpdatedPair* p) {
       p->model->frames[2].local = TranslationMatrix(3, 0, 1);
       VYRVMHUpdate(p->model);
       VYRVMHReset(p->model);
     }},
    {"a frame hung on another frame of its model",
     [](UpdatedPair* p) {
       // The sword goes from the head to the hip with its own local matrix untouched, so only the
       // parent has changed. Its world height must fall from 2 to 0.
       p->model->frames[4].parent = &p->model->frames[2];
       p->model->frames[4].parent_matrix = &p->model->frames[2].world;
     }},
    {"the head the hat hangs on turned",
     [](UpdatedPair* p) {
       // The model is updated here and once more by the test, and that second update finds nothing
       // new in it. The hat must still see that the head has moved since its own last update.
       p->model->frames[3].local = TranslationMatrix(0, 3, 1);
       VYRVMHUpdate(p->model);
     }},
};

struct FrameMatrices {
  __KZMATRIX world, draw, skin;
};

std::vector<FrameMatrices> MatricesOf(const __VYRVMHMODEL* model) {
  std::vector<FrameMatrices> matrices;
  for (DWORD i = 0; i < model->frame_count; ++i)
    matrices.push_back({model->frames[i].world, model->frames[i].draw, model->frames[i].skin});
  return matrices;
}

// The matrices the update gives when it may keep nothing of the updates before: no kept
// input matches any more.
std::vector<FrameMatrices> RecomputedMatrices(__VYRVMHMODEL* model) {
  for (DWORD i = 0; i < model->frame_count; ++i) {
    // Bytes of 0xFF make each float of the kept local matrix a NaN, which no matrix in these tests
    // contains. Together with the cleared stamp this forces a full computation.
    model->frames[i].updated_node_stamp = 0;
    memset(&model->frames[i].updated_local, 0xFF, sizeof(__KZMATRIX));
  }
  VYRVMHUpdate(model);
  return MatricesOf(model);
}

void ExpectSameMatrices(const std::vector<FrameMatrices>& a, const std::vector<FrameMatrices>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size());
  // Compared bit by bit, not within a tolerance: a kept result must be what the full computation
  // would give, down to the sign of a zero.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(memcmp(&a[i], &b[i], sizeof a[i]), 0) << what << ", frame " << i;
}

TEST_F(VmhTest, AnUpdateFollowsWhateverChangedSinceTheLastOne) {
  void* frustum = nullptr;
  ASSERT_EQ(VYRCreateFrustum(&frustum), 1);
  for (const UpdateChange& change : kUpdateChanges) {
    UpdatedPair pair;
    pair.frustum = static_cast<VYRIFRUSTUM*>(frustum);
    pair.model = LoadVmh(WriteVmh(Character()));
    pair.hat = LoadVmh(WriteVmh(Character()));
    ASSERT_NE(pair.model, nullptr);
    ASSERT_NE(pair.hat, nullptr);
    VYRDepictInitialize(pair.model);
    VYRDepictInitialize(pair.hat);
    __VYRVMHFRAME* hat_root = FrameNamed(pair.hat, "Bip01");
    hat_root->parent = &pair.model->frames[3];
    hat_root->parent_matrix = &pair.model->frames[3].world;
    // This first update fills what the models keep. Without it the update after the change would
    // compute everything for want of earlier results, and the test would prove nothing.
    VYRVMHUpdate(pair.model);
    VYRVMHUpdate(pair.hat);

    change.apply(&pair);
    VYRVMHUpdate(pair.model);
    VYRVMHUpdate(pair.hat);
    // Both results are copied before anything is recomputed, since recomputing writes over the
    // frames. The hat reads the body's matrices, so the body is recomputed first.
    const std::vector<FrameMatrices> model = MatricesOf(pair.model);
    const std::vector<FrameMatrices> hat = MatricesOf(pair.hat);
    ExpectSameMatrices(model, RecomputedMatrices(pair.model), change.what);
    ExpectSameMatrices(hat, RecomputedMatrices(pair.hat), change.what);
    VYRCloseVMH(pair.hat);
    VYRCloseVMH(pair.model);
  }
  VYRCloseFrustum(static_cast<VYRIFRUSTUM*>(frustum));
}

// A quarter turn about y: x goes to -z, z to x.
void QuarterTurnAboutY(__KZMATRIX* m) {
  // Starting from the identity also clears any offset the matrix had. With row vectors the first
  // row is where x goes: (1, 0, 0) becomes (0, 0, -1), and (0, 0, 1) becomes (1, 0, 0).
  vyr::Identity(m);
  m->_11 = 0, m->_13 = -1;
  m->_31 = 1, m->_33 = 0;
}

TEST_F(VmhTest, PointTestsAgainstBoxesAndTriangles) {
  Model model;
  model.resources = {MakeResource("ground")};
  Frame root = Helper("root", 1, 0);
  // A slope: height y = x over the square x, z in [0, 2], as two triangles.
  Frame slope = MakeFrame("slope", 2, 1);
  const float n[3] = {0, 1, 0};
  // The two triangles share the diagonal from (0, 0, 0) to (2, 2, 2), which seen from above is the
  // line x = z. The point (1, 10, 1) below lies on that line.
  const float corners[6][3] = {{0, 0, 0}, {0, 0, 2}, {2, 2, 2}, {0, 0, 0}, {2, 2, 2}, {2, 2, 0}};
  for (const auto& c : corners) slope.vertices += modelwriter::Vertex(32, c, n, 0, 0, 0);
  slope.box_minimum[0] = 0, slope.box_minimum[1] = 0, slope.box_minimum[2] = 0;
  slope.box_maximum[0] = 2, slope.box_maximum[1] = 2, slope.box_maximum[2] = 2;
  model.frames = {root, slope};
  __VYRVMHMODEL* loaded = LoadVmh(WriteVmh(model));
  ASSERT_NE(loaded, nullptr);
  VYRDepictInitialize(loaded);
  // Raising the node by 1 puts the slope at heights 1 to 3. The height query returns 0 when no
  // triangle is met, and here that cannot be mistaken for a real height.
  loaded->depict.position = {0, 1, 0};
  VYRDepictUpdate(loaded);
  VYRVMHUpdate(loaded);
  __VYRVMHFRAME* frame = &loaded->frames[1];

  const __KZVECTOR above = {0.5f, 10, 1.5f};
  // At x = 0.5 the slope is 0.5 high, and the node adds 1. The query point's own height of 10 is
  // not part of the result.
  EXPECT_FLOAT_EQ(VYRVMHGetFrameHeight(loaded, frame, &above), 1.5f) << "y = x, raised by the node";
  const __KZVECTOR on_edge = {1, 10, 1};
  EXPECT_FLOAT_EQ(VYRVMHGetFrameHeight(loaded, frame, &on_edge), 0.0f) << "on the shared edge: neither counts";
  const __KZVECTOR outside = {3, 10, 1};
  EXPECT_FLOAT_EQ(VYRVMHGetFrameHeight(loaded, frame, &outside), 0.0f);

  __KZVECTOR normal{};
  const __KZVECTOR inside = {1, 2, 1};
  EXPECT_EQ(VYRVMHFrameCollision(frame, &inside, &normal), 1);
  EXPECT_FLOAT_EQ(normal.x, -1.0f) << "the last face is the minimum-x side";
  const __KZVECTOR just_outside = {2.0005f, 2, 1};
  // The box ends at x = 2, so 2.0005 is still taken and 2.01 is not. A null normal is accepted
  // when the caller wants only the answer.
  EXPECT_EQ(VYRVMHFrameCollision(frame, &just_outside, nullptr), 1) << "within 0.001";
  const __KZVECTOR out_of_box = {2.01f, 2, 1};
  EXPECT_EQ(VYRVMHFrameCollision(frame, &out_of_box, nullptr), 0);
  EXPECT_EQ(VYRVMHGetCollisionFrame(loaded, &inside, &normal), frame);

  // The box goes where its node and its own frame take it, each test after the move
  // against the box where it then stands: the node (to x 5..7), the frame itself (a
  // quarter turn about y: x 5..7, z -2..0), and a reset to where it was loaded (x, z 0..2).
  struct Move {
    const char* what;
    std::function<void()> move;
    __KZVECTOR inside, outside;
  };
  // Each outside point was inside the box one step before: (1, 2, 1), then (6, 2, 1), then (6, 2,
  // -1). A test that still used the box from before the move would therefore get both answers
  // wrong.
  const Move moves[] = {
      {"the node moved", [&] { loaded->depict.position = {5, 1, 0}; },  {6, 2, 1}, {1, 2, 1}},
      {"the frame turned", [&] { QuarterTurnAboutY(&frame->local); }, {6, 2, -1}, {6, 2, 1}},
      {"reset", [&] { VYRVMHReset(loaded); },  {1, 1, 1}, {6, 2, -1}},
  };
  for (const Move& step : moves) {
    step.move();
    // Nothing is updated after a reset, so the reset itself must bring the box back to where it
    // was loaded.
    if (std::string(step.what) != "reset") {
      VYRDepictUpdate(loaded);
      VYRVMHUpdate(loaded);
    }
    EXPECT_EQ(VYRVMHFrameCollision(frame, &step.inside, nullptr), 1) << step.what;
    EXPECT_EQ(VYRVMHFrameCollision(frame, &step.outside, nullptr), 0) << step.what;
    EXPECT_EQ(VYRVMHGetCollisionFrame(loaded, &step.inside, nullptr), frame) << step.what;
  }
  VYRCloseVMH(loaded);
}

// A model of many boxes of every make a point test can meet, each on its own helper frame
// hung on the root: boxes turned and spread over the ground, some mirrored, sheared or
// inside out; then one each flat, thinner than the rounding, squashed to nothing, far away
// and with corners that are no box; last, as it holds every point, one not placed at all.
class ManyBoxes {
 public:
  enum Kind { kPlain, kInsideOut, kMirrored, kSheared, kFlat, kThin, kSquashed, kFarOut, kBent, kNotPlaced };
  // Thirty-six boxes fill the 6 by 6 pattern that Place lays out. With the six special ones and
  // the root the model has 43 frames.
  static constexpr int kSpread = 36;

  ManyBoxes() {
    // Of every six boxes three are plain, then come one inside out, one mirrored and one sheared.
    for (int i = 0; i < kSpread; ++i)
      kinds_.push_back(i % 6 == 3 ? kInsideOut : i % 6 == 4 ? kMirrored : i % 6 == 5 ? kSheared : kPlain);
    for (Kind kind : {kFlat, kThin, kSquashed, kFarOut, kBent, kNotPlaced}) kinds_.push_back(kind);
    modelwriter::Model model;
    model.resources = {MakeResource("boxes")};
    model.frames = {Helper("root", 1, 0)};
    for (size_t i = 0; i < kinds_.size(); ++i) {
      // Id 1 belongs to the root, so box i has id i + 2 and stands at frame index i + 1. The other
      // methods rely on that offset of one.
      Frame box = Helper("box" + std::to_string(i), static_cast<uint32_t>(i + 2), 1);
      const float size = 0.5f + static_cast<float>(i % 3);
      for (int axis = 0; axis < 3; ++axis) box.box_minimum[axis] = -size, box.box_maximum[axis] = size;
      if (kinds_[i] == kInsideOut) std::swap(box.box_minimum[0], box.box_maximum[0]);
      if (kinds_[i] == kFlat) box.box_minimum[1] = box.box_maximum[1] = 0.0f;
      if (kinds_[i] == kThin) box.box_maximum[1] = box.box_minimum[1] + 1e-3f;
      model.frames.push_back(box);
    }
    // A constructor cannot use the fatal assertions, so a failed load only leaves model_ null, and
    // each test must check Loaded() before going on.
    model_ = LoadVmh(WriteVmh(model));
    if (model_ == nullptr) return;
    // The model record gives a box by its minimum and maximum alone, so a box with a misplaced
    // corner can be made only after loading. Corner 6, the maximum corner, is pulled in close to
    // the centre.
    for (size_t i = 0; i < kinds_.size(); ++i)
      if (kinds_[i] == kBent) model_->frames[i + 1].box_corners[6] = {0.1f, 0.1f, 0.1f};
    VYRDepictInitialize(model_);
    PlaceAll(0.0f);
  }
  ~ManyBoxes() {
    if (model_ != nullptr) VYRCloseVMH(model_);
  }
  __VYRVMHMODEL* Loaded() const { return model_; }

  // Every box's local matrix, of its kind, turned by `turn` more about y.
  void PlaceAll(float turn) {
    // Writes the local matrices only. Callers must update the model before draw, and with it the
    // point tests, reflect the new placing.
    for (size_t i = 0; i < kinds_.size(); ++i) Place(static_cast<int>(i), turn);
  }

 private:
  void Place(int i, float turn) {
    __VYRVMHFRAME& frame = model_->frames[i + 1];
    const __KZVECTOR angles{0.3f, 0.7f * static_cast<float>(i) + turn, -0.2f};
    vyr::RotationFromAngles(&frame.local, &angles);
    // Boxes stand about 10 apart, and 0.3 * i shifts them off a regular pattern. From i = 36 the
    // rows start over, so the special boxes land beside the first row: box 36 at x = -14.2, box 1
    // at -14.7, both at y = 0.5 and z = -25. Where such boxes overlap, the lower frame must win.
    frame.local._41 = 10.0f * static_cast<float>(i % 6) - 25.0f + 0.3f * static_cast<float>(i);
    frame.local._42 = 0.5f * static_cast<float>(i % 5);
    frame.local._43 = 10.0f * static_cast<float>(i / 6 % 6) - 25.0f;
    switch (kinds_[static_cast<size_t>(i)]) {
      case kMirrored:
        // Negating the whole x row flips the handedness, so the sides of the box wind the other
        // way round.
        for (float* row : {&frame.local._11, &frame.local._12, &frame.local._13}) *row = -*row;
        break;
      case kSheared:
        frame.local._21 += 1.5f, frame.local._31 -= 0.8f;
        break;
      case kSquashed:
        // Without its y row the matrix flattens the box to a plane and has no inverse. A test that
        // takes the point back into the box's own space has to cope with that.
        frame.local._21 = frame.local._22 = frame.local._23 = 0.0f;
        break;
      case kFarOut:
        // Near 300000 neighbouring floats are 0.03125 apart, far more than the 0.001 of slack, so
        // rounding decides which points count as inside.
        frame.local._41 += 3e5f;
        break;
      case kNotPlaced:
        // The NaN spreads to the x of the transformed corners, and comparisons with it are false.
        // Bounds taken over such corners cannot be relied on to place the box in a grid.
        frame.local._11 = std::nanf("");
        break;
      default:
        break;
    }
  }

  std::vector<Kind> kinds_;
  __VYRVMHMODEL* model_ = nullptr;
};

// The first of frames 1 and up whose box holds the point, asked frame by frame.
const __VYRVMHFRAME* FirstFrameHolding(__VYRVMHMODEL* model, const __KZVECTOR& point, __KZVECTOR* normal) {
  // Starts at 1 because the model's own test never answers with the root. The lowest index wins
  // where boxes overlap, and a faster search must keep that order.
  for (DWORD i = 1; i < model->frame_count; ++i)
    if (VYRVMHFrameCollision(&model->frames[i], &point, normal)) return &model->frames[i];
  return nullptr;
}

// Points in and about every box: its corners, and the middles between each and three other
// corners, pushed out and in by less and more than the point test's slack; and points
// scattered over the model.
std::vector<__KZVECTOR> PointsAbout(const __VYRVMHMODEL* model) {
  std::vector<__KZVECTOR> points;
  // The values lie on both sides of 0.001. The push runs from the centre through a corner, so on a
  // cube each face sees only its share: 0.0011 / sqrt(3) is about 0.0006, while 0.003 gives about
  // 0.0017.
  const float pushes[] = {-0.01f, -0.0009f, 0.0f, 0.0004f, 0.0009f, 0.0011f, 0.003f, 0.5f};
  for (DWORD i = 1; i < model->frame_count; ++i) {
    const __VYRVMHFRAME& frame = model->frames[i];
    __KZVECTOR centre{};
    __KZVECTOR corners[8];
    for (int c = 0; c < 8; ++c) {
      const __KZVECTOR& p = frame.box_corners[c];
      const __KZMATRIX& m = frame.draw;
      // Taken to the world by hand with draw, row vectors first, so the points follow wherever the
      // last update or reset put the box.
      corners[c] = {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                    p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
      centre = {centre.x + corners[c].x / 8, centre.y + corners[c].y / 8, centre.z + corners[c].z / 8};
    }
    for (const __KZVECTOR& corner : corners) {
      const __KZVECTOR out{corner.x - centre.x, corner.y - centre.y, corner.z - centre.z};
      const float length = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
      for (float push : pushes) {
        // A length of zero must not be divided by. A NaN length fails the comparison as well and
        // leaves the push at 0.
        const float along = length > 0.0f ? push / length : 0.0f;
        points.push_back({corner.x + out.x * along, corner.y + out.y * along, corner.z + out.z * along});
        for (int f = 0; f < 3; ++f) {
          // The corner's index comes from its address, which is why the loop runs by reference.
          // The others are 1, 3 and 5 places on, wrapping at 8: corner 6 is paired with 7, 1 and
          // 3, and none is paired with itself.
          const __KZVECTOR& other = corners[(&corner - corners + 1 + 2 * f) % 8];
          points.push_back({(corner.x + other.x) / 2 + out.x * along, (corner.y + other.y) / 2 + out.y * along,
                            (corner.z + other.z) / 2 + out.z * along});
        }
      }
    }
  }
  // 97, 13 and 89 share no factor, so the 4000 points are all different. They span about -34 to 33
  // in x, -2 to 2.8 in y and -34 to 32 in z.
  for (int k = 0; k < 4000; ++k)
    points.push_back({static_cast<float>(k % 97) * 0.7f - 34.0f, static_cast<float>(k % 13) * 0.4f - 2.0f,
                      static_cast<float>(k % 89) * 0.75f - 34.0f});
  // Neither a NaN nor 1e30 converts to an integer in a defined way, so a grid lookup must deal
  // with them before it turns a coordinate into a cell number.
  points.push_back({std::nanf(""), 0.0f, 0.0f});
  points.push_back({1e30f, 0.0f, -1e30f});
  return points;
}

// Every point the model's test asks about finds the frame (and the normal) that asking
// the frames one by one finds.
void ExpectTheFramesOneByOneFind(__VYRVMHMODEL* model, const char* what) {
  int differ = 0;
  for (const __KZVECTOR& point : PointsAbout(model)) {
    // Both normals start from the same odd value, so a search that writes the normal where the
    // other leaves it alone counts as a difference too. Comparing bytes lets equal NaNs match.
    __KZVECTOR normal{7, 7, 7}, expected_normal{7, 7, 7};
    const __VYRVMHFRAME* found = VYRVMHGetCollisionFrame(model, &point, &normal);
    const __VYRVMHFRAME* expected = FirstFrameHolding(model, point, &expected_normal);
    if (found == expected && memcmp(&normal, &expected_normal, sizeof normal) == 0) continue;
    // Only the first three differences are described, as a broken grid could fail at thousands of
    // points. The total is checked at the end.
    if (++differ <= 3)
      ADD_FAILURE() << what << ": at (" << point.x << ", " << point.y << ", " << point.z << ") found frame "
                    << (found != nullptr ? static_cast<long>(found->index) : -1L) << ", frame by frame "
                    << (expected != nullptr ? static_cast<long>(expected->index) : -1L);
  }
  EXPECT_EQ(differ, 0) << what;
}

TEST_F(VmhTest, AModelOfManyFramesFindsThePointsFrameAsFrameByFrame) {
  ManyBoxes boxes;
  __VYRVMHMODEL* model = boxes.Loaded();
  ASSERT_NE(model, nullptr);
  ASSERT_GT(model->frame_count, 40u);
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"as placed", [] {}},
      {"every box turned again", [&] { boxes.PlaceAll(1.1f); }},
      {"the node moved",
       [&] {
         model->depict.position = {3.0f, -1.0f, 2.0f};
       }},
      {"reset", [&] { VYRVMHReset(model); }},
  };
  for (const auto& step : steps) {
    step.change();
    // After a reset the points are asked at once, without an update. A grid built for the earlier
    // placing must not answer then.
    if (std::string(step.what) != "reset") {
      VYRDepictUpdate(model);
      VYRVMHUpdate(model);
    }
    ExpectTheFramesOneByOneFind(model, step.what);
  }
  EXPECT_NE(model->box_grid, nullptr) << "a model of this many frames keeps a grid of its boxes";
}

// A clone makes its own grid: the source's goes with the source.
TEST_F(VmhTest, ACloneOfAModelOfManyFramesTestsPointsOfItsOwn) {
  ManyBoxes boxes;
  __VYRVMHMODEL* source = boxes.Loaded();
  ASSERT_NE(source, nullptr);
  // The source is moved and asked before it is cloned, so it may already have a grid that a plain
  // copy of the record would carry over.
  VYRVMHUpdate(source);
  ExpectTheFramesOneByOneFind(source, "the source");
  void* out = nullptr;
  ASSERT_EQ(VYRCloneVMH(&out, source), 1);
  auto* clone = static_cast<__VYRVMHMODEL*>(out);
  EXPECT_EQ(clone->box_grid, nullptr);
  // Moving the source must change neither the clone's frames nor its answers. The clone is then
  // placed and asked by itself.
  boxes.PlaceAll(2.0f);
  VYRVMHUpdate(source);
  ExpectTheFramesOneByOneFind(source, "the source moved");
  VYRDepictInitialize(clone);
  VYRVMHUpdate(clone);
  ExpectTheFramesOneByOneFind(clone, "the clone");
  VYRCloseVMH(clone);
}

TEST_F(VmhTest, CollisionNeverReturnsTheRoot) {
  Model model = Character();
  model.frames[0].box_minimum[0] = model.frames[0].box_minimum[1] = model.frames[0].box_minimum[2] = -100;
  model.frames[0].box_maximum[0] = model.frames[0].box_maximum[1] = model.frames[0].box_maximum[2] = -90;
  __VYRVMHMODEL* loaded = LoadVmh(WriteVmh(model));
  ASSERT_NE(loaded, nullptr);
  VYRDepictInitialize(loaded);
  VYRVMHUpdate(loaded);
  const __KZVECTOR point = {-95, -95, -95};
  // Shows that the root's box does hold the point, so the null from the model's test comes from
  // leaving out the root and not from a miss.
  EXPECT_EQ(VYRVMHFrameCollision(&loaded->frames[0], &point, nullptr), 1);
  EXPECT_EQ(VYRVMHGetCollisionFrame(loaded, &point, nullptr), nullptr);
  VYRCloseVMH(loaded);
}

TEST_F(VmhTest, FrustumRulesForSkinnedAndRigidModels) {
  void* frustum_object = nullptr;
  // A frustum needs no device to test spheres; it is kept out of the registry then.
  ASSERT_EQ(VYRCreateFrustum(&frustum_object), 1);
  auto* frustum = static_cast<VYRIFRUSTUM*>(frustum_object);
  VYRFrustumSetProjParam(frustum, 1.0f, 1.0f, 1.0f, 100.0f);
  const __KZVECTOR eye = {0, 0, -10}, target = {0, 0, 0};
  VYRFrustumSetViewParam(frustum, &eye, &target);

  Model skinned = Character();
  for (Frame& f : skinned.frames) f.sphere_radius = 0.5f;
  // Left on the head, the sword would go behind the eye with the bones and show nothing about its
  // own sphere.
  skinned.frames[4].parent_id = 10;  // the sword on the root, away from the bones
  __VYRVMHMODEL* model = LoadVmh(WriteVmh(skinned));
  ASSERT_NE(model, nullptr);
  VYRDepictInitialize(model);
  // The bones far behind the eye, the body in view: the body still goes.
  __KZMATRIX away = TranslationMatrix(0, 0, -500);
  model->frames[2].local = away;
  // Moving the hip takes the head with it, so no bone is in view and the body goes although its
  // own sphere is visible. The result counts neither the root nor the bones: 1 now for the sword,
  // 2 once the bones are back.
  EXPECT_EQ(VYRVMHUpdateFrustum(model, frustum), 1) << "only the sword, which its own sphere shows";
  EXPECT_EQ(model->frames[1].visible, 0u) << "skinned: no bone in view";
  EXPECT_EQ(model->frames[4].visible, 1u) << "hidden at rest, yet its sphere decides now";
  EXPECT_EQ(VYRVMHGetVisibleFramesCount(model), 1u);
  model->frames[2].local = TranslationMatrix(0, 0, 0);
  EXPECT_EQ(VYRVMHUpdateFrustum(model, frustum), 2);
  EXPECT_EQ(model->frames[1].visible, 1u);
  VYRCloseVMH(model);

  Model rigid = Character();
  // Without blends there are no bones to judge by, and the body stands or falls by its own sphere
  // like the sword.
  for (Frame& f : rigid.frames) f.blends.clear();
  model = LoadVmh(WriteVmh(rigid));
  ASSERT_NE(model, nullptr);
  VYRDepictInitialize(model);
  // The node carries all the frames behind the eye. The root keeps its flag of 1 and yet the
  // result is 0, as helpers are not counted.
  model->depict.position = {0, 0, -500};
  VYRDepictUpdate(model);
  EXPECT_EQ(VYRVMHUpdateFrustum(model, frustum), 0);
  EXPECT_EQ(model->frames[0].visible, 1u) << "a helper keeps its flag";
  VYRCloseVMH(model);
  VYRCloseFrustum(frustum);
}

TEST_F(VmhTest, CloneOwnsItsFramesAndOutlivesItsSource) {
  __VYRVMHMODEL* source = LoadVmh(WriteVmh(Character()));
  ASSERT_NE(source, nullptr);
  const __KZMATRIX shift = TranslationMatrix(1, 1, 1);
  // Set but not followed by an update, so the clone has to copy the palette's values and cannot
  // inherit a finished world. They show up at the end: (0, 2, 0) + (1, 1, 1) = (1, 3, 1).
  VYRVMHFrameSetPaletteTM(&source->frames[3], &shift);
  void* out = nullptr;
  ASSERT_EQ(VYRCloneVMH(&out, source), 1);
  auto* clone = static_cast<__VYRVMHMODEL*>(out);
  EXPECT_EQ(clone->load_flags & VYR_VMH_CLONE, VYR_VMH_CLONE);
  EXPECT_EQ(clone->header.reference, 1);
  EXPECT_NE(clone->frames, source->frames);
  EXPECT_NE(clone->frames[1].vertices, source->frames[1].vertices);
  EXPECT_NE(clone->frames[3].palette_tm, source->frames[3].palette_tm);
  // Links between frames, list heads and the bone chain must point into the clone's own array. A
  // pointer copied as it was would still lead into the source.
  EXPECT_EQ(clone->frames[4].parent, &clone->frames[3]);
  EXPECT_EQ(clone->list_heads[1], &clone->frames[4]);
  EXPECT_EQ(clone->list_counts[2], 1u);
  EXPECT_EQ(clone->first_bone, &clone->frames[2]);
  EXPECT_EQ(clone->vertex_count, 12u);
  EXPECT_EQ(clone->resources[0].stage_names, nullptr) << "stage names stay with the source";
  // The source goes before the clone is first updated, so anything still shared would be read
  // after it was freed.
  VYRCloseVMH(source);
  VYRDepictInitialize(clone);
  VYRVMHUpdate(clone);
  ExpectTranslation(clone->frames[4].world, 1, 3, 1);
  VYRCloseVMH(clone);
}

TEST_F(VmhTest, LoadsOfOneFileParseItOnceAndEachOwnsItsModel) {
  char folder[] = "/tmp/vmhtestXXXXXX";
  // mkdtemp writes the finished name over the Xs, so the folder name has to be a writable array.
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/character.vmh";
  auto write = [&path](const std::string& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  };
  auto load = [&path](DWORD flags) {
    void* out = nullptr;
    EXPECT_EQ(VYRLoadVMH(&out, nullptr, path.c_str(), flags), 1);
    return static_cast<__VYRVMHMODEL*>(out);
  };
  write(WriteVmh(Character()));
  const std::string loaded = "[+VMH] File loaded. (File name: \"" + path + "\")\n";
  const std::string shared = "[+VMH] Add reference. (File name: \"" + path + "\")\n";
  __VYRVMHMODEL* first = load(0);
  __VYRVMHMODEL* second = load(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both loads report the file as loaded, but only the second adds a reference: it took the parsed
  // data of the first. The log is the only outward sign, as the two models are otherwise equal and
  // separate.
  EXPECT_EQ(log_.Count(loaded), 2u) << log_.Text();
  EXPECT_EQ(log_.Count(shared), 1u) << log_.Text();
  EXPECT_EQ(second->load_flags, first->load_flags);
  EXPECT_EQ(second->load_flags & VYR_VMH_CLONE, 0u);
  EXPECT_NE(second->frames, first->frames);
  EXPECT_NE(second->frames[1].vertices, first->frames[1].vertices);
  EXPECT_EQ(memcmp(second->frames[1].vertices, first->frames[1].vertices, 4 * 36), 0);
  EXPECT_EQ(second->vertex_count, first->vertex_count);
  EXPECT_EQ(second->first_bone, &second->frames[2]);
  // Each load reads its own texture names, so each loads its textures.
  for (const __VYRVMHMODEL* model : {first, second}) {
    ASSERT_NE(model->resources[0].stage_names, nullptr);
    EXPECT_STREQ(model->resources[0].stage_names[0], "body.png");
    EXPECT_STREQ(model->resources[0].stage_names[5], "alpha.png");
  }
  EXPECT_NE(second->resources[0].stage_names, first->resources[0].stage_names);
  // Frames moved in one model stay where they are in the other, which outlives it.
  const __KZMATRIX shift = TranslationMatrix(1, 1, 1);
  VYRVMHFrameSetPaletteTM(&first->frames[3], &shift);
  // The first model gets a palette and is closed before the second is updated. The sword at (0, 2,
  // 0), and not (1, 3, 1), shows that the palette stayed with its model and the second needs
  // nothing of the first.
  VYRCloseVMH(first);
  VYRVMHUpdate(second);
  ExpectTranslation(second->frames[4].world, 0, 2, 0);
  // Other flags, or other bytes under the same name, are parsed anew.
  __VYRVMHMODEL* kept_names = load(VYR_VMH_KEEP_STAGE_NAMES);
  EXPECT_EQ(log_.Count(shared), 1u);
  Model changed = Character();
  // Without the sword the file has other bytes and 4 frames. Models from the old bytes are still
  // open, so a match by name alone would hand out the old one with 5.
  changed.frames.pop_back();
  write(WriteVmh(changed));
  __VYRVMHMODEL* other = load(0);
  // Four loads by now, of which only the second shared earlier data.
  EXPECT_EQ(log_.Count(loaded), 4u);
  EXPECT_EQ(log_.Count(shared), 1u);
  EXPECT_EQ(other->frame_count, 4u);
  for (__VYRVMHMODEL* model : {second, kept_names, other}) VYRCloseVMH(model);
  // The file goes first, as rmdir removes only an empty folder.
  remove(path.c_str());
  rmdir(folder);
}

}  // namespace
