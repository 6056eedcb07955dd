// Models drawn through the device: buffers, resources and textures, processor
// skinning at a known pose, culling, clones and shadows, checked on the pixels.
#include "model_fixture.h"
#include "render_fixture.h"

using namespace modeltest;

namespace {

// Colours are ARGB with full alpha, as Pixel reads them back. kBlack doubles as the cleared
// screen, so tests that look for black shadows set a grey background first.
constexpr D3DCOLOR kRed = 0xffff0000u;
constexpr D3DCOLOR kGreen = 0xff00ff00u;
constexpr D3DCOLOR kBlue = 0xff0000ffu;
constexpr D3DCOLOR kBlack = 0xff000000u;

// Two squares in screen pixels, one per resource, and a hidden third one.
Model Squares() {
  Model model;
  model.flags = 1;
  model.resources = {MakeResource("red"), MakeResource("green")};
  modelwriter::Frame root = Helper("root", 1, 0);
  // The square runs from (4, 4) up to but not including (12, 12), so pixel 11 is the last one
  // filled. The depth of 50 fits the 0 to 100 range of the projection in SetEffectMatrices.
  modelwriter::Frame left = Mesh("left", 2, 1, 36, 4, 4, 12, 12, 50, kRed);
  modelwriter::Frame right = Mesh("right", 3, 1, 36, 20, 4, 28, 12, 50, kGreen);
  right.resource = 1;
  modelwriter::Frame hidden = Mesh("hidden", 4, 1, 36, 4, 30, 12, 40, 50, kBlue);
  // A hidden frame still takes its place in the vertex buffer but is skipped when drawing.
  hidden.hidden = 1;
  // The order matters: tests pick frames by index, and the first_vertex values follow it.
  model.frames = {root, left, right, hidden};
  return model;
}

// A blue square at (8, 8)-(16, 16) bound to the second bone; the first bone fills
// palette slot 0, which never deforms.
Model Skinned(float weight_one, float weight_zero) {
  Model model;
  model.flags = 1;
  model.bone_count = 2;
  model.resources = {MakeResource("skin")};
  modelwriter::Frame root = Helper("root", 1, 0);
  modelwriter::Frame mesh = Mesh("mesh", 2, 1, 36, 8, 8, 16, 16, 50, kBlue);
  // Weights and palette slots pair up by position: weight_one goes with slot 1, the arm, and
  // weight_zero with slot 0, the filler. All six vertices of the square get the same pair.
  mesh.blends.assign(6, {{weight_one, weight_zero, 0, 0}, {1, 0, 0, 0}});
  modelwriter::Frame filler = Bone("filler", 3, 1, 0);
  modelwriter::Frame arm = Bone("arm", 4, 1, 1);
  model.frames = {root, mesh, filler, arm};
  return model;
}

// Fixture that owns the models a test makes. Ready loads one and gives it buffers, Drawn renders
// it on a fresh screen, and TearDown closes whatever is still listed in made_.
class ModelDrawing : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    FlatScreen();
    VYRTurnCulling(1);
  }

  void TearDown() override {
    // Models hold device buffers and textures, so they are closed before the base class tears
    // down. A test that closes a model itself must take it out of made_ first, or it would be
    // closed twice here.
    for (__VYRVMHMODEL* model : made_) VYRCloseVMH(model);
    RenderTest::TearDown();
  }

  // Returns null when loading fails, so callers assert on the result before using it. The checks
  // are EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  __VYRVMHMODEL* Ready(const std::string& bytes, DWORD blend_type = 1, int dynamic = 0) {
    __VYRVMHMODEL* model = LoadVmh(bytes);
    EXPECT_NE(model, nullptr);
    if (model == nullptr) return nullptr;
    // Listed before the next two checks, so the model is closed at the end even if one of them
    // fails.
    made_.push_back(model);
    EXPECT_EQ(VYRVMHSetSysVertexDeclaration(model, 5), 1);
    EXPECT_EQ(VYRVMHCreateBuffer(model, blend_type, dynamic), 1);
    return model;
  }

  // Clears first, so pixels left by an earlier draw cannot satisfy a later check. The draw
  // function is a parameter so that the buffered and the UP path run through the same steps.
  static int Drawn(int (*draw)(__VYRVMHMODEL*), __VYRVMHMODEL* model) {
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    const int result = draw(model);
    VYREndScene();
    return result;
  }

  std::vector<__VYRVMHMODEL*> made_;
};

