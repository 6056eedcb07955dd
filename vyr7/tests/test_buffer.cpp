// Vertex and index buffers, vertex declarations, the shared sequential index buffer
// and the pixel table.
#include "device_fixture.h"

namespace {

// Checks buffers and declarations against what Direct3D reports for the objects behind them, and
// by reading their contents back. Most tests create an object through the engine, write to it or
// change its state, and compare the result, including the calls that must be refused. The binding
// cache and the sequential index buffer live in the device and are shared, so those tests also
// follow what closing does to the device's pointers. Packing pixels needs no device and runs
// without the fixture.
class EngineBuffers : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    MakeDevice();
  }

  // The primitive count is for a triangle list, three vertices each; 6 vertices log as 2
  // triangles. The caller closes the buffer.
  static VYRIVB* VertexBuffer(DWORD vertex_size, DWORD count, DWORD flags) {
    void* created = nullptr;
    EXPECT_TRUE(VYRCreateVertexBuffer(&created, vertex_size, count, D3DPT_TRIANGLELIST, count / 3, flags));
    return static_cast<VYRIVB*>(created);
  }

  static VYRIIB* IndexBuffer(DWORD count, DWORD flags = 0) {
    void* created = nullptr;
    EXPECT_TRUE(VYRCreateIndexBuffer(&created, count, flags));
    return static_cast<VYRIIB*>(created);
  }

  // A lock of offset 0 and size 0 covers the whole buffer. Use it on buffers made with
  // VYR_BUFFER_READABLE, since the others are write-only.
  static std::vector<BYTE> Contents(IDirect3DVertexBuffer9* buffer) {
    D3DVERTEXBUFFER_DESC description{};
    buffer->GetDesc(&description);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    std::vector<BYTE> bytes(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + description.Size);
    buffer->Unlock();
    return bytes;
  }
};

// Creation flags choose usage and pool; default-pool buffers are marked for rebuilding.
TEST_F(EngineBuffers, VertexBufferFlags) {
  struct Case {
    DWORD flags;
    DWORD usage;
    D3DPOOL pool;
  };
  const DWORD write_only = D3DUSAGE_WRITEONLY;
  // Asking for a readable vertex buffer also moves it to the default pool. In the last row both
  // pool choices are asked for, and dynamic wins over system memory.
  const Case cases[] = {
      {0, write_only, D3DPOOL_MANAGED},
      {VYR_BUFFER_READABLE, 0, D3DPOOL_DEFAULT},
      {VYR_BUFFER_DYNAMIC, D3DUSAGE_DYNAMIC | write_only, D3DPOOL_DEFAULT},
      {VYR_BUFFER_SYSTEM_MEMORY, write_only, D3DPOOL_SYSTEMMEM},
      {VYR_BUFFER_DEFAULT_POOL, write_only, D3DPOOL_DEFAULT},
      {VYR_BUFFER_SYSTEM_MEMORY | VYR_BUFFER_DYNAMIC, D3DUSAGE_DYNAMIC | write_only, D3DPOOL_DEFAULT},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.flags);
    VYRIVB* buffer = VertexBuffer(20, 6, test.flags);
    ASSERT_NE(buffer, nullptr);
    D3DVERTEXBUFFER_DESC description{};
    buffer->buffer->GetDesc(&description);
    EXPECT_EQ(description.Usage, test.usage);
    EXPECT_EQ(description.Pool, test.pool);
    EXPECT_EQ(description.Size, 120u);
    // Creation adds the rebuilt mark to the caller's flags for default-pool buffers, because
    // Direct3D 9 requires those to be released before a device reset.
    EXPECT_EQ(buffer->flags, test.flags | (test.pool == D3DPOOL_DEFAULT ? VYR_BUFFER_REBUILT : 0));
    EXPECT_EQ(KZInterfaceGetSubset(buffer), static_cast<DWORD>(VYRSUBSET_VERTEX_BUFFER));
    EXPECT_STREQ(KZInterfaceGetDesc(buffer), "VYRIVB");
    EXPECT_EQ(KZInterfaceGetReference(buffer), 1);
    KZInterfaceClose(buffer);
  }
  EXPECT_EQ(LogCount("[+VB] Create. (Vertices: 6, Primitive type: \"Triangle list\", Primitive count: 2)\n"), 6);

  void* created = nullptr;
  // Refused: nowhere to store the result, no vertices, and below, no declaration.
  EXPECT_EQ(VYRCreateVertexBuffer(nullptr, 20, 6, 4, 2, 0), 0);
  EXPECT_EQ(VYRCreateVertexBuffer(&created, 20, 0, 4, 2, 0), 0);
  EXPECT_EQ(VYRCreateVertexBufferDeclared(&created, nullptr, 6, 4, 2, 0), 0);
  ASSERT_EQ(VYRCreateVertexBufferDeclared(&created, VYRGetSysVertexDeclaration(3), 6, 4, 2, 0), 1);
  // The size comes from the declaration: position 12, colour 4 and texture coordinates 8 bytes
  // make 24.
  EXPECT_EQ(static_cast<VYRIVB*>(created)->vertex_size, 24u);
  KZInterfaceClose(created);
}

