// The texture and screen-rectangle calls of the UI's primitive resource, and the empty
// texture resource the effects and screens make.
#include <gtest/gtest.h>

#include <cstring>

#include "testsupport/engine_scene.h"
#include "imagegen.h"
#include "kzzga.h"
#include "scratch_folder.h"
#include "shell/primitiveresource.h"
#include "shell/resourceobject.h"
#include "zgawriter.h"

namespace {

TEST(TextureResourceCreation, MakesAnEmptyResourceOfOneReference) {
  TextureResource* texture = nullptr;
  ASSERT_EQ(CreateTextureResource(&texture), 1);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->m_nRefCount, 1);
  EXPECT_EQ(texture->GetHandle(), nullptr);
  EXPECT_EQ(texture->m_dwTypeId, RESOURCE_KIND_TEXTURE);
  EXPECT_EQ(texture->Release(), 1);
}

class PrimitiveResourceTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    ASSERT_EQ(CreatePrimitiveResource(&rect_), 1);
    ASSERT_EQ(VYRCreatePrimitiveRect(&rect_->m_pHandle, VYRGetSysVertexDeclaration(3), 3), 1);
    rect_->Create();
  }
  void TearDown() override {
    rect_->Release();
    EngineSceneTest::TearDown();
  }
  template <class T>
  T ValueAt(DWORD v, DWORD offset) const {
    T value{};
    VYRIPRIMITIVE* primitive = rect_->Primitive();
    const auto* data = static_cast<const BYTE*>(VYRPrimitiveLockVertex(primitive, 0, 0));
    memcpy(&value, data + v * primitive->vertex_size + offset, sizeof value);
    VYRPrimitiveUnlockVertex(primitive);
    return value;
  }

  PrimitiveResource* rect_ = nullptr;
};

TEST_F(PrimitiveResourceTest, SetRectExPaintsOneColourAndShowsThePartOfTheTexture) {
  ASSERT_EQ(rect_->SetRectEx(10, 20, 30, 40, 1.0f, 0x80FF2040u, 0.25f, 0.5f, 0.75f, 1.0f), 1);
  const float uv[4][2] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}};
  for (DWORD v = 0; v < 4; ++v) {
    EXPECT_EQ(ValueAt<DWORD>(v, 12), 0x80FF2040u) << v;
    EXPECT_EQ(ValueAt<float>(v, 16), uv[v][0]) << v;
    EXPECT_EQ(ValueAt<float>(v, 20), uv[v][1]) << v;
  }
  EXPECT_NEAR(ValueAt<float>(3, 0), 29.5f, 1e-5f);
}

TEST_F(PrimitiveResourceTest, SetTextureHoldsTheTextureGetTextureAnswers) {
  ScratchFolder folder(ScratchFolder::kEnter);
  folder.Write("pictures.zga", ZgaBuildArchive({ZgaFile("a.png", imagegen::WritePng(imagegen::Pixels(4, 4, ~0u)))}));
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, "pictures.zga"), 1);
  TextureResource* texture = nullptr;
  ASSERT_EQ(CreateTextureResource(&texture), 1);
  ASSERT_EQ(texture->Load(archive, "a.png", 0), 1);
  KZCloseZGA(archive);
  EXPECT_EQ(rect_->GetTexture(), nullptr);
  EXPECT_EQ(rect_->SetTexture(texture->GetHandle()), 1);
  EXPECT_EQ(rect_->GetTexture(), texture->GetHandle());
  // The primitive's own reference keeps the texture after its resource lets go.
  texture->Release();
  EXPECT_NE(rect_->GetTexture(), nullptr);
}

}  // namespace
