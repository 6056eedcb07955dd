// D3DX textures from files in memory, and the orthographic projection.
#include <d3dx9.h>

#include "texture_fixture.h"

namespace d3d9test {
namespace {

// Feeds image files built in memory to the D3DX loaders and checks the size, mip levels, texels
// and drawn colours that come out, along with the errors for bad input. The two-dimensional tests
// mostly go through Load, which fixes the usual arguments; the test of bad input calls D3DX
// directly because it varies them. A cube map gets its own test, and the last test checks a
// projection matrix with no device at all.
constexpr D3DCOLOR kKey = 0xFFFF00FFu;

class D3DXTest : public TexturedTest {
 protected:
  // A `size` of 0 means the whole file, and a `key` of 0 turns colour keying off. The caller
  // releases the texture.
  HRESULT Load(const std::string& file, IDirect3DTexture9** texture, D3DCOLOR key = 0, D3DXIMAGE_INFO* info = nullptr,
               UINT size = 0) {
    return D3DXCreateTextureFromFileInMemoryEx(device_, file.data(), size != 0 ? size : static_cast<UINT>(file.size()),
                                               D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                               D3DPOOL_MANAGED, 0x70004, D3DX_DEFAULT, key, info, nullptr, texture);
  }
};

TEST_F(D3DXTest, FileSizeRoundsUpWithFullChain) {
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(Load(imagegen::WritePng(imagegen::Gradient(100, 60, true)), &texture, 0, &info), D3D_OK);
  EXPECT_EQ(info.Width, 100u);
  EXPECT_EQ(info.Height, 60u);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
  // 100 x 60 rounds up to 128 x 64, and halving 128 down to 1 gives 8 levels. `info` keeps the
  // file's own size.
  EXPECT_EQ(texture->GetLevelCount(), 8u);
  D3DSURFACE_DESC description{};
  texture->GetLevelDesc(0, &description);
  EXPECT_EQ(description.Width, 128u);
  EXPECT_EQ(description.Height, 64u);
  EXPECT_EQ(description.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(description.Pool, D3DPOOL_MANAGED);
  // Level 7 is the last one: 128 halved seven times is 1.
  texture->GetLevelDesc(7, &description);
  EXPECT_EQ(description.Width, 1u);
  EXPECT_EQ(texture->Release(), 0u);
}

// Each family's texels reach the texture; keyed texels are transparent black.
TEST_F(D3DXTest, TexelsOfEveryFamilyWithColourKey) {
  const imagegen::Pixels keyed = imagegen::WithKey(imagegen::Checker(16, 8, 4, 0xFFFF0000u, 0xFF0000FFu), kKey, 5);
  const std::string files[] = {imagegen::WritePng(keyed, {imagegen::PngColour::kRgb}),
                               imagegen::WriteTga(keyed, {imagegen::TgaKind::kTrueColour, 24}),
                               imagegen::WriteBmp(keyed),
                               imagegen::WriteDds({keyed}, {imagegen::DdsFormat::kX8R8G8B8})};
  for (const std::string& file : files) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(Load(file, &texture, kKey), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int wrong = 0;
    for (UINT y = 0; y < 8; ++y)
      for (UINT x = 0; x < 16; ++x) {
        // The whole texel becomes 0, alpha included, where the source has the key colour; other
        // texels must arrive unchanged.
        const D3DCOLOR expected = keyed.At(x, y) == kKey ? 0u : keyed.At(x, y);
        // Pitch is in bytes, so it is divided by 4 to step by texels. The image is 16 x 8, already
        // powers of two, so no resizing blurs the exact comparison.
        wrong += static_cast<const D3DCOLOR*>(locked.pBits)[y * locked.Pitch / 4 + x] != expected;
      }
    EXPECT_EQ(wrong, 0);
    texture->UnlockRect(0);
    texture->Release();
  }
}

TEST_F(D3DXTest, LoadedTextureDraws) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(Load(imagegen::WriteJpeg(imagegen::Checker(16, 16, 8, kRed, kBlue)), &texture), D3D_OK);
  device_->SetTexture(0, texture);
  ClearTo(kBlack);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 16, 16, 0xFFFFFFFFu)), D3D_OK);
  // JPEG loses some precision, so colours are compared with a tolerance, at points away from the
  // edge between the squares.
  EXPECT_TRUE(Near(Pixel(2, 2), kRed, 4));
  EXPECT_TRUE(Near(Pixel(12, 2), kBlue, 4));
  device_->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(D3DXTest, BrokenFilesAndArguments) {
  const std::string png = imagegen::WritePng(imagegen::Gradient(9, 9, true));
  struct Case {
    const char* name;
    std::string file;
    UINT size;
    HRESULT expected;
  };
  // A size of 0 in this table stands for the whole file, so 0xFFFFFFFF marks the case that really
  // passes 0.
  const Case cases[] = {
      {"truncated", png, static_cast<UINT>(png.size() / 2), D3DXERR_INVALIDDATA},
      {"no image at all", "plain text", 0, D3DXERR_INVALIDDATA},
      {"empty", png, 0xFFFFFFFFu, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    // A dummy non-null value, never dereferenced, so that the check below shows a failed load sets
    // the pointer to null.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    const UINT size = c.size == 0xFFFFFFFFu ? 0 : (c.size != 0 ? c.size : static_cast<UINT>(c.file.size()));
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device_, c.file.data(), size, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              c.expected)
        << c.name;
    EXPECT_EQ(texture, nullptr) << c.name;
  }
  IDirect3DTexture9* texture = nullptr;
  // The file itself is good here and in the next call, so the refusal comes from the arguments:
  // first the usage, then the filter.
  EXPECT_EQ(
      D3DXCreateTextureFromFileInMemoryEx(device_, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT,
                                          D3DX_DEFAULT, D3DX_DEFAULT, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN,
                                          D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
      D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device_, png.data(), static_cast<UINT>(png.size()), D3DX_DEFAULT,
                                                D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 6,
                                                D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3DERR_INVALIDCALL)
      << "no such filter";
  EXPECT_EQ(texture, nullptr);
}

TEST_F(D3DXTest, CubeTextures) {
  std::vector<imagegen::Pixels> faces;
  // Each face has its own green value, from 0 to 5 * 40 = 200, so swapped faces would be noticed.
  for (UINT i = 0; i < 6; ++i) faces.push_back(imagegen::Pixels(8, 8, 0xFF000000u | (i * 40) << 8));
  const std::string dds = imagegen::WriteDds(faces);
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(device_, dds.data(), static_cast<UINT>(dds.size()), &cube), D3D_OK);
  // Levels of 8, 4, 2 and 1 texels.
  EXPECT_EQ(cube->GetLevelCount(), 4u);
  for (UINT face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // With 8 texels to a row, element 9 is texel (1, 1).
    EXPECT_EQ(static_cast<const D3DCOLOR*>(locked.pBits)[9], faces[face].At(1, 1)) << face;
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  EXPECT_EQ(cube->Release(), 0u);
  // A DDS file starts with 128 bytes of signature and header, so 100 bytes end inside the header.
  const std::string broken = dds.substr(0, 100);
  cube = reinterpret_cast<IDirect3DCubeTexture9*>(1);
  EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemory(device_, broken.data(), static_cast<UINT>(broken.size()), &cube),
            D3DXERR_INVALIDDATA);
  EXPECT_EQ(cube, nullptr);
}

