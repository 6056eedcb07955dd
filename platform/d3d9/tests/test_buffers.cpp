// Vertex and index buffers: what may be created, locked, and how writes reach drawing.
#include "d3d9_fixture.h"

namespace d3d9test {
namespace {

// Checks vertex and index buffers from creation to drawing: which arguments are accepted, which
// ranges can be locked, and whether written bytes show up in pixels. The later tests also read
// counters through BxD3D9TestBufferUploads, to see how often bytes are copied to GL and how many
// are held in memory. Those counters are compared with a value taken beforehand, so what the
// device already holds does not matter. Most tests walk a table of cases, with SCOPED_TRACE naming
// the failing one.
class BufferTest : public DeviceTest {};

TEST_F(BufferTest, CreationChecksItsArguments) {
  struct Case {
    const char* name;
    UINT length;
    DWORD usage;
    DWORD fvf;
    D3DPOOL pool;
    bool shared;
    HRESULT expected;
  };
  // The lengths 20 and 19 sit on either side of one ScreenVertex: four floats and a colour make 20
  // bytes, so 19 cannot hold a single vertex.
  const Case cases[] = {
      {"managed", 64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, false, D3D_OK},
      {"dynamic default", 64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, false, D3D_OK},
      {"system memory", 64, 0, 0, D3DPOOL_SYSTEMMEM, false, D3D_OK},
      {"one vertex of the format", 20, 0, kScreenFvf, D3DPOOL_MANAGED, false, D3D_OK},
      {"empty", 0, 0, 0, D3DPOOL_MANAGED, false, D3DERR_INVALIDCALL},
      {"dynamic managed", 64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED, false, D3DERR_INVALIDCALL},
      {"render target", 64, D3DUSAGE_RENDERTARGET, 0, D3DPOOL_DEFAULT, false, D3DERR_INVALIDCALL},
      {"scratch", 64, 0, 0, D3DPOOL_SCRATCH, false, D3DERR_INVALIDCALL},
      {"shared", 64, 0, 0, D3DPOOL_DEFAULT, true, D3DERR_INVALIDCALL},
      {"shorter than a vertex", 19, 0, kScreenFvf, D3DPOOL_MANAGED, false, D3DERR_INVALIDCALL},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Passing the address of a handle is what asks for a shared buffer; the other cases pass null.
    HANDLE handle = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(test.length, test.usage, test.fvf, test.pool, &buffer,
                                          test.shared ? &handle : nullptr),
              test.expected);
    // Refused cases end here, which relies on a failed creation leaving the pointer null.
    if (buffer == nullptr) continue;
    D3DVERTEXBUFFER_DESC description{};
    ASSERT_EQ(buffer->GetDesc(&description), D3D_OK);
    EXPECT_EQ(description.Size, test.length);
    EXPECT_EQ(description.Usage, test.usage);
    EXPECT_EQ(description.Pool, test.pool);
    EXPECT_EQ(description.FVF, test.fvf);
    EXPECT_EQ(description.Type, D3DRTYPE_VERTEXBUFFER);
    // Nothing else refers to the buffer, so this release has to be the last one.
    EXPECT_EQ(buffer->Release(), 0u);
  }

