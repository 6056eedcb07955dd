/*
 * Builds a textured box from 24 vertices and six shared indices and draws it face by face.
 * Creation bakes the half extents and centre into the vertex buffer and registers the object; the
 * face slots are then filled from files or from textures the caller holds, and each filled slot
 * owns one reference. Both render calls go through Draw with a world matrix that holds nothing but
 * a translation, so the box can follow the viewer without turning. Draw leaves its world matrix,
 * buffers and last texture set on the device.
 */
#include "vyrskybox.h"

#include "vyrdeviceinternal.h"
#include "vyrdraw.h"
#include "vyrstate.h"
#include "vyrtexture.h"
#include "vyrtransform.h"

namespace {

// Built-in declaration 2.
struct SkyVertex {
  float x, y, z;
  float u, v;
};
static_assert(sizeof(SkyVertex) == 20, "position and texture coordinates");

constexpr DWORD kVerticesPerFace = 4;

// Per face and vertex: which end of each axis (0 low, 1 high), and whether u and v
// take the large coordinate T (1) or the small one t (0).
struct FaceVertex {
  BYTE x, y, z, u, v;
};
// Corners 0, 1, 2 and 1, 3, 2 make a face's two triangles, so the order within a row must fit
// kIndices in VYRCreateSkyBox. {0, 1, 1, 0, 1} is low x, high y, high z, small u, large v.
constexpr FaceVertex kFaces[VYR_SKY_BOX_FACES][kVerticesPerFace] = {
    {{0, 1, 1, 0, 1}, {0, 1, 0, 0, 0}, {1, 1, 1, 1, 1}, {1, 1, 0, 1, 0}},  // top
    {{0, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {0, 0, 1, 0, 1}, {1, 0, 1, 1, 1}},  // z1
    {{0, 1, 0, 1, 0}, {0, 0, 0, 1, 1}, {1, 1, 0, 0, 0}, {1, 0, 0, 0, 1}},  // z0
    {{0, 1, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 1}, {0, 0, 1, 1, 1}},  // x0
    {{1, 1, 0, 1, 0}, {1, 0, 0, 1, 1}, {1, 1, 1, 0, 0}, {1, 0, 1, 0, 1}},  // x1
    {{0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}, {0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}},  // bottom
};

bool FillVertices(VYRIVB* buffer, const __KZVECTOR& half, const __KZVECTOR& centre, float texture_size) {
  auto* vertices = static_cast<SkyVertex*>(VYRVertexBufferLock(buffer, 0, 0));
  if (vertices == nullptr) return false;
  const float xs[2] = {centre.x - half.x, centre.x + half.x};
  const float ys[2] = {centre.y - half.y, centre.y + half.y};
  const float zs[2] = {centre.z - half.z, centre.z + half.z};
  // A little inside the picture's edge texels, so neighbouring faces do not bleed in.
  const float t = texture_size > 0.0f ? 1.0f / (texture_size + 1.5f) : 0.0f;
  // A size of 256 gives t = 1 / 257.5, about 0.0039, so u and v run from 0.0039 to 1.0039; a size
  // of 0 gives 0 to 1.
  const float uvs[2] = {t, t + 1.0f};
  for (DWORD f = 0; f < VYR_SKY_BOX_FACES; ++f) {
    for (DWORD k = 0; k < kVerticesPerFace; ++k) {
      const FaceVertex& corner = kFaces[f][k];
      vertices[f * kVerticesPerFace + k] = {xs[corner.x], ys[corner.y], zs[corner.z], uvs[corner.u], uvs[corner.v]};
    }
  }
  VYRVertexBufferUnlock(buffer);
  return true;
}

void ReleaseFace(VYRISKYBOX* sky_box, DWORD face) {
  if (sky_box->faces[face] != nullptr) KZInterfaceClose(sky_box->faces[face]);
  sky_box->faces[face] = nullptr;
}

void Draw(VYRISKYBOX* sky_box, const D3DMATRIX& world) {
  VYRTurnZWrite(0);
  VYRTurnZBuffer(0);
  // The vertices carry no normals, so lighting would have nothing to work with.
  VYRTurnLighting(0);
  VYRSetWorldTransform(&world);
  VYRSetSysVertexDeclaration(2);
  VYRSetIndexBuffer(sky_box->index_buffer);
  VYRSetVertexBuffer(0, sky_box->vertex_buffer);
  for (DWORD face = 0; face < VYR_SKY_BOX_FACES; ++face) {
    if (sky_box->faces[face] == nullptr) continue;
    VYRSetTexture(0, sky_box->faces[face]);
    // The base vertex moves the shared six indices to the face: face 2 starts at vertex 8 and uses
    // 8 to 11.
    VYRDrawIndexedPrimitiveType2(static_cast<INT>(face * kVerticesPerFace), kVerticesPerFace, 2);
  }
  // Both are set on, not restored, so a caller that had them off must turn them off again.
  VYRTurnZWrite(1);
  VYRTurnZBuffer(1);
}

D3DMATRIX IdentityAt(float x, float y, float z) {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  // Direct3D multiplies row vectors, so the translation sits in the fourth row.
  m._41 = x, m._42 = y, m._43 = z;
  return m;
}

}  // namespace

int VYRCreateSkyBox(void** out, const __KZVECTOR* half_extents, const __KZVECTOR* centre, float texture_size) {
  if (out == nullptr || half_extents == nullptr || centre == nullptr || vyr::Device() == nullptr) return 0;
  auto* sky_box = static_cast<VYRISKYBOX*>(KZ_MALLOC(1, sizeof(VYRISKYBOX)));
  if (sky_box == nullptr) return 0;
  // Both start null so that the failure branch can tell which buffers were made; the chain of
  // tests stops at the first failure.
  void* vertex_buffer = nullptr;
  void* index_buffer = nullptr;
  static constexpr DWORD kIndices[6] = {0, 1, 2, 1, 3, 2};
  if (!VYRCreateVertexBufferDeclared(&vertex_buffer, VYRGetSysVertexDeclaration(2), VYR_SKY_BOX_FACES * 4,
                                     D3DPT_TRIANGLELIST, 12, 0) ||
      !FillVertices(static_cast<VYRIVB*>(vertex_buffer), *half_extents, *centre, texture_size) ||
      !VYRCreateIndexBuffer(&index_buffer, 6, 0) ||
      !VYRIndexBufferSetIndexEx(static_cast<VYRIIB*>(index_buffer), 0, 6, kIndices)) {
    if (vertex_buffer != nullptr) VYRCloseVertexBuffer(vertex_buffer);
    if (index_buffer != nullptr) VYRCloseIndexBuffer(index_buffer);
    KZFree(sky_box);
    return 0;
  }
  sky_box->vertex_buffer = static_cast<VYRIVB*>(vertex_buffer);
  sky_box->index_buffer = static_cast<VYRIIB*>(index_buffer);
  vyr::FillObjectHeader(sky_box, sizeof(VYRISKYBOX), VYRSUBSET_SKY_BOX, "VYRISKYBOX", &VYRCloseSkyBox, &VYREventSkyBox,
                        &VYRRenderDepict);
  // Registered once the buffers are in place, so a failed creation has no registry entry to undo.
  VYRDeviceAddInterface(sky_box);
  *out = sky_box;
  return 1;
}

int VYRCloseSkyBox(void* object) {
  auto* sky_box = static_cast<VYRISKYBOX*>(object);
  if (sky_box == nullptr) return 0;
  // Leaves the registry before the memory goes, so that the registry does not keep a pointer to a
  // freed object.
  VYRDeviceRemoveInterface(sky_box);
  KZInterfaceClose(sky_box->index_buffer);
  KZInterfaceClose(sky_box->vertex_buffer);
  for (DWORD face = 0; face < VYR_SKY_BOX_FACES; ++face) ReleaseFace(sky_box, face);
  KZFree(sky_box);
  return 1;
}

int VYREventSkyBox(void* sky_box, DWORD code, KZITEM /*parameter*/) {
  if (sky_box == nullptr) return 0;
  if (code == VYROBJEVENT_CLOSE) VYRCloseSkyBox(sky_box);
  return 1;
}

int VYRSkyBoxLoadFace(VYRISKYBOX* sky_box, DWORD face, __KZZGA* archive, const char* file_name, D3DCOLOR color_key) {
  if (sky_box == nullptr || face >= VYR_SKY_BOX_FACES) return 0;
  // The old texture goes first, so it is lost even when the load fails.
  ReleaseFace(sky_box, face);
  return VYRLoadTextureEx(&sky_box->faces[face], archive, file_name, color_key);
}

int VYRSkyBoxLoadTexture(VYRISKYBOX* sky_box, __KZZGA* archive, const char* const* file_names) {
  if (sky_box == nullptr || file_names == nullptr) return 0;
  // Names {a, b, null} load faces 0 and 1 and leave the other four alone. Faces loaded before a
  // failure stay loaded.
  for (DWORD face = 0; face < VYR_SKY_BOX_FACES && file_names[face] != nullptr; ++face)
    if (!VYRSkyBoxLoadFace(sky_box, face, archive, file_names[face], 0)) return 0;
  return 1;
}

int VYRSkyBoxSetFace(VYRISKYBOX* sky_box, DWORD face, void* texture) {
  if (sky_box == nullptr || texture == nullptr || face >= VYR_SKY_BOX_FACES) return 0;
  // The new reference comes first: if the face already holds this texture by its last reference,
  // releasing first would destroy it.
  KZInterfaceAddReference(texture);
  ReleaseFace(sky_box, face);
  sky_box->faces[face] = texture;
  return 1;
}

int VYRSkyBoxSetTexture(VYRISKYBOX* sky_box, void* const* textures) {
  if (sky_box == nullptr || textures == nullptr) return 0;
  for (DWORD face = 0; face < VYR_SKY_BOX_FACES && textures[face] != nullptr; ++face)
    if (!VYRSkyBoxSetFace(sky_box, face, textures[face])) return 0;
  return 1;
}

int VYRSkyBoxRender(VYRISKYBOX* sky_box) {
  if (sky_box == nullptr) return 0;
  Draw(sky_box, IdentityAt(0.0f, 0.0f, 0.0f));
  return 1;
}

int VYRSkyBoxRenderEx(VYRISKYBOX* sky_box, const __KZMATRIX* matrix) {
  if (sky_box == nullptr || matrix == nullptr) return 0;
  // The position adds to the centre baked into the vertices: centre (0, 10, 0) and position (5, 0,
  // 0) draw the box round (5, 10, 0).
  Draw(sky_box, IdentityAt(matrix->_41, matrix->_42, matrix->_43));
  return 1;
}