TEST_F(ModelDrawing, ResourcesDrawTheirFramesWhereTheNodePutsThem) {
  __VYRVMHMODEL* model = Ready(WriteVmh(Squares()));
  ASSERT_NE(model, nullptr);
  // Each square is two triangles of six unshared vertices, so the frames start at 0, 6 and 12. The
  // total of 18 in the log includes the hidden frame.
  EXPECT_EQ(model->frames[1].first_vertex, 0u);
  EXPECT_EQ(model->frames[2].first_vertex, 6u);
  EXPECT_EQ(model->frames[3].first_vertex, 12u);
  EXPECT_EQ(LogCount("[+VMH] Create buffer. (Vertices: 18, Indices: 6)\n"), 1);
  EXPECT_EQ(Drawn(&VYRVMHRender, model), 1);
  EXPECT_EQ(Pixel(4, 4), kRed);
  EXPECT_EQ(Pixel(11, 11), kRed);
  EXPECT_EQ(Pixel(12, 4), kBlack);
  EXPECT_EQ(Pixel(20, 4), kGreen);
  EXPECT_EQ(Pixel(27, 11), kGreen);
  EXPECT_EQ(Pixel(6, 34), kBlack) << "hidden";

  // Moving the model by (30, 20) takes the red corner from (4, 4) to (34, 24) and the green one
  // from (20, 4) to (50, 24).
  model->depict.position = {30, 20, 0};
  VYRDepictUpdate(model);
  EXPECT_EQ(Drawn(&VYRVMHRender, model), 1);
  EXPECT_EQ(Pixel(4, 4), kBlack);
  EXPECT_EQ(Pixel(34, 24), kRed);
  EXPECT_EQ(Pixel(50, 24), kGreen);

  // The same from the frames' own vertices.
  EXPECT_EQ(Drawn(&VYRVMHRenderUP, model), 1);
  EXPECT_EQ(Pixel(34, 24), kRed);
  EXPECT_EQ(Pixel(57, 31), kGreen);
}

TEST_F(ModelDrawing, LoadedFromAnArchiveWithABuiltInDeclaration) {
  __KZZGA* archive = Archive({{"models", true, "", {{"squares.vmh", false, WriteVmh(Squares()), {}}}}});
  void* out = nullptr;
  ASSERT_EQ(VYRLoadVMH(&out, archive, "models/squares.vmh", 0xabcd0001u), 1);
  auto* model = static_cast<__VYRVMHMODEL*>(out);
  made_.push_back(model);
  // Of 0xabcd0001 only the low half, 0x0001, is kept; with the mark 0x10000 that gives 0x10001.
  EXPECT_EQ(model->load_flags, 0x10001u) << "the caller's low bits and the file mark";
  EXPECT_EQ(LogCount("[+VMH] File loaded. (File name: \"models/squares.vmh\")\n"), 1);
  EXPECT_EQ(Registered(VYRSUBSET_VMH_MODEL), 1);
  // This reuses out, which is fine because the loaded model was already copied to its own pointer.
  EXPECT_EQ(VYRLoadVMH(&out, archive, "models/none.vmh", 0), 0);
  EXPECT_EQ(LogCount("[+VMH] File loading fail.\n"), 1);

  ASSERT_EQ(VYRVMHSetSysVertexDeclaration(model, 5), 1);
  EXPECT_EQ(model->declaration, VYRGetSysVertexDeclaration(5));
  EXPECT_EQ(VYRVMHSetSysVertexDeclaration(model, 8), 0);
  EXPECT_EQ(model->declaration, VYRGetSysVertexDeclaration(5)) << "index 8 changes nothing";
  ASSERT_EQ(VYRVMHCreateBuffer(model, 0, 0), 1);
  EXPECT_EQ(model->blend_type, 1u) << "blend type 0 becomes 1";
  EXPECT_EQ(Drawn(&VYRVMHRender, model), 1);
  EXPECT_EQ(Pixel(4, 4), kRed);
}

