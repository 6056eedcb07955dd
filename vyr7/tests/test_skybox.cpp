// Sky boxes: the face table, the faces seen around the camera, and the states left
// behind.
#include <d3dx9math.h>

#include "angles.h"
#include "render_fixture.h"

namespace {

// Top, z1, z0, x0, x1, bottom.
constexpr D3DCOLOR kFaceColors[6] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffff00u, 0xff00ffffu, 0xffff00ffu};

// Each test starts with a cube of half size 10 around the origin and no textures on it. TearDown
// closes whatever box sky_ holds by then, so a test that swaps the box has to close the old one
// itself and keep the new one in sky_.
class SkyBox : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    const __KZVECTOR half{10, 10, 10}, centre{0, 0, 0};
    void* out = nullptr;
    ASSERT_EQ(VYRCreateSkyBox(&out, &half, &centre, 0.0f), 1);
    sky_ = static_cast<VYRISKYBOX*>(out);
  }

  void TearDown() override {
    KZInterfaceClose(sky_);
    RenderTest::TearDown();
  }

  void ColourFaces() {
    void* textures[7] = {};
    for (int face = 0; face < 6; ++face) textures[face] = TextureOf(imagegen::Pixels(4, 4, kFaceColors[face]));
    // The box takes references of its own here: the ones made above are dropped straight after,
    // and the faces must still draw later.
    ASSERT_EQ(VYRSkyBoxSetTexture(sky_, textures), 1);
    for (int face = 0; face < 6; ++face) KZInterfaceClose(textures[face]);
  }

  // A camera at the eye whose view axes are right, up and forward.
  static void Look(__KZVECTOR eye, __KZVECTOR right, __KZVECTOR up, __KZVECTOR forward) {
    D3DMATRIX view{};
    const __KZVECTOR axes[3] = {right, up, forward};
    for (int column = 0; column < 3; ++column) {
      view.m[0][column] = axes[column].x;
      view.m[1][column] = axes[column].y;
      view.m[2][column] = axes[column].z;
      // Points are row vectors, so each axis fills a column and the last row is minus the dot
      // product of axis and eye, which brings the eye to the origin. With the eye at (100, 0, 0)
      // and right (1, 0, 0), m[3][0] is -100 and the world point (100, 0, 10) lands at view x 0.
      // The axes must be of unit length and at right angles.
      view.m[3][column] = -(axes[column].x * eye.x + axes[column].y * eye.y + axes[column].z * eye.z);
    }
    view._44 = 1.0f;
    VYRSetViewTransform(&view);
  }

  static void Perspective() {
    D3DXMATRIX projection;
    // The view is 60 degrees high. At the face distance of 10 it reaches 10 * tan 30 = 5.8 up and
    // down and, on the 64 by 48 device, 7.7 sideways. Both stay below 10, so one face fills the
    // picture to its corners.
    D3DXMatrixPerspectiveFovLH(&projection, kPi / 3, static_cast<float>(kDeviceWidth) / kDeviceHeight, 0.1f, 100.0f);
    VYRSetProjTransform(&projection);
  }

  float VertexFloat(DWORD vertex, DWORD index) {
    const auto* data = static_cast<const float*>(VYRVertexBufferLock(sky_->vertex_buffer, 0, 0));
    // A vertex is five floats, position then texture coordinates, and a face has four vertices, so
    // vertex = face * 4 + corner: 17 is corner 1 of face 4.
    const float value = data[vertex * 5 + index];
    VYRVertexBufferUnlock(sky_->vertex_buffer);
    return value;
  }

  VYRISKYBOX* sky_ = nullptr;
};

TEST_F(SkyBox, FaceTableAndTextureOffset) {
  EXPECT_EQ(KZInterfaceGetSubset(sky_), 0x0023ffdau);
  EXPECT_STREQ(KZInterfaceGetDesc(sky_), "VYRISKYBOX");
  EXPECT_EQ(sky_->vertex_buffer->vertex_size, 20u);
  EXPECT_EQ(sky_->vertex_buffer->vertex_count, 24u);
  // Face 0 vertex 0: (x0, y1, z1; t, T) with t = 0 for size 0; face 4 vertex 1 (x1, y0, z0; T, T).
  const float face0_vertex0[5] = {-10, 10, 10, 0, 1};
  const float face4_vertex1[5] = {10, -10, -10, 1, 1};
  for (DWORD i = 0; i < 5; ++i) {
    EXPECT_EQ(VertexFloat(0, i), face0_vertex0[i]);
    EXPECT_EQ(VertexFloat(17, i), face4_vertex1[i]);
  }

  KZInterfaceClose(sky_);
  const __KZVECTOR half{1, 2, 3}, centre{10, 20, 30};
  void* out = nullptr;
  ASSERT_EQ(VYRCreateSkyBox(&out, &half, &centre, 254.5f), 1);
  sky_ = static_cast<VYRISKYBOX*>(out);
  // The offset moves both ends alike, t from 0 to 1/256 and T from 1 to 1 + 1/256, so a face still
  // spans one whole texture.
  EXPECT_EQ(VertexFloat(0, 3), 1.0f / 256.0f);
  EXPECT_EQ(VertexFloat(0, 4), 1.0f + 1.0f / 256.0f);
  // Centre plus half size: 20 + 2 in y and 30 + 3 in z.
  EXPECT_EQ(VertexFloat(4, 1), 22.0f) << "face 1 vertex 0 at y1";
  EXPECT_EQ(VertexFloat(4, 2), 33.0f) << "at z1";
  EXPECT_EQ(VYRCreateSkyBox(nullptr, &half, &centre, 0), 0);
}

