// HLSL compiled by D3DXCompileShader, made into device shaders and drawn.
#include "shader_fixture.h"

namespace d3d9test {
namespace {

// One text with three entry points; each Compile call picks one. vsmain multiplies the position as
// a row vector with matWVP, while litmain passes it on as clip coordinates and needs no matrix.
// vTint starts as green, so a test that sets another colour can tell its own value from the
// initial one.
const char kColorShaders[] = R"(
float4x4 matWVP;
float4 vTint = {0.0, 1.0, 0.0, 1.0};

float4 vsmain(float3 pos : POSITION) : POSITION {
  return mul(float4(pos, 1.0), matWVP);
}

float4 psmain() : COLOR {
  return vTint;
}

// Colour from the vertex shader, for the fixed-function pixel stage.
struct LitOut {
  float4 pos : POSITION;
  float4 color : COLOR0;
};
LitOut litmain(float3 pos : POSITION) {
  LitOut o;
  o.pos = float4(pos, 1.0);
  o.color = vTint;
  return o;
}
)";

// Lets the setters listed by ValueKinds run against a constant table: a setter knows only the
// ValueSink interface, and the sink adds the device and the handle of the one constant it was made
// for. The table's HRESULT comes back unchanged, so the caller can check it. No references are
// taken, so table and device must outlive the sink.
class TableSink : public ValueSink {
 public:
  TableSink(ID3DXConstantTable* table, IDirect3DDevice9* device, D3DXHANDLE handle)
      : table_(table), device_(device), handle_(handle) {}
  HRESULT SetBool(BOOL value) override { return table_->SetBool(device_, handle_, value); }
  HRESULT SetBoolArray(const BOOL* values, UINT count) override {
    return table_->SetBoolArray(device_, handle_, values, count);
  }
  HRESULT SetFloat(float value) override { return table_->SetFloat(device_, handle_, value); }
  HRESULT SetFloatArray(const float* values, UINT count) override {
    return table_->SetFloatArray(device_, handle_, values, count);
  }
  HRESULT SetInt(INT value) override { return table_->SetInt(device_, handle_, value); }
  HRESULT SetIntArray(const INT* values, UINT count) override {
    return table_->SetIntArray(device_, handle_, values, count);
  }
  HRESULT SetMatrix(const D3DXMATRIX* matrix) override { return table_->SetMatrix(device_, handle_, matrix); }
  HRESULT SetMatrixArray(const D3DXMATRIX* matrices, UINT count) override {
    return table_->SetMatrixArray(device_, handle_, matrices, count);
  }
  HRESULT SetMatrixTranspose(const D3DXMATRIX* matrix) override {
    return table_->SetMatrixTranspose(device_, handle_, matrix);
  }
  HRESULT SetMatrixTransposeArray(const D3DXMATRIX* matrices, UINT count) override {
    return table_->SetMatrixTransposeArray(device_, handle_, matrices, count);
  }
  // The pointer variants take an array of addresses, so the matrices need not lie next to each
  // other, unlike in SetMatrixArray.
  HRESULT SetMatrixPointerArray(const D3DXMATRIX** matrices, UINT count) override {
    return table_->SetMatrixPointerArray(device_, handle_, matrices, count);
  }
  HRESULT SetMatrixTransposePointerArray(const D3DXMATRIX** matrices, UINT count) override {
    return table_->SetMatrixTransposePointerArray(device_, handle_, matrices, count);
  }
  // The size here is in bytes, where the array setters count elements.
  HRESULT SetValue(const void* data, UINT bytes) override { return table_->SetValue(device_, handle_, data, bytes); }
  HRESULT SetVector(const D3DXVECTOR4* vector) override { return table_->SetVector(device_, handle_, vector); }
  HRESULT SetVectorArray(const D3DXVECTOR4* vectors, UINT count) override {
    return table_->SetVectorArray(device_, handle_, vectors, count);
  }

