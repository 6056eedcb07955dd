// Golden pixels of the fixed-function steps: blending, the alpha test, the texture
// stages with their arguments and the texture factor, samplers, fog and point sprites.
#include <cstring>

#include "texture_fixture.h"

namespace d3d9test {
namespace {

// SetRenderState takes each value as a DWORD, so float states such as the fog range and the point
// size travel as their bit pattern. A plain cast would turn 10.0f into the integer 10, whose bits
// read as a float are a number next to zero. memcpy moves the bits without breaking the aliasing
// rules.
DWORD Bits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Holds one texture for a test in texture_, which is taken off stage 0 and released at the end
// even when an ASSERT has cut the test short. Textures kept in local variables are outside this,
// and the tests release them themselves.
class FixedFunctionTest : public TexturedTest {
 protected:
  // A one-texel texture of `argb` on stage 0.
  void BindTexel(D3DCOLOR argb) {
    // With a single texel the coordinates, the filter and the address mode make no difference, so
    // only the stage arithmetic shows in the pixel.
    imagegen::Pixels pixels(1, 1, argb);
    // The pointer is overwritten without a release. A test that calls this more than once has to
    // release the earlier texture first, as the loop of StageCombinersTable does.
    texture_ = MakeTexture(pixels);
    device_->SetTexture(0, texture_);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after SetUp has failed, so either pointer may still be null.
    // The texture leaves the stage before its reference is given up, and both steps come before
    // the base class tears down its own part.
    if (device_ != nullptr) device_->SetTexture(0, nullptr);
    if (texture_ != nullptr) texture_->Release();
    TexturedTest::TearDown();
  }
  // Linear table fog from depth 10 (none) to 110 (all blue).
  void FogLinearlyToBlue() {
    device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    // The share of the surface colour that stays is (110 - depth) / 100, held between 0 and 1.
    // Depth 60 gives 0.5, an even mix with blue; depth 85 gives 0.25; depth 5 gives 1.05, held at
    // 1; depth 200 gives -0.9, held at 0.
    device_->SetRenderState(D3DRS_FOGSTART, Bits(10.0f));
    device_->SetRenderState(D3DRS_FOGEND, Bits(110.0f));
    device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FFu);
  }
  IDirect3DTexture9* texture_ = nullptr;
};

// Every blend factor, as the source's and as the destination's, each giving a pixel no
// other factor gives. The target keeps its alpha (0x20) so the destination-alpha
// factors count; a second, opaque colour parts the saturated alpha from plain alpha.
TEST_F(FixedFunctionTest, BlendingTable) {
  // Channels are multiplied as fractions of 255. The drawn red is 0xC0 = 192 and the drawn alpha
  // 0x40 = 64, so SRCALPHA gives 192 * 64 / 255 = 48 = 0x30 and SRCCOLOR gives 192 * 192 / 255 =
  // 145 = 0x91. A change to one of these colours means working out the expected column again.
  constexpr D3DCOLOR kTarget = 0x202060A0u;
  constexpr D3DCOLOR kDrawn = 0x40C04010u;
  // SRCALPHASAT scales by the smaller of the source alpha and one less the target alpha. For
  // kDrawn that is 64 against 223, the same as SRCALPHA. Here it is 255 against 223, so red
  // becomes 96 * 223 / 255 = 84 = 0x54, where SRCALPHA leaves 0x60.
  constexpr D3DCOLOR kOpaque = 0xFF60A0E0u;
  struct Case {
    const char* name;
    DWORD enable, source, destination;
    D3DCOLOR drawn, expected;
  };
  // A ZERO on one side leaves the other side's factor alone in the result. The first row's factors
  // would keep the target if blending were on, so the drawn colour shows that the enable flag
  // counts. BOTHSRCALPHA weighs the target by one less the source alpha although the destination
  // state says ONE: red is 192 * 64 / 255 + 32 * 191 / 255 = 72 = 0x48.
  const Case cases[] = {
      {"off replaces", FALSE, D3DBLEND_ZERO, D3DBLEND_ONE, kDrawn, 0xC04010u},
      {"ZERO, ZERO", TRUE, D3DBLEND_ZERO, D3DBLEND_ZERO, kDrawn, 0x000000u},
      {"ONE, ZERO", TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, kDrawn, 0xC04010u},
      {"SRCCOLOR, ZERO", TRUE, D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, kDrawn, 0x911001u},
      {"INVSRCCOLOR, ZERO", TRUE, D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, kDrawn, 0x2F300Fu},
      {"SRCALPHA, ZERO", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, kDrawn, 0x301004u},
      {"INVSRCALPHA, ZERO", TRUE, D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO, kDrawn, 0x90300Cu},
      {"DESTALPHA, ZERO", TRUE, D3DBLEND_DESTALPHA, D3DBLEND_ZERO, kDrawn, 0x180802u},
      {"INVDESTALPHA, ZERO", TRUE, D3DBLEND_INVDESTALPHA, D3DBLEND_ZERO, kDrawn, 0xA8380Eu},
      {"DESTCOLOR, ZERO", TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, kDrawn, 0x18180Au},
      {"INVDESTCOLOR, ZERO", TRUE, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, kDrawn, 0xA82806u},
      {"SRCALPHASAT, ZERO: the source alpha is the smaller", TRUE, D3DBLEND_SRCALPHASAT, D3DBLEND_ZERO, kDrawn,
       0x301004u},
      {"SRCALPHASAT, ZERO: one less the target alpha is the smaller", TRUE, D3DBLEND_SRCALPHASAT, D3DBLEND_ZERO,
       kOpaque, 0x548CC4u},
      {"SRCALPHA, ZERO, opaque", TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ZERO, kOpaque, 0x60A0E0u},
      {"BLENDFACTOR, ZERO", TRUE, D3DBLEND_BLENDFACTOR, D3DBLEND_ZERO, kDrawn, 0xC02000u},
      {"INVBLENDFACTOR, ZERO", TRUE, D3DBLEND_INVBLENDFACTOR, D3DBLEND_ZERO, kDrawn, 0x002010u},
      {"ZERO, ONE", TRUE, D3DBLEND_ZERO, D3DBLEND_ONE, kDrawn, 0x2060A0u},
      {"ZERO, SRCCOLOR", TRUE, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, kDrawn, 0x18180Au},
      {"ZERO, INVSRCCOLOR", TRUE, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, kDrawn, 0x084896u},
      {"ZERO, SRCALPHA", TRUE, D3DBLEND_ZERO, D3DBLEND_SRCALPHA, kDrawn, 0x081828u},
      {"ZERO, INVSRCALPHA", TRUE, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, kDrawn, 0x184878u},
      {"ZERO, DESTALPHA", TRUE, D3DBLEND_ZERO, D3DBLEND_DESTALPHA, kDrawn, 0x040C14u},
      {"ZERO, INVDESTALPHA", TRUE, D3DBLEND_ZERO, D3DBLEND_INVDESTALPHA, kDrawn, 0x1C548Cu},
      {"ZERO, DESTCOLOR", TRUE, D3DBLEND_ZERO, D3DBLEND_DESTCOLOR, kDrawn, 0x042464u},
      {"ZERO, INVDESTCOLOR", TRUE, D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, kDrawn, 0x1C3C3Cu},
      {"ZERO, SRCALPHASAT", TRUE, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT, kDrawn, 0x081828u},
      {"ZERO, BLENDFACTOR", TRUE, D3DBLEND_ZERO, D3DBLEND_BLENDFACTOR, kDrawn, 0x203000u},
      {"ZERO, INVBLENDFACTOR", TRUE, D3DBLEND_ZERO, D3DBLEND_INVBLENDFACTOR, kDrawn, 0x0030A0u},
      {"BOTHSRCALPHA overrides the destination", TRUE, D3DBLEND_BOTHSRCALPHA, D3DBLEND_ONE, kDrawn, 0x48587Cu},
      {"BOTHINVSRCALPHA overrides the destination", TRUE, D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ONE, kDrawn, 0x984834u},
  };
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(
      device_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
      D3D_OK);
  IDirect3DSurface9* level = nullptr;
  IDirect3DSurface9* back_buffer = nullptr;
  // GetSurfaceLevel and GetRenderTarget each hand out a reference that the test has to release.
  // The back buffer is kept so that it can be put back at the end.
  ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
  ASSERT_EQ(device_->GetRenderTarget(0, &back_buffer), D3D_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, level), D3D_OK);
  // Red 0xFF, green 0x80 and blue 0x00 weigh the channels by one, about a half and zero. The drawn
  // 0xC0, 0x40, 0x10 become 0xC0, 0x20, 0x00 under BLENDFACTOR and 0x00, 0x20, 0x10 under its
  // inverse.
  device_->SetRenderState(D3DRS_BLENDFACTOR, 0x33FF8000u);
  for (const Case& c : cases) {
    // Blending reads what the target holds, so each row needs a fresh one; otherwise the result of
    // one row would be the destination of the next.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kTarget, 1.0f, 0), D3D_OK);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable);
    device_->SetRenderState(D3DRS_SRCBLEND, c.source);
    device_->SetRenderState(D3DRS_DESTBLEND, c.destination);
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 8, 8, c.drawn), 2), D3D_OK);
    EXPECT_TRUE(Near(Pixel(4, 4), c.expected, 1)) << c.name << ": " << std::hex << Pixel(4, 4);
  }
  // The quads end at 8, so this pixel has only been cleared. Its top byte of 0x20 shows that the
  // target stores alpha, which the DESTALPHA and SRCALPHASAT rows rest on.
  EXPECT_EQ(Pixel(12, 12), kTarget) << "the target keeps its alpha";
  // The target goes off the device and its level is released before the texture, so that the last
  // Release can bring the count to zero.
  ASSERT_EQ(device_->SetRenderTarget(0, back_buffer), D3D_OK);
  back_buffer->Release();
  level->Release();
  EXPECT_EQ(target->Release(), 0u);
}

