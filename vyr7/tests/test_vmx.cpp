// VMX models read into the common model record: fields, the frame count table, the
// bounding volumes computed after loading, and broken files.
#include <cmath>

#include "model_fixture.h"

using namespace modeltest;

namespace {

// A root mesh, an arm mesh moved by (10, 0, 0) and skinned, two bones.
Model Figure() {
  // Each frame helper takes the frame's own id and then its parent's: "hand" is id 4 under id 3,
  // so it must load with frames[2], the hip, as its parent. Tests copy this model and damage or
  // alter one thing, so a changed value here shifts the expected numbers in all of them.
  Model model;
  model.name = "figure";
  model.flags = 0;
  // Three, although only two bone frames follow. The number is the limit for blend indices: the
  // skin records below use 1 and 2, and a broken-file case uses 3 as the first index refused.
  model.bone_count = 3;
  Resource cloth = MakeResource("cloth");
  cloth.value = 7;
  // Stages may leave gaps. Only slots 0 and 4 are named here; 4 is accepted, while the broken-file
  // test shows that 5 is refused.
  cloth.stages = {{0, "cloth.png"}, {4, "shine.png"}};
  model.resources = {cloth, MakeResource("skin")};
  Frame root = Mesh("root", 1, 0, 36, -1, -1, 1, 1);
  root.box_minimum[2] = -1, root.box_maximum[2] = 1;
  Frame arm = Mesh("arm", 2, 1, 36, 0, 0, 2, 3);
  arm.local = modelwriter::Translation(10, 0, 0);
  arm.resource = 1;
  // Six equal records, one for each of the arm's vertices, with the weight split evenly between
  // bones 1 and 2. Index 5 is therefore the last record, which a later test reads to show that the
  // whole run was loaded.
  arm.blends.assign(6, {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}});
  model.frames = {root, arm, Bone("hip", 3, 1, 0), Bone("hand", 4, 3, 1)};
  return model;
}

class VmxTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so line counts start from nothing every
  // time.
  LogCapture log_;
};

TEST_F(VmxTest, WrittenModelReadsBackIntoTheCommonRecord) {
  __VYRVMHMODEL* model = LoadVmx(WriteVmx(Figure()), 0x2);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->header.subset, 0xff761211u) << "the VMH kind";
  EXPECT_STREQ(model->depict.name, "figure");
  // The caller's 0x2 survives and the loader adds 0x80000, the blend flag, because the model's own
  // flags are 0.
  EXPECT_EQ(model->load_flags, 0x80002u);
  EXPECT_EQ(model->vertex_size, 36u);
  EXPECT_EQ(model->list_count, 2u) << "no helper list";
  // Bones are in neither list: the plain root is counted in the first and the skinned arm in the
  // second, and the two bones are reached through first_bone.
  EXPECT_EQ(model->list_counts[0], 1u);
  EXPECT_EQ(model->list_counts[1], 1u);
  EXPECT_EQ(model->list_heads[0], &model->frames[0]);
  EXPECT_EQ(model->list_heads[1], &model->frames[1]);
  EXPECT_EQ(model->first_bone, &model->frames[2]);
  EXPECT_STREQ(model->resources[0].stage_names[4], "shine.png");
  EXPECT_STREQ(model->resources[0].stage_names[5], "");
  EXPECT_EQ(model->resources[0].value, 7u);
  EXPECT_EQ(model->resources[1].index, 1u);

  const __VYRVMHFRAME* f = model->frames;
  EXPECT_STREQ(f[3].name, "hand");
  EXPECT_EQ(f[0].type, 0u);
  EXPECT_EQ(f[2].type, 2u);
  EXPECT_EQ(f[2].hidden, 1u);
  EXPECT_EQ(f[2].visible, 0u);
  EXPECT_EQ(f[1].visible, 1u);
  EXPECT_EQ(f[1].skinned, 1u);
  EXPECT_FLOAT_EQ(f[1].blends[0].weights[1], 0.5f);
  EXPECT_EQ(f[1].blends[0].indices[1], 2);
  EXPECT_EQ(f[3].parent, &f[2]);
  EXPECT_EQ(model->vertex_count, 12u);
  EXPECT_EQ(log_.Count("[+VMX] Create. (Resources: 2, Frames: 4, Bones: 3)\n"), 1u);
  VYRCloseVMH(model);
}

