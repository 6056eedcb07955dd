// Textures, cube textures, render-target textures, depth buffers and system-memory
// surfaces: their creation rules, locks, levels, references and what they draw.
#include "texture_fixture.h"

namespace d3d9test {
namespace {

// Drives a Direct3D 9 device through texture and surface calls and checks the HRESULTs, the
// reference counts and the pixels that come out. Tests that draw follow one path: fill or render a
// texture, bind it to stage 0, draw a quad, read the back buffer. The tests share the device that
// the fixture sets up, so a test that swaps the render target or depth buffer puts the former one
// back, stages are unbound again, and objects are released before the test ends. ASSERT guards
// steps that later lines depend on, while EXPECT lets the remaining checks run.
class TextureTest : public TexturedTest {};

// Runs a table of argument sets through CreateTexture. The first five rows must succeed and each
// later row breaks one rule, so a failure names its rule through `name`.
TEST_F(TextureTest, CreationChecksItsArguments) {
  struct Case {
    const char* name;
    UINT width, height, levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    HRESULT expected;
  };
  // A level count of 0 asks for the full mip chain, while other counts may not exceed it: 8 x 8
  // has the levels 8, 4, 2 and 1, so 5 is refused. Usage and pool are checked together: dynamic
  // and render-target textures need the default pool, and the two usages exclude each other.
  const Case cases[] = {
      {"managed A8R8G8B8", 64, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3D_OK},
      {"managed A4R4G4B4", 8, 8, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, D3D_OK},
      {"dynamic X8R8G8B8", 8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, D3D_OK},
      {"render target", 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3D_OK},
      {"sides that are no powers of two", 100, 60, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, D3D_OK},
      {"zero width", 0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"too wide", 16384, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"more levels than the chain", 8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"depth format", 8, 8, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"palette format", 8, 8, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"dynamic in the managed pool", 8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DERR_INVALIDCALL},
      {"render target in the managed pool", 8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
       D3DERR_INVALIDCALL},
      {"dynamic render target", 8, 8, 1, D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
       D3DERR_INVALIDCALL},
      {"system memory", 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    // Starts as a non-null dummy so that the null check below proves the failing call itself
    // cleared the pointer. Starting from nullptr, a call that left it untouched would pass
    // unnoticed.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(device_->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture, nullptr),
              c.expected)
        << c.name;
    EXPECT_EQ(texture != nullptr, c.expected == D3D_OK) << c.name;
    if (texture != nullptr) texture->Release();
  }
}

// Each level halves both sides, rounding down and stopping at 1. The longer side sets the length
// of the chain: 100 gives 100, 50, 25, 12, 6, 3, 1, which is seven levels, while the height is
// already 1 at level 5 and stays there.
TEST_F(TextureTest, LevelsDescribeTheChain) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(100, 60, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  EXPECT_EQ(texture->GetType(), D3DRTYPE_TEXTURE);
  // An ASSERT, because the loop below indexes levels and both size tables up to 6.
  ASSERT_EQ(texture->GetLevelCount(), 7u);
  const UINT widths[] = {100, 50, 25, 12, 6, 3, 1};
  const UINT heights[] = {60, 30, 15, 7, 3, 1, 1};
  for (UINT level = 0; level < 7; ++level) {
    D3DSURFACE_DESC description{};
    ASSERT_EQ(texture->GetLevelDesc(level, &description), D3D_OK);
    EXPECT_EQ(description.Width, widths[level]) << level;
    EXPECT_EQ(description.Height, heights[level]) << level;
    EXPECT_EQ(description.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(description.Pool, D3DPOOL_MANAGED);
  }
  // Level 7 is one past the last, since levels count from 0 to 6.
  D3DSURFACE_DESC description{};
  EXPECT_EQ(texture->GetLevelDesc(7, &description), D3DERR_INVALIDCALL);
  // Release returns the references left, so 0 shows that the calls above took none that outlived
  // them.
  EXPECT_EQ(texture->Release(), 0u);
}

// Eight different colours on a 4 x 2 quad show swapped channels, a flipped row order or a shift by
// one texel. Texel i belongs at pixel (10 + i % 4, 20 + i / 4), so i = 5 lands on (11, 21). The
// white vertex colour leaves the texels unchanged when the stage multiplies the two.
TEST_F(TextureTest, LockedTexelsAreDrawnTexelForPixel) {
  imagegen::Pixels pixels(4, 2);
  pixels.argb = {kRed, kGreen, kBlue, 0xFFFFFFFFu, 0xFF808080u, 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFF00u};
  IDirect3DTexture9* texture = MakeTexture(pixels);
  ClearTo(kBlack);
  device_->SetTexture(0, texture);
  ASSERT_EQ(DrawTextured(TexturedQuad(10, 20, 14, 22, 0xFFFFFFFFu)), D3D_OK);
  std::vector<D3DCOLOR> drawn = Read(10, 20, 14, 22);
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], pixels.argb[i]) << i;
  // The quad covers x from 10 up to but not including 14, so the columns 9 and 14 next to it must
  // stay black.
  EXPECT_EQ(Pixel(9, 20), kBlack);
  EXPECT_EQ(Pixel(14, 21), kBlack);
  device_->SetTexture(0, nullptr);
  texture->Release();
}

// A managed texture reaches GL when first set on a stage; what is written after that
// still reaches the drawing.
TEST_F(TextureTest, TexelsWrittenAfterTheFirstDrawAreDrawn) {
  imagegen::Pixels pixels(2, 1);
  pixels.argb = {kRed, kGreen};
  IDirect3DTexture9* texture = MakeTexture(pixels);
  ASSERT_NE(texture, nullptr);
  device_->SetTexture(0, texture);
  ClearTo(kBlack);
  // This draw has to come before the second lock: it makes the device use the old texels, so that
  // a stale copy would show up in the later read.
  ASSERT_EQ(DrawTextured(TexturedQuad(10, 20, 12, 21, 0xFFFFFFFFu)), D3D_OK);
  EXPECT_EQ(Read(10, 20, 12, 21), (std::vector<D3DCOLOR>{kRed, kGreen}));
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  const D3DCOLOR replaced[] = {kBlue, 0xFFFFFFFFu};
  // One plain copy is enough because the texture has a single row; with more rows the copy would
  // have to step by the pitch.
  std::memcpy(locked.pBits, replaced, sizeof replaced);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  // The texture stays bound from the first draw. SetTexture is not called again, so the unlock
  // alone must be enough for the new texels to arrive.
  ASSERT_EQ(DrawTextured(TexturedQuad(10, 20, 12, 21, 0xFFFFFFFFu)), D3D_OK);
  EXPECT_EQ(Read(10, 20, 12, 21), (std::vector<D3DCOLOR>{kBlue, 0xFFFFFFFFu}));
  device_->SetTexture(0, nullptr);
  texture->Release();
}

// Refused locks and unlocks come first, while nothing is locked, and then a rectangle is written
// and found again through a lock of the whole level.
TEST_F(TextureTest, LockRules) {
  IDirect3DTexture9* managed = nullptr;
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "render targets are not lockable";
  EXPECT_EQ(managed->UnlockRect(0), D3DERR_INVALIDCALL) << "unlock without a lock";
  EXPECT_EQ(managed->LockRect(2, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "no such level";
  // The right edge is exclusive, so 8 would still fit this 8 texel wide level and 9 is one too
  // far.
  const RECT outside{6, 0, 9, 2};
  EXPECT_EQ(managed->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL) << "rectangle past the edge";

  // A rectangle lock points at its corner with the level's pitch.
  const RECT corner{5, 2, 7, 4};
  ASSERT_EQ(managed->LockRect(0, &locked, &corner, 0), D3D_OK);
  // 8 texels of 4 bytes make 32. The pitch belongs to the whole level, not to the 2 texel wide
  // rectangle.
  EXPECT_EQ(locked.Pitch, 32);
  EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "a level locks once at a time";
  // Writes through the pointer of the rectangle lock, so the refused lock just above must have
  // left `locked` as it was.
  static_cast<D3DCOLOR*>(locked.pBits)[0] = 0x12345678u;
  ASSERT_EQ(managed->UnlockRect(0), D3D_OK);
  ASSERT_EQ(managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Texel (5, 2) of the whole level is index 2 * 8 + 5 = 21, the corner of the earlier rectangle.
  EXPECT_EQ(static_cast<D3DCOLOR*>(locked.pBits)[2 * 8 + 5], 0x12345678u);
  EXPECT_EQ(managed->UnlockRect(0), D3D_OK);
  // Level 1 is 4 x 2 and locks on its own.
  ASSERT_EQ(managed->LockRect(1, &locked, nullptr, 0), D3D_OK);
  EXPECT_EQ(locked.Pitch, 16);
  EXPECT_EQ(managed->UnlockRect(1), D3D_OK);
  managed->Release();
  target->Release();
}

// The two faces are locked at the same time, so a lock must be tracked per face and not per
// texture. With an edge of 8 and a level count of 0 the chain is 8, 4, 2, 1, hence four levels.
TEST_F(TextureTest, CubeFacesLockApart) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
  EXPECT_EQ(cube->GetType(), D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(cube->GetLevelCount(), 4u);
  D3DLOCKED_RECT first{}, second{};
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0, &first, nullptr, 0), D3D_OK);
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &second, nullptr, 0), D3D_OK);
  EXPECT_NE(first.pBits, second.pBits);
  // Faces are numbered 0 to 5, so 6 is the first value out of range.
  EXPECT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(6), 0, &first, nullptr, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0), D3D_OK);
  EXPECT_EQ(cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0), D3D_OK);
  // Binding and unbinding the cube must leave no reference behind, which the release to 0 below
  // confirms.
  device_->SetTexture(0, cube);
  device_->SetTexture(0, nullptr);
  EXPECT_EQ(cube->Release(), 0u);
}

