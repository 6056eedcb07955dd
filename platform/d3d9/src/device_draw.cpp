// Resources, vertex input and the draws of the device.
#include <algorithm>
#include <climits>
#include <cstring>

#include "device.h"

namespace bxd3d9 {
namespace {

// Client arrays of fixed-function drawing, one bit each; texture sets from bit 4.
constexpr DWORD kVertexArray = 1u << 0;
constexpr DWORD kNormalArray = 1u << 1;
constexpr DWORD kColorArray = 1u << 2;
constexpr DWORD kSecondaryColorArray = 1u << 3;
// Bits 0 to 3 follow the order of kArrays in SetClientArrays, so the two change together. The
// coordinate array of unit 2 is bit 6.
constexpr DWORD kTexCoordArrayShift = 4;

// Current values a vertex without the attribute takes, one bit each.
constexpr DWORD kDiffuseLeftOut = 1u << 0;
constexpr DWORD kSpecularLeftOut = 1u << 1;
constexpr DWORD kNormalLeftOut = 1u << 2;

// Gives the GL mode and the number of vertices or indices a draw consumes; false for an unknown
// type or too many primitives. The limit is tested first so the products below cannot overflow:
// 0x555555 triangles times 3 is 0xFFFFFF, which also fits a GLsizei. For 0 primitives the strips
// and fans still give 1 or 2, so callers must stop on a zero primitive count themselves.
bool PrimitiveShape(D3DPRIMITIVETYPE type, UINT primitives, GLenum* mode, UINT* vertices) {
  if (primitives > kMaxPrimitiveCount) return false;
  switch (type) {
    case D3DPT_POINTLIST:
      *mode = GL_POINTS;
      *vertices = primitives;
      return true;
    case D3DPT_LINELIST:
      *mode = GL_LINES;
      *vertices = primitives * 2;
      return true;
    case D3DPT_LINESTRIP:
      *mode = GL_LINE_STRIP;
      *vertices = primitives + 1;
      return true;
    case D3DPT_TRIANGLELIST:
      *mode = GL_TRIANGLES;
      *vertices = primitives * 3;
      return true;
    case D3DPT_TRIANGLESTRIP:
      *mode = GL_TRIANGLE_STRIP;
      *vertices = primitives + 2;
      return true;
    case D3DPT_TRIANGLEFAN:
      *mode = GL_TRIANGLE_FAN;
      *vertices = primitives + 2;
      return true;
  }
  return false;
}

// Vertex-buffer usages the device accepts; the others describe textures.
bool BufferUsageValid(DWORD usage, D3DPOOL pool) {
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0) return false;
  // The pools are compared by their numeric order: what follows D3DPOOL_SYSTEMMEM is the scratch
  // pool, which vertex and index buffers cannot use.
  if (pool > D3DPOOL_SYSTEMMEM) return false;
  // Dynamic usage goes with the default and system-memory pools but is refused for managed
  // buffers.
  return (usage & D3DUSAGE_DYNAMIC) == 0 || pool != D3DPOOL_MANAGED;
}

}  // namespace

// ---- resources ----

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE* shared) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // The out pointer has been cleared by now, so a caller that ignores the result of a failed call
  // finds null and not an old pointer.
  if (length == 0 || shared != nullptr || !BufferUsageValid(usage, pool)) return D3DERR_INVALIDCALL;
  // An FVF of 0 means a buffer without a fixed vertex format. Another value must describe a valid
  // layout, and the buffer must hold at least one such vertex.
  if (fvf != 0) {
    VertexLayout layout;
    if (!BuildLayoutFromFvf(fvf, &layout) || length < layout.extent[0]) return D3DERR_INVALIDCALL;
  }
  MakeContextCurrent();
  VertexBuffer* created = VertexBuffer::Create(*this, length, usage, fvf, pool);
  if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
  *buffer = created;
  return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
  if (buffer == nullptr) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || shared != nullptr || !BufferUsageValid(usage, pool) ||
      (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  MakeContextCurrent();
  IndexBuffer* created = IndexBuffer::Create(*this, length, usage, format, pool);
  if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
  *buffer = created;
  return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) {
  if (declaration == nullptr) return D3DERR_INVALIDCALL;
  *declaration = nullptr;
  VertexDeclaration* created = nullptr;
  // The new object goes through a local, so the caller's pointer stays null unless creation
  // succeeded.
  HRESULT result = VertexDeclaration::Create(*this, elements, &created);
  if (SUCCEEDED(result)) *declaration = created;
  return result;
}

