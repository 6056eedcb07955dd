// The engine's render-state switches, transforms, lights and materials: the states
// each sets, and the pixels of the combinations the game draws with.
#include <cmath>
#include <cstring>
#include <functional>

#include "render_fixture.h"

namespace {

// Direct3D takes float render states as the bits of the float in a DWORD, so 2.0f is compared as
// 0x40000000. A plain cast would give 2.
DWORD Bits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Compares blue, green and red, at shifts 0, 8 and 16, and leaves alpha out. The tolerance is
// inclusive: 0x7f against 0x80 passes with 1. It takes up the rounding of blending and filtering.
bool Near(D3DCOLOR a, D3DCOLOR b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    // Each channel becomes an int before the subtraction; the unsigned difference of 0x7f and 0x80
    // would wrap to a huge value.
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (difference > tolerance || difference < -tolerance) return false;
  }
  return true;
}

class RenderStates : public RenderTest {};

TEST_F(RenderStates, SwitchesSetTheirStates) {
  struct Expect {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
    // Only the states listed are compared, so a case says nothing about others the call may touch.
    std::vector<Expect> states;
  };
  const Case cases[] = {
      {"z buffer off", [] { return VYRTurnZBuffer(0); }, {{D3DRS_ZENABLE, 0}}},
      {"z write off", [] { return VYRTurnZWrite(0); }, {{D3DRS_ZWRITEENABLE, 0}}},
      {"z function", [] { return VYRSetZFunc(D3DCMP_ALWAYS); }, {{D3DRS_ZFUNC, D3DCMP_ALWAYS}}},
      {"wire frame", [] { return VYRTurnWireFrame(1); }, {{D3DRS_FILLMODE, D3DFILL_WIREFRAME}}},
      {"wire frame off is solid", [] { return VYRTurnWireFrame(0); }, {{D3DRS_FILLMODE, D3DFILL_SOLID}}},
      {"point frame", [] { return VYRTurnPointFrame(1); }, {{D3DRS_FILLMODE, D3DFILL_POINT}}},
      {"point frame off is solid", [] { return VYRTurnPointFrame(0); }, {{D3DRS_FILLMODE, D3DFILL_SOLID}}},
      {"culling none", [] { return VYRTurnCulling(1); }, {{D3DRS_CULLMODE, D3DCULL_NONE}}},
      {"specular", [] { return VYRTurnSpecular(1); }, {{D3DRS_SPECULARENABLE, 1}}},
      {"normalizing", [] { return VYRTurnNormalizing(1); }, {{D3DRS_NORMALIZENORMALS, 1}}},
      {"ambient", [] { return VYRSetAmbientColor(0xff102030u); }, {{D3DRS_AMBIENT, 0xff102030u}}},
      {"fog values",
       [] { return VYRSetFog(2.0f, 40.0f, 0.5f, 0xff0000ffu); },
       {{D3DRS_FOGSTART, Bits(2.0f)},
        {D3DRS_FOGEND, Bits(40.0f)},
        {D3DRS_FOGDENSITY, Bits(0.5f)},
        {D3DRS_FOGCOLOR, 0xff0000ffu}}},
      {"fog on is linear", [] { return VYRTurnFog(1); }, {{D3DRS_FOGENABLE, 1}, {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR}}},
      {"fog off", [] { return VYRTurnFog(0); }, {{D3DRS_FOGENABLE, 0}, {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR}}},
      {"point sprite values",
       [] { return VYRSetPointSprite(Bits(4.0f), Bits(1.0f), Bits(0.0f), Bits(0.0f), Bits(1.0f)); },
       {{D3DRS_POINTSIZE, Bits(4.0f)},
        {D3DRS_POINTSIZE_MIN, Bits(1.0f)},
        {D3DRS_POINTSCALE_A, Bits(0.0f)},
        {D3DRS_POINTSCALE_B, Bits(0.0f)},
        {D3DRS_POINTSCALE_C, Bits(1.0f)}}},
      {"point sprites",
       [] { return VYRTurnPointSprite(1); },
       {{D3DRS_POINTSPRITEENABLE, 1}, {D3DRS_POINTSCALEENABLE, 1}}},
      {"alpha blend",
       [] { return VYRTurnAlphaBlend(1); },
       {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}}},
      {"transparent",
       [] { return VYRTurnAlphaBlendTransparent(150); },
       {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_TEXTUREFACTOR, 0x96ffffffu}}},
      {"transparent keeps the low 8 bits",
       [] { return VYRTurnAlphaBlendTransparent(0x1ff); },
       {{D3DRS_TEXTUREFACTOR, 0xffffffffu}}},
      {"alpha blend off",
       [] { return VYRTurnAlphaBlend(0); },
       {{D3DRS_ALPHABLENDENABLE, 0},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_TEXTUREFACTOR, 0xff000000u}}},
      {"additive blend",
       [] { return VYRTurnAlphaBlendAdd(1, D3DBLEND_ONE, D3DBLEND_ONE); },
       {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ONE}}},
      {"additive blend off",
       [] { return VYRTurnAlphaBlendAdd(0, D3DBLEND_ONE, D3DBLEND_ONE); },
       {{D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}}},
      {"alpha test",
       [] { return VYRTurnAlphaTest(1); },
       {{D3DRS_ALPHATESTENABLE, 1}, {D3DRS_ALPHAREF, 127}, {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}}},
      {"alpha test compare",
       [] { return VYRTurnAlphaTestCmp(1, 0x1e6, D3DCMP_LESSEQUAL); },
       {{D3DRS_ALPHATESTENABLE, 1}, {D3DRS_ALPHAREF, 0xe6}, {D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL}}},
      {"alpha test off keeps the reference",
       [] { return VYRTurnAlphaTestCmp(0, 5, D3DCMP_NEVER); },
       {{D3DRS_ALPHATESTENABLE, 0}, {D3DRS_ALPHAREF, 0xe6}}},
  };
  // The cases run in order on one device and what they set carries over. The last one relies on
  // this: it passes reference 5 while switching the test off and expects 0xe6, which is 0x1e6 cut
  // to 8 bits by the case before it. Moving or inserting an alpha test case changes that answer.
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), D3D_OK) << c.name;
    for (const Expect& expect : c.states) EXPECT_EQ(StateOf(expect.state), expect.value) << c.name;
  }
  DWORD stage_value = 0;
  // Besides the texture factor the call sets up the alpha stage: texture alpha times factor alpha.
  // The vertex alpha has no part in it, so a vertex colour cannot fade what is drawn this way.
  VYRTurnAlphaBlendTransparent(10);
  Direct3D()->GetTextureStageState(0, D3DTSS_ALPHAOP, &stage_value);
  EXPECT_EQ(stage_value, static_cast<DWORD>(D3DTOP_MODULATE));
  Direct3D()->GetTextureStageState(0, D3DTSS_ALPHAARG1, &stage_value);
  EXPECT_EQ(stage_value, D3DTA_TFACTOR);
  Direct3D()->GetTextureStageState(0, D3DTSS_ALPHAARG2, &stage_value);
  EXPECT_EQ(stage_value, D3DTA_TEXTURE);
}

