// D3DX fonts drawn on the device: agreement with GDI measuring, the DT_* placement,
// clipping, Korean text, the device's states around a draw, and device loss.
#include <d3dx9.h>

#include <cstdlib>
#include <fstream>

#include "d3d9_fixture.h"
#include "imagegen.h"

namespace {

// SetUp makes the window at this size and Read sizes its pixel buffer from the same two constants,
// so the two stay in step. The tests' fixed rectangles reach x = 250 and y = 94, which leaves
// little room to shrink the target.
constexpr UINT kTargetWidth = 256;
constexpr UINT kTargetHeight = 96;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

// Each test gets its own window, device and font. The usual path is Clear, then Draw, which opens
// and closes a scene of its own, then Read, which copies the target, then Ink, which boils the
// picture down to its bounding rectangle. InkOf runs the whole chain in one call.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = d3d9test::CreateTestWindow(kTargetWidth, kTargetHeight);
    ASSERT_NE(window_, nullptr) << "a display is needed (run under xvfb-run)";
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d_, nullptr);
    parameters_ = d3d9test::WindowedParameters();
    ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &parameters_, &device_),
              D3D_OK);
    // A positive height asks for the height of the character cell, so one line of text takes 13
    // pixels. The 13s and 26s expected by the tests below all rest on this argument.
    ASSERT_EQ(D3DXCreateFontW(device_, 13, 0, 600, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, u"Verdana", &font_),
              D3D_OK);
  }

  // Runs even when an ASSERT stops SetUp halfway, hence the null checks. The counts must fall to
  // 0, so a test that forgets to release a texture or a declaration fails here and not somewhere
  // later.
  void TearDown() override {
    if (font_ != nullptr) {
      EXPECT_EQ(font_->Release(), 0u);
    }
    if (device_ != nullptr) {
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (direct3d_ != nullptr) direct3d_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  // An ASSERT inside a helper only leaves the helper. A failed clear is reported, but the calling
  // test runs on.
  void Clear() { ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, d3d9test::kBlack, 1.0f, 0), D3D_OK); }

  // The scene is needed because DrawTextW returns 0 outside one. The target is not cleared here,
  // so several calls add up in one picture. The rectangle is a copy, so what DT_CALCRECT would
  // write back is lost to the caller.
  INT Draw(const std::u16string& text, RECT rect, DWORD format, D3DCOLOR color = kWhite) {
    device_->BeginScene();
    INT result = font_->DrawTextW(nullptr, text.c_str(), -1, &rect, format, color);
    device_->EndScene();
    return result;
  }

  imagegen::Pixels Read() {
    imagegen::Pixels pixels(kTargetWidth, kTargetHeight);
    RECT rect{0, 0, kTargetWidth, kTargetHeight};
    EXPECT_EQ(BxD3D9TestReadRenderTarget(device_, &rect, pixels.argb.data()), D3D_OK);
    return pixels;
  }

  // The smallest rectangle holding every pixel that is not black.
  static RECT Ink(const imagegen::Pixels& pixels) {
    // Starts inside out, at {256, 96, -1, -1} for the full target, so the first lit pixel sets all
    // four edges. A black picture leaves right at -1, which the tests read as "nothing was drawn".
    RECT ink{static_cast<LONG>(pixels.width), static_cast<LONG>(pixels.height), -1, -1};
    // Alpha is masked off, so only colour counts as ink. Right and bottom are exclusive: a single
    // lit pixel at (5, 7) gives {5, 7, 6, 8}.
    for (uint32_t y = 0; y < pixels.height; ++y)
      for (uint32_t x = 0; x < pixels.width; ++x)
        if ((pixels.At(x, y) & 0xFFFFFF) != 0) {
          ink.left = std::min<LONG>(ink.left, static_cast<LONG>(x));
          ink.top = std::min<LONG>(ink.top, static_cast<LONG>(y));
          ink.right = std::max<LONG>(ink.right, static_cast<LONG>(x) + 1);
          ink.bottom = std::max<LONG>(ink.bottom, static_cast<LONG>(y) + 1);
        }
    return ink;
  }

  RECT InkOf(const std::u16string& text, RECT rect, DWORD format) {
    Clear();
    Draw(text, rect, format);
    return Ink(Read());
  }

  // Measures through the font's own device context, so GDI gives the width for the same face. With
  // no pointer for the fitted count, the maximum extent of 0 sets no limit.
  int Extent(const std::u16string& text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentExPointW(font_->GetDC(), text.c_str(), static_cast<int>(text.size()), 0, nullptr,
                                      nullptr, &size));
    return size.cx;
  }

  HWND window_ = nullptr;
  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  D3DPRESENT_PARAMETERS parameters_{};
  ID3DXFont* font_ = nullptr;
};