// Vertex copies clamp to the buffer; the whole buffer with a count of 0.
TEST_F(EngineBuffers, VertexCopiesStayInsideTheBuffer) {
  // Vertices of 4 bytes make each one a single DWORD, so vertex numbers and array indices agree.
  VYRIVB* buffer = VertexBuffer(4, 6, VYR_BUFFER_READABLE);
  const DWORD all[6] = {10, 11, 12, 13, 14, 15};
  ASSERT_EQ(VYRVertexBufferSetVertex(buffer, 0, 0, all), 1);
  std::vector<BYTE> bytes = Contents(buffer->buffer);
  EXPECT_EQ(std::memcmp(bytes.data(), all, sizeof all), 0);

  // From vertex 4 to the end: two vertices, however many were asked for.
  const DWORD tail[2] = {24, 25};
  ASSERT_EQ(VYRVertexBufferSetVertex(buffer, 4, 0, tail), 1);
  // Only 6 - 4 = 2 vertices remain, so 9 is cut to 2. The source holds just two, and copying more
  // would read past it as well as past the buffer.
  ASSERT_EQ(VYRVertexBufferSetVertex(buffer, 4, 9, tail), 1);
  bytes = Contents(buffer->buffer);
  const DWORD expected[6] = {10, 11, 12, 13, 24, 25};
  EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
  // Starting at 6, one past the last vertex, leaves nothing to copy and is refused rather than cut
  // to zero.
  EXPECT_EQ(VYRVertexBufferSetVertex(buffer, 6, 1, tail), 0);
  EXPECT_EQ(VYRVertexBufferSetVertex(buffer, 0, 1, nullptr), 0);

  // A lock is not shortened the way a copy is: 5 + 2 = 7 is past the 6 vertices, so it gives null.
  // The next one, 2 + 2 = 4, fits and points at vertex 2.
  EXPECT_EQ(VYRVertexBufferLock(buffer, 5, 2), nullptr);
  void* data = VYRVertexBufferLock(buffer, 2, 2);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*static_cast<DWORD*>(data), 12u);
  EXPECT_EQ(VYRVertexBufferUnlock(buffer), 1);
  EXPECT_EQ(VYRVertexBufferUnlock(buffer), 0) << "nothing is locked";
  KZInterfaceClose(buffer);
}

