/*
 * Binds textures, vertex formats and buffers on the engine's Direct3D 9 device and issues its draw
 * calls, answering D3DERR_INVALIDCALL while no device exists. The setters compare against the
 * binding cache in VYRDEVICE and skip Direct3D when the object is already current. The buffer
 * draws take their primitive type, and where not passed in their counts, from the cached vertex
 * buffer, so VYRSetVertexBuffer must come before them. The UP draws read the caller's memory
 * instead and clear the cached buffers afterwards.
 */
#include "vyrdraw.h"

#include "vyrdeviceinternal.h"
#include "vyrtexture.h"

namespace {

// The device with a current vertex buffer, or null.
VYRDEVICE* DrawingDevice() {
  VYRDEVICE* device = vyr::Device();
  return device != nullptr && device->current_vertex_buffer != nullptr ? device : nullptr;
}

// The buffer must not be null, which DrawingDevice has checked for its callers. The stored number
// is cast as it stands, so it has to be a D3DPRIMITIVETYPE value.
D3DPRIMITIVETYPE CurrentType(const VYRDEVICE* device) {
  return static_cast<D3DPRIMITIVETYPE>(device->current_vertex_buffer->primitive_type);
}

}  // namespace

// The pointer is read as a VYRITEXTURE without a check of its kind, so pass a texture or null.
HRESULT VYRSetTexture(DWORD stage, void* texture) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  IDirect3DBaseTexture9* bound = texture != nullptr ? static_cast<VYRITEXTURE*>(texture)->fields.texture : nullptr;
  // Stages past the cache's ten go straight to Direct3D.
  if (stage >= VYR_TEXTURE_STAGES) return device->device->SetTexture(stage, bound);
  // Nothing to bind (a null object, or one without a Direct3D texture yet) always
  // reaches Direct3D: the cache cannot tell an empty stage from a forgotten one.
  if (bound != nullptr && device->bound_textures[stage] == bound) return D3D_OK;
  // Only a bind Direct3D took is remembered (it has fewer stages than the cache).
  const HRESULT result = device->device->SetTexture(stage, bound);
  // A failed bind leaves null here, so the next call with the same texture tries Direct3D again
  // instead of being taken for a repeat.
  device->bound_textures[stage] = SUCCEEDED(result) ? bound : nullptr;
  return result;
}

HRESULT VYRSetFVF(DWORD fvf) {
  VYRDEVICE* device = vyr::Device();
  return device != nullptr ? device->device->SetFVF(fvf) : D3DERR_INVALIDCALL;
}

HRESULT VYRSetSysVertexDeclaration(DWORD index) {
  VYRIVD* declaration = VYRGetSysVertexDeclaration(index);
  if (vyr::Device() == nullptr) return D3DERR_INVALIDCALL;
  // An index that yields no declaration answers D3D_OK and keeps the current one; passing the null
  // on would clear the cache entry.
  return declaration != nullptr ? VYRSetVertexDeclaration(declaration) : D3D_OK;
}

HRESULT VYRSetVertexDeclaration(VYRIVD* declaration) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  if (device->current_declaration == declaration) return D3D_OK;
  device->current_declaration = declaration;
  // A null only empties the cache entry: Direct3D keeps its old declaration, and the next non-null
  // one is sent even if it is the same as before.
  return declaration != nullptr ? device->device->SetVertexDeclaration(declaration->declaration) : D3D_OK;
}

HRESULT VYRSetVertexBuffer(DWORD stream, VYRIVB* buffer) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  if (device->current_vertex_buffer == buffer) return D3D_OK;
  device->current_vertex_buffer = buffer;
  // After a null, Direct3D still holds the old stream, but DrawingDevice refuses the buffer draws
  // until another buffer is set.
  return buffer != nullptr ? device->device->SetStreamSource(stream, buffer->buffer, 0, buffer->vertex_size) : D3D_OK;
}

