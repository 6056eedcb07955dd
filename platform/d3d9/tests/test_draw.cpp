// Geometry drawn through the device lands on the pixels Direct3D puts it on.
#include "d3d9_fixture.h"

namespace d3d9test {
namespace {

// Draws small shapes through the fixture's device and reads pixels back to check where they land,
// in what colour, and whether a draw is accepted at all. Most tests follow one path: clear to a
// known colour, set the vertex format and sources, draw inside BeginScene and EndScene, then
// compare pixels. Table-driven tests repeat that path per case, and render states carry over from
// one case to the next unless set again. Draw counters kept by the device are compared as
// differences between two snapshots, which also shows that refused draws are not counted.
class DrawTest : public DeviceTest {};

// Takes a snapshot of the device's running counters. They keep growing over the device's life, so
// callers subtract an earlier snapshot from a later one. If the query fails, the test is marked
// failed and whatever is in the zero-initialised struct is returned.
BxD3D9DrawCounts DrawCounts(IDirect3DDevice9* device) {
  BxD3D9DrawCounts counts{};
  EXPECT_EQ(BxD3D9TestDrawCounts(device, &counts), D3D_OK);
  return counts;
}

// Every primitive form fills the rectangle [8, 40) x [4, 28) with red on black, and is
// counted as one draw of its call with its two triangles.
TEST_F(DrawTest, PrimitiveFormsFillTheirPixels) {
  // Direct3D 9 puts pixel centres at whole coordinates, so edges are moved half a pixel up and
  // left: 8 - 0.5 = 7.5 and 40 - 0.5 = 39.5 cover the centres 8 to 39 and leave 40 out.
  const float l = 7.5f, t = 3.5f, r = 39.5f, b = 27.5f;
  const std::vector<ScreenVertex> corners = {
      {l, t, 0.5f, 1.0f, kRed}, {r, t, 0.5f, 1.0f, kRed}, {l, b, 0.5f, 1.0f, kRed}, {r, b, 0.5f, 1.0f, kRed}};
  // A fan walks round the outline, so the last two corners swap places compared with the strip
  // order: its triangles are top left, top right, bottom right, and top left, bottom right, bottom
  // left.
  const std::vector<ScreenVertex> fan = {corners[0], corners[1], corners[3], corners[2]};
  // Both triangles run clockwise on screen, (0, 1, 2) and (2, 1, 3), so the default culling keeps
  // them.
  const std::vector<WORD> list_indices = {0, 1, 2, 2, 1, 3};
  const std::vector<WORD> strip_indices = {0, 1, 2, 3};

  struct Case {
    const char* name;
    int call;  // its index in BxD3D9DrawCounts::calls
    std::function<HRESULT()> draw;
  };
  // The call index is 0 for DrawPrimitive, 1 for DrawIndexedPrimitive, 2 for DrawPrimitiveUP and 3
  // for DrawIndexedPrimitiveUP.
  const std::vector<Case> cases = {
      {"list UP", 2, [&] { return DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(8, 4, 40, 28, kRed), 2); }},
      {"strip UP", 2, [&] { return DrawScreen(D3DPT_TRIANGLESTRIP, corners, 2); }},
      {"fan UP", 2, [&] { return DrawScreen(D3DPT_TRIANGLEFAN, fan, 2); }},
      {"indexed list UP", 3,
       [&] {
         device_->SetFVF(kScreenFvf);
         device_->BeginScene();
         HRESULT result = device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, list_indices.data(),
                                                          D3DFMT_INDEX16, corners.data(), sizeof(ScreenVertex));
         device_->EndScene();
         return result;
       }},
      {"list buffer", 0,
       [&] {
         std::vector<ScreenVertex> quad = ScreenQuad(8, 4, 40, 28, kRed);
         IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(quad.data(), sizeof(ScreenVertex) * 6);
         device_->SetFVF(kScreenFvf);
         device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
         device_->BeginScene();
         HRESULT result = device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
         device_->EndScene();
         buffer->Release();
         return result;
       }},
      {"indexed strip buffer", 1,
       [&] {
         IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(corners.data(), sizeof(ScreenVertex) * 4);
         IDirect3DIndexBuffer9* indices = MakeIndexBuffer(strip_indices);
         device_->SetFVF(kScreenFvf);
         device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
         device_->SetIndices(indices);
         device_->BeginScene();
         HRESULT result = device_->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2);
         device_->EndScene();
         buffer->Release();
         indices->Release();
         return result;
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ClearTo(kBlack);
    const BxD3D9DrawCounts before = DrawCounts(device_);
    ASSERT_EQ(test.draw(), D3D_OK);
    ExpectRectangle(8, 4, 40, 28, kRed, kBlack);
    const BxD3D9DrawCounts after = DrawCounts(device_);
    // All four slots are compared, so a draw counted under the wrong call, or under two calls,
    // fails as well as one not counted.
    for (int call = 0; call < 4; ++call)
      EXPECT_EQ(after.calls[call] - before.calls[call], call == test.call ? 1u : 0u) << "call " << call;
    EXPECT_EQ(after.primitives - before.primitives, 2u);
  }
}

// Draws made with alpha blending or the alpha test on are counted apart as well, by
// the states in force when each is made.
TEST_F(DrawTest, BlendedAndAlphaTestedDrawsAreCountedApart) {
  struct Case {
    DWORD blend;
    DWORD test;
  };
  // The two extra counters are independent: with both states on, the same two triangles raise each
  // of them by 2, while the total still rises by 2 and not by 4.
  for (const Case& test : {Case{FALSE, FALSE}, Case{TRUE, FALSE}, Case{FALSE, TRUE}, Case{TRUE, TRUE}}) {
    SCOPED_TRACE(testing::Message() << "blend " << test.blend << ", alpha test " << test.test);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, test.blend);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, test.test);
    const BxD3D9DrawCounts before = DrawCounts(device_);
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(8, 4, 40, 28, kRed), 2), D3D_OK);
    const BxD3D9DrawCounts after = DrawCounts(device_);
    EXPECT_EQ(after.primitives - before.primitives, 2u);
    EXPECT_EQ(after.blended_primitives - before.blended_primitives, test.blend ? 2u : 0u);
    EXPECT_EQ(after.alpha_tested_primitives - before.alpha_tested_primitives, test.test ? 2u : 0u);
  }
}

