// Surfaces saved as JPEG files: what libjpeg reads back from them, for each colour
// format a render target can have, and the calls that must fail.
#include <d3dx9.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "d3d9_fixture.h"
#include "jpeg_reader.h"
#include "scratch_folder.h"

namespace d3d9test {
namespace {

bool Near(D3DCOLOR got, D3DCOLOR want, int tolerance) {
  for (int shift : {0, 8, 16}) {
    int a = static_cast<int>(got >> shift & 0xFF), b = static_cast<int>(want >> shift & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

// The picture: four quadrants of red, green, blue and a mid grey, on a size that is not
// a whole number of JPEG blocks.
constexpr UINT kPictureWidth = 40, kPictureHeight = 28;
constexpr D3DCOLOR kQuadrants[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF808080u};

D3DCOLOR QuadrantAt(UINT x, UINT y) { return kQuadrants[(y >= kPictureHeight / 2) * 2 + (x >= kPictureWidth / 2)]; }

// `color` packed into `format` by hand: the top bits of each channel.
void StoreTexel(D3DFORMAT format, D3DCOLOR color, BYTE alpha, BYTE* texel) {
  const uint32_t r = color >> 16 & 0xFF, g = color >> 8 & 0xFF, b = color & 0xFF;
  uint32_t packed = 0;
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      packed = uint32_t{alpha} << 24 | r << 16 | g << 8 | b;
      memcpy(texel, &packed, 4);
      return;
    case D3DFMT_R8G8B8:
      texel[0] = static_cast<BYTE>(b), texel[1] = static_cast<BYTE>(g), texel[2] = static_cast<BYTE>(r);
      return;
    case D3DFMT_R5G6B5:
      packed = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
      break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      packed = static_cast<uint32_t>(alpha >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
      break;
    case D3DFMT_A4R4G4B4:
      packed = static_cast<uint32_t>(alpha >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
      break;
    default:
      ADD_FAILURE() << "no packing for format " << format;
  }
  texel[0] = static_cast<BYTE>(packed), texel[1] = static_cast<BYTE>(packed >> 8);
}

class SaveSurface : public DeviceTest {
 protected:
  IDirect3DSurface9* MakePicture(D3DFORMAT format, UINT bytes_per_texel, BYTE alpha) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(kPictureWidth, kPictureHeight, format, D3DPOOL_SYSTEMMEM, &surface,
                                                   nullptr),
              D3D_OK);
    if (surface == nullptr) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < kPictureHeight; ++y)
      for (UINT x = 0; x < kPictureWidth; ++x)
        StoreTexel(format, QuadrantAt(x, y), alpha,
                   static_cast<BYTE*>(locked.pBits) + size_t{y} * locked.Pitch + x * bytes_per_texel);
    surface->UnlockRect();
    return surface;
  }

  ScratchFolder folder_;
};

TEST_F(SaveSurface, EveryTargetFormatReadsBackAtItsSizeAndColours) {
  struct {
    const char* name;
    D3DFORMAT format;
    UINT bytes;
    BYTE alpha;
  } cases[] = {
      {"X8R8G8B8", D3DFMT_X8R8G8B8, 4, 0x00},
      {"A8R8G8B8, transparent", D3DFMT_A8R8G8B8, 4, 0x00},
      {"A8R8G8B8, opaque", D3DFMT_A8R8G8B8, 4, 0xFF},
      {"R8G8B8", D3DFMT_R8G8B8, 3, 0},
      {"R5G6B5", D3DFMT_R5G6B5, 2, 0},
      {"X1R5G5B5", D3DFMT_X1R5G5B5, 2, 0},
      {"A1R5G5B5, transparent", D3DFMT_A1R5G5B5, 2, 0x00},
      {"A4R4G4B4, half transparent", D3DFMT_A4R4G4B4, 2, 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DSurface9* surface = MakePicture(c.format, c.bytes, c.alpha);
    ASSERT_NE(surface, nullptr);
    // The screenshot's path form: the other platform's separators.
    const std::string path = folder_.path() + "\\shot.jpg";
    EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_JPG, surface, nullptr, nullptr), D3D_OK);
    surface->Release();

    JpegPicture decoded = ReadJpegFile(folder_.path() + "/shot.jpg");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, kPictureWidth);
    EXPECT_EQ(decoded.height, kPictureHeight);
    // The middle of each quadrant, away from the blur of the edges between colours; the
    // 5-bit grey 0x10 widens to 0x84 and the 4-bit 0x8 to 0x88, within the tolerance.
    const UINT xs[] = {kPictureWidth / 4, kPictureWidth * 3 / 4}, ys[] = {kPictureHeight / 4, kPictureHeight * 3 / 4};
    for (UINT y : ys)
      for (UINT x : xs)
        EXPECT_TRUE(Near(decoded.At(x, y), QuadrantAt(x, y), 12))
            << x << ", " << y << ": " << std::hex << decoded.At(x, y) << " for " << QuadrantAt(x, y);
    std::filesystem::remove(folder_.path() + "/shot.jpg");
  }
}

// A source rectangle saves that part alone, at its size: the quadrant it covers, or the
// four quadrants meeting in its middle.
TEST_F(SaveSurface, ASourceRectangleSavesThatPart) {
  IDirect3DSurface9* surface = MakePicture(D3DFMT_X8R8G8B8, 4, 0);
  ASSERT_NE(surface, nullptr);
  const std::string path = folder_.path() + "/part.jpg";
  struct Case {
    const char* name;
    RECT rect;
  } cases[] = {
      {"green quadrant", {kPictureWidth / 2, 0, kPictureWidth, kPictureHeight / 2}},
      {"grey quadrant", {kPictureWidth / 2, kPictureHeight / 2, kPictureWidth, kPictureHeight}},
      {"middle", {kPictureWidth / 4, kPictureHeight / 4, kPictureWidth * 3 / 4, kPictureHeight * 3 / 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_JPG, surface, nullptr, &c.rect), D3D_OK);
    JpegPicture decoded = ReadJpegFile(path);
    ASSERT_TRUE(decoded.ok);
    const UINT width = static_cast<UINT>(c.rect.right - c.rect.left);
    const UINT height = static_cast<UINT>(c.rect.bottom - c.rect.top);
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
    const UINT xs[] = {width / 4, width * 3 / 4}, ys[] = {height / 4, height * 3 / 4};
    for (UINT y : ys)
      for (UINT x : xs) {
        D3DCOLOR want = QuadrantAt(x + static_cast<UINT>(c.rect.left), y + static_cast<UINT>(c.rect.top));
        EXPECT_TRUE(Near(decoded.At(x, y), want, 24)) << x << ", " << y << ": " << std::hex << decoded.At(x, y);
      }
    std::filesystem::remove(path);
  }

  const RECT refused[] = {
      {0, 0, 0, 10},                                               // empty
      {10, 0, 5, 10},                                              // reversed
      {-1, 0, 10, 10},                                             // before the surface
      {0, 0, kPictureWidth + 1, kPictureHeight},                   // past its right edge
      {0, kPictureHeight - 1, kPictureWidth, kPictureHeight + 1},  // past its bottom
  };
  for (const RECT& rect : refused) {
    EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_JPG, surface, nullptr, &rect), D3DERR_INVALIDCALL)
        << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  surface->Release();
}

