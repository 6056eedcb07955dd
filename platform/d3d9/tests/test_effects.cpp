// Effects built by D3DXCreateEffect from effect text, drawn pass by pass.
#include <fstream>
#include <sstream>
#include <utility>

#include "shader_fixture.h"

namespace d3d9test {
namespace {

// Forwards each ValueSink setter to the effect's setter of the same name, for the one parameter
// fixed at construction. The effect's result is returned unchanged, so a refused value shows up as
// a failing HRESULT in the test.
class EffectSink : public ValueSink {
 public:
  EffectSink(ID3DXEffect* effect, D3DXHANDLE handle) : effect_(effect), handle_(handle) {}
  HRESULT SetBool(BOOL value) override { return effect_->SetBool(handle_, value); }
  HRESULT SetBoolArray(const BOOL* values, UINT count) override {
    return effect_->SetBoolArray(handle_, values, count);
  }
  HRESULT SetFloat(float value) override { return effect_->SetFloat(handle_, value); }
  HRESULT SetFloatArray(const float* values, UINT count) override {
    return effect_->SetFloatArray(handle_, values, count);
  }
  HRESULT SetInt(INT value) override { return effect_->SetInt(handle_, value); }
  HRESULT SetIntArray(const INT* values, UINT count) override { return effect_->SetIntArray(handle_, values, count); }
  HRESULT SetMatrix(const D3DXMATRIX* matrix) override { return effect_->SetMatrix(handle_, matrix); }
  HRESULT SetMatrixArray(const D3DXMATRIX* matrices, UINT count) override {
    return effect_->SetMatrixArray(handle_, matrices, count);
  }
  HRESULT SetMatrixTranspose(const D3DXMATRIX* matrix) override { return effect_->SetMatrixTranspose(handle_, matrix); }
  HRESULT SetMatrixTransposeArray(const D3DXMATRIX* matrices, UINT count) override {
    return effect_->SetMatrixTransposeArray(handle_, matrices, count);
  }
  HRESULT SetMatrixPointerArray(const D3DXMATRIX** matrices, UINT count) override {
    return effect_->SetMatrixPointerArray(handle_, matrices, count);
  }
  HRESULT SetMatrixTransposePointerArray(const D3DXMATRIX** matrices, UINT count) override {
    return effect_->SetMatrixTransposePointerArray(handle_, matrices, count);
  }
  HRESULT SetValue(const void* data, UINT bytes) override { return effect_->SetValue(handle_, data, bytes); }
  HRESULT SetVector(const D3DXVECTOR4* vector) override { return effect_->SetVector(handle_, vector); }
  HRESULT SetVectorArray(const D3DXVECTOR4* vectors, UINT count) override {
    return effect_->SetVectorArray(handle_, vectors, count);
  }

