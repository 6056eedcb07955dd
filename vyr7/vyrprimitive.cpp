/*
 * Builds rectangles, boxes and wire boxes as vertex and index buffers, fills them from simple
 * properties and draws them. The set-property calls work out corners, colours and texture
 * coordinates and hand them to SetVertices, which writes them wherever the primitive's vertex
 * declaration places each usage. SetVertices also stores the bounding box that
 * VYRPrimitiveSetRotation and VYRPrimitiveCheckBound read later, so properties must be set before
 * either is of use. The render calls set the world transform and declaration and then go through
 * the draw calls, which only bind texture and buffers.
 */
#include "vyrprimitive.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "vyrdeviceinternal.h"
#include "vyrdraw.h"
#include "vyrmathinternal.h"
#include "vyrtexture.h"
#include "vyrtransform.h"

namespace {

constexpr D3DCOLOR kWhite = 0xffffffffu;
// Four u, v pairs in the corner order of the rectangles: top left, top right, bottom left, bottom
// right.
constexpr float kDefaultTextureCoordinates[8] = {0, 0, 1, 0, 0, 1, 1, 1};

// What a set-property call writes into a run of vertices; a null array leaves that
// usage zero.
struct VertexValues {
  DWORD count;
  const __KZVECTOR* positions;
  const D3DCOLOR* colors;
  const float* texture_coordinates;  // two per vertex
  const __KZVECTOR* normals;
};

// The size follows from the usage alone; the element's declared type is not looked at. A
// declaration must therefore store positions and normals as three floats, colours as one D3DCOLOR
// and texture coordinates as two floats. A result of 0 marks a usage the set-property calls don't
// write.
DWORD SizeOfUsage(BYTE usage) {
  switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_NORMAL:
      return 3 * sizeof(float);
    case D3DDECLUSAGE_COLOR:
      return sizeof(D3DCOLOR);
    case D3DDECLUSAGE_TEXCOORD:
      return 2 * sizeof(float);
    default:
      return 0;
  }
}

// The values of a usage, one after another (each SizeOfUsage bytes); null when the
// call leaves that usage zero.
const BYTE* ValuesOf(const VertexValues& values, BYTE usage) {
  switch (usage) {
    case D3DDECLUSAGE_POSITION:
      return reinterpret_cast<const BYTE*>(values.positions);
    case D3DDECLUSAGE_NORMAL:
      return reinterpret_cast<const BYTE*>(values.normals);
    case D3DDECLUSAGE_COLOR:
      return reinterpret_cast<const BYTE*>(values.colors);
    case D3DDECLUSAGE_TEXCOORD:
      return reinterpret_cast<const BYTE*>(values.texture_coordinates);
    default:
      return nullptr;
  }
}

static_assert(sizeof(__KZVECTOR) == 3 * sizeof(float), "positions and normals follow one another unpadded");

// Copies `count` values of kSize bytes into the vertices, `stride` bytes apart; a
// copy of a known size is a few moves rather than a call.
template <DWORD kSize>
void CopyValues(BYTE* target, DWORD stride, const BYTE* source, DWORD count) {
  for (DWORD v = 0; v < count; ++v) memcpy(target + v * stride, source + v * kSize, kSize);
}

// Walks the declaration once and writes each element of a known usage into every
// vertex; elements that would reach past a vertex are skipped.
void WriteElements(const VYRIPRIMITIVE* primitive, BYTE* vertices, const VertexValues& values) {
  const VYRIVD* declaration = primitive->declaration;
  const DWORD stride = primitive->vertex_size;
  for (DWORD e = 0; e < declaration->element_count; ++e) {
    const D3DVERTEXELEMENT9& element = declaration->elements[e];
    const DWORD size = SizeOfUsage(element.Usage);
    const BYTE* source = ValuesOf(values, element.Usage);
    // A null source skips the element without touching it. SetVertices has cleared the vertices by
    // then, so they read zero there, while VYRPrimitiveSetRotation clears nothing and so keeps the
    // old colours and texture coordinates.
    if (size == 0 || element.Offset + size > stride || source == nullptr) continue;
    BYTE* target = vertices + element.Offset;
    // Colour, texture coordinate and vector sizes are 4, 8 and 12 bytes, so the size alone picks
    // the right copy. The usage index plays no part: two sets of texture coordinates in one vertex
    // receive the same values.
    if (size == sizeof(D3DCOLOR)) {
      CopyValues<sizeof(D3DCOLOR)>(target, stride, source, values.count);
    } else if (size == 2 * sizeof(float)) {
      CopyValues<2 * sizeof(float)>(target, stride, source, values.count);
    } else {
      CopyValues<3 * sizeof(float)>(target, stride, source, values.count);
    }
  }
}