TEST_F(RenderStates, EmptyTextureModeChangesNothing) {
  DWORD before[8] = {};
  // Types 1 to 7 are the colour operation with its two arguments, the alpha operation with its
  // two, and the first bump matrix entry. There is no type 0, so before[0] stays unused.
  for (DWORD type = 1; type < 8; ++type)
    Direct3D()->GetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &before[type]);
  // These modes are accepted with D3D_OK although they set nothing, so the return value does not
  // tell a caller that the mode had an effect.
  for (DWORD mode : {1u, 5u, 7u, 12u, 16u}) EXPECT_EQ(VYRSetTextureMode(0, mode, 9), D3D_OK);
  for (DWORD type = 1; type < 8; ++type) {
    DWORD after = 0;
    Direct3D()->GetTextureStageState(0, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &after);
    EXPECT_EQ(after, before[type]) << type;
  }
}

TEST_F(RenderStates, FlatTransformMapsTheScreenCorner) {
  ASSERT_EQ(VYRSetFlatTransform(1024, 768), D3D_OK);
  D3DMATRIX projection{};
  Direct3D()->GetTransform(D3DTS_PROJECTION, &projection);
  // The corner goes through the matrix by hand as a row vector with z 0 and w 1. Screen y grows
  // downwards and clip y upwards, so (1024, 768) must come out at (1, -1).
  const float x = 1024 * projection._11 + 768 * projection._21 + projection._41;
  const float y = 1024 * projection._12 + 768 * projection._22 + projection._42;
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, -1.0f);
  // Drawn on the device's own size, a quad at the lower right corner fills its pixels.
  FlatScreen();
  // The quad runs from 56 to 64 and from 40 to 48, and its right and bottom edges are not part of
  // it. It covers pixels 56 to 63 by 40 to 47, so 63, 47 is the last one drawn while column 55 and
  // row 39 keep the background.
  ASSERT_EQ(Draw(Quad(56, 40, 64, 48, 0xff00ff00u)), D3D_OK);
  EXPECT_EQ(Pixel(63, 47), 0xff00ff00u);
  EXPECT_EQ(Pixel(56, 40), 0xff00ff00u);
  EXPECT_EQ(Pixel(55, 40), 0xff000000u);
  EXPECT_EQ(Pixel(56, 39), 0xff000000u);
}

