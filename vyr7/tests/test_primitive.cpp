// Primitives: what the set-property calls write for each vertex layout, the index
// patterns, the boxes, and rectangles drawn at exact pixels.
#include <cmath>
#include <cstring>

#include "angles.h"
#include "render_fixture.h"

namespace {

// Creates primitives through the library's C-style calls, then checks them by locking their vertex
// and index buffers and reading the contents back, or by drawing them and reading pixels. Rect()
// and Keep() put each primitive into made_, which TearDown closes, so a test that fails half way
// still leaves nothing open. ValueAt() does the vertex reads behind FloatAt(), WordAt() and
// ExpectPosition(), which find a value by vertex number and byte offset. The expected offsets
// therefore follow the built-in vertex layouts, and a changed layout needs its numbers changed
// here too.
class Primitives : public RenderTest {
 protected:
  // The primitives close first, while what the base fixture set up still exists.
  void TearDown() override {
    for (void* primitive : made_) KZInterfaceClose(primitive);
    RenderTest::TearDown();
  }

  // The layout number goes in twice, as the declaration object it selects and as the number
  // itself. The default, 3, has 24 bytes a vertex: position at 0, colour at 12, texture
  // coordinates at 16.
  VYRIPRIMITIVE* Rect(DWORD declaration = 3) {
    void* primitive = nullptr;
    EXPECT_EQ(VYRCreatePrimitiveRect(&primitive, VYRGetSysVertexDeclaration(declaration), declaration), 1);
    made_.push_back(primitive);
    return static_cast<VYRIPRIMITIVE*>(primitive);
  }

  // For primitives a test creates by another call than Rect(). Hand each one over once only, since
  // every entry in made_ is closed.
  VYRIPRIMITIVE* Keep(void* primitive) {
    made_.push_back(primitive);
    return static_cast<VYRIPRIMITIVE*>(primitive);
  }

  // Vertex v's value at byte offset `offset`, read back from the buffer.
  template <class T>
  static T ValueAt(VYRIPRIMITIVE* primitive, DWORD v, DWORD offset) {
    T value{};
    const auto* data = static_cast<const BYTE*>(VYRPrimitiveLockVertex(primitive, 0, 0));
    // Vertices lie vertex_size bytes apart: vertex 2 of the 24-byte layout at offset 16 is read
    // from byte 64. The value is copied out before the unlock, after which the pointer must not be
    // used.
    memcpy(&value, data + v * primitive->vertex_size + offset, sizeof value);
    VYRPrimitiveUnlockVertex(primitive);
    return value;
  }
  static float FloatAt(VYRIPRIMITIVE* primitive, DWORD v, DWORD offset) { return ValueAt<float>(primitive, v, offset); }
  static DWORD WordAt(VYRIPRIMITIVE* primitive, DWORD v, DWORD offset) { return ValueAt<DWORD>(primitive, v, offset); }

  static void ExpectPosition(VYRIPRIMITIVE* primitive, DWORD v, float x, float y, float z) {
    EXPECT_NEAR(FloatAt(primitive, v, 0), x, 1e-5f) << "vertex " << v;
    EXPECT_NEAR(FloatAt(primitive, v, 4), y, 1e-5f) << "vertex " << v;
    EXPECT_NEAR(FloatAt(primitive, v, 8), z, 1e-5f) << "vertex " << v;
  }

  // Needs a primitive that has an index buffer, because the count is read through index_buffer
  // without a check.
  static std::vector<DWORD> Indices(VYRIPRIMITIVE* primitive) {
    std::vector<DWORD> indices;
    const DWORD count = primitive->index_buffer->index_count;
    const void* data = VYRPrimitiveLockIndex(primitive, 0, 0);
    for (DWORD i = 0; i < count; ++i) {
      // The buffer's flag decides the width of an entry. Both widths end up as DWORD, so the tests
      // compare one kind of list whatever the buffer holds.
      indices.push_back((primitive->index_buffer->flags & VYR_BUFFER_16BIT) ? static_cast<const WORD*>(data)[i]
                                                                            : static_cast<const DWORD*>(data)[i]);
    }
    VYRPrimitiveUnlockIndex(primitive);
    return indices;
  }

