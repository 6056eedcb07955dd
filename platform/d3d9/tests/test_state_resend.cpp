// States set and set back between draws are not sent to GL again; what GL changed
// behind the states' back (uploads, textures deleted) still is.
#include "d3d9_fixture.h"

namespace {

using d3d9test::DeviceTest;
using d3d9test::kHeight;
using d3d9test::kWidth;

struct ResendVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kTexturedFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class StateResendTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ClearTo(d3d9test::kBlack);
  }

  IDirect3DTexture9* Solid(D3DCOLOR color) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    Fill(texture, color);
    return texture;
  }

  static void Fill(IDirect3DTexture9* texture, D3DCOLOR color) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) static_cast<D3DCOLOR*>(locked.pBits)[y * locked.Pitch / 4 + x] = color;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  }

  // A textured quad over the whole target.
  void DrawQuad() {
    const float w = kWidth - 0.5f, h = kHeight - 0.5f;
    const ResendVertex quad[] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                                 {w, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 1, 0},
                                 {-0.5f, h, 0.5f, 1, 0xFFFFFFFFu, 0, 1},
                                 {w, h, 0.5f, 1, 0xFFFFFFFFu, 1, 1}};
    device_->SetFVF(kTexturedFvf);
    device_->BeginScene();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ResendVertex)), D3D_OK);
    device_->EndScene();
  }
};

TEST_F(StateResendTest, AStateSetAndSetBackLeavesTheDrawAsBefore) {
  IDirect3DTexture9* red = Solid(d3d9test::kRed);
  device_->SetTexture(0, red);
  DrawQuad();
  EXPECT_EQ(Pixel(5, 5), d3d9test::kRed);
  // Blending that keeps the target, set and set back: the next draw is opaque again.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  ClearTo(d3d9test::kBlue);
  DrawQuad();
  EXPECT_EQ(Pixel(5, 5), d3d9test::kBlue) << "the blend keeps the target";
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  DrawQuad();
  EXPECT_EQ(Pixel(5, 5), d3d9test::kRed);
  device_->SetTexture(0, nullptr);
  red->Release();
}

TEST_F(StateResendTest, ATextureMadeAfterAnotherWentAwayIsTheOneDrawn) {
  for (D3DCOLOR color : {d3d9test::kRed, d3d9test::kGreen, d3d9test::kBlue}) {
    IDirect3DTexture9* texture = Solid(color);
    device_->SetTexture(0, texture);
    DrawQuad();
    EXPECT_EQ(Pixel(5, 5), color);
    device_->SetTexture(0, nullptr);
    texture->Release();
  }
}

TEST_F(StateResendTest, NewTexelsOfTheBoundTextureShowWithoutAnyStateChange) {
  IDirect3DTexture9* texture = Solid(d3d9test::kRed);
  device_->SetTexture(0, texture);
  DrawQuad();
  IDirect3DTexture9* other = Solid(d3d9test::kGreen);  // its upload binds it on unit 0
  DrawQuad();
  EXPECT_EQ(Pixel(5, 5), d3d9test::kRed);
  Fill(texture, d3d9test::kBlue);
  DrawQuad();
  EXPECT_EQ(Pixel(5, 5), d3d9test::kBlue);
  device_->SetTexture(0, nullptr);
  other->Release();
  texture->Release();
}

}  // namespace
