// Height-map terrain: a rectangle of square tiles centred on the origin, each a grid of
// n x n cells whose corners carry heights, drawn layer by layer with the tiles outside
// the view skipped, and the ground height and normal under a point. Maps are made flat
// or loaded from VHT files together with their placed objects, whose models come from
// a resource shed.
#pragma once

#include <kzzga.h>

#include "vyrbuffer.h"
#include "vyrshedresource.h"

// The dimensions.
struct __VYRHMINFO {
  DWORD across;        // tiles along x
  DWORD down;          // tiles along -z
  DWORD cells;         // cells per tile side, n
  float cell_size;
  DWORD object_count;
  DWORD tile_count;          // across x down
  DWORD vertices_per_tile;   // (n + 1)^2
  DWORD triangles_per_tile;  // 2 n^2
};

// Built-in declaration 4.
struct VYRHMVERTEX {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
static_assert(sizeof(VYRHMVERTEX) == 32, "position, normal, texture coordinates");

struct __VYRHMTILE {
  DWORD visible;           // marked by VYRHMUpdate, cleared when drawn
  VYRHMVERTEX* vertices;   // (n + 1)^2, row by row
  DWORD first_vertex;      // in the map's vertex buffer
  DWORD values[5];         // from the file; values[0] is the texture layer (-1 when made flat)
  DWORD spare[2];
};

#define VYR_HM_OBJECT_NAME_SIZE 64u

#pragma pack(push, 1)
// An object record as a VHT file stores it.
struct VYRHMOBJECTFILE {
  char name[VYR_HM_OBJECT_NAME_SIZE];
  char model_name[VYR_HM_OBJECT_NAME_SIZE];
  BYTE tool_data[456];
  float position[3];
  float rotation[3];  // radians about x, y, z
  float scale[3];
  BYTE tool_data2[16];
  DWORD kind;  // VYR_HM_OBJECT_*
  BYTE tool_data3[8];
  DWORD visible;
};
#pragma pack(pop)
static_assert(sizeof(VYRHMOBJECTFILE) == 652, "VHT object record");

// Object kinds: drawn without a visibility test and never colliding; tested and never
// colliding; any other value is tested and collides.
#define VYR_HM_OBJECT_ALWAYS_DRAWN 0u
#define VYR_HM_OBJECT_NO_COLLISION 2u

// A placed object: the file's record, then what the load adds.
struct __VYRHMOBJECT {
  VYRHMOBJECTFILE file;
  void* model;  // from the resource shed, or null
  __KZMATRIX world;
};

// A height map, description "VYRIHM".
struct VYRIHM {
  KZINTERFACE header;
  __VYRHMINFO info;
  DWORD visible_count;  // tiles (and object frames) found visible by the last update
  __VYRHMTILE* tiles;
  WORD* triangles;  // 3 x triangles_per_tile entries, shared by every tile
  VYRIVB* vertex_buffer;  // loaded maps only
  VYRIIB* index_buffer;
  float planes[4][4];  // a, b, c, d; inside when a x + b y + c z + d > 0
  __VYRSHEDRESOURCE* shed;  // a made map's own, a loaded map's from its last script
  __KZARRAY* objects;  // __VYRHMOBJECT pointers
  DWORD frame_total;   // the objects' model frames, counted by the last script load
};

// Magic of VHT files: seven characters and one byte not compared.
#define VYR_VHT_MAGIC "VHT0001"
#define VYR_VHT_HEADER_SIZE 32u
#define VYR_VHT_TILE_RECORD_SIZE 36u

// A flat map; 0 for no tiles or cells, a cell size that is not positive, a tile whose
// vertices 16-bit indices cannot reach, or sizes too large to hold.
VYRAPI int VYRCreateHM(void** out, DWORD across, DWORD down, DWORD cells, float cell_size);
// From a VHT file on disk (null archive) or in an archive; 0 for a broken file.
VYRAPI int VYRLoadHM(void** out, __KZZGA* archive, const char* file_name);
VYRAPI int VYRCloseHM(void* map);
// VYROBJEVENT_CLOSE closes the map; 1 for every code, 0 for null.
VYRAPI int VYREventHM(void* map, DWORD code, KZITEM parameter);
// Replaces the map's shed with one loaded from the script, and finds each object's
// model in it by name; when the script fails to load, no object has a model.
VYRAPI int VYRHMLoadResource(VYRIHM* map, __KZZGA* archive, const char* script_name);
// The four side planes of the view from the projection and the camera matrix (the
// inverse view), and the tiles with a corner inside all four marked visible.
VYRAPI int VYRHMUpdate(VYRIHM* map, const __KZMATRIX* projection, const __KZMATRIX* camera);
// Every tile from its own vertices, untextured.
VYRAPI int VYRHMDraw(VYRIHM* map);
// The visible tiles, layer by layer with the shed's textures; each drawn tile's mark
// is cleared.
VYRAPI int VYRHMRender(VYRIHM* map);
// The visible objects that have a model, each model placed by the object's world
// matrix; objects of a kind other than VYR_HM_OBJECT_ALWAYS_DRAWN draw only their
// frames with a box corner inside the view planes.
VYRAPI int VYRHMRenderObj(VYRIHM* map, VYRVMHDRAWCALLBACK callback);
// The same from user memory with built-in declaration 5, every object's frames tested.
VYRAPI int VYRHMRenderUpObj(VYRIHM* map, VYRVMHDRAWCALLBACK callback);
// The first visible, colliding object with a frame (not a bone) whose box holds the
// point and reaches within `radius` of it; its frame and the distance to the frame go
// to the outputs (null and 0 when nothing is hit).
VYRAPI __VYRHMOBJECT* VYRHMObjCollision(VYRIHM* map, const __KZVECTOR* point, float radius, __VYRVMHFRAME** frame,
                                        float* distance);
// The ground height under (x, z), 0 outside the map (tile -1). The tile index and the
// normal of the triangle under the point go to the outputs when given.
VYRAPI float VYRHMGetHeight(VYRIHM* map, float x, float z, LONG* tile, __KZVECTOR* normal);
// Sets the visible flag of every object of exactly that name.
VYRAPI int VYRHMTurnObjVisible(VYRIHM* map, const char* name, DWORD visible);