// Entries are 32-bit while the largest vertex index needs it, else 16-bit, and the
// 32-bit copy keeps or cuts the values to fit.
TEST_F(EngineBuffers, IndexWidthFollowsTheDeviceState) {
  // Two of the values need more than 16 bits, so a cut shows: 0x12345678 keeps 0x5678 and
  // 0x0001FFFF keeps 0xFFFF.
  const DWORD values[3] = {0x12345678u, 2, 0x0001FFFFu};
  struct Case {
    int width_state;
    D3DFORMAT format;
    std::vector<DWORD> expected;
  };
  const Case cases[] = {
      {4, D3DFMT_INDEX32, {0x12345678u, 2, 0x0001FFFFu}},
      {2, D3DFMT_INDEX16, {0x5678u, 2, 0xFFFFu}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.width_state);
    // The state is the entry size in bytes. It must be set before the buffer is made, since the
    // format is fixed at creation.
    VYRSetDeviceState(VYR_DEVICE_STATE_INDEX_WIDTH, test.width_state);
    VYRIIB* buffer = IndexBuffer(3, VYR_BUFFER_READABLE);
    D3DINDEXBUFFER_DESC description{};
    buffer->buffer->GetDesc(&description);
    EXPECT_EQ(description.Format, test.format);
    // Unlike a vertex buffer, a readable index buffer stays in the managed pool.
    EXPECT_EQ(description.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(description.Usage, 0u);
    ASSERT_EQ(VYRIndexBufferSetIndexEx(buffer, 0, 0, values), 1);
    void* data = VYRIndexBufferLock(buffer, 0, 0);
    ASSERT_NE(data, nullptr);
    for (size_t i = 0; i < 3; ++i) {
      // The locked data has to be stepped through at the buffer's own width, or every entry after
      // the first would be read from the wrong place.
      DWORD got = test.format == D3DFMT_INDEX32 ? static_cast<DWORD*>(data)[i] : static_cast<WORD*>(data)[i];
      EXPECT_EQ(got, test.expected[i]);
    }
    VYRIndexBufferUnlock(buffer);
    // Two WORDs are four bytes, enough for one entry at either width.
    const WORD raw[2] = {7, 8};
    ASSERT_EQ(VYRIndexBufferSetIndex(buffer, 2, 0, raw), 1) << "one entry from index 2";
    EXPECT_EQ(VYRIndexBufferSetIndex(buffer, 3, 1, raw), 0);
    KZInterfaceClose(buffer);
  }
  VYRIIB* dynamic = IndexBuffer(3, VYR_BUFFER_DYNAMIC);
  D3DINDEXBUFFER_DESC description{};
  dynamic->buffer->GetDesc(&description);
  EXPECT_EQ(description.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(description.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
  // Two buffers from the loop and the dynamic one.
  EXPECT_EQ(LogCount("[+IB] Create. (Count: 3)\n"), 3);
  EXPECT_EQ(VYRCreateIndexBuffer(reinterpret_cast<void**>(&dynamic), 0, 0), 0);
  KZInterfaceClose(dynamic);
}

TEST_F(EngineBuffers, Declarations) {
  const DWORD sizes[] = {12, 16, 20, 24, 32, 36};
  for (DWORD slot = 0; slot < 6; ++slot) {
    VYRIVD* declaration = VYRGetSysVertexDeclaration(slot);
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->vertex_size, sizes[slot]);
    EXPECT_NE(declaration->declaration, nullptr);
    // The list has one entry more than element_count, the Direct3D end marker with stream 0xFF.
    EXPECT_EQ(declaration->elements[declaration->element_count].Stream, 0xFF);
  }
  EXPECT_EQ(VYRGetSysVertexDeclaration(6), nullptr);
  EXPECT_EQ(VYRGetSysVertexDeclaration(7), nullptr);
  EXPECT_EQ(VYRGetSysVertexDeclaration(8), nullptr);

  void* created = nullptr;
  EXPECT_EQ(VYRCreateVertexDeclaration(&created, 0), 0);
  // The count leaves out the end marker, so elements 0 to 2 can be set and index 3 is the marker.
  ASSERT_EQ(VYRCreateVertexDeclaration(&created, 3), 1);
  auto* declaration = static_cast<VYRIVD*>(created);
  EXPECT_EQ(LogCount("[+VD] Create. (Elements: 3)\n"), 1);
  EXPECT_EQ(VYRVertexDeclarationSetElement(declaration, 3, 0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0), 0)
      << "the end marker stays";
  EXPECT_EQ(declaration->elements[3].Stream, 0xFF);
  EXPECT_EQ(VYRVertexDeclarationSetElement(declaration, 0, 0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0), 1);
  EXPECT_EQ(VYRVertexDeclarationSetElement(declaration, 1, 1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0), 1);
  EXPECT_EQ(VYRVertexDeclarationSetElement(declaration, 2, 1, 4, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0), 1);
  ASSERT_EQ(VYRBuildVertexDeclaration(declaration), 1);
  // The size adds up both streams: 12 bytes of position in stream 0, then 4 of colour and 8 of
  // texture coordinates in stream 1.
  EXPECT_EQ(declaration->vertex_size, 24u);
  EXPECT_EQ(LogCount("[+VD] Build elements. (Element Size: 24)\n"), 1);
  // The size of stream 1, 4 + 8 = 12, is stored in vertex_size over the earlier 24, while the call
  // answers 0. Read the field, and expect the total to be gone.
  EXPECT_EQ(VYRVertexDeclarationGetStreamSize(declaration, 1), 0);
  EXPECT_EQ(declaration->vertex_size, 12u);

  // Two positions cannot be built; the declaration keeps what it had.
  const D3DVERTEXELEMENT9 broken[3] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}};
  // Kept to show that a failed build leaves the earlier Direct3D object in place instead of
  // releasing it first.
  IDirect3DVertexDeclaration9* built = declaration->declaration;
  EXPECT_EQ(VYRBuildVertexDeclarationEx(declaration, broken), 0);
  EXPECT_EQ(LogCount("[+VD] Cannot create declaration.\n"), 1);
  EXPECT_EQ(declaration->declaration, built);
  EXPECT_EQ(KZInterfaceEvent(declaration, VYROBJEVENT_LOST, 0), 1);
  // This event closes the declaration, so it must not be used afterwards.
  EXPECT_EQ(KZInterfaceEvent(declaration, VYROBJEVENT_CLOSE, 0), 1);
}

