// The binding cache of textures, declarations and buffers, and the draw calls over
// the current vertex buffer.
#include <cstring>

#include "render_fixture.h"

namespace {

// The two helpers build the buffers the draws read. They hand back an object that the test closes
// itself, and they check with EXPECT_EQ because ASSERT_EQ cannot be used in a function that
// returns a value.
class Drawing : public RenderTest {
 protected:
  // A managed vertex buffer of declaration 3 holding the vertices.
  static VYRIVB* BufferOf(const std::vector<ColorTexVertex>& vertices, DWORD primitive_type, DWORD primitives) {
    void* buffer = nullptr;
    EXPECT_EQ(VYRCreateVertexBuffer(&buffer, sizeof(ColorTexVertex), static_cast<DWORD>(vertices.size()),
                                    primitive_type, primitives, 0),
              1);
    // The two zeros still write the whole array: a later test draws its third quad from vertices 8
    // to 11 of a buffer filled here.
    VYRVertexBufferSetVertex(static_cast<VYRIVB*>(buffer), 0, 0, vertices.data());
    return static_cast<VYRIVB*>(buffer);
  }

  static VYRIIB* IndicesOf(const std::vector<DWORD>& indices) {
    void* buffer = nullptr;
    EXPECT_EQ(VYRCreateIndexBuffer(&buffer, static_cast<DWORD>(indices.size()), 0), 1);
    VYRIndexBufferSetIndexEx(static_cast<VYRIIB*>(buffer), 0, 0, indices.data());
    return static_cast<VYRIIB*>(buffer);
  }
};

// A repeated set reaches Direct3D once: a binding made behind the cache's back stays.
// After the device recovers, the cache is empty and the next set binds again.
TEST_F(Drawing, TextureCacheSkipsRepeatsUntilReset) {
  // One flat colour per texture lets a single pixel tell which of the two Direct3D sampled.
  VYRITEXTURE* red = TextureOf(imagegen::Pixels(4, 4, 0xffff0000u));
  VYRITEXTURE* green = TextureOf(imagegen::Pixels(4, 4, 0xff00ff00u));
  FlatScreen();
  ASSERT_EQ(VYRSetTexture(0, red), D3D_OK);
  EXPECT_EQ(Device()->bound_textures[0], red->fields.texture);
  // From here the cache and Direct3D disagree: the cache still names red while stage 0 holds
  // green. A second set that went through would turn the pixel red.
  Direct3D()->SetTexture(0, green->fields.texture);
  ASSERT_EQ(VYRSetTexture(0, red), D3D_OK);
  ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0xffffffffu)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xff00ff00u) << "the second set made no Direct3D call";

  // A reset drops Direct3D's own bindings. If the cache kept its pointer, the set of red below
  // would be skipped as a repeat and the quad would be drawn without a texture.
  LoseAndReset();
  EXPECT_EQ(Device()->bound_textures[0], nullptr);
  FlatScreen();
  ASSERT_EQ(VYRSetTexture(0, red), D3D_OK);
  ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0xffffffffu)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xffff0000u);

  // Closing a texture forgets it in the cache; null unbinds the stage.
  KZInterfaceClose(red);
  // A pointer left here could later match a new texture at the same address, which would then pass
  // for already bound.
  EXPECT_EQ(Device()->bound_textures[0], nullptr);
  ASSERT_EQ(VYRSetTexture(1, green), D3D_OK);
  ASSERT_EQ(VYRSetTexture(1, nullptr), D3D_OK);
  EXPECT_EQ(Device()->bound_textures[1], nullptr);
  EXPECT_EQ(VYRSetTexture(12, green), D3DERR_INVALIDCALL) << "past the cache, straight to Direct3D";
  KZInterfaceClose(green);
}