// ---- vertex input ----

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  auto* object = static_cast<VertexDeclaration*>(declaration);
  if (object != nullptr && &object->device() != this) return D3DERR_INVALIDCALL;
  // The FVF is tested too: after SetFVF the declaration is null, and setting a null declaration
  // would otherwise return here and leave the FVF layout in force.
  if (object == declaration_ && fvf_ == 0) return D3D_OK;
  Rebind(declaration_, object);
  // A declaration and an FVF exclude each other: setting one clears the other, and CurrentLayout
  // relies on that.
  fvf_ = 0;
  arrays_dirty_ = true;
  return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
  if (declaration == nullptr) return D3DERR_INVALIDCALL;
  *declaration = declaration_;
  // The caller receives a reference of its own to release. While an FVF is in force the result is
  // null with D3D_OK.
  if (declaration_ != nullptr) declaration_->AddRef();
  return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
  if (fvf == nullptr) return D3DERR_INVALIDCALL;
  *fvf = fvf_;
  return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf) {
  if (fvf == fvf_ && declaration_ == nullptr) return D3D_OK;
  // Built in a local first, so an FVF that is refused leaves the current declaration, FVF and
  // layout as they were.
  VertexLayout layout;
  if (!BuildLayoutFromFvf(fvf, &layout)) return D3DERR_INVALIDCALL;
  // The template argument is spelled out because it cannot be deduced from nullptr.
  Rebind<VertexDeclaration>(declaration_, nullptr);
  fvf_ = fvf;
  fvf_layout_ = std::move(layout);
  arrays_dirty_ = true;
  return D3D_OK;
}

// Offset and stride are stored as given. They are measured against the buffer's length at the next
// draw, in StreamCapacity, since what a vertex needs depends on the layout in force then.
HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  auto* object = static_cast<VertexBuffer*>(buffer);
  if (stream >= kMaxStreams || (object != nullptr && &object->device() != this)) return D3DERR_INVALIDCALL;
  Stream& slot = streams_[stream];
  // Repeating the same binding leaves the arrays valid, which spares the next draw a full
  // BindArrays.
  if (slot.buffer == object && slot.offset == offset && slot.stride == stride) return D3D_OK;
  Rebind(slot.buffer, object);
  slot.offset = offset;
  slot.stride = stride;
  arrays_dirty_ = true;
  return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* buffer) {
  auto* object = static_cast<IndexBuffer*>(buffer);
  if (object != nullptr && &object->device() != this) return D3DERR_INVALIDCALL;
  // The vertex arrays do not depend on the index buffer, so they are not marked dirty; the indexed
  // draw binds the element buffer itself.
  Rebind(indices_, object);
  return D3D_OK;
}

void Device::UnbindStream(UINT stream) {
  Stream& slot = streams_[stream];
  // The user-memory draws call this for stream 0 after drawing. Without the early return each of
  // them would mark the arrays dirty, and a run of such draws would set its arrays again every
  // time.
  if (slot.buffer == nullptr && slot.offset == 0 && slot.stride == 0) return;
  Rebind<VertexBuffer>(slot.buffer, nullptr);
  slot = Stream{};
  arrays_dirty_ = true;
}

void Device::UnbindInputs() {
  for (UINT stream = 0; stream < kMaxStreams; ++stream) UnbindStream(stream);
  Rebind<IndexBuffer>(indices_, nullptr);
  Rebind<VertexDeclaration>(declaration_, nullptr);
  // With no declaration and no FVF, CurrentLayout returns null and draws are refused until a
  // layout is set, which marks the arrays dirty.
  fvf_ = 0;
  for (DWORD stage = 0; stage < kTextureStages; ++stage) {
    pipeline_.SetTexture(stage, nullptr);
    Rebind<TextureStorage>(textures_[stage], nullptr);
  }
  UnbindShaders();
}