  // EXPECT, not ASSERT, so the scene is ended even when the draw fails.
  static void Render(VYRIPRIMITIVE* primitive) {
    VYRBeginScene();
    EXPECT_EQ(VYRPrimitiveRender(primitive), 1);
    VYREndScene();
  }

  std::vector<void*> made_;
};

TEST_F(Primitives, CreationRecordAndFailures) {
  VYRIVD* declaration = VYRGetSysVertexDeclaration(3);
  // The built-in declaration is shared and may already have other holders, so the test compares
  // with the count before creation instead of a fixed number.
  const LONG declaration_references = KZInterfaceGetReference(declaration);
  VYRIPRIMITIVE* rect = Rect();
  EXPECT_EQ(KZInterfaceGetSubset(rect), 0x4999f771u);
  EXPECT_STREQ(KZInterfaceGetDesc(rect), "VYRIPRIMITIVE");
  EXPECT_EQ(KZInterfaceGetReference(rect), 1);
  EXPECT_EQ(KZInterfaceGetReference(declaration), declaration_references + 1);
  EXPECT_EQ(rect->vertex_size, 24u);
  EXPECT_EQ(rect->vertex_buffer->vertex_count, 4u);
  EXPECT_EQ(rect->vertex_buffer->primitive_type, static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
  // Two strip triangles use only four indices; the other two entries are in the buffer but not
  // drawn.
  EXPECT_EQ(rect->index_buffer->index_count, 6u);
  EXPECT_EQ(KZInterfaceGetParentPTR(rect->vertex_buffer), rect);
  EXPECT_EQ(KZInterfaceGetParentPTR(rect->index_buffer), rect);
  EXPECT_EQ(rect->depict.world._11, 1.0f);
  EXPECT_EQ(LogCount("[+PRIMITIVE] Create. (Static type, Vertices: 4, Indices: 6, Draw: 2)"), 1);
  EXPECT_EQ(LogCount("[+VB] Create."), 0) << "the buffers' own lines are held back";

  void* out = nullptr;
  EXPECT_EQ(VYRCreatePrimitive(&out, nullptr, 4, 0, D3DPT_TRIANGLESTRIP, 2, 0), 0);
  EXPECT_EQ(VYRCreatePrimitive(nullptr, declaration, 4, 0, D3DPT_TRIANGLESTRIP, 2, 0), 0);
  const DWORD largest = VYRGetDeviceState(VYR_DEVICE_STATE_MAX_VERTEX_INDEX);
  // With a largest index of 3, the rectangle's four vertices are one too many. The old limit goes
  // back right after, or the six-vertex list below would be refused as well.
  VYRSetDeviceState(VYR_DEVICE_STATE_MAX_VERTEX_INDEX, 3);
  EXPECT_EQ(VYRCreatePrimitiveRect(&out, declaration), 0) << "more vertices than the device's largest index";
  VYRSetDeviceState(VYR_DEVICE_STATE_MAX_VERTEX_INDEX, static_cast<int>(largest));
  // None of the failed calls wrote to the output pointer.
  EXPECT_EQ(out, nullptr);

  // The last argument, 1, makes the primitive dynamic, and an index count of 0 leaves it without
  // an index buffer.
  ASSERT_EQ(VYRCreatePrimitive(&out, declaration, 6, 0, D3DPT_TRIANGLELIST, 2, 1), 1);
  EXPECT_EQ(static_cast<VYRIPRIMITIVE*>(out)->index_buffer, nullptr);
  EXPECT_EQ(LogCount("[+PRIMITIVE] Create. (Dynamic type, Vertices: 6, Indices: 0, Draw: 2)"), 1);
  // The close event ends this primitive, so it is not put into made_, where it would be closed a
  // second time.
  EXPECT_EQ(VYREventPrimitive(out, VYROBJEVENT_CLOSE, 0), 1);
  EXPECT_EQ(VYREventPrimitive(nullptr, VYROBJEVENT_CLOSE, 0), 0);
}

// The same call over every built-in layout: each usage lands at its element's offset,
// and usages a layout lacks are left alone.
TEST_F(Primitives, ScreenRectangleFillsEveryLayout) {
  struct Layout {
    DWORD declaration, size;
    // An offset of -1 marks a usage the layout lacks. Layout 5 has them all: position 12 bytes,
    // normal 12, colour 4 and texture coordinates 8, which makes 36.
    int color_offset, texture_offset, normal_offset;
  } layouts[] = {
      {1, 16, 12, -1, -1}, {2, 20, -1, 12, -1}, {3, 24, 12, 16, -1}, {4, 32, -1, 24, 12}, {5, 36, 24, 28, 12}};
  // Each corner has its own colour, so two swapped corners would show.
  const D3DCOLOR colors[4] = {0xff000001u, 0xff000002u, 0xff000003u, 0xff000004u};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.declaration);
    VYRIPRIMITIVE* rect = Rect(layout.declaration);
    ASSERT_EQ(rect->vertex_size, layout.size);
    ASSERT_EQ(VYRPrimitiveRectSetProperty2D(rect, 0, 0, 100, 50, 0.5f, colors[0], colors[1], colors[2], colors[3]), 1);
    // Direct3D 9 puts pixel centres on whole coordinates, so each edge moves by half a pixel: 0 to
    // 100 becomes -0.5 to 99.5. The corners run top left, top right, bottom left, bottom right, as
    // a strip needs them.
    ExpectPosition(rect, 0, -0.5f, -0.5f, 0.5f);
    ExpectPosition(rect, 1, 99.5f, -0.5f, 0.5f);
    ExpectPosition(rect, 2, -0.5f, 49.5f, 0.5f);
    ExpectPosition(rect, 3, 99.5f, 49.5f, 0.5f);
    for (DWORD v = 0; v < 4; ++v) {
      if (layout.color_offset >= 0) {
        EXPECT_EQ(WordAt(rect, v, layout.color_offset), colors[v]);
      }
      if (layout.texture_offset >= 0) {
        // v % 2 gives 0, 1, 0, 1 across and v / 2 gives 0, 0, 1, 1 down, the same corner order as
        // the positions.
        EXPECT_EQ(FloatAt(rect, v, layout.texture_offset), static_cast<float>(v % 2));
        EXPECT_EQ(FloatAt(rect, v, layout.texture_offset + 4), static_cast<float>(v / 2));
      }
      if (layout.normal_offset >= 0) {
        EXPECT_EQ(FloatAt(rect, v, layout.normal_offset), 0.0f);
        EXPECT_EQ(FloatAt(rect, v, layout.normal_offset + 8), 1.0f) << "a unit normal out of the screen's plane";
      }
    }
  }
  VYRIPRIMITIVE* rect = Rect();
  VYRPrimitiveRectSetProperty2DEx(rect, 10, 20, 30, 40, 1.0f, ~0u, ~0u, ~0u, ~0u, 0.25f, 0.5f, 0.75f, 1.0f);
  // Left 0.25, top 0.5, right 0.75 and bottom 1, spread over the four corners in strip order.
  const float expected_uv[8] = {0.25f, 0.5f, 0.75f, 0.5f, 0.25f, 1.0f, 0.75f, 1.0f};
  for (DWORD v = 0; v < 4; ++v) {
    EXPECT_EQ(FloatAt(rect, v, 16), expected_uv[2 * v]);
    EXPECT_EQ(FloatAt(rect, v, 20), expected_uv[2 * v + 1]);
  }
  EXPECT_EQ(VYRPrimitiveRectSetProperty2D(nullptr, 0, 0, 1, 1, 0, 0, 0, 0, 0), 0);
}