// Rows are read from the top, and Present shows the top row at the top of the window.
TEST_F(DrawTest, TopRowIsTopOfTargetAndWindow) {
  ClearTo(kBlack);
  // The quad is one pixel high, so a target read upside down would show black at (0, 0).
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, kWidth, 1, kGreen), 2), D3D_OK);
  EXPECT_EQ(Pixel(0, 0), kGreen);
  EXPECT_EQ(Pixel(0, 1), kBlack);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // The window's GL rows run from its bottom. llvmpipe keeps the window's back
  // buffer as it was presented (its front buffer cannot be read back under Xvfb).
  GLubyte top[4] = {};
  GLubyte below[4] = {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // GL counts rows from the bottom, so the window's top row is kHeight - 1 and the one below it
  // kHeight - 2. Byte 1 of the RGBA result is green, which is 0xFF in the drawn row and 0 in the
  // black one.
  glReadPixels(0, kHeight - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
  glReadPixels(0, kHeight - 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, below);
  EXPECT_EQ(top[1], 0xFF);
  EXPECT_EQ(below[1], 0x00);
}

// Screen-space quads drawn with the half-pixel rule cover whole pixels exactly, both
// pre-transformed and through an orthographic projection of the target in pixels.
TEST_F(DrawTest, ScreenSpaceQuadsLandOnExactPixels) {
  const D3DCOLOR kTeal = 0xFF208080u;
  ClearTo(kBlack);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(3, 5, 13, 9, kTeal), 2), D3D_OK);
  ExpectRectangle(3, 5, 13, 9, kTeal, kBlack);

  // x from 0 to the width, y from the height up to 0, depth 0 to 100.
  D3DMATRIX flat{};
  // Direct3D multiplies row vectors, so the offsets sit in the fourth row. x = 0 gives -1 and x =
  // kWidth gives 2 - 1 = 1; y = 0 gives 1, the top of clip space, and y = kHeight gives -1. The
  // quad's depth of 1 becomes 0.01, inside the clip range.
  flat._11 = 2.0f / kWidth;
  flat._22 = -2.0f / kHeight;
  flat._33 = 1.0f / 100.0f;
  flat._41 = -1.0f;
  flat._42 = 1.0f;
  flat._44 = 1.0f;
  ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &flat), D3D_OK);
  // Lighting is on by default. These vertices have no normal and no light is enabled, so without
  // this the quad would come out black instead of in its vertex colour.
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  // The same half-pixel shift as for pre-transformed vertices, now applied before the projection:
  // 19.5 to 30.5 covers columns 20 to 30, and 10.5 to 29.5 covers rows 11 to 29.
  const float l = 20 - 0.5f, t = 11 - 0.5f, r = 31 - 0.5f, b = 30 - 0.5f;
  const ColorVertex quad[] = {{l, t, 1, kTeal}, {r, t, 1, kTeal}, {l, b, 1, kTeal},
                              {l, b, 1, kTeal}, {r, t, 1, kTeal}, {r, b, 1, kTeal}};
  ClearTo(kBlack);
  device_->SetFVF(kColorFvf);
  device_->BeginScene();
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(ColorVertex)), D3D_OK);
  device_->EndScene();
  ExpectRectangle(20, 11, 31, 30, kTeal, kBlack);
}

