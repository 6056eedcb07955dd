// Vertex and index buffers: bytes kept in memory and mirrored in a GL buffer object.
#pragma once

#include <d3d9test.h>

#include <memory>

#include "device_object.h"
#include "gl_api.h"

namespace bxd3d9 {

// Writes made through Lock reach GL at the last Unlock: the whole buffer after a
// discarding lock (GL may then hand out fresh storage instead of waiting), else only
// the bytes locked. The GL buffer is given the bytes once, whole, when they are first
// needed (the first Unlock that wrote, or a draw before any), not at creation: most
// buffers are written whole right after they are made, and copying their first zeros
// would double the copies.
class BufferStorage {
 public:
  BufferStorage(UINT length, bool dynamic, BxD3D9BufferUploads& uploads)
      : length_(length), dynamic_(dynamic), uploads_(uploads) {}
  ~BufferStorage();
  BufferStorage(const BufferStorage&) = delete;
  BufferStorage& operator=(const BufferStorage&) = delete;

  // Zero-filled memory and a GL buffer of its size; false when either cannot be had.
  bool Allocate();
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  // The GL buffer, holding the bytes written and unlocked so far (the current context's).
  GLuint GlBuffer();

  GLuint name() const { return name_; }
  const BYTE* bytes() const { return bytes_.get(); }
  UINT length() const { return length_; }

 private:
  // Copies `size` bytes from `offset` into the GL buffer; the whole buffer when
  // `respecify` (fresh GL storage).
  void Upload(UINT offset, UINT size, bool respecify);

  std::unique_ptr<BYTE[]> bytes_;
  const UINT length_;
  const bool dynamic_;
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

  const BufferStorage& storage() const { return storage_; }
  GLuint GlBuffer() { return storage_.GlBuffer(); }
  UINT index_size() const { return format_ == D3DFMT_INDEX32 ? 4u : 2u; }
  UINT index_count() const { return storage_.length() / index_size(); }
  GLenum gl_type() const { return format_ == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT; }

 private:
  IndexBuffer(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~IndexBuffer() override;

  BufferStorage storage_;
  const DWORD usage_;
  const D3DFORMAT format_;
  const D3DPOOL pool_;
};

}  // namespace bxd3d9