TEST_F(SkyBox, FacesAroundTheCamera) {
  ColourFaces();
  Perspective();
  // Black is none of the face colours, so a face that was not drawn cannot pass for one.
  VYRSetBackgroundColor(0xff000000u);
  const __KZVECTOR o{0, 0, 0};
  struct View {
    __KZVECTOR right, up, forward;
    int face;
  } views[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 2},
      {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, 3}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, 4},
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0}, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 5},
  };
  for (const View& view : views) {
    Look(o, view.right, view.up, view.forward);
    ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
    VYRBeginScene();
    ASSERT_EQ(VYRSkyBoxRender(sky_), 1);
    VYREndScene();
    EXPECT_EQ(Pixel(kDeviceWidth / 2, kDeviceHeight / 2), kFaceColors[view.face]) << "face " << view.face;
    EXPECT_EQ(Pixel(1, 1), kFaceColors[view.face]) << "the corner too: the face fills the view";
  }
  EXPECT_EQ(StateOf(D3DRS_ZENABLE), 1u);
  EXPECT_EQ(StateOf(D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(StateOf(D3DRS_LIGHTING), 0u);

  // Far from the box, drawn at the camera's position: only the matrix's translation
  // counts, so a turned camera matrix does not turn the box.
  const __KZVECTOR eye{100, 0, 0};
  Look(eye, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  __KZMATRIX camera{};
  // This matrix turns x into -z, so a box that followed it would show its x0 face here, yellow
  // instead of green. A box left at the origin would be out of sight, 100 units to the side.
  camera._13 = -1, camera._22 = 1, camera._31 = 1, camera._44 = 1;  // a quarter turn about y
  camera._41 = 100;
  ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
  VYRBeginScene();
  ASSERT_EQ(VYRSkyBoxRenderEx(sky_, &camera), 1);
  VYREndScene();
  EXPECT_EQ(Pixel(kDeviceWidth / 2, kDeviceHeight / 2), kFaceColors[1]);
}

TEST_F(SkyBox, EmptyFacesDrawNothingButRestoreDepth) {
  Perspective();
  Look({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // Lighting is switched on first, so the 0 read below can only come from the render call.
  VYRTurnLighting(1);
  VYRSetBackgroundColor(0xff102030u);
  ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
  VYRBeginScene();
  ASSERT_EQ(VYRSkyBoxRender(sky_), 1);
  VYREndScene();
  EXPECT_EQ(Pixel(kDeviceWidth / 2, kDeviceHeight / 2), 0xff102030u);
  EXPECT_EQ(StateOf(D3DRS_ZENABLE), 1u);
  EXPECT_EQ(StateOf(D3DRS_ZWRITEENABLE), 1u);
  EXPECT_EQ(StateOf(D3DRS_LIGHTING), 0u);
  EXPECT_EQ(VYRSkyBoxRender(nullptr), 0);
}

TEST_F(SkyBox, LoadingAndSettingFaces) {
  VYRITEXTURE* kept = TextureOf(imagegen::Pixels(2, 2, 0xff808080u));
  for (DWORD face = 3; face < 6; ++face) ASSERT_EQ(VYRSkyBoxSetFace(sky_, face, kept), 1);
  // One reference is the test's own, the other three belong to faces 3 to 5.
  EXPECT_EQ(KZInterfaceGetReference(kept), 4);
  __KZZGA* archive = Archive({{"a.png", false, imagegen::WritePng(imagegen::Pixels(2, 2, 0xffff0000u)), {}},
                              {"b.png", false, imagegen::WritePng(imagegen::Pixels(2, 2, 0xff00ff00u)), {}}});
  const char* three[] = {"a.png", "b.png", "a.png", nullptr};
  // The null ends the list after three names, so faces 3 to 5 keep what they had.
  ASSERT_EQ(VYRSkyBoxLoadTexture(sky_, archive, three), 1);
  EXPECT_EQ(sky_->faces[0], sky_->faces[2]) << "shared by name";
  EXPECT_EQ(KZInterfaceGetReference(sky_->faces[0]), 2);
  for (DWORD face = 3; face < 6; ++face) EXPECT_EQ(sky_->faces[face], kept);

  // Setting a face lets the texture it replaces go.
  ASSERT_EQ(VYRSkyBoxSetFace(sky_, 5, sky_->faces[1]), 1);
  EXPECT_EQ(KZInterfaceGetReference(kept), 3);
  EXPECT_EQ(VYRSkyBoxSetFace(sky_, 6, kept), 0) << "no seventh face";
  EXPECT_EQ(VYRSkyBoxSetFace(sky_, 0, nullptr), 0);
  EXPECT_EQ(VYRSkyBoxLoadFace(sky_, 6, archive, "a.png", 0), 0);

  // A face that fails stays empty, and the list stops there.
  const char* broken[] = {"b.png", "missing.png", "a.png", nullptr};
  // Nothing is rolled back: face 0 now holds b.png, face 1 has lost its old texture, and face 2
  // still has the one from the first list.
  EXPECT_EQ(VYRSkyBoxLoadTexture(sky_, archive, broken), 0);
  EXPECT_EQ(sky_->faces[1], nullptr);
  EXPECT_NE(sky_->faces[2], nullptr) << "the face after the failure is untouched";
  KZInterfaceClose(kept);
}

}  // namespace
