/*
 * Builds a terrain map in memory, flat or from a VHT image, then culls, draws and queries it. Both
 * constructors go through NewMap, MakeTiles and MakeTriangles, undo a failure with FreeMap, and
 * register the finished map last through Enter. VYRHMLoadResource supplies textures and object
 * models and can be repeated. VYRHMUpdate must come before the render calls, because it sets the
 * view planes and tile marks that they read; VYRHMDraw needs neither. Height and collision queries
 * read the tiles and objects directly and do not depend on the marks.
 */
#include "vyrheightmap.h"

#include <kzfile.h>

#include <cmath>
#include <cstring>

#include "vyrdeviceinternal.h"
#include "vyrdraw.h"
#include "vyrmathinternal.h"
#include "vyrstate.h"
#include "vyrtransform.h"
#include "vyrvmhinternal.h"

namespace {

// A tile's vertices must all be reachable through 16-bit indices.
constexpr DWORD kMaxCellsPerSide = 255;
// The vertex buffer's size in bytes must fit a DWORD.
constexpr uint64_t kMaxVertices = 0xFFFFFFFFull / sizeof(VYRHMVERTEX);
// Equals the -1 a flat tile carries in its values, a number no index into the shed's texture row
// is meant to reach.
constexpr DWORD kNoLayer = 0xFFFFFFFFu;

#pragma pack(push, 1)
// Read straight from the file's bytes, so field order and packing are part of the format: 8 + 6 x
// 4 = 32 bytes here and 5 x 4 + 4 x 4 = 36 in the tile record. The assertions below stop the build
// if either drifts.
struct VhtHeader {
  char magic[8];
  DWORD across;
  DWORD down;
  DWORD cells;
  float cell_size;
  DWORD object_count;
  DWORD unused;
};
struct VhtTile {
  DWORD values[5];
  float us, vs, ue, ve;
};
#pragma pack(pop)
static_assert(sizeof(VhtHeader) == VYR_VHT_HEADER_SIZE, "VHT header");
static_assert(sizeof(VhtTile) == VYR_VHT_TILE_RECORD_SIZE, "VHT tile record");

// Checks the dimensions and derives the counts from them; on failure no field of `info` has been
// written. The negated comparison also rejects a NaN cell size.
bool FillInfo(__VYRHMINFO* info, DWORD across, DWORD down, DWORD cells, float cell_size) {
  if (across == 0 || down == 0 || cells == 0 || cells > kMaxCellsPerSide || !(cell_size > 0.0f) ||
      !std::isfinite(cell_size))
    return false;
  const uint64_t tiles = static_cast<uint64_t>(across) * down;
  const uint64_t per_tile = static_cast<uint64_t>(cells + 1) * (cells + 1);
  if (tiles * per_tile > kMaxVertices) return false;
  info->across = across;
  info->down = down;
  info->cells = cells;
  info->cell_size = cell_size;
  // Stays zero until AddObjects has stored every record of a loaded map.
  info->object_count = 0;
  info->tile_count = static_cast<DWORD>(tiles);
  info->vertices_per_tile = static_cast<DWORD>(per_tile);
  info->triangles_per_tile = 2 * cells * cells;
  return true;
}

// The map's record with its header and an empty object list; null when memory runs out.
VYRIHM* NewMap(DWORD object_room) {
  auto* map = static_cast<VYRIHM*>(KZ_MALLOC(1, sizeof(VYRIHM)));
  if (map == nullptr) return nullptr;
  // The header carries the close and event callbacks, but the map is not registered here. Until
  // Enter runs, a failed build is undone with FreeMap rather than VYRCloseHM.
  vyr::FillObjectHeader(map, sizeof(VYRIHM), VYRSUBSET_HEIGHT_MAP, "VYRIHM", &VYRCloseHM, &VYREventHM, nullptr);
  if (!KZCreateArray(&map->objects, object_room)) {
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    // Only the bare record exists at this point, so it is freed directly.
    KZFree(map);
    return nullptr;
  }
  return map;
}

// Frees what the map holds and the map; it is not in the registry.
void FreeMap(VYRIHM* map) {
  // Every member is tested because a build can stop halfway. This relies on the record and the
  // tile array starting out zeroed, and on info.tile_count being set before the tiles are
  // allocated.
  if (map->tiles != nullptr) {
    for (DWORD t = 0; t < map->info.tile_count; ++t)
      if (map->tiles[t].vertices != nullptr) KZFree(map->tiles[t].vertices);
    KZFree(map->tiles);
  }
  if (map->triangles != nullptr) KZFree(map->triangles);
  if (map->shed != nullptr) KZInterfaceClose(map->shed);
  if (map->objects != nullptr) {
    // The list holds plain pointers, so each object is freed before the array. An object's model
    // belongs to the shed and is not freed here.
    for (DWORD i = 0; i < KZArrayGetSize(map->objects); ++i) KZFree(reinterpret_cast<void*>(KZArrayAt(map->objects, i)));
    KZCloseArray(map->objects);
  }
  if (map->vertex_buffer != nullptr) KZInterfaceClose(map->vertex_buffer);
  if (map->index_buffer != nullptr) KZInterfaceClose(map->index_buffer);
  KZFree(map);
}

// The tile's flat grid at its place, texture coordinates 0 to 1 across it.
bool VYR_hm_MakeTile(VYRIHM* map, DWORD index) {
  const __VYRHMINFO& info = map->info;
  __VYRHMTILE& tile = map->tiles[index];
  tile.vertices = static_cast<VYRHMVERTEX*>(KZ_MALLOC(info.vertices_per_tile, sizeof(VYRHMVERTEX)));
  if (tile.vertices == nullptr) return false;
  const float span = static_cast<float>(info.cells) * info.cell_size;
  // Tiles are numbered row by row from the corner with the lowest x and highest z, and the whole
  // map is centred on the origin. With 2 x 2 tiles of 4 cells of size 1, the span is 4: tile 0
  // starts at (-4, 4), tile 1 at (0, 4) and tile 2 at (-4, 0).
  const float x0 = static_cast<float>(index % info.across) * span - static_cast<float>(info.across) * span / 2.0f;
  const float z0 = static_cast<float>(info.down) * span / 2.0f - static_cast<float>(index / info.across) * span;
  const DWORD side = info.cells + 1;
  for (DWORD i = 0; i < side; ++i) {
    for (DWORD j = 0; j < side; ++j) {
      VYRHMVERTEX& vertex = tile.vertices[i * side + j];
      // The last column lies on the next tile's first column, so neighbouring tiles each hold
      // their own copy of the shared edge vertices.
      vertex.x = x0 + static_cast<float>(j) * info.cell_size;
      vertex.y = 0.0f;
      vertex.z = z0 - static_cast<float>(i) * info.cell_size;
      __KZVECTOR normal{vertex.x, 0.0f, vertex.z};
      vyr::Normalise(&normal, &normal);
      vertex.nx = normal.x, vertex.ny = normal.y, vertex.nz = normal.z;
      vertex.u = static_cast<float>(j) / static_cast<float>(info.cells);
      vertex.v = static_cast<float>(i) / static_cast<float>(info.cells);
    }
  }
  for (DWORD& value : tile.values) value = kNoLayer;
  return true;
}

// Needs map->info to be filled. On failure the tiles made so far stay in the map, and the caller's
// FreeMap releases them.
bool MakeTiles(VYRIHM* map) {
  map->tiles = static_cast<__VYRHMTILE*>(KZ_MALLOC(map->info.tile_count, sizeof(__VYRHMTILE)));
  if (map->tiles == nullptr) return false;
  for (DWORD t = 0; t < map->info.tile_count; ++t) {
    if (!VYR_hm_MakeTile(map, t)) return false;
    map->tiles[t].first_vertex = t * map->info.vertices_per_tile;
  }
  return true;
}

// The two triangles of every cell, row by row, in the map's list and its index buffer.
bool MakeTriangles(VYRIHM* map) {
  if (map->index_buffer != nullptr) KZInterfaceClose(map->index_buffer);
  map->index_buffer = nullptr;
  const DWORD n = map->info.cells;
  const DWORD count = 3 * map->info.triangles_per_tile;
  // One list serves every tile, since its indices count from the tile's own first vertex. It is
  // kept in 16 bits for VYRHMDraw, while the 32-bit copy only feeds the index buffer and is freed
  // before returning.
  if (map->triangles == nullptr) map->triangles = static_cast<WORD*>(KZ_MALLOC(count, sizeof(WORD)));
  auto* wide = static_cast<DWORD*>(KZ_MALLOC(count, sizeof(DWORD)));
  void* index_buffer = nullptr;
  // The index buffer is created last in the chain, so a failed allocation before it leaves no
  // buffer without an owner.
  bool made = map->triangles != nullptr && wide != nullptr && VYRCreateIndexBuffer(&index_buffer, count, 0);
  if (made) {
    DWORD at = 0;
    for (DWORD i = 0; i < n; ++i) {
      for (DWORD j = 0; j < n; ++j) {
        // f is the cell's first corner, g the one a row further and h the one diagonally opposite
        // f. With n = 2, the cell at i = 1, j = 0 has f = 3, g = 6, h = 7 and gives triangles 3,
        // 4, 7 and 3, 7, 6. VYRHMGetHeight assumes this same f to h diagonal, so the two must
        // change together.
        const DWORD f = j + (n + 1) * i, g = f + n + 1, h = g + 1;
        for (DWORD corner : {f, f + 1, h, f, h, g}) wide[at++] = corner;
      }
    }
    // The narrowing loses nothing: at the limit of 255 cells the highest index is 256 x 256 - 1 =
    // 65535.
    for (DWORD k = 0; k < count; ++k) map->triangles[k] = static_cast<WORD>(wide[k]);
    // Ownership passes to the map before the indices are written, so FreeMap closes the buffer if
    // that write fails.
    map->index_buffer = static_cast<VYRIIB*>(index_buffer);
    made = VYRIndexBufferSetIndexEx(map->index_buffer, 0, count, wide) != 0;
  }
  if (wide != nullptr) KZFree(wide);
  return made;
}

// The last step of both constructors. The registry and the caller's pointer see the map only once
// it is complete.
int Enter(VYRIHM* map, void** out) {
  KZInterfaceSetReference(map, 1);
  VYRDeviceAddInterface(map);
  *out = map;
  return 1;
}

// Heights and texture coordinates of each tile from the file, and every tile's
// vertices copied into the map's vertex buffer.
bool FillLoadedTiles(VYRIHM* map, const float* heights, const VhtTile* records) {
  const __VYRHMINFO& info = map->info;
  const DWORD side = info.cells + 1;
  const float n = static_cast<float>(info.cells);
  // Needs the vertex buffer and the flat tiles to exist already. After a successful lock, no path
  // may leave the function before the unlock below.
  auto* target = static_cast<VYRHMVERTEX*>(VYRVertexBufferLock(map->vertex_buffer, 0, 0));
  if (target == nullptr) return false;
  DWORD first = 0;
  for (DWORD t = 0; t < info.tile_count; ++t) {
    __VYRHMTILE& tile = map->tiles[t];
    VhtTile record;
    memcpy(&record, &records[t], sizeof record);
    memcpy(tile.values, record.values, sizeof tile.values);
    for (DWORD i = 0; i < side; ++i) {
      for (DWORD j = 0; j < side; ++j) {
        VYRHMVERTEX& vertex = tile.vertices[i * side + j];
        // The file stores heights tile after tile, each row by row, in the order of the tile's own
        // vertices. Only y and the texture coordinates are replaced; x, z and the normal stay as
        // VYR_hm_MakeTile set them.
        memcpy(&vertex.y, &heights[static_cast<size_t>(t) * info.vertices_per_tile + i * side + j], sizeof(float));
        // The record's range is spread evenly over the tile. With us = 0, ue = 4 and n = 4, column
        // 1 gets 0 + 1/4 x 4 = 1.
        vertex.u = record.us + static_cast<float>(j) / n * (record.ue - record.us);
        vertex.v = record.vs + static_cast<float>(i) / n * (record.ve - record.vs);
      }
    }
    // The vertex buffer holds the tiles back to back, and VYRHMRender uses this offset as the base
    // for the shared indices.
    tile.first_vertex = first;
    memcpy(target + first, tile.vertices, info.vertices_per_tile * sizeof(VYRHMVERTEX));
    first += info.vertices_per_tile;
  }
  VYRVertexBufferUnlock(map->vertex_buffer);
  return true;
}

void ObjectWorld(__VYRHMOBJECT* object) {
  __KZMATRIX scale, rotation;
  vyr::Identity(&scale);
  scale._11 = object->file.scale[0];
  scale._22 = object->file.scale[1];
  scale._33 = object->file.scale[2];
  const __KZVECTOR angles{object->file.rotation[0], object->file.rotation[1], object->file.rotation[2]};
  vyr::RotationFromAngles(&rotation, &angles);
  vyr::Multiply(&object->world, &scale, &rotation);
  // The position goes straight into the fourth row, the one Transform adds unchanged, so it is
  // neither scaled nor rotated.
  object->world._41 = object->file.position[0];
  object->world._42 = object->file.position[1];
  object->world._43 = object->file.position[2];
}

// Copies the records out, so the file image is not needed afterwards. On failure the objects
// already listed are left for FreeMap, and the object count is not updated.
bool AddObjects(VYRIHM* map, const unsigned char* records, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    auto* object = static_cast<__VYRHMOBJECT*>(KZ_MALLOC(1, sizeof(__VYRHMOBJECT)));
    if (object == nullptr) return false;
    memcpy(&object->file, records + static_cast<size_t>(i) * sizeof(VYRHMOBJECTFILE), sizeof(VYRHMOBJECTFILE));
    // Names are used as C strings; a record that fills the field is cut.
    object->file.name[VYR_HM_OBJECT_NAME_SIZE - 1] = '\0';
    object->file.model_name[VYR_HM_OBJECT_NAME_SIZE - 1] = '\0';
    ObjectWorld(object);
    if (!KZArrayAdd(map->objects, reinterpret_cast<KZITEM>(object))) {
      // The list did not take this object, so FreeMap would not find it.
      KZFree(object);
      return false;
    }
  }
  map->info.object_count = count;
  return true;
}