TEST(D3DXMath, OrthographicOffCentreMapsCornersToClipSpace) {
  D3DXMATRIX matrix;
  // Top is 0 and bottom is 768, so y grows downwards as on a screen. The function returns its
  // output pointer.
  ASSERT_EQ(D3DXMatrixOrthoOffCenterLH(&matrix, 0, 1024, 768, 0, 0, 100), &matrix);
  auto transform = [&](float x, float y, float z, float out[3]) {
    // Multiplies a row vector by the matrix, with the translation in row 3. For x = 1024 this is
    // 1024 * 2 / 1024 - 1 = 1.
    for (int column = 0; column < 3; ++column)
      out[column] = x * matrix.m[0][column] + y * matrix.m[1][column] + z * matrix.m[2][column] + matrix.m[3][column];
  };
  float point[3];
  transform(0, 0, 0, point);
  EXPECT_FLOAT_EQ(point[0], -1.0f);
  EXPECT_FLOAT_EQ(point[1], 1.0f);
  EXPECT_FLOAT_EQ(point[2], 0.0f);
  transform(1024, 768, 100, point);
  EXPECT_FLOAT_EQ(point[0], 1.0f);
  EXPECT_FLOAT_EQ(point[1], -1.0f);
  EXPECT_FLOAT_EQ(point[2], 1.0f);
  // These two entries belong to the w column, which `transform` leaves out; 1 and 0 fit a w that
  // stays 1, so no division is needed.
  EXPECT_FLOAT_EQ(matrix._44, 1.0f);
  EXPECT_FLOAT_EQ(matrix._14, 0.0f);
}

}  // namespace
}  // namespace d3d9test
