// Creating the device, what it reports, and how long its objects live.
#include "d3d9_fixture.h"

namespace d3d9test {
namespace {

// Gives a test a window and the IDirect3D9 object but no device, because creating the device is
// what these tests examine. Create makes a device, checks it and releases it again at once; tests
// that need to look inside a living device call CreateDevice themselves.
class Direct3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateTestWindow();
    ASSERT_NE(window_, nullptr) << "a display is needed (run under xvfb-run)";
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d_, nullptr);
  }
  // The refusal set by RefusedVertexProcessing is switched by a free function, not through
  // direct3d_, so it is cleared here even if that test stops early. Otherwise it could reach the
  // tests that follow.
  void TearDown() override {
    BxD3D9TestRefuseVertexProcessing(0);
    direct3d_->Release();
    DestroyWindow(window_);
  }

  // Takes the parameters by value, so what the device writes back stays in this copy. A null
  // window means "use window_", so this helper cannot try a missing window.
  HRESULT Create(D3DPRESENT_PARAMETERS parameters, DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING,
                 D3DDEVTYPE type = D3DDEVTYPE_HAL, HWND window = nullptr) {
    IDirect3DDevice9* device = nullptr;
    HRESULT result = direct3d_->CreateDevice(D3DADAPTER_DEFAULT, type, window != nullptr ? window : window_, behavior,
                                             &parameters, &device);
    if (device != nullptr) {
      // Nothing else was taken from the device, so its only reference is the one just created.
      EXPECT_EQ(device->Release(), 0u);
    }
    // The result and the pointer must agree: a failure leaves no device behind, and a success
    // always hands one over.
    EXPECT_EQ(device == nullptr, FAILED(result));
    return result;
  }

  HWND window_ = nullptr;
  IDirect3D9* direct3d_ = nullptr;
};

// D3D_SDK_VERSION is 32, so 31 is the nearest wrong version.
TEST_F(Direct3DTest, OnlyTheKnownVersionStarts) { EXPECT_EQ(Direct3DCreate9(31), nullptr); }

TEST_F(Direct3DTest, AdapterDescribesItself) {
  D3DADAPTER_IDENTIFIER9 identifier{};
  ASSERT_EQ(direct3d_->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier), D3D_OK);
  EXPECT_NE(std::string(identifier.Description), "");
  // The version given is SDL's, so the driver named is SDL.
  EXPECT_EQ(std::string(identifier.Driver), "libSDL2");
  EXPECT_NE(identifier.DriverVersion.QuadPart, 0);
  // Only adapter 0 exists here, so index 1 is already out of range.
  EXPECT_EQ(direct3d_->GetAdapterIdentifier(1, 0, &identifier), D3DERR_INVALIDCALL);

  D3DDISPLAYMODE mode{};
  ASSERT_EQ(direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
  EXPECT_GT(mode.Width, 0u);
  EXPECT_GT(mode.Height, 0u);
  EXPECT_TRUE(mode.Format == D3DFMT_X8R8G8B8 || mode.Format == D3DFMT_R5G6B5 || mode.Format == D3DFMT_X1R5G5B5);

  D3DCAPS9 caps{};
  ASSERT_EQ(direct3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
  // More than 0xFFFF means that indices wider than 16 bits are on offer.
  EXPECT_GT(caps.MaxVertexIndex, 0xFFFFu);
  EXPECT_GT(caps.MaxPrimitiveCount, 0u);
  EXPECT_EQ(direct3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
}

// A windowed device takes the window's client size and the desktop's format for
// what the caller left at 0, and writes them back.
TEST_F(Direct3DTest, WindowedParametersAreResolved) {
  D3DDISPLAYMODE mode{};
  ASSERT_EQ(direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  IDirect3DDevice9* device = nullptr;
  // Calls CreateDevice directly, because Create would drop the parameters written back, and the
  // device must live on for its back buffer to be looked at.
  ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &parameters, &device),
            D3D_OK);
  EXPECT_EQ(parameters.BackBufferWidth, kWidth);
  EXPECT_EQ(parameters.BackBufferHeight, kHeight);
  EXPECT_EQ(parameters.BackBufferFormat, mode.Format);
  EXPECT_EQ(parameters.BackBufferCount, 1u);
  IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer), D3D_OK);
  D3DSURFACE_DESC description{};
  ASSERT_EQ(back_buffer->GetDesc(&description), D3D_OK);
  EXPECT_EQ(description.Width, kWidth);
  EXPECT_EQ(description.Height, kHeight);
  EXPECT_EQ(description.Format, mode.Format);
  EXPECT_EQ(description.Usage, D3DUSAGE_RENDERTARGET);
  // Must come before the device's release, since a held back buffer keeps the device alive and the
  // count below would not be 0.
  back_buffer->Release();
  EXPECT_EQ(device->Release(), 0u);
}