// Each user-memory draw shows its own vertices, when one holds more than any before
// (the device's copy of them grows) and when a smaller one follows.
TEST_F(DrawTest, UserMemoryDrawsOfGrowingSizeShowTheirOwnVertices) {
  struct Draw {
    D3DCOLOR color;
    UINT quads;
  };
  // At six vertices a quad the draws hold 6, 2400, 6 and 12000 vertices. Neighbouring draws differ
  // in colour, so vertices left over from the draw before would show: the third must be blue
  // although 2400 green ones came just ahead of it.
  for (const Draw& draw : {Draw{kRed, 1}, Draw{kGreen, 400}, Draw{kBlue, 1}, Draw{kRed, 2000}}) {
    std::vector<ScreenVertex> vertices;
    for (UINT quad = 0; quad < draw.quads; ++quad) {
      const std::vector<ScreenVertex> whole = ScreenQuad(0, 0, kWidth, kHeight, draw.color);
      vertices.insert(vertices.end(), whole.begin(), whole.end());
    }
    ClearTo(kBlack);
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, vertices, draw.quads * 2), D3D_OK);
    ExpectRectangle(0, 0, kWidth, kHeight, draw.color, kBlack);
  }
}

// D3DCOLOR values are stored B, G, R, A in memory and come back unchanged.
TEST_F(DrawTest, VertexColoursKeepTheirChannels) {
  // The first colour has a different value in each channel, so a mix-up cannot hide: with red and
  // blue swapped, 0xFF102030 would come back as 0xFF302010. The pure colours that follow test one
  // channel at a time.
  const D3DCOLOR colors[] = {0xFF102030u, 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFFA0B0C0u};
  for (D3DCOLOR color : colors) {
    ClearTo(kBlack);
    ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 8, 8, color), 2), D3D_OK);
    EXPECT_EQ(Pixel(4, 4), color);
  }
}