TEST_F(VmxTest, NoBlendFlagStillReadsTheSkinRecords) {
  Model figure = Figure();
  // Figure() has flags 0, which load with the blend flag set. With 0xffff the flag stays clear,
  // yet the arm must still come back skinned, since its records are in the file regardless.
  figure.flags = 0xffff;
  __VYRVMHMODEL* model = LoadVmx(WriteVmx(figure));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->load_flags & VYR_VMH_BLEND_WEIGHTS, 0u);
  EXPECT_EQ(model->frames[1].skinned, 1u);
  ASSERT_NE(model->frames[1].blends, nullptr);
  EXPECT_EQ(model->frames[1].blends[5].indices[0], 1);
  VYRCloseVMH(model);
}

TEST_F(VmxTest, FrameZeroTakesTheModelBoxAndBonesACube) {
  __VYRVMHMODEL* model = LoadVmx(WriteVmx(Figure()));
  ASSERT_NE(model, nullptr);
  const __VYRVMHFRAME& root = model->frames[0];
  // Only the arm counts: its box (0, 0, 0)-(2, 3, 0) moved by 10 in x.
  EXPECT_FLOAT_EQ(root.box_minimum.x, 10);
  EXPECT_FLOAT_EQ(root.box_maximum.x, 12);
  EXPECT_FLOAT_EQ(root.box_maximum.y, 3);
  EXPECT_FLOAT_EQ(root.box_minimum.z, 0);
  // The centre is the middle of the moved box: (10 + 12) / 2 = 11 in x and (0 + 3) / 2 = 1.5 in y.
  EXPECT_FLOAT_EQ(root.sphere_centre.x, 11);
  EXPECT_FLOAT_EQ(root.sphere_centre.y, 1.5f);
  // Half the box's diagonal: the half sizes are 1, 1.5 and 0, so the radius is the root of 3.25,
  // about 1.8.
  const float radius = sqrtf(1 + 2.25f);
  EXPECT_FLOAT_EQ(root.sphere_radius, radius);
  EXPECT_FLOAT_EQ(root.box_corners[1].x, 12) << "corners rebuilt";
  EXPECT_FLOAT_EQ(model->frames[1].box_maximum.y, 3) << "the arm keeps its own box";
  const __VYRVMHFRAME& hand = model->frames[3];
  // A bone has no geometry to measure, so it gets a cube around its own origin whose half side is
  // a tenth of the model's radius, about 0.18 here.
  EXPECT_FLOAT_EQ(hand.box_minimum.x, -0.1f * radius);
  EXPECT_FLOAT_EQ(hand.box_maximum.z, 0.1f * radius);
  EXPECT_FLOAT_EQ(hand.sphere_radius, 0.1f * radius);
  EXPECT_FLOAT_EQ(hand.box_corners[0].y, 0.1f * radius);
  VYRCloseVMH(model);
}

TEST_F(VmxTest, BoxOfGeometryAtNegativeCoordinates) {
  Model figure = Figure();
  // All of the moved box lies below zero, from (-10, -10, -10) to (-8, -7, -10). A maximum that
  // started its search at 0 would stay there, so this catches a wrong starting value.
  figure.frames[1].local = modelwriter::Translation(-10, -10, -10);
  __VYRVMHMODEL* model = LoadVmx(WriteVmx(figure));
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(model->frames[0].box_maximum.x, -8);
  EXPECT_FLOAT_EQ(model->frames[0].box_maximum.y, -7);
  EXPECT_FLOAT_EQ(model->frames[0].box_maximum.z, -10);
  VYRCloseVMH(model);
}