// Every compare function against a depth of 0.5 written first: nearer, equal and
// farther quads side by side, a pattern only the right function gives.
TEST_F(FixedFunctionTest, DepthCompareTable) {
  struct Case {
    const char* name;
    DWORD function;
    bool passes[3];  // nearer, equal, farther
  };
  const Case cases[] = {
      {"NEVER", D3DCMP_NEVER, {false, false, false}},
      {"LESS", D3DCMP_LESS, {true, false, false}},
      {"EQUAL", D3DCMP_EQUAL, {false, true, false}},
      {"LESSEQUAL", D3DCMP_LESSEQUAL, {true, true, false}},
      {"GREATER", D3DCMP_GREATER, {false, false, true}},
      {"NOTEQUAL", D3DCMP_NOTEQUAL, {true, false, true}},
      {"GREATEREQUAL", D3DCMP_GREATEREQUAL, {false, true, true}},
      {"ALWAYS", D3DCMP_ALWAYS, {true, true, true}},
  };
  const float depths[3] = {0.25f, 0.5f, 0.75f};
  for (const Case& c : cases) {
    ClearTo(kBlack);
    // The base quad has to write its 0.5 in every row, so the function left by the row before is
    // replaced first. A leftover NEVER would keep the quad out, and the three quads would be
    // compared with the cleared depth instead.
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 24, 8, kBlue, 0.5f), 2), D3D_OK);
    device_->SetRenderState(D3DRS_ZFUNC, c.function);
    // The incoming depth stands on the left of the comparison: under LESS, 0.25 < 0.5 turns the
    // first quad red, while 0.5 and 0.75 fail and leave blue. Each quad has its own eight columns,
    // so the depth written by one that passes does not touch the next.
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(i * 8.0f, 0, i * 8.0f + 8, 8, kRed, depths[i]), 2), D3D_OK);
      EXPECT_EQ(Pixel(i * 8 + 4, 4), c.passes[i] ? kRed : kBlue) << c.name << " at depth " << depths[i];
    }
  }
}

