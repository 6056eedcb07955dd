// A frame with a small window and the engine's device, probe objects that record
// the events the device sends them, and pixels read back from the device.
#pragma once

#include <d3d9test.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "vyrdeviceinternal.h"

constexpr int kDeviceWidth = 64;
constexpr int kDeviceHeight = 48;

// An engine object of its own kind that records its events and closes.
struct Probe {
  KZINTERFACE header;
  std::vector<DWORD>* events;
  int* closes;
  // Closed from this probe's close function, directly or by reference.
  Probe* child;
  bool child_direct;
};

constexpr DWORD kProbeSubset = 0x12345678u;

inline int ProbeEvent(void* object, DWORD code, KZITEM) {
  auto* probe = static_cast<Probe*>(object);
  if (probe->events != nullptr) probe->events->push_back(code);
  return 1;
}

inline int ProbeClose(void* object) {
  auto* probe = static_cast<Probe*>(object);
  VYRDeviceRemoveInterface(probe);
  if (probe->closes != nullptr) ++*probe->closes;
  if (probe->child != nullptr) probe->child_direct ? ProbeClose(probe->child) : KZInterfaceClose(probe->child);
  KZFree(probe);
  return 1;
}

// A registered probe with reference count 1.
inline Probe* MakeProbe(std::vector<DWORD>* events, int* closes) {
  auto* probe = static_cast<Probe*>(KZ_MALLOC(1, sizeof(Probe)));
  vyr::FillObjectHeader(probe, sizeof(Probe), kProbeSubset, "PROBE", &ProbeClose, &ProbeEvent, &VYRRenderDepict);
  probe->events = events;
  probe->closes = closes;
  EXPECT_EQ(VYRDeviceAddInterface(probe), 1);
  return probe;
}

class DeviceTest : public FrameTest {
 protected:
  void TearDown() override {
    BxD3D9TestRefuseVertexProcessing(0);
    FrameTest::TearDown();
  }

  void MakeDevice(BYTE color_depth = 32) {
    MakeFrame(1, kDeviceWidth, kDeviceHeight);
    ASSERT_TRUE(VYRCreateDevice(color_depth));
  }

  // What the probes record; they may outlive a test's body until the frame closes.
  std::vector<DWORD> object_events_;
  int closes_[8] = {};

  static IDirect3DDevice9* Direct3D() { return VYRGetDeviceInterface(); }
  static VYRDEVICE* Device() { return vyr::Device(); }

  static D3DCOLOR Pixel(LONG x, LONG y) {
    RECT rect{x, y, x + 1, y + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(Direct3D(), &rect, &pixel), D3D_OK);
    return pixel;
  }

  // Loses the device and runs the begin bracket until the reset is done and the
  // device draws again.
  void LoseAndReset() {
    ASSERT_EQ(BxD3D9TestLoseDevice(Direct3D(), D3DERR_DEVICELOST, 0), D3D_OK);
    EXPECT_EQ(VYREndDevice(), 0);
    EXPECT_EQ(VYRBeginDevice(), 0) << "the reset";
    ASSERT_EQ(VYRBeginDevice(), 1);
  }

  // Registered objects of a kind.
  static int Registered(DWORD subset) {
    int count = 0;
    __KZARRAY* objects = Device()->registry->objects;
    for (DWORD i = 0; i < KZArrayGetSize(objects); ++i)
      count += KZInterfaceGetSubset(reinterpret_cast<void*>(KZArrayAt(objects, i))) == subset;
    return count;
  }

  // The number of times `text` appears in the log so far.
  int LogCount(const std::string& text) const {
    std::string log = log_.Text();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }
};