HRESULT VYRSetIndexBuffer(VYRIIB* buffer) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  if (device->current_index_buffer == buffer) return D3D_OK;
  device->current_index_buffer = buffer;
  return buffer != nullptr ? device->device->SetIndices(buffer->buffer) : D3D_OK;
}

HRESULT VYRDrawPrimitive(void) {
  VYRDEVICE* device = DrawingDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return device->device->DrawPrimitive(CurrentType(device), 0, device->current_vertex_buffer->primitive_count);
}

// The start counts vertices, not primitives: in a triangle list, start 6 with 2 primitives draws
// vertices 6 to 11.
HRESULT VYRDrawPrimitiveEx(DWORD start_vertex, DWORD primitive_count) {
  VYRDEVICE* device = DrawingDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return device->device->DrawPrimitive(CurrentType(device), start_vertex, primitive_count);
}

// Draws the whole buffer through the current indices. Only the vertex buffer is checked here, so
// VYRSetIndexBuffer must have been called as well.
HRESULT VYRDrawIndexedPrimitive(void) {
  VYRDEVICE* device = DrawingDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  const VYRIVB* buffer = device->current_vertex_buffer;
  return device->device->DrawIndexedPrimitive(CurrentType(device), 0, 0, buffer->vertex_count, 0,
                                              buffer->primitive_count);
}

// Direct3D adds base_vertex to each index: with base 100 and vertex_count 4, indices 0 to 3 reach
// vertices 100 to 103.
HRESULT VYRDrawIndexedPrimitiveEx(DWORD start_index, INT base_vertex, DWORD vertex_count, DWORD primitive_count) {
  VYRDEVICE* device = DrawingDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return device->device->DrawIndexedPrimitive(CurrentType(device), base_vertex, 0, vertex_count, start_index,
                                              primitive_count);
}

// Draws a run of the index buffer against all the vertices: in a triangle list, start 30 with 10
// primitives reads indices 30 to 59.
HRESULT VYRDrawIndexedPrimitiveType1(DWORD start_index, DWORD primitive_count) {
  VYRDEVICE* device = DrawingDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return device->device->DrawIndexedPrimitive(CurrentType(device), 0, 0, device->current_vertex_buffer->vertex_count,
                                              start_index, primitive_count);
}

// Reads the indices from the first one on and moves only the vertex window, so one index pattern
// can serve several batches in a buffer.
HRESULT VYRDrawIndexedPrimitiveType2(INT base_vertex, DWORD vertex_count, DWORD primitive_count) {
  VYRDEVICE* device = DrawingDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return device->device->DrawIndexedPrimitive(CurrentType(device), base_vertex, 0, vertex_count, 0, primitive_count);
}

HRESULT VYRDrawPrimitiveUP(const void* vertices, DWORD primitive_type, DWORD primitive_count, DWORD stride) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  HRESULT result =
      device->device->DrawPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(primitive_type), primitive_count, vertices, stride);
  // Direct3D unsets stream 0 in this call. Without clearing the entry, setting the same buffer
  // again would be skipped as a repeat and the next draw would have no vertices.
  device->current_vertex_buffer = nullptr;
  return result;
}

// Indices are 16-bit and count from the start of the vertices; min_vertex 4 with vertex_count 8
// declares that they stay within 4 to 11.
HRESULT VYRDrawIndexedPrimitiveUP(const void* vertices, const WORD* indices, DWORD min_vertex, DWORD vertex_count,
                                  DWORD primitive_type, DWORD primitive_count, DWORD stride) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  HRESULT result =
      device->device->DrawIndexedPrimitiveUP(static_cast<D3DPRIMITIVETYPE>(primitive_type), min_vertex, vertex_count,
                                             primitive_count, indices, D3DFMT_INDEX16, vertices, stride);
  // Direct3D unbinds the indices too, so a later VYRSetIndexBuffer must reach it.
  device->current_vertex_buffer = nullptr;
  device->current_index_buffer = nullptr;
  return result;
}