// A global, because the frame callback is a plain function pointer with no argument for user data.
// Clear it before each use.
std::vector<DWORD> g_called_frames;

// Notes the frame's id and checks that the matrix passed in is the frame's own, not a copy. It
// leaves the world transform alone, which the marker test relies on.
int RecordFrame(__VYRVMHFRAME* frame, __KZMATRIX* draw) {
  EXPECT_EQ(draw, &frame->draw);
  g_called_frames.push_back(frame->id);
  return 1;
}

TEST_F(ModelDrawing, CallbacksStandInForTheWorldTransformOfVisibleFrames) {
  __VYRVMHMODEL* model = Ready(WriteVmh(Squares()));
  ASSERT_NE(model, nullptr);
  VYRVMHUpdate(model);
  const __KZMATRIX marker = TranslationMatrix(40, 40, 0);
  // Set after VYRVMHUpdate and not changed by the callback, so the red corner should land at 4 +
  // 40 = 44 on both axes.
  VYRSetWorldTransform(reinterpret_cast<const D3DMATRIX*>(&marker));
  g_called_frames.clear();
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  EXPECT_EQ(VYRVMHDraw(model, &RecordFrame), 1);
  EXPECT_EQ(VYRVMHDrawUP(model, &RecordFrame), 1);
  VYREndScene();
  EXPECT_EQ(g_called_frames, (std::vector<DWORD>{2, 3, 2, 3})) << "resource order, hidden frames left out";
  EXPECT_EQ(Pixel(44, 44), kRed) << "the world transform stayed the caller's";
  // The model has resources 0 and 1, so 2 is out of range. The call count staying at 4 shows that
  // the callback was not run either.
  EXPECT_EQ(VYRVMHStageDraw(model, 2, &RecordFrame), 0) << "no such resource";
  EXPECT_EQ(g_called_frames.size(), 4u);
}

TEST_F(ModelDrawing, DynamicBuffersAreFilledAgainAfterAReset) {
  __VYRVMHMODEL* model = Ready(WriteVmh(Squares()), 1, 1);
  ASSERT_NE(model, nullptr);
  LoseAndReset();
  // The reset drops the device's render states, so the screen setup and culling from SetUp are
  // applied again. The model itself is not touched: its buffer has to be refilled without help
  // from the test.
  FlatScreen();
  VYRTurnCulling(1);
  EXPECT_EQ(Drawn(&VYRVMHRender, model), 1);
  EXPECT_EQ(Pixel(4, 4), kRed);
  EXPECT_EQ(Pixel(27, 11), kGreen);
}

TEST_F(ModelDrawing, ASkinnedModelAtAKnownPose) {
  __VYRVMHMODEL* model = Ready(WriteVmh(Skinned(1.0f, 0.0f)), 1, 1);
  ASSERT_NE(model, nullptr);
  // With full weight on the arm the square moves by (20, 10), from 8..16 to x = 28..36 and y =
  // 18..26. Pixel (35, 25) is thus the last one inside and x = 36 the first outside.
  FrameNamed(model, "arm")->local = TranslationMatrix(20, 10, 0);
  for (auto draw : {&VYRVMHRender, &VYRVMHRenderUP}) {
    EXPECT_EQ(Drawn(draw, model), 1);
    EXPECT_EQ(Pixel(8, 8), kBlack) << "the rest position is empty";
    EXPECT_EQ(Pixel(28, 18), kBlue);
    EXPECT_EQ(Pixel(35, 25), kBlue);
    EXPECT_EQ(Pixel(36, 25), kBlack);
  }

  // Half the weight on slot 1 and half on slot 0: slot 0 adds nothing and nothing is
  // renormalised, so the square is halved around the origin after the move:
  // x = (8..16 + 20) / 2 = 14..18, y = (8..16 + 10) / 2 = 9..13.
  __VYRVMHMODEL* halved = Ready(WriteVmh(Skinned(0.5f, 0.5f)), 1, 1);
  ASSERT_NE(halved, nullptr);
  FrameNamed(halved, "arm")->local = TranslationMatrix(20, 10, 0);
  EXPECT_EQ(Drawn(&VYRVMHRender, halved), 1);
  EXPECT_EQ(Pixel(14, 9), kBlue);
  EXPECT_EQ(Pixel(17, 12), kBlue);
  EXPECT_EQ(Pixel(18, 12), kBlack);
  EXPECT_EQ(Pixel(13, 9), kBlack);
}