// The platform never takes the display: a device asked for full screen draws its back
// buffer of the asked size into the window, and its swap chain says so.
TEST_F(Direct3DTest, ASwapChainSaysItPresentsIntoAWindow) {
  struct Case {
    BOOL windowed;
    UINT width;
  };
  for (const Case& c : {Case{TRUE, kWidth}, Case{FALSE, 320}}) {
    D3DPRESENT_PARAMETERS asked = WindowedParameters();
    asked.Windowed = c.windowed;
    // A full screen device takes nothing from the window, so size and format have to be given
    // here. Without a size it is refused, as CreationChecksItsArguments shows.
    if (!c.windowed) {
      asked.BackBufferWidth = 320;
      asked.BackBufferHeight = 200;
      asked.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &asked, &device),
              D3D_OK);
    IDirect3DSwapChain9* chain = nullptr;
    ASSERT_EQ(device->GetSwapChain(0, &chain), D3D_OK);
    D3DPRESENT_PARAMETERS presented{};
    ASSERT_EQ(chain->GetPresentParameters(&presented), D3D_OK);
    // TRUE is expected in both passes, also where the caller asked for FALSE. The width tells the
    // two apart: the window's in the first, the 320 asked for in the second.
    EXPECT_EQ(presented.Windowed, TRUE) << c.windowed;
    EXPECT_EQ(presented.BackBufferWidth, c.width) << c.windowed;
    EXPECT_EQ(chain->GetPresentParameters(nullptr), D3DERR_INVALIDCALL);
    chain->Release();
    EXPECT_EQ(device->Release(), 0u);
  }
}

