// The engine's device: creation, its tables and default states, the registry, the
// frame brackets and closing.
#include <cmath>

#include "device_fixture.h"

namespace {

// CP949, as the log writes it.
std::string SystemText(const char16_t* text) {
  // Length -1 converts the terminator along with the text, so bytes ends as a C string. CP_ACP
  // follows the machine's own code page, so a comparison with the log holds where both were
  // written in the same one.
  char bytes[256] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

// An empty fixture gives these tests their own suite name while the setup and helpers stay in
// DeviceTest. The other suites below do the same.
class DeviceCreation : public DeviceTest {};

TEST_F(DeviceCreation, NeedsTheFrameWithItsWindowAndOnlyOnce) {
  EXPECT_EQ(VYRCreateDevice(32), 0);
  ASSERT_TRUE(VYRCreate(0));
  EXPECT_EQ(VYRCreateDevice(32), 0);
  // Two refusals share this line: the first call had no frame at all, the second had a frame but
  // no window. The count is over the whole log so far, hence 2.
  EXPECT_EQ(LogCount("[+DEVICE] Create framework.\n"), 2);
  ASSERT_TRUE(VYRCreateWindowFrame(u"device", 1, kDeviceWidth, kDeviceHeight, nullptr, nullptr, 0));
  ASSERT_EQ(VYRCreateDevice(32), 1);
  EXPECT_EQ(LogCount("[+DEVICE] Create. (Window mode, 32 BPP)\n"), 1);
  EXPECT_EQ(Frame()->device_created, 1u);
  EXPECT_NE(VYRGetDeviceInterface(), nullptr);
  EXPECT_NE(VYRGetDeviceDriver(), nullptr);
  EXPECT_NE(std::string(Device()->adapter_text), "");

  IDirect3DDevice9* first = VYRGetDeviceInterface();
  // A second creation must fail without touching the standing device, which is why the interface
  // pointer is compared with the one saved before the call.
  EXPECT_EQ(VYRCreateDevice(32), 0);
  EXPECT_EQ(LogCount("[+DEVICE] Device already created.\n"), 1);
  EXPECT_EQ(VYRGetDeviceInterface(), first);
}

// The log names the mode the device presents in: a full-screen request on a system that
// does not switch display modes is drawn into the window.
TEST_F(DeviceCreation, TheLogNamesTheModeTheDevicePresentsIn) {
  MakeFrame(0, kDeviceWidth, kDeviceHeight);
  ASSERT_EQ(VYRCreateDevice(32), 1);
  // The parameters keep the full-screen request as it was made, so Windowed is FALSE while the log
  // says Window mode. Text taken from this field would name the wrong mode.
  EXPECT_EQ(Device()->present_parameters.Windowed, FALSE);
  EXPECT_EQ(LogCount("[+DEVICE] Create. (Window mode, 32 BPP)\n"), 1);
  EXPECT_EQ(LogCount("Full screen"), 0);
}

// The colour depth picks the back-buffer format, its depth buffer, and the states
// that other families read.
TEST_F(DeviceCreation, ColourDepthTable) {
  struct Case {
    BYTE depth;
    bool created;
    D3DFORMAT back_buffer;
    D3DFORMAT depth_buffer;
    DWORD bits;
    DWORD alpha_format;
  };
  // Depth 0 gives the same row as 32. Depth 24 differs from 32 in the back-buffer format and the
  // reported bits, while 16 also moves to a 16-bit depth buffer and a 4-bit-per-channel alpha
  // format. In the refused row the fields after created are never read.
  const Case cases[] = {
      {0, true, D3DFMT_X8R8G8B8, D3DFMT_D24X8, 32, D3DFMT_A8R8G8B8},
      {16, true, D3DFMT_R5G6B5, D3DFMT_D16, 16, D3DFMT_A4R4G4B4},
      {24, true, D3DFMT_R8G8B8, D3DFMT_D24X8, 24, D3DFMT_A8R8G8B8},
      {32, true, D3DFMT_X8R8G8B8, D3DFMT_D24X8, 32, D3DFMT_A8R8G8B8},
      {8, false, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, 0, 0},
  };
  MakeFrame(1, kDeviceWidth, kDeviceHeight);
  // One frame serves every row, so each pass has to close its device: creation is refused while
  // another device stands.
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.depth));
    ASSERT_EQ(VYRCreateDevice(test.depth), test.created ? 1 : 0);
    if (!test.created) {
      EXPECT_EQ(Device(), nullptr);
      // The log runs on through the loop, so the count of 1 holds because the table has a single
      // refused row. Another such row would raise it.
      EXPECT_EQ(LogCount("[+DIRECTX9] Device creation fail.\n"), 1);
      continue;
    }
    EXPECT_EQ(Device()->present_parameters.BackBufferFormat, test.back_buffer);
    EXPECT_EQ(Device()->present_parameters.AutoDepthStencilFormat, test.depth_buffer);
    EXPECT_EQ(VYRGetDeviceState(VYR_DEVICE_STATE_BACK_BUFFER_FORMAT), static_cast<DWORD>(test.back_buffer));
    EXPECT_EQ(VYRGetDeviceState(VYR_DEVICE_STATE_COLOR_DEPTH), test.bits);
    EXPECT_EQ(VYRGetDeviceState(VYR_DEVICE_STATE_ALPHA_FORMAT), test.alpha_format);
    VYRCloseDevice();
    EXPECT_EQ(Device(), nullptr);
  }
}