// Builds the map from a whole VHT image; false for a broken one.
bool ParseVht(VYRIHM* map, const unsigned char* data, DWORD size) {
  VhtHeader header;
  if (size < sizeof header) return false;
  // Copied rather than read in place, because the byte buffer need not be aligned for the
  // structure.
  memcpy(&header, data, sizeof header);
  if (memcmp(header.magic, VYR_VHT_MAGIC, 7) != 0) return false;
  if (!FillInfo(&map->info, header.across, header.down, header.cells, header.cell_size)) return false;
  const uint64_t height_bytes = static_cast<uint64_t>(map->info.tile_count) * map->info.vertices_per_tile * 4;
  const uint64_t tile_bytes = static_cast<uint64_t>(map->info.tile_count) * sizeof(VhtTile);
  const uint64_t object_bytes = static_cast<uint64_t>(header.object_count) * sizeof(VYRHMOBJECTFILE);
  // The header, heights, tile records and object records follow each other without gaps, and bytes
  // after them are ignored. One tile of one cell without objects needs 32 + 4 x 4 + 36 = 84 bytes.
  if (sizeof header + height_bytes + tile_bytes + object_bytes > size) return false;
  const auto* heights = reinterpret_cast<const float*>(data + sizeof header);
  const auto* tiles = reinterpret_cast<const VhtTile*>(data + sizeof header + height_bytes);
  const unsigned char* objects = data + sizeof header + height_bytes + tile_bytes;
  void* vertex_buffer = nullptr;
  if (!VYRCreateVertexBuffer(&vertex_buffer, sizeof(VYRHMVERTEX), map->info.tile_count * map->info.vertices_per_tile,
                             D3DPT_TRIANGLELIST, 0, 0))
    return false;
  map->vertex_buffer = static_cast<VYRIVB*>(vertex_buffer);
  // The order matters: loading the heights writes into vertices that MakeTiles allocates, and
  // copies them into the vertex buffer created above.
  if (!MakeTiles(map) || !FillLoadedTiles(map, heights, tiles) || !MakeTriangles(map)) return false;
  // The extra entry keeps the requested room above zero for a map without objects.
  if (!KZArrayRealloc(map->objects, header.object_count + 1)) return false;
  return AddObjects(map, objects, header.object_count);
}