TEST_F(RenderStates, AlphaBlendAndTest) {
  FlatScreen(0xff0000ffu);
  VYRTurnAlphaBlend(1);
  ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0x80ff0000u)), D3D_OK);
  // Alpha 0x80 is 128/255: red becomes 255 * 128/255 = 128 = 0x80, and the blue behind it keeps
  // 255 * 127/255 = 127 = 0x7f.
  EXPECT_TRUE(Near(Pixel(4, 4), 0xff80007fu, 1)) << std::hex << Pixel(4, 4);
  // Blending goes off before the alpha test is tried, so a pixel that passes replaces the
  // background whole and can be compared exactly.
  VYRTurnAlphaBlend(0);

  VYRTurnAlphaTest(1);
  ASSERT_EQ(Draw(Quad(8, 0, 16, 8, 0x7eff0000u)), D3D_OK);
  ASSERT_EQ(Draw(Quad(16, 0, 24, 8, 0x7fff0000u)), D3D_OK);
  EXPECT_EQ(Pixel(12, 4), 0xff0000ffu) << "alpha 126 fails the test";
  EXPECT_EQ(Pixel(20, 4), 0xffff0000u) << "alpha 127 passes";
  VYRTurnAlphaTest(0);
}

// The default stage preset multiplies the texture by the vertex colour.
TEST_F(RenderStates, TextureModulatedByVertexColour) {
  FlatScreen();
  VYRITEXTURE* texture = TextureOf(imagegen::Pixels(8, 8, 0xff80ff40u));
  VYRSetTextureMode(0, 0, 0);
  VYRSetTexture(0, texture);
  // Channel by channel: red 0x80 * 0xff gives 0x80, green 0xff * 0x80 gives 0x80, and blue 0x40 *
  // 0x80 is 64 * 128 / 255 = 32 = 0x20.
  ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0xffff8080u)), D3D_OK);
  EXPECT_TRUE(Near(Pixel(4, 4), 0xff808020u, 1)) << std::hex << Pixel(4, 4);
  // The stage is emptied before the texture is closed, so nothing stays bound to an object that is
  // going away.
  VYRSetTexture(0, nullptr);
  KZInterfaceClose(texture);
}

// Transparent blending draws at alpha/255 of the texture's own alpha; switching
// blending off leaves an opaque black texture factor.
TEST_F(RenderStates, TransparentBlendThroughTextureFactor) {
  FlatScreen();
  VYRITEXTURE* texture = TextureOf(imagegen::Pixels(8, 8, 0xffffffffu));
  VYRITEXTURE* half = TextureOf(imagegen::Pixels(8, 8, 0x80ffffffu));
  VYRSetTexture(0, texture);
  VYRTurnAlphaBlendTransparent(150);
  // Both calls are needed: the one above sets the factor and the alpha stage, this one the
  // source-alpha blend factors. It must leave the texture factor alone, or the 150 would be lost.
  VYRTurnAlphaBlend(1);
  ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0xffffffffu)), D3D_OK);
  // White at 150/255 over black gives 150 = 0x96.
  EXPECT_TRUE(Near(Pixel(4, 4), 0xff969696u, 1)) << std::hex << Pixel(4, 4);
  VYRSetTexture(0, half);
  ASSERT_EQ(Draw(Quad(8, 0, 16, 8, 0xffffffffu)), D3D_OK);
  // The texture's own alpha 128 is scaled by 150/255 to 75, so white over black gives 0x4b.
  EXPECT_TRUE(Near(Pixel(12, 4), 0xff4b4b4bu, 1)) << std::hex << Pixel(12, 4);
  VYRTurnAlphaBlend(0);
  EXPECT_EQ(StateOf(D3DRS_TEXTUREFACTOR), 0xff000000u);
  VYRSetTextureMode(0, 0, 0);
  VYRSetTexture(0, nullptr);
  KZInterfaceClose(texture);
  KZInterfaceClose(half);
}