// Direct3D culls counter-clockwise triangles (as seen on screen) by default.
TEST_F(DrawTest, CullingFollowsScreenWinding) {
  const std::vector<ScreenVertex> clockwise = {
      {10, 10, 0.5f, 1, kRed}, {30, 10, 0.5f, 1, kRed}, {10, 30, 0.5f, 1, kRed}};
  // Swapping the last two vertices keeps the same area and reverses the winding.
  const std::vector<ScreenVertex> counter = {clockwise[0], clockwise[2], clockwise[1]};
  struct Case {
    DWORD cull;
    bool clockwise_shown;
    bool counter_shown;
  };
  // The cull mode names the winding that is removed, so D3DCULL_CCW leaves the clockwise triangle
  // visible and D3DCULL_CW the other one.
  const Case cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.cull);
    device_->SetRenderState(D3DRS_CULLMODE, test.cull);
    for (bool turn : {true, false}) {
      ClearTo(kBlack);
      ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, turn ? clockwise : counter, 1), D3D_OK);
      // The slanted edge follows x + y = 40, and 13 + 13 = 26 lies well inside it for both
      // windings.
      EXPECT_EQ(Pixel(13, 13) == kRed, turn ? test.clockwise_shown : test.counter_shown);
    }
    // The same through the transform pipeline: y grows upwards in clip space.
    const ColorVertex transformed[] = {{-0.5f, 0.5f, 0.5f, kRed}, {0.5f, 0.5f, 0.5f, kRed}, {-0.5f, -0.5f, 0.5f, kRed}};
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetFVF(kColorFvf);
    ClearTo(kBlack);
    device_->BeginScene();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, transformed, sizeof(ColorVertex)), D3D_OK);
    device_->EndScene();
    // The slanted edge passes through the centre of the target, and this pixel lies up and to the
    // left of it, inside the triangle. Its corners run clockwise on screen, so it must show and
    // vanish together with the clockwise one above.
    EXPECT_EQ(Pixel(kWidth / 2 - 8, kHeight / 2 - 6) == kRed, test.clockwise_shown);
  }
}

// Clip depth runs from 0 to 1: both ends are drawn, anything outside is clipped, and
// the depth test keeps the nearer surface.
TEST_F(DrawTest, DepthRangeIsZeroToOne) {
  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetFVF(kColorFvf);
  struct Case {
    float z;
    bool shown;
  };
  // The transforms are still the identity, so w is 1 and z is the clip depth itself. A clip range
  // of -1 to 1, as GL uses by default, would wrongly let the quad at -0.01 through.
  const Case cases[] = {{0.0f, true}, {0.999f, true}, {-0.01f, false}, {1.01f, false}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.z);
    const ColorVertex quad[] = {
        {-1, 1, test.z, kRed}, {1, 1, test.z, kRed}, {-1, -1, test.z, kRed}, {1, -1, test.z, kRed}};
    ClearTo(kBlack);
    device_->BeginScene();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex)), D3D_OK);
    device_->EndScene();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2) == kRed, test.shown);
  }

  ClearTo(kBlack);
  // Green lies at depth 0.25 and blue at 0.75, overlapping from 8 to 16. At (12, 12) blue is
  // farther away and loses although it is drawn later; at (20, 20) it has no rival.
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 16, 16, kGreen, 0.25f), 2), D3D_OK);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(8, 8, 24, 24, kBlue, 0.75f), 2), D3D_OK);
  EXPECT_EQ(Pixel(12, 12), kGreen);
  EXPECT_EQ(Pixel(20, 20), kBlue);
  // With the comparison reversed, red at 0.5 passes over green (0.5 > 0.25) at (4, 4) but fails
  // against blue (0.5 < 0.75) at (20, 20). This relies on the depths stored by the two draws
  // before, so there must be no clear in between.
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 24, 24, kRed, 0.5f), 2), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), kRed);
  EXPECT_EQ(Pixel(20, 20), kBlue);
}