 private:
  ID3DXConstantTable* table_;
  IDirect3DDevice9* device_;
  D3DXHANDLE handle_;
};

class ShaderTest : public DeviceTest {
 protected:
  // Draws with whatever shaders and constants are on the device, so a test binds those first. A
  // failing ASSERT leaves only this helper and the test goes on. The draw is checked with EXPECT
  // so that EndScene still follows a failed one.
  void DrawFullQuad() {
    const std::vector<ClipVertex> quad = FullQuad();
    device_->SetFVF(kClipFvf);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(ClipVertex)), D3D_OK);
    device_->EndScene();
  }

  // Returns null when compiling or creating fails, with the failure already recorded, so callers
  // check the pointer before they use it. ASSERT cannot stand here because it needs a function
  // returning void. The caller owns the reference; the compiled code ends with this call, while
  // the shader lives on.
  IDirect3DVertexShader9* MakeVertexShader(const std::string& text, const char* entry = "vsmain") {
    Compiled compiled;
    Compile(text, "vs_2_0", &compiled, entry);
    EXPECT_EQ(compiled.result, D3D_OK) << compiled.messages;
    IDirect3DVertexShader9* shader = nullptr;
    if (compiled.code != nullptr) {
      EXPECT_EQ(device_->CreateVertexShader(compiled.tokens(), &shader), D3D_OK);
    }
    return shader;
  }
};

TEST_F(ShaderTest, CompiledPairDrawsWithItsConstantsAndDefaults) {
  Compiled pixel;
  Compile(kColorShaders, "ps_2_0", &pixel, "psmain");
  ASSERT_EQ(pixel.result, D3D_OK) << pixel.messages;
  Compiled vertex;
  Compile(kColorShaders, "vs_2_0", &vertex);
  ASSERT_EQ(vertex.result, D3D_OK) << vertex.messages;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(vertex.tokens(), &vs), D3D_OK);
  ASSERT_EQ(device_->CreatePixelShader(pixel.tokens(), &ps), D3D_OK);
  device_->SetVertexShader(vs);
  device_->SetPixelShader(ps);
  // Half size: the quad covers the middle half of the target.
  D3DXMATRIX half = Identity();
  // Scaling x and y by a half brings the corners to -0.5 and 0.5 in clip space. On a target of 64
  // by 48 that is 16 to 48 across and 12 to 36 down, the rectangle expected below.
  half._11 = half._22 = 0.5f;
  ASSERT_EQ(vertex.table->SetMatrix(device_, vertex.table->GetConstantByName(nullptr, "matWVP"), &half), D3D_OK);
  // The colour is never set by hand: SetDefaults writes the initial value of vTint from the text
  // into the pixel shader's registers, which makes the quad green.
  ASSERT_EQ(pixel.table->SetDefaults(device_), D3D_OK);
  ClearTo(kBlack);
  DrawFullQuad();
  ExpectRectangle(16, 12, 48, 36, kGreen, kBlack);

  // Back to the fixed-function pipeline: the pretransformed quad shows its own colour.
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  ClearTo(kBlack);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(8, 4, 40, 28, kRed), 2), D3D_OK);
  ExpectRectangle(8, 4, 40, 28, kRed, kBlack);
  vs->Release();
  ps->Release();
}

// Registers as Direct3D 9 shaders address them: a matrix one column per register
// by default, one row per register when declared row_major.
TEST_F(ShaderTest, ConstantTablePlacesMatricesInRegisters) {
  // The three constants take 1 + 4 + 4 = 9 registers in the order of the text. Both matrices get
  // the same value through the same call, so a difference between their registers comes from the
  // declaration alone.
  Compiled compiled;
  Compile(
      "float4 v;\nfloat4x4 m;\nrow_major float4x4 r;\n"
      "float4 vsmain(float4 p : POSITION) : POSITION { return mul(p, m) + mul(p, r) + v; }\n",
      "vs_2_0", &compiled);
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
  const D3DXMATRIX matrix = TestMatrix();
  ASSERT_EQ(compiled.table->SetMatrix(device_, "m", &matrix), D3D_OK);
  ASSERT_EQ(compiled.table->SetMatrix(device_, "r", &matrix), D3D_OK);
  float registers[9][4] = {};
  ASSERT_EQ(device_->GetVertexShaderConstantF(0, &registers[0][0], 9), D3D_OK);
  // v in c0, m in c1-c4 (columns), r in c5-c8 (rows).
  const float column0[4] = {0.2f, 0.8f, 0.4f, 0.0f};
  const float row1[4] = {0.8f, 0.0f, 0.2f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    // Register 1 is the first of m and holds the first column; register 6 is the second of r and
    // holds the second row. The two meet in one element, the 0.8 at row 1, column 0. The values
    // are only copied, so an exact comparison is right.
    EXPECT_EQ(registers[1][i], column0[i]) << i;
    EXPECT_EQ(registers[6][i], row1[i]) << i;
  }
}