// The test compares 8-bit alpha with the 8-bit reference.
TEST_F(FixedFunctionTest, AlphaTestTable) {
  struct Case {
    DWORD function, reference;
    BYTE alphas[4];
    bool passes[4];
  };
  // Alphas on and beside the reference catch a conversion that is off by one step: with
  // GREATEREQUAL and 127, alpha 126 fails and 127 passes. References 0 and 255 cover the ends,
  // where LESSEQUAL 255 lets every alpha through and GREATER 255 lets none.
  const Case cases[] = {
      {D3DCMP_GREATEREQUAL, 127, {126, 127, 128, 255}, {false, true, true, true}},
      {D3DCMP_GREATER, 127, {126, 127, 128, 255}, {false, false, true, true}},
      {D3DCMP_LESSEQUAL, 230, {229, 230, 231, 0}, {true, true, false, true}},
      {D3DCMP_LESS, 1, {0, 1, 2, 255}, {true, false, false, false}},
      {D3DCMP_NOTEQUAL, 0, {0, 1, 128, 255}, {false, true, true, true}},
      {D3DCMP_EQUAL, 255, {0, 254, 255, 128}, {false, false, true, false}},
      {D3DCMP_EQUAL, 77, {76, 77, 78, 0}, {false, true, false, false}},
      {D3DCMP_LESSEQUAL, 255, {0, 128, 254, 255}, {true, true, true, true}},
      {D3DCMP_GREATER, 255, {0, 128, 254, 255}, {false, false, false, false}},
      {D3DCMP_GREATEREQUAL, 0, {0, 1, 128, 255}, {true, true, true, true}},
      {D3DCMP_NEVER, 0, {0, 1, 128, 255}, {false, false, false, false}},
      {D3DCMP_ALWAYS, 255, {0, 1, 128, 255}, {true, true, true, true}},
  };
  device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  for (const Case& c : cases) {
    device_->SetRenderState(D3DRS_ALPHAFUNC, c.function);
    device_->SetRenderState(D3DRS_ALPHAREF, c.reference);
    ClearTo(kBlack);
    for (int i = 0; i < 4; ++i) {
      // The cast comes before the shift because a BYTE is promoted to int, and 255 << 24 does not
      // fit a signed one. The shift binds tighter than the |, so the alpha ends up above a fixed
      // green.
      const D3DCOLOR color = static_cast<D3DCOLOR>(c.alphas[i]) << 24 | 0x00FF00u;
      ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(i * 8.0f, 0, i * 8.0f + 8, 8, color), 2), D3D_OK);
      // Blending is not switched on here, so a quad that passes shows full green even at alpha 0
      // or 1, and one that fails leaves the black of the clear.
      EXPECT_EQ(Pixel(i * 8 + 4, 4) == kGreen, c.passes[i])
          << "function " << c.function << " reference " << c.reference << " alpha " << int(c.alphas[i]);
    }
  }
}

