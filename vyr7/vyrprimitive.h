// Primitives: small pieces of geometry with their own vertex and index buffers,
// vertex declaration, texture and transform node. Screen rectangles (every picture of
// the interface), rectangles in 3D, solid and wire boxes. The set-property calls write
// positions, colours, texture coordinates and normals element by element as the
// declaration lays them out, so one call fills any vertex layout.
#pragma once

#include <kzzga.h>

#include "vyrdeclaration.h"
#include "vyrdepict.h"

// Flags of a primitive.
#define VYR_PRIMITIVE_TEXTURED_BOX 0x4u  // a box of 24 vertices with texture coordinates

struct VYRSHEDTAG;

// A primitive, description "VYRIPRIMITIVE".
struct VYRIPRIMITIVE {
  KZINTERFACE header;
  VYRDEPICTFIELDS depict;
  void* texture;  // any object with the texture fields, drawn on stage 0; one reference
  VYRIVD* declaration;
  VYRIVB* vertex_buffer;  // its parent pointer is the primitive
  VYRIIB* index_buffer;   // or null; its parent pointer is the primitive
  DWORD vertex_size;
  __KZVECTOR box_minimum;  // of the last property set
  __KZVECTOR box_maximum;
  DWORD flags;
  VYRSHEDTAG* shed_tag;  // while the primitive is filed in a primitive shed
};

// A primitive of `vertex_count` vertices and `index_count` indices (0: no index buffer)
// drawn as `primitive_count` primitives of `primitive_type`; dynamic buffers live in
// the default pool and must be filled again after a reset. 0 without out or
// declaration, or with more vertices than the device's largest vertex index.
VYRAPI int VYRCreatePrimitive(void** out, VYRIVD* declaration, DWORD vertex_count, DWORD index_count,
                              DWORD primitive_type, DWORD primitive_count, int dynamic);
// A rectangle: 4 vertices drawn as a strip of two triangles. The program passes the
// built-in declaration's number after it; the declaration alone decides the layout.
VYRAPI int VYRCreatePrimitiveRect(void** out, VYRIVD* declaration, DWORD declaration_number = 0);
// A solid box of 12 triangles: 24 vertices with texture coordinates, or 8 without.
VYRAPI int VYRCreatePrimitiveBox(void** out, VYRIVD* declaration, int textured);
// A box of 12 lines over 8 vertices.
VYRAPI int VYRCreatePrimitiveWireBox(void** out, VYRIVD* declaration);
// Out of the registry; declaration, buffers and texture released; freed.
VYRAPI int VYRClosePrimitive(void* primitive);
// VYROBJEVENT_CLOSE closes it; 1 for every code, 0 for null.
VYRAPI int VYREventPrimitive(void* primitive, DWORD code, KZITEM parameter);

// Holds the texture with one reference and lets the previous one go; a null
// primitive or texture changes nothing.
VYRAPI int VYRPrimitiveSetTexture(VYRIPRIMITIVE* primitive, void* texture);
// Lets the current texture go and loads the file as a shared texture; its result.
VYRAPI int VYRPrimitiveLoadTexture(VYRIPRIMITIVE* primitive, __KZZGA* archive, const char* file_name,
                                   D3DCOLOR color_key);
VYRAPI void* VYRPrimitiveGetTexture(VYRIPRIMITIVE* primitive);

VYRAPI void* VYRPrimitiveLockVertex(VYRIPRIMITIVE* primitive, DWORD first, DWORD count);
VYRAPI int VYRPrimitiveUnlockVertex(VYRIPRIMITIVE* primitive);
// Copies `count` vertices (0 or too many: up to the end) to `first` and makes the box
// of their positions (the first three floats of each).
VYRAPI int VYRPrimitiveSetVertex(VYRIPRIMITIVE* primitive, DWORD first, DWORD count, const void* vertices);
VYRAPI void* VYRPrimitiveLockIndex(VYRIPRIMITIVE* primitive, DWORD first, DWORD count);
VYRAPI int VYRPrimitiveUnlockIndex(VYRIPRIMITIVE* primitive);
// 32-bit values, cut to the buffer's width; 0 without data.
VYRAPI int VYRPrimitiveSetIndex(VYRIPRIMITIVE* primitive, DWORD first, DWORD count, const DWORD* indices);
// Fills the index buffer: with `sequential` 0 and a vertex count that is a multiple of
// 6, the quads (k, k+1, k+2, k+1, k+3, k+2) for k = 0, 2, 4, ...; otherwise 0, 1, 2, ...
// One index per vertex, at most as many as the buffer holds.
VYRAPI int VYRPrimitiveCreateIndex(VYRIPRIMITIVE* primitive, int sequential);