TEST_F(FontTest, TextDrawnInOnePieceEqualsItsPartsPlacedAtTheirMeasuredWidths) {
  const std::u16string first = u"Wrap at", second = u" measured width \ud55c\uae00";
  Clear();
  // With DT_NOCLIP the rectangle only gives the starting point (4, 10), so its zero right and
  // bottom edges cut nothing off.
  Draw(first + second, RECT{4, 10, 0, 0}, DT_NOCLIP);
  imagegen::Pixels whole = Read();
  Clear();
  Draw(first, RECT{4, 10, 0, 0}, DT_NOCLIP);
  // The second piece starts where GDI says the first one ends: a measured width of 45 would put it
  // at x = 49. A fractional advance or kerning across the seam would move pixels and break the
  // equality below.
  Draw(second, RECT{4 + Extent(first), 10, 0, 0}, DT_NOCLIP);
  imagegen::Pixels parts = Read();
  // Two blank pictures would also be equal, so this makes sure that text was really drawn.
  EXPECT_EQ(Ink(whole).right - Ink(whole).left > 100, true);
  EXPECT_TRUE(whole.argb == parts.argb);
  // The ink stays inside the measured box (antialiasing may touch one pixel more).
  RECT ink = Ink(whole);
  EXPECT_GE(ink.left, 4);
  EXPECT_LE(ink.right, 4 + Extent(first + second) + 1);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 10 + 13);
}