TEST_F(SaveSurface, CallsThatCannotWriteFail) {
  IDirect3DSurface9* surface = MakePicture(D3DFMT_X8R8G8B8, 4, 0);
  ASSERT_NE(surface, nullptr);
  const std::string good = folder_.path() + "/shot.jpg";
  const std::string no_folder = folder_.path() + "/missing/shot.jpg";
  EXPECT_TRUE(FAILED(D3DXSaveSurfaceToFileA(good.c_str(), D3DXIFF_JPG, nullptr, nullptr, nullptr)));
  EXPECT_TRUE(FAILED(D3DXSaveSurfaceToFileA(nullptr, D3DXIFF_JPG, surface, nullptr, nullptr)));
  EXPECT_TRUE(FAILED(D3DXSaveSurfaceToFileA(no_folder.c_str(), D3DXIFF_JPG, surface, nullptr, nullptr)));
  EXPECT_FALSE(std::filesystem::exists(good));
  EXPECT_FALSE(std::filesystem::exists(no_folder));

  // A file that cannot be opened for writing: a folder stands where it should go.
  std::filesystem::create_directory(good);
  EXPECT_TRUE(FAILED(D3DXSaveSurfaceToFileA(good.c_str(), D3DXIFF_JPG, surface, nullptr, nullptr)));
  EXPECT_TRUE(std::filesystem::is_directory(good));
  surface->Release();
}

}  // namespace
}  // namespace d3d9test