  // The third format has 32 bits per element, like INDEX32, so it must be refused for its kind and
  // not for its size.
  const D3DFORMAT formats[] = {D3DFMT_INDEX16, D3DFMT_INDEX32, D3DFMT_X8R8G8B8};
  for (D3DFORMAT format : formats) {
    IDirect3DIndexBuffer9* buffer = nullptr;
    HRESULT result = device_->CreateIndexBuffer(48, 0, format, D3DPOOL_MANAGED, &buffer, nullptr);
    if (format == D3DFMT_X8R8G8B8) {
      EXPECT_EQ(result, D3DERR_INVALIDCALL);
      continue;
    }
    ASSERT_EQ(result, D3D_OK);
    D3DINDEXBUFFER_DESC description{};
    ASSERT_EQ(buffer->GetDesc(&description), D3D_OK);
    EXPECT_EQ(description.Format, format);
    EXPECT_EQ(description.Size, 48u);
    buffer->Release();
  }
}

TEST_F(BufferTest, LockRanges) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
  void* whole = nullptr;
  // The address of byte 0, against which the later locks are measured. This needs the buffer's
  // memory to stay in place between locks.
  ASSERT_EQ(buffer->Lock(0, 0, &whole, 0), D3D_OK);
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  struct Case {
    UINT offset;
    UINT size;
    HRESULT expected;
    ptrdiff_t at;
  };
  // A size of 0 means up to the end, so offset 64 with size 0 is an empty but valid range. 48 + 17
  // = 65 is one byte too far. In the last case 8 + 0xFFFFFFFF wraps to 7 in 32 bits, so a plain
  // sum compared with 64 would let it through.
  const Case cases[] = {
      {0, 64, D3D_OK, 0},
      {16, 0, D3D_OK, 16},
      {48, 16, D3D_OK, 48},
      {64, 0, D3D_OK, 64},
      {48, 17, D3DERR_INVALIDCALL, 0},
      {65, 0, D3DERR_INVALIDCALL, 0},
      {8, 0xFFFFFFFFu, D3DERR_INVALIDCALL, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.offset);
    // Starts out non-null, so that the null check below shows the refused lock cleared it.
    void* bytes = whole;
    EXPECT_EQ(buffer->Lock(test.offset, test.size, &bytes, 0), test.expected);
    if (test.expected != D3D_OK) {
      EXPECT_EQ(bytes, nullptr);
      continue;
    }
    EXPECT_EQ(static_cast<BYTE*>(bytes) - static_cast<BYTE*>(whole), test.at);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
  }
  EXPECT_EQ(buffer->Lock(0, 0, nullptr, 0), D3DERR_INVALIDCALL);
  // With each successful lock already undone, no lock is left open; this also shows that the
  // refused ones did not count.
  EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
  buffer->Release();
}

// Partial rewrites, discarding rewrites of dynamic buffers and index rewrites all
// reach the next draw.
TEST_F(BufferTest, WritesReachTheNextDraw) {
  // Room for two quads of six vertices, 240 bytes. The buffer is in the default pool because a
  // managed one may not be dynamic.
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(sizeof(ScreenVertex) * 12, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenFvf,
                                        D3DPOOL_DEFAULT, &buffer, nullptr),
            D3D_OK);
  IDirect3DIndexBuffer9* indices = MakeIndexBuffer({0, 1, 2, 3, 4, 5});
  device_->SetFVF(kScreenFvf);
  device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
  device_->SetIndices(indices);
  // `first` counts vertices while Lock takes bytes: vertex 6 starts at byte 120.
  auto write = [&](UINT first, const std::vector<ScreenVertex>& vertices, DWORD flags) {
    void* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(first * sizeof(ScreenVertex), static_cast<UINT>(vertices.size() * sizeof(ScreenVertex)),
                           &bytes, flags),
              D3D_OK);
    std::memcpy(bytes, vertices.data(), vertices.size() * sizeof(ScreenVertex));
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
  };
  // Clears first, so a pixel read afterwards comes from this draw alone. `start` is a vertex: 0
  // for the first quad, 6 for the second.
  auto draw = [&](UINT start) {
    ClearTo(kBlack);
    device_->BeginScene();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, start, 2), D3D_OK);
    device_->EndScene();
  };

  write(0, ScreenQuad(0, 0, 8, 8, kRed), D3DLOCK_DISCARD);
  // NOOVERWRITE promises not to touch bytes a draw may still use, which holds as this writes only
  // the second half.
  write(6, ScreenQuad(16, 16, 24, 24, kGreen), D3DLOCK_NOOVERWRITE);
  draw(0);
  EXPECT_EQ(Pixel(4, 4), kRed);
  draw(6);
  EXPECT_EQ(Pixel(20, 20), kGreen);
  // The discarding lock covers just the first 120 bytes. The draw from vertex 6 below then expects
  // the green quad in the other half to be intact.
  write(0, ScreenQuad(0, 0, 8, 8, kBlue), D3DLOCK_DISCARD);
  draw(0);
  EXPECT_EQ(Pixel(4, 4), kBlue);
  draw(6);
  EXPECT_EQ(Pixel(20, 20), kGreen) << "discarding kept the bytes not rewritten";

  void* bytes = nullptr;
  ASSERT_EQ(indices->Lock(0, 0, &bytes, 0), D3D_OK);
  // Six indices again, filling the whole index buffer, but now naming the vertices of the second
  // quad.
  const WORD second_quad[] = {6, 7, 8, 9, 10, 11};
  std::memcpy(bytes, second_quad, sizeof second_quad);
  ASSERT_EQ(indices->Unlock(), D3D_OK);
  ClearTo(kBlack);
  device_->BeginScene();
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 12, 0, 2), D3D_OK);
  device_->EndScene();
  EXPECT_EQ(Pixel(20, 20), kGreen);
  // The blue quad is still in the vertex buffer, so a draw with the old indices would have
  // coloured this pixel.
  EXPECT_EQ(Pixel(4, 4), kBlack);

  // Unbinding first drops the device's hold on the buffers before they are released.
  device_->SetStreamSource(0, nullptr, 0, 0);
  device_->SetIndices(nullptr);
  buffer->Release();
  indices->Release();
}