 private:
  // Borrowed, with no reference taken: a sink must not outlive the effect it was made from. As
  // Create releases the previous effect, a new sink is needed after each Create.
  ID3DXEffect* effect_;
  D3DXHANDLE handle_;
};

// Appended to shader text that must define both vsmain and psmain. It sets no render or sampler
// states, so a test that needs some writes its own technique. The closing newline lets further
// text follow it.
constexpr char kPassThroughTechnique[] =
    "technique T { pass P { VertexShader = compile vs_2_0 vsmain(); PixelShader = compile ps_2_0 psmain(); } }\n";

// Binary mode hands the effect compiler the bytes as they stand on disk. If the file can't be
// opened the result is an empty string, and the fault only shows when the fixture uses that text.
std::string ReadCellShading() {
  std::ifstream file(BX_CELL_SHADING_FX, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A vertex with a normal and a texture coordinate.
struct LitVertex {
  // The field order has to follow kLitFvf: position, normal, then one pair of texture coordinates,
  // 8 floats or 32 bytes in all. DrawPasses takes the stride from sizeof(LitVertex), so an added
  // field must also be added to the FVF.
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Owns one effect at a time and the textures made for it. Tests call Create first, since
// DrawPasses and the direct calls use effect_ without checking it for null.
class EffectTest : public DeviceTest {
 protected:
  void TearDown() override {
    // effect_ is null when the last Create failed, as at the end of the broken-text test.
    if (effect_ != nullptr) {
      // Release returns the remaining reference count, so anything but 0 means that some call in
      // the test left a reference to the effect behind.
      EXPECT_EQ(effect_->Release(), 0u);
    }
    // The effect goes first because it may still hold textures given to it with SetTexture. The
    // base's TearDown comes last, as device_ belongs to the base.
    for (IDirect3DTexture9* texture : textures_) texture->Release();
    DeviceTest::TearDown();
  }

  // Replaces the current effect, so a test may call this in a loop. The compiler's messages are
  // copied to `messages` on success as well as on failure, and the HRESULT is left for the caller
  // to judge.
  HRESULT Create(const std::string& text, std::string* messages = nullptr) {
    if (effect_ != nullptr) effect_->Release();
    // Cleared before the call so that a failed creation leaves null here and not the pointer just
    // released, which TearDown would release a second time.
    effect_ = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT result = D3DXCreateEffect(device_, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr,
                                      D3DXFX_NOT_CLONEABLE, nullptr, &effect_, &errors);
    const std::string text_of_errors = Messages(errors);
    if (messages != nullptr) *messages = text_of_errors;
    return result;
  }

  // A managed texture of `width` x 1 texels.
  IDirect3DTexture9* MakeTexture(const std::vector<D3DCOLOR>& texels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(static_cast<UINT>(texels.size()), 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &texture, nullptr),
              D3D_OK);
    if (texture == nullptr) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // With a single row there is no step from one row to the next, so locked.Pitch can be ignored.
    // A taller texture would have to be copied row by row.
    std::memcpy(locked.pBits, texels.data(), texels.size() * sizeof(D3DCOLOR));
    texture->UnlockRect(0);
    textures_.push_back(texture);
    return texture;
  }

  // Every pass of the current technique over `vertices` (a triangle list).
  template <class Vertex>
  void DrawPasses(const std::vector<Vertex>& vertices, DWORD fvf, DWORD flags = 0) {
    // The effect reports its pass count through Begin, so the same helper serves one-pass and
    // multi-pass techniques. A failed ASSERT here leaves only this helper; the calling test
    // carries on.
    UINT passes = 0;
    // With flags 0 the effect saves the device states and End puts them back.
    // D3DXFX_DONOTSAVESTATE leaves the states of the last pass on the device for the test to read.
    ASSERT_EQ(effect_->Begin(&passes, flags), D3D_OK);
    device_->SetFVF(fvf);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    for (UINT pass = 0; pass < passes; ++pass) {
      ASSERT_EQ(effect_->BeginPass(pass), D3D_OK);
      // Three vertices make a triangle, so the six of a quad give 6 / 3 = 2. The stride is
      // sizeof(Vertex), which must agree with the `fvf` passed alongside.
      EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3), vertices.data(),
                                         sizeof(Vertex)),
                D3D_OK);
      EXPECT_EQ(effect_->EndPass(), D3D_OK);
    }
    device_->EndScene();
    EXPECT_EQ(effect_->End(), D3D_OK);
  }

  ID3DXEffect* effect_ = nullptr;
  std::vector<IDirect3DTexture9*> textures_;
};

// The project's cell-shading effect, as the game uses it.
class CellShadingTest : public EffectTest {
 protected:
  // Fatal failures here keep the test body from running, so the tests can rely on a compiled
  // effect, a chosen technique and existing parameters.
  void SetUp() override {
    EffectTest::SetUp();
    std::string messages;
    ASSERT_EQ(Create(ReadCellShading(), &messages), D3D_OK) << messages;
    technique_ = effect_->GetTechniqueByName("CellShading");
    ASSERT_NE(technique_, nullptr);
    ASSERT_EQ(effect_->SetTechnique(technique_), D3D_OK);
    // With all three matrices set to identity the tests can give their vertices directly in clip
    // space, where -1 to 1 spans the target.
    const D3DXMATRIX identity = Identity();
    for (const char* name : {"matVP", "matW", "matWVP"}) {
      D3DXHANDLE handle = effect_->GetParameterByName(nullptr, name);
      ASSERT_NE(handle, nullptr) << name;
      ASSERT_EQ(effect_->SetMatrix(handle, &identity), D3D_OK);
    }
    // Checked once here because SetVector looks the names up on each call without testing the
    // handle itself.
    for (const char* name : {"vLightPos", "vEyePos", "vCommon"})
      ASSERT_NE(effect_->GetParameterByName(nullptr, name), nullptr) << name;
  }