TEST_F(ModelDrawing, BlendTypeFourAppendsIndicesAndWeights) {
  Model skinned = Skinned(0.25f, 0.75f);
  // Gives the second vertex the slots {1, 1, 0, 0}. Two non-zero indices show the byte order: they
  // pack to 0x01010000, where the unchanged vertex would give 0x01000000.
  skinned.frames[1].blends[1].indices[1] = 1;
  __VYRVMHMODEL* model = Ready(WriteVmh(skinned), 4);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->blend_type, 4u);
  // 36 bytes of plain vertex, 4 of packed indices and 16 for four float weights.
  EXPECT_EQ(model->vertex_size, 56u);
  EXPECT_EQ(LogCount("[+VMH] Convert buffer to indexed vertex shader.\n"), 1);
  auto* bytes = static_cast<const BYTE*>(VYRVertexBufferLock(model->vertex_buffer, 0, 0));
  ASSERT_NE(bytes, nullptr);
  DWORD packed = 0;
  float weights[4];
  // Reads the second vertex: skip one of 56 bytes, then 36 to its indices and 40 to its weights.
  memcpy(&packed, bytes + 56 + 36, 4);
  memcpy(weights, bytes + 56 + 40, sizeof weights);
  EXPECT_EQ(packed, 0x01010000u) << "first index in the top byte";
  EXPECT_FLOAT_EQ(weights[0], 0.25f);
  EXPECT_FLOAT_EQ(weights[1], 0.75f);
  float x = 0;
  memcpy(&x, bytes + 56, 4);
  EXPECT_FLOAT_EQ(x, 16.0f) << "the vertex itself first";
  VYRVertexBufferUnlock(model->vertex_buffer);

  // A model without blend weights always gets the plain layout.
  __VYRVMHMODEL* plain = Ready(WriteVmh(Squares()), 4);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->blend_type, 1u);
  EXPECT_EQ(plain->vertex_size, 36u);
}

TEST_F(ModelDrawing, CulledAndHiddenModelsDrawNothing) {
  __VYRVMHMODEL* model = Ready(WriteVmh(Squares()));
  ASSERT_NE(model, nullptr);
  void* frustum = nullptr;
  ASSERT_EQ(VYRCreateFrustum(&frustum), 1);
  VYRFrustumSetProjParam(static_cast<VYRIFRUSTUM*>(frustum), 1.0f, 1.0f, 1.0f, 100.0f);
  const __KZVECTOR eye = {0, 0, -10}, target = {0, 0, 0};
  VYRFrustumSetViewParam(static_cast<VYRIFRUSTUM*>(frustum), &eye, &target);
  // The eye is at z = -10 looking towards the origin, so z = -1000 puts the model far behind it.
  model->depict.position = {0, 0, -1000};
  VYRDepictUpdate(model);
  // The result of this test is kept in the model, which is why the draw below returns 0 without
  // being given the frustum.
  EXPECT_EQ(VYRVMHUpdateFrustum(model, static_cast<VYRIFRUSTUM*>(frustum)), 0);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  EXPECT_EQ(VYRVMHDraw(model, nullptr), 0);
  VYREndScene();
  EXPECT_EQ(Pixel(4, 4), kBlack);
  KZInterfaceClose(frustum);

  Model hidden = Squares();
  for (modelwriter::Frame& frame : hidden.frames) frame.hidden = 1;
  __VYRVMHMODEL* all_hidden = Ready(WriteVmh(hidden));
  ASSERT_NE(all_hidden, nullptr);
  EXPECT_EQ(all_hidden->visible_count, 0u);
  EXPECT_EQ(Drawn(&VYRVMHRender, all_hidden), 0);
  EXPECT_EQ(Pixel(4, 4), kBlack);
}