// Draws into a render-target texture, then draws that texture into the back buffer.
TEST_F(TextureTest, RenderTargetTextureIsDrawnIntoAndSampled) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
      D3D_OK);
  IDirect3DSurface9* level = nullptr;
  IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
  // GetRenderTarget adds a reference. The pointer is kept to restore the back buffer later and is
  // released at the end.
  ASSERT_EQ(device_->GetRenderTarget(0, &back_buffer), D3D_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, level), D3D_OK);
  D3DVIEWPORT9 viewport{};
  // Setting a render target resets the viewport to the full size of that target, so no SetViewport
  // call is needed before drawing.
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 16u);
  EXPECT_EQ(viewport.Height, 16u);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGreen, 1.0f, 0), D3D_OK);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(4, 2, 12, 6, kRed), 2), D3D_OK);

  // The texture has to stop being the render target before it is sampled, since reading a texture
  // while drawing into it gives no defined result.
  ASSERT_EQ(device_->SetRenderTarget(0, back_buffer), D3D_OK);
  ClearTo(kBlack);
  device_->SetTexture(0, texture);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 16, 16, 0xFFFFFFFFu)), D3D_OK);
  device_->SetTexture(0, nullptr);
  // The red quad fills rows 2 to 5 of 16. GL counts rows from the bottom, so a missing flip would
  // put it in rows 10 to 13; pixel (8, 12) would then be red, and it is checked to be green below.
  EXPECT_EQ(CountOther(4, 2, 12, 6, kRed), 0) << "the red quad, top rows first";
  EXPECT_EQ(Pixel(3, 2), kGreen);
  EXPECT_EQ(Pixel(4, 6), kGreen);
  EXPECT_EQ(Pixel(8, 12), kGreen);
  EXPECT_EQ(Pixel(16, 0), kBlack);
  level->Release();
  back_buffer->Release();
  EXPECT_EQ(texture->Release(), 0u);
}