// Linear fog between start and end of the eye depth.
TEST_F(RenderStates, Fog) {
  FlatScreen();
  D3DMATRIX projection{};
  projection._11 = projection._22 = projection._33 = projection._34 = 1.0f;
  // With these entries a point (x, y, z) becomes x, y, z - 1 with w = z. At depth 60 the corners
  // at 60 divide to 1 and fill the screen, and the depth is 59/60, inside the 0 to 1 range.
  // Because w carries the eye depth, the fog can be measured in the same units as its start and
  // end.
  projection._43 = -1.0f;
  VYRSetProjTransform(&projection);
  VYRSetFog(10.0f, 110.0f, 1.0f, 0xff0000ffu);
  VYRTurnFog(1);
  const float d = 60.0f;
  const std::vector<ColorTexVertex> quad = {{-d, d, d, 0xffff0000u, 0, 0},  {d, d, d, 0xffff0000u, 0, 0},
                                            {-d, -d, d, 0xffff0000u, 0, 0}, {-d, -d, d, 0xffff0000u, 0, 0},
                                            {d, d, d, 0xffff0000u, 0, 0},   {d, -d, d, 0xffff0000u, 0, 0}};
  ASSERT_EQ(Draw(quad), D3D_OK);
  // The fog factor is (110 - 60) / (110 - 10) = 0.5, so half of the red stays and half of the blue
  // fog comes in, 0x80 each. The density of 1 does not count in linear mode.
  EXPECT_TRUE(Near(Pixel(32, 24), 0xff800080u, 2)) << std::hex << Pixel(32, 24);
  VYRTurnFog(0);
}

// The default light shines down and away from the viewer: a face turned up gets
// cos 30 of the diffuse colour, one turned to the viewer only the ambient.
TEST_F(RenderStates, DefaultDirectionalLight) {
  FlatScreen();
  ASSERT_EQ(VYRSetDefaultLight(), D3D_OK);
  D3DMATERIAL9 red{};
  red.Diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
  VYRSetMaterial(&red);
  // The global ambient is black, so any ambient light seen below comes from the light itself.
  VYRSetAmbientColor(0);
  struct NormalVertex {
    float x, y, z, nx, ny, nz, u, v;
  };
  // Builds two triangles, 8 pixels wide and high, with one normal on all six vertices, so the
  // lighting is even over the square and one pixel in the middle stands for it.
  auto quad = [](float left, float nx, float ny, float nz) {
    const float right = left + 8;
    return std::vector<NormalVertex>{{left, 0, 50, nx, ny, nz, 0, 0},  {right, 0, 50, nx, ny, nz, 0, 0},
                                     {left, 8, 50, nx, ny, nz, 0, 0},  {left, 8, 50, nx, ny, nz, 0, 0},
                                     {right, 0, 50, nx, ny, nz, 0, 0}, {right, 8, 50, nx, ny, nz, 0, 0}};
  };
  // The draw call gets only a pointer and a stride, so the declaration chosen here has to match
  // NormalVertex: position, normal, texture coordinates.
  VYRSetSysVertexDeclaration(4);
  VYRBeginScene();
  const std::vector<NormalVertex> up = quad(0, 0, 1, 0);
  const std::vector<NormalVertex> facing = quad(8, 0, 0, -1);
  ASSERT_EQ(VYRDrawPrimitiveUP(up.data(), D3DPT_TRIANGLELIST, 2, sizeof(NormalVertex)), D3D_OK);
  ASSERT_EQ(VYRDrawPrimitiveUP(facing.data(), D3DPT_TRIANGLELIST, 2, sizeof(NormalVertex)), D3D_OK);
  VYREndScene();
  // cos 30 is 0.866, and 0.866 * 255 = 221 = 0xdd. The green and blue of the material are 0.
  EXPECT_TRUE(Near(Pixel(4, 4), 0xffdd0000u, 2)) << std::hex << Pixel(4, 4);
  EXPECT_EQ(Pixel(12, 4), 0xff000000u);
  // The red diffuse stays in the material. A facing square that comes out pure green shows both
  // that the light's ambient counts at one half, 0x80, and that no diffuse light reaches this
  // normal.
  red.Ambient = {0.0f, 1.0f, 0.0f, 1.0f};
  VYRSetMaterial(&red);
  VYRBeginScene();
  ASSERT_EQ(VYRDrawPrimitiveUP(facing.data(), D3DPT_TRIANGLELIST, 2, sizeof(NormalVertex)), D3D_OK);
  VYREndScene();
  EXPECT_TRUE(Near(Pixel(12, 4), 0xff008000u, 2)) << "the light's ambient half: " << std::hex << Pixel(12, 4);
  VYRTurnLighting(0);
}