// Stage 0 with a texel and a vertex colour; alpha shows through blending over black.
TEST_F(FixedFunctionTest, StageCombinersTable) {
  struct Case {
    const char* name;
    DWORD color_op, color_arg1, color_arg2, alpha_op, alpha_arg1, alpha_arg2;
    D3DCOLOR factor, texel, diffuse, expected;
  };
  // MODULATE2X of 0x40 and 0x80 is 64 * 128 * 2 / 255 = 64 = 0x40. ADDSIGNED takes a half off the
  // sum, so 0xC0 and 0x80 give 0xC0. SUBTRACT takes the second argument from the first: 0x80 -
  // 0x20 = 0x60. The alpha-replicate row takes its alpha from the vertex, because the texel's 0x40
  // would otherwise count twice and give 0x10.
  const Case cases[] = {
      {"modulate texel by vertex", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
       D3DTA_CURRENT, 0, 0xFF80FF40u, 0xFFFF8080u, 0xFF808020u},
      {"texture alone", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
       D3DTA_CURRENT, 0, 0xFF123456u, 0xFFFFFFFFu, 0xFF123456u},
      {"diffuse alone", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
       D3DTA_DIFFUSE, 0, 0xFF123456u, 0xFF654321u, 0xFF654321u},
      {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, 0, 0xFF404040u,
       0xFF102030u, 0xFF506070u},
      {"add signed", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, 0,
       0xFFC0C0C0u, 0xFF808080u, 0xFFC0C0C0u},
      {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, 0,
       0xFF806040u, 0xFF203040u, 0xFF603000u},
      {"modulate twice", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
       D3DTA_CURRENT, 0, 0xFF404040u, 0xFF808080u, 0xFF404040u},
      {"texture factor colour", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE,
       D3DTA_CURRENT, 0xFF00FF00u, 0xFF123456u, 0xFFFFFFFFu, 0xFF00FF00u},
      {"texture factor alpha times texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE,
       D3DTA_TFACTOR, D3DTA_TEXTURE, 0x96FFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF969696u},
      {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_CURRENT, D3DTOP_SELECTARG1,
       D3DTA_TEXTURE, D3DTA_CURRENT, 0, 0xFF203040u, 0xFFFFFFFFu, 0xFFDFCFBFu},
      {"alpha replicated", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_CURRENT, D3DTOP_SELECTARG2,
       D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0x40FFFFFFu, 0xFFFFFFFFu, 0xFF404040u},
      {"alpha disabled passes the vertex alpha", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE,
       D3DTA_TEXTURE, D3DTA_CURRENT, 0, 0x00FFFFFFu, 0x80FFFFFFu, 0xFF808080u},
  };
  // Over black these factors leave the stage's colour times its alpha, which makes the alpha
  // result readable from the colour: white with an alpha of 0x96 shows as 0x969696.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  for (const Case& c : cases) {
    BindTexel(c.texel);
    device_->SetRenderState(D3DRS_TEXTUREFACTOR, c.factor);
    ASSERT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, c.color_op), D3D_OK) << c.name;
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, c.color_arg1);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, c.color_arg2);
    // In the last row this is DISABLE, with a texel alpha of 0 and a vertex alpha of 0x80. The
    // pixel comes out mid grey; had the texel's alpha been taken, it would be black.
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alpha_op);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alpha_arg1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alpha_arg2);
    ClearTo(kBlack);
    ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, c.diffuse)), D3D_OK);
    EXPECT_TRUE(Near(Pixel(4, 4), c.expected, 2)) << c.name << ": " << std::hex << Pixel(4, 4);
    // Setting texture_ back to null keeps TearDown from releasing it a second time and lets the
    // next BindTexel overwrite it without losing a reference. If an ASSERT leaves the loop early,
    // the pointer is still set and TearDown does this work.
    device_->SetTexture(0, nullptr);
    texture_->Release();
    texture_ = nullptr;
  }
}