// Closing an object takes it out of the binding cache, so a new object at the same
// address is not taken for the old one.
TEST_F(EngineBuffers, ClosingForgetsTheBinding) {
  VYRIVB* buffer = VertexBuffer(12, 3, 0);
  VYRIIB* indices = IndexBuffer(3);
  // The cache is filled by hand, which spares the test a draw call.
  Device()->current_vertex_buffer = buffer;
  Device()->current_index_buffer = indices;
  Device()->current_declaration = VYRGetSysVertexDeclaration(0);
  KZInterfaceClose(buffer);
  EXPECT_EQ(Device()->current_vertex_buffer, nullptr);
  // Closed through the event here and through KZInterfaceClose above; both ways have to clear the
  // cache.
  KZInterfaceEvent(indices, VYROBJEVENT_CLOSE, 0);
  EXPECT_EQ(Device()->current_index_buffer, nullptr);
  // A built-in declaration also has its slot emptied, so later lookups give null and not a closed
  // object.
  KZInterfaceClose(VYRGetSysVertexDeclaration(0));
  EXPECT_EQ(Device()->current_declaration, nullptr);
  EXPECT_EQ(VYRGetSysVertexDeclaration(0), nullptr);
}

// One shared buffer of 0, 1, 2, ...: grown when asked for more, one reference per
// request, gone with the last; a growth that cannot be had leaves it as it was.
TEST_F(EngineBuffers, SequentialIndexBuffer) {
  VYRIIB* first = vyr::AcquireSequentialIndexBuffer(4);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(KZInterfaceGetReference(first), 1);
  VYRIIB* grown = vyr::AcquireSequentialIndexBuffer(8);
  // Growing replaces the storage inside the same object, so pointers handed out earlier stay
  // valid.
  ASSERT_EQ(grown, first);
  EXPECT_EQ(first->index_count, 8u);
  EXPECT_EQ(KZInterfaceGetReference(first), 2);
  void* data = VYRIndexBufferLock(first, 0, 0);
  ASSERT_NE(data, nullptr);
  for (DWORD i = 0; i < 8; ++i) EXPECT_EQ(static_cast<DWORD*>(data)[i], i);
  VYRIndexBufferUnlock(first);
  // A smaller request shares the larger buffer without shrinking it, and takes the third
  // reference.
  EXPECT_EQ(vyr::AcquireSequentialIndexBuffer(2), first);
  EXPECT_EQ(first->index_count, 8u);
  IDirect3DIndexBuffer9* storage = first->buffer;
  // 0x80000000 entries of 4 bytes are 0x200000000 bytes, more than a DWORD can hold; the low 32
  // bits alone would be 0. The refusal must come before the storage is touched, and it adds no
  // reference.
  EXPECT_EQ(vyr::AcquireSequentialIndexBuffer(0x80000000u), nullptr);
  EXPECT_EQ(first->buffer, storage);
  EXPECT_EQ(first->index_count, 8u);
  EXPECT_EQ(KZInterfaceGetReference(first), 3);
  // One close for each of the three requests that succeeded; the last also clears the device's
  // pointer.
  for (int i = 0; i < 3; ++i) KZInterfaceClose(first);
  EXPECT_EQ(Device()->sequential_index_buffer, nullptr);
  VYRIIB* again = vyr::AcquireSequentialIndexBuffer(2);
  ASSERT_NE(again, nullptr);
  // A new buffer starts at the size asked for, with nothing kept from the earlier 8.
  EXPECT_EQ(again->index_count, 2u);
  KZInterfaceClose(again);
}

