// The texture and screen-rectangle calls of the UI's primitive resource, and the empty
// texture resource the effects and screens make.
#include <gtest/gtest.h>

#include <cstring>

#include "imagegen.h"
#include "kzzga.h"
#include "scratch_folder.h"
#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "testsupport/engine_scene.h"
#include "zgawriter.h"

namespace {

// A new resource has no engine texture until Load gives it one, so its handle starts null. The
// caller is counted as the one holder, which is why a single Release already answers 1, the last
// reference.
TEST(TextureResourceCreation, MakesAnEmptyResourceOfOneReference) {
  TextureResource* texture = nullptr;
  ASSERT_EQ(CreateTextureResource(&texture), 1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->m_nRefCount, 1);
  EXPECT_EQ(texture->GetHandle(), nullptr);
  EXPECT_EQ(texture->m_dwTypeId, RESOURCE_KIND_TEXTURE);
  EXPECT_EQ(texture->Release(), 1);
}

// The base SetUp runs first and the base TearDown last, so the primitive is made and released
// inside the engine scene's life. A test may put another resource in rect_, but it must leave a
// live one there: TearDown releases it without a null check.
class PrimitiveResourceTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    ASSERT_EQ(CreatePrimitiveResource(&rect_), 1);
    ASSERT_EQ(rect_->CreateRect(3), 1);
  }
  void TearDown() override {
    rect_->Release();
    EngineSceneTest::TearDown();
  }
  // Copies a value out of the locked vertex buffer, `offset` bytes into vertex v. The tests read x
  // at 0, y at 4, the colour at 12 and the texture coordinates at 16 and 20.
  template <class T>
  T ValueAt(DWORD v, DWORD offset) const {
    T value{};
    VYRIPRIMITIVE* primitive = rect_->Primitive();
    const auto* data = static_cast<const BYTE*>(VYRPrimitiveLockVertex(primitive, 0, 0));
    memcpy(&value, data + v * primitive->vertex_size + offset, sizeof value);
    VYRPrimitiveUnlockVertex(primitive);
    return value;
  }

  // A loaded 4 x 4 texture of `pixel` in its own resource.
  static TextureResource* LoadedTexture(DWORD pixel) {
    // The archive is opened by its bare name, so the scratch folder must stay the working folder
    // until then. The checks are EXPECT because gtest's ASSERT macros cannot stand in a function
    // that returns a value. The caller takes over the texture's one reference.
    ScratchFolder folder(ScratchFolder::kEnter);
    folder.Write("pictures.zga",
                 ZgaBuildArchive({ZgaFile("a.png", imagegen::WritePng(imagegen::Pixels(4, 4, pixel)))}));
    __KZZGA* archive = nullptr;
    EXPECT_EQ(KZOpenZGA(&archive, "pictures.zga"), 1);
    TextureResource* texture = nullptr;
    EXPECT_EQ(CreateTextureResource(&texture), 1);
    EXPECT_EQ(texture->Load(archive, "a.png", 0), 1);
    KZCloseZGA(archive);
    return texture;
  }

  PrimitiveResource* rect_ = nullptr;
};

TEST_F(PrimitiveResourceTest, CreateRectBindsTheHandleAndSetRect2DPaintsEveryCorner) {
  EXPECT_NE(rect_->Primitive(), nullptr);
  EXPECT_EQ(rect_->m_pDepict, rect_->m_pHandle);
  struct Case {
    D3DCOLOR colour;
  } cases[] = {{0xFFFFFFFFu}, {0x40FF8000u}};
  for (const Case& c : cases) {
    ASSERT_EQ(rect_->SetRect2D(100, 50, 164, 114, 1.0f, c.colour), 1);
    for (DWORD v = 0; v < 4; ++v) EXPECT_EQ(ValueAt<DWORD>(v, 12), c.colour) << std::hex << c.colour << " " << v;
  }
  // Positions lie half a pixel up and left of the numbers given: left 100 becomes 99.5 at vertex
  // 0, bottom 114 becomes 113.5 at vertex 3.
  EXPECT_NEAR(ValueAt<float>(0, 0), 99.5f, 1e-5f);
  EXPECT_NEAR(ValueAt<float>(3, 4), 113.5f, 1e-5f);
}

