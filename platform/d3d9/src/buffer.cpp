/*
 * Holds the bytes behind vertex and index buffers and carries them to GL. A caller writes through
 * the pointer Lock gives; the storage gathers the written ranges of all open locks into one span,
 * and the last Unlock uploads it. A draw takes the GL name from GlBuffer, which uploads first if
 * nothing has yet. Uploads and bytes held in memory are counted in a record that the device lends
 * to its buffers. The buffer classes make the GL context current before the storage's GL calls in
 * Lock, Unlock and destruction, while Create and GlBuffer rely on the caller for that.
 */
#include "buffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "device.h"

namespace bxd3d9 {
namespace {

// Indices 5, 6, 7 give lowest 5, highest 7 and sequential; 5, 7, 6 give the same bounds but are
// not sequential. With a count of 0 lowest stays UINT_MAX, above highest.
template <class Index>
IndexRange ScanIndices(const void* data, UINT count) {
  const auto* indices = static_cast<const Index*>(data);
  IndexRange range{UINT_MAX, 0, true};
  for (UINT i = 0; i < count; ++i) {
    range.lowest = std::min<UINT>(range.lowest, indices[i]);
    range.highest = std::max<UINT>(range.highest, indices[i]);
    // The sum is taken in 32 bits, so a 16-bit run 65535, 0 does not count as sequential: 65535 +
    // 1 is 65536, not 0.
    range.sequential = range.sequential && indices[i] == static_cast<UINT>(indices[0]) + i;
  }
  return range;
}

}  // namespace

IndexRange ScanIndices(const void* data, bool wide, UINT count) {
  return wide ? ScanIndices<uint32_t>(data, count) : ScanIndices<uint16_t>(data, count);
}

BufferStorage::~BufferStorage() {
  DropMemory();
  if (name_ != 0) glDeleteBuffers(1, &name_);
}

bool BufferStorage::TakeMemory(bool cleared) {
  bytes_.reset(static_cast<BYTE*>(cleared ? std::calloc(length_, 1) : std::malloc(length_)));
  if (bytes_ == nullptr) return false;
  uploads_.bytes_in_memory += length_;
  return true;
}

// The null test keeps the shared count right: the length is taken off once for each TakeMemory
// that succeeded, even when the destructor comes after an earlier drop.
void BufferStorage::DropMemory() {
  if (bytes_ == nullptr) return;
  bytes_.reset();
  uploads_.bytes_in_memory -= length_;
}

bool BufferStorage::Allocate() {
  if (!TakeMemory(true)) return false;
  // Clears errors left by earlier GL calls, so that the check below reports only on this buffer.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenBuffers(1, &name_);
  // The copy targets are used throughout because binding them leaves the vertex array's element
  // buffer binding alone.
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  return name_ != 0 && glGetError() == GL_NO_ERROR;
}

GLuint BufferStorage::GlBuffer() {
  if (!filled_) {
    Upload(0, length_, false);
    DropMemoryGlHolds();
  }
  return name_;
}

// The offset and size matter to GL only for an update in place; new storage always takes all the
// bytes, so callers then pass 0 and the full length.
void BufferStorage::Upload(UINT offset, UINT size, bool respecify) {
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  if (!filled_ || respecify) {
    glBufferData(GL_COPY_WRITE_BUFFER, length_, bytes_.get(), dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  } else {
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, bytes_.get() + offset);
  }
  filled_ = true;
  ++uploads_.copies;
  uploads_.bytes += size;
}

void BufferStorage::DropMemoryGlHolds() {
  // An open lock's pointer leads into these bytes, so they must outlive it. Until the first upload
  // they are the only copy.
  if (!kept_in_memory_ && filled_ && locks_ == 0) DropMemory();
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (data == nullptr) return D3DERR_INVALIDCALL;
  *data = nullptr;
  if (offset > length_) return D3DERR_INVALIDCALL;
  if (size == 0) size = length_ - offset;
  // Added in 64 bits: offset 16 with size 0xFFFFFFF8 would wrap to 8 in 32 bits and pass as inside
  // the buffer.
  if (static_cast<uint64_t>(offset) + size > length_) return D3DERR_INVALIDCALL;
  if (bytes_ == nullptr) {
    // Needs no clearing, as the read from GL overwrites the whole length.
    if (!TakeMemory(false)) return E_OUTOFMEMORY;
    glBindBuffer(GL_COPY_READ_BUFFER, name_);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, length_, bytes_.get());
    kept_in_memory_ = true;
  }
  if ((flags & D3DLOCK_READONLY) == 0 && size > 0) {
    // Equal ends mean nothing is written yet. Otherwise the span grows to cover both locks: 0 to
    // 16 and 48 to 64 become 0 to 64, and the bytes between are sent again unchanged.
    if (dirty_begin_ == dirty_end_) {
      dirty_begin_ = offset;
      dirty_end_ = offset + size;
    } else {
      dirty_begin_ = std::min(dirty_begin_, offset);
      dirty_end_ = std::max(dirty_end_, offset + size);
    }
    if ((flags & D3DLOCK_DISCARD) != 0 && dynamic_) discard_ = true;
  }
  ++locks_;
  *data = bytes_.get() + offset;
  return D3D_OK;
}