TEST_F(VmxTest, ARootWithOnlyBonesKeepsItsOwnBox) {
  Model figure = Figure();
  // Without the arm no mesh is left besides the root, so there is nothing to build a model box
  // from. The later frames move down by one, which makes frames[1] the hip.
  figure.frames.erase(figure.frames.begin() + 1);
  // Set by hand so that the bone size can be told apart: 0.1 x 2 gives the 0.2 expected below.
  figure.frames[0].sphere_radius = 2;
  __VYRVMHMODEL* model = LoadVmx(WriteVmx(figure));
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(model->frames[0].box_maximum.x, 1);
  EXPECT_FLOAT_EQ(model->frames[0].sphere_radius, 2);
  EXPECT_FLOAT_EQ(model->frames[1].box_maximum.x, 0.2f) << "bones sized from the kept radius";
  VYRCloseVMH(model);
}

TEST_F(VmxTest, BrokenFilesFailWithTheirLineAndLeaveNothing) {
  const std::string header_error = "[+VMX] Invalid header.\n";
  // Compared as exact text. The counts are the ones Figure() writes, with the bone count forced to
  // 0 by the single case that expects this line.
  const std::string counts_error = "[+VMX] Resource or frame not found. (Resources: 2, Frames: 4, Bones:0\n";
  const std::string resource_error = "[+VMX] Resource parse error.\n";
  const std::string frame_error = "[+VMX] Frame parse error.\n";
  struct Case {
    const char* what;
    // An edit either changes the model before it is written or sets a Breakage value that the
    // writer puts in place of the right one. The lambdas capture nothing, which is what lets them
    // convert to this plain function pointer.
    void (*edit)(Model&, modelwriter::Breakage&);
    const std::string* line;
  };
  const Case cases[] = {
      {"signature", [](Model&, auto& b) { b.signature = 0x760711feu; }, &header_error},
      {"version", [](Model&, auto& b) { b.version = 0x111; }, &header_error},
      {"model name without terminator", [](Model& m, auto&) { m.name = std::string(64, 'm'); }, &header_error},
      {"no bones", [](Model&, auto& b) { b.bone_count = 0; }, &counts_error},
      {"opacity stage", [](Model& m, auto&) { m.resources[0].stages[1].index = 5; }, &resource_error},
      {"resource name without terminator", [](Model& m, auto&) { m.resources[1].name = std::string(64, 'r'); },
       &resource_error},
      {"frame name without terminator", [](Model& m, auto&) { m.frames[3].name = std::string(64, 'f'); }, &frame_error},
      {"table disagrees with the frames",
       [](Model&, auto& b) {
         // The true table is {1, 1}. This one has the same total of two meshes but the wrong
         // split, so checking the sum alone would not catch it.
         b.list_counts = std::vector<uint32_t>{2, 0};
       },
       &frame_error},
      {"table counts a missing frame",
       [](Model&, auto& b) {
         // Here the total is three, one more than the meshes in the file.
         b.list_counts = std::vector<uint32_t>{1, 2};
       },
       &frame_error},
      {"resource index out of range", [](Model& m, auto&) { m.frames[1].resource = 2; }, &frame_error},
      {"blend index at the bone count", [](Model& m, auto&) { m.frames[1].blends[2].indices[3] = 3; }, &frame_error},
      {"frame count past the data", [](Model&, auto& b) { b.frame_count = 0x40000000u; }, &frame_error},
      {"resource count past the data", [](Model&, auto& b) { b.resource_count = 0x40000000u; }, &resource_error},
  };
  // Every case starts from a new model and a new capture, so one case's damage or log lines cannot
  // reach the next. The two counts of 0x40000000 are large enough that multiplying them by a
  // record size of 4 already reaches 2^32.
  for (const Case& c : cases) {
    Model model = Figure();
    modelwriter::Breakage breakage;
    c.edit(model, breakage);
    LogCapture log;
    const DWORD used = KZMemoryGetUsedSize();
    // A marker that no load would produce. Starting from null could not show the difference
    // between an output left alone and one cleared on failure.
    void* out = reinterpret_cast<void*>(0x1);
    const std::string bytes = WriteVmx(model, breakage);
    EXPECT_EQ(VYRCreateVMX(&out, bytes.data(), static_cast<DWORD>(bytes.size()), 0), 0) << c.what;
    EXPECT_EQ(out, reinterpret_cast<void*>(0x1)) << c.what;
    EXPECT_EQ(log.Count(*c.line), 1u) << c.what << "\n" << log.Text();
    // Equal use before and after shows that a load refused halfway gave back what it had already
    // allocated.
    EXPECT_EQ(KZMemoryGetUsedSize(), used) << c.what;
  }
}