TEST_F(FontTest, AlignmentFlagsPlaceTheTextInTheRectangle) {
  // The full block fills its advance from side to side (its antialiased edges may
  // reach one pixel further); every placement moves that ink by whole pixels.
  const std::u16string block = u"\u2588\u2588";
  const int width = Extent(block);
  const RECT rect{40, 20, 200, 90};
  const RECT top_left = InkOf(block, rect, DT_LEFT | DT_TOP | DT_NOCLIP);
  EXPECT_GE(top_left.left, 39);
  EXPECT_LE(top_left.left, 41);
  EXPECT_GE(top_left.right, 39 + width);
  EXPECT_LE(top_left.right, 41 + width);
  EXPECT_GE(top_left.top, 20);
  // How far the ink starts from the rectangle's left edge, between -1 and 1 by the checks above.
  // Added to the expected positions below, it lets them be compared exactly.
  const int bearing = top_left.left - 40;

  // The text box must end at 200, so it starts at 200 - width.
  RECT ink = InkOf(block, rect, DT_RIGHT | DT_NOCLIP);
  EXPECT_EQ(ink.left, 200 - width + bearing);
  EXPECT_EQ(ink.top, top_left.top);
  ink = InkOf(block, rect, DT_CENTER | DT_NOCLIP);
  // The rectangle is 160 wide. For a width of 26 the box starts at 40 + 134 / 2 = 107.
  EXPECT_EQ(ink.left, 40 + (160 - width) / 2 + bearing);
  ink = InkOf(block, rect, DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(ink.top, top_left.top + (70 - 13) / 2);
  ink = InkOf(block, rect, DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
  EXPECT_EQ(ink.top, top_left.top + 70 - 13);
  // DT_SINGLELINE is left out so that the newline still breaks the line. DT_VCENTER must act all
  // the same, on both lines together: (70 - 26) / 2 = 22 rows down.
  ink = InkOf(block + u"\n" + block, rect, DT_CENTER | DT_VCENTER | DT_NOCLIP);
  EXPECT_EQ(ink.top, top_left.top + (70 - 26) / 2) << "two lines centred as a block";
  EXPECT_EQ(ink.left, 40 + (160 - width) / 2 + bearing);
}

TEST_F(FontTest, ReturnsTheTextHeightOrTheOffsetOfItsBottom) {
  // The result counts from the rectangle's top, not from the target's: 13 here, not 23.
  EXPECT_EQ(Draw(u"abc", RECT{0, 10, 100, 90}, 0), 13);
  EXPECT_EQ(Draw(u"abc\ndef", RECT{0, 10, 100, 90}, 0), 26);
  // 67 / 2 = 33 rows above the line and 13 for the line itself give 46.
  EXPECT_EQ(Draw(u"abc", RECT{0, 10, 100, 90}, DT_VCENTER | DT_SINGLELINE), (80 - 13) / 2 + 13);
  EXPECT_EQ(Draw(u"abc", RECT{0, 10, 100, 90}, DT_BOTTOM | DT_SINGLELINE), 80);
  EXPECT_EQ(Draw(u"", RECT{0, 10, 100, 90}, 0), 0);
  RECT outside{0, 0, 100, 50};
  // Calls the font directly, because Draw would open a scene.
  EXPECT_EQ(font_->DrawTextW(nullptr, u"abc", -1, &outside, 0, kWhite), 0) << "outside a scene nothing draws";
}

TEST_F(FontTest, CalcRectMeasuresWithoutDrawing) {
  Clear();
  // Starts with no size, so the right and bottom edges checked below must come from the call: the
  // widest line's width, and 20 + 2 * 13 = 46.
  RECT rect{10, 20, 10, 20};
  device_->BeginScene();
  EXPECT_EQ(font_->DrawTextW(nullptr, u"abc\nabcdef", -1, &rect, DT_CALCRECT, kWhite), 26);
  device_->EndScene();
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 10 + Extent(u"abcdef"));
  EXPECT_EQ(rect.bottom, 46);
  EXPECT_EQ(Ink(Read()).right, -1);
}

TEST_F(FontTest, TextIsClippedToTheRectangleUnlessNoClipIsGiven) {
  const std::u16string text = u"WWWWWWWW";
  // Ten rows are fewer than the line's 13 and thirty columns fewer than eight W's need, so the
  // text is cut on the right and at the bottom.
  RECT ink = InkOf(text, RECT{20, 20, 50, 30}, 0);
  EXPECT_EQ(ink.left, 20);
  EXPECT_EQ(ink.right, 50);
  EXPECT_EQ(ink.bottom, 30);
  ink = InkOf(text, RECT{20, 20, 50, 30}, DT_NOCLIP);
  EXPECT_GT(ink.right, 60);
  EXPECT_GT(ink.bottom, 30);
}

TEST_F(FontTest, KoreanTextFromTheAnsiCodePageDrawsWithTheKoreanFace) {
  const char cp949[] = "\xC7\xD1\xB1\xB9\xBE\xEE";  // three Hangul syllables in CP949
  char16_t wide[8] = {};
  // A length of -1 includes the terminator, so three syllables give 3 + 1 = 4. This holds only
  // while the ANSI code page is 949.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, cp949, -1, wide, 8), 4);
  EXPECT_EQ(wide[0], 0xD55C);
  Clear();
  Draw(wide, RECT{10, 10, 0, 0}, DT_NOCLIP);
  imagegen::Pixels korean = Read();
  Clear();
  Draw(u"\uE000\uE000\uE000", RECT{10, 10, 0, 0}, DT_NOCLIP);  // characters no face has: boxes
  imagegen::Pixels boxes = Read();
  RECT ink = Ink(korean);
  EXPECT_GT(ink.right - ink.left, 24);
  EXPECT_GT(ink.bottom - ink.top, 8);
  // Had the syllables fallen back to the missing-character box, the two pictures would match.
  EXPECT_FALSE(korean.argb == boxes.argb);
  // Set this variable to a path to get a PNG sample for looking at. The checks are done by now, so
  // the picture does not affect them.
  if (const char* dump = std::getenv("BX_FONT_PICTURE")) {
    Clear();
    Draw(u"Verdana 13/600: Wrap at width", RECT{4, 4, 0, 0}, DT_NOCLIP);
    Draw(wide + std::u16string(u" \ud14d\uc2a4\ud2b8 (CP949)"), RECT{4, 24, 0, 0}, DT_NOCLIP, 0xFFFFD080u);
    Draw(u"centre\nof the box", RECT{4, 40, 250, 94}, DT_CENTER | DT_VCENTER, 0xFF80FF80u);
    std::ofstream(dump, std::ios::binary) << imagegen::WritePng(Read());
  }
}

TEST_F(FontTest, TheDeviceStatesAreAsBeforeAfterADraw) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  device_->SetTexture(0, texture);
  device_->SetFVF(d3d9test::kScreenFvf);
  // Blending off and depth on are the device's defaults, while the colour operation and the filter
  // below are not. A draw that went back to defaults instead of restoring the states would fail on
  // those two.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device_->SetRenderState(D3DRS_ZENABLE, TRUE);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  EXPECT_EQ(Draw(u"abc", RECT{0, 0, 100, 50}, 0), 13);

  IDirect3DBaseTexture9* bound = nullptr;
  device_->GetTexture(0, &bound);
  EXPECT_EQ(bound, texture);
  // GetTexture added a reference; kept, it would outlive the test's own release.
  if (bound != nullptr) bound->Release();
  DWORD value = 0;
  device_->GetFVF(&value);
  EXPECT_EQ(value, d3d9test::kScreenFvf);
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(FALSE));
  device_->GetRenderState(D3DRS_ZENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(TRUE));
  device_->GetTextureStageState(0, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_SELECTARG2));
  device_->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));

  // A vertex declaration comes back the same way.
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  device_->SetVertexDeclaration(declaration);
  Draw(u"abc", RECT{0, 0, 100, 50}, 0);
  IDirect3DVertexDeclaration9* current = nullptr;
  device_->GetVertexDeclaration(&current);
  EXPECT_EQ(current, declaration);
  device_->GetFVF(&value);
  // A declaration set directly has no FVF code, so 0 is expected. Restoring only the FVF after a
  // draw would lose the declaration.
  EXPECT_EQ(value, 0u);
  if (current != nullptr) current->Release();
  // Setting an FVF replaces the declaration, and the null texture empties the stage, so neither
  // object is still bound when the test lets go of it.
  device_->SetFVF(d3d9test::kScreenFvf);
  declaration->Release();
  device_->SetTexture(0, nullptr);
  texture->Release();
}