// A level's surface counts with its texture; the device's use of it as render target
// keeps the texture until another target takes its place.
TEST_F(TextureTest, TargetSurfaceKeepsItsTexture) {
  // The texture and its level share one count, traced here: 1 after creation, 2 and 3 after the
  // two GetSurfaceLevel calls, 2 after `again` is released.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
            D3D_OK);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
  IDirect3DSurface9* again = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &again), D3D_OK);
  EXPECT_EQ(again, level);
  EXPECT_EQ(again->Release(), 2u);
  IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back_buffer), D3D_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, level), D3D_OK);
  // The device's own hold on the target is not part of the returned count: the two releases give 1
  // and 0 although the surface is still bound. Neither pointer may be used by the test after this.
  EXPECT_EQ(texture->Release(), 1u);
  EXPECT_EQ(level->Release(), 0u);
  // Still drawn into after the caller's last release.
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
  EXPECT_EQ(device_->SetRenderTarget(0, back_buffer), D3D_OK);
  back_buffer->Release();
}

// Copies the back buffer into system memory and checks the pixels at the edges of a red quad
// covering x 2 to 4 and y 3 to 6, then goes through the calls that must be refused.
TEST_F(TextureTest, RenderTargetDataReachesSystemMemory) {
  ClearTo(kBlue);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(2, 3, 5, 7, kRed), 2), D3D_OK);
  IDirect3DSurface9* back_buffer = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &back_buffer), D3D_OK);
  D3DSURFACE_DESC description{};
  // The copy takes its size and format from the back buffer, because GetRenderTargetData demands
  // that both surfaces match.
  back_buffer->GetDesc(&description);
  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                 D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
  ASSERT_EQ(device_->GetRenderTargetData(back_buffer, copy), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // The pitch is in bytes and is divided by 4 to step in texels. The lambda reads through
  // `locked`, so it is valid only until the unlock.
  auto at = [&](UINT x, UINT y) { return static_cast<const D3DCOLOR*>(locked.pBits)[y * locked.Pitch / 4 + x]; };
  // (2, 3) and (4, 6) are the first and last pixels inside the quad; (5, 6) and (2, 7) lie just
  // past its right and bottom edges.
  EXPECT_EQ(at(2, 3), kRed);
  EXPECT_EQ(at(4, 6), kRed);
  EXPECT_EQ(at(5, 6), kBlue);
  EXPECT_EQ(at(2, 7), kBlue);
  EXPECT_EQ(copy->UnlockRect(), D3D_OK);

  IDirect3DSurface9* small = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(8, 8, description.Format, D3DPOOL_SYSTEMMEM, &small, nullptr), D3D_OK);
  EXPECT_EQ(device_->GetRenderTargetData(back_buffer, small), D3DERR_INVALIDCALL) << "sizes differ";
  EXPECT_EQ(device_->GetRenderTargetData(copy, copy), D3DERR_INVALIDCALL) << "memory is no render target";
  IDirect3DSurface9* refused = nullptr;
  EXPECT_EQ(device_->CreateOffscreenPlainSurface(8, 8, description.Format, D3DPOOL_DEFAULT, &refused, nullptr),
            D3DERR_INVALIDCALL)
      << "only system memory";
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(back_buffer->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL) << "the back buffer does not lock";
  small->Release();
  copy->Release();
  back_buffer->Release();
}