// Clears and transformed geometry keep to the viewport; pre-transformed positions
// count from the target's corner and are cut at the viewport.
TEST_F(DrawTest, ViewportBoundsClearsAndDraws) {
  ClearTo(kBlack);
  // Origin (16, 8) and size 32 x 24 give the rectangle [16, 48) x [8, 32). A Clear without
  // rectangles fills just that part of the target.
  D3DVIEWPORT9 viewport{16, 8, 32, 24, 0.0f, 1.0f};
  ASSERT_EQ(device_->SetViewport(&viewport), D3D_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0), D3D_OK);
  ExpectRectangle(16, 8, 48, 32, kBlue, kBlack);

  // This quad starts at the target's corner, outside the viewport, so what remains of it is [16,
  // 24) x [8, 16): (20, 12) turns green, while (12, 4) is inside the quad but cut off.
  ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, ScreenQuad(0, 0, 24, 16, kGreen), 2), D3D_OK);
  EXPECT_EQ(Pixel(20, 12), kGreen);
  EXPECT_EQ(Pixel(12, 4), kBlack);

  device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  device_->SetFVF(kColorFvf);
  // Clip corners at -1 and 1 map to the viewport's edges rather than the target's, so this strip
  // fills exactly the viewport.
  const ColorVertex whole[] = {{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}, {1, -1, 0.5f, kRed}};
  device_->BeginScene();
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, whole, sizeof(ColorVertex)), D3D_OK);
  device_->EndScene();
  ExpectRectangle(16, 8, 48, 32, kRed, kBlack);

  // Clear rectangles are given as left, top, right, bottom in target pixels and are cut to the
  // viewport: the first shrinks to [16, 20) x [8, 10), the second to [40, 48) x [28, 32). (30, 20)
  // is in neither and stays red.
  const D3DRECT parts[] = {{0, 0, 20, 10}, {40, 28, 64, 48}};
  ASSERT_EQ(device_->Clear(2, parts, D3DCLEAR_TARGET, kGreen, 1.0f, 0), D3D_OK);
  EXPECT_EQ(Pixel(17, 9), kGreen);
  EXPECT_EQ(Pixel(10, 5), kBlack);
  EXPECT_EQ(Pixel(45, 30), kGreen);
  EXPECT_EQ(Pixel(50, 40), kBlack);
  EXPECT_EQ(Pixel(30, 20), kRed);

  // The right edge would be 40 + 32 = 72, past the target's width; such a viewport is refused, not
  // trimmed.
  D3DVIEWPORT9 outside{40, 0, 32, 24, 0.0f, 1.0f};
  EXPECT_EQ(device_->SetViewport(&outside), D3DERR_INVALIDCALL);
}