// Draws that change only the texture, or switch a stage off and on again, reach GL:
// the units keep what they were given only while it still holds.
TEST_F(FixedFunctionTest, StageChangesBetweenDrawsReachGl) {
  IDirect3DTexture9* red = MakeTexture(imagegen::Pixels(1, 1, 0xFFFF0000u));
  IDirect3DTexture9* blue = MakeTexture(imagegen::Pixels(1, 1, 0xFF0000FFu));
  ClearTo(kBlack);
  // The four quads lie side by side and are read only after the last draw. A change that got lost
  // would show: the second quad would stay red, the third would be green times blue, which is
  // black, and the fourth would be plain white.
  device_->SetTexture(0, red);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, 0xFFFFFFFFu)), D3D_OK);
  device_->SetTexture(0, blue);
  ASSERT_EQ(DrawTextured(TexturedQuad(8, 0, 16, 8, 0xFFFFFFFFu)), D3D_OK);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  ASSERT_EQ(DrawTextured(TexturedQuad(16, 0, 24, 8, 0xFF00FF00u)), D3D_OK);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  ASSERT_EQ(DrawTextured(TexturedQuad(24, 0, 32, 8, 0xFFFFFFFFu)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
  EXPECT_EQ(Pixel(12, 4), 0xFF0000FFu);
  EXPECT_EQ(Pixel(20, 4), 0xFF00FF00u) << "the vertex colour with the stage off";
  EXPECT_EQ(Pixel(28, 4), 0xFF0000FFu) << "the stage back on";
  device_->SetTexture(0, nullptr);
  red->Release();
  blue->Release();
}

// A refusal has two halves, the error code and a state that stays as it was. The last check covers
// the second: COLOROP still reads MODULATE, the default of stage 0, after 24 was turned down.
TEST_F(FixedFunctionTest, UnsupportedStageValuesAreRefused) {
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_COLOROP, 24), D3DERR_INVALIDCALL);   // a bump-mapping operation
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_COLORARG1, 4), D3DERR_INVALIDCALL);  // the specular colour
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR | 0x100), D3DERR_INVALIDCALL);
  // Generated coordinates (camera-space normals) and texture transforms are not drawn.
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0x10000u), D3DERR_INVALIDCALL);
  // Coordinate sets are numbered 0 to 7, so 8 is the first index out of range.
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 8), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1), D3D_OK);
  EXPECT_EQ(device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE), D3D_OK);
  DWORD value = 0;
  device_->GetTextureStageState(0, D3DTSS_TEXCOORDINDEX, &value);
  EXPECT_EQ(value, 1u);
  device_->GetTextureStageState(0, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
}

