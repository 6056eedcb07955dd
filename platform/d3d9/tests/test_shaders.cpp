// HLSL compiled by D3DXCompileShader, made into device shaders and drawn.
#include "shader_fixture.h"

namespace d3d9test {
namespace {

const char kColorShaders[] = R"(
float4x4 matWVP;
float4 vTint = {0.0, 1.0, 0.0, 1.0};
float fScale;

struct VSOUT {
  float4 pos : POSITION;
  float2 uv : TEXCOORD0;
};

VSOUT vsmain(float3 pos : POSITION, float2 uv : TEXCOORD0) {
  VSOUT o;
  o.pos = mul(float4(pos, 1.0), matWVP);
  o.uv = uv * fScale;
  return o;
}

float4 psmain(float2 uv : TEXCOORD0) : COLOR {
  return vTint;
}
)";

class ShaderTest : public DeviceTest {
 protected:
  void DrawFullQuad() {
    const std::vector<ClipVertex> quad = FullQuad();
    device_->SetFVF(kClipFvf);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad.data(), sizeof(ClipVertex)), D3D_OK);
    device_->EndScene();
  }
};

TEST_F(ShaderTest, CompiledPairDrawsWithItsConstants) {
  Compiled vertex;
  Compiled pixel;
  Compile(kColorShaders, "vs_2_0", &vertex);
  Compile(kColorShaders, "ps_2_0", &pixel, "psmain");
  ASSERT_EQ(vertex.result, D3D_OK) << vertex.messages;
  ASSERT_EQ(pixel.result, D3D_OK) << pixel.messages;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(vertex.tokens(), &vs), D3D_OK);
  ASSERT_EQ(device_->CreatePixelShader(pixel.tokens(), &ps), D3D_OK);
  device_->SetVertexShader(vs);
  device_->SetPixelShader(ps);
  const D3DXMATRIX identity = Identity();
  ASSERT_EQ(vertex.table->SetMatrix(device_, vertex.table->GetConstantByName(nullptr, "matWVP"), &identity), D3D_OK);
  ASSERT_EQ(pixel.table->SetDefaults(device_), D3D_OK);
  ClearTo(kBlack);
  DrawFullQuad();
  EXPECT_EQ(CountOther(0, 0, kWidth, kHeight, kGreen), 0) << std::hex << Pixel(10, 10);
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  vs->Release();
  ps->Release();
}

}  // namespace
}  // namespace d3d9test