// A constant naming its register starts there; the others fill the free registers
// in the order of the text. A register that does not hold the constant is refused.
TEST_F(ShaderTest, ExplicitRegistersAreKept) {
  Compiled compiled;
  // The fixed constants have to be placed before the free ones: a comes first in the text, but c0
  // is claimed by c further on, so a gets c1. m fills c2 to c5, and b, which needs two registers
  // in a row, follows at c6.
  Compile("float4 a;\nfloat4x4 m : register(c2);\nfloat4 b[2];\nfloat4 c : register(c0);\n"
          "float4 vsmain(float4 p : POSITION) : POSITION { return mul(p, m) + a + b[1] + c; }\n",
          "vs_2_0", &compiled);
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
  const D3DXVECTOR4 ones(1, 1, 1, 1);
  const D3DXVECTOR4 twos[2] = {{2, 2, 2, 2}, {3, 3, 3, 3}};
  ASSERT_EQ(compiled.table->SetVector(device_, "c", &ones), D3D_OK);
  ASSERT_EQ(compiled.table->SetVector(device_, "a", &ones), D3D_OK);
  ASSERT_EQ(compiled.table->SetVectorArray(device_, "b", twos, 2), D3D_OK);
  float registers[8][4] = {};
  ASSERT_EQ(device_->GetVertexShaderConstantF(0, &registers[0][0], 8), D3D_OK);
  // c in c0, a in c1, m in c2-c5, b in c6-c7.
  EXPECT_EQ(registers[0][0], 1.0f);
  EXPECT_EQ(registers[1][0], 1.0f);
  EXPECT_EQ(registers[6][0], 2.0f);
  EXPECT_EQ(registers[7][0], 3.0f);

  Compiled clash;
  // A matrix takes four registers, so from c254 it would reach c257, past the last vertex
  // register, c255.
  Compile("float4x4 m : register(c254);\nfloat4 vsmain(float4 p : POSITION) : POSITION { return mul(p, m); }\n",
          "vs_2_0", &clash);
  EXPECT_EQ(clash.result, E_FAIL);
  EXPECT_NE(clash.messages.find("'m' does not fit at register c254"), std::string::npos) << clash.messages;
}

TEST_F(ShaderTest, ConstantTableSettersReachTheShader) {
  // The vertex shader is the same for all kinds, so it is built once; of this text only the vertex
  // entry is used, and the colour expression does not matter.
  IDirect3DVertexShader9* vs = MakeVertexShader(ValueShaderText("", "float4(0, 0, 0, 1)"));
  ASSERT_NE(vs, nullptr);
  for (const ValueKind& kind : ValueKinds()) {
    SCOPED_TRACE(kind.name);
    Compiled pixel;
    Compile(ValueShaderText(kind.declaration, kind.color), "ps_2_0", &pixel, "psmain");
    ASSERT_EQ(pixel.result, D3D_OK) << pixel.messages;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device_->CreatePixelShader(pixel.tokens(), &ps), D3D_OK);
    device_->SetVertexShader(vs);
    device_->SetPixelShader(ps);
    // The generated pixel shader names its constant x, and its colour expression turns the value
    // into a colour. The check therefore spans the whole way from the table's setter through the
    // device's registers to the pixel.
    TableSink sink(pixel.table, device_, pixel.table->GetConstantByName(nullptr, "x"));
    EXPECT_EQ(kind.set(sink), D3D_OK);
    ClearTo(kBlack);
    DrawFullQuad();
    EXPECT_EQ(Pixel(20, 20), kind.expected) << std::hex << Pixel(20, 20);
    // The shader comes off the device before its reference is given up, so that the next kind
    // starts with none bound.
    device_->SetPixelShader(nullptr);
    ps->Release();
  }
  device_->SetVertexShader(nullptr);
  vs->Release();
}