TEST_F(Primitives, RectanglesInSpaceBoundsAndRotation) {
  // Layout 4 has the normal at 12 and texture coordinates at 24 but no colour, so the colours
  // passed below have nowhere to go.
  VYRIPRIMITIVE* rect = Rect(4);
  const float a[3] = {1, 2, 3}, b[3] = {5, 8, 3};
  ASSERT_EQ(VYRPrimitiveRectSetProperty(rect, a, b, ~0u, ~0u, ~0u, ~0u), 1);
  ExpectPosition(rect, 0, 1, 8, 3);  // top is the larger y in space
  ExpectPosition(rect, 1, 5, 8, 3);
  ExpectPosition(rect, 2, 1, 2, 3);
  ExpectPosition(rect, 3, 5, 2, 3);
  // Byte 20 is the z of the normal, 12 + 8. It is -1 here, while the screen rectangle's is +1.
  EXPECT_EQ(FloatAt(rect, 0, 20), -1.0f) << "facing a viewer who looks along +z";

  // Four corners of x, y, z each in strip order; the last three numbers are vertex 3.
  const float corners[12] = {0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0};
  ASSERT_EQ(VYRPrimitiveRectSetPropertyEx(rect, corners, nullptr, nullptr), 1);
  ExpectPosition(rect, 3, 1, 0, 0);
  EXPECT_EQ(FloatAt(rect, 3, 24), 1.0f) << "default texture coordinates";

  // Bounds are strict.
  VYRPrimitiveRectSetProperty2D(rect, 0, 0, 20, 10, 0, 0, 0, 0, 0);  // box (-0.5, -0.5) to (19.5, 9.5)
  struct Probe {
    float x, y;
    int inside;
  } probes[] = {{0, 0, 1}, {19.4f, 9.4f, 1}, {-0.5f, 5, 0}, {19.5f, 5, 0}, {5, -0.5f, 0}, {5, 9.5f, 0}, {30, 5, 0}};
  // A point on an edge counts as outside: x = 19.5 fails where 19.4 passes.
  for (const Probe& p : probes) EXPECT_EQ(VYRPrimitiveCheckBound(rect, p.x, p.y), p.inside) << p.x << ", " << p.y;

  // No angle leaves the corners; a quarter turn about z of the 20 x 10 rectangle keeps
  // its half sizes per axis (stretched, not turned rigidly); turning again starts
  // over from the unturned box.
  ASSERT_EQ(VYRPrimitiveSetRotation(rect, 0, 0, 0), 1);
  ExpectPosition(rect, 0, -0.5f, -0.5f, 0);
  ExpectPosition(rect, 3, 19.5f, 9.5f, 0);
  // The centre is (9.5, 4.5) and the half sizes are 10 and 5. Corner 0 lies at (-1, -1) in half
  // sizes, turns to (-1, 1) and lands on (-0.5, 9.5). The second pass must give the same corners;
  // a turn added to the first would give a half turn.
  for (int turn = 0; turn < 2; ++turn) {
    ASSERT_EQ(VYRPrimitiveSetRotation(rect, 0, 0, kPi / 2), 1);
    ExpectPosition(rect, 0, -0.5f, 9.5f, 0);
    ExpectPosition(rect, 1, -0.5f, -0.5f, 0);
    ExpectPosition(rect, 2, 19.5f, 9.5f, 0);
    ExpectPosition(rect, 3, 19.5f, -0.5f, 0);
  }
  EXPECT_EQ(FloatAt(rect, 1, 24), 1.0f) << "texture coordinates stay";
}