TEST_F(ModelDrawing, ACloneDrawsAfterItsSourceIsClosed) {
  __VYRVMHMODEL* source = Ready(WriteVmh(Squares()));
  ASSERT_NE(source, nullptr);
  // Taken before cloning so the check below measures the one reference the clone adds, whatever
  // the starting count is.
  const LONG buffer_references = KZInterfaceGetReference(source->vertex_buffer);
  void* out = nullptr;
  ASSERT_EQ(VYRCloneVMH(&out, source), 1);
  auto* clone = static_cast<__VYRVMHMODEL*>(out);
  EXPECT_EQ(clone->vertex_buffer, source->vertex_buffer);
  EXPECT_EQ(KZInterfaceGetReference(source->vertex_buffer), buffer_references + 1);
  EXPECT_EQ(Registered(VYRSUBSET_VMH_MODEL), 2);
  // The source is closed by hand here, so it must leave the list first. The clone then takes its
  // place and keeps the shared vertex buffer alive.
  made_.clear();
  VYRCloseVMH(source);
  made_.push_back(clone);
  EXPECT_EQ(Drawn(&VYRVMHRender, clone), 1);
  EXPECT_EQ(Pixel(4, 4), kRed);
  EXPECT_EQ(Pixel(20, 4), kGreen);
}

TEST_F(ModelDrawing, StageTexturesLoadSharedByName) {
  imagegen::Pixels white(2, 2, 0xffffffffu);
  imagegen::Pixels yellow(2, 2, 0xffffff00u);
  __KZZGA* archive = Archive(
      {{"skins",
        true,
        "",
        {{"white.png", false, imagegen::WritePng(white), {}}, {"yellow.png", false, imagegen::WritePng(yellow), {}}}}});
  Model model = Squares();
  // The missing file on stage 3 is logged and leaves a null texture, but the load as a whole still
  // returns 1.
  model.resources[0].stages = {{0, "yellow.png"}, {3, "missing.png"}};
  model.resources[1].stages = {{0, "yellow.png"}};
  __VYRVMHMODEL* first = Ready(WriteVmh(model));
  ASSERT_NE(first, nullptr);
  // The prefix is joined to the file name as it stands, so it needs its trailing slash.
  ASSERT_EQ(VYRVMHLoadTexture(first, archive, "skins/"), 1);
  EXPECT_EQ(LogCount("[+VMH] Load texture. (Resource: \"red\", Stage: 0(Diffuse), \"skins/yellow.png\")\n"), 1);
  EXPECT_EQ(LogCount("[+VMH] Fail to load texture. (Resource: \"red\", Stage: 3(Bump), \"skins/missing.png\")\n"), 1);
  EXPECT_EQ(
      LogCount("[+VMH] Reference texture. (Resource: \"green\", Stage: 0(Diffuse), Ref: 2, \"skins/yellow.png\")\n"),
      1);
  EXPECT_EQ(first->resources[0].stage_names, nullptr) << "freed without the keep flag";
  EXPECT_EQ(first->resources[0].textures[0], first->resources[1].textures[0]);
  EXPECT_EQ(first->resources[0].textures[3], nullptr);
  EXPECT_EQ(Drawn(&VYRVMHRender, first), 1);
  // Texture and vertex colour are multiplied: yellow (1, 1, 0) times red (1, 0, 0) stays red. A
  // texture that replaced the colour would show yellow.
  EXPECT_EQ(Pixel(6, 6), 0xffff0000u) << "red vertices under a yellow texture";
  EXPECT_EQ(Pixel(22, 6), 0xff00ff00u) << "green vertices under a yellow texture";

  // The pointer stays usable after the stage is cleared, because the two references from loading,
  // one per resource, are still held.
  void* texture = first->resources[0].textures[0];
  VYRVMHSetTexStageTexture(first, 0, nullptr);
  EXPECT_EQ(first->resources[1].textures[0], nullptr);
  EXPECT_EQ(KZInterfaceGetReference(texture), 2) << "the loaded textures keep theirs";
}

