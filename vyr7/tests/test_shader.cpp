// Shader objects: profiles, compile messages, registered handles, the three setter
// families and the device's loss and reset.
#include <array>
#include <cstring>
#include <string>

#include "device_fixture.h"
#include "vyrshader.h"
#include "vyrtexture.h"

namespace {

// Compiles short shader sources, and loads effects from disk and from an archive, to check what
// the shader calls return, log and write to the device. The fixture makes a device before each
// test, and each test closes the shaders it creates. A name is either looked up as a handle or
// registered for an index, and the setters take one or the other, so much of the checking concerns
// a handle or index used with the wrong shader or beyond the table. Effects must be begun, then a
// pass begun, and both ended in reverse order. The last test sends loss and reset through the
// device's registry and then goes through a simulated device loss.
const char kShaders[] = R"(
float4 vTint;
bool bFlags[2];
float4 vsmain(float4 p : POSITION) : POSITION { return bFlags[1] ? p : p * vTint; }
)";

// The entry point is called vsmain here too, although this source is compiled for a pixel profile.
const char kPixelShader[] = "float4 vTint;\nfloat4 vsmain() : COLOR { return vTint; }\n";

// An effect names its own entry points and profiles in its technique, so psmain can be used here.
const char kEffect[] = R"(
float4 vColor = {1, 1, 1, 1};
float4 vsmain(float3 p : POSITION) : POSITION { return float4(p, 1); }
float4 psmain() : COLOR { return vColor; }
technique Plain { pass P { VertexShader = compile vs_2_0 vsmain(); PixelShader = compile ps_2_0 psmain(); } }
)";

class ShaderObjects : public DeviceTest {
 protected:
  // The base fixture is set up first, then the device that compiling and binding need.
  void SetUp() override {
    DeviceTest::SetUp();
    MakeDevice();
  }

  // Returns null when the shader is refused, so tests can assert on the result. The length leaves
  // out the closing zero, and the caller must close the shader.
  static VYRISHADER* Create(const char* text, VYRSHADERPROFILE profile) {
    void* out = nullptr;
    if (!VYRCreateShader(&out, text, static_cast<DWORD>(strlen(text)), profile)) return nullptr;
    return static_cast<VYRISHADER*>(out);
  }
};