HRESULT BufferStorage::Unlock() {
  if (locks_ == 0) return D3DERR_INVALIDCALL;
  // Inner unlocks leave the span for the last one; locks that were all read-only upload nothing.
  if (--locks_ > 0 || dirty_begin_ == dirty_end_) return D3D_OK;
  // A rewrite of the whole buffer gives GL new storage, as a discarding lock does: GL
  // need not wait for the draws still reading the old bytes, and a driver may warn (a
  // message formatted at every call) when a buffer made for static use is updated in place.
  const bool whole = dirty_begin_ == 0 && dirty_end_ == length_;
  if (!filled_)
    Upload(0, length_, false);
  else if (discard_ || whole)
    Upload(0, length_, true);
  else
    Upload(dirty_begin_, dirty_end_ - dirty_begin_, false);
  dirty_begin_ = dirty_end_ = 0;
  discard_ = false;
  DropMemoryGlHolds();
  return D3D_OK;
}

// ---- vertex buffers ----

namespace {

// GL alone reads a static vertex buffer made write-only: its bytes need not stay in
// memory once GL holds them.
bool KeptInMemory(DWORD usage) { return (usage & (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) != D3DUSAGE_WRITEONLY; }

}  // namespace

VertexBuffer* VertexBuffer::Create(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool) {
  auto* buffer = new (std::nothrow) VertexBuffer(device, length, usage, fvf, pool);
  if (buffer == nullptr) return nullptr;
  if (!buffer->storage_.Allocate()) {
    buffer->Release();
    return nullptr;
  }
  return buffer;
}

// The bytes leave memory only for write-only usage without the dynamic flag; a usage of 0 or both
// flags together keeps them.
VertexBuffer::VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceObject(device, Owner::kCaller, pool == D3DPOOL_DEFAULT),
      storage_(length, (usage & D3DUSAGE_DYNAMIC) != 0, KeptInMemory(usage), device.buffer_uploads()),
      usage_(usage),
      fvf_(fvf),
      pool_(pool) {}

// This body runs before storage_ is destroyed, so the context is current when the GL buffer is
// deleted and the device forgets the name while it is still valid.
VertexBuffer::~VertexBuffer() {
  device().MakeContextCurrent();
  device().ForgetGlBuffer(storage_.name());
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  // Only a read back from GL needs the context here.
  if (!storage_.in_memory()) device().MakeContextCurrent();
  return storage_.Lock(offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock() {
  device().MakeContextCurrent();
  return storage_.Unlock();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* description) {
  if (description == nullptr) return D3DERR_INVALIDCALL;
  *description = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, storage_.length(), fvf_};
  return D3D_OK;
}

// ---- index buffers ----

IndexBuffer* IndexBuffer::Create(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool) {
  auto* buffer = new (std::nothrow) IndexBuffer(device, length, usage, format, pool);
  if (buffer == nullptr) return nullptr;
  if (!buffer->storage_.Allocate()) {
    buffer->Release();
    return nullptr;
  }
  return buffer;
}

IndexBuffer::IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceObject(device, Owner::kCaller, pool == D3DPOOL_DEFAULT),
      storage_(length, (usage & D3DUSAGE_DYNAMIC) != 0, true, device.buffer_uploads()),
      usage_(usage),
      format_(format),
      pool_(pool) {}

IndexBuffer::~IndexBuffer() {
  device().MakeContextCurrent();
  device().ForgetGlBuffer(storage_.name());
}

// The indices may change while a lock is open: the ranges known are dropped at both ends.
HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  scanned_.fill({});
  // Needs no context: index bytes are always kept in memory, so this never reads from GL.
  return storage_.Lock(offset, size, data, flags);
}

HRESULT IndexBuffer::Unlock() {
  scanned_.fill({});
  device().MakeContextCurrent();
  return storage_.Unlock();
}

// Looks for the exact run among those kept, else scans the bytes in memory. Index 6 of a 16-bit
// buffer starts at byte 12.
IndexRange IndexBuffer::Range(UINT first, UINT count) {
  for (const ScannedRun& run : scanned_)
    if (run.count == count && run.first == first) return run.range;
  const IndexRange range =
      ScanIndices(storage_.bytes() + static_cast<size_t>(first) * index_size(), index_size() == 4, count);
  // A count of 0 marks a free slot, so empty runs are not stored. Slots are refilled in turn: a
  // fifth run replaces the first.
  if (count != 0) {
    scanned_[next_scanned_] = {first, count, range};
    next_scanned_ = (next_scanned_ + 1) % scanned_.size();
  }
  return range;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* description) {
  if (description == nullptr) return D3DERR_INVALIDCALL;
  *description = D3DINDEXBUFFER_DESC{format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, storage_.length()};
  return D3D_OK;
}

}  // namespace bxd3d9