TEST_F(Primitives, SetVertexBoxesAndClamps) {
  void* out = nullptr;
  ASSERT_EQ(VYRCreatePrimitive(&out, VYRGetSysVertexDeclaration(0), 3, 0, D3DPT_TRIANGLELIST, 1, 0), 1);
  VYRIPRIMITIVE* triangle = Keep(out);
  // The z values are -2, -9 and -3, so the smallest comes from the middle vertex. With every
  // number below zero, a maximum that started from 0 would never move.
  const float all_negative[9] = {-5, -1, -2, -3, -4, -9, -7, -6, -3};
  ASSERT_EQ(VYRPrimitiveSetVertex(triangle, 0, 0, all_negative), 1);
  EXPECT_EQ(triangle->box_minimum.x, -7.0f);
  EXPECT_EQ(triangle->box_minimum.z, -9.0f);
  EXPECT_EQ(triangle->box_maximum.x, -3.0f) << "the largest given, not 0";
  EXPECT_EQ(triangle->box_maximum.y, -1.0f);
  ExpectPosition(triangle, 2, -7, -6, -3);

  // A count running past the end stops at the end; a start past it writes nothing.
  const float two[6] = {1, 1, 1, 2, 2, 2};
  // Only vertex 2 is left of the five asked for, so just the first position is read. The array
  // holds two, and reading all five would run off its end.
  ASSERT_EQ(VYRPrimitiveSetVertex(triangle, 2, 5, two), 1);
  ExpectPosition(triangle, 2, 1, 1, 1);
  // A 2 here would mean that the second position, which has no vertex, had entered the box.
  EXPECT_EQ(triangle->box_maximum.x, 1.0f) << "only the vertex written";
  EXPECT_EQ(VYRPrimitiveSetVertex(triangle, 3, 1, two), 0);
}