TEST_F(ShaderObjects, ProfilesBuildTheirSortOrAreRefused) {
  const struct {
    VYRSHADERPROFILE profile;
    const char* text;
    DWORD sort;
    const char* log;
  } built[] = {
      {VYRSHADERPROFILE_VS_2_0, kShaders, VYR_SHADER_SORT_VERTEX, "[+SHADER] Create vertex shader.\n"},
      {VYRSHADERPROFILE_PS_2_0, kPixelShader, VYR_SHADER_SORT_PIXEL, "[+SHADER] Create pixel shader.\n"},
      {VYRSHADERPROFILE_FX, kEffect, VYR_SHADER_SORT_EFFECT, "[+SHADER] Create shader effect.\n"},
  };
  for (const auto& test : built) {
    SCOPED_TRACE(test.profile);
    VYRISHADER* shader = Create(test.text, test.profile);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->sort, test.sort);
    // All three sorts report this same subset, so only the sort field tells them apart.
    EXPECT_EQ(KZInterfaceGetSubset(shader), static_cast<DWORD>(VYRSUBSET_VERTEX_SHADER));
    EXPECT_STREQ(KZInterfaceGetDesc(shader), "VYRISHADER");
    EXPECT_EQ(KZInterfaceGetReference(shader), 1);
    // Vertex and pixel shaders carry a constant table; an effect has none and sets its values
    // through the effect itself.
    EXPECT_EQ(shader->constants != nullptr, test.sort != VYR_SHADER_SORT_EFFECT);
    EXPECT_EQ(LogCount(test.log), 1);
    KZInterfaceClose(shader);
  }
  // "fx_2_0" is a valid effect profile, yet refused; so is everything past "FX".
  for (DWORD profile : {12u, 14u, 0xFFFFFFFFu}) {
    void* out = nullptr;
    // The size of the array includes the closing zero, so one is taken off.
    EXPECT_EQ(VYRCreateShader(&out, kEffect, sizeof kEffect - 1, static_cast<VYRSHADERPROFILE>(profile)), 0);
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(ShaderObjects, CompileMessagesAreLoggedEvenOnSuccess) {
  const std::string warned = std::string("#pragma once\n") + kShaders;
  VYRISHADER* shader = Create(warned.c_str(), VYRSHADERPROFILE_VS_2_0);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(LogCount("[+SHADER] Shader compile error \""), 1);
  EXPECT_EQ(LogCount("#pragma once"), 1);
  KZInterfaceClose(shader);

  void* out = nullptr;
  const char broken[] = "float4 vsmain() : POSITION { return missing; }";
  EXPECT_EQ(VYRCreateShader(&out, broken, sizeof broken - 1, VYRSHADERPROFILE_VS_2_0), 0);
  EXPECT_EQ(out, nullptr);
  // Log counts add up over the test: one message from the warning above, one from this failure.
  EXPECT_EQ(LogCount("[+SHADER] Shader compile error \""), 2);
  EXPECT_EQ(LogCount("missing"), 1);
  // Still 1, from the first shader: the failed compile logs no creation.
  EXPECT_EQ(LogCount("[+SHADER] Create"), 1);
}

TEST_F(ShaderObjects, LoadReadsTheFileOrLogsWhy) {
  void* out = nullptr;
  // No file name at all and a name that cannot be found are logged as different errors.
  EXPECT_EQ(VYRLoadShader(&out, nullptr, nullptr, VYRSHADERPROFILE_FX), 0);
  EXPECT_EQ(LogCount("[+SHADER] File processing error.\n"), 1);
  EXPECT_EQ(VYRLoadShader(&out, nullptr, "no/such/effect.fx", VYRSHADERPROFILE_FX), 0);
  EXPECT_EQ(LogCount("[+SHADER] File loading fail.\n"), 1);
  // With a null archive the name is a path on disk.
  ASSERT_EQ(VYRLoadShader(&out, nullptr, BX_CELL_SHADING_FX, VYRSHADERPROFILE_FX), 1);
  EXPECT_EQ(LogCount(std::string("[+SHADER] File loaded. (File name: \"") + BX_CELL_SHADING_FX + "\")\n"), 1);
  auto* effect = static_cast<VYRISHADER*>(out);
  D3DXHANDLE technique = VYRShaderGetTechnique(effect, "CellShading");
  ASSERT_NE(technique, nullptr);
  EXPECT_EQ(VYRShaderSetTechnique(effect, technique), 1);
  for (const char* name : {"matVP", "matW", "matWVP", "vLightPos", "vEyePos", "vCommon"})
    EXPECT_NE(VYRShaderGetEffect(effect, name), nullptr) << name;
  UINT passes = 0;
  // Begin writes the effect's number of passes, here two, though only the first is run below.
  EXPECT_EQ(VYRShaderBeginFX(effect, 0, &passes), D3D_OK);
  EXPECT_EQ(passes, 2u);
  EXPECT_EQ(VYRShaderBeginPass(effect, 0), D3D_OK);
  // Commit succeeds only between BeginPass and EndPass; the same call after the end returns 0.
  EXPECT_EQ(VYRShaderCommit(effect), 1);
  EXPECT_EQ(VYRShaderEndPass(effect), D3D_OK);
  EXPECT_EQ(VYRShaderEndFX(effect), D3D_OK);
  EXPECT_EQ(VYRShaderCommit(effect), 0) << "outside a pass";
  KZInterfaceClose(effect);
}

// The archive the data kit writes into the game folder (the tests' working folder),
// read as the game reads it.
TEST_F(ShaderObjects, CellShadingArchiveOfTheGameFolder) {
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\CellShading.zga"), 1);
  void* effect = nullptr;
  // EXPECT lets the test run on to the closes at its end, which is why those check for null.
  EXPECT_EQ(VYRLoadShader(&effect, archive, ".\\Effects\\CellShading.fx", VYRSHADERPROFILE_FX), 1);
  EXPECT_NE(VYRShaderGetTechnique(static_cast<VYRISHADER*>(effect), "CellShading"), nullptr);
  void* ramp = nullptr;
  EXPECT_EQ(VYRLoadTexture(&ramp, archive, ".\\Effects\\t_toon.bmp", 0), 1);
  EXPECT_EQ(VYRTextureGetWidth(ramp), 32u);
  if (ramp != nullptr) KZInterfaceClose(ramp);
  if (effect != nullptr) KZInterfaceClose(effect);
  KZCloseZGA(archive);
}

TEST_F(ShaderObjects, RegisteredHandlesAndTheirBounds) {
  VYRISHADER* effect = Create(kEffect, VYRSHADERPROFILE_FX);
  ASSERT_NE(effect, nullptr);
  // Registering a name twice is not merged: it takes a second slot holding the same handle.
  const int first = VYRShaderRegister(effect, "vColor");
  const int second = VYRShaderRegister(effect, "vColor");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(KZArrayAt(effect->handles, 0), KZArrayAt(effect->handles, 1));
  EXPECT_EQ(reinterpret_cast<D3DXHANDLE>(KZArrayAt(effect->handles, 0)), VYRShaderGetEffect(effect, "vColor"));
  EXPECT_EQ(VYRShaderRegister(effect, "missing"), -1);
  EXPECT_EQ(VYRShaderRegister(nullptr, "vColor"), -1);
  const D3DXVECTOR4 red(1, 0, 0, 1);
  // The setter takes the index from registration, not the handle.
  EXPECT_EQ(VYRShaderSetVector4(effect, first, &red), D3D_OK);
  // The -1 of a failed registration, or any index past the table, sets nothing.
  EXPECT_EQ(VYRShaderSetVector4(effect, -1, &red), D3DERR_INVALIDCALL);
  // Two names are registered, so 0 and 1 are valid and 2 is the first index past them.
  EXPECT_EQ(VYRShaderSetVector4(effect, 2, &red), D3DERR_INVALIDCALL);
  // With the table full (three slots), the index equal to the count lies past its end.
  ASSERT_EQ(VYRShaderRegister(effect, "vColor"), 2);
  EXPECT_EQ(VYRShaderSetVector4(effect, 3, &red), D3DERR_INVALIDCALL);
  EXPECT_EQ(VYRShaderSetFloat(nullptr, 0, 1.0f), D3DERR_INVALIDCALL);
  // The constant family has no table on an effect, the effect family no effect on a
  // vertex shader.
  EXPECT_EQ(VYRShaderConstantSetVector4(effect, VYRShaderGetEffect(effect, "vColor"), &red), D3DERR_INVALIDCALL);
  VYRISHADER* vertex = Create(kShaders, VYRSHADERPROFILE_VS_2_0);
  ASSERT_NE(vertex, nullptr);
  EXPECT_EQ(VYRShaderEffectSetVector4(vertex, VYRShaderGetConstant(vertex, "vTint"), &red), D3DERR_INVALIDCALL);
  // Looking a name up with the wrong family gives null, even though the effect does have vColor.
  EXPECT_EQ(VYRShaderGetConstant(effect, "vColor"), nullptr);
  EXPECT_EQ(VYRShaderGetConstant(nullptr, "vTint"), nullptr);
  EXPECT_EQ(VYRShaderGetEffect(vertex, "vTint"), nullptr);
  KZInterfaceClose(vertex);
  KZInterfaceClose(effect);
}

// Every member of the registered family on a vertex shader goes through the
// constant table onto the device's registers.
TEST_F(ShaderObjects, RegisteredSettersOfAShaderWriteItsRegisters) {
  VYRISHADER* shader = Create(kShaders, VYRSHADERPROFILE_VS_2_0);
  ASSERT_NE(shader, nullptr);
  const int tint = VYRShaderRegister(shader, "vTint");
  const int flags = VYRShaderRegister(shader, "bFlags");
  ASSERT_EQ(tint, 0);
  ASSERT_EQ(flags, 1);
  const BOOL values[2] = {FALSE, TRUE};
  // The shader's booleans live in float registers, so FALSE and TRUE arrive as 0.0 and 1.0, one
  // register for each element.
  EXPECT_EQ(VYRShaderSetBooleanArray(shader, flags, values, 2), D3D_OK);
  const D3DXVECTOR4 color(0.25f, 0.5f, 0.75f, 1.0f);
  EXPECT_EQ(VYRShaderSetColor(shader, tint, &color), D3D_OK);
  // Three registers of four floats: the tint and the two flags.
  float registers[3][4] = {};
  ASSERT_EQ(Direct3D()->GetVertexShaderConstantF(0, &registers[0][0], 3), D3D_OK);
  // vTint in c0, bFlags[0] and bFlags[1] in c1 and c2.
  EXPECT_EQ(registers[0][1], 0.5f);
  EXPECT_EQ(registers[0][3], 1.0f);
  EXPECT_EQ(registers[1][0], 0.0f);
  EXPECT_EQ(registers[2][0], 1.0f);
  EXPECT_EQ(VYRShaderBeginVS(shader), 1);
  IDirect3DVertexShader9* bound = nullptr;
  Direct3D()->GetVertexShader(&bound);
  EXPECT_EQ(bound, shader->shader);
  // GetVertexShader adds a reference to the shader it returns, which has to be given back.
  if (bound != nullptr) bound->Release();
  EXPECT_EQ(VYRShaderBeginPS(shader), 0) << "not a pixel shader";
  EXPECT_EQ(VYRShaderEndVS(), 1);
  EXPECT_EQ(VYRShaderConstantSetDefaults(shader), D3D_OK);
  KZInterfaceClose(shader);
}

// The colour setters are second names of the vector setters: each writes the registers
// its vector setter writes and refuses what that one refuses.
TEST_F(ShaderObjects, ColorSettersAreTheVectorSetters) {
  const char text[] =
      "float4 vTints[2];\nfloat4 vsmain(float4 p : POSITION) : POSITION { return p * vTints[0] + vTints[1]; }\n";
  VYRISHADER* shader = Create(text, VYRSHADERPROFILE_VS_2_0);
  ASSERT_NE(shader, nullptr);
  ASSERT_EQ(VYRShaderRegister(shader, "vTints"), 0);
  using Setter = HRESULT (*)(VYRISHADER*, int, const D3DXVECTOR4*, UINT);
  // The single setters take no count, so small lambdas drop it and all four fit one function type.
  // The same checks can then run on each pair.
  const struct {
    const char* name;
    Setter color;
    Setter vector;
    UINT count;
  } pairs[] = {
      {"single", [](VYRISHADER* s, int i, const D3DXVECTOR4* v, UINT) { return VYRShaderSetColor(s, i, v); },
       [](VYRISHADER* s, int i, const D3DXVECTOR4* v, UINT) { return VYRShaderSetVector4(s, i, v); }, 1},
      {"array", VYRShaderSetColorArray, VYRShaderSetVector4Array, 2},
  };
  const D3DXVECTOR4 values[2] = {{0.25f, 0.5f, 0.75f, 1.0f}, {2.0f, 3.0f, 4.0f, 5.0f}};
  // The registers c0 and c1 as one setter leaves them, from cleared registers.
  auto written = [&](Setter setter, UINT count) {
    // Both registers are cleared first, so one the setter does not touch reads back as 0 and
    // nothing is left from the setter before.
    std::array<float, 8> registers{};
    EXPECT_EQ(Direct3D()->SetVertexShaderConstantF(0, registers.data(), 2), D3D_OK);
    EXPECT_EQ(setter(shader, 0, values, count), D3D_OK);
    EXPECT_EQ(Direct3D()->GetVertexShaderConstantF(0, registers.data(), 2), D3D_OK);
    return registers;
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const std::array<float, 8> by_color = written(pair.color, pair.count);
    EXPECT_EQ(by_color, written(pair.vector, pair.count));
    EXPECT_EQ(by_color[2], 0.75f);
    // Element 7 is the last float of c1. The array setter writes 5 there, while the single setter
    // stops after c0.
    EXPECT_EQ(by_color[7], pair.count == 2 ? 5.0f : 0.0f);
    // Only one name is registered, so index 1 is already past the table.
    for (int index : {-1, 1}) {
      EXPECT_EQ(pair.color(shader, index, values, pair.count), D3DERR_INVALIDCALL) << index;
      EXPECT_EQ(pair.vector(shader, index, values, pair.count), D3DERR_INVALIDCALL) << index;
    }
  }
  KZInterfaceClose(shader);
}

// The device's loss reaches effects (which refuse to begin until the reset) and
// leaves vertex and pixel shaders as they are.
TEST_F(ShaderObjects, LossAndResetReachEffectsOnly) {
  VYRISHADER* effect = Create(kEffect, VYRSHADERPROFILE_FX);
  VYRISHADER* vertex = Create(kShaders, VYRSHADERPROFILE_VS_2_0);
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(vertex, nullptr);
  IUnknown* vertex_shader = vertex->shader;
  UINT passes = 0;
  // The events go straight to the registry, so the objects are tested while the device itself is
  // not lost.
  KZShedInterfaceSendEvent(Device()->registry, VYROBJEVENT_LOST, 0);
  EXPECT_EQ(VYRShaderBeginFX(effect, 0, &passes), D3DERR_INVALIDCALL);
  // The same pointer as before the event: the shader was neither released nor created again.
  EXPECT_EQ(vertex->shader, vertex_shader);
  KZShedInterfaceSendEvent(Device()->registry, VYROBJEVENT_RESET, 0);
  EXPECT_EQ(VYRShaderBeginFX(effect, 0, &passes), D3D_OK);
  EXPECT_EQ(VYRShaderEndFX(effect), D3D_OK);
  EXPECT_EQ(VYRShaderBeginVS(vertex), 1);
  EXPECT_EQ(VYREventShader(Device(), VYROBJEVENT_LOST, 0), 0) << "not a shader object";

  // A real loss: the device resets with both objects alive, and the effect draws.
  ASSERT_EQ(BxD3D9TestLoseDevice(Direct3D(), D3DERR_DEVICELOST, 0), D3D_OK);
  EXPECT_EQ(VYREndRender(), 0);
  // The reset happens inside VYRBeginRender, which may need more than one call. The limit of five
  // ends the loop if the device never comes back.
  for (int attempt = 0; attempt < 5 && VYRBeginRender() == 0; ++attempt) {
  }
  EXPECT_EQ(Device()->lost, 0u);
  EXPECT_EQ(VYRShaderBeginFX(effect, 0, &passes), D3D_OK);
  EXPECT_EQ(VYRShaderBeginPass(effect, 0), D3D_OK);
  EXPECT_EQ(VYRShaderEndPass(effect), D3D_OK);
  EXPECT_EQ(VYRShaderEndFX(effect), D3D_OK);
  // Ends the frame that the successful VYRBeginRender above opened.
  VYREndRender();
  KZInterfaceClose(vertex);
  // The close event takes the place of KZInterfaceClose for the effect, so it must not be closed
  // again.
  EXPECT_EQ(VYREventShader(effect, VYROBJEVENT_CLOSE, 0), 1);
}

}  // namespace