// Clears to a colour with alpha 0x80 and reads it back. A path that drops alpha or forces it to
// opaque would return a different top byte.
TEST_F(TextureTest, RenderTargetTextureDataKeepsAlpha) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
            D3D_OK);
  IDirect3DSurface9* level = nullptr;
  IDirect3DSurface9* back_buffer = nullptr;
  IDirect3DSurface9* copy = nullptr;
  texture->GetSurfaceLevel(0, &level);
  device_->GetRenderTarget(0, &back_buffer);
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
  device_->SetRenderTarget(0, level);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80112233u, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device_->GetRenderTargetData(level, copy), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), D3D_OK);
  // Index 5 is texel (1, 1) when a row holds 4 texels without padding.
  EXPECT_EQ(static_cast<const D3DCOLOR*>(locked.pBits)[5], 0x80112233u);
  copy->UnlockRect();
  device_->SetRenderTarget(0, back_buffer);
  copy->Release();
  back_buffer->Release();
  level->Release();
  texture->Release();
}

// Keeps the automatic depth buffer aside, tries the device without one, then with a separately
// created one, and puts the automatic one back at the end.
TEST_F(TextureTest, DepthSurfaces) {
  IDirect3DSurface9* automatic = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&automatic), D3D_OK);
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(
      device_->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
      D3D_OK);
  IDirect3DSurface9* none = nullptr;
  EXPECT_EQ(device_->CreateDepthStencilSurface(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &none, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetRenderTarget(0, depth), D3DERR_INVALIDCALL) << "a depth buffer is no colour target";

  ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), D3D_OK);
  // With nothing bound the getter reports not found and yields null, and a clear that asks for
  // depth is refused.
  EXPECT_EQ(device_->GetDepthStencilSurface(&none), D3DERR_NOTFOUND);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);

  // With a depth buffer of its own, a nearer quad hides a farther one drawn after it.
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), D3D_OK);
  IDirect3DSurface9* current = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&current), D3D_OK);
  EXPECT_EQ(current, depth);
  current->Release();
  ClearTo(kBlack);
  // Green at depth 0.2 is drawn first and red at 0.8 second. Under the default less-or-equal test
  // red fails everywhere, so green remains; without a working depth buffer the later red would
  // win.
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 8, 8, kGreen, 0.2f), 2), D3D_OK);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 8, 8, kRed, 0.8f), 2), D3D_OK);
  EXPECT_EQ(Pixel(3, 3), kGreen);

  ASSERT_EQ(device_->SetDepthStencilSurface(automatic), D3D_OK);
  // The reference from GetDepthStencilSurface was already given back, so this is the last one.
  EXPECT_EQ(depth->Release(), 0u);
  automatic->Release();
}

// A living default-pool texture makes Reset fail, while a managed one does not. The same Reset
// works as soon as the dynamic texture is released.
TEST_F(TextureTest, DefaultPoolTexturesBlockReset) {
  IDirect3DTexture9* managed = nullptr;
  IDirect3DTexture9* dynamic = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
            D3D_OK);
  D3DPRESENT_PARAMETERS parameters = WindowedParameters();
  EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
  dynamic->Release();
  // Reset can write into the structure it is given, so each call gets freshly filled parameters.
  parameters = WindowedParameters();
  EXPECT_EQ(device_->Reset(&parameters), D3D_OK) << "managed textures stay across a reset";

  // The reset unbound the stage: it samples white again.
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetTexture(0, managed);
  parameters = WindowedParameters();
  ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
  // Reset returns render states to their defaults, which turns lighting back on, so it is switched
  // off again before drawing.
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  ClearTo(kBlack);
  // An empty stage samples white, so the green vertex colour comes through unchanged. A texture
  // still bound would multiply its own texels into it.
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 4, 4, kGreen)), D3D_OK);
  EXPECT_EQ(Pixel(1, 1), kGreen);
  EXPECT_EQ(managed->Release(), 0u);
}

}  // namespace
}  // namespace d3d9test