TEST_F(Primitives, IndexPatterns) {
  // The strip uses 0 to 3; the two entries left over are 0.
  EXPECT_EQ(Indices(Rect()), (std::vector<DWORD>{0, 1, 2, 3, 0, 0}));

  void* out = nullptr;
  VYRIVD* position = VYRGetSysVertexDeclaration(0);
  ASSERT_EQ(VYRCreatePrimitive(&out, position, 12, 12, D3DPT_TRIANGLELIST, 4, 0), 1);
  VYRIPRIMITIVE* quads = Keep(out);
  ASSERT_EQ(VYRPrimitiveCreateIndex(quads, 0), 1);
  // Pattern 0 makes two triangles from four vertices, (n, n+1, n+2) and (n+1, n+3, n+2), then
  // moves on by two, so neighbouring quads share an edge: n is 0, then 2.
  EXPECT_EQ(Indices(quads), (std::vector<DWORD>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}));
  ASSERT_EQ(VYRPrimitiveCreateIndex(quads, 1), 1);
  // Pattern 1 simply counts up, for lists in which no vertex is shared.
  EXPECT_EQ(Indices(quads), (std::vector<DWORD>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  // Fewer indices than vertices: the buffer is filled, never overrun.
  ASSERT_EQ(VYRCreatePrimitive(&out, position, 12, 5, D3DPT_TRIANGLELIST, 1, 0), 1);
  VYRIPRIMITIVE* short_indices = Keep(out);
  ASSERT_EQ(VYRPrimitiveCreateIndex(short_indices, 1), 1);
  EXPECT_EQ(Indices(short_indices), (std::vector<DWORD>{0, 1, 2, 3, 4}));
  ASSERT_EQ(VYRCreatePrimitive(&out, position, 3, 0, D3DPT_TRIANGLELIST, 1, 0), 1);
  EXPECT_EQ(VYRPrimitiveCreateIndex(Keep(out), 0), 0) << "no index buffer";

  const DWORD custom[3] = {7, 8, 9};
  // Start 1 and count 3 replace entries 1 to 3; the 0 before them and the 4 after them must stay.
  ASSERT_EQ(VYRPrimitiveSetIndex(short_indices, 1, 3, custom), 1);
  EXPECT_EQ(Indices(short_indices), (std::vector<DWORD>{0, 7, 8, 9, 4}));
  EXPECT_EQ(VYRPrimitiveSetIndex(short_indices, 0, 1, nullptr), 0);
}

TEST_F(Primitives, BoxGeometry) {
  const float low[3] = {1, 2, 3}, high[3] = {4, 5, 6};
  void* out = nullptr;
  ASSERT_EQ(VYRCreatePrimitiveWireBox(&out, VYRGetSysVertexDeclaration(1)), 1);
  VYRIPRIMITIVE* wire = Keep(out);
  EXPECT_EQ(wire->vertex_buffer->primitive_type, static_cast<DWORD>(D3DPT_LINELIST));
  // Twelve lines: the ring 0 to 3, the ring 4 to 7, then four lines joining corner i to corner i +
  // 4.
  EXPECT_EQ(Indices(wire),
            (std::vector<DWORD>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7}));
  ASSERT_EQ(VYRPrimitiveWireBoxSetProperty(wire, low, high, 0xff123456u), 1);
  // The first ring lies at the high y, 5, and the second at the low y, 2.
  ExpectPosition(wire, 0, 1, 5, 3);
  ExpectPosition(wire, 2, 4, 5, 6);
  ExpectPosition(wire, 7, 1, 2, 6);
  EXPECT_EQ(WordAt(wire, 5, 12), 0xff123456u);

  ASSERT_EQ(VYRCreatePrimitiveBox(&out, VYRGetSysVertexDeclaration(5), 0), 1);
  VYRIPRIMITIVE* solid = Keep(out);
  EXPECT_EQ(solid->vertex_buffer->vertex_count, 8u);
  // Twelve triangles over eight shared corners. These corners are not numbered like the wire
  // box's: vertex 4 is at y = 5 here.
  EXPECT_EQ(Indices(solid), (std::vector<DWORD>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 4, 6, 0, 6, 1, 0,
                                                5, 2, 7, 2, 3, 7, 1, 6, 3, 6, 7, 3, 0, 2, 4, 2, 5, 4}));
  ASSERT_EQ(VYRPrimitiveBoxSetProperty(solid, low, high, 0xff00ff00u), 1);
  ExpectPosition(solid, 4, 1, 5, 6);
  ExpectPosition(solid, 7, 4, 2, 6);
  EXPECT_EQ(FloatAt(solid, 3, 12), 1.0f) << "normals (1, 1, 1)";
  EXPECT_EQ(FloatAt(solid, 3, 20), 1.0f);
  EXPECT_EQ(FloatAt(solid, 3, 28), 0.0f) << "no texture coordinates for the plain box";
  EXPECT_EQ(solid->box_maximum.z, 6.0f);

  // With 1 as the last argument each face gets four vertices of its own, so a corner can have
  // different texture coordinates on each face.
  ASSERT_EQ(VYRCreatePrimitiveBox(&out, VYRGetSysVertexDeclaration(5), 1), 1);
  VYRIPRIMITIVE* textured = Keep(out);
  EXPECT_EQ(textured->flags & VYR_PRIMITIVE_TEXTURED_BOX, VYR_PRIMITIVE_TEXTURED_BOX);
  const std::vector<DWORD> indices = Indices(textured);
  // Five faces of six indices come before entry 30, so this is the sixth face, which uses vertices
  // 20 to 23.
  EXPECT_EQ(std::vector<DWORD>(indices.begin() + 30, indices.end()), (std::vector<DWORD>{20, 21, 22, 21, 23, 22}));
  ASSERT_EQ(VYRPrimitiveBoxSetProperty(textured, low, high, ~0u), 1);
  ExpectPosition(textured, 13, 1, 2, 3);
  ExpectPosition(textured, 17, 4, 5, 6);
  // Vertex 12 (second group of the fourth face) has texture coordinates (1, 1), 15 (0, 0).
  EXPECT_EQ(FloatAt(textured, 12, 28), 1.0f);
  EXPECT_EQ(FloatAt(textured, 12, 32), 1.0f);
  EXPECT_EQ(FloatAt(textured, 15, 28), 0.0f);
  EXPECT_EQ(FloatAt(textured, 5, 32), 1.0f);
}