TEST_F(Direct3DTest, CreationChecksItsArguments) {
  // A case changes one thing in a set of parameters that is otherwise accepted, so the expected
  // result can be put down to that change. The 16-bit and 24-bit cases set a depth format along
  // with the colour.
  struct Case {
    const char* name;
    std::function<void(D3DPRESENT_PARAMETERS&)> change;
    DWORD behavior;
    D3DDEVTYPE type;
    HRESULT expected;
  };
  const DWORD hardware = D3DCREATE_HARDWARE_VERTEXPROCESSING;
  // For the cases where only the behaviour flags or the device type are at fault.
  auto same = [](D3DPRESENT_PARAMETERS&) {};
  const std::vector<Case> cases = {
      {"16-bit colour",
       [](auto& p) {
         p.BackBufferFormat = D3DFMT_R5G6B5;
         p.AutoDepthStencilFormat = D3DFMT_D16;
       },
       hardware, D3DDEVTYPE_HAL, D3D_OK},
      {"24-bit colour",
       [](auto& p) {
         p.BackBufferFormat = D3DFMT_R8G8B8;
         p.AutoDepthStencilFormat = D3DFMT_D24X8;
       },
       hardware, D3DDEVTYPE_HAL, D3D_OK},
      {"full screen of a given size",
       [](auto& p) {
         p.Windowed = FALSE;
         p.BackBufferWidth = 320;
         p.BackBufferHeight = 200;
         p.BackBufferFormat = D3DFMT_X8R8G8B8;
       },
       hardware, D3DDEVTYPE_HAL, D3D_OK},
      {"no depth buffer", [](auto& p) { p.EnableAutoDepthStencil = FALSE; }, hardware, D3DDEVTYPE_HAL, D3D_OK},
      {"palette colour", [](auto& p) { p.BackBufferFormat = D3DFMT_P8; }, hardware, D3DDEVTYPE_HAL,
       D3DERR_NOTAVAILABLE},
      {"full screen without a size",
       [](auto& p) {
         p.Windowed = FALSE;
         // The format is given so that the missing size is the one reason left for refusing.
         p.BackBufferFormat = D3DFMT_X8R8G8B8;
       },
       hardware, D3DDEVTYPE_HAL, D3DERR_INVALIDCALL},
      {"colour format as depth", [](auto& p) { p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8; }, hardware, D3DDEVTYPE_HAL,
       D3DERR_INVALIDCALL},
      {"multisampling", [](auto& p) { p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(2); }, hardware,
       D3DDEVTYPE_HAL, D3DERR_INVALIDCALL},
      {"no swap effect", [](auto& p) { p.SwapEffect = static_cast<D3DSWAPEFFECT>(0); }, hardware, D3DDEVTYPE_HAL,
       D3DERR_INVALIDCALL},
      {"four back buffers", [](auto& p) { p.BackBufferCount = 4; }, hardware, D3DDEVTYPE_HAL, D3DERR_INVALIDCALL},
      {"no vertex processing", same, 0, D3DDEVTYPE_HAL, D3DERR_INVALIDCALL},
      {"two vertex processings", same, hardware | D3DCREATE_MIXED_VERTEXPROCESSING, D3DDEVTYPE_HAL, D3DERR_INVALIDCALL},
      {"reference rasterizer", same, hardware, D3DDEVTYPE_REF, D3DERR_NOTAVAILABLE},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Built afresh on each pass, so the changes of one case do not carry over to the next.
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    test.change(parameters);
    EXPECT_EQ(Create(parameters, test.behavior, test.type), test.expected);
  }
  IDirect3DDevice9* device = nullptr;
  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  // Goes round Create, which would put window_ in place of the null window.
  EXPECT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, hardware, &parameters, &device),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device, nullptr);
}

