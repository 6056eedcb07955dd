/*
 * Makes, locks, fills, restores and closes vertex and index buffers, each a heap record around one
 * Direct3D buffer. Creation turns the flags into a usage and a pool, makes the storage, then fills
 * the header and enters the record in the device's registry, through which loss, reset and close
 * events come back. Data goes in by clamping the range, locking, copying and unlocking. While the
 * device is lost the Direct3D pointer may be null, so locks can return null. One index buffer
 * counting 0, 1, 2 and so on is shared through the device and grows on demand.
 */
#include "vyrbuffer.h"

#include <cstring>

#include "vyrdeclaration.h"
#include "vyrdeviceinternal.h"
#include "vyrframework.h"

namespace {

constexpr KZERRORCODE kCannotRestore = 0x2fffeu;

// The index is the D3DPRIMITIVETYPE value, so 4 gives "Triangle list"; 0 and values above 6 give
// an empty string instead of reading past the table. Only the trace line uses it, so an odd type
// is not refused here.
const WCHAR* PrimitiveTypeName(DWORD type) {
  static const WCHAR* const kNames[] = {
      u"", u"Point list", u"Line list", u"Line strip", u"Triangle list", u"Triangle strip", u"Triangle fan"};
  return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : u"";
}

DWORD UsageOf(DWORD flags) {
  return ((flags & VYR_BUFFER_DYNAMIC) ? D3DUSAGE_DYNAMIC : 0) |
         ((flags & VYR_BUFFER_READABLE) ? 0 : D3DUSAGE_WRITEONLY);
}

D3DPOOL VertexPoolOf(DWORD flags) {
  // Each of these three flags wins over the system-memory flag: DYNAMIC with SYSTEM_MEMORY still
  // lands in the default pool. Direct3D 9 does not allow dynamic usage in the managed pool.
  if (flags & (VYR_BUFFER_READABLE | VYR_BUFFER_DYNAMIC | VYR_BUFFER_DEFAULT_POOL)) return D3DPOOL_DEFAULT;
  return (flags & VYR_BUFFER_SYSTEM_MEMORY) ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED;
}

D3DPOOL IndexPoolOf(DWORD flags) { return (flags & VYR_BUFFER_DYNAMIC) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }

DWORD LockFlagsOf(DWORD flags) { return (flags & VYR_BUFFER_DYNAMIC) ? D3DLOCK_DISCARD : 0; }

// Byte counts of Direct3D buffers are 32-bit.
bool ByteCount(DWORD count, DWORD size, UINT* bytes) {
  // Widening before the multiplication keeps the true product: 0x10000 items of 0x10000 bytes give
  // 0x100000000, which is refused, where 32-bit arithmetic would wrap to 0.
  uint64_t total = static_cast<uint64_t>(count) * size;
  if (total > 0xFFFFFFFFu) return false;
  *bytes = static_cast<UINT>(total);
  return true;
}

// Between the loss and the reset the default pool must stay empty: a buffer made
// then gets its Direct3D buffer with the others after the reset.
bool WaitsForReset(D3DPOOL pool) { return pool == D3DPOOL_DEFAULT && !vyr::Device()->objects_valid; }

// Goes by the values stored in the record, so a rebuild after a reset gets the same size, usage
// and pool as the first creation.
bool MakeVertexStorage(VYRIVB* buffer) {
  UINT bytes = 0;
  if (!ByteCount(buffer->vertex_count, buffer->vertex_size, &bytes)) return false;
  return SUCCEEDED(vyr::Device()->device->CreateVertexBuffer(bytes, UsageOf(buffer->flags), 0,
                                                             VertexPoolOf(buffer->flags), &buffer->buffer, nullptr));
}

DWORD IndexWidth(const VYRIIB* buffer) { return (buffer->flags & VYR_BUFFER_16BIT) ? 2u : 4u; }

// Takes plain values and an output pointer instead of a record, which lets the sequential buffer
// build a larger replacement beside the storage still in use.
bool MakeIndexStorage(DWORD flags, DWORD count, IDirect3DIndexBuffer9** storage) {
  UINT bytes = 0;
  bool narrow = (flags & VYR_BUFFER_16BIT) != 0;
  if (!ByteCount(count, narrow ? 2u : 4u, &bytes)) return false;
  return SUCCEEDED(vyr::Device()->device->CreateIndexBuffer(
      bytes, UsageOf(flags), narrow ? D3DFMT_INDEX16 : D3DFMT_INDEX32, IndexPoolOf(flags), storage, nullptr));
}

// The engine cannot go on without the buffer: it asks the frame to close, which ends
// the program once the loop is back in control.
int RestoreFailed(const WCHAR* message) {
  KZOutputLevelString(6, message);
  KZErrorSetCode(kCannotRestore);
  VYRClose();
  return 0;
}

// `count` items from `first` of `total`, where 0 or too many runs to the end; false
// when `first` is past the end.
bool ClampRange(DWORD total, DWORD first, DWORD* count) {
  if (first >= total) return false;
  // Comparing with total - first avoids the overflow that first + count could have. With total 100
  // and first 90, a count of 20 or 0 becomes 10; the resulting count is at least 1.
  if (*count == 0 || *count > total - first) *count = total - first;
  return true;
}

// Works for both kinds because the header is the first member of each record; whatever is not a
// vertex buffer is taken as an index buffer. The pointer becomes null because the reset handlers
// rebuild only where it is null and the locks refuse a null one.
void ReleaseStorage(KZINTERFACE* header) {
  if (header->subset == VYRSUBSET_VERTEX_BUFFER) {
    auto* buffer = reinterpret_cast<VYRIVB*>(header);
    if (buffer->buffer != nullptr) buffer->buffer->Release();
    buffer->buffer = nullptr;
  } else {
    auto* buffer = reinterpret_cast<VYRIIB*>(header);
    if (buffer->buffer != nullptr) buffer->buffer->Release();
    buffer->buffer = nullptr;
  }
}

bool FillSequence(IDirect3DIndexBuffer9* storage, bool narrow, DWORD count) {
  void* data = nullptr;
  // Flags 0 suit the static buffers filled here; D3DLOCK_DISCARD is valid only on dynamic ones.
  if (FAILED(storage->Lock(0, 0, &data, 0))) return false;
  for (DWORD i = 0; i < count; ++i) {
    if (narrow) {
      static_cast<WORD*>(data)[i] = static_cast<WORD>(i);
    } else {
      static_cast<DWORD*>(data)[i] = i;
    }
  }
  storage->Unlock();
  return true;
}

}  // namespace