TEST_F(Primitives, TextureReferences) {
  VYRIPRIMITIVE* rect = Rect();
  VYRITEXTURE* texture = TextureOf(imagegen::Pixels(4, 4, 0xffff0000u));
  ASSERT_EQ(VYRPrimitiveSetTexture(rect, texture), 1);
  // One reference belongs to the test and one to the primitive.
  EXPECT_EQ(KZInterfaceGetReference(texture), 2);
  EXPECT_EQ(VYRPrimitiveSetTexture(rect, nullptr), 0);
  EXPECT_EQ(VYRPrimitiveGetTexture(rect), texture) << "null keeps the current texture";
  KZInterfaceClose(texture);  // the primitive holds the last reference
  // Releasing the old texture before adding a reference to the new one would drop the count from 1
  // to 0 and destroy the very texture being set.
  ASSERT_EQ(VYRPrimitiveSetTexture(rect, texture), 1) << "setting the held texture again keeps it alive";
  EXPECT_EQ(KZInterfaceGetReference(texture), 1);

  __KZZGA* archive = Archive({{"pic.png", false, imagegen::WritePng(imagegen::Pixels(2, 2, 0xff00ff00u)), {}}});
  ASSERT_EQ(VYRPrimitiveLoadTexture(rect, archive, "pic.png", 0), 1);
  EXPECT_EQ(VYRTextureGetWidth(VYRPrimitiveGetTexture(rect)), 2u);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 1) << "the first texture went with its last reference";
  // A failed load leaves the primitive without a texture, unlike setting null, which keeps the
  // current one.
  EXPECT_EQ(VYRPrimitiveLoadTexture(rect, archive, "missing.png", 0), 0);
  EXPECT_EQ(VYRPrimitiveGetTexture(rect), nullptr);
  EXPECT_EQ(Registered(VYRSUBSET_TEXTURE), 0);
}

