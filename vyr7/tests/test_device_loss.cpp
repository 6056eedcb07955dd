// A lost device is waited for, reset, and every object hears of it; default-pool
// buffers come back, managed ones are left alone.
#include <chrono>

#include "device_fixture.h"

namespace {

class DeviceLoss : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    render_states_ = 0;
    VYRSetCallbackRenderState([] { ++render_states_; });
    MakeDevice();
    render_states_ = 0;
  }

  // Runs one begin bracket and gives its answer and how long it took.
  static int TimedBegin(double* milliseconds) {
    auto start = std::chrono::steady_clock::now();
    int result = VYRBeginRender();
    *milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
  }

  static inline int render_states_ = 0;
};

TEST_F(DeviceLoss, LostDeviceIsWaitedForResetAndAnnounced) {
  MakeProbe(&object_events_, nullptr);
  void* created = nullptr;
  ASSERT_TRUE(VYRCreateVertexBuffer(&created, 16, 4, D3DPT_TRIANGLESTRIP, 2, VYR_BUFFER_DYNAMIC));
  auto* dynamic = static_cast<VYRIVB*>(created);
  ASSERT_TRUE(VYRCreateVertexBuffer(&created, 16, 4, D3DPT_TRIANGLESTRIP, 2, 0));
  auto* managed = static_cast<VYRIVB*>(created);
  IDirect3DVertexBuffer9* managed_storage = managed->buffer;
  ASSERT_TRUE(VYRCreateIndexBuffer(&created, 6, VYR_BUFFER_DYNAMIC));
  auto* dynamic_indices = static_cast<VYRIIB*>(created);
  Device()->current_vertex_buffer = managed;
  Device()->current_index_buffer = dynamic_indices;

  ASSERT_EQ(VYRBeginRender(), 1);
  ASSERT_EQ(BxD3D9TestLoseDevice(Direct3D(), D3DERR_DEVICELOST, 1), D3D_OK);
  EXPECT_EQ(VYREndRender(), 0);
  EXPECT_EQ(Device()->lost, 1u);
  EXPECT_EQ(VYREndRender(), 0) << "nothing is presented while lost";

  double waited = 0;
  EXPECT_EQ(TimedBegin(&waited), 0) << "the system still holds the device";
  EXPECT_GE(waited, 150.0);
  EXPECT_TRUE(object_events_.empty());
  EXPECT_EQ(TimedBegin(&waited), 0) << "reset, then test again next frame";
  EXPECT_GE(waited, 100.0);
  EXPECT_EQ(object_events_, (std::vector<DWORD>{VYROBJEVENT_LOST, VYROBJEVENT_RESET}));
  EXPECT_EQ(render_states_, 1);
  EXPECT_EQ(LogCount("[+DIRECTX9] --RESET DEVICE!--\n"), 1);
  ASSERT_NE(dynamic->buffer, nullptr);
  D3DVERTEXBUFFER_DESC description{};
  dynamic->buffer->GetDesc(&description);
  EXPECT_EQ(description.Size, 64u);
  EXPECT_EQ(description.Pool, D3DPOOL_DEFAULT);
  EXPECT_NE(dynamic_indices->buffer, nullptr);
  EXPECT_EQ(managed->buffer, managed_storage);
  EXPECT_NE(Device()->current_vertex_buffer, nullptr) << "forgotten only once the device tests ready";

  EXPECT_EQ(VYRBeginRender(), 1);
  EXPECT_EQ(Device()->lost, 0u);
  EXPECT_EQ(Device()->current_vertex_buffer, nullptr);
  EXPECT_EQ(Device()->current_index_buffer, nullptr);
  EXPECT_EQ(VYREndRender(), 1);
}

// However many resets fail, the objects hear of the loss once.
TEST_F(DeviceLoss, LossIsAnnouncedOnceAcrossFailedResets) {
  MakeProbe(&object_events_, nullptr);
  IDirect3DVertexBuffer9* blocking = nullptr;
  ASSERT_EQ(Direct3D()->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &blocking, nullptr), D3D_OK);
  ASSERT_EQ(BxD3D9TestLoseDevice(Direct3D(), D3DERR_DRIVERINTERNALERROR, 0), D3D_OK);
  EXPECT_EQ(VYREndDevice(), 0);
  EXPECT_EQ(Device()->lost, 1u);
  EXPECT_EQ(VYRBeginRender(), 0);
  EXPECT_EQ(VYRBeginRender(), 0);
  EXPECT_EQ(object_events_, std::vector<DWORD>{VYROBJEVENT_LOST});
  EXPECT_EQ(LogCount("[+DIRECTX9] Error <IDirect3DDevice9.Reset>\n"), 2);
  blocking->Release();
  EXPECT_EQ(VYRBeginRender(), 0);
  EXPECT_EQ(object_events_, (std::vector<DWORD>{VYROBJEVENT_LOST, VYROBJEVENT_RESET}));
  EXPECT_EQ(VYRBeginRender(), 1);
  VYREndRender();
}

// A new client size resets the device with a back buffer of that size at the next
// frame.
TEST_F(DeviceLoss, ResizeResetsWithTheNewSize) {
  Frame()->client_width = 40;
  Frame()->client_height = 30;
  vyr::ResizeDevice();
  EXPECT_EQ(Device()->resize_pending, 1u);
  EXPECT_EQ(LogCount("[+DIRECTX9] --RESIZE DEVICE!--\n"), 1);
  vyr::ResizeDevice();
  EXPECT_EQ(LogCount("[+DIRECTX9] --RESIZE DEVICE!--\n"), 1) << "the size is already asked for";
  EXPECT_EQ(VYRBeginRender(), 1);
  EXPECT_EQ(render_states_, 1);
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(Direct3D()->GetRenderTarget(0, &target), D3D_OK);
  D3DSURFACE_DESC description{};
  target->GetDesc(&description);
  target->Release();
  EXPECT_EQ(description.Width, 40u);
  EXPECT_EQ(description.Height, 30u);
  EXPECT_EQ(VYREndRender(), 1);
}

// A buffer that cannot be made again ends the program through the frame, which
// closes nothing while the device is still telling its objects.
TEST_F(DeviceLoss, BufferThatCannotBeRestoredEndsTheProgram) {
  void* created = nullptr;
  ASSERT_TRUE(VYRCreateVertexBuffer(&created, 16, 4, D3DPT_TRIANGLESTRIP, 2, VYR_BUFFER_DYNAMIC));
  auto* buffer = static_cast<VYRIVB*>(created);
  ASSERT_EQ(BxD3D9TestLoseDevice(Direct3D(), D3DERR_DEVICELOST, 0), D3D_OK);
  EXPECT_EQ(VYREndDevice(), 0);
  buffer->vertex_count = 0x40000000u;  // too large to be made again
  EXPECT_EQ(VYRBeginRender(), 0);
  EXPECT_EQ(LogCount("[+VB] Cannot restore vertex buffer. will be exit program.\n"), 1);
  EXPECT_EQ(KZErrorGetCode(), 0x2fffeu);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(Frame()->close_requested, 1u);
  EXPECT_NE(Device(), nullptr);
  buffer->vertex_count = 4;
}

}  // namespace