// ---- vertex buffers ----

int VYRCreateVertexBuffer(void** out, DWORD vertex_size, DWORD vertex_count, DWORD primitive_type,
                          DWORD primitive_count, DWORD flags) {
  VYRDEVICE* device = vyr::Device();
  if (out == nullptr || vertex_count == 0 || device == nullptr) return 0;
  // The record has to come back zeroed: when the storage waits for a reset, nothing here sets
  // `buffer->buffer`, and the reset handler rebuilds only if it is null.
  auto* buffer = static_cast<VYRIVB*>(KZ_MALLOC(1, sizeof(VYRIVB)));
  if (buffer == nullptr) return 0;
  buffer->vertex_size = vertex_size;
  buffer->vertex_count = vertex_count;
  buffer->primitive_type = primitive_type;
  buffer->primitive_count = primitive_count;
  // The mask keeps callers from setting the bits above the low 16, which the engine uses for its
  // own marks.
  buffer->flags = flags & VYR_BUFFER_CREATION_FLAGS;
  D3DPOOL pool = VertexPoolOf(flags);
  // Remembered so that loss and reset events touch just the default-pool buffers; Direct3D
  // restores managed ones by itself.
  if (pool == D3DPOOL_DEFAULT) buffer->flags |= VYR_BUFFER_REBUILT;
  // Storage comes before the header and the registry, so a failure can free the bare record with
  // nothing else to undo.
  if (!WaitsForReset(pool) && !MakeVertexStorage(buffer)) {
    KZFree(buffer);
    return 0;
  }
  vyr::FillObjectHeader(buffer, sizeof(VYRIVB), VYRSUBSET_VERTEX_BUFFER, "VYRIVB", &VYRCloseVertexBuffer,
                        &VYREventVertexBuffer, &VYRRenderVertexBuffer);
  VYRDeviceAddInterface(buffer);
  KZOutputTraceString(6, u"[+VB] Create. (Vertices: %d, Primitive type: \"%ls\", Primitive count: %d)\n", vertex_count,
                      PrimitiveTypeName(primitive_type), primitive_count);
  *out = buffer;
  return 1;
}