// A machine without some kinds of vertex processing refuses them one by one.
TEST_F(Direct3DTest, RefusedVertexProcessing) {
  // Takes a mask of creation flags to refuse, so both kinds go in one call and software processing
  // is left as the way in.
  BxD3D9TestRefuseVertexProcessing(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
  EXPECT_EQ(Create(WindowedParameters(), D3DCREATE_HARDWARE_VERTEXPROCESSING), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(Create(WindowedParameters(), D3DCREATE_MIXED_VERTEXPROCESSING), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(Create(WindowedParameters(), D3DCREATE_SOFTWARE_VERTEXPROCESSING), D3D_OK);
  // With the mask cleared the same request succeeds, so a refusal does not stick to direct3d_.
  BxD3D9TestRefuseVertexProcessing(0);
  EXPECT_EQ(Create(WindowedParameters(), D3DCREATE_HARDWARE_VERTEXPROCESSING), D3D_OK);
}

// Adds nothing to DeviceTest; it gives the tests on a ready device a suite name of their own.
class DeviceObjectsTest : public DeviceTest {};

// What the caller holds keeps the device alive; the device goes with the last of it.
TEST_F(DeviceObjectsTest, ObjectsKeepTheDeviceAlive) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
  IDirect3DSwapChain9* swap_chain = nullptr;
  ASSERT_EQ(device_->GetSwapChain(0, &swap_chain), D3D_OK);
  // The test's own reference is gone, and the buffer, the target and the swap chain hold one each:
  // 3.
  EXPECT_EQ(device_->Release(), 3u);
  // The test no longer owns a reference through this pointer, so it must not be used or released
  // again.
  device_ = nullptr;
  void* bytes = nullptr;
  // Locking shows that the buffer still works once the caller has let go of the device.
  EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  // Each count is the object's own. The buffer goes last, and the device with it.
  EXPECT_EQ(swap_chain->Release(), 0u);
  EXPECT_EQ(target->Release(), 0u);
  EXPECT_EQ(buffer->Release(), 0u);
}

// Closing the window first leaves the device working on a stand-in: its objects can
// still be used and released, only presenting has nowhere to go.
TEST_F(DeviceObjectsTest, WindowClosedBeforeTheDevice) {
  // Six vertices make two triangles that cover an 8 by 8 square. One buffer is made before the
  // window closes and one after, so both ages of object are tried without a window.
  std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 8, 8, kGreen);
  IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(quad.data(), sizeof(ScreenVertex) * 6);
  ASSERT_TRUE(DestroyWindow(window_));
  // The handle is dead after DestroyWindow, so it must not be destroyed a second time.
  window_ = nullptr;
  IDirect3DVertexBuffer9* late = MakeVertexBuffer(quad.data(), sizeof(ScreenVertex) * 6);
  ClearTo(kBlack);
  device_->SetFVF(kScreenFvf);
  device_->SetStreamSource(0, late, 0, sizeof(ScreenVertex));
  device_->BeginScene();
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
  device_->EndScene();
  // (4, 4) lies inside the square. Green there, over the black clear, shows that the draw really
  // reached the target and did not just return success.
  EXPECT_EQ(Pixel(4, 4), kGreen);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(late->Release(), 0u);
}

TEST_F(DeviceObjectsTest, ScenesPairUp) {
  // No scene is open yet, so there is nothing to end.
  EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->BeginScene(), D3D_OK);
  // The refused second BeginScene must leave the open scene alone: a single EndScene closes it
  // below.
  EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
  // Presenting is refused while a scene is open; the same call succeeds once the scene has ended.
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  IDirect3DSwapChain9* swap_chain = nullptr;
  ASSERT_EQ(device_->GetSwapChain(0, &swap_chain), D3D_OK);
  // Names the device's own window as the override, which is accepted.
  EXPECT_EQ(swap_chain->Present(nullptr, nullptr, window_, nullptr, 0), D3D_OK);
  RECT part{0, 0, 4, 4};
  // A source rectangle asks for part of the picture, which this swap chain refuses.
  EXPECT_EQ(swap_chain->Present(&part, nullptr, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
  swap_chain->Release();
}

TEST_F(DeviceObjectsTest, ClearChecksItsArguments) {
  // One rectangle is announced but none is passed.
  EXPECT_EQ(device_->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->Clear(0, nullptr, 0, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  // The valid flags are 1, 2 and 4, so 8 lies just beyond them.
  EXPECT_EQ(device_->Clear(0, nullptr, 8, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  // Accepted with the depth format the fixture starts with. The same call fails below after a
  // reset to D24X8, whose spare eight bits hold no stencil.
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3D_OK);

  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
  ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  parameters.EnableAutoDepthStencil = FALSE;
  ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
  // After this reset there is no depth buffer at all, so there is nothing for a depth clear to act
  // on.
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  // Starts as TRUE so that the FALSE expected below must have been written by the call. A reset
  // puts the states back to their defaults, and the default for depth testing follows whether the
  // device has a depth buffer of its own.
  DWORD z_enable = TRUE;
  ASSERT_EQ(device_->GetRenderState(D3DRS_ZENABLE, &z_enable), D3D_OK);
  EXPECT_EQ(z_enable, static_cast<DWORD>(D3DZB_FALSE));
}

// States this device does not draw (it has no stencil buffer, one blend equation, no
// colour mask, scissor, clip planes, depth bias or vertex fog) are refused, so no caller
// takes them for applied; the back buffer's single sample makes antialiasing a state
// that changes nothing, as on Direct3D.
TEST_F(DeviceObjectsTest, StatesThatAreNotDrawnAreRefused) {
  const DWORD refused[] = {
      52,  53,  54,  55, 56, 57, 58, 59,  // stencil enable, operations, function, reference, masks
      140,                                // vertex fog mode
      152,                                // clip planes
      168,                                // colour write mask
      171,                                // blend operation
      174, 175, 195,                      // scissor test, slope-scaled and constant depth bias
      0,   255,
  };
  // Tries 1 and then 0, since even switching such a state off is refused. A caller that sets these
  // states to harmless values therefore still gets an error.
  for (DWORD state : refused) {
    EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), 1), D3DERR_INVALIDCALL) << state;
    EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), 0), D3DERR_INVALIDCALL) << state;
  }
  // 256 is one past the largest number in the list above, so a number beyond that range must be
  // turned down as well and not used as an index.
  EXPECT_EQ(device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(256), 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE), D3D_OK);
  // Starts as the opposite of what was set, so the check fails if GetRenderState writes nothing.
  DWORD value = TRUE;
  ASSERT_EQ(device_->GetRenderState(D3DRS_MULTISAMPLEANTIALIAS, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(FALSE));
}