  void SetVector(const char* name, float x, float y, float z, float w) {
    // Copied into a local because the effect's setter takes a pointer to a whole vector.
    const D3DXVECTOR4 vector(x, y, z, w);
    ASSERT_EQ(effect_->SetVector(effect_->GetParameterByName(nullptr, name), &vector), D3D_OK);
  }

  // A handle into effect_: it is good only for that effect and has to be looked up again after
  // another Create.
  D3DXHANDLE technique_ = nullptr;
};

// The four bands of the ramp picture the effect reckons in its shader (the data kit's
// "t_toon.bmp" holds the same colours).
constexpr D3DCOLOR kBands[4] = {0xFF5A5A6Eu, 0xFF8C8C9Bu, 0xFFC8C8CCu, 0xFFFFFFFFu};

// A quad over the whole target facing the eye, lit from its left edge: the light's
// angle falls from 1 at the left to 0.24 at the right, and the effect turns it into
// four flat bands over the white texture and the vertices' missing colour (white).
// Along the middle row the band edges fall at x = -0.559, -0.134 and 0.936 (pixels
// 13.6, 27.2 and 61.5).
TEST_F(CellShadingTest, ToonPassDrawsFourBandsByTheLightsAngle) {
  // White leaves the band colours as they are when the texture is multiplied in, so they can be
  // compared exactly.
  device_->SetTexture(0, MakeTexture({0xFFFFFFFFu}));
  // At x on the middle row the angle is 0.5 / sqrt((x + 1)^2 + 0.25). It gives 0.75 at x = -0.559,
  // 0.5 at x = -0.134 and 0.25 at x = 0.936, which are the limits between the four bands.
  SetVector("vLightPos", -1.0f, 0.0f, -0.5f, 0.0f);
  SetVector("vEyePos", 0.0f, 0.0f, -5.0f, 0.0f);
  SetVector("vCommon", 2.5f, 4.0f / 3.0f, 64.0f, 0.0f);
  // Both triangles run clockwise on the screen, which makes them front faces. The quad in the
  // outline test is wound the other way.
  const std::vector<LitVertex> quad = {
      {-1, 1, 0, 0, 0, -1, 0, 0},  {1, 1, 0, 0, 0, -1, 1, 0}, {-1, -1, 0, 0, 0, -1, 0, 1},
      {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0}, {1, -1, 0, 0, 0, -1, 1, 1},
  };
  ClearTo(kBlue);
  DrawPasses(quad, kLitFvf);
  // One sample from each band, from the brightest at the left to the darkest. The last band is
  // only about two pixels wide, hence the sample in the last column.
  EXPECT_EQ(Pixel(5, 24), kBands[3]);
  EXPECT_EQ(Pixel(20, 24), kBands[2]);
  EXPECT_EQ(Pixel(45, 24), kBands[1]);
  EXPECT_EQ(Pixel(63, 24), kBands[0]);
  // Counts pixels over the whole target that match no band exactly. A blend between two bands, a
  // black outline pixel or a spot still showing the clear colour would all make it non-zero.
  int outside_bands = 0;
  for (D3DCOLOR pixel : Read(0, 0, kWidth, kHeight))
    outside_bands += pixel != kBands[0] && pixel != kBands[1] && pixel != kBands[2] && pixel != kBands[3];
  EXPECT_EQ(outside_bands, 0);
}

// A back-facing quad only shows in the outline pass: black, pushed out along its
// corner normals by vCommon.x pixels (here 4, diagonally 2.83 in x and in y).
TEST_F(CellShadingTest, OutlinePassGrowsBackFacesByTheWidth) {
  SetVector("vCommon", 4.0f, 4.0f / 3.0f, 64.0f, 0.0f);
  // 1 / sqrt(2), so that each diagonal corner normal has length 1 and the width is not scaled: 4 *
  // 0.7071 = 2.83 pixels along each axis.
  const float d = 0.7071f;
  const LitVertex tl{-0.5f, 0.5f, 0.5f, -d, d, 0, 0, 0}, tr{0.5f, 0.5f, 0.5f, d, d, 0, 0, 0};
  const LitVertex bl{-0.5f, -0.5f, 0.5f, -d, -d, 0, 0, 0}, br{0.5f, -0.5f, 0.5f, d, -d, 0, 0, 0};
  // Counter-clockwise on the screen, so these are back faces under the default culling.
  const std::vector<LitVertex> back_facing = {tl, bl, tr, tr, bl, br};
  ClearTo(kBlue);
  DrawPasses(back_facing, kLitFvf);
  // The quad covers pixels 16 to 47 across; grown, its edge sits at 13.2 and 50.8.
  EXPECT_EQ(Pixel(32, 24), kBlack);
  // 16 - 2.83 = 13.17 and 48 + 2.83 = 50.83. Pixels 14 and 49 lie inside these edges and 12 and 51
  // outside, whether a pixel is measured at its corner or its centre, so rounding can't decide the
  // result.
  EXPECT_EQ(Pixel(14, 24), kBlack);
  EXPECT_EQ(Pixel(49, 24), kBlack);
  EXPECT_EQ(Pixel(12, 24), kBlue);
  EXPECT_EQ(Pixel(51, 24), kBlue);
}

TEST_F(EffectTest, EffectSettersReachTheShader) {
  for (const ValueKind& kind : ValueKinds()) {
    SCOPED_TRACE(kind.name);
    std::string messages;
    // A fresh effect for each kind, so no value from the round before can reach this shader. The
    // declaration has to name its parameter "x", which is looked up below.
    ASSERT_EQ(Create(ValueShaderText(kind.declaration, kind.color) + kPassThroughTechnique, &messages), D3D_OK)
        << messages;
    EffectSink sink(effect_, effect_->GetParameterByName(nullptr, "x"));
    EXPECT_EQ(kind.set(sink), D3D_OK);
    // Cleared in each round so that a draw that fails can't pass on the pixels of the previous
    // kind.
    ClearTo(kBlack);
    DrawPasses(FullQuad(), kClipFvf);
    EXPECT_EQ(Pixel(20, 20), kind.expected) << std::hex << Pixel(20, 20);
  }
}

// Changes inside a pass reach the device at CommitChanges.
TEST_F(EffectTest, CommitChangesSendsValuesSetInsideAPass) {
  ASSERT_EQ(Create(ValueShaderText("float4 x = {1, 0, 0, 1};", "x") + kPassThroughTechnique), D3D_OK);
  UINT passes = 0;
  const std::vector<ClipVertex> quad = FullQuad();
  ClearTo(kBlack);
  // Begin, BeginPass and the draws are written out here because DrawPasses offers no place to
  // change a value between two draws of one pass.
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
  device_->SetFVF(kClipFvf);
  device_->BeginScene();
  device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(ClipVertex));
  EXPECT_EQ(Pixel(10, 10), kRed);  // the initialiser
  const D3DXVECTOR4 green(0, 1, 0, 1);
  // The parameter's name is passed where a handle is expected; D3DX accepts either.
  effect_->SetVector("x", &green);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(ClipVertex));
  EXPECT_EQ(Pixel(10, 10), kRed);  // not committed yet
  EXPECT_EQ(effect_->CommitChanges(), D3D_OK);
  device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(ClipVertex));
  EXPECT_EQ(Pixel(10, 10), kGreen);
  device_->EndScene();
  EXPECT_EQ(effect_->EndPass(), D3D_OK);
  EXPECT_EQ(effect_->End(), D3D_OK);
  // With the pass and the effect both ended there is nothing to commit to, and the call is
  // refused.
  EXPECT_EQ(effect_->CommitChanges(), D3DERR_INVALIDCALL);
}

