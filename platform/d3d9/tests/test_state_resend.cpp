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

  // A textured quad over the whole target, its texture `across` times across.
  void DrawQuad(float across = 1.0f) {
    const float w = kWidth - 0.5f, h = kHeight - 0.5f;
    const ResendVertex quad[] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                                 {w, -0.5f, 0.5f, 1, 0xFFFFFFFFu, across, 0},
                                 {-0.5f, h, 0.5f, 1, 0xFFFFFFFFu, 0, 1},
                                 {w, h, 0.5f, 1, 0xFFFFFFFFu, across, 1}};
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

// Draws find the state groups that need sending by counting the changes the setters
// make: each kind of state set once after a draw must reach the next draw.
TEST_F(StateResendTest, EachKindOfStateSetOnceReachesTheNextDraw) {
  // Red in the first texel column, green in the second; the quad repeats it twice
  // across, so (5, 5) reads the first column and (40, 5) the first again (wrapped) or
  // the second (clamped).
  IDirect3DTexture9* columns = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &columns, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(columns->LockRect(0, &locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      static_cast<D3DCOLOR*>(locked.pBits)[y * locked.Pitch / 4 + x] = x == 0 ? d3d9test::kRed : d3d9test::kGreen;
  ASSERT_EQ(columns->UnlockRect(0), D3D_OK);
  IDirect3DTexture9* blue = Solid(d3d9test::kBlue);
  // Blending that keeps the target, while blending is off.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  struct Case {
    const char* state;
    std::function<void(IDirect3DDevice9*, bool)> set;  // true: the changed value, false: back
    LONG x;
    D3DCOLOR drawn;
  };
  const Case cases[] = {
      {"render state of the fragment group",
       [](IDirect3DDevice9* device, bool on) { device->SetRenderState(D3DRS_ALPHABLENDENABLE, on); }, 5,
       d3d9test::kBlack},
      {"render state of the raster group",
       [](IDirect3DDevice9* device, bool on) { device->SetRenderState(D3DRS_CULLMODE, on ? D3DCULL_CW : D3DCULL_CCW); },
       5, d3d9test::kBlack},
      {"texture stage state",
       [](IDirect3DDevice9* device, bool on) {
         device->SetTextureStageState(0, D3DTSS_COLOROP, on ? D3DTOP_SELECTARG2 : D3DTOP_MODULATE);
       },
       5, 0xFFFFFFFFu},
      {"sampler state",
       [](IDirect3DDevice9* device, bool on) {
         device->SetSamplerState(0, D3DSAMP_ADDRESSU, on ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
       },
       40, d3d9test::kGreen},
      {"texture", [&](IDirect3DDevice9* device, bool on) { device->SetTexture(0, on ? blue : columns); }, 5,
       d3d9test::kBlue},
  };
  device_->SetTexture(0, columns);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.state);
    ClearTo(d3d9test::kBlack);
    DrawQuad(2.0f);
    ASSERT_EQ(Pixel(5, 5), d3d9test::kRed);
    ASSERT_EQ(Pixel(40, 5), d3d9test::kRed);
    test.set(device_, true);
    ClearTo(d3d9test::kBlack);
    DrawQuad(2.0f);
    EXPECT_EQ(Pixel(test.x, 5), test.drawn);
    test.set(device_, false);
  }
  device_->SetTexture(0, nullptr);
  blue->Release();
  columns->Release();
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