TEST_F(ShaderTest, UnknownConstantsAndSamplersAreRefused) {
  Compiled compiled;
  Compile("sampler2D s;\nfloat f;\nfloat4 psmain(float2 uv : TEXCOORD0) : COLOR { return tex2D(s, uv) * f; }\n",
          "ps_2_0", &compiled, "psmain");
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
  // The refusals come in three sorts: a handle that names nothing, a sampler taken for a float,
  // and a null array. The last line sets the same constant successfully, which shows that the
  // table itself works and the calls before it failed for their arguments.
  ID3DXConstantTable* table = compiled.table;
  EXPECT_EQ(table->GetConstantByName(nullptr, "missing"), nullptr);
  EXPECT_EQ(table->GetConstantByName("f", "f"), nullptr);  // no structures: nothing has members
  EXPECT_EQ(table->SetFloat(device_, nullptr, 1.0f), D3DERR_INVALIDCALL);
  EXPECT_EQ(table->SetFloat(device_, "missing", 1.0f), D3DERR_INVALIDCALL);
  EXPECT_EQ(table->SetFloat(device_, table->GetConstantByName(nullptr, "s"), 1.0f), D3DERR_INVALIDCALL);
  EXPECT_EQ(table->SetFloatArray(device_, "f", nullptr, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(table->SetFloat(device_, "f", 1.0f), D3D_OK);  // a name serves as a handle
}

// Every Direct3D 9 profile builds the shader of its stage; other texts are refused
// with a message.
TEST_F(ShaderTest, ProfileTable) {
  // The text holds both a vertex and a pixel entry, so it serves every profile below.
  const std::string text = ValueShaderText("", "float4(1, 1, 1, 1)");
  for (const char* profile : {"vs_1_1", "vs_2_0", "vs_2_sw", "vs_3_0", "vs_3_sw"}) {
    Compiled compiled;
    Compile(text, profile, &compiled);
    EXPECT_EQ(compiled.result, D3D_OK) << profile << compiled.messages;
    IDirect3DVertexShader9* shader = nullptr;
    // Without code there are no tokens to hand over. The EXPECT above has then already recorded
    // the failure, and the loop goes on to the next profile.
    if (compiled.code != nullptr) {
      EXPECT_EQ(device_->CreateVertexShader(compiled.tokens(), &shader), D3D_OK);
    }
    if (shader != nullptr) shader->Release();
  }
  for (const char* profile : {"ps_1_1", "ps_1_2", "ps_1_4", "ps_2_0", "ps_2_sw", "ps_3_0", "ps_3_sw"}) {
    Compiled compiled;
    Compile(text, profile, &compiled, "psmain");
    EXPECT_EQ(compiled.result, D3D_OK) << profile << compiled.messages;
    IDirect3DPixelShader9* shader = nullptr;
    if (compiled.code != nullptr) {
      EXPECT_EQ(device_->CreatePixelShader(compiled.tokens(), &shader), D3D_OK);
    }
    if (shader != nullptr) shader->Release();
  }
  // Refused are effect profiles, later shader models and an empty name. The text itself compiles
  // under the profiles above, so the name alone is the reason.
  for (const char* profile : {"fx_2_0", "FX", "vs_4_0", "ps_5_0", ""}) {
    Compiled compiled;
    Compile(text, profile, &compiled);
    EXPECT_EQ(compiled.result, E_FAIL) << profile;
    EXPECT_EQ(compiled.code, nullptr);
    EXPECT_NE(compiled.messages.find("is not a shader profile"), std::string::npos) << compiled.messages;
  }
}

TEST_F(ShaderTest, CompileErrorsComeBackAsTextWithoutShader) {
  const struct {
    const char* name;
    const char* text;
    const char* entry;
    const char* message;
  } cases[] = {
      {"undeclared", "float4 vsmain() : POSITION { return missing; }", "vsmain", "missing"},
      {"syntax", "float4 vsmain() : POSITION { return float4(1, 1, 1, 1) }", "vsmain", "error"},
      {"no entry", "float4 other() : POSITION { return 0; }", "vsmain", "Entry point not found"},
      {"input semantic", "float4 vsmain(float4 p : BLENDINDICES) : POSITION { return p; }", "vsmain", "BLENDINDICES"},
      {"unterminated comment", "/* float4 vsmain() : POSITION { return 0; }", "vsmain", "unterminated comment"},
      {"bad initialiser", "float4 v = {1, 2, 3, 4, 5};\nfloat4 vsmain() : POSITION { return v; }", "vsmain",
       "effect(1): error: too many values"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Compiled compiled;
    Compile(test.text, "vs_2_0", &compiled, test.entry);
    EXPECT_EQ(compiled.result, E_FAIL);
    EXPECT_EQ(compiled.code, nullptr);
    EXPECT_EQ(compiled.table, nullptr);
    EXPECT_NE(compiled.messages.find(test.message), std::string::npos) << compiled.messages;
  }
  ID3DXBuffer* code = nullptr;
  // The macro list is well formed, with its closing null entry, and is refused all the same. The
  // text "x" would fail to compile anyway, but that would be E_FAIL; D3DERR_INVALIDCALL shows that
  // the call was turned down for its arguments.
  const D3DXMACRO defines[] = {{"A", "1"}, {nullptr, nullptr}};
  EXPECT_EQ(D3DXCompileShader("x", 1, defines, nullptr, "vsmain", "vs_2_0", 0, &code, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCompileShader(nullptr, 1, nullptr, nullptr, "vsmain", "vs_2_0", 0, &code, nullptr, nullptr),
            D3DERR_INVALIDCALL);
}

TEST_F(ShaderTest, DeviceRefusesCodeOfTheOtherStageAndForeignTokens) {
  Compiled vertex;
  Compile(ValueShaderText("", "float4(1, 1, 1, 1)"), "vs_2_0", &vertex);
  ASSERT_EQ(vertex.result, D3D_OK) << vertex.messages;
  IDirect3DPixelShader9* ps = nullptr;
  // The code compiled without errors, so only its stage can be the reason for the refusal. The
  // null check after it shows that the output pointer was left alone.
  EXPECT_EQ(device_->CreatePixelShader(vertex.tokens(), &ps), D3DERR_INVALIDCALL);
  EXPECT_EQ(ps, nullptr);
  // A Direct3D shader token stream: version token, then the end token.
  const DWORD foreign[] = {0xFFFE0200u, 0x0000FFFFu};
  IDirect3DVertexShader9* vs = nullptr;
  EXPECT_EQ(device_->CreateVertexShader(foreign, &vs), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->CreateVertexShader(nullptr, &vs), D3DERR_INVALIDCALL);
  EXPECT_EQ(vs, nullptr);
  // This holds one register, while the first call below asks for four. The range, 253 to 256, has
  // to be checked before the data is read. Pixel shaders have 224 registers, so 224 is refused and
  // 223 is the last one accepted.
  const float four[4] = {};
  EXPECT_EQ(device_->SetVertexShaderConstantF(253, four, 4), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetPixelShaderConstantF(224, four, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetPixelShaderConstantF(223, four, 1), D3D_OK);
}

// A vertex shader's colour goes on through the fixed-function pixel stage.
TEST_F(ShaderTest, VertexShaderFeedsTheFixedFunctionPixelStage) {
  Compiled compiled;
  Compile(kColorShaders, "vs_2_0", &compiled, "litmain");
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
  IDirect3DVertexShader9* vs = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(compiled.tokens(), &vs), D3D_OK);
  device_->SetVertexShader(vs);
  // Blue differs from the green that vTint starts with, so the pixels show that the value set
  // through the table is the one used. Stage 0 has no texture, so it passes the vertex colour on.
  const D3DXVECTOR4 blue(0.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(compiled.table->SetVector(device_, "vTint", &blue), D3D_OK);
  ClearTo(kBlack);
  DrawFullQuad();
  EXPECT_EQ(CountOther(0, 0, kWidth, kHeight, kBlue), 0);
  device_->SetVertexShader(nullptr);
  vs->Release();
}

// A vertex shader reads texture coordinates by their set, whatever set the texture
// stages were told to read.
TEST_F(ShaderTest, VertexShaderReadsCoordinateSetsByNumber) {
  Compiled compiled;
  Compile(
      "struct Out { float4 p : POSITION; float4 c : COLOR0; };\n"
      "Out vsmain(float3 p : POSITION, float2 a : TEXCOORD0, float2 b : TEXCOORD1) {\n"
      "  Out o; o.p = float4(p, 1); o.c = float4(b.x, a.x, 0, 1); return o; }\n",
      "vs_2_0", &compiled);
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
  IDirect3DVertexShader9* vs = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(compiled.tokens(), &vs), D3D_OK);
  struct TwoSetVertex {
    float x, y, z;
    float u0, v0, u1, v1;
  };
  std::vector<TwoSetVertex> quad;
  // Set 0 holds u = 0 and set 1 holds u = 1, and the shader writes b.x to red and a.x to green.
  // Read correctly, that is red; with the sets swapped it would be green, and with set 0 read
  // twice black.
  for (const ClipVertex& corner : FullQuad()) quad.push_back({corner.x, corner.y, corner.z, 0, 0, 1, 0});
  // Stage 1 is pointed at set 0 on purpose: a device that applied this mapping to the shader's
  // inputs would feed set 0 to TEXCOORD1 and draw black.
  device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  device_->SetVertexShader(vs);
  device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX2);
  ClearTo(kBlack);
  device_->BeginScene();
  EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(TwoSetVertex)), D3D_OK);
  device_->EndScene();
  EXPECT_EQ(Pixel(20, 20), kRed);
  device_->SetVertexShader(nullptr);
  vs->Release();
}

// A pixel shader alone over pre-transformed vertices: they land on the same pixels
// as without it, their colour reaching the shader.
TEST_F(ShaderTest, PixelShaderOverPretransformedVertices) {
  Compiled compiled;
  Compile("float4 vScale;\nfloat4 psmain(float4 c : COLOR0) : COLOR { return c * vScale; }\n", "ps_2_0", &compiled,
          "psmain");
  ASSERT_EQ(compiled.result, D3D_OK) << compiled.messages;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(compiled.tokens(), &ps), D3D_OK);
  device_->SetPixelShader(ps);
  const D3DXVECTOR4 keep_green(0, 1, 0, 1);
  ASSERT_EQ(compiled.table->SetVector(device_, "vScale", &keep_green), D3D_OK);
  ClearTo(kBlack);
  // Yellow times the scale of (0, 1, 0) is green. Without the shader the quad would stay yellow,
  // and a shader that did not get the vertex colour could not be told to keep just the green of
  // it.
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(8, 4, 40, 28, 0xFFFFFF00u), 2), D3D_OK);
  ExpectRectangle(8, 4, 40, 28, kGreen, kBlack);
  device_->SetPixelShader(nullptr);
  ps->Release();
}

// A reset takes the shaders off the device; the objects stay usable.
TEST_F(ShaderTest, ResetUnbindsShaders) {
  IDirect3DVertexShader9* vs = MakeVertexShader(ValueShaderText("", "float4(1, 1, 1, 1)"));
  ASSERT_NE(vs, nullptr);
  device_->SetVertexShader(vs);
  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
  // Starts as the shader and not as null, so the null found below must have been written by
  // GetVertexShader.
  IDirect3DVertexShader9* bound = vs;
  ASSERT_EQ(device_->GetVertexShader(&bound), D3D_OK);
  EXPECT_EQ(bound, nullptr);
  EXPECT_EQ(device_->SetVertexShader(vs), D3D_OK);
  device_->SetVertexShader(nullptr);
  // A count of zero shows that neither the reset nor the binding after it left a reference behind
  // on the device.
  EXPECT_EQ(vs->Release(), 0u);
}

}  // namespace
}  // namespace d3d9test