const VertexLayout* Device::CurrentLayout() const {
  if (declaration_ != nullptr) return &declaration_->layout();
  return fvf_ != 0 ? &fvf_layout_ : nullptr;
}

// How many vertices can be fetched from all the streams the layout reads, the shortest one
// deciding; 0 when one is unset or cannot hold a single vertex. The last vertex needs just its
// extent, not a whole stride: 92 bytes with offset 4, extent 16 and stride 24 give (92 - 20) / 24
// + 1 = 4 vertices, the last at bytes 76 to 91.
UINT Device::StreamCapacity(const VertexLayout& layout) const {
  UINT capacity = UINT_MAX;
  // Clearing the lowest set bit on each pass visits the streams in rising order: a mask of binary
  // 101 gives stream 0, then stream 2.
  for (DWORD read = layout.streams; read != 0; read &= read - 1) {
    const UINT index = __builtin_ctz(read);
    const Stream& stream = streams_[index];
    if (stream.buffer == nullptr) return 0;
    uint64_t size = stream.buffer->storage().length();
    // Summed in 64 bits, since the offset comes unchecked from the caller and could wrap a 32-bit
    // sum to a small value that passes the test.
    uint64_t needed = static_cast<uint64_t>(stream.offset) + layout.extent[index];
    if (size < needed) return 0;
    if (stream.stride == 0) continue;
    capacity = static_cast<UINT>(std::min<uint64_t>(capacity, (size - needed) / stream.stride + 1));
  }
  return capacity;
}

const VertexLayout* Device::PrepareStreams() {
  const VertexLayout* layout = CurrentLayout();
  if (layout == nullptr || !layout->has_position) return nullptr;
  MakeContextCurrent();
  ApplyTargets();
  // A nonzero user_stride_ means the arrays still point into user_vertices_, so they must be set
  // again even if no stream changed. Otherwise the arrays and capacity_ carry over from the last
  // draw.
  if (arrays_dirty_ || user_stride_ != 0) {
    capacity_ = StreamCapacity(*layout);
    // Leaves without clearing the flags, so the next draw measures the streams again.
    if (capacity_ == 0) return nullptr;
    // Only the streams the layout reads, each of which has a buffer (StreamCapacity).
    ArraySource sources[kMaxStreams];
    for (DWORD read = layout->streams; read != 0; read &= read - 1) {
      const UINT index = __builtin_ctz(read);
      const Stream& stream = streams_[index];
      sources[index] = {stream.buffer->GlBuffer(), stream.offset, stream.stride};
    }
    BindArrays(*layout, sources);
    arrays_dirty_ = false;
    user_stride_ = 0;
  }
  // Runs for every draw, because render states, textures and shaders can change without touching
  // the vertex arrays.
  pipeline_.Apply(*layout, ShadersBound());
  return ApplyShaders(*layout) ? layout : nullptr;
}

const VertexLayout* Device::PrepareUserMemory(const void* vertices, UINT count, UINT stride) {
  const VertexLayout* layout = CurrentLayout();
  // One stream, and no vertex may read past the next one's start.
  if (layout == nullptr || !layout->has_position || (layout->streams & ~1u) != 0 || layout->extent[0] > stride)
    return nullptr;
  MakeContextCurrent();
  ApplyTargets();
  const size_t size = static_cast<size_t>(count) * stride;
  // The copy grows and is not shrunk here, so after the largest draw its address stays put and
  // later draws can keep their arrays.
  if (size > user_vertices_.size()) {
    user_vertices_.resize(size);
    arrays_dirty_ = true;  // the copy moved
  }
  std::memcpy(user_vertices_.data(), vertices, size);
  // With the same layout, stride and address the arrays already point at the fresh bytes. The
  // stride is never 0 here, as both callers refuse that, so arrays reading the streams
  // (user_stride_ 0) always fail this test.
  if (arrays_dirty_ || user_stride_ != stride) {
    ArraySource sources[kMaxStreams] = {};
    sources[0] = {0, reinterpret_cast<uintptr_t>(user_vertices_.data()), stride};
    BindArrays(*layout, sources);
    arrays_dirty_ = false;
    user_stride_ = stride;
  }
  pipeline_.Apply(*layout, ShadersBound());
  return ApplyShaders(*layout) ? layout : nullptr;
}