int VYRCreateVertexBufferDeclared(void** out, VYRIVD* declaration, DWORD vertex_count, DWORD primitive_type,
                                  DWORD primitive_count, DWORD flags) {
  DWORD vertex_size = declaration != nullptr ? declaration->vertex_size : 0;
  return VYRCreateVertexBuffer(out, vertex_size, vertex_count, primitive_type, primitive_count, flags);
}

int VYREventVertexBuffer(void* object, DWORD code, KZITEM) {
  auto* buffer = static_cast<VYRIVB*>(object);
  if (buffer == nullptr) return 0;
  bool rebuilt = (buffer->flags & VYR_BUFFER_REBUILT) != 0;
  switch (code) {
    case VYROBJEVENT_LOST:
      if (rebuilt) ReleaseStorage(&buffer->header);
      return 1;
    case VYROBJEVENT_RESET:
      // Calls the maker directly: the broadcast arrives while objects_valid is still 0, when
      // WaitsForReset would put the work off again.
      if (rebuilt && buffer->buffer == nullptr && !MakeVertexStorage(buffer))
        return RestoreFailed(u"[+VB] Cannot restore vertex buffer. will be exit program.\n");
      return 1;
    case VYROBJEVENT_CLOSE:
      VYRCloseVertexBuffer(buffer);
      return 1;
    default:
      return 1;
  }
}

// Turns a range in vertices into one in bytes: 10 vertices from 5 at 24 bytes each lock 240 bytes
// at offset 120. A successful lock must be matched by an unlock before the buffer is drawn from.
void* VYRVertexBufferLock(VYRIVB* buffer, DWORD first, DWORD count) {
  if (buffer == nullptr || buffer->buffer == nullptr) return nullptr;
  UINT offset = 0;
  UINT bytes = 0;
  if (!ByteCount(first, buffer->vertex_size, &offset) || !ByteCount(count, buffer->vertex_size, &bytes)) return nullptr;
  void* data = nullptr;
  if (FAILED(buffer->buffer->Lock(offset, bytes, &data, LockFlagsOf(buffer->flags)))) return nullptr;
  return data;
}

// Picks the interface by the header's subset, since the same function serves index buffers under
// the alias below; an object of another subset gets 0.
int VYRVertexBufferUnlock(void* object) {
  auto* header = static_cast<KZINTERFACE*>(object);
  if (header == nullptr) return 0;
  if (header->subset == VYRSUBSET_VERTEX_BUFFER) return vyr::UnlockVertexBuffer(static_cast<VYRIVB*>(object));
  if (header->subset == VYRSUBSET_INDEX_BUFFER) {
    IDirect3DIndexBuffer9* storage = static_cast<VYRIIB*>(object)->buffer;
    return storage != nullptr && SUCCEEDED(storage->Unlock()) ? 1 : 0;
  }
  return 0;
}