TEST_F(ModelDrawing, ShadowsDrawBlackWithoutTouchingTheMaterials) {
  Model model = Squares();
  // An unusual green value, so that a shadow pass writing over the model's material would be
  // noticed.
  model.resources[0].material.diffuse[1] = 0.5f;
  __VYRVMHMODEL* loaded = Ready(WriteVmh(model));
  ASSERT_NE(loaded, nullptr);
  // Materials affect the colour only while lighting is on. The white ambient light makes sure that
  // black comes from the shadow's material and not from a lack of light.
  VYRTurnLighting(1);
  VYRSetAmbientColor(0xffffffffu);
  VYRVMHUpdate(loaded);
  // Moves the shadow 20 pixels down, so the red square's rows 4..11 become 24..31. Row 26 is
  // inside it and row 44 is plain background.
  const __KZMATRIX lower = TranslationMatrix(0, 20, 0);
  VYRSetBackgroundColor(0xff404040u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  EXPECT_EQ(VYRVMHDraw(loaded, nullptr), 1);
  EXPECT_EQ(VYRVMHStageDrawShadow(nullptr, loaded, &lower), 1);
  VYREndScene();
  D3DMATERIAL9 material{};
  Direct3D()->GetMaterial(&material);
  EXPECT_FLOAT_EQ(material.Diffuse.r, 0.0f);
  EXPECT_FLOAT_EQ(material.Emissive.a, 1.0f);
  EXPECT_FLOAT_EQ(loaded->resources[0].material.Diffuse.g, 0.5f) << "the model's own material stays";
  EXPECT_EQ(Pixel(6, 26), kBlack) << "the shadow of the red square";
  EXPECT_EQ(Pixel(6, 44), 0xff404040u);
}

TEST_F(ModelDrawing, AShadowDrawnAfterAnotherModelUsesItsOwnVertices) {
  __VYRVMHMODEL* squares = Ready(WriteVmh(Squares()));
  __VYRVMHMODEL* skinned = Ready(WriteVmh(Skinned(1.0f, 0.0f)), 1, 1);
  ASSERT_NE(squares, nullptr);
  ASSERT_NE(skinned, nullptr);
  VYRTurnLighting(1);
  VYRSetAmbientColor(0xffffffffu);
  VYRVMHUpdate(squares);
  VYRVMHUpdate(skinned);
  const __KZMATRIX lower = TranslationMatrix(0, 20, 0);
  VYRSetBackgroundColor(0xff404040u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  // Drawn last before the shadow, so the skinned model's buffer is the one in use. A shadow that
  // did not select its own buffer would take vertices from this one.
  EXPECT_EQ(VYRVMHDraw(skinned, nullptr), 1);
  EXPECT_EQ(VYRVMHStageDrawShadow(nullptr, squares, &lower), 1);
  VYREndScene();
  EXPECT_EQ(Pixel(6, 26), kBlack) << "the red square's shadow, from its own buffer";
  EXPECT_EQ(Pixel(22, 26), kBlack) << "the green square's shadow";

  // Loaded without Ready, so it has neither a declaration nor buffers.
  __VYRVMHMODEL* bare = LoadVmh(WriteVmh(Squares()));
  ASSERT_NE(bare, nullptr);
  made_.push_back(bare);
  EXPECT_EQ(VYRVMHStageDrawShadow(nullptr, bare, &lower), 0) << "no buffers: nothing drawn";
}

// The pixel shader returns a fixed magenta, 0xffff00ff, which none of the models use, so that
// colour on screen proves the effect drew the pixel.
const char kVmhEffect[] = R"(
float4x4 matWVP;
float4 vColor = {1, 0, 1, 1};
float4 vsmain(float3 p : POSITION) : POSITION { return mul(float4(p, 1), matWVP); }
float4 psmain() : COLOR { return vColor; }
technique Plain { pass P { VertexShader = compile vs_2_0 vsmain(); PixelShader = compile ps_2_0 psmain(); } }
)";

// Globals for the same reason as g_called_frames: SetEffectMatrices gets no user data. Both must
// be set before a draw that uses it.
VYRISHADER* g_effect = nullptr;
D3DXHANDLE g_world_view_projection = nullptr;

// Hands the frame's matrix, under the screen's projection, to the effect.
int SetEffectMatrices(__VYRVMHFRAME* /*frame*/, __KZMATRIX* draw) {
  D3DXMATRIX projection;
  // Top is 0 and bottom is the device height, so y grows downwards and one unit is one pixel.
  D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, kDeviceWidth, kDeviceHeight, 0.0f, 0.0f, 100.0f);
  D3DXMATRIX m;
  memcpy(&m, draw, sizeof m);
  // Vectors are rows here, as in the shader's mul(position, matrix), so the frame's matrix comes
  // first and the projection second.
  D3DXMatrixMultiply(&m, &m, &projection);
  VYRShaderEffectSetMatrix(g_effect, g_world_view_projection, &m);
  // A parameter changed inside a running effect pass reaches the device only when committed;
  // without this a frame would draw with the previous matrix.
  return VYRShaderCommit(g_effect);
}