TEST(PixelTable, PackAndDescribe) {
  struct Case {
    VYRCOLORFORMAT format;
    DWORD red, green, blue, alpha;
    DWORD packed;
  };
  // Each channel keeps its top bits. For A4R4G4B4, alpha 0xFF, red 0xF0, green 0x80 and blue 0x10
  // give the digits F, F, 8 and 1. For A1R5G5B5, alpha 0x80 sets the top bit, 0x8000, and red adds
  // 0x7C00. For R3G3B2, red gives 0xE0 and blue 0xC0 gives 3. In the last row alpha 0x108 is first
  // cut to 8, so the OR is 0x0F.
  const Case cases[] = {
      {21, 0x12, 0x34, 0x56, 0x78, 0x78123456u},   // A8R8G8B8
      {22, 0x12, 0x34, 0x56, 0x78, 0x00123456u},   // X8R8G8B8 drops alpha
      {20, 0x112, 0x34, 0x56, 0x78, 0x00123456u},  // R8G8B8, only the low 8 bits count
      {23, 255, 255, 255, 0, 0xFFFFu},             // R5G6B5
      {25, 255, 0, 0, 0x80, 0xFC00u},              // A1R5G5B5
      {26, 0xF0, 0x80, 0x10, 0xFF, 0xFF81u},       // A4R4G4B4
      {27, 0xFF, 0x00, 0xC0, 0, 0xE3u},            // R3G3B2
      {0, 0x01, 0x02, 0x04, 0x08, 0x0Fu},          // no data: the OR of the bytes
      {30, 0x01, 0x02, 0x04, 0x108, 0x0Fu},        // past the table
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.format);
    EXPECT_EQ(VYRPixelPack(test.format, test.red, test.green, test.blue, test.alpha), test.packed);
  }
  EXPECT_EQ(VYRPixelGetDesc(21)->bytes, 4);
  EXPECT_EQ(VYRPixelGetDesc(23)->format, 23u);
  EXPECT_EQ(VYRPixelGetDesc(VYRCOLORFORMAT_P8)->format, 41u);
  // A number with no format behind it, inside the table or past it, still gives a description that
  // can be read, with 0 bytes per pixel, so test for that and not for null.
  EXPECT_EQ(VYRPixelGetDesc(5)->bytes, 0);
  EXPECT_EQ(VYRPixelGetDesc(99)->bytes, 0);
}

}  // namespace