TEST_F(Drawing, ResetResourceUnbindsStageZero) {
  VYRITEXTURE* blue = TextureOf(imagegen::Pixels(4, 4, 0xff0000ffu));
  FlatScreen();
  VYRSetTexture(0, blue);
  ASSERT_EQ(VYRResetResource(), D3D_OK);
  EXPECT_EQ(Device()->bound_textures[0], nullptr);
  // Red, green and blue all differ from zero, so a blue texture still in stage 0 would show: it
  // has no red or green to let through.
  ASSERT_EQ(Draw(Quad(0, 0, 8, 8, 0xff336699u)), D3D_OK);
  EXPECT_EQ(Pixel(4, 4), 0xff336699u) << "the vertex colour, no texture";
  KZInterfaceClose(blue);
}

TEST_F(Drawing, DeclarationSlots) {
  ASSERT_EQ(VYRSetSysVertexDeclaration(3), D3D_OK);
  EXPECT_EQ(Device()->current_declaration, VYRGetSysVertexDeclaration(3));
  EXPECT_EQ(VYRGetSysVertexDeclaration(6), nullptr);
  EXPECT_EQ(VYRGetSysVertexDeclaration(8), nullptr);
  // An empty slot answers D3D_OK as a filled one does, so the result does not tell a caller
  // whether a declaration was set.
  EXPECT_EQ(VYRSetSysVertexDeclaration(6), D3D_OK);
  EXPECT_EQ(VYRSetSysVertexDeclaration(8), D3D_OK);
  EXPECT_EQ(Device()->current_declaration, VYRGetSysVertexDeclaration(3)) << "empty slots change nothing";
  ASSERT_EQ(VYRSetVertexDeclaration(nullptr), D3D_OK);
  EXPECT_EQ(Device()->current_declaration, nullptr);
  // The Direct3D binding stayed: vertices of declaration 3 still draw.
  VYRIVB* buffer = BufferOf(Quad(0, 0, 8, 8, 0xff00ff00u), D3DPT_TRIANGLELIST, 2);
  FlatScreen();
  VYRSetVertexBuffer(0, buffer);
  VYRBeginScene();
  // The call takes no arguments: the primitive type and the count of 2 are the ones given when the
  // buffer was made.
  ASSERT_EQ(VYRDrawPrimitive(), D3D_OK);
  VYREndScene();
  EXPECT_EQ(Pixel(4, 4), 0xff00ff00u);
  KZInterfaceClose(buffer);
}

TEST_F(Drawing, DrawCallsOverTheCurrentBuffer) {
  // Three quads side by side: red, green, blue.
  std::vector<ColorTexVertex> vertices;
  const D3DCOLOR colors[] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu};
  for (int i = 0; i < 3; ++i) {
    const float left = i * 8.0f;
    // Quad i takes vertices 4i to 4i + 3, so the third begins at vertex 8.
    vertices.push_back({left, 0, 50, colors[i], 0, 0});
    vertices.push_back({left + 8, 0, 50, colors[i], 0, 0});
    vertices.push_back({left, 8, 50, colors[i], 0, 0});
    vertices.push_back({left + 8, 8, 50, colors[i], 0, 0});
  }
  // The buffer holds three quads but is made with a count of 2 primitives, which is why the draw
  // without arguments shows the first quad alone.
  VYRIVB* buffer = BufferOf(vertices, D3DPT_TRIANGLELIST, 2);
  // Six indices make a quad: the second starts at index 6 and names vertices 4 to 7.
  VYRIIB* indices = IndicesOf({0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11});
  VYRSetSysVertexDeclaration(3);
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the draws rely on the
    // buffers set as current in the loop.
    HRESULT (*draw)();
    bool drawn[3];
  };
  // The base vertex is added to each index. Base 8 turns indices 0 to 3 into vertices 8 to 11, the
  // third quad. Starting at index 6 with base 4 turns 4 to 7 into the same vertices.
  const Case cases[] = {
      {"indexed: the buffer's count from index 0", [] { return VYRDrawIndexedPrimitive(); }, {true, false, false}},
      {"indexed from index 6", [] { return VYRDrawIndexedPrimitiveType1(6, 2); }, {false, true, false}},
      {"indexed with base vertex 8", [] { return VYRDrawIndexedPrimitiveType2(8, 4, 2); }, {false, false, true}},
      {"indexed from 6, base 4: the third quad",
       [] { return VYRDrawIndexedPrimitiveEx(6, 4, 8, 2); },
       {false, false, true}},
      {"two quads from index 0", [] { return VYRDrawIndexedPrimitiveEx(0, 0, 12, 4); }, {true, true, false}},
  };
  for (const Case& c : cases) {
    // The screen is wiped for each case, or a quad left by an earlier one would count as drawn.
    FlatScreen();
    VYRSetVertexBuffer(0, buffer);
    VYRSetIndexBuffer(indices);
    VYRBeginScene();
    EXPECT_EQ(c.draw(), D3D_OK) << c.name;
    VYREndScene();
    // The sample points are the quad centres, x = 4, 12 and 20. Comparing with the flag catches a
    // stray quad as well as a missing one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pixel(i * 8 + 4, 4) == colors[i], c.drawn[i]) << c.name << " quad " << i;
  }
  KZInterfaceClose(indices);
  KZInterfaceClose(buffer);
}