// Clears the first values.count vertices and writes them, under one lock; the box
// becomes minimum to maximum.
int SetVertices(VYRIPRIMITIVE* primitive, const VertexValues& values, const __KZVECTOR& minimum,
                const __KZVECTOR& maximum) {
  // A buffer too small for the whole shape is refused before the lock, so a shape is never written
  // in part. A larger buffer keeps its remaining vertices as they are.
  if (primitive == nullptr || primitive->vertex_buffer->vertex_count < values.count) return 0;
  auto* vertices = static_cast<BYTE*>(VYRVertexBufferLock(primitive->vertex_buffer, 0, 0));
  if (vertices == nullptr) return 0;
  // Clearing first gives zero to each usage the call has no values for, and to usages this code
  // doesn't know.
  memset(vertices, 0, static_cast<size_t>(values.count) * primitive->vertex_size);
  WriteElements(primitive, vertices, values);
  vyr::UnlockVertexBuffer(primitive->vertex_buffer);
  // The box is taken from the caller as it stands, not computed from the positions, and changes
  // only after the vertices were written.
  primitive->box_minimum = minimum;
  primitive->box_maximum = maximum;
  return 1;
}

// The unit normal of a flat rectangle, from its corners 0, 1 and 2.
__KZVECTOR RectangleNormal(const __KZVECTOR corners[4]) {
  const __KZVECTOR e1{corners[1].x - corners[0].x, corners[1].y - corners[0].y, corners[1].z - corners[0].z};
  const __KZVECTOR e2{corners[2].x - corners[0].x, corners[2].y - corners[0].y, corners[2].z - corners[0].z};
  __KZVECTOR normal{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  return *vyr::Normalise(&normal, &normal);
}

bool Declares(const VYRIVD* declaration, BYTE usage) {
  for (DWORD e = 0; e < declaration->element_count; ++e)
    if (declaration->elements[e].Usage == usage) return true;
  return false;
}

// The normal (a square root) only for a declaration with normals: the interface's
// rectangles have none.
int SetRectangle(VYRIPRIMITIVE* primitive, const __KZVECTOR corners[4], const D3DCOLOR colors[4],
                 const float* texture_coordinates, const __KZVECTOR& minimum, const __KZVECTOR& maximum) {
  if (primitive == nullptr) return 0;
  __KZVECTOR normals[4];
  const bool normal = Declares(primitive->declaration, D3DDECLUSAGE_NORMAL);
  if (normal) normals[0] = normals[1] = normals[2] = normals[3] = RectangleNormal(corners);
  // Without a normal usage the array above stays unset, so null is passed in its place and nothing
  // reads it.
  return SetVertices(primitive, {4, corners, colors, texture_coordinates, normal ? normals : nullptr}, minimum,
                     maximum);
}

__KZVECTOR Vector(const float* v) { return {v[0], v[1], v[2]}; }

// ---- boxes ----

// Corner k of the box: bit 0 picks x1, bit 1 y1, bit 2 z1.
struct BoxCorners {
  float x[2], y[2], z[2];
  __KZVECTOR At(int xi, int yi, int zi) const { return {x[xi], y[yi], z[zi]}; }
};

// Each row picks the low (0) or high (1) x, y and z. Corners 0 to 3 go round the top and 4 to 7
// round the bottom in the same order, so corner k + 4 lies below corner k.
constexpr BYTE kWireBoxCorners[8][3] = {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1},
                                        {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
// The first eight rows are the eight distinct corners and serve the untextured box by themselves,
// in the numbering kBoxIndices relies on. All 24 form six faces of four corners for the textured
// box. Reordering the first eight would break both kinds of box.
constexpr BYTE kBoxCorners[24][3] = {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1},
                                     {1, 1, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0, 1, 0}, {1, 1, 0},
                                     {0, 0, 1}, {0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1},
                                     {1, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
// One u, v pair for each row of kBoxCorners, in the same order.
constexpr float kBoxTextureCoordinates[48] = {0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1,
                                              1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1};
// Twelve lines: four round the top, four round the bottom, then the four uprights joining corner k
// to k + 4.
constexpr DWORD kWireBoxIndices[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
// Two triangles for each of the six faces, sharing the eight corners and wound clockwise as seen
// from outside. The first face, 0, 1, 2 and 1, 3, 2, is the one at the low z.
constexpr DWORD kBoxIndices[36] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6, 4, 6, 0, 6, 1, 0,
                                   5, 2, 7, 2, 3, 7, 1, 6, 3, 6, 7, 3, 0, 2, 4, 2, 5, 4};

// The local arrays hold 24 vertices, so count must not exceed that, and corner_table needs at
// least count rows. A null texture_coordinates leaves those elements zero.
int SetBox(VYRIPRIMITIVE* primitive, const float* minimum, const float* maximum, D3DCOLOR color,
           const BYTE (*corner_table)[3], DWORD count, const float* texture_coordinates) {
  if (primitive == nullptr || minimum == nullptr || maximum == nullptr) return 0;
  const BoxCorners box{{minimum[0], maximum[0]}, {minimum[1], maximum[1]}, {minimum[2], maximum[2]}};
  __KZVECTOR positions[24];
  __KZVECTOR normals[24];
  D3DCOLOR colors[24];
  for (DWORD v = 0; v < count; ++v) {
    positions[v] = box.At(corner_table[v][0], corner_table[v][1], corner_table[v][2]);
    normals[v] = {1.0f, 1.0f, 1.0f};
    colors[v] = color;
  }
  return SetVertices(primitive, {count, positions, colors, texture_coordinates, normals}, Vector(minimum),
                     Vector(maximum));
}

// ---- creation ----

const WCHAR* DynamicName(int dynamic) { return dynamic ? u"Dynamic" : u"Static"; }

// The buffers of a new primitive; false (nothing left made) when one fails.
bool CreateBuffers(VYRIPRIMITIVE* primitive, DWORD vertex_count, DWORD index_count, DWORD primitive_type,
                   DWORD primitive_count, int dynamic) {
  const DWORD flags = dynamic ? VYR_BUFFER_DYNAMIC : 0;
  void* vertex_buffer = nullptr;
  if (!VYRCreateVertexBufferDeclared(&vertex_buffer, primitive->declaration, vertex_count, primitive_type,
                                     primitive_count, flags))
    return false;
  KZInterfaceSetParentPTR(vertex_buffer, primitive);
  void* index_buffer = nullptr;
  // An index count of 0 leaves the index buffer null, which the draw calls later take as the sign
  // to draw without indices.
  if (index_count != 0) {
    if (!VYRCreateIndexBuffer(&index_buffer, index_count, flags)) {
      // The vertex buffer already exists here and must go too, since the caller frees only the
      // primitive itself. The primitive's buffer fields are assigned only once everything has been
      // made.
      VYRCloseVertexBuffer(vertex_buffer);
      return false;
    }
    KZInterfaceSetParentPTR(index_buffer, primitive);
  }
  primitive->vertex_buffer = static_cast<VYRIVB*>(vertex_buffer);
  primitive->index_buffer = static_cast<VYRIIB*>(index_buffer);
  return true;
}

int CreateWithIndices(void** out, VYRIVD* declaration, DWORD vertex_count, const DWORD* indices, DWORD index_count,
                      DWORD primitive_type, DWORD primitive_count) {
  if (!VYRCreatePrimitive(out, declaration, vertex_count, index_count, primitive_type, primitive_count, 0)) return 0;
  VYRPrimitiveSetIndex(static_cast<VYRIPRIMITIVE*>(*out), 0, index_count, indices);
  return 1;
}

// A primitive without a texture leaves the device's texture stage 0 as it is, so what was bound
// there before stays bound for this draw.
void Bind(VYRIPRIMITIVE* primitive) {
  if (primitive->texture != nullptr) VYRSetTexture(0, primitive->texture);
  VYRSetVertexBuffer(0, primitive->vertex_buffer);
  if (primitive->index_buffer != nullptr) VYRSetIndexBuffer(primitive->index_buffer);
}

void SetWorldAndDeclaration(VYRIPRIMITIVE* primitive) {
  const D3DXMATRIX world = vyr::ToD3DX(primitive->depict.world);
  VYRSetWorldTransform(&world);
  VYRSetVertexDeclaration(primitive->declaration);
}

}  // namespace

int VYRCreatePrimitive(void** out, VYRIVD* declaration, DWORD vertex_count, DWORD index_count, DWORD primitive_type,
                       DWORD primitive_count, int dynamic) {
  if (out == nullptr || declaration == nullptr || vyr::Device() == nullptr) return 0;
  if (vertex_count > VYRGetDeviceState(VYR_DEVICE_STATE_MAX_VERTEX_INDEX)) return 0;
  auto* primitive = static_cast<VYRIPRIMITIVE*>(KZ_MALLOC(1, sizeof(VYRIPRIMITIVE)));
  if (primitive == nullptr) return 0;
  vyr::FillObjectHeader(primitive, sizeof(VYRIPRIMITIVE), VYRSUBSET_PRIMITIVE, "VYRIPRIMITIVE", &VYRClosePrimitive,
                        &VYREventPrimitive, &VYRRenderPrimitive);
  // CreateBuffers reads the declaration from the primitive, so it has to be stored before the
  // call. Its reference is added only after the buffers exist, which lets the failure path free
  // the primitive without giving a reference back.
  primitive->declaration = declaration;
  // The buffers' own messages would only repeat the primitive's.
  const DWORD level = KZOutputGetLevel();
  KZOutputSetLevel(0);
  const bool made = CreateBuffers(primitive, vertex_count, index_count, primitive_type, primitive_count, dynamic);
  // Restored before the result is looked at, so success and failure both leave the output level as
  // it was.
  KZOutputSetLevel(level);
  if (!made) {
    KZFree(primitive);
    return 0;
  }
  primitive->vertex_size = declaration->vertex_size;
  VYRDepictInitialize(primitive);
  KZInterfaceAddReference(declaration);
  VYRDeviceAddInterface(primitive);
  KZOutputTraceString(6, u"[+PRIMITIVE] Create. (%ls type, Vertices: %d, Indices: %d, Draw: %d)\n",
                      DynamicName(dynamic), vertex_count, index_count, primitive_count);
  *out = primitive;
  return 1;
}

int VYRCreatePrimitiveRect(void** out, VYRIVD* declaration, DWORD /*declaration_number*/) {
  if (!VYRCreatePrimitive(out, declaration, 4, 6, D3DPT_TRIANGLESTRIP, 2, 0)) return 0;
  // With 4 vertices and room for 6 indices this writes 0, 1, 2, 3, the four a strip of two
  // triangles uses.
  VYRPrimitiveCreateIndex(static_cast<VYRIPRIMITIVE*>(*out), 0);
  return 1;
}

int VYRCreatePrimitiveBox(void** out, VYRIVD* declaration, int textured) {
  if (!textured) return CreateWithIndices(out, declaration, 8, kBoxIndices, 36, D3DPT_TRIANGLELIST, 12);
  // A textured box needs separate corners for each face, because a corner shared by three faces
  // would need three different texture coordinates: 6 faces of 4 make 24 vertices. Face 2 starts
  // at k = 8 and gets 8, 9, 10 and 9, 11, 10.
  DWORD indices[36];
  for (DWORD face = 0; face < 6; ++face) {
    const DWORD k = 4 * face;
    const DWORD two_triangles[6] = {k, k + 1, k + 2, k + 1, k + 3, k + 2};
    memcpy(&indices[6 * face], two_triangles, sizeof two_triangles);
  }
  if (!CreateWithIndices(out, declaration, 24, indices, 36, D3DPT_TRIANGLELIST, 12)) return 0;
  // VYRPrimitiveBoxSetProperty reads this flag to choose between 24 and 8 vertices; it must match
  // the vertex count given at creation.
  static_cast<VYRIPRIMITIVE*>(*out)->flags |= VYR_PRIMITIVE_TEXTURED_BOX;
  return 1;
}

int VYRCreatePrimitiveWireBox(void** out, VYRIVD* declaration) {
  return CreateWithIndices(out, declaration, 8, kWireBoxIndices, 24, D3DPT_LINELIST, 12);
}

// Takes the primitive off the device's list first, then gives up the references it holds: the
// declaration's from creation, its buffers, and the texture's from VYRPrimitiveSetTexture or
// VYRPrimitiveLoadTexture. The index buffer and the texture may be absent.
int VYRClosePrimitive(void* object) {
  auto* primitive = static_cast<VYRIPRIMITIVE*>(object);
  if (primitive == nullptr) return 0;
  VYRDeviceRemoveInterface(primitive);
  KZInterfaceClose(primitive->declaration);
  KZInterfaceClose(primitive->vertex_buffer);
  if (primitive->index_buffer != nullptr) KZInterfaceClose(primitive->index_buffer);
  if (primitive->texture != nullptr) KZInterfaceClose(primitive->texture);
  KZFree(primitive);
  return 1;
}

// Only the close event does anything, and the primitive is gone afterwards. Other codes are
// accepted with 1 and ignored.
int VYREventPrimitive(void* primitive, DWORD code, KZITEM /*parameter*/) {
  if (primitive == nullptr) return 0;
  if (code == VYROBJEVENT_CLOSE) VYRClosePrimitive(primitive);
  return 1;
}

// ---- texture ----

int VYRPrimitiveSetTexture(VYRIPRIMITIVE* primitive, void* texture) {
  if (primitive == nullptr || texture == nullptr) return 0;
  // The new reference first: the texture held may be the one given, on its last reference.
  KZInterfaceAddReference(texture);
  if (primitive->texture != nullptr) KZInterfaceClose(primitive->texture);
  primitive->texture = texture;
  return 1;
}

int VYRPrimitiveLoadTexture(VYRIPRIMITIVE* primitive, __KZZGA* archive, const char* file_name, D3DCOLOR color_key) {
  if (primitive == nullptr) return 0;
  if (primitive->texture != nullptr) KZInterfaceClose(primitive->texture);
  // Cleared before loading so that no pointer to the closed texture remains. The old texture is
  // given up even when the load then fails.
  primitive->texture = nullptr;
  return VYRLoadTextureEx(&primitive->texture, archive, file_name, color_key);
}

void* VYRPrimitiveGetTexture(VYRIPRIMITIVE* primitive) { return primitive != nullptr ? primitive->texture : nullptr; }

// ---- buffers ----

void* VYRPrimitiveLockVertex(VYRIPRIMITIVE* primitive, DWORD first, DWORD count) {
  return primitive != nullptr ? VYRVertexBufferLock(primitive->vertex_buffer, first, count) : nullptr;
}

int VYRPrimitiveUnlockVertex(VYRIPRIMITIVE* primitive) {
  return primitive != nullptr ? vyr::UnlockVertexBuffer(primitive->vertex_buffer) : 0;
}

int VYRPrimitiveSetVertex(VYRIPRIMITIVE* primitive, DWORD first, DWORD count, const void* vertices) {
  if (primitive == nullptr || vertices == nullptr) return 0;
  const DWORD total = primitive->vertex_buffer->vertex_count;
  if (first >= total) return 0;
  // A count of 0, or one past the end, means the rest of the buffer: with 8 vertices, first 6 and
  // count 5 become 2. Subtracting from total avoids the overflow that first + count could have.
  if (count == 0 || count > total - first) count = total - first;
  __KZVECTOR minimum{FLT_MAX, FLT_MAX, FLT_MAX};
  __KZVECTOR maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  // Takes the first three floats of each vertex as its position, so the declaration must put the
  // position at offset 0. The box then spans just the vertices of this call, not those already in
  // the buffer.
  for (DWORD v = 0; v < count; ++v) {
    float position[3];
    memcpy(position, static_cast<const BYTE*>(vertices) + static_cast<size_t>(v) * primitive->vertex_size,
           sizeof position);
    minimum = {fminf(minimum.x, position[0]), fminf(minimum.y, position[1]), fminf(minimum.z, position[2])};
    maximum = {fmaxf(maximum.x, position[0]), fmaxf(maximum.y, position[1]), fmaxf(maximum.z, position[2])};
  }
  primitive->box_minimum = minimum;
  primitive->box_maximum = maximum;
  return VYRVertexBufferSetVertex(primitive->vertex_buffer, first, count, vertices);
}

void* VYRPrimitiveLockIndex(VYRIPRIMITIVE* primitive, DWORD first, DWORD count) {
  return primitive != nullptr ? VYRIndexBufferLock(primitive->index_buffer, first, count) : nullptr;
}

int VYRPrimitiveUnlockIndex(VYRIPRIMITIVE* primitive) {
  return primitive != nullptr && primitive->index_buffer != nullptr ? VYRIndexBufferUnlock(primitive->index_buffer) : 0;
}

int VYRPrimitiveSetIndex(VYRIPRIMITIVE* primitive, DWORD first, DWORD count, const DWORD* indices) {
  if (primitive == nullptr || indices == nullptr) return 0;
  return VYRIndexBufferSetIndexEx(primitive->index_buffer, first, count, indices);
}

int VYRPrimitiveCreateIndex(VYRIPRIMITIVE* primitive, int sequential) {
  if (primitive == nullptr || primitive->index_buffer == nullptr) return 0;
  VYRIIB* buffer = primitive->index_buffer;
  void* data = VYRIndexBufferLock(buffer, 0, 0);
  if (data == nullptr) return 0;
  const DWORD vertex_count = primitive->vertex_buffer->vertex_count;
  // The smaller count bounds the loop, so neither the index buffer is overrun nor, in the
  // sequential case, a vertex beyond the buffer named.
  const DWORD count = vertex_count < buffer->index_count ? vertex_count : buffer->index_count;
  const bool quads = !sequential && vertex_count % 6 == 0;
  const bool narrow = (buffer->flags & VYR_BUFFER_16BIT) != 0;
  static constexpr DWORD kQuad[6] = {0, 1, 2, 1, 3, 2};
  for (DWORD i = 0; i < count; ++i) {
    // In the quad pattern each group of six starts two vertices after the one before, so
    // neighbouring quads share an edge: the first group uses vertices 0 to 3, the second 2 to 5,
    // and i = 7 gives 2 + 1 = 3.
    const DWORD index = quads ? (i / 6) * 2 + kQuad[i % 6] : i;
    // The buffer's own flag decides how wide an index is; writing the wrong width would scramble
    // the indices and could run past the locked memory.
    if (narrow) {
      static_cast<WORD*>(data)[i] = static_cast<WORD>(index);
    } else {
      static_cast<DWORD*>(data)[i] = index;
    }
  }
  VYRIndexBufferUnlock(buffer);
  return 1;
}

// ---- properties ----

int VYRPrimitiveRectSetProperty2DEx(VYRIPRIMITIVE* primitive, int left, int top, int right, int bottom, float z,
                                    D3DCOLOR color0, D3DCOLOR color1, D3DCOLOR color2, D3DCOLOR color3, float left_u,
                                    float top_v, float right_u, float bottom_v) {
  // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
  // with pixels. Left 10 and right 20 become 9.5 and 19.5, which covers the pixels 10 to 19.
  const float x0 = static_cast<float>(left) - 0.5f, x1 = static_cast<float>(right) - 0.5f;
  const float y0 = static_cast<float>(top) - 0.5f, y1 = static_cast<float>(bottom) - 0.5f;
  const __KZVECTOR corners[4] = {{x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z}};
  const D3DCOLOR colors[4] = {color0, color1, color2, color3};
  const float texture_coordinates[8] = {left_u, top_v, right_u, top_v, left_u, bottom_v, right_u, bottom_v};
  return SetRectangle(primitive, corners, colors, texture_coordinates, {x0, y0, z}, {x1, y1, z});
}

int VYRPrimitiveRectSetProperty2D(VYRIPRIMITIVE* primitive, int left, int top, int right, int bottom, float z,
                                  D3DCOLOR color0, D3DCOLOR color1, D3DCOLOR color2, D3DCOLOR color3) {
  return VYRPrimitiveRectSetProperty2DEx(primitive, left, top, right, bottom, z, color0, color1, color2, color3, 0, 0,
                                         1, 1);
}

int VYRPrimitiveRectSetProperty(VYRIPRIMITIVE* primitive, const float* a, const float* b, D3DCOLOR color0,
                                D3DCOLOR color1, D3DCOLOR color2, D3DCOLOR color3) {
  if (a == nullptr || b == nullptr) return 0;
  // The upper corners take y and z from b, the lower ones from a, so the rectangle may lean in z.
  // As a and b also become the box, a must hold the lower values for VYRPrimitiveCheckBound to
  // find a point inside.
  const __KZVECTOR corners[4] = {{a[0], b[1], b[2]}, {b[0], b[1], b[2]}, {a[0], a[1], a[2]}, {b[0], a[1], a[2]}};
  const D3DCOLOR colors[4] = {color0, color1, color2, color3};
  return SetRectangle(primitive, corners, colors, kDefaultTextureCoordinates, Vector(a), Vector(b));
}

int VYRPrimitiveRectSetPropertyEx(VYRIPRIMITIVE* primitive, const float* corners, const DWORD* colors,
                                  const float* texture_coordinates) {
  if (corners == nullptr) return 0;
  // Twelve floats, three per corner, in the order top left, top right, bottom left, bottom right.
  // Corners 0 and 3 become the box without being compared, so VYRPrimitiveCheckBound works only
  // when corner 0 has the lower x and y.
  const __KZVECTOR points[4] = {Vector(corners), Vector(corners + 3), Vector(corners + 6), Vector(corners + 9)};
  const D3DCOLOR white[4] = {kWhite, kWhite, kWhite, kWhite};
  return SetRectangle(primitive, points, colors != nullptr ? colors : white,
                      texture_coordinates != nullptr ? texture_coordinates : kDefaultTextureCoordinates, points[0],
                      points[3]);
}

// Turns the rectangle about angles in radians, starting from the stored box rather than the
// current vertices. The box itself isn't changed, so each call replaces the last rotation instead
// of adding to it, and angles of 0 bring the plain rectangle back.
int VYRPrimitiveSetRotation(VYRIPRIMITIVE* primitive, float x, float y, float z) {
  if (primitive == nullptr || primitive->vertex_buffer->vertex_count < 4) return 0;
  const __KZVECTOR& low = primitive->box_minimum;
  const __KZVECTOR& high = primitive->box_maximum;
  const float cx = (low.x + high.x) / 2, cy = (low.y + high.y) / 2;
  const float hx = (high.x - low.x) / 2, hy = (high.y - low.y) / 2;
  const float sX = std::sin(x), cX = std::cos(x), sY = std::sin(y), cY = std::cos(y);
  const float sZ = std::sin(z), cZ = std::cos(z);
  const float m[3][3] = {{cY * cZ, sY * sX * cZ - sZ * cX, sY * cX * cZ + sZ * sX},
                         {cY * sZ, sY * sX * sZ + cZ * cX, sY * cX * sZ - cZ * sX},
                         {-sY, cY * sX, cY * cX}};
  static constexpr float kUnitCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  __KZVECTOR positions[4];
  for (int v = 0; v < 4; ++v) {
    const float s = kUnitCorners[v][0], t = kUnitCorners[v][1];
    // The corners turn in a square from -1 to 1 and are stretched to the half width and half
    // height afterwards. A quarter turn about z thus moves corner 0 from low x, low y to low x,
    // high y. Depth stays flat at the box's low z.
    positions[v] = {cx + hx * (s * m[0][0] + t * m[1][0] + m[2][0]), cy + hy * (s * m[0][1] + t * m[1][1] + m[2][1]),
                    low.z};
  }
  auto* vertices = static_cast<BYTE*>(VYRVertexBufferLock(primitive->vertex_buffer, 0, 0));
  if (vertices == nullptr) return 0;
  WriteElements(primitive, vertices, {4, positions, nullptr, nullptr, nullptr});
  vyr::UnlockVertexBuffer(primitive->vertex_buffer);
  return 1;
}

int VYRPrimitiveWireBoxSetProperty(VYRIPRIMITIVE* primitive, const float* minimum, const float* maximum,
                                   D3DCOLOR color) {
  return SetBox(primitive, minimum, maximum, color, kWireBoxCorners, 8, nullptr);
}

int VYRPrimitiveBoxSetProperty(VYRIPRIMITIVE* primitive, const float* minimum, const float* maximum, D3DCOLOR color) {
  if (primitive == nullptr) return 0;
  // The vertex count must match how the box was created: asking for 24 on a box of 8 vertices
  // would make SetVertices refuse the call.
  const bool textured = (primitive->flags & VYR_PRIMITIVE_TEXTURED_BOX) != 0;
  return SetBox(primitive, minimum, maximum, color, kBoxCorners, textured ? 24 : 8,
                textured ? kBoxTextureCoordinates : nullptr);
}

int VYRPrimitiveCheckBound(VYRIPRIMITIVE* primitive, float x, float y) {
  if (primitive == nullptr) return 0;
  // Compares against the stored box alone, so neither the world transform nor a rotation counts.
  // The comparison is strict; a 2D rectangle from 10 to 20 has its edges at 9.5 and 19.5, so whole
  // pixels 10 to 19 are inside and 20 is not.
  return primitive->box_minimum.x < x && x < primitive->box_maximum.x && primitive->box_minimum.y < y &&
                 y < primitive->box_maximum.y
             ? 1
             : 0;
}

// ---- drawing ----

int VYRPrimitiveDraw(VYRIPRIMITIVE* primitive) {
  if (primitive == nullptr) return 0;
  Bind(primitive);
  const HRESULT result = primitive->index_buffer != nullptr ? VYRDrawIndexedPrimitive() : VYRDrawPrimitive();
  return SUCCEEDED(result) ? 1 : 0;
}

int VYRPrimitiveRender(VYRIPRIMITIVE* primitive) {
  if (primitive == nullptr) return 0;
  SetWorldAndDeclaration(primitive);
  return VYRPrimitiveDraw(primitive);
}

int VYRPrimitiveDrawEx(VYRIPRIMITIVE* primitive, DWORD start_index, int base_vertex, DWORD vertex_count,
                       DWORD primitive_count) {
  if (primitive == nullptr) return 0;
  Bind(primitive);
  // Without an index buffer base_vertex serves as the first vertex to draw, and start_index and
  // vertex_count are ignored.
  const HRESULT result = primitive->index_buffer != nullptr
                             ? VYRDrawIndexedPrimitiveEx(start_index, base_vertex, vertex_count, primitive_count)
                             : VYRDrawPrimitiveEx(static_cast<DWORD>(base_vertex), primitive_count);
  return SUCCEEDED(result) ? 1 : 0;
}

int VYRPrimitiveRenderEx(VYRIPRIMITIVE* primitive, DWORD start_index, int base_vertex, DWORD vertex_count,
                         DWORD primitive_count) {
  if (primitive == nullptr) return 0;
  SetWorldAndDeclaration(primitive);
  return VYRPrimitiveDrawEx(primitive, start_index, base_vertex, vertex_count, primitive_count);
}
