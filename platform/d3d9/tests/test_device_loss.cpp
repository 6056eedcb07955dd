// A lost device is waited for, reset, and comes back with its default states.
#include "d3d9_fixture.h"

namespace d3d9test {
namespace {

// Puts the fixture's device into a lost state through BxD3D9TestLoseDevice, then follows it
// through the result codes of Present, TestCooperativeLevel and Reset until it works again. The
// recovery order is fixed: poll until D3DERR_DEVICENOTRESET, release what blocks the reset, then
// call Reset with fresh parameters. The last test resets a device that was not lost, to look at
// the state left behind.
class DeviceLossTest : public DeviceTest {};

TEST_F(DeviceLossTest, LostThenResettableThenBack) {
  const HRESULT errors[] = {D3DERR_DEVICELOST, D3DERR_DRIVERINTERNALERROR};
  for (HRESULT error : errors) {
    SCOPED_TRACE(error);
    // The 2 is the number of polls still answered with D3DERR_DEVICELOST: the first and second
    // TestCooperativeLevel calls get it, the third gets D3DERR_DEVICENOTRESET. The Reset between
    // them fails without using up a poll.
    ASSERT_EQ(BxD3D9TestLoseDevice(device_, error, 2), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), error);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // The injected error comes out of the first Present alone; from then on a lost device answers
    // D3DERR_DEVICELOST, even when the cause was D3DERR_DRIVERINTERNALERROR.
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }
  // E_FAIL is not accepted as a cause of loss, and the refused call must leave the device working.
  EXPECT_EQ(BxD3D9TestLoseDevice(device_, E_FAIL, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

TEST_F(DeviceLossTest, NothingIsDrawnWhileLost) {
  ClearTo(kRed);
  ASSERT_EQ(BxD3D9TestLoseDevice(device_, D3DERR_DEVICELOST, 0), D3D_OK);
  // Clear and draws report D3D_OK on a lost device, so the result code says nothing about whether
  // pixels changed; the target has to be read back to see that it is still red.
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
  EXPECT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 8, 8, kBlue), 2), D3D_OK);
  EXPECT_EQ(CountOther(0, 0, kWidth, kHeight, kRed), 0);
}

// Reset waits until the caller has let go of everything in the default pool and of
// the back buffer; managed buffers keep their contents across it.
TEST_F(DeviceLossTest, ResetNeedsDefaultPoolReleased) {
  IDirect3DVertexBuffer9* dynamic = nullptr;
  ASSERT_EQ(
      device_->CreateVertexBuffer(96, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &dynamic, nullptr),
      D3D_OK);
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr),
            D3D_OK);
  const DWORD kept[] = {1, 2, 3, 4};
  IDirect3DVertexBuffer9* managed = MakeVertexBuffer(kept, sizeof kept);
  IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer), D3D_OK);
  // Bound by the device only: that does not hold the reset back.
  device_->SetStreamSource(0, dynamic, 0, 24);

  ASSERT_EQ(BxD3D9TestLoseDevice(device_, D3DERR_DEVICELOST, 0), D3D_OK);
  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  // Three references stand in the way here, and they are dropped one at a time. By the third
  // refusal the back buffer alone is left, which shows that it blocks a reset by itself. A refused
  // Reset keeps the device at D3DERR_DEVICENOTRESET, so it can be tried again.
  EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  dynamic->Release();
  EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
  indices->Release();
  EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
  back_buffer->Release();
  ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);

  void* bytes = nullptr;
  ASSERT_EQ(managed->Lock(0, 0, &bytes, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(std::memcmp(bytes, kept, sizeof kept), 0);
  managed->Unlock();
  managed->Release();
}

// A reset brings every state back to its default, unbinds the streams, and may give
// the back buffer a new size.
TEST_F(DeviceLossTest, ResetRestoresDefaults) {
  std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 8, 8, kGreen);
  IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(quad.data(), sizeof(ScreenVertex) * 6);
  device_->SetFVF(kScreenFvf);
  device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
  // The states set here differ from their defaults, so that the checks after Reset can tell a
  // restored value from an untouched one: the view scale of 2, for instance, must return to the
  // identity's 1.
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  D3DMATRIX scale{};
  scale._11 = scale._22 = scale._33 = 2.0f;
  scale._44 = 1.0f;
  device_->SetTransform(D3DTS_VIEW, &scale);
  device_->LightEnable(0, TRUE);

  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  parameters.BackBufferWidth = 32;
  parameters.BackBufferHeight = 16;
  ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
  EXPECT_EQ(parameters.BackBufferWidth, 32u);

  DWORD cull = 0;
  device_->GetRenderState(D3DRS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
  D3DMATRIX view{};
  device_->GetTransform(D3DTS_VIEW, &view);
  EXPECT_EQ(view._11, 1.0f);
  BOOL enabled = TRUE;
  // Enabling light 0 without describing it had created it; after the reset the light no longer
  // exists, so asking about it is an invalid call rather than FALSE.
  EXPECT_EQ(device_->GetLightEnable(0, &enabled), D3DERR_INVALIDCALL);
  D3DVIEWPORT9 viewport{};
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 32u);
  EXPECT_EQ(viewport.Height, 16u);
  device_->BeginScene();
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
  device_->EndScene();

  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
  D3DSURFACE_DESC description{};
  target->GetDesc(&description);
  EXPECT_EQ(description.Width, 32u);
  target->Release();
  ClearTo(kBlue);
  // (31, 15) is the last pixel of the new 32 x 16 target, so the clear reached its far corner.
  EXPECT_EQ(Pixel(31, 15), kBlue);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  buffer->Release();
}

}  // namespace
}  // namespace d3d9test