TEST_F(Primitives, ScreenRectanglesLandOnExactPixels) {
  FlatScreen();
  // With culling on, a rectangle wound the wrong way would not be drawn at all.
  VYRTurnCulling(1);
  VYRIPRIMITIVE* plain = Rect();
  VYRPrimitiveRectSetProperty2D(plain, 8, 4, 24, 20, 50.0f, 0xffff0000u, 0xffff0000u, 0xffff0000u, 0xffff0000u);
  Render(plain);
  // Left and top edges are included, right and bottom are not: 8 to 24 covers columns 8 to 23, and
  // 4 to 20 covers rows 4 to 19.
  EXPECT_EQ(Pixel(8, 4), 0xffff0000u);
  EXPECT_EQ(Pixel(23, 19), 0xffff0000u);
  EXPECT_EQ(Pixel(7, 4), 0xff000000u);
  EXPECT_EQ(Pixel(24, 4), 0xff000000u);
  EXPECT_EQ(Pixel(8, 3), 0xff000000u);
  EXPECT_EQ(Pixel(8, 20), 0xff000000u);

  // A 4 x 4 picture on 4 x 4 pixels: each texel on its pixel, under the vertex colour.
  imagegen::Pixels picture(4, 4, 0);
  // Red grows with x and green with y, so each texel is unique: texel (3, 2) is 0xffc08080. The
  // constant blue keeps texel (0, 0) apart from the black background.
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 4; ++x) picture.Set(x, y, 0xff000000u | (x * 0x40u) << 16 | (y * 0x40u) << 8 | 0x80u);
  VYRITEXTURE* texture = TextureOf(picture);
  VYRIPRIMITIVE* pictured = Rect();
  VYRPrimitiveSetTexture(pictured, texture);
  KZInterfaceClose(texture);
  // White vertex colours leave the texels as they are.
  VYRPrimitiveRectSetProperty2D(pictured, 40, 30, 44, 34, 50.0f, ~0u, ~0u, ~0u, ~0u);
  Render(pictured);
  int wrong = 0;
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 4; ++x) wrong += Pixel(40 + x, 30 + y) != picture.At(x, y);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Pixel(39, 30), 0xff000000u);

  // The transform node moves it: the world matrix comes from the node.
  pictured->depict.position = {-30, 10, 0};
  VYRDepictUpdate(pictured);
  // Without the clear, the first drawing would still stand at (40, 30), where black is expected
  // below.
  ASSERT_EQ(VYRClearDevice(1, 1, 0), 1);
  Render(pictured);
  EXPECT_EQ(Pixel(10, 40), picture.At(0, 0));
  EXPECT_EQ(Pixel(40, 30), 0xff000000u);

  // Without a texture of its own, stage 0 keeps what was bound.
  VYRPrimitiveRectSetProperty2D(plain, 0, 0, 2, 2, 50.0f, ~0u, ~0u, ~0u, ~0u);
  Render(plain);
  // The rectangle runs from -0.5 to 1.5, so the centre of pixel 0 is a quarter of the way across:
  // 0.25 x 4 texels gives texel 1, and pixel 1 gets texel 3.
  EXPECT_EQ(Pixel(0, 0), picture.At(1, 1)) << "the whole picture on 2 x 2 pixels: every second texel";
}

}  // namespace