// The base vertex moves every index; several streams feed one vertex.
TEST_F(DrawTest, BaseVertexAndStreams) {
  std::vector<ScreenVertex> vertices;
  // Makes vertices 0 to 3 a red square at x = 0 and 4 to 7 a green one at x = 32, each in the
  // order top left, top right, bottom left, bottom right.
  for (D3DCOLOR color : {kRed, kGreen}) {
    float left = color == kRed ? 0.0f : 32.0f;
    for (float y : {-0.5f, 15.5f})
      for (float x : {left - 0.5f, left + 15.5f}) vertices.push_back({x, y, 0.5f, 1.0f, color});
  }
  IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(vertices.data(), sizeof(ScreenVertex) * 8);
  IDirect3DIndexBuffer9* indices = MakeIndexBuffer({0, 1, 2, 2, 1, 3});
  device_->SetFVF(kScreenFvf);
  device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
  device_->SetIndices(indices);
  ClearTo(kBlack);
  device_->BeginScene();
  // Base vertex 4 turns indices 0 to 3 into vertices 4 to 7, so the green square appears and the
  // red one does not.
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
  device_->EndScene();
  ExpectRectangle(32, 0, 48, 16, kGreen, kBlack);
  indices->Release();
  // Indices in a run from a first one draw those vertices in order, moved by the base.
  indices = MakeIndexBuffer({9, 1, 2, 3, 4});
  device_->SetIndices(indices);
  ClearTo(kBlack);
  device_->BeginScene();
  // Starting at index 1 skips the 9, which with the base would point past the eight vertices. The
  // run 1, 2, 3, 4 plus base 3 gives vertices 4 to 7, the green strip. With base 5 it would give 6
  // to 9, beyond the last vertex, 7.
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 3, 0, 4, 1, 2), D3D_OK);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 5, 0, 4, 1, 2), D3DERR_INVALIDCALL)
      << "a run past the vertices is refused as any index is";
  device_->EndScene();
  ExpectRectangle(32, 0, 48, 16, kGreen, kBlack);
  buffer->Release();
  indices->Release();

  // Positions in stream 0 at an offset, colours in stream 1.
  const float positions[] = {0, 0, 0, 0, -0.5f, -0.5f, 0.5f, 1, 7.5f, -0.5f, 0.5f, 1, -0.5f, 7.5f, 0.5f, 1};
  const D3DCOLOR colors[] = {kBlue, kBlue, kBlue};
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                        {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  IDirect3DVertexBuffer9* position_buffer = MakeVertexBuffer(positions, sizeof positions);
  IDirect3DVertexBuffer9* color_buffer = MakeVertexBuffer(colors, sizeof colors);
  device_->SetVertexDeclaration(declaration);
  // The offset of 16 bytes steps over the four leading zeros, so the first vertex read is (-0.5,
  // -0.5). The triangle's legs are eight pixels long, which puts (1, 1) inside and (7, 7) beyond
  // its slanted edge.
  device_->SetStreamSource(0, position_buffer, 16, 16);
  device_->SetStreamSource(1, color_buffer, 0, 4);
  ClearTo(kBlack);
  device_->BeginScene();
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
  device_->EndScene();
  EXPECT_EQ(Pixel(1, 1), kBlue);
  EXPECT_EQ(Pixel(7, 7), kBlack);
  declaration->Release();
  position_buffer->Release();
  color_buffer->Release();
}

// Draws that would read outside the caller's vertices or indices fail and draw nothing.
TEST_F(DrawTest, OutOfRangeDrawsAreRefused) {
  std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 8, 8, kRed);
  IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(quad.data(), sizeof(ScreenVertex) * 6);
  // Seven indices over six vertices: the last index, 6, is valid to fetch but points one past the
  // last vertex.
  IDirect3DIndexBuffer9* indices = MakeIndexBuffer({0, 1, 2, 3, 4, 5, 6});
  const WORD far_index[] = {0, 1, 6};
  const D3DVERTEXELEMENT9 two_streams[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                           {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                           D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(two_streams, &declaration), D3D_OK);

  struct Case {
    const char* name;
    std::function<HRESULT()> draw;
  };
  // A triangle needs three entries. Starting at vertex 4 needs 4 to 6, and three triangles need
  // nine vertices, but there are six. Indices 4 to 6 end in the value 6; indices 6 to 8 run off a
  // buffer of seven. Base -1 turns index 0 into -1, and base 4 turns 0, 1, 2 into 4, 5, 6.
  const std::vector<Case> cases = {
      {"start past the end", [&] { return device_->DrawPrimitive(D3DPT_TRIANGLELIST, 4, 1); }},
      {"too many primitives", [&] { return device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 3); }},
      {"index past the vertices", [&] { return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 4, 1); }},
      {"indices past their buffer", [&] { return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 6, 1); }},
      {"negative base vertex", [&] { return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, -1, 0, 6, 0, 1); }},
      {"base vertex past the end", [&] { return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 6, 0, 1); }},
      {"user index outside its range",
       [&] {
         return device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 6, 1, far_index, D3DFMT_INDEX16, quad.data(),
                                                sizeof(ScreenVertex));
       }},
      {"stride below the vertex", [&] { return device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad.data(), 12); }},
      {"unknown primitive type", [&] { return device_->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(7), 0, 1); }},
      {"user memory from two streams",
       [&] {
         // User memory feeds a single stream, while this declaration takes its colour from stream
         // 1. The screen format is put back afterwards, so that later cases are refused for their
         // own reason.
         device_->SetVertexDeclaration(declaration);
         HRESULT result = device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad.data(), sizeof(ScreenVertex));
         device_->SetFVF(kScreenFvf);
         return result;
       }},
      {"stream unset",
       [&] {
         device_->SetVertexDeclaration(declaration);
         HRESULT result = device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
         device_->SetFVF(kScreenFvf);
         return result;
       }},
      {"no vertex format",
       [&] {
         device_->SetVertexDeclaration(nullptr);
         HRESULT result = device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
         device_->SetFVF(kScreenFvf);
         return result;
       }},
  };
  ClearTo(kBlack);
  device_->SetFVF(kScreenFvf);
  device_->SetIndices(indices);
  const BxD3D9DrawCounts before = DrawCounts(device_);
  device_->BeginScene();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Rebound for each case because a draw from user memory leaves stream 0 unset in Direct3D 9.
    // Without this, the cases after one would be refused for the missing stream and prove nothing.
    device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    EXPECT_EQ(test.draw(), D3DERR_INVALIDCALL);
  }
  device_->EndScene();
  EXPECT_EQ(CountOther(0, 0, kWidth, kHeight, kBlack), 0);
  const BxD3D9DrawCounts after = DrawCounts(device_);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0) << "a refused draw was counted";
  // The arguments, format and stream are valid here, so the missing scene is the reason for the
  // refusal.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "outside a scene";
  declaration->Release();
  buffer->Release();
  indices->Release();
}