// Without a texture, a stage whose first colour argument is the texture ends the chain
// (the vertex colour and alpha come through); other stages read opaque black.
TEST_F(FixedFunctionTest, StagesWithoutTexture) {
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  ClearTo(kBlack);
  // Stage 0 is on its default MODULATE with the texture as first argument. The vertex alpha of
  // 0x80 over black halves the channels, so 0x33, 0x66, 0x99 become 0x1A, 0x33, 0x4D. A missing
  // texture read as black would leave the pixel black.
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, 0x80336699u)), D3D_OK);
  EXPECT_TRUE(Near(Pixel(4, 4), 0xFF1A334Du, 1)) << std::hex << Pixel(4, 4);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
  // With the texture moved to the second argument the stage keeps running, and what it reads there
  // counts: ADD puts zero on top of the diffuse colour, and SELECTARG2 below returns the black by
  // itself.
  device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, 0xFF336699u)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xFF336699u) << "diffuse plus black";
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, 0xFF336699u)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), kBlack) << "the missing texture alone";
}

// Stage 1 modulates stage 0's result with a second texture read through coordinate set
// 0; disabling stage 1 (or an earlier stage) ends the chain.
TEST_F(FixedFunctionTest, SecondStageAndCoordinateIndex) {
  // Yellow times cyan leaves the one channel they share, green, so the first draw passes only if
  // both textures take part.
  BindTexel(0xFFFFFF00u);
  imagegen::Pixels second_pixels(1, 1, 0xFF00FFFFu);
  IDirect3DTexture9* second = MakeTexture(second_pixels);
  device_->SetTexture(1, second);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  // Stage 1 reads set 1 by default, but these vertices carry a single set, so it is pointed at set
  // 0.
  device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  ClearTo(kBlack);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, 0xFFFFFFFFu)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), kGreen);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, 0xFFFFFFFFu)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xFFFFFF00u);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  // Stage 1 is on again with its texture still bound, so the plain vertex colour shows that
  // switching off stage 0 stops the stage after it too.
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, 0xFF102030u)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xFF102030u) << "no stage runs: the vertex colour";
  device_->SetTexture(1, nullptr);
  second->Release();
}

// A second stage reads the coordinate set its TEXCOORDINDEX names from pre-transformed
// vertices whose two sets name opposite texels: the texel of that set, not of the other.
TEST_F(FixedFunctionTest, SecondStageReadsTheCoordinatesItNames) {
  // The fields follow the order that the FVF below announces: position with rhw, colour, then two
  // coordinate pairs. The device finds them by that order and steps by sizeof, so the two must
  // change together.
  struct TwoSetVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u0, v0, u1, v1;
  };
  BindTexel(0xFFFFFFFFu);
  imagegen::Pixels halves(2, 1);
  halves.argb = {kBlack, 0xFFFFFFFFu};
  IDirect3DTexture9* second = MakeTexture(halves);
  device_->SetTexture(1, second);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
  for (DWORD set : {1u, 0u}) {
    device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, set);
    for (float u1 : {0.75f, 0.25f}) {
      // The texel centres lie at 0.25 (black) and 0.75 (white), and all four corners carry the
      // same pair, so the whole quad samples one point. With u1 = 0.75, set 1 gives white, while
      // set 0 reads u0 = 0.25 and gives black.
      const float u0 = 1.0f - u1;
      // Direct3D 9 puts pixel centres at whole coordinates, so corners from -0.5 to 7.5 cover
      // exactly the pixels 0 to 7.
      const TwoSetVertex quad[] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, u0, 0.5f, u1, 0.5f},
                                   {7.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, u0, 0.5f, u1, 0.5f},
                                   {-0.5f, 7.5f, 0.5f, 1, 0xFFFFFFFFu, u0, 0.5f, u1, 0.5f},
                                   {7.5f, 7.5f, 0.5f, 1, 0xFFFFFFFFu, u0, 0.5f, u1, 0.5f}};
      // Blue is neither of the texels, so a quad that was not drawn cannot pass for a black one.
      ClearTo(kBlue);
      device_->BeginScene();
      ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TwoSetVertex)), D3D_OK);
      device_->EndScene();
      const float u = set == 1 ? u1 : u0;
      EXPECT_EQ(Pixel(4, 4), u > 0.5f ? 0xFFFFFFFFu : kBlack) << "set " << set << ", u " << u;
    }
  }
  device_->SetTexture(1, nullptr);
  second->Release();
}

