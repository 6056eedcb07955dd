// The texture fixtures the tools make (imagegen writes them, zgapack packs them into
// textures.zga beside the tests) load through the engine with the size rule, the
// formats and the colour key.
#include "render_fixture.h"

namespace {

// As a D3DCOLOR this is opaque magenta: alpha, red and blue at 0xFF, green at 0.
constexpr D3DCOLOR kFixtureKey = 0xffff00ffu;

class TextureFixtures : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_EQ(KZOpenZGA(&fixtures_, "textures.zga"), 1) << "build the texture_fixture_archive target";
  }
  // The pointer stays null when the archive did not open, so the close is guarded. The archive
  // goes before the base fixture tears down.
  void TearDown() override {
    if (fixtures_ != nullptr) KZCloseZGA(fixtures_);
    RenderTest::TearDown();
  }
  __KZZGA* fixtures_ = nullptr;
};

// Texels of level 0 whose alpha is below 0xFF.
int SeeThroughTexels(VYRITEXTURE* texture) {
  // Rows are stepped by the pitch, which may exceed width * 4, and byte 3 of a 4-byte texel is
  // alpha, or the filler byte in X8R8G8B8. An opaque fixture therefore also needs 0xFF in its
  // filler bytes. A failed lock counts as 0.
  DWORD pitch = 0;
  const auto* texels = static_cast<const BYTE*>(VYRTextureLock(texture, 0, &pitch));
  int count = 0;
  for (DWORD y = 0; texels != nullptr && y < texture->fields.height; ++y)
    for (DWORD x = 0; x < texture->fields.width; ++x) count += texels[y * pitch + x * 4 + 3] != 0xFF;
  VYRTextureUnlock(texture, 0);
  return count;
}

TEST_F(TextureFixtures, EveryFamilyLoads) {
  struct Case {
    const char* name;
    D3DCOLOR key;
    DWORD width, height, format;
    bool see_through;
  };
  // Order matters: the second keyed.png row must follow the first, whose texture is still open, so
  // that the load is shared. Its key of 0 then has no effect.
  const Case cases[] = {
      {"gradient.png", 0, 128, 64, D3DFMT_A8R8G8B8, true},
      {"opaque.png", 0, 128, 64, D3DFMT_X8R8G8B8, false},
      {"keyed.png", kFixtureKey, 64, 32, D3DFMT_A8R8G8B8, true},
      {"keyed.png", 0, 64, 32, D3DFMT_A8R8G8B8, true},  // shared: the first load's key
      {"checker.jpg", 0, 64, 32, D3DFMT_X8R8G8B8, false},
      {"keyed.tga", kFixtureKey, 64, 32, D3DFMT_A8R8G8B8, true},
      {"gradient.tga", 0, 128, 64, D3DFMT_A8R8G8B8, true},
      {"keyed.bmp", kFixtureKey, 64, 32, D3DFMT_A8R8G8B8, true},
      {"checker.bmp", 0, 64, 32, D3DFMT_X8R8G8B8, false},
      {"gradient.dds", 0, 128, 64, D3DFMT_A8R8G8B8, true},
  };
  std::vector<void*> loaded;
  for (const Case& c : cases) {
    void* object = nullptr;
    ASSERT_EQ(VYRLoadTextureEx(&object, fixtures_, c.name, c.key), 1) << c.name;
    loaded.push_back(object);
    auto* texture = static_cast<VYRITEXTURE*>(object);
    EXPECT_EQ(texture->fields.width, c.width) << c.name;
    EXPECT_EQ(texture->fields.height, c.height) << c.name;
    EXPECT_EQ(texture->fields.format, c.format) << c.name;
    EXPECT_EQ(SeeThroughTexels(texture) > 0, c.see_through) << c.name;
  }
  EXPECT_EQ(loaded[2], loaded[3]);
  void* cube = nullptr;
  ASSERT_EQ(VYRLoadCubeTextureEx(&cube, fixtures_, "cube.dds"), 1);
  EXPECT_EQ(static_cast<VYRITEXTURE*>(cube)->fields.kind, VYR_TEXTURE_KIND_CUBE);
  EXPECT_EQ(VYRTextureGetWidth(cube), 16u);
  // A full chain from 16 texels down: 16, 8, 4, 2, 1.
  EXPECT_EQ(static_cast<VYRITEXTURE*>(cube)->fields.level_count, 5u);
  loaded.push_back(cube);
  // The shared keyed.png pointer is in the list twice and is closed twice, once for each load. The
  // registry count reaches 0 only when closes match loads.
  for (void* object : loaded) KZInterfaceClose(object);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

}  // namespace
