// Vertex and index buffers: bytes kept in memory and mirrored in a GL buffer object.
#pragma once

#include <d3d9test.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "device_object.h"
#include "gl_api.h"

namespace bxd3d9 {

// The lowest and highest of a run of indices.
struct IndexRange {
  UINT lowest;
  UINT highest;
  bool sequential;  // first, first + 1, first + 2, ...: the same as drawing the vertices in order
};

// The range of `count` indices at `data`, 32-bit ones when `wide`.
IndexRange ScanIndices(const void* data, bool wide, UINT count);

// Writes made through Lock reach GL at the last Unlock: the whole buffer after a
// discarding lock or a lock of all of it (GL may then hand out fresh storage instead of
// waiting), else only the bytes locked. The GL buffer's storage is made with the bytes, whole, when they are
// first needed (the first Unlock that wrote, or a draw before any), not at creation: most
// buffers are written whole right after they are made, and storage made empty first would
// be cleared and then copied over. A new buffer's bytes are zeros (the C library clears
// only memory it has handed out before).
//
// A buffer whose bytes are `kept_in_memory` (its indices are read by the draws, or it is
// rewritten often) keeps them there for its whole life. Any other keeps them only until
// GL holds them: a lock after that reads them back from GL, and the buffer, rewritten
// after all, keeps them from then on.
class BufferStorage {
 public:
  BufferStorage(UINT length, bool dynamic, bool kept_in_memory, BxD3D9BufferUploads& uploads)
      : length_(length), dynamic_(dynamic), kept_in_memory_(kept_in_memory), uploads_(uploads) {}
  ~BufferStorage();
  BufferStorage(const BufferStorage&) = delete;
  BufferStorage& operator=(const BufferStorage&) = delete;

  // Memory for the bytes and a GL buffer; false when either cannot be had.
  bool Allocate();
  // Reads the bytes back from GL first when only GL holds them (the GL context must then
  // be current: see in_memory).
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  // The GL buffer, holding the bytes written and unlocked so far (the current context's).
  GLuint GlBuffer();

  GLuint name() const { return name_; }
  // Null while only GL holds the bytes.
  const BYTE* bytes() const { return bytes_.get(); }
  bool in_memory() const { return bytes_ != nullptr; }
  UINT length() const { return length_; }

 private:
  // Memory for the bytes, zeros when `cleared`, else left as it comes; false when it
  // cannot be had.
  bool TakeMemory(bool cleared);
  void DropMemory();
  // Copies `size` bytes from `offset` into the GL buffer; the whole buffer, into fresh
  // GL storage, when it has none yet or `respecify`.
  void Upload(UINT offset, UINT size, bool respecify);
  // Once GL holds the bytes and no lock is open, a buffer that need not keep them in
  // memory lets them go.
  void DropMemoryGlHolds();

  // The bytes come from the C heap, not from the program's allocation operators, which
  // may clear what they hand out (a program that replaces them).
  struct Free {
    void operator()(BYTE* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<BYTE, Free> bytes_;
  const UINT length_;
  const bool dynamic_;
  bool kept_in_memory_;
  BxD3D9BufferUploads& uploads_;
  GLuint name_ = 0;
  bool filled_ = false;  // the GL buffer holds the bytes
  UINT locks_ = 0;
  UINT dirty_begin_ = 0;
  UINT dirty_end_ = 0;
  bool discard_ = false;
};

class VertexBuffer final : public IDirect3DVertexBuffer9, public DeviceObject {
 public:
  // Null when the storage cannot be had.
  static VertexBuffer* Create(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

  BXD3D9_DEVICE_OBJECT_REFERENCES
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* description) override;

  const BufferStorage& storage() const { return storage_; }
  GLuint GlBuffer() { return storage_.GlBuffer(); }

 private:
  VertexBuffer(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~VertexBuffer() override;

  BufferStorage storage_;
  const DWORD usage_;
  const DWORD fvf_;
  const D3DPOOL pool_;
};

class IndexBuffer final : public IDirect3DIndexBuffer9, public DeviceObject {
 public:
  static IndexBuffer* Create(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

  BXD3D9_DEVICE_OBJECT_REFERENCES
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* description) override;

  GLuint GlBuffer() { return storage_.GlBuffer(); }
  UINT index_size() const { return format_ == D3DFMT_INDEX32 ? 4u : 2u; }
  UINT index_count() const { return storage_.length() / index_size(); }
  GLenum gl_type() const { return format_ == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT; }
  // The range of the `count` indices from index `first` (within the buffer). A model
  // draws the same runs frame after frame: the last few runs' ranges are kept until a
  // lock, through which the indices may change.
  IndexRange Range(UINT first, UINT count);

 private:
  struct ScannedRun {
    UINT first;
    UINT count;  // 0: no run
    IndexRange range;
  };

  IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~IndexBuffer() override;

  BufferStorage storage_;
  const DWORD usage_;
  const D3DFORMAT format_;
  const D3DPOOL pool_;
  std::array<ScannedRun, 4> scanned_{};
  UINT next_scanned_ = 0;  // the run a new one replaces
};

}  // namespace bxd3d9
