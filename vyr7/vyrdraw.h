// Bindings and draws: textures by stage, vertex declarations, buffers, and the draw
// calls over the current vertex buffer. Each set call compares with what it set last
// and calls Direct3D only for a change; the device forgets the cache when it recovers.
#pragma once

#include "vyrbuffer.h"
#include "vyrdeclaration.h"

// Each returns the result of the last Direct3D call it made, D3D_OK when it made none,
// and D3DERR_INVALIDCALL without a device.

// Binds a texture object (any object with the texture fields) on a stage; null
// unbinds the stage. Stages 0 to 9 go through the cache.
VYRAPI HRESULT VYRSetTexture(DWORD stage, void* texture);
VYRAPI HRESULT VYRSetFVF(DWORD fvf);
// Binds built-in declaration 0 to 7; an empty slot or a larger index does nothing.
VYRAPI HRESULT VYRSetSysVertexDeclaration(DWORD index);
// Null only forgets the current declaration (the Direct3D binding stays).
VYRAPI HRESULT VYRSetVertexDeclaration(VYRIVD* declaration);
// Binds the buffer with its vertex size as stride; null only forgets it.
VYRAPI HRESULT VYRSetVertexBuffer(DWORD stream, VYRIVB* buffer);
// Null only forgets the current index buffer.
VYRAPI HRESULT VYRSetIndexBuffer(VYRIIB* buffer);

// The draws below take the primitive type (and, without counts, the counts) of the
// current vertex buffer; without one they draw nothing and answer D3DERR_INVALIDCALL.
VYRAPI HRESULT VYRDrawPrimitive(void);
VYRAPI HRESULT VYRDrawPrimitiveEx(DWORD start_vertex, DWORD primitive_count);
VYRAPI HRESULT VYRDrawIndexedPrimitive(void);
VYRAPI HRESULT VYRDrawIndexedPrimitiveEx(DWORD start_index, INT base_vertex, DWORD vertex_count, DWORD primitive_count);
VYRAPI HRESULT VYRDrawIndexedPrimitiveType1(DWORD start_index, DWORD primitive_count);
VYRAPI HRESULT VYRDrawIndexedPrimitiveType2(INT base_vertex, DWORD vertex_count, DWORD primitive_count);
// Draws from memory; afterwards no vertex buffer (and after the indexed form no index
// buffer) is current, since Direct3D unbound them.
VYRAPI HRESULT VYRDrawPrimitiveUP(const void* vertices, DWORD primitive_type, DWORD primitive_count, DWORD stride);
VYRAPI HRESULT VYRDrawIndexedPrimitiveUP(const void* vertices, const WORD* indices, DWORD min_vertex,
                                         DWORD vertex_count, DWORD primitive_type, DWORD primitive_count, DWORD stride);