// An alias is a second name for the same address, so its target has to be defined in this same
// source file.
int VYRIndexBufferUnlock(void* buffer) __attribute__((alias("VYRVertexBufferUnlock")));

int VYRVertexBufferSetVertex(VYRIVB* buffer, DWORD first, DWORD count, const void* data) {
  if (buffer == nullptr || data == nullptr || !ClampRange(buffer->vertex_count, first, &count)) return 0;
  // On a dynamic buffer the lock discards the whole contents, so even a partial write gives up the
  // vertices outside the range.
  void* target = VYRVertexBufferLock(buffer, first, count);
  if (target == nullptr) return 0;
  std::memcpy(target, data, static_cast<size_t>(count) * buffer->vertex_size);
  vyr::UnlockVertexBuffer(buffer);
  return 1;
}

// ---- index buffers ----

int VYRCreateIndexBuffer(void** out, DWORD index_count, DWORD flags) {
  VYRDEVICE* device = vyr::Device();
  if (out == nullptr || index_count == 0 || device == nullptr) return 0;
  auto* buffer = static_cast<VYRIIB*>(KZ_MALLOC(1, sizeof(VYRIIB)));
  if (buffer == nullptr) return 0;
  buffer->index_count = index_count;
  buffer->flags = flags & VYR_BUFFER_CREATION_FLAGS;
  // The width is settled here from the device state of the moment. A later change of that state
  // leaves this buffer as it is, because locking, copying and rebuilding read the flag.
  if (device->device_states[VYR_DEVICE_STATE_INDEX_WIDTH] != 4) buffer->flags |= VYR_BUFFER_16BIT;
  if (!WaitsForReset(IndexPoolOf(flags)) && !MakeIndexStorage(buffer->flags, index_count, &buffer->buffer)) {
    KZFree(buffer);
    return 0;
  }
  vyr::FillObjectHeader(buffer, sizeof(VYRIIB), VYRSUBSET_INDEX_BUFFER, "VYRIIB", &VYRCloseIndexBuffer,
                        &VYREventIndexBuffer, &VYRRenderIndexBuffer);
  VYRDeviceAddInterface(buffer);
  KZOutputTraceString(6, u"[+IB] Create. (Count: %d)\n", index_count);
  *out = buffer;
  return 1;
}

int VYREventIndexBuffer(void* object, DWORD code, KZITEM) {
  auto* buffer = static_cast<VYRIIB*>(object);
  if (buffer == nullptr) return 0;
  // The dynamic flag alone decides, matching IndexPoolOf, so index buffers need no separate mark
  // for being rebuilt.
  bool dynamic = (buffer->flags & VYR_BUFFER_DYNAMIC) != 0;
  switch (code) {
    case VYROBJEVENT_LOST:
      if (dynamic) ReleaseStorage(&buffer->header);
      return 1;
    case VYROBJEVENT_RESET:
      if (dynamic && buffer->buffer == nullptr &&
          !MakeIndexStorage(buffer->flags, buffer->index_count, &buffer->buffer))
        return RestoreFailed(u"[+IB] Cannot restore index buffer. will be exit program.\n");
      return 1;
    case VYROBJEVENT_CLOSE:
      VYRCloseIndexBuffer(buffer);
      return 1;
    default:
      return 1;
  }
}

void* VYRIndexBufferLock(VYRIIB* buffer, DWORD first, DWORD count) {
  if (buffer == nullptr || buffer->buffer == nullptr) return nullptr;
  UINT offset = 0;
  UINT bytes = 0;
  DWORD width = IndexWidth(buffer);
  if (!ByteCount(first, width, &offset) || !ByteCount(count, width, &bytes)) return nullptr;
  void* data = nullptr;
  if (FAILED(buffer->buffer->Lock(offset, bytes, &data, LockFlagsOf(buffer->flags)))) return nullptr;
  return data;
}