// A buffer's bytes are copied to GL once, whole, when first needed: at the first Unlock
// that wrote, or at a draw before any (which sees the zeros a new buffer holds); later
// Unlocks copy only what they locked.
TEST_F(BufferTest, BytesAreCopiedToGlOnceWhenFirstNeeded) {
  // One quad's vertices fill the buffer.
  const UINT length = sizeof(ScreenVertex) * 6;
  // A snapshot of the counters; the checks below compare snapshots, in number of copies and in
  // bytes.
  auto uploads = [&] {
    BxD3D9BufferUploads counted{};
    EXPECT_EQ(BxD3D9TestBufferUploads(device_, &counted), D3D_OK);
    return counted;
  };
  auto draw = [&](IDirect3DVertexBuffer9* buffer) {
    ClearTo(kBlack);
    device_->SetFVF(kScreenFvf);
    device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    device_->BeginScene();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    device_->EndScene();
    device_->SetStreamSource(0, nullptr, 0, 0);
  };
  // Takes the same byte range out of a complete quad, so writes of both halves add up to the same
  // quad as one full write.
  auto write = [&](IDirect3DVertexBuffer9* buffer, UINT offset, UINT size, D3DCOLOR color) {
    void* bytes = nullptr;
    ASSERT_EQ(buffer->Lock(offset, size, &bytes, 0), D3D_OK);
    const std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 8, 8, color);
    std::memcpy(bytes, reinterpret_cast<const BYTE*>(quad.data()) + offset, size);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
  };

  struct Case {
    const char* name;
    bool drawn_before_written;
  };
  const Case cases[] = {{"written, then drawn", false}, {"drawn before it is written", true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const BxD3D9BufferUploads before = uploads();
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(length, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    EXPECT_EQ(uploads().copies, before.copies) << "a new buffer copies nothing";
    if (test.drawn_before_written) {
      draw(buffer);
      // Zeroed vertices all fall on one point, so the triangles have no area.
      EXPECT_EQ(Pixel(4, 4), kBlack) << "the zeros of a new buffer draw nothing";
      EXPECT_EQ(uploads().copies, before.copies + 1);
      write(buffer, 0, length, kRed);
      // Two whole copies of 120 bytes: one made by the draw, one by the Unlock of the full write.
      EXPECT_EQ(uploads().bytes, before.bytes + 2 * length);
    } else {
      void* bytes = nullptr;
      // A read-only lock must not count as the first write, or the whole copy would happen too
      // early.
      ASSERT_EQ(buffer->Lock(0, 0, &bytes, D3DLOCK_READONLY), D3D_OK);
      ASSERT_EQ(buffer->Unlock(), D3D_OK);
      EXPECT_EQ(uploads().copies, before.copies) << "a lock that writes nothing copies nothing";
      // The first write is of part of the buffer; the rest keeps its zeros.
      write(buffer, 0, length / 2, kRed);
      // Only 60 bytes were locked, yet the count rises by 120, because the first copy takes the
      // whole buffer.
      EXPECT_EQ(uploads().bytes, before.bytes + length);
      write(buffer, length / 2, length / 2, kRed);
      // The second write adds just its own 60 bytes: 120 + 60 = 180.
      EXPECT_EQ(uploads().bytes, before.bytes + length + length / 2);
    }
    // Both orders come to two copies: draw and write, or first write and second write.
    EXPECT_EQ(uploads().copies, before.copies + 2);
    draw(buffer);
    EXPECT_EQ(Pixel(4, 4), kRed);
    EXPECT_EQ(uploads().copies, before.copies + 2) << "drawing copies nothing more";
    buffer->Release();
  }

  // An index buffer drawn before it is written reads its zeros: the first vertex, thrice.
  const std::vector<ScreenVertex> quad = ScreenQuad(0, 0, 8, 8, kGreen);
  IDirect3DVertexBuffer9* vertices = MakeVertexBuffer(quad.data(), length);
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
            D3D_OK);
  // Taken after the vertex buffer was filled, so that its copy is not counted with the index
  // buffer's.
  const BxD3D9BufferUploads before = uploads();
  ClearTo(kBlack);
  device_->SetFVF(kScreenFvf);
  device_->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
  device_->SetIndices(indices);
  device_->BeginScene();
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2), D3D_OK);
  device_->EndScene();
  // All six indices are 0, so both triangles collapse to a single point.
  EXPECT_EQ(Pixel(4, 4), kBlack);
  EXPECT_EQ(uploads().copies, before.copies + 1);
  // Six 16-bit indices take 12 bytes.
  EXPECT_EQ(uploads().bytes, before.bytes + 12);
  device_->SetStreamSource(0, nullptr, 0, 0);
  device_->SetIndices(nullptr);
  vertices->Release();
  indices->Release();
}