TEST_F(PrimitiveResourceTest, ASingleReleaseClosesThePrimitiveOnce) {
  TextureResource* texture = LoadedTexture(~0u);
  ASSERT_EQ(rect_->SetTexture(texture->GetHandle()), 1);
  EXPECT_EQ(KZInterfaceGetReference(texture->GetHandle()), 2);
  EXPECT_EQ(rect_->Release(), 1);
  // The closed primitive gave its texture reference back, and only that one.
  EXPECT_EQ(KZInterfaceGetReference(texture->GetHandle()), 1);
  texture->Release();
  // A fresh one for the fixture's own release.
  rect_ = nullptr;
  ASSERT_EQ(CreatePrimitiveResource(&rect_), 1);
  // Closing without an engine primitive does nothing.
  EXPECT_EQ(rect_->Close(), 0);
}

TEST_F(PrimitiveResourceTest, DrawsItsTextureInScreenPixels) {
  {
    ScratchFolder folder(ScratchFolder::kEnter);
    folder.Write("pictures.zga",
                 ZgaBuildArchive({ZgaFile("red.png", imagegen::WritePng(imagegen::Pixels(4, 4, 0xFFFF0000u)))}));
    __KZZGA* archive = nullptr;
    ASSERT_EQ(KZOpenZGA(&archive, "pictures.zga"), 1);
    EXPECT_EQ(rect_->LoadTexture(archive, "red.png", 0xFFFFFFFFu), 1);
    KZCloseZGA(archive);
  }
  ASSERT_EQ(rect_->SetRect2D(200, 100, 264, 164, 1.0f, 0xFFFFFFFFu), 1);
  VYRSetBackgroundColor(0xFF000000u);
  VYRBeginScene();
  VYRClearDevice(1, 1, 0);
  SetScreenFlatTransform();
  SetAlphaBlendState(0, 255);
  EXPECT_EQ(rect_->Render(), 1);
  VYREndScene();
  // The 4 x 4 picture is stretched over x 200 to 264 and y 100 to 164, so (232, 132) is its
  // centre, while x 300 lies 36 pixels past its right edge and keeps the background.
  EXPECT_EQ(Pixel(232, 132), 0xFFFF0000u);
  EXPECT_EQ(Pixel(300, 132), 0xFF000000u);
}

TEST_F(PrimitiveResourceTest, SetRectExPaintsOneColourAndShowsThePartOfTheTexture) {
  ASSERT_EQ(rect_->SetRectEx(10, 20, 30, 40, 1.0f, 0x80FF2040u, 0.25f, 0.5f, 0.75f, 1.0f), 1);
  // The vertices run top left, top right, bottom left, bottom right. These fractions are exact in
  // binary, so the coordinates can be compared without a tolerance.
  const float uv[4][2] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}};
  for (DWORD v = 0; v < 4; ++v) {
    EXPECT_EQ(ValueAt<DWORD>(v, 12), 0x80FF2040u) << v;
    EXPECT_EQ(ValueAt<float>(v, 16), uv[v][0]) << v;
    EXPECT_EQ(ValueAt<float>(v, 20), uv[v][1]) << v;
  }
  EXPECT_NEAR(ValueAt<float>(3, 0), 29.5f, 1e-5f);
}

TEST_F(PrimitiveResourceTest, SetTextureHoldsTheTextureGetTextureAnswers) {
  TextureResource* texture = LoadedTexture(~0u);
  EXPECT_EQ(rect_->GetTexture(), nullptr);
  EXPECT_EQ(rect_->SetTexture(texture->GetHandle()), 1);
  EXPECT_EQ(rect_->GetTexture(), texture->GetHandle());
  // The primitive's own reference keeps the texture after its resource lets go.
  texture->Release();
  EXPECT_NE(rect_->GetTexture(), nullptr);
}

}  // namespace