// Pixel x samples u = (x + 0.5) / 8 times the case's u. With u running to 2, pixel 4 sits at
// 1.125: wrapped that is 0.125, black; clamped it is the last texel, white; mirrored it is 0.875,
// white. Pixel 6 at 1.625 mirrors to 0.375, black.
TEST_F(FixedFunctionTest, SamplerFiltersAndAddressing) {
  imagegen::Pixels pixels(2, 1);
  pixels.argb = {kBlack, 0xFFFFFFFFu};
  texture_ = MakeTexture(pixels);
  device_->SetTexture(0, texture_);
  struct Case {
    const char* name;
    DWORD filter, address;
    float u;
    D3DCOLOR expected[8];
  };
  const D3DCOLOR b = kBlack, w = 0xFFFFFFFFu;
  const Case cases[] = {
      {"point", D3DTEXF_POINT, D3DTADDRESS_CLAMP, 1.0f, {b, b, b, b, w, w, w, w}},
      {"point wrapped twice", D3DTEXF_POINT, D3DTADDRESS_WRAP, 2.0f, {b, b, w, w, b, b, w, w}},
      {"point clamped beyond", D3DTEXF_POINT, D3DTADDRESS_CLAMP, 2.0f, {b, b, w, w, w, w, w, w}},
      {"point mirrored", D3DTEXF_POINT, D3DTADDRESS_MIRROR, 2.0f, {b, b, w, w, w, w, b, b}},
  };
  for (const Case& c : cases) {
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
    device_->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
    ClearTo(kBlue);
    ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 1, 0xFFFFFFFFu, c.u, 1.0f)), D3D_OK);
    std::vector<D3DCOLOR> row = Read(0, 0, 8, 1);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(row[x], c.expected[x]) << c.name << " x " << x;
  }
  // Linear magnification blends the two texels between their centres.
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  // Pixel 0 lies left of the first texel's centre, so under linear filtering a wrapped address
  // would mix in white from the far side. Clamping keeps both ends pure.
  device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  ClearTo(kBlue);
  ASSERT_EQ(DrawTextured(TexturedQuad(0, 0, 8, 8, 0xFFFFFFFFu)), D3D_OK);
  std::vector<D3DCOLOR> row = Read(0, 4, 8, 5);
  EXPECT_EQ(row[0], kBlack);
  EXPECT_EQ(row[7], w);
  // Pixel 3 is at u = 3.5 / 8 = 0.4375, which is 0.375 of the way from the black centre at 0.25 to
  // the white one at 0.75: 0.375 * 255 = 96 = 0x60. Pixel 4 is 0.625 of the way, which gives 159 =
  // 0x9F.
  EXPECT_TRUE(Near(row[3], 0xFF606060u, 3)) << std::hex << row[3];
  EXPECT_TRUE(Near(row[4], 0xFF9F9F9Fu, 3)) << std::hex << row[4];
}

// Fog depths and the colours a red surface shows at them under FogLinearlyToBlue.
struct FogCase {
  float depth;
  D3DCOLOR expected;
};