// A static vertex buffer written only keeps its bytes in memory until GL holds them; a
// later lock reads them back from GL, so what it gives is what was written, a rewrite of
// part of them keeps the rest, and the buffer, rewritten after all, keeps them in memory
// from then on. A buffer that may be read, a dynamic one and an index buffer keep theirs
// throughout.
TEST_F(BufferTest, StaticVertexBytesLiveInGlAloneOnceWrittenTable) {
  // Two quads, 240 bytes: the first is rewritten below, the second must survive.
  const UINT length = sizeof(ScreenVertex) * 12;
  std::vector<ScreenVertex> written = ScreenQuad(0, 0, 8, 8, kRed);
  const std::vector<ScreenVertex> second = ScreenQuad(16, 16, 24, 24, kGreen);
  written.insert(written.end(), second.begin(), second.end());
  auto in_memory = [&] {
    BxD3D9BufferUploads counted{};
    EXPECT_EQ(BxD3D9TestBufferUploads(device_, &counted), D3D_OK);
    return counted.bytes_in_memory;
  };
  auto draw = [&](IDirect3DVertexBuffer9* buffer, UINT start) {
    ClearTo(kBlack);
    device_->SetFVF(kScreenFvf);
    device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    device_->BeginScene();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, start, 2), D3D_OK);
    device_->EndScene();
    device_->SetStreamSource(0, nullptr, 0, 0);
  };
  struct Case {
    const char* name;
    DWORD usage;
    D3DPOOL pool;
    // Whether the bytes are still in memory right after the first write, before any later lock.
    bool kept_in_memory;
  };
  const Case cases[] = {
      {"managed, written only", D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED, false},
      {"managed, read back", 0, D3DPOOL_MANAGED, true},
      {"default pool", D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT, false},
      {"dynamic", D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const ULONGLONG before = in_memory();
    IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(written.data(), length, test.usage, test.pool);
    ASSERT_NE(buffer, nullptr);
    // Expects either all 240 bytes or none.
    EXPECT_EQ(in_memory(), before + (test.kept_in_memory ? length : 0));
    void* bytes = nullptr;
    // Locks without the read-only flag, so the matching Unlock counts as a rewrite even for a
    // buffer created write-only.
    ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), D3D_OK);
    EXPECT_EQ(std::memcmp(bytes, written.data(), length), 0) << "the lock gives the bytes written";
    const std::vector<ScreenVertex> rewritten = ScreenQuad(0, 0, 8, 8, kBlue);
    // The lock covers the whole buffer but only the first half is overwritten. The green half
    // therefore has to be right in the locked memory, or the Unlock would spoil it.
    std::memcpy(bytes, rewritten.data(), sizeof(ScreenVertex) * 6);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // From here every case holds its bytes in memory, whatever it did after the first write.
    EXPECT_EQ(in_memory(), before + length);
    draw(buffer, 0);
    EXPECT_EQ(Pixel(4, 4), kBlue);
    draw(buffer, 6);
    EXPECT_EQ(Pixel(20, 20), kGreen) << "the bytes not rewritten stay";
    buffer->Release();
    // The draws have unbound the buffer, so this release frees it and the count returns to its
    // start.
    EXPECT_EQ(in_memory(), before);
  }

  const ULONGLONG before = in_memory();
  IDirect3DIndexBuffer9* indices = MakeIndexBuffer({0, 1, 2, 3, 4, 5});
  EXPECT_EQ(in_memory(), before + 12) << "the draws read the indices";
  indices->Release();
}

}  // namespace
}  // namespace d3d9test