TEST_F(VmxTest, EveryTruncationFailsCleanly) {
  const std::string bytes = WriteVmx(Figure());
  const DWORD used = KZMemoryGetUsedSize();
  // The step of 7 moves the cut through every position inside a 4-byte field: sizes 1, 8, 15 and
  // 22 leave remainders 1, 0, 3 and 2. The full size is never reached, because that load would
  // succeed.
  for (size_t size = 1; size < bytes.size(); size += 7) {
    void* out = nullptr;
    ASSERT_EQ(VYRCreateVMX(&out, bytes.data(), static_cast<DWORD>(size), 0), 0) << size;
  }
  EXPECT_EQ(KZMemoryGetUsedSize(), used);
}

TEST_F(VmxTest, ModelFilesLoadFromAnArchiveOrFromDisk) {
  const std::string path = testing::TempDir() + "figure.vmx";
  const std::string bytes = WriteVmx(Figure());
  // Binary mode matters on Windows, where text mode would write each byte 0x0A as two bytes and
  // spoil the model.
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  void* model = nullptr;
  ASSERT_EQ(VYRLoadVMX(&model, nullptr, path.c_str(), 0x30001), 1);
  // From 0x30001 only the low 0x0001 is kept; 0x10000 marks a file load and 0x80000 the blend
  // flag, and the caller's 0x20000 is dropped.
  EXPECT_EQ(static_cast<__VYRVMHMODEL*>(model)->load_flags, 0x90001u) << "caller's low bits, file, blend";
  EXPECT_EQ(log_.Count("[+VMX] File loaded. (File name: \"" + path + "\")\n"), 1u);
  VYRCloseVMH(model);
  EXPECT_EQ(VYRLoadVMX(&model, nullptr, (path + ".missing").c_str(), 0), 0);
  EXPECT_EQ(log_.Count("[+VMX] File loading fail.\n"), 1u);
  EXPECT_EQ(VYRLoadVMH(&model, nullptr, nullptr, 0), 0);
  EXPECT_EQ(log_.Count("[+VMH] File processing error.\n"), 1u);
  remove(path.c_str());
}

}  // namespace

namespace {

// The writer's sample models seed the fuzzers and feed the benchmark: they must load.
TEST(ModelWriterSamples, LoadInBothFormats) {
  for (bool skinned : {false, true}) {
    modelwriter::Model sample = modelwriter::SampleModel(30, 36, skinned, 3);
    __VYRVMHMODEL* vmh = LoadVmh(WriteVmh(sample));
    ASSERT_NE(vmh, nullptr) << skinned;
    EXPECT_EQ(vmh->vertex_count, 30u);
    EXPECT_EQ(vmh->frame_count, 6u) << "root, mesh and four bones";
    EXPECT_EQ(vmh->load_flags & VYR_VMH_BLEND_WEIGHTS, skinned ? VYR_VMH_BLEND_WEIGHTS : 0u);
    VYRCloseVMH(vmh);
    // Done only after the VMH round trip has used the sample, because the VMX part needs frame 0
    // to have type 0, as the root in Figure() does.
    sample.frames[0].type = 0;
    __VYRVMHMODEL* vmx = LoadVmx(WriteVmx(sample));
    ASSERT_NE(vmx, nullptr) << skinned;
    EXPECT_EQ(vmx->frames[1].skinned, skinned ? 1u : 0u);
    VYRCloseVMH(vmx);
  }
}

}  // namespace