// Linear table fog over the eye depth of transformed geometry.
TEST_F(FixedFunctionTest, LinearFogOverEyeDepth) {
  // With row vectors this leaves x and y alone and gives z' = z - 1 and w' = z. After the division
  // the depth is 1 - 1 / z, from 0.8 at 5 to 0.995 at 200, so every case stays inside the depth
  // range, while w carries the eye depth.
  D3DMATRIX projection{};
  projection._11 = projection._22 = 1.0f;
  projection._33 = 1.0f;
  projection._34 = 1.0f;
  projection._43 = -1.0f;
  device_->SetTransform(D3DTS_PROJECTION, &projection);
  FogLinearlyToBlue();
  const FogCase cases[] = {{5.0f, kRed}, {60.0f, 0xFF800080u}, {85.0f, 0xFF4000BFu}, {200.0f, kBlue}};
  for (const FogCase& c : cases) {
    const float d = c.depth;
    // The corners grow with the depth, so dividing by w = d brings them to -1 and 1 and the quad
    // fills the view at every depth. Both triangles run clockwise on the screen, which the default
    // culling keeps.
    const ColorVertex quad[] = {{-d, d, d, kRed},  {d, d, d, kRed}, {-d, -d, d, kRed},
                                {-d, -d, d, kRed}, {d, d, d, kRed}, {d, -d, d, kRed}};
    ClearTo(kBlack);
    device_->SetFVF(kColorFvf);
    device_->BeginScene();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(ColorVertex)), D3D_OK);
    device_->EndScene();
    EXPECT_TRUE(Near(Pixel(32, 24), c.expected, 2)) << "depth " << d << ": " << std::hex << Pixel(32, 24);
  }
  device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
  ClearTo(kBlack);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 8, 8, kRed), 2), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), kRed) << "fog off";
}

// Screen-space vertices are fogged on their eye depth, the reciprocal of their rhw.
TEST_F(FixedFunctionTest, TableFogOfScreenVerticesRunsOnTheirEyeDepth) {
  FogLinearlyToBlue();
  const FogCase cases[] = {{5.0f, kRed}, {60.0f, 0xFF800080u}, {200.0f, kBlue}};
  for (const FogCase& c : cases) {
    std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 64, 48, kRed);
    // Pre-transformed positions are not divided by w, so a new rhw moves nothing on the screen.
    // The z stays the same in each case too: fog taken from z would give one colour for all three.
    for (ScreenVertex& vertex : quad) vertex.rhw = 1.0f / c.depth;
    ClearTo(kBlack);
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, quad, 2), D3D_OK);
    EXPECT_TRUE(Near(Pixel(32, 24), c.expected, 2)) << "depth " << c.depth << ": " << std::hex << Pixel(32, 24);
  }
  device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

// A sprite covers size x size pixels around its point, its texture upright.
TEST_F(FixedFunctionTest, PointSpritesCarryTheirTextureUpright) {
  imagegen::Pixels pixels(2, 2);
  pixels.argb = {kRed, kGreen, kBlue, 0xFFFFFFFFu};
  texture_ = MakeTexture(pixels);
  device_->SetTexture(0, texture_);
  device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
  device_->SetRenderState(D3DRS_POINTSIZE, Bits(8.0f));
  ClearTo(kBlack);
  // The point's own coordinates are 0, 0. If they were used instead of the ones generated across
  // the sprite, the whole square would be red.
  const TexturedVertex point = {19.5f, 11.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
  device_->SetFVF(kTexturedFvf);
  device_->BeginScene();
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
  device_->EndScene();
  EXPECT_EQ(Pixel(17, 9), kRed);
  EXPECT_EQ(Pixel(22, 9), kGreen);
  EXPECT_EQ(Pixel(17, 14), kBlue);
  EXPECT_EQ(Pixel(22, 14), 0xFFFFFFFFu);
  // A size of 8 around 19.5, 11.5 spans 15.5 to 23.5 and 7.5 to 15.5, which holds the pixel
  // centres 16 to 23 and 8 to 15. The two checks after this one look at the columns just outside,
  // 15 and 24.
  EXPECT_EQ(CountOther(16, 8, 24, 16, kBlack), 64) << "eight by eight pixels";
  EXPECT_EQ(Pixel(15, 11), kBlack);
  EXPECT_EQ(Pixel(24, 11), kBlack);
}

}  // namespace
}  // namespace d3d9test