// Indices rewritten through a lock are the ones drawn and checked, though the same run
// of them was drawn before.
TEST_F(DrawTest, RewrittenIndicesAreDrawnAndChecked) {
  std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 16, 16, kRed);
  IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(quad.data(), sizeof(ScreenVertex) * 6);
  IDirect3DIndexBuffer9* indices = MakeIndexBuffer({0, 1, 2, 3, 4, 5});
  device_->SetFVF(kScreenFvf);
  device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
  device_->SetIndices(indices);
  struct Case {
    const char* name;
    std::vector<WORD> run;  // the buffer's first three indices
    HRESULT result;
    bool upper_left_drawn;  // the quad's first triangle
    bool lower_right_drawn;
  };
  // The third run has index 6 where six vertices end at 5. The fourth repeats the first, showing
  // that a refusal does not stick once the indices are valid again.
  const Case cases[] = {
      {"as made", {0, 1, 2}, D3D_OK, true, false},
      {"the other triangle's", {3, 4, 5}, D3D_OK, false, true},
      {"one past the vertices", {3, 4, 6}, D3DERR_INVALIDCALL, false, false},
      {"back within them", {0, 1, 2}, D3D_OK, true, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    void* bytes = nullptr;
    // Six bytes are the first three 16-bit indices. The draw below asks for the same run in every
    // pass, so a result remembered from an earlier pass would give the wrong triangle or miss the
    // bad index.
    ASSERT_EQ(indices->Lock(0, 6, &bytes, 0), D3D_OK);
    std::memcpy(bytes, test.run.data(), 6);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    ClearTo(kBlack);
    device_->BeginScene();
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 1), test.result);
    device_->EndScene();
    EXPECT_EQ(Pixel(2, 2), test.upper_left_drawn ? kRed : kBlack);
    EXPECT_EQ(Pixel(13, 13), test.lower_right_drawn ? kRed : kBlack);
  }
  buffer->Release();
  indices->Release();
}