// A matrix set and committed before each draw of a pass, as a model's frames are drawn,
// is the one that draw uses.
TEST_F(EffectTest, MatrixCommittedForEachDrawIsTheOneDrawn) {
  // A row vector (1, 0, 0, 0) times the matrix gives its row 0, which becomes the pixel's colour.
  // A matrix sent transposed would show its first column instead.
  ASSERT_EQ(Create(ValueShaderText("float4x4 x;", "mul(float4(1, 0, 0, 0), x)") + kPassThroughTechnique), D3D_OK);
  D3DXMATRIX rows_swapped = TestMatrix();
  // Swaps two whole rows, so row 0 now holds the former row 1: 0.8, 0, 0.2, 1, which is
  // 0xFFCC0033. The unswapped row 0 is 0.2, 0.4, 0.6, 1, or 0xFF336699.
  std::swap(rows_swapped.m[0], rows_swapped.m[1]);
  struct Case {
    const char* name;
    D3DXMATRIX matrix;
    D3DCOLOR expected;  // the matrix's row 0
  };
  // The third case returns to the first matrix, so an effect that wrongly took it for already sent
  // would still draw the second one's colour.
  const Case cases[] = {
      {"first", TestMatrix(), 0xFF336699u},
      {"another", rows_swapped, 0xFFCC0033u},
      {"the first again", TestMatrix(), 0xFF336699u},
  };
  UINT passes = 0;
  const std::vector<ClipVertex> quad = FullQuad();
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
  device_->SetFVF(kClipFvf);
  device_->BeginScene();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ClearTo(kBlack);
    EXPECT_EQ(effect_->SetMatrix("x", &test.matrix), D3D_OK);
    EXPECT_EQ(effect_->CommitChanges(), D3D_OK);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(ClipVertex));
    EXPECT_EQ(Pixel(10, 10), test.expected) << std::hex << Pixel(10, 10);
  }
  device_->EndScene();
  EXPECT_EQ(effect_->EndPass(), D3D_OK);
  EXPECT_EQ(effect_->End(), D3D_OK);
}