TEST_F(DeviceCreation, DeviceStateTable) {
  MakeDevice();
  D3DCAPS9 caps{};
  ASSERT_EQ(VYRGetDeviceDriver()->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
  // The list follows the state indices from 0 to 8. The primitive and vertex limits come from the
  // adapter's own caps, so the test does not depend on one graphics card. The 4 is the starting
  // index width, which the change below replaces with 2.
  const DWORD expected[VYR_DEVICE_STATES] = {
      0, 4, 0x70004, caps.MaxPrimitiveCount, caps.MaxVertexIndex, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, 32, 0};
  for (DWORD index = 0; index < VYR_DEVICE_STATES; ++index)
    EXPECT_EQ(VYRGetDeviceState(index), expected[index]) << "state " << index;
  // Index 9 is the first past the table: reading it answers 0 and writing it is refused. States 0
  // and 8 also hold 0 here, so a 0 from the getter does not by itself mean a bad index.
  EXPECT_EQ(VYRGetDeviceState(9), 0u);
  EXPECT_EQ(VYRSetDeviceState(9, 7), 0);
  ASSERT_EQ(VYRSetDeviceState(VYR_DEVICE_STATE_INDEX_WIDTH, 2), 1);
  EXPECT_EQ(VYRGetDeviceState(VYR_DEVICE_STATE_INDEX_WIDTH), 2u);
  // The line carries the state's Korean name in the system code page with the old and new values,
  // so the expected text has to go through the same conversion.
  EXPECT_EQ(LogCount("[+DEVICE] Change device state \"" + SystemText(u"정점 인덱스 버퍼 정렬") + "\" (4 -> 2)\n"), 1);
  EXPECT_EQ(Device()->background_color, 0xff808080u);
  EXPECT_EQ(Device()->objects_valid, 1u);
}

// A machine without hardware vertex processing still gets a device; one without any
// gets none.
TEST_F(DeviceCreation, VertexProcessingFallsBack) {
  MakeFrame(1, kDeviceWidth, kDeviceHeight);
  // With hardware processing refused, mixed and software are still open, and creation must get
  // through on one of them. The second call refuses all three and leaves nothing to fall back to.
  BxD3D9TestRefuseVertexProcessing(D3DCREATE_HARDWARE_VERTEXPROCESSING);
  ASSERT_EQ(VYRCreateDevice(32), 1);
  VYRCloseDevice();
  BxD3D9TestRefuseVertexProcessing(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING |
                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  EXPECT_EQ(VYRCreateDevice(32), 0);
  EXPECT_EQ(LogCount("[+DIRECTX9] Device creation fail.\n"), 1);
  EXPECT_EQ(Device(), nullptr);
}

// A Create callback that answers 0 leaves no device; the device was closed as usual,
// so the Close callback ran.
TEST_F(DeviceCreation, CreateCallbackFailureLeavesNoDevice) {
  // The callbacks are lambdas without captures, so they can reach the counter because it is
  // static. A static outlives the test, so it is set back to 0 here for a repeated run in the same
  // process.
  static int closes;
  closes = 0;
  VYRSetCallbackCreate([] { return 0; });
  VYRSetCallbackClose([] { ++closes; });
  MakeFrame(1, kDeviceWidth, kDeviceHeight);
  EXPECT_EQ(VYRCreateDevice(32), 0);
  EXPECT_EQ(Device(), nullptr);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(LogCount("[+DIRECTX9] Create callback fail.\n"), 1);
  // The failure comes when the device already stands, so it is taken down by the ordinary close,
  // with its log line and callback, and device_created goes back to 0.
  EXPECT_EQ(LogCount("[+DEVICE] Closed.\n"), 1);
  EXPECT_EQ(Frame()->device_created, 0u);
}

// A Create callback that ends the program (as the game does when it cannot reach its
// server) leaves the device standing until the loop closes everything.
TEST_F(DeviceCreation, CloseFromTheCreateCallbackWaitsForTheLoop) {
  VYRSetCallbackCreate([] {
    VYRClose();
    // The callback still answers 1 after asking for the close. An answer of 0 would take the
    // failure path tested above and close the device during creation.
    return 1;
  });
  MakeFrame(1, kDeviceWidth, kDeviceHeight);
  ASSERT_EQ(VYRCreateDevice(32), 1);
  EXPECT_NE(Device(), nullptr);
  // The turns of the loop carry out the close asked for earlier. Frame and device are both gone
  // afterwards, and the single Closed line shows that the device was not closed twice.
  EXPECT_EQ(RunTurns(5), 1);
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_EQ(Device(), nullptr);
  EXPECT_EQ(LogCount("[+DEVICE] Closed.\n"), 1);
}

// The Win32 variant announces itself as such, and fails when the display cannot take
// the frame's size.
TEST_F(DeviceCreation, Win32Variant) {
  MakeFrame(1, kDeviceWidth, kDeviceHeight);
  // The same frame fails with a second argument of 1 and succeeds with 0. The failed attempt must
  // leave no device behind, or the next call would be refused as a second creation.
  EXPECT_EQ(VYRCreateDeviceWin32(32, 1), 0);
  EXPECT_EQ(Device(), nullptr);
  ASSERT_EQ(VYRCreateDeviceWin32(32, 0), 1);
  EXPECT_EQ(LogCount("[+DEVICE] Create. (WIN32 Window mode, 32 BPP)\n"), 1);
}

// A device the program made is wrapped, never released by the engine.
TEST_F(DeviceCreation, VirtualDeviceStaysTheProgramsOwn) {
  MakeFrame(1, kDeviceWidth, kDeviceHeight);
  EXPECT_EQ(VYRCreateVirtualDevice(nullptr, nullptr), 0);
  EXPECT_EQ(LogCount("[+DIRECTX9] Device setting fail.\n"), 1);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  // Width, height and back-buffer format stay zero. For a windowed device Direct3D then takes the
  // window's client size and the current display format.
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
  IDirect3DDevice9* own = nullptr;
  ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, VYRGetHWND(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                              &parameters, &own),
            D3D_OK);
  ASSERT_EQ(VYRCreateVirtualDevice(d3d, own), 1);
  EXPECT_EQ(LogCount("[+DEVICE] Virtual device create. (Window mode, 32 BPP)\n"), 1);
  EXPECT_EQ(VYRGetDeviceInterface(), own);
  EXPECT_EQ(Device()->virtual_device, 1u);
  // The engine builds its own vertex declarations on a wrapped device too, so closing has objects
  // to let go of even though the device itself stays.
  EXPECT_NE(VYRGetSysVertexDeclaration(4), nullptr);
  VYRCloseDevice();
  EXPECT_EQ(LogCount("[+DIRECTX9] UNREFERENCED!\n"), 0);
  // Release returns the count that is left, so 0 shows that the engine gave back whatever
  // references it took. The device goes first because it holds a reference to the Direct3D object,
  // whose count could not reach 0 before that.
  EXPECT_EQ(own->Release(), 0u);
  EXPECT_EQ(d3d->Release(), 0u);
}

// After creation the default states are in place when the RenderState callback runs.
TEST_F(DeviceCreation, DefaultStates) {
  static int render_states;
  static DWORD lighting_seen;
  render_states = 0;
  // Starts at 1 so that the 0 expected below has to come from the callback reading the state, not
  // from the variable's first value.
  lighting_seen = 1;
  VYRSetCallbackRenderState([] {
    ++render_states;
    VYRGetDeviceInterface()->GetRenderState(D3DRS_LIGHTING, &lighting_seen);
  });
  MakeDevice();
  EXPECT_EQ(render_states, 1);
  EXPECT_EQ(lighting_seen, 0u);

  IDirect3DDevice9* device = Direct3D();
  DWORD value = 0;
  device->GetRenderState(D3DRS_ZENABLE, &value);
  EXPECT_EQ(value, 1u);
  device->GetRenderState(D3DRS_AMBIENT, &value);
  EXPECT_EQ(value, 0xffffffffu);

  D3DLIGHT9 light{};
  ASSERT_EQ(device->GetLight(0, &light), D3D_OK);
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(light.Specular.r, 0.7f);
  EXPECT_FLOAT_EQ(light.Ambient.g, 0.5f);
  // The y and z parts alone make a vector of length 1 (0.75 + 0.25), pointing down at about 60
  // degrees and towards -z.
  EXPECT_FLOAT_EQ(light.Direction.y, -0.866025f);
  EXPECT_FLOAT_EQ(light.Direction.z, -0.499999f);
  EXPECT_FLOAT_EQ(light.Falloff, 1.0f);
  BOOL enabled = FALSE;
  device->GetLightEnable(0, &enabled);
  EXPECT_TRUE(enabled);
  D3DMATERIAL9 material{};
  device->GetMaterial(&material);
  EXPECT_EQ(material.Diffuse.b, 1.0f);
  EXPECT_EQ(material.Ambient.r, 1.0f);
  EXPECT_EQ(material.Specular.r, 0.0f);

  D3DMATRIX projection{};
  device->GetTransform(D3DTS_PROJECTION, &projection);
  // The cotangent of half the field of view: pi / 8 is half of 45 degrees, giving about 2.414. The
  // horizontal scale is this divided by the aspect ratio, so squares stay square on screen.
  const float vertical = 1.0f / std::tan(static_cast<float>(M_PI) / 8.0f);
  EXPECT_FLOAT_EQ(projection._22, vertical);
  EXPECT_FLOAT_EQ(projection._11, vertical * kDeviceHeight / kDeviceWidth);
  // In a left-handed projection _33 is far / (far - near) and _43 is -near times that. Equal sizes
  // mean a near plane at 1, and 1.00001 puts the far plane at about 100000.
  EXPECT_FLOAT_EQ(projection._33, 1.00001f);
  EXPECT_FLOAT_EQ(projection._34, 1.0f);
  EXPECT_FLOAT_EQ(projection._43, -1.00001f);
  EXPECT_EQ(projection._44, 0.0f);
  // The device keeps its own copy of the matrix, and it must match what Direct3D holds byte for
  // byte. A plain comparison works because the struct is sixteen floats without padding.
  EXPECT_EQ(std::memcmp(&Device()->projection, &projection, sizeof projection), 0);
  D3DMATRIX view{};
  device->GetTransform(D3DTS_VIEW, &view);
  EXPECT_EQ(std::memcmp(&view, &Device()->identity, sizeof view), 0);
}

TEST_F(DeviceCreation, TextureModePresets) {
  MakeDevice();
  IDirect3DDevice9* device = Direct3D();
  auto stage = [&](DWORD index, D3DTEXTURESTAGESTATETYPE type) {
    DWORD value = 0;
    device->GetTextureStageState(index, type, &value);
    return value;
  };
  auto sampler = [&](DWORD index, D3DSAMPLERSTATETYPE type) {
    DWORD value = 0;
    device->GetSamplerState(index, type, &value);
    return value;
  };
  // The arguments are the stage, the mode and a value that the filter and address modes use.
  // Colour is turned off first so that the MODULATE read next comes from mode 0.
  ASSERT_EQ(VYRSetTextureMode(1, 2, 0), D3D_OK);
  EXPECT_EQ(stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
  ASSERT_EQ(VYRSetTextureMode(1, 0, 0), D3D_OK);
  EXPECT_EQ(stage(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(stage(1, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE));
  EXPECT_EQ(stage(1, D3DTSS_TEXCOORDINDEX), 0u);
  ASSERT_EQ(VYRSetTextureMode(0, 0, 0), D3D_OK);
  // Mode 0 depends on the stage: alpha is disabled on stage 1 but takes its first argument on
  // stage 0.
  EXPECT_EQ(stage(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG1));
  VYRSetTextureMode(0, 6, 0);
  EXPECT_EQ(stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_ADDSIGNED));
  VYRSetTextureMode(0, 3, 0);
  EXPECT_EQ(stage(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
  // Mode 3 turns off colour and alpha still reads SELECTARG1. It takes mode 4 to disable alpha.
  EXPECT_EQ(stage(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG1));
  VYRSetTextureMode(0, 4, 0);
  EXPECT_EQ(stage(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE));

  const DWORD anisotropic = D3DTEXF_ANISOTROPIC;
  // Between them these modes set the three filters. All get the same value, so the checks below do
  // not tell which mode sets which filter.
  for (DWORD mode : {13u, 14u, 15u}) EXPECT_EQ(VYRSetTextureMode(1, mode, anisotropic), D3D_OK);
  EXPECT_EQ(sampler(1, D3DSAMP_MAGFILTER), anisotropic);
  EXPECT_EQ(sampler(1, D3DSAMP_MINFILTER), anisotropic);
  EXPECT_EQ(sampler(1, D3DSAMP_MIPFILTER), anisotropic);
  VYRSetTextureMode(1, 17, D3DTADDRESS_CLAMP);
  EXPECT_EQ(sampler(1, D3DSAMP_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
  EXPECT_EQ(sampler(1, D3DSAMP_ADDRESSV), static_cast<DWORD>(D3DTADDRESS_CLAMP));

  // Modes without a preset change nothing.
  for (DWORD mode : {1u, 5u, 7u, 12u, 16u}) EXPECT_EQ(VYRSetTextureMode(1, mode, 1), D3D_OK);
  // The value passed was 1, which is point filtering, so a filter that still reads anisotropic
  // shows that it was not overwritten. Mode 18 lies past the known modes and is an error instead.
  EXPECT_EQ(sampler(1, D3DSAMP_MAGFILTER), anisotropic);
  EXPECT_EQ(VYRSetTextureMode(1, 18, 1), D3DERR_INVALIDCALL);
}

TEST(DeviceNames, ClassAndKindNames) {
  // The same class value that a fresh transform node reports in test_depict.cpp. These lookups
  // need neither a frame nor a device, so the test has no fixture.
  EXPECT_STREQ(VYR_interface_GetClassString(0x4edbe860u), "VYR");
  EXPECT_STREQ(VYR_interface_GetClassString(0xc0adea2fu), "KZ");
  EXPECT_STREQ(VYR_interface_GetClassString(0), "unknown");
  const std::pair<DWORD, const char*> kinds[] = {
      {0x0012fa00u, "Depict"},
      {0x559da00au, "Vertex Buffer"},
      {0xa97666dfu, "Index Buffer"},
      {0x57ff7c00u, "Vertex Declaration"},
      {0xd99ac001u, "WIN32 API Input Method"},
      {0xff9da011u, "Rectangle 3D"},
      {0x44ff0003u, "Shader for Cartoon Outline"},
      {0xf102fc79u, "Framework"},
      {0x98d1cce2u, "unknown"},
      {0, "unknown"},
  };
  for (const auto& kind : kinds) EXPECT_STREQ(VYR_interface_GetSubsetString(kind.first), kind.second);
}

class DeviceRegistry : public DeviceTest {};

TEST_F(DeviceRegistry, ListsWhatIsRegisteredInOrder) {
  EXPECT_EQ(VYRDeviceAddInterface(nullptr), 0);
  MakeDevice();
  // Asked again now that a registry exists: the first refusal could have been for want of a
  // device, this one is for the null pointer.
  EXPECT_EQ(VYRDeviceAddInterface(nullptr), 0);
  DWORD built_in = KZArrayGetSize(Device()->registry->objects);
  // The device registers six objects of its own at creation. They take places 0 to 5, which is why
  // the probe is listed as #6 below.
  EXPECT_EQ(built_in, 6u);
  Probe* probe = MakeProbe(nullptr, nullptr);
  KZInterfaceSetID(probe, 7);
  // The probe is made its own parent simply to have one, so that the line ends in "parent: Y".
  KZInterfaceSetParentPTR(probe, probe);
  VYRDeviceOutputInterfaceInfo();
  char line[200];
  // The pointer is cut to 32 bits to fit %08X. The probe's kind is not in the name table, so its
  // subset reads "unknown".
  std::snprintf(line, sizeof line,
                "[+DEVICE#6] \"PROBE\", ptr: %08X size: %d, ID: 7, ref: 1, class: \"VYR\", subset: \"unknown\", "
                "parent: Y\n",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(probe)), static_cast<int>(sizeof(Probe)));
  EXPECT_EQ(LogCount(line), 1) << log_.Text();
  EXPECT_EQ(LogCount("[+DEVICE#0] \"VYRIVD\""), 1);
  EXPECT_EQ(VYRDeviceRemoveInterface(probe), 1);
  EXPECT_EQ(KZArrayGetSize(Device()->registry->objects), built_in);
  // Removal takes the object off the list without closing it. From then on the device will not
  // close it either, so the test has to.
  ProbeClose(probe);
}

TEST_F(DeviceRegistry, RemovesTheNamedObjectOnlyWhereverItStands) {
  MakeDevice();
  const DWORD built_in = KZArrayGetSize(Device()->registry->objects);
  Probe* probes[3] = {MakeProbe(nullptr, nullptr), MakeProbe(nullptr, nullptr), MakeProbe(nullptr, nullptr)};
  // Reads the list from the end of the device's own objects onwards, so each comparison checks
  // both which probes remain and their order.
  auto registered = [&] {
    std::vector<KZITEM> after_built_in;
    for (DWORD i = built_in; i < KZArrayGetSize(Device()->registry->objects); ++i)
      after_built_in.push_back(KZArrayAt(Device()->registry->objects, i));
    return after_built_in;
  };
  auto item = [](Probe* probe) { return reinterpret_cast<KZITEM>(probe); };
  // Out of the middle, the first, again (no longer there), and the last.
  EXPECT_EQ(VYRDeviceRemoveInterface(probes[1]), 1);
  // The gap closes and the order is kept: probes 0, 1 and 2 stood at places 6, 7 and 8, and probe
  // 2 has now moved to 7.
  EXPECT_EQ(registered(), (std::vector<KZITEM>{item(probes[0]), item(probes[2])}));
  EXPECT_EQ(VYRDeviceRemoveInterface(probes[0]), 1);
  EXPECT_EQ(registered(), (std::vector<KZITEM>{item(probes[2])}));
  // Removing an object that is no longer listed also answers 1 and changes nothing, so the result
  // does not tell whether it was there.
  EXPECT_EQ(VYRDeviceRemoveInterface(probes[0]), 1);
  EXPECT_EQ(registered(), (std::vector<KZITEM>{item(probes[2])}));
  EXPECT_EQ(VYRDeviceRemoveInterface(probes[2]), 1);
  EXPECT_TRUE(registered().empty());
  EXPECT_EQ(KZArrayGetSize(Device()->registry->objects), built_in) << "the device's own objects stay";
  for (Probe* probe : probes) ProbeClose(probe);
}

class DeviceBrackets : public DeviceTest {};

TEST_F(DeviceBrackets, RenderAndDeviceBrackets) {
  MakeDevice();
  ASSERT_EQ(VYRBeginRender(), 1);
  // Opening the render bracket clears the back buffer to background_color, grey by default, and
  // the pixel can be read while the scene is open.
  EXPECT_EQ(Pixel(10, 10), 0xff808080u);
  EXPECT_EQ(VYRBeginRender(), 0) << "a scene is open";
  EXPECT_EQ(VYREndRender(), 1);
  // VYREndRender has already ended the scene, so there is nothing left to end and the answer is 0.
  EXPECT_EQ(VYREndScene(), 0);

  Device()->background_color = 0xff102030u;
  EXPECT_EQ(VYRBeginDevice(), 1);
  EXPECT_EQ(Pixel(0, 0), 0xff102030u);
  EXPECT_EQ(VYREndDevice(), 1);
  EXPECT_EQ(VYRBeginScene(), 1);
  EXPECT_EQ(VYREndScene(), 1);

  Device()->background_color = 0xff0000ffu;
  // With all three flags 0 nothing is cleared: the call answers 0 and the pixel keeps the earlier
  // colour although background_color has changed. The next call sets the first flag and the new
  // colour appears.
  EXPECT_EQ(VYRClearDevice(0, 0, 0), 0);
  EXPECT_EQ(Pixel(0, 0), 0xff102030u);
  EXPECT_EQ(VYRClearDevice(1, 1, 0), 1);
  EXPECT_EQ(Pixel(0, 0), 0xff0000ffu);
  EXPECT_EQ(VYRClearDevice(0, 0, 1), 0) << "the D24X8 depth buffer has no stencil";
}

// Without a RenderFrame callback the loop draws through the device: Frame runs
// between the brackets, and a Frame that declines to present still ends its scene.
TEST_F(DeviceBrackets, InternalRenderPath) {
  static int frames;
  static int answer;
  frames = 0;
  answer = 0;
  VYRSetCallbackFrame([](double, float) {
    ++frames;
    return answer;
  });
  MakeDevice();
  // Two declined frames in a row: a scene left open by the first would stop the second from
  // beginning, and frames would not reach 2.
  VYRRenderDevice();
  VYRRenderDevice();
  EXPECT_EQ(frames, 2);
  answer = 1;
  VYRRenderDevice();
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(VYRBeginScene(), 1) << "no scene was left open";
  VYREndScene();
}

TEST_F(DeviceBrackets, PaintingIntoASwapChain) {
  MakeDevice();
  __VYRSWAPCHAIN chain{};
  // GetSwapChain adds a reference that belongs to the test. It is released before the Reset at the
  // end, which needs such references gone.
  ASSERT_EQ(Direct3D()->GetSwapChain(0, &chain.swap_chain), D3D_OK);
  chain.window = VYRGetHWND();
  Device()->background_color = 0xff00ff00u;
  ASSERT_EQ(VYRBeginPaintDevice(&chain), 1);
  EXPECT_NE(chain.back_buffer, nullptr);
  EXPECT_EQ(Pixel(5, 5), 0xff00ff00u);
  ASSERT_EQ(VYRBeginPaintDevice(&chain), 1) << "painting again lets the first back buffer go";
  EXPECT_EQ(VYREndPaintDevice(&chain), 1);
  // Ending the paint clears the pointer as well as releasing the back buffer, so the chain can be
  // painted again without a stale surface.
  EXPECT_EQ(chain.back_buffer, nullptr);
  EXPECT_EQ(VYREndPaintDevice(nullptr), 0);
  EXPECT_EQ(VYRBeginPaintDevice(nullptr), 0);
  chain.swap_chain->Release();
  // No back buffer is held any more, so the device can still be reset.
  EXPECT_EQ(Direct3D()->Reset(&Device()->present_parameters), D3D_OK);
}

class DeviceClose : public DeviceTest {};

// Closing tells every object, lets the program release its own in the Close
// callback, then closes whatever is left once each whatever its count.
TEST_F(DeviceClose, ClosesEveryObjectOnce) {
  static std::vector<std::string> order;
  order.clear();
  VYRSetCallbackClose([] { order.push_back("close callback"); });
  MakeDevice();
  Probe* held = MakeProbe(&object_events_, &closes_[0]);
  // Two extra references are never given back. Closing the device must still close this probe, and
  // just once.
  KZInterfaceAddReference(held);
  KZInterfaceAddReference(held);
  // One closes its child itself, one only lets go of its reference to it.
  Probe* parent = MakeProbe(&object_events_, &closes_[1]);
  parent->child = MakeProbe(&object_events_, &closes_[2]);
  // The parent closes this child itself while the device is closing its objects, so the child must
  // not be closed a second time from the list. The other parent leaves its child to the device.
  parent->child_direct = true;
  Probe* other = MakeProbe(&object_events_, &closes_[3]);
  other->child = MakeProbe(&object_events_, &closes_[4]);
  VYRCloseDevice();
  // The five probes share one event list, so five LOST entries and nothing else means one notice
  // for each, children included.
  EXPECT_EQ(object_events_, std::vector<DWORD>(5, VYROBJEVENT_LOST));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(closes_[i], 1) << "probe " << i;
  EXPECT_EQ(order, std::vector<std::string>{"close callback"});
  EXPECT_EQ(Device(), nullptr);
  EXPECT_EQ(LogCount("[+DEVICE] Closed.\n"), 1);
  EXPECT_EQ(LogCount("[+DIRECTX9] UNREFERENCED!\n"), 0);
}

// A Direct3D object the program still holds keeps the device alive past the close,
// and it can still be used and released.
TEST_F(DeviceClose, UnreferencedDirect3DObjects) {
  MakeDevice();
  IDirect3DVertexBuffer9* kept = nullptr;
  // A Direct3D resource holds a reference to its device, so this buffer keeps the device alive
  // after the engine has released its own.
  ASSERT_EQ(Direct3D()->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &kept, nullptr), D3D_OK);
  VYRClose();
  EXPECT_EQ(LogCount("[+DIRECTX9] UNREFERENCED!\n"), 1);
  void* data = nullptr;
  // A size of 0 locks the whole buffer. The lock succeeds after the engine is gone because the
  // device behind the buffer still exists, and the last Release below lets both go.
  EXPECT_EQ(kept->Lock(0, 0, &data, 0), D3D_OK);
  EXPECT_EQ(kept->Unlock(), D3D_OK);
  EXPECT_EQ(kept->Release(), 0u);
}

}  // namespace