void Device::BindArrays(const VertexLayout& layout, const ArraySource* sources) {
  DWORD enabled = 0;
  const VertexFeed* texture_sets[kMaxTextureSets] = {};
  for (const VertexFeed& feed : layout.feeds) {
    const ArraySource& source = sources[feed.stream];
    // The gl*Pointer calls record the buffer bound at that moment, so it must be bound before each
    // of them. With buffer 0 the pointer is a memory address, otherwise a byte offset.
    BindArrayBuffer(source.buffer);
    const void* pointer = reinterpret_cast<const void*>(source.base + feed.offset);
    auto stride = static_cast<GLsizei>(source.stride);
    switch (feed.kind) {
      case VertexFeed::kPosition:
        glVertexPointer(feed.size, feed.type, stride, pointer);
        enabled |= kVertexArray;
        break;
      case VertexFeed::kNormal:
        glNormalPointer(feed.type, stride, pointer);
        enabled |= kNormalArray;
        break;
      case VertexFeed::kDiffuse:
        glColorPointer(feed.size, feed.type, stride, pointer);
        enabled |= kColorArray;
        break;
      case VertexFeed::kSpecular:
        glSecondaryColorPointer(feed.size, feed.type, stride, pointer);
        enabled |= kSecondaryColorArray;
        break;
      case VertexFeed::kTexCoord:  // placed stage by stage below
        if (feed.set < kMaxTextureSets) texture_sets[feed.set] = &feed;
        break;
    }
  }
  // Each stage reads the coordinate set its TEXCOORDINDEX names; a vertex shader
  // reads each set under its own number.
  for (UINT stage = 0; stage < kMaxTextureSets; ++stage) {
    const UINT set = vertex_shader_ != nullptr ? stage : pipeline_.TexCoordSet(stage);
    const VertexFeed* feed = set < kMaxTextureSets ? texture_sets[set] : nullptr;
    // A stage whose set the vertices lack gets no bit in the mask, so SetClientArrays turns off an
    // array left on by an earlier layout. One set can serve several stages: if stages 0 and 1 both
    // name set 0, units 0 and 1 get the same pointer.
    if (feed == nullptr) continue;
    const ArraySource& source = sources[feed->stream];
    BindArrayBuffer(source.buffer);
    SelectClientTextureUnit(stage);
    glTexCoordPointer(feed->size, feed->type, static_cast<GLsizei>(source.stride),
                      reinterpret_cast<const void*>(source.base + feed->offset));
    enabled |= 1u << (kTexCoordArrayShift + stage);
  }
  SetClientArrays(enabled);
  SetLeftOutValues(layout);
}

// What a vertex leaves out: opaque white diffuse, no specular, no normal. GL keeps a
// current value until it is given another, but a draw that reads the attribute from an
// array leaves it undefined: each is given again only after such a draw. Giving one
// costs the driver a look at its vertex state at the next draw.
void Device::SetLeftOutValues(const VertexLayout& layout) {
  const DWORD left_out = (layout.has_diffuse ? 0 : kDiffuseLeftOut) | (layout.has_specular ? 0 : kSpecularLeftOut) |
                         (layout.has_normal ? 0 : kNormalLeftOut);
  // The values needed now that GL no longer holds. After a draw with a diffuse array its bit is
  // clear, so the next layout without diffuse sets white once, and further ones do nothing.
  const DWORD stale = left_out & ~left_out_values_;
  if ((stale & kDiffuseLeftOut) != 0) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  if ((stale & kSpecularLeftOut) != 0) glSecondaryColor3f(0.0f, 0.0f, 0.0f);
  if ((stale & kNormalLeftOut) != 0) glNormal3f(0.0f, 0.0f, 0.0f);
  // This also drops the bits of attributes now read from arrays, whose current values the coming
  // draw spoils.
  left_out_values_ = left_out;
}