TEST_F(EffectTest, SamplerStateTakesTheTextureParameterAndFilters) {
  const std::string text = R"(
texture tColor < string name = "unused.bmp"; >;
sampler sColor = sampler_state { Texture = <tColor>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; };
struct VsOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VsOut vsmain(float3 p : POSITION, float2 uv : TEXCOORD0) { VsOut o; o.pos = float4(p, 1); o.uv = uv; return o; }
float4 psmain(float2 uv : TEXCOORD0) : COLOR { return tex2D(sColor, uv); }
)";
  std::string messages;
  ASSERT_EQ(Create(text + kPassThroughTechnique, &messages), D3D_OK) << messages;
  EXPECT_EQ(effect_->SetTexture("tColor", MakeTexture({kRed, kGreen})), D3D_OK);
  // A texture parameter takes no number: the type mismatch is refused, and the texture set just
  // before stays in use for the draws below.
  EXPECT_EQ(effect_->SetFloat("tColor", 1.0f), D3DERR_INVALIDCALL);
  IDirect3DTexture9* before = MakeTexture({kBlue});
  device_->SetTexture(0, before);
  // Set to the opposite of the effect's POINT, so that the value read back after the draw can only
  // have come from the effect.
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  ClearTo(kBlack);
  // Without saving, the sampler state stays on the device after End, where GetSamplerState can
  // read it.
  DrawPasses(FullQuad(), kClipFvf, D3DXFX_DONOTSAVESTATE);
  EXPECT_EQ(Pixel(10, 20), kRed);
  EXPECT_EQ(Pixel(50, 20), kGreen);
  DWORD filter = 0;
  device_->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
  EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_POINT));

  // Saved and put back: the stage's texture and filter as they were.
  device_->SetTexture(0, before);
  // The unsaved draw above left the effect's own texture and POINT on stage 0, so both are set
  // again before the saving draw is tested.
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  DrawPasses(FullQuad(), kClipFvf);
  IDirect3DBaseTexture9* after = nullptr;
  device_->GetTexture(0, &after);
  EXPECT_EQ(after, before);
  // GetTexture adds a reference, which has to be given back apart from the one in textures_.
  if (after != nullptr) after->Release();
  device_->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
  EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR));
  // Unbinds the texture so that the device no longer holds it when TearDown releases the fixture's
  // reference.
  device_->SetTexture(0, nullptr);
}