TEST_F(ModelDrawing, ThroughAnEffect) {
  void* effect = nullptr;
  // The length leaves out the string's closing zero byte.
  ASSERT_EQ(VYRCreateShader(&effect, kVmhEffect, sizeof kVmhEffect - 1, VYRSHADERPROFILE_FX), 1);
  g_effect = static_cast<VYRISHADER*>(effect);
  g_world_view_projection = VYRShaderGetEffect(g_effect, "matWVP");
  ASSERT_NE(g_world_view_projection, nullptr);
  D3DXHANDLE technique = VYRShaderGetTechnique(g_effect, "Plain");

  __VYRVMHMODEL* squares = Ready(WriteVmh(Squares()));
  ASSERT_NE(squares, nullptr);
  VYRVMHUpdate(squares);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  EXPECT_EQ(VYRVMHDrawShader(squares, g_effect, technique, &SetEffectMatrices), 1);
  VYREndScene();
  EXPECT_EQ(Pixel(8, 8), 0xffff00ffu);
  EXPECT_EQ(Pixel(24, 8), 0xffff00ffu) << "the second resource in the same pass";
  // Lies in the gap between the squares, which covers x = 12..19.
  EXPECT_EQ(Pixel(16, 8), kBlack);

  // Processor skinning runs before the effect draws.
  __VYRVMHMODEL* skinned = Ready(WriteVmh(Skinned(1.0f, 0.0f)), 1, 1);
  ASSERT_NE(skinned, nullptr);
  FrameNamed(skinned, "arm")->local = TranslationMatrix(20, 10, 0);
  // The arm was moved after loading, so the update must come between that and the draw. The centre
  // (12, 12) then appears at (32, 22).
  VYRVMHUpdate(skinned);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  EXPECT_EQ(VYRVMHDrawShader(skinned, g_effect, technique, &SetEffectMatrices), 1);
  VYREndScene();
  EXPECT_EQ(Pixel(32, 22), 0xffff00ffu);
  EXPECT_EQ(Pixel(12, 12), kBlack);
  KZInterfaceClose(effect);
  g_effect = nullptr;
}

}  // namespace