// States start at Direct3D's defaults and read back what was set.
TEST_F(DeviceObjectsTest, StatesStartAtDefaults) {
  struct RenderStateCase {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  // D3DZB_TRUE holds because the fixture's device has a depth buffer; ClearChecksItsArguments
  // shows D3DZB_FALSE for a device without one.
  const RenderStateCase defaults[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE},
      {D3DRS_ZWRITEENABLE, TRUE},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_FILLMODE, D3DFILL_SOLID},
      {D3DRS_LIGHTING, TRUE},
      {D3DRS_ALPHABLENDENABLE, FALSE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO},
      {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
      {D3DRS_AMBIENT, 0},
      {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
  };
  for (const RenderStateCase& test : defaults) {
    // A value that is none of the expected defaults, so a call that reports success without
    // writing is caught.
    DWORD value = 0xDEADBEEF;
    ASSERT_EQ(device_->GetRenderState(test.state, &value), D3D_OK);
    EXPECT_EQ(value, test.value) << "render state " << test.state;
  }
  DWORD value = 0;
  // Stage 0 starts out modulating and stage 1 disabled, so a fresh device uses one texture stage.
  ASSERT_EQ(device_->GetTextureStageState(0, D3DTSS_COLOROP, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
  ASSERT_EQ(device_->GetTextureStageState(1, D3DTSS_COLOROP, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
  // A stage reads the texture coordinate set of its own number by default, so stage 3 gives 3.
  // Starting every stage at 0 would fail here.
  ASSERT_EQ(device_->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &value), D3D_OK);
  EXPECT_EQ(value, 3u);
  ASSERT_EQ(device_->GetSamplerState(0, D3DSAMP_MINFILTER, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
  // Uses sampler 1 and a value other than the default, so the answer can only come from what was
  // set.
  ASSERT_EQ(device_->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC), D3D_OK);
  ASSERT_EQ(device_->GetSamplerState(1, D3DSAMP_MAGFILTER, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
  // Stages run from 0 to 7 and samplers from 0 to 15, so 8 and 16 are the first numbers out of
  // range.
  EXPECT_EQ(device_->SetTextureStageState(8, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetSamplerState(16, D3DSAMP_MAGFILTER, 1), D3DERR_INVALIDCALL);

  D3DVIEWPORT9 viewport{};
  ASSERT_EQ(device_->GetViewport(&viewport), D3D_OK);
  // No viewport was set, so the device starts with one that covers the whole target.
  EXPECT_EQ(viewport.Width, kWidth);
  EXPECT_EQ(viewport.Height, kHeight);
  EXPECT_EQ(viewport.MaxZ, 1.0f);
  D3DMATRIX world{};
  ASSERT_EQ(device_->GetTransform(D3DTS_WORLD, &world), D3D_OK);
  // These two entries tell an identity matrix from one left at zero.
  EXPECT_EQ(world._11, 1.0f);
  EXPECT_EQ(world._41, 0.0f);
  // D3DTS_WORLD is world matrix 0. A second one would serve vertex blending, and this device
  // refuses it.
  EXPECT_EQ(device_->GetTransform(D3DTS_WORLDMATRIX(1), &world), D3DERR_INVALIDCALL);

  D3DLIGHT9 light{};
  // Light 5 does not exist until it is set or enabled. Enabling it creates it with Direct3D's
  // defaults, a white directional light shining along +z, so the same call succeeds two lines
  // down.
  EXPECT_EQ(device_->GetLight(5, &light), D3DERR_INVALIDCALL);
  ASSERT_EQ(device_->LightEnable(5, TRUE), D3D_OK);
  ASSERT_EQ(device_->GetLight(5, &light), D3D_OK);
  EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_EQ(light.Diffuse.r, 1.0f);
  EXPECT_EQ(light.Direction.z, 1.0f);
  BOOL enabled = FALSE;
  ASSERT_EQ(device_->GetLightEnable(5, &enabled), D3D_OK);
  EXPECT_TRUE(enabled);
}

TEST_F(DeviceObjectsTest, DeclarationsAreChecked) {
  struct Case {
    const char* name;
    std::vector<D3DVERTEXELEMENT9> elements;
    HRESULT expected;
  };
  // The macro is only a braced list, so it needs a named constant before the cases can copy it.
  const D3DVERTEXELEMENT9 end = D3DDECL_END();
  // Three floats fill bytes 0 to 11, which is why the elements that follow it in the cases start
  // at offset 12.
  const D3DVERTEXELEMENT9 position = {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0};
  const std::vector<Case> cases = {
      {"position, normal, colour, texture",
       {position,
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        end},
       D3D_OK},
      {"blend weights only shaders read",
       {position, {0, 12, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0}, end},
       D3D_OK},
      {"repeated usage", {position, {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, end}, D3DERR_INVALIDCALL},
      {"position with POSITIONT",
       {position, {0, 12, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0}, end},
       D3DERR_INVALIDCALL},
      {"POSITIONT of three floats",
       {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITIONT, 0}, end},
       D3DERR_INVALIDCALL},
      {"two-float normal", {position, {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_NORMAL, 0}, end}, D3DERR_INVALIDCALL},
      {"unknown type", {{0, 0, 18, 0, D3DDECLUSAGE_POSITION, 0}, end}, D3DERR_INVALIDCALL},
      {"tessellation method", {{0, 0, D3DDECLTYPE_FLOAT3, 1, D3DDECLUSAGE_POSITION, 0}, end}, D3DERR_INVALIDCALL},
      {"stream 16", {{16, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, end}, D3DERR_INVALIDCALL},
      {"no end marker", std::vector<D3DVERTEXELEMENT9>(66, position), D3DERR_INVALIDCALL},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<D3DVERTEXELEMENT9> elements = test.elements;
    // The case without an end marker repeats one position 66 times, which would already be refused
    // as a repeated usage. Giving each copy its own index leaves the missing end as the fault. A
    // declaration holds at most 64 elements and the marker, so 66 entries run past that limit.
    if (test.expected == D3DERR_INVALIDCALL && elements.size() == 66) {
      for (WORD i = 0; i < elements.size(); ++i) elements[i].UsageIndex = static_cast<BYTE>(i);
    }
    IDirect3DVertexDeclaration9* declaration = nullptr;
    // Success and failure both go through here. A refused declaration must leave the pointer null,
    // or the release below would run on it.
    EXPECT_EQ(device_->CreateVertexDeclaration(elements.data(), &declaration), test.expected);
    if (declaration != nullptr) {
      // The declaration was never set on the device, so the test holds its only reference.
      EXPECT_EQ(declaration->Release(), 0u);
    }
  }
  // A valid code first, so that the two refusals below are not simply SetFVF failing on
  // everything.
  EXPECT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX2), D3D_OK);
  EXPECT_EQ(device_->SetFVF(0x4004), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetFVF(D3DFVF_XYZ | 0x900), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace d3d9test