TEST_F(EffectTest, EndPutsBackTheStatesThePassesSet) {
  const std::string text = ValueShaderText("", "float4(1, 1, 1, 1)") +
                           "technique T { pass P { CullMode = NONE; ZEnable = FALSE; AlphaRef = 0x80;\n"
                           "  VertexShader = compile vs_2_0 vsmain(); PixelShader = compile ps_2_0 psmain(); } }\n";
  ASSERT_EQ(Create(text), D3D_OK);
  UINT passes = 0;
  DWORD cull = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 1u);
  ASSERT_EQ(effect_->BeginPass(0), D3D_OK);
  // Read between BeginPass and EndPass with no draw at all: the pass's states are on the device as
  // soon as BeginPass returns.
  device_->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
  DWORD reference = 0;
  device_->GetRenderState(D3DRS_ALPHAREF, &reference);
  EXPECT_EQ(reference, 0x80u);
  IDirect3DVertexShader9* shader = nullptr;
  device_->GetVertexShader(&shader);
  EXPECT_NE(shader, nullptr);
  // GetVertexShader hands out a reference of its own. The pointer keeps its old value after this,
  // and the later query overwrites it.
  if (shader != nullptr) shader->Release();
  effect_->EndPass();
  ASSERT_EQ(effect_->End(), D3D_OK);
  device_->GetRenderState(D3DRS_CULLMODE, &cull);
  // D3DCULL_CCW is Direct3D's default, so this shows the value from before Begin and not one that
  // the technique names.
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
  device_->GetVertexShader(&shader);
  EXPECT_EQ(shader, nullptr);

  ASSERT_EQ(effect_->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
  effect_->BeginPass(0);
  effect_->EndPass();
  effect_->End();
  device_->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE));
  // Begun without saving, the effect left its shaders bound, so the test takes them off the device
  // itself.
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
}

TEST_F(EffectTest, LostEffectRefusesToBeginUntilReset) {
  ASSERT_EQ(Create(ValueShaderText("", "float4(1, 1, 1, 1)") + kPassThroughTechnique), D3D_OK);
  UINT passes = 0;
  // The device is not really lost; only the effect's own notifications are exercised. The draw
  // after OnResetDevice shows that its shaders work again.
  EXPECT_EQ(effect_->OnLostDevice(), D3D_OK);
  EXPECT_EQ(effect_->Begin(&passes, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->OnResetDevice(), D3D_OK);
  ClearTo(kBlack);
  DrawPasses(FullQuad(), kClipFvf);
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFFFu);
}