void Device::SetClientArrays(DWORD enabled) {
  // Just the arrays that differ are switched: going from 0x15 (position, diffuse, coordinates of
  // unit 0) to 0x11 changes bit 0x04 and disables the color array alone.
  DWORD changed = enabled ^ client_arrays_;
  if (changed == 0) return;
  static constexpr GLenum kArrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_SECONDARY_COLOR_ARRAY};
  for (DWORD bit = 0; bit < kTexCoordArrayShift; ++bit) {
    if ((changed & (1u << bit)) == 0) continue;
    (enabled & (1u << bit)) ? glEnableClientState(kArrays[bit]) : glDisableClientState(kArrays[bit]);
  }
  for (UINT set = 0; set < kMaxTextureSets; ++set) {
    DWORD bit = 1u << (kTexCoordArrayShift + set);
    if ((changed & bit) == 0) continue;
    // The coordinate array's switch belongs to the selected client unit, so the unit must be
    // chosen first.
    SelectClientTextureUnit(set);
    (enabled & bit) ? glEnableClientState(GL_TEXTURE_COORD_ARRAY) : glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  client_arrays_ = enabled;
}

void Device::SelectClientTextureUnit(UINT unit) {
  if (unit == client_texture_unit_) return;
  glClientActiveTexture(GL_TEXTURE0 + unit);
  client_texture_unit_ = unit;
}

void Device::ForgetGlBuffer(GLuint buffer) {
  // If the old name stayed here, a new buffer given the same name would look already bound and its
  // bind would be skipped.
  if (array_buffer_ == buffer) array_buffer_ = 0;
  if (element_buffer_ == buffer) element_buffer_ = 0;
}

void Device::BindArrayBuffer(GLuint buffer) {
  if (buffer == array_buffer_) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  array_buffer_ = buffer;
}

void Device::BindElementBuffer(GLuint buffer) {
  if (buffer == element_buffer_) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  element_buffer_ = buffer;
}

// ---- draws ----

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) {
  GLenum mode = 0;
  UINT vertices = 0;
  if (!in_scene_ || !PrimitiveShape(type, primitive_count, &mode, &vertices)) return D3DERR_INVALIDCALL;
  // Bad arguments are reported even on a lost device; a valid draw on a lost device, or one of no
  // primitives, succeeds without drawing.
  if (!CanRender() || primitive_count == 0) return D3D_OK;
  const VertexLayout* layout = PrepareStreams();
  // PrepareStreams must come first, since it brings capacity_ up to date.
  if (layout == nullptr || static_cast<uint64_t>(start_vertex) + vertices > capacity_) return D3DERR_INVALIDCALL;
  glDrawArrays(mode, static_cast<GLint>(start_vertex), static_cast<GLsizei>(vertices));
  CountDraw(0, primitive_count);
  return D3D_OK;
}