// The memory draws forget the current vertex buffer (and the indexed one the index
// buffer); draws over no buffer do nothing.
TEST_F(Drawing, MemoryDrawsForgetTheBuffers) {
  VYRIVB* buffer = BufferOf(Quad(0, 0, 8, 8, 0xffff0000u), D3DPT_TRIANGLELIST, 2);
  VYRIIB* indices = IndicesOf({0, 1, 2, 3, 4, 5});
  FlatScreen();
  VYRSetVertexBuffer(0, buffer);
  VYRSetIndexBuffer(indices);
  ASSERT_EQ(Draw(Quad(8, 0, 16, 8, 0xff00ff00u)), D3D_OK);
  // Direct3D unsets stream 0 after a draw from memory, so a pointer kept here would make the next
  // set of the same buffer look like a repeat.
  EXPECT_EQ(Device()->current_vertex_buffer, nullptr);
  VYRBeginScene();
  EXPECT_EQ(VYRDrawPrimitive(), D3DERR_INVALIDCALL);
  EXPECT_EQ(VYRDrawPrimitiveEx(0, 2), D3DERR_INVALIDCALL);
  // The index buffer is still set at this point; the absent vertex buffer alone is enough to
  // refuse the indexed draws.
  EXPECT_EQ(VYRDrawIndexedPrimitive(), D3DERR_INVALIDCALL);
  EXPECT_EQ(VYRDrawIndexedPrimitiveType1(0, 2), D3DERR_INVALIDCALL);
  VYREndScene();
  // The red quad of the forgotten buffer would cover this pixel had one of the four refused calls
  // drawn.
  EXPECT_EQ(Pixel(4, 4), 0xff000000u);

  const std::vector<ColorTexVertex> quad = Quad(16, 0, 24, 8, 0xff0000ffu);
  const WORD list[] = {0, 1, 2, 3, 4, 5};
  VYRBeginScene();
  ASSERT_EQ(VYRDrawIndexedPrimitiveUP(quad.data(), list, 0, 6, D3DPT_TRIANGLELIST, 2, sizeof(ColorTexVertex)), D3D_OK);
  VYREndScene();
  EXPECT_EQ(Pixel(20, 4), 0xff0000ffu);
  EXPECT_EQ(Device()->current_index_buffer, nullptr);
  // Both are set again for real.
  VYRSetVertexBuffer(0, buffer);
  VYRSetIndexBuffer(indices);
  VYRBeginScene();
  EXPECT_EQ(VYRDrawIndexedPrimitive(), D3D_OK);
  VYREndScene();
  // Red proves that setting the same two buffers again reached Direct3D and was not skipped.
  EXPECT_EQ(Pixel(4, 4), 0xffff0000u);
  KZInterfaceClose(indices);
  KZInterfaceClose(buffer);
}

}  // namespace