TEST_F(FontTest, ALostFontDrawsNothingUntilItIsResetAndDoesNotHoldTheDeviceReset) {
  // Drawing once first means the font has been used before it is told of the loss.
  ASSERT_EQ(Draw(u"abc", RECT{0, 0, 100, 50}, 0), 13);
  ASSERT_EQ(font_->OnLostDevice(), D3D_OK);
  Clear();
  EXPECT_EQ(Draw(u"abc", RECT{0, 0, 100, 50}, 0), 0);
  EXPECT_EQ(Ink(Read()).right, -1);
  // Direct3D 9 refuses a reset while resources in the default pool are alive, so success shows
  // that OnLostDevice let go of any the font had. OnResetDevice must come after this.
  ASSERT_EQ(device_->Reset(&parameters_), D3D_OK);
  ASSERT_EQ(font_->OnResetDevice(), D3D_OK);
  Clear();
  EXPECT_EQ(Draw(u"abc", RECT{0, 0, 100, 50}, 0), 13);
  EXPECT_NE(Ink(Read()).right, -1);
}

TEST(FontCreation, RefusesMissingArguments) {
  ID3DXFont* font = nullptr;
  // The missing device is the fault tried here; the out pointer must stay null.
  EXPECT_EQ(D3DXCreateFontW(nullptr, 13, 0, 400, 0, FALSE, 1, 0, 0, 0, u"Verdana", &font), D3DERR_INVALIDCALL);
  EXPECT_EQ(font, nullptr);
}

}  // namespace