TEST_F(RenderStates, TransformsAndMaterial) {
  D3DMATRIX kept{};
  // A matrix that is not the identity, so reading it back cannot succeed on a value that was there
  // before.
  kept._11 = 2.0f;
  kept._44 = 1.0f;
  ASSERT_EQ(VYRSetProjTransform(&kept), D3D_OK);
  ASSERT_EQ(VYRSetViewTransform(&kept), D3D_OK);
  D3DMATRIX read{};
  ASSERT_EQ(VYRGetProjTransform(&read), D3D_OK);
  EXPECT_EQ(std::memcmp(&read, &kept, sizeof read), 0);
  ASSERT_EQ(VYRGetViewTransform(&read), D3D_OK);
  EXPECT_EQ(std::memcmp(&read, &kept, sizeof read), 0);
  // Null is refused for projection and view, unlike the world transform below, where it stands for
  // the identity.
  EXPECT_EQ(VYRSetProjTransform(nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(VYRGetViewTransform(nullptr), D3DERR_INVALIDCALL);

  // The world matrix is set to something else first; otherwise the null call could do nothing and
  // still pass.
  ASSERT_EQ(VYRSetWorldTransform(&kept), D3D_OK);
  ASSERT_EQ(VYRSetWorldTransform(nullptr), D3D_OK);
  ASSERT_EQ(VYRGetWorldTransform(&read), D3D_OK);
  EXPECT_EQ(std::memcmp(&read, &Device()->identity, sizeof read), 0) << "null sets the identity";

  ASSERT_EQ(VYRSetMaterial(nullptr), D3D_OK);
  D3DMATERIAL9 material{};
  Direct3D()->GetMaterial(&material);
  // The material used for null is not all zero: its diffuse red, its emissive alpha and its zero
  // power are picked out here.
  EXPECT_EQ(material.Diffuse.r, 1.0f);
  EXPECT_EQ(material.Emissive.a, 1.0f);
  EXPECT_EQ(material.Power, 0.0f);

  D3DVIEWPORT9 viewport{2, 3, 10, 20, 0.0f, 1.0f};
  ASSERT_EQ(VYRSetViewport(&viewport), D3D_OK);
  D3DVIEWPORT9 back{};
  ASSERT_EQ(VYRGetViewport(&back), D3D_OK);
  EXPECT_EQ(back.Y, 3u);
  EXPECT_EQ(back.Height, 20u);

  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  ASSERT_EQ(VYRSetLight(3, &light), D3D_OK);
  ASSERT_EQ(VYRTurnLight(3, 1), D3D_OK);
  BOOL enabled = FALSE;
  Direct3D()->GetLightEnable(3, &enabled);
  EXPECT_TRUE(enabled);

  EXPECT_EQ(VYRSetBackgroundColor(0xff123456u), 0xff123456u);
  ASSERT_EQ(VYRClearDevice(1, 0, 0), 1);
  // A Direct3D clear stops at the viewport, which now covers x 2 to 11 and y 3 to 22. A pixel
  // outside it, such as 0, 0, would not show the new colour.
  EXPECT_EQ(Pixel(5, 5), 0xff123456u) << "inside the viewport";
}

// No fixture here, so no engine is open. The calls that need the device answer D3DERR_INVALIDCALL
// instead of using a null one, while the background colour is still handed back as given.
TEST(RenderStatesWithoutDevice, AnswerInvalidCall) {
  EXPECT_EQ(VYRTurnAlphaBlend(1), D3DERR_INVALIDCALL);
  EXPECT_EQ(VYRSetFog(1, 2, 3, 4), D3DERR_INVALIDCALL);
  EXPECT_EQ(VYRTurnAlphaBlendTransparent(3), D3DERR_INVALIDCALL);
  EXPECT_EQ(VYRSetFlatTransform(640, 480), D3DERR_INVALIDCALL);
  EXPECT_EQ(VYRSetBackgroundColor(7), 7u);
}

}  // namespace
