// Sky boxes: six textured faces of an axis-aligned box drawn around the viewer before
// the scene, with depth testing and writing off, so that they lie behind everything.
#pragma once

#include <kzzga.h>

#include "vyrbuffer.h"

#define VYR_SKY_BOX_FACES 6u

// A sky box, description "VYRISKYBOX". Faces: top (y1), z1, z0, x0, x1, bottom (y0).
struct VYRISKYBOX {
  KZINTERFACE header;
  VYRIVB* vertex_buffer;           // 4 vertices a face: position, texture coordinates
  VYRIIB* index_buffer;            // the two triangles of a face
  void* faces[VYR_SKY_BOX_FACES];  // texture objects, one reference each, or null
};

// The box around `centre` with the half extents; a texture size above 0 moves the
// texture coordinates by 1 / (size + 1.5). Registered; 0 when the object, a buffer or
// the vertex lock fails.
VYRAPI int VYRCreateSkyBox(void** out, const __KZVECTOR* half_extents, const __KZVECTOR* centre, float texture_size);
// Out of the registry; buffers and face textures released; freed.
VYRAPI int VYRCloseSkyBox(void* sky_box);
// VYROBJEVENT_CLOSE closes it; 1 for every code, 0 for null.
VYRAPI int VYREventSkyBox(void* sky_box, DWORD code, KZITEM parameter);
// Lets the face's texture go and loads the file as a shared texture into it; 1 on
// success. Faces past 5 are refused.
VYRAPI int VYRSkyBoxLoadFace(VYRISKYBOX* sky_box, DWORD face, __KZZGA* archive, const char* file_name,
                             D3DCOLOR color_key);
// Faces 0, 1, ... from the names up to a null name or six; 0 as soon as one fails.
VYRAPI int VYRSkyBoxLoadTexture(VYRISKYBOX* sky_box, __KZZGA* archive, const char* const* file_names);
// Holds the texture in the face with one more reference, letting the one it replaces
// go; 0 for a null sky box or texture, or a face past 5.
VYRAPI int VYRSkyBoxSetFace(VYRISKYBOX* sky_box, DWORD face, void* texture);
// Faces 0, 1, ... from the textures up to a null one or six; 0 as soon as one fails.
VYRAPI int VYRSkyBoxSetTexture(VYRISKYBOX* sky_box, void* const* textures);
// Draws the faces that have a texture where the box stands, with depth testing and
// writing off (both on again afterwards) and lighting off (it stays off).
VYRAPI int VYRSkyBoxRender(VYRISKYBOX* sky_box);
// The same moved to the matrix's position; its rotation and scale are not used.
VYRAPI int VYRSkyBoxRenderEx(VYRISKYBOX* sky_box, const __KZMATRIX* matrix);