int VYRIndexBufferSetIndex(VYRIIB* buffer, DWORD first, DWORD count, const void* data) {
  if (buffer == nullptr || data == nullptr || !ClampRange(buffer->index_count, first, &count)) return 0;
  void* target = VYRIndexBufferLock(buffer, first, count);
  if (target == nullptr) return 0;
  // The source must already have the buffer's own width: 3 entries read 6 bytes for a 16-bit
  // buffer and 12 for a 32-bit one.
  std::memcpy(target, data, static_cast<size_t>(count) * IndexWidth(buffer));
  VYRIndexBufferUnlock(buffer);
  return 1;
}

int VYRIndexBufferSetIndexEx(VYRIIB* buffer, DWORD first, DWORD count, const DWORD* data) {
  if (buffer == nullptr || data == nullptr || !ClampRange(buffer->index_count, first, &count)) return 0;
  void* target = VYRIndexBufferLock(buffer, first, count);
  if (target == nullptr) return 0;
  if (IndexWidth(buffer) == 4) {
    std::memcpy(target, data, static_cast<size_t>(count) * sizeof(DWORD));
  } else {
    // Keeps the low 16 bits of each value, so 70000 is stored as 4464.
    for (DWORD i = 0; i < count; ++i) static_cast<WORD*>(target)[i] = static_cast<WORD>(data[i]);
  }
  VYRIndexBufferUnlock(buffer);
  return 1;
}

// ---- closing ----

int VYRCloseVertexBuffer(void* object) {
  auto* header = static_cast<KZINTERFACE*>(object);
  if (header == nullptr) return 0;
  // The record leaves the registry and the device's remembered bindings before it is freed, so no
  // later event or comparison meets a dead pointer.
  VYRDeviceRemoveInterface(header);
  vyr::ForgetBinding(header);
  ReleaseStorage(header);
  KZFree(header);
  return 1;
}

int VYRCloseIndexBuffer(void* buffer) __attribute__((alias("VYRCloseVertexBuffer")));

// ---- the shared buffer of sequential indices ----

namespace vyr {

int UnlockVertexBuffer(VYRIVB* buffer) {
  IDirect3DVertexBuffer9* storage = buffer->buffer;
  return storage != nullptr && SUCCEEDED(storage->Unlock()) ? 1 : 0;
}

// Each successful call gives the caller one reference: the first takes the 1 set at creation,
// later calls add one. The device's own pointer is not counted, and ForgetBinding clears it when
// the buffer closes. After requests for 100 and then 300, both holders share one record of 300
// entries; a later request for 200 changes no storage.
VYRIIB* AcquireSequentialIndexBuffer(DWORD count) {
  VYRDEVICE* device = Device();
  if (device == nullptr || count == 0) return nullptr;
  VYRIIB* shared = device->sequential_index_buffer;
  if (shared == nullptr) {
    void* created = nullptr;
    // Flags 0 mean the managed pool, so the storage exists on return even while the device is lost
    // and can be filled at once.
    if (!VYRCreateIndexBuffer(&created, count, 0)) return nullptr;
    shared = static_cast<VYRIIB*>(created);
    if (!FillSequence(shared->buffer, IndexWidth(shared) == 2, count)) {
      VYRCloseIndexBuffer(shared);
      return nullptr;
    }
    device->sequential_index_buffer = shared;
    return shared;
  }
  if (shared->index_count < count) {
    // The larger buffer replaces the old one only once it is made and filled, so
    // those holding the buffer keep a working one whatever happens.
    IDirect3DIndexBuffer9* larger = nullptr;
    if (!MakeIndexStorage(shared->flags, count, &larger)) return nullptr;
    if (!FillSequence(larger, IndexWidth(shared) == 2, count)) {
      larger->Release();
      return nullptr;
    }
    shared->buffer->Release();
    shared->buffer = larger;
    shared->index_count = count;
  }
  KZInterfaceAddReference(shared);
  return shared;
}

}  // namespace vyr