// The minimum index and vertex count are hints; the indices themselves are checked
// against the vertices the streams hold.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT /*min_vertex*/, UINT /*vertex_count*/,
                                     UINT start_index, UINT primitive_count) {
  GLenum mode = 0;
  UINT count = 0;
  if (!in_scene_ || indices_ == nullptr || !PrimitiveShape(type, primitive_count, &mode, &count))
    return D3DERR_INVALIDCALL;
  if (!CanRender() || primitive_count == 0) return D3D_OK;
  // Checked before Range is asked about these indices, so the run lies inside the index buffer.
  if (static_cast<uint64_t>(start_index) + count > indices_->index_count()) return D3DERR_INVALIDCALL;
  const VertexLayout* layout = PrepareStreams();
  if (layout == nullptr) return D3DERR_INVALIDCALL;
  const IndexRange range = indices_->Range(start_index, count);
  // Signed 64-bit sums, as base_vertex may be negative: base -10 with indices 10 to 13 reads
  // vertices 0 to 3, while base -11 would reach -1 and is refused.
  if (static_cast<int64_t>(base_vertex) + range.lowest < 0 ||
      static_cast<int64_t>(base_vertex) + range.highest >= static_cast<int64_t>(capacity_))
    return D3DERR_INVALIDCALL;
  CountDraw(1, primitive_count);
  // Sequential indices (a rectangle's 0, 1, 2, 3) draw faster as the plain run of
  // vertices they name.
  if (range.sequential) {
    // Base 100 with indices 4, 5, 6, 7 becomes a run of 4 vertices from 104, and the index buffer
    // need not be bound.
    glDrawArrays(mode, static_cast<GLint>(base_vertex + static_cast<INT>(range.lowest)), static_cast<GLsizei>(count));
    return D3D_OK;
  }
  // With an element buffer bound, GL takes the pointer argument as a byte offset: start index 6 of
  // 16-bit indices is byte 12.
  BindElementBuffer(indices_->GlBuffer());
  // With the range given, GL need not read the indices back to find it.
  glDrawRangeElementsBaseVertex(
      mode, range.lowest, range.highest, static_cast<GLsizei>(count), indices_->gl_type(),
      reinterpret_cast<const void*>(static_cast<uintptr_t>(start_index) * indices_->index_size()), base_vertex);
  return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride) {
  GLenum mode = 0;
  UINT count = 0;
  if (!in_scene_ || vertices == nullptr || stride == 0 || !PrimitiveShape(type, primitive_count, &mode, &count))
    return D3DERR_INVALIDCALL;
  HRESULT result = D3D_OK;
  if (CanRender() && primitive_count > 0) {
    if (PrepareUserMemory(vertices, count, stride) != nullptr) {
      glDrawArrays(mode, 0, static_cast<GLsizei>(count));
      CountDraw(2, primitive_count);
    } else {
      result = D3DERR_INVALIDCALL;
    }
  }
  // Direct3D leaves stream 0 unset after a user-memory draw. This happens on failure and on a lost
  // device too, but not when the arguments were refused above.
  UnbindStream(0);
  return result;
}

// Every index must fall in [min_vertex, min_vertex + vertex_count): those are the
// vertices the caller's memory holds.
HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_vertex, UINT vertex_count, UINT primitive_count,
                                       const void* indices, D3DFORMAT index_format, const void* vertices, UINT stride) {
  GLenum mode = 0;
  UINT count = 0;
  if (!in_scene_ || indices == nullptr || vertices == nullptr || stride == 0 || vertex_count == 0 ||
      (index_format != D3DFMT_INDEX16 && index_format != D3DFMT_INDEX32) ||
      !PrimitiveShape(type, primitive_count, &mode, &count))
    return D3DERR_INVALIDCALL;
  HRESULT result = D3D_OK;
  if (CanRender() && primitive_count > 0) {
    bool wide = index_format == D3DFMT_INDEX32;
    IndexRange range = ScanIndices(indices, wide, count);
    // Just the vertices the draw may name are copied. With min_vertex 100 and vertex_count 4, the
    // copy holds vertices 100 to 103, and index 102 with base -100 reads the copy's vertex 2.
    const BYTE* used = static_cast<const BYTE*>(vertices) + static_cast<size_t>(min_vertex) * stride;
    // The index range is tested before PrepareUserMemory, so a refused draw copies nothing.
    if (range.lowest < min_vertex ||
        static_cast<uint64_t>(range.highest) >= static_cast<uint64_t>(min_vertex) + vertex_count ||
        PrepareUserMemory(used, vertex_count, stride) == nullptr) {
      result = D3DERR_INVALIDCALL;
    } else {
      // With no element buffer bound, GL reads the indices from the caller's memory; a buffer left
      // by an indexed draw would turn the address into an offset.
      BindElementBuffer(0);
      // Vertex min_vertex is the copy's first.
      glDrawRangeElementsBaseVertex(mode, range.lowest, range.highest, static_cast<GLsizei>(count),
                                    wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices,
                                    -static_cast<GLint>(min_vertex));
      CountDraw(3, primitive_count);
    }
  }
  UnbindStream(0);
  // The index buffer is unset like stream 0, so DrawIndexedPrimitive is refused until SetIndices
  // is called again.
  Rebind<IndexBuffer>(indices_, nullptr);
  return result;
}

}  // namespace bxd3d9
