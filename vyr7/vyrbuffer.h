// Vertex and index buffers: engine objects around Direct3D buffers. Buffers in the
// default pool give their Direct3D buffer up when the device is lost and make it
// again, empty, after the reset; their owners fill them anew.
#pragma once

#include "vyrdevice.h"

// Creation flags (the low 16 bits of a buffer's flags).
#define VYR_BUFFER_READABLE 0x2u       // not write-only
#define VYR_BUFFER_DYNAMIC 0x4u        // dynamic usage, locked with discard, default pool
#define VYR_BUFFER_SYSTEM_MEMORY 0x8u  // vertex buffers: system-memory pool
#define VYR_BUFFER_DEFAULT_POOL 0x10u  // vertex buffers: default pool
#define VYR_BUFFER_CREATION_FLAGS 0xFFFFu
// Set by the engine: an index buffer with 16-bit entries.
#define VYR_BUFFER_16BIT 0x10000u
// Set by the engine: a vertex buffer in the default pool, made again after a reset.
#define VYR_BUFFER_REBUILT 0x20000u

struct VYRIVD;

// A vertex buffer, description "VYRIVB". The Direct3D buffer is null while released.
struct VYRIVB {
  KZINTERFACE header;
  IDirect3DVertexBuffer9* buffer;
  DWORD vertex_size;
  DWORD vertex_count;
  DWORD primitive_type;   // D3DPRIMITIVETYPE of the draws without a type
  DWORD primitive_count;  // primitives of the draws without a count
  DWORD flags;
};

// An index buffer, description "VYRIIB".
struct VYRIIB {
  KZINTERFACE header;
  IDirect3DIndexBuffer9* buffer;
  DWORD index_count;
  DWORD flags;
};

// A buffer of vertex_size x vertex_count bytes; 0 for a null out or no vertices.
VYRAPI int VYRCreateVertexBuffer(void** out, DWORD vertex_size, DWORD vertex_count, DWORD primitive_type,
                                 DWORD primitive_count, DWORD flags);
// As VYRCreateVertexBuffer with the declaration's vertex size (0 for null).
VYRAPI int VYRCreateVertexBufferDeclared(void** out, VYRIVD* declaration, DWORD vertex_count, DWORD primitive_type,
                                         DWORD primitive_count, DWORD flags);
// VYROBJEVENT_LOST releases and VYROBJEVENT_RESET rebuilds a default-pool buffer,
// VYROBJEVENT_CLOSE closes it; 0 only when the rebuild failed.
VYRAPI int VYREventVertexBuffer(void* buffer, DWORD code, KZITEM parameter);
// Locks `count` vertices from `first` (both 0: the whole buffer), discarding the old
// contents of a dynamic buffer; null when there is no Direct3D buffer or the range is
// not inside it.
VYRAPI void* VYRVertexBufferLock(VYRIVB* buffer, DWORD first, DWORD count);
// Unlocks a vertex or an index buffer when it has a Direct3D buffer.
VYRAPI int VYRVertexBufferUnlock(void* buffer);
VYRAPI int VYRIndexBufferUnlock(void* buffer);
// Copies `count` vertices (0 or too many: up to the end of the buffer) to `first`.
VYRAPI int VYRVertexBufferSetVertex(VYRIVB* buffer, DWORD first, DWORD count, const void* data);

// 32-bit entries when device state 1 is 4, else 16-bit; 0 for no indices.
VYRAPI int VYRCreateIndexBuffer(void** out, DWORD index_count, DWORD flags);
// As VYREventVertexBuffer, for dynamic index buffers.
VYRAPI int VYREventIndexBuffer(void* buffer, DWORD code, KZITEM parameter);
VYRAPI void* VYRIndexBufferLock(VYRIIB* buffer, DWORD first, DWORD count);
// Copies `count` entries of the buffer's width (0 or too many: up to the end).
VYRAPI int VYRIndexBufferSetIndex(VYRIIB* buffer, DWORD first, DWORD count, const void* data);
// As VYRIndexBufferSetIndex from 32-bit values, cut to 16 bits for a 16-bit buffer.
VYRAPI int VYRIndexBufferSetIndexEx(VYRIIB* buffer, DWORD first, DWORD count, const DWORD* data);

// Closes a vertex or an index buffer: out of the registry, Direct3D buffer released,
// record freed.
VYRAPI int VYRCloseVertexBuffer(void* buffer);
VYRAPI int VYRCloseIndexBuffer(void* buffer);