// The first corner of the cell under the point, clamped so a point on the far edges
// stays in the last tile and cell.
DWORD Clamp(float value, DWORD count) {
  // The negated test sends NaN to 0 along with negative values. The upper limit is compared as a
  // float before the cast, since converting a float too large for a DWORD is undefined. With count
  // 4, -0.1 gives 0, 2.7 gives 2 and 4.0 gives 3.
  if (!(value > 0.0f)) return 0;
  const float last = static_cast<float>(count - 1);
  return value >= last ? count - 1 : static_cast<DWORD>(value);
}

__KZVECTOR Sub(const VYRHMVERTEX& a, const VYRHMVERTEX& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

__KZVECTOR Cross(const __KZVECTOR& a, const __KZVECTOR& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The corner order decides the sign. For a flat cell, f, f + 1, h gives edges along +x and then
// -z, whose cross product is (0, 1, 0), so the normals point up.
__KZVECTOR TriangleNormal(const VYRHMVERTEX& p0, const VYRHMVERTEX& p1, const VYRHMVERTEX& p2) {
  __KZVECTOR normal = Cross(Sub(p1, p0), Sub(p2, p1));
  vyr::Normalise(&normal, &normal);
  return normal;
}

// A plane through three points, normalised, turned so that `inside` lies on its
// positive side.
void PlaneThrough(float plane[4], const __KZVECTOR& e, const __KZVECTOR& p1, const __KZVECTOR& p2,
                  const __KZVECTOR& inside) {
  __KZVECTOR normal = Cross({p1.x - e.x, p1.y - e.y, p1.z - e.z}, {p2.x - e.x, p2.y - e.y, p2.z - e.z});
  vyr::Normalise(&normal, &normal);
  float d = -(normal.x * e.x + normal.y * e.y + normal.z * e.z);
  // The flip makes the order of p1 and p2 irrelevant. Negating d together with the normal keeps
  // the same plane and only swaps its sides.
  if (normal.x * inside.x + normal.y * inside.y + normal.z * inside.z + d < 0.0f) {
    normal = {-normal.x, -normal.y, -normal.z};
    d = -d;
  }
  plane[0] = normal.x, plane[1] = normal.y, plane[2] = normal.z, plane[3] = d;
}

// A point exactly on a plane counts as outside, and so does a NaN coordinate. With only side
// planes there is no limit on distance.
bool InsideAll(const float planes[4][4], float x, float y, float z) {
  for (int p = 0; p < 4; ++p)
    if (!(planes[p][0] * x + planes[p][1] * y + planes[p][2] * z + planes[p][3] > 0.0f)) return false;
  return true;
}

__VYRHMOBJECT* ObjectAt(VYRIHM* map, DWORD index) {
  return reinterpret_cast<__VYRHMOBJECT*>(KZArrayAt(map->objects, index));
}

// The point is a row vector with an implied fourth component of 1, and no w is computed, so the
// matrix must be affine.
__KZVECTOR Transform(const __KZVECTOR& p, const __KZMATRIX& m) {
  return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
          p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// A frame is in view when a corner of its box, in world space, is inside all planes.
bool FrameInView(const VYRIHM* map, const __VYRVMHFRAME* frame) {
  if (frame->box_corners == nullptr) return false;
  for (int c = 0; c < 8; ++c) {
    const __KZVECTOR p = Transform(frame->box_corners[c], frame->draw);
    if (InsideAll(map->planes, p.x, p.y, p.z)) return true;
  }
  return false;
}

// The model placed at the object and updated.
__VYRVMHMODEL* PlacedModel(__VYRHMOBJECT* object) {
  auto* model = static_cast<__VYRVMHMODEL*>(object->model);
  // The matrix lives in the model, not in the object, so this must run again for each object just
  // before its frames are drawn or tested.
  model->depict.world = object->world;
  return VYRVMHUpdate(model) ? model : nullptr;
}

// Shared by both object draws, which differ in where the vertices come from and in which objects
// are tested. An object whose model is missing or cannot be updated or prepared is skipped without
// stopping the rest.
void RenderObjects(VYRIHM* map, VYRVMHDRAWCALLBACK callback, bool from_memory) {
  for (DWORD i = 0; i < KZArrayGetSize(map->objects); ++i) {
    __VYRHMOBJECT* object = ObjectAt(map, i);
    if (!object->file.visible || object->model == nullptr) continue;
    __VYRVMHMODEL* model = PlacedModel(object);
    if (model == nullptr) continue;
    if (from_memory) {
      VYRSetSysVertexDeclaration(5);
    } else if (!vyr::PrepareModelBuffers(model)) {
      continue;
    }
    // When this is false, the frames keep whatever visible flags they already have, and they are
    // not counted.
    const bool tested = from_memory || object->file.kind != VYR_HM_OBJECT_ALWAYS_DRAWN;
    for (DWORD r = 0; r < model->resource_count; ++r) {
      if (model->list_counts[r] == 0) continue;
      if (tested) {
        for (__VYRVMHFRAME* frame = model->list_heads[r]; frame != nullptr; frame = frame->next) {
          frame->visible = FrameInView(map, frame) ? 1 : 0;
          // Adds to the tile count that VYRHMUpdate started from zero, so repeated draws without
          // an update keep increasing it.
          map->visible_count += frame->visible;
        }
      }
      VYRVMHStageSetResource(model, r);
      if (from_memory) {
        VYRVMHStageDrawUP(model, r, callback);
      } else {
        VYRVMHStageDraw(model, r, callback);
      }
    }
  }
}

float Distance(const __KZVECTOR& a, const __KZVECTOR& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

int VYRCreateHM(void** out, DWORD across, DWORD down, DWORD cells, float cell_size) {
  if (out == nullptr) return 0;
  // The dimensions are checked in a local record first, so bad arguments fail before anything is
  // allocated.
  __VYRHMINFO info{};
  if (!FillInfo(&info, across, down, cells, cell_size)) return 0;
  VYRIHM* map = NewMap(1);
  if (map == nullptr) return 0;
  map->info = info;
  void* shed = nullptr;
  // The comma expression stores the shed in the map before MakeTiles runs, so FreeMap also closes
  // it when a later step fails.
  if (!VYRCreateShedResource(&shed) || (map->shed = static_cast<__VYRSHEDRESOURCE*>(shed), !MakeTiles(map)) ||
      !MakeTriangles(map)) {
    FreeMap(map);
    return 0;
  }
  return Enter(map, out);
}

int VYRLoadHM(void** out, __KZZGA* archive, const char* file_name) {
  if (out == nullptr || file_name == nullptr) return 0;
  VYRIHM* map = NewMap(1);
  if (map == nullptr) return 0;
  unsigned char* data = nullptr;
  const DWORD size = KZFileBufferRead(archive, file_name, &data);
  // The map's shed comes with its first resource script.
  const bool loaded = size != 0 && ParseVht(map, data, size);
  // The heights, tile values and object records have all been copied by now, so the image can go
  // whether or not parsing succeeded.
  if (data != nullptr) KZFileBufferRelease(data);
  if (!loaded) {
    FreeMap(map);
    return 0;
  }
  return Enter(map, out);
}

int VYRCloseHM(void* object) {
  auto* map = static_cast<VYRIHM*>(object);
  if (map == nullptr) return 0;
  // The map leaves the registry before its memory is freed, so the registry does not keep a
  // dangling pointer.
  VYRDeviceRemoveInterface(map);
  FreeMap(map);
  return 1;
}

int VYREventHM(void* map, DWORD code, KZITEM /*parameter*/) {
  if (map == nullptr) return 0;
  // The map pointer is no longer valid after this, even though the event still returns 1.
  if (code == VYROBJEVENT_CLOSE) VYRCloseHM(map);
  return 1;
}

int VYRHMLoadResource(VYRIHM* map, __KZZGA* archive, const char* script_name) {
  if (map == nullptr) return 0;
  // The models belong to the shed: no object keeps one past its close, so a script
  // that fails to load leaves every object without a model.
  for (DWORD i = 0; i < KZArrayGetSize(map->objects); ++i) ObjectAt(map, i)->model = nullptr;
  map->frame_total = 0;
  // The old shed goes before the new one is loaded, so a failed load cannot fall back to it.
  if (map->shed != nullptr) KZInterfaceClose(map->shed);
  map->shed = nullptr;
  void* shed = nullptr;
  if (!VYRLoadShedResource(&shed, archive, script_name, 0)) return 0;
  map->shed = static_cast<__VYRSHEDRESOURCE*>(shed);
  for (DWORD i = 0; i < KZArrayGetSize(map->objects); ++i) {
    __VYRHMOBJECT* object = ObjectAt(map, i);
    void* model = nullptr;
    VYRShedResFind(map->shed, VYR_SHED_ROW_VMH, object->file.model_name, &model);
    // A model that is not found is stored as null and does not fail the load; drawing and
    // collision skip such objects.
    object->model = model;
    if (model == nullptr) continue;
    const auto* found = static_cast<const __VYRVMHMODEL*>(model);
    for (DWORD list = 0; list < found->list_count; ++list) map->frame_total += found->list_counts[list];
  }
  return 1;
}

int VYRHMUpdate(VYRIHM* map, const __KZMATRIX* projection, const __KZMATRIX* camera) {
  if (map == nullptr || projection == nullptr || camera == nullptr) return 0;
  // The inverses of the projection's scales are half the view's width and height at distance 1
  // from the eye. A scale of 0.5 gives 2, for example. Both scales must be nonzero.
  const float sx = 1.0f / projection->_11, sy = 1.0f / projection->_22;
  const __KZVECTOR e{camera->_41, camera->_42, camera->_43};
  // Steps from the eye by x along the camera's first row, y along its second and 1 along its
  // third, giving a world-space point on the plane at distance 1.
  auto through = [&](float x, float y) {
    return __KZVECTOR{e.x + x * camera->_11 + y * camera->_21 + camera->_31,
                      e.y + x * camera->_12 + y * camera->_22 + camera->_32,
                      e.z + x * camera->_13 + y * camera->_23 + camera->_33};
  };
  // The corners run around the rectangle, so each neighbouring pair spans one edge. Together with
  // the eye they give the top, right, bottom and left planes in that order, and the rectangle's
  // centre marks the inner side.
  const __KZVECTOR corners[4] = {through(-sx, sy), through(sx, sy), through(sx, -sy), through(-sx, -sy)};
  const __KZVECTOR centre = through(0.0f, 0.0f);
  for (int side = 0; side < 4; ++side) PlaneThrough(map->planes[side], e, corners[side], corners[(side + 1) % 4], centre);
  const DWORD n = map->info.cells;
  // These are the four corners of the vertex grid. With n = 4 it has 5 x 5 vertices, and the
  // corners are 0, 4, 20 and 24.
  const DWORD tests[4] = {0, n, n * (n + 1), n * (n + 2)};
  map->visible_count = 0;
  for (DWORD t = 0; t < map->info.tile_count; ++t) {
    __VYRHMTILE& tile = map->tiles[t];
    tile.visible = 0;
    for (DWORD corner : tests) {
      const VYRHMVERTEX& v = tile.vertices[corner];
      if (InsideAll(map->planes, v.x, v.y, v.z)) {
        tile.visible = 1;
        ++map->visible_count;
        // One corner is enough, and stopping here keeps a tile from being counted more than once.
        break;
      }
    }
  }
  return 1;
}

// Ignores the visibility marks and leaves them unchanged, so it works without a prior VYRHMUpdate.
int VYRHMDraw(VYRIHM* map) {
  if (map == nullptr) return 0;
  VYRSetWorldTransform(nullptr);
  VYRSetSysVertexDeclaration(4);
  for (DWORD t = 0; t < map->info.tile_count; ++t)
    VYRDrawIndexedPrimitiveUP(map->tiles[t].vertices, map->triangles, 0, map->info.vertices_per_tile,
                              D3DPT_TRIANGLELIST, map->info.triangles_per_tile, sizeof(VYRHMVERTEX));
  return 1;
}

int VYRHMRender(VYRIHM* map) {
  if (map == nullptr) return 0;
  // A flat map keeps its vertices in its tiles only; VYRHMDraw draws it.
  if (map->vertex_buffer == nullptr || map->shed == nullptr) return 1;
  VYRSetWorldTransform(nullptr);
  VYRSetSysVertexDeclaration(4);
  VYRSetIndexBuffer(map->index_buffer);
  VYRSetVertexBuffer(0, map->vertex_buffer);
  __KZARRAY* layers = map->shed->rows[VYR_SHED_ROW_TEXTURE];
  for (DWORD layer = 0; layer < KZArrayGetSize(layers); ++layer) {
    VYRSetTextureMode(0, 0, 0);
    VYRSetTextureMode(1, 2, 0);
    VYRSetTexture(0, reinterpret_cast<void*>(KZArrayAt(layers, layer)));
    for (DWORD t = 0; t < map->info.tile_count; ++t) {
      __VYRHMTILE& tile = map->tiles[t];
      // Grouping by layer sets each texture once instead of once per tile. A tile whose layer is
      // not an index in the shed's texture row is not drawn and keeps its mark.
      if (!tile.visible || tile.values[0] != layer) continue;
      // The shared indices start at 0 for every tile, so the tile's first vertex is passed as the
      // base.
      VYRDrawIndexedPrimitiveType2(static_cast<INT>(tile.first_vertex), map->info.vertices_per_tile,
                                   map->info.triangles_per_tile);
      // A second call without a new VYRHMUpdate therefore draws no tile again.
      tile.visible = 0;
    }
  }
  return 1;
}

int VYRHMRenderObj(VYRIHM* map, VYRVMHDRAWCALLBACK callback) {
  if (map == nullptr) return 0;
  RenderObjects(map, callback, false);
  return 1;
}

int VYRHMRenderUpObj(VYRIHM* map, VYRVMHDRAWCALLBACK callback) {
  if (map == nullptr) return 0;
  RenderObjects(map, callback, true);
  return 1;
}

__VYRHMOBJECT* VYRHMObjCollision(VYRIHM* map, const __KZVECTOR* point, float radius, __VYRVMHFRAME** frame_out,
                                 float* distance_out) {
  // The outputs are reset before the arguments are checked, so they are defined on every return.
  if (frame_out != nullptr) *frame_out = nullptr;
  if (distance_out != nullptr) *distance_out = 0.0f;
  if (map == nullptr || point == nullptr) return nullptr;
  for (DWORD i = 0; i < KZArrayGetSize(map->objects); ++i) {
    __VYRHMOBJECT* object = ObjectAt(map, i);
    const DWORD kind = object->file.kind;
    if (!object->file.visible || object->model == nullptr || kind == VYR_HM_OBJECT_ALWAYS_DRAWN ||
        kind == VYR_HM_OBJECT_NO_COLLISION)
      continue;
    __VYRVMHMODEL* model = PlacedModel(object);
    if (model == nullptr) continue;
    for (DWORD f = 0; f < model->frame_count; ++f) {
      __VYRVMHFRAME* frame = &model->frames[f];
      if (frame->bone_index != -1) continue;
      const __KZVECTOR low = Transform(frame->box_minimum, frame->draw);
      const __KZVECTOR high = Transform(frame->box_maximum, frame->draw);
      // The frame's box corners are moved into world space, and half the distance between them
      // serves as the box's reach.
      const float half_diagonal = Distance(low, high) / 2.0f;
      const float distance = Distance(*point, {frame->draw._41, frame->draw._42, frame->draw._43});
      // The distance test comes first, so the box test runs only for frames near enough. With
      // radius 2 and half diagonal 3, frames whose origin is 5 or more away are skipped. The
      // distance is to the frame's origin, not to its box.
      if (!(radius + half_diagonal > distance) || !VYRVMHFrameCollision(frame, point, nullptr)) continue;
      if (frame_out != nullptr) *frame_out = frame;
      if (distance_out != nullptr) *distance_out = distance;
      // The search ends at the first hit in list order, which need not be the nearest object.
      return object;
    }
  }
  return nullptr;
}

float VYRHMGetHeight(VYRIHM* map, float x, float z, LONG* tile_out, __KZVECTOR* normal) {
  // A tile of -1 lets the caller tell a point outside the map from ground at height 0. The normal
  // is not written in that case.
  if (tile_out != nullptr) *tile_out = -1;
  if (map == nullptr) return 0.0f;
  const __VYRHMINFO& info = map->info;
  // The first vertex of the first tile and the last vertex of the last tile are opposite corners
  // of the map, so together they bound it in x and z.
  const VYRHMVERTEX& first = map->tiles[0].vertices[0];
  const VYRHMVERTEX& last = map->tiles[info.tile_count - 1].vertices[info.vertices_per_tile - 1];
  // Written so that NaN coordinates count as outside.
  if (!(x >= first.x && x <= last.x && z <= first.z && z >= last.z)) return 0.0f;
  const float span = info.cell_size * static_cast<float>(info.cells);
  // Rows grow as z falls, hence the reversed subtraction. Clamp keeps a point on the far edge,
  // where the quotient equals the tile count, in the last tile.
  const DWORD row = Clamp((first.z - z) / span, info.down), column = Clamp((x - first.x) / span, info.across);
  const DWORD index = row * info.across + column;
  const VYRHMVERTEX* vertices = map->tiles[index].vertices;
  const DWORD n = info.cells;
  const DWORD i = Clamp((vertices[0].z - z) / info.cell_size, n), j = Clamp((x - vertices[0].x) / info.cell_size, n);
  const DWORD f = j + (n + 1) * i, g = f + n + 1, h = g + 1;
  // a and b are the point's fractions across the cell along +x and -z. The diagonal from f to h is
  // where they are equal, so comparing them picks the triangle.
  const float a = (x - vertices[f].x) / info.cell_size, b = (vertices[f].z - z) / info.cell_size;
  const float tl = vertices[f].y, tr = vertices[f + 1].y, br = vertices[h].y, bl = vertices[g].y;
  float height;
  if (b > a) {
    // Starts at corner g, moves along the edge to h by a, then back towards f by 1 - b. With tl =
    // 0, br = 4, bl = 0, a = 0.25 and b = 0.5 the height is 0 + 4 x 0.25 - 0.5 x 0 = 1.
    height = bl + (br - bl) * a - (1.0f - b) * (bl - tl);
    if (normal != nullptr) *normal = TriangleNormal(vertices[f], vertices[h], vertices[g]);
  } else {
    // Starts at corner f + 1 instead. With tl = 0, tr = 2, br = 4, a = 0.5 and b = 0.25 the height
    // is 2 + 0.5 x (0 - 2) - 0.25 x (2 - 4) = 1.5. On the diagonal both formulas agree, so the
    // surface has no step there.
    height = tr + (1.0f - a) * (tl - tr) - b * (tr - br);
    if (normal != nullptr) *normal = TriangleNormal(vertices[f], vertices[f + 1], vertices[h]);
  }
  if (tile_out != nullptr) *tile_out = static_cast<LONG>(index);
  return height;
}

int VYRHMTurnObjVisible(VYRIHM* map, const char* name, DWORD visible) {
  if (map == nullptr || name == nullptr) return 0;
  for (DWORD i = 0; i < KZArrayGetSize(map->objects); ++i) {
    auto* object = reinterpret_cast<__VYRHMOBJECT*>(KZArrayAt(map->objects, i));
    // The loop goes on after a match because several objects may share a name. The comparison
    // relies on the terminator AddObjects writes, and a name that matches nothing still returns 1.
    if (strcmp(object->file.name, name) == 0) object->file.visible = visible;
  }
  return 1;
}