// A buffer the caller released lives on while the device draws from it.
TEST_F(DrawTest, BoundBufferOutlivesCallersRelease) {
  std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 8, 8, kGreen);
  IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(quad.data(), sizeof(ScreenVertex) * 6);
  device_->SetFVF(kScreenFvf);
  device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
  // The count returned is 0 although the stream binding still keeps the buffer alive: the device's
  // hold does not show in the caller's count. The pointer must not be used by the caller after
  // this.
  EXPECT_EQ(buffer->Release(), 0u);
  ClearTo(kBlack);
  device_->BeginScene();
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
  device_->EndScene();
  EXPECT_EQ(Pixel(4, 4), kGreen);
  device_->SetStreamSource(0, nullptr, 0, 0);
}

// With lighting on, a white directional light and the diffuse material (or the
// vertex colour standing in for it) decide the colour; ambient light adds.
TEST_F(DrawTest, FixedFunctionLighting) {
  // The members must stay in the order the vertex format lays them out: position, normal, diffuse
  // colour. Six floats and a colour make 28 bytes, which is passed as the stride.
  struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR color;
  };
  const DWORD lit_fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
  const LitVertex quad[] = {{-1, 1, 0.5f, 0, 0, -1, kGreen},
                            {1, 1, 0.5f, 0, 0, -1, kGreen},
                            {-1, -1, 0.5f, 0, 0, -1, kGreen},
                            {1, -1, 0.5f, 0, 0, -1, kGreen}};
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1, 1, 1, 1};
  // The light travels along +z and the normals point to -z, straight back at it, so the diffuse
  // factor is 1 and the surface shows its full diffuse colour.
  light.Direction = {0, 0, 1};
  D3DMATERIAL9 material{};
  material.Diffuse = {1, 0, 0, 1};
  ASSERT_EQ(device_->SetLight(0, &light), D3D_OK);
  ASSERT_EQ(device_->LightEnable(0, TRUE), D3D_OK);
  ASSERT_EQ(device_->SetMaterial(&material), D3D_OK);
  device_->SetFVF(lit_fvf);

  struct Case {
    const char* name;
    DWORD lighting;
    DWORD color_vertex;
    DWORD ambient;
    D3DCOLOR expected;
  };
  // Vertices are green and the material is red, so the result tells which one was used as diffuse.
  // In the last case white ambient light is multiplied by a material ambient of 0, so red stays
  // unchanged.
  const Case cases[] = {
      {"unlit takes the vertex colour", FALSE, TRUE, 0, kGreen},
      {"lit takes the vertex colour as diffuse", TRUE, TRUE, 0, kGreen},
      {"lit takes the material", TRUE, FALSE, 0, kRed},
      {"ambient light with no ambient material adds nothing", TRUE, FALSE, 0xFFFFFFFF, kRed},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    device_->SetRenderState(D3DRS_LIGHTING, test.lighting);
    device_->SetRenderState(D3DRS_COLORVERTEX, test.color_vertex);
    device_->SetRenderState(D3DRS_AMBIENT, test.ambient);
    ClearTo(kBlack);
    device_->BeginScene();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)), D3D_OK);
    device_->EndScene();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), test.expected);
  }

  // The states of the last case still hold: lit, material colours, white ambient. The blue ambient
  // adds to the red diffuse, giving magenta, 0xFFFF00FF.
  material.Ambient = {0, 0, 1, 1};
  device_->SetMaterial(&material);
  ClearTo(kBlack);
  device_->BeginScene();
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
  device_->EndScene();
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), 0xFFFF00FFu);

  // Turned away from the light: only the (now absent) ambient remains.
  device_->SetRenderState(D3DRS_AMBIENT, 0);
  // Now the light points the same way as the normals, so the diffuse factor falls below 0 and is
  // held at 0. The target is cleared to blue first, so black proves that the quad was drawn.
  light.Direction = {0, 0, -1};
  device_->SetLight(0, &light);
  ClearTo(kBlue);
  device_->BeginScene();
  device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex));
  device_->EndScene();
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kBlack);
}

}  // namespace
}  // namespace d3d9test