// A rectangle of screen pixels: corners half a pixel up and left, so that texels fall
// on pixels under the flat transform; colours of vertices 0 to 3 (top left, top right,
// bottom left, bottom right); texture coordinates 0 to 1.
VYRAPI int VYRPrimitiveRectSetProperty2D(VYRIPRIMITIVE* primitive, int left, int top, int right, int bottom, float z,
                                         D3DCOLOR color0, D3DCOLOR color1, D3DCOLOR color2, D3DCOLOR color3);
// As VYRPrimitiveRectSetProperty2D with the texture rectangle given.
VYRAPI int VYRPrimitiveRectSetProperty2DEx(VYRIPRIMITIVE* primitive, int left, int top, int right, int bottom, float z,
                                           D3DCOLOR color0, D3DCOLOR color1, D3DCOLOR color2, D3DCOLOR color3,
                                           float left_u, float top_v, float right_u, float bottom_v);
// A rectangle in 3D from its low corner a to its high corner b: vertex 0 (a.x, b.y,
// b.z), 1 (b.x, b.y, b.z), 2 (a.x, a.y, a.z), 3 (b.x, a.y, a.z).
VYRAPI int VYRPrimitiveRectSetProperty(VYRIPRIMITIVE* primitive, const float* a, const float* b, D3DCOLOR color0,
                                       D3DCOLOR color1, D3DCOLOR color2, D3DCOLOR color3);
// Four corners (12 floats) in vertex order; null colours are white, null texture
// coordinates (8 floats) the defaults.
VYRAPI int VYRPrimitiveRectSetPropertyEx(VYRIPRIMITIVE* primitive, const float* corners, const DWORD* colors,
                                         const float* texture_coordinates);
// Turns the rectangle of the last property set about its centre, from its unturned
// state; only positions change. A rectangle that is not square keeps its half sizes
// per axis, so angles other than quarter turns stretch it.
VYRAPI int VYRPrimitiveSetRotation(VYRIPRIMITIVE* primitive, float x, float y, float z);
VYRAPI int VYRPrimitiveWireBoxSetProperty(VYRIPRIMITIVE* primitive, const float* minimum, const float* maximum,
                                          D3DCOLOR color);
VYRAPI int VYRPrimitiveBoxSetProperty(VYRIPRIMITIVE* primitive, const float* minimum, const float* maximum,
                                      D3DCOLOR color);
// 1 when (x, y) lies strictly inside the box in x and y.
VYRAPI int VYRPrimitiveCheckBound(VYRIPRIMITIVE* primitive, float x, float y);

// Binds its texture on stage 0 (without one stage 0 keeps what it had) and its buffers,
// and draws; 1 when drawn.
VYRAPI int VYRPrimitiveDraw(VYRIPRIMITIVE* primitive);
// Its world matrix and declaration, then VYRPrimitiveDraw.
VYRAPI int VYRPrimitiveRender(VYRIPRIMITIVE* primitive);
// A part: indexed from `start_index` over `vertex_count` vertices from `base_vertex`,
// or without index buffer from vertex `base_vertex`.
VYRAPI int VYRPrimitiveDrawEx(VYRIPRIMITIVE* primitive, DWORD start_index, int base_vertex, DWORD vertex_count,
                              DWORD primitive_count);
VYRAPI int VYRPrimitiveRenderEx(VYRIPRIMITIVE* primitive, DWORD start_index, int base_vertex, DWORD vertex_count,
                                DWORD primitive_count);