TEST_F(EffectTest, HandlesAndCallOrder) {
  ASSERT_EQ(Create(ValueShaderText("float f;", "float4(f, f, f, 1)") + kPassThroughTechnique +
                   "technique Other { pass { } }"),
            D3D_OK);
  EXPECT_EQ(effect_->GetParameterByName(nullptr, "missing"), nullptr);
  // The first argument names a parent to search in. A plain float has no members, so even its own
  // name isn't found there.
  EXPECT_EQ(effect_->GetParameterByName("f", "f"), nullptr);
  EXPECT_EQ(effect_->GetTechniqueByName("Missing"), nullptr);
  EXPECT_EQ(effect_->SetTechnique("Missing"), D3DERR_INVALIDCALL);
  // The only technique here whose pass is empty. Its single pass makes 0 the one valid index, so
  // BeginPass(1) below is just past the end.
  EXPECT_EQ(effect_->SetTechnique(effect_->GetTechniqueByName("Other")), D3D_OK);
  EXPECT_EQ(effect_->SetFloat(nullptr, 1.0f), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->SetTexture("f", nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->BeginPass(0), D3DERR_INVALIDCALL);  // before Begin
  UINT passes = 0;
  ASSERT_EQ(effect_->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(passes, 1u);
  EXPECT_EQ(effect_->Begin(&passes, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->SetTechnique("T"), D3DERR_INVALIDCALL);  // not while begun
  EXPECT_EQ(effect_->BeginPass(1), D3DERR_INVALIDCALL);
  // The refused BeginPass(1) opened no pass, so there is none to end. The effect itself is still
  // begun, which is why End succeeds next, and only once.
  EXPECT_EQ(effect_->EndPass(), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect_->End(), D3D_OK);
  EXPECT_EQ(effect_->End(), D3DERR_INVALIDCALL);
}

// Broken effect text fails with the reason (and the line) and leaves no effect.
TEST_F(EffectTest, BrokenTextIsRefusedWithItsReason) {
  const std::string shaders = ValueShaderText("", "float4(1, 1, 1, 1)");
  const struct {
    const char* name;
    std::string text;
    // A part of the expected message, looked for with find, so a case may give just the telling
    // words. In the register case s16 is the first one outside the sixteen registers s0 to s15.
    const char* message;
  } cases[] = {
      {"state value", shaders + "technique T { pass P { CullMode = SIDEWAYS; } }",
       "effect(4): error: state 'CullMode' or its value is not available"},
      {"unknown state", shaders + "technique T { pass P { Wobble = 1; } }", "state 'Wobble'"},
      {"missing brace", shaders + "technique T { pass P { CullMode = CW; }", "'pass' expected"},
      {"shader error",
       "float4 vs() : POSITION { return nope; }\ntechnique T { pass { VertexShader = compile vs_2_0 vs(); } }", "nope"},
      {"stage", shaders + "technique T { pass { VertexShader = compile ps_2_0 psmain(); } }",
       "'ps_2_0' is no profile of this shader"},
      {"arguments", shaders + "technique T { pass { VertexShader = compile vs_2_0 vsmain(1); } }",
       "arguments to 'vsmain' are not available"},
      {"sampler register", "sampler2D s : register(s16);\n", "sampler register 's16' out of range"},
      {"texture reference", "float t;\nsampler2D s = sampler_state { Texture = <t>; };\n",
       "'t' is no texture parameter"},
      {"string", "string s = \"open;\n", "unterminated string"},
      {"structure parameter", "struct S { float a; };\nS s;\n", "'S' is not a parameter type"},
      {"initialiser", "float2 v = {1, nope};\n", "the initialiser of 'v' is not a constant"},
      {"array size", "float v[100000];\n", "array size out of range"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::string messages;
    EXPECT_EQ(Create(test.text, &messages), E_FAIL);
    EXPECT_EQ(effect_, nullptr);
    EXPECT_NE(messages.find(test.message), std::string::npos) << messages;
  }
  ID3DXEffect* effect = nullptr;
  // "x" isn't valid effect text either, yet the result is D3DERR_INVALIDCALL and not E_FAIL: a
  // null output pointer or a null device is refused ahead of any error in the text.
  EXPECT_EQ(D3DXCreateEffect(device_, "x", 1, nullptr, nullptr, 0, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateEffect(nullptr, "x", 1, nullptr, nullptr, 0, nullptr, &effect, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(effect, nullptr);
}

}  // namespace
}  // namespace d3d9test
