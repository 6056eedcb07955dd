// VMX images into model records, and the bounding volumes the format leaves to the
// loader.
#include "vyrvmx.h"

#include <cfloat>
#include <cmath>

#include "vyrdeviceinternal.h"
#include "vyrmathinternal.h"
#include "vyrvmhinternal.h"

namespace {

constexpr DWORD kSignature = 0x760711ffu;
constexpr WORD kVersion = 0x110;
constexpr DWORD kVertexSize = 36;
// A mesh frame record ending in this value has a skin block after its vertices; with another value
// the next frame record follows the vertices directly.
constexpr DWORD kSkinMarker = 0xeeeeeeeeu;
constexpr DWORD kLastStage = 4;  // no Opacity stage
constexpr size_t kResourceRecordSize = 140;
constexpr size_t kFrameRecordSize = 380;
constexpr size_t kSkinRecordSize = 44;
// Slack over the frame count that a file's bone count may use: 10 frames allow up to 266 bones,
// and 267 fail the load.
constexpr DWORD kSpareBoneSlots = 256;

#pragma pack(push, 1)
// These records are packed to one byte and copied straight from the file, so the order and size of
// the fields are the format itself. Unused fields must stay, as they hold the later ones in place.
struct VmxHeader {
  char magic[3];
  BYTE unused;
  DWORD signature;
  WORD version;
  WORD flags;
  char name[VYR_VMH_NAME_SIZE];
  DWORD resource_count;
  DWORD frame_count;
  DWORD bone_count;
  DWORD unused_word;
};
struct VmxResource {
  char name[VYR_VMH_NAME_SIZE];
  DWORD value;
  D3DMATERIAL9 material;
  // Number of stage names that follow this record in the file; with 0 the next record comes at
  // once.
  DWORD stage_count;
};
struct VmxFrame {
  char name[VYR_VMH_NAME_SIZE];
  DWORD id;
  DWORD parent_id;
  // -1 marks a mesh frame, which is followed by vertices. Another value marks a bone, whose record
  // stands alone.
  LONG bone_index;
  DWORD unused;
  DWORD resource_index;
  DWORD triangle_count;
  DWORD vertex_count;
  __KZVECTOR box_minimum;
  __KZVECTOR box_maximum;
  __KZVECTOR sphere_centre;
  float kept_floats[3];
  float sphere_radius;
  __KZMATRIX rest_local;
  __KZMATRIX second;
  __KZMATRIX bone_offset;
  __KZVECTOR rest_position;
  float rest_rotation[4];
  __KZVECTOR rest_scale;
  DWORD skin_marker;
};
struct VmxSkin {
  BYTE unused[24];
  float weights[4];
  BYTE indices[4];
};
#pragma pack(pop)
// The reader steps from record to record, so a struct one byte too long would shift everything
// read after it. These checks stop such a change at compile time.
static_assert(sizeof(VmxHeader) == 92, "the header before the frame count table");
static_assert(sizeof(VmxResource) == kResourceRecordSize, "the resource record before the stages");
static_assert(sizeof(VmxFrame) == kFrameRecordSize, "the frame record");
static_assert(sizeof(VmxSkin) == kSkinRecordSize, "the skin record");

// A 64-byte field holding a terminated name.
bool CopyName(char* out, const char (&field)[VYR_VMH_NAME_SIZE]) {
  // A name that fills the field without a zero is refused, so a name stored in the model ends
  // within its array.
  if (memchr(field, 0, sizeof field) == nullptr) return false;
  memcpy(out, field, sizeof field);
  return true;
}

// Fills one resource from its record and the stage names behind it. On false the resource may be
// half filled; ParseModel then destroys the whole model, so nothing is undone here.
bool ParseResource(vyr::ModelReader& reader, __VYRVMHRESOURCE* resource, DWORD index) {
  VmxResource record;
  if (!reader.Read(&record) || !CopyName(resource->name, record.name)) return false;
  resource->value = record.value;
  resource->material = record.material;
  if (record.stage_count != 0 && !vyr::ReadStageNames(reader, record.stage_count, kLastStage, resource)) return false;
  resource->index = index;
  return true;
}

// Reads the block behind a skinned mesh's vertices: one matrix per bone, then one 44-byte record
// per vertex, of which the weights and indices are kept.
bool ReadSkin(vyr::ModelReader& reader, __VYRVMHMODEL* model, __VYRVMHFRAME* frame) {
  // The bone matrices ahead of the skin records are not used.
  if (reader.Take(size_t{model->bone_count} * sizeof(__KZMATRIX)) == nullptr) return false;
  // Proves the whole table is present before memory is taken for it, which is why the reads in the
  // loop need no test of their own.
  if (size_t{frame->vertex_count} * kSkinRecordSize > reader.Left()) return false;
  frame->skinned = 1;
  // A skinned mesh without vertices is valid: it keeps the skinned mark and gets no blend array.
  if (frame->vertex_count == 0) return true;
  frame->blends = static_cast<__VYRVMHBLEND*>(KZ_MALLOC(frame->vertex_count, sizeof(__VYRVMHBLEND)));
  if (frame->blends == nullptr) return false;
  for (DWORD v = 0; v < frame->vertex_count; ++v) {
    VmxSkin skin;
    reader.Read(&skin);
    memcpy(frame->blends[v].weights, skin.weights, sizeof skin.weights);
    memcpy(frame->blends[v].indices, skin.indices, sizeof skin.indices);
  }
  return vyr::BlendIndicesFit(frame, model->bone_count);
}

// Reads what follows a mesh frame's record, in file order: the vertices, then the skin block if
// the marker announces one. Vertices are stored three per triangle, without an index list.
bool ReadMesh(vyr::ModelReader& reader, __VYRVMHMODEL* model, __VYRVMHFRAME* frame, DWORD skin_marker) {
  // The 64-bit product matters: 0x55555556 triangles times 3 would wrap to 2 in 32 bits and match
  // a vertex count of 2.
  if (frame->vertex_count != 3ull * frame->triangle_count || frame->resource_index >= model->resource_count)
    return false;
  // Two triangles give 6 vertices and 216 bytes. Once this is known to fit in what is left of a
  // DWORD-sized image, the narrowing cast at the allocation loses nothing.
  const size_t bytes = size_t{frame->vertex_count} * kVertexSize;
  if (bytes > reader.Left()) return false;
  if (frame->vertex_count != 0) {
    frame->vertices = static_cast<BYTE*>(KZ_MALLOC(1, static_cast<DWORD>(bytes)));
    if (frame->vertices == nullptr || !reader.Read(frame->vertices, bytes)) return false;
  }
  return skin_marker != kSkinMarker || ReadSkin(reader, model, frame);
}

// Reads one frame and, for a mesh, the data behind it, leaving the reader at the next frame
// record. Frames must therefore be parsed in file order, with none skipped.
bool ParseFrame(vyr::ModelReader& reader, __VYRVMHMODEL* model, DWORD index) {
  VmxFrame record;
  __VYRVMHFRAME* frame = &model->frames[index];
  if (!reader.Read(&record) || !CopyName(frame->name, record.name)) return false;
  frame->id = record.id;
  frame->parent_id = record.parent_id;
  frame->bone_index = record.bone_index;
  frame->resource_index = record.resource_index;
  frame->triangle_count = record.triangle_count;
  frame->vertex_count = record.vertex_count;
  frame->box_minimum = record.box_minimum;
  frame->box_maximum = record.box_maximum;
  frame->sphere_centre = record.sphere_centre;
  memcpy(frame->unused_floats, record.kept_floats, sizeof record.kept_floats);
  frame->sphere_radius = record.sphere_radius;
  frame->rest_local = record.rest_local;
  frame->second = record.second;
  frame->bone_offset = record.bone_offset;
  frame->rest_position = record.rest_position;
  memcpy(frame->rest_rotation, record.rest_rotation, sizeof record.rest_rotation);
  frame->rest_scale = record.rest_scale;
  if (!vyr::CompleteFrame(frame, index)) return false;
  // The bone index alone decides the kind of frame: bones start hidden, meshes start visible.
  const bool bone = frame->bone_index != -1;
  frame->type = bone ? VYR_VMH_FRAME_BONE : VYR_VMH_FRAME_MESH;
  frame->hidden = bone ? 1 : 0;
  frame->visible = bone ? 0 : 1;
  if (!bone && !ReadMesh(reader, model, frame, record.skin_marker)) return false;
  // Linked last, so a frame whose mesh could not be read never enters a list.
  vyr::LinkFrame(model, frame, false);
  return true;
}

// The header's table must name exactly the mesh frames each list received.
bool ListCountsAgree(const __VYRVMHMODEL* model) {
  // Makes sense only after the last frame is linked. If the table says 2 for a list and 3 frames
  // were linked to it, the load fails.
  for (DWORD list = 0; list < model->list_count; ++list) {
    DWORD linked = 0;
    for (const __VYRVMHFRAME* frame = model->list_heads[list]; frame != nullptr; frame = frame->next) ++linked;
    if (linked != model->list_counts[list]) return false;
  }
  return true;
}

// The corners are derived from the two extremes, so both are changed together here.
void SetBox(__VYRVMHFRAME* frame, const __KZVECTOR& minimum, const __KZVECTOR& maximum) {
  frame->box_minimum = minimum;
  frame->box_maximum = maximum;
  vyr::BuildBoxCorners(frame);
}

// Grows the box to hold the point. A NaN coordinate leaves its bound as it was, because fminf and
// fmaxf then return the other operand.
void Widen(__KZVECTOR* minimum, __KZVECTOR* maximum, const __KZVECTOR& p) {
  minimum->x = fminf(minimum->x, p.x), minimum->y = fminf(minimum->y, p.y), minimum->z = fminf(minimum->z, p.z);
  maximum->x = fmaxf(maximum->x, p.x), maximum->y = fmaxf(maximum->y, p.y), maximum->z = fmaxf(maximum->z, p.z);
}

// Treats the point as a row vector with w = 1, so the matrix's fourth row is the translation;
// there is no division by w.
__KZVECTOR TransformPoint(const __KZVECTOR& p, const __KZMATRIX& m) {
  return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
          p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// Frame 0 takes the box of every other mesh frame in model space; bones a cube a tenth
// of the model's radius.
void ComputeBounds(__VYRVMHMODEL* model) {
  VYRVMHUpdate(model);
  // An inside-out box: the first point replaces both extremes, whatever its values.
  __KZVECTOR minimum = {FLT_MAX, FLT_MAX, FLT_MAX};
  __KZVECTOR maximum = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  bool widened = false;
  // Starts at 1 because frame 0 receives the result; its own file box is not counted.
  for (DWORD i = 1; i < model->frame_count; ++i) {
    __VYRVMHFRAME* frame = &model->frames[i];
    if (frame->bone_index != -1) continue;
    vyr::Multiply(&frame->world, &frame->local, frame->parent_matrix);
    Widen(&minimum, &maximum, TransformPoint(frame->box_minimum, frame->world));
    Widen(&minimum, &maximum, TransformPoint(frame->box_maximum, frame->world));
    vyr::BuildBoxCorners(frame);
    widened = true;
  }
  __VYRVMHFRAME* root = &model->frames[0];
  // With no mesh frame to measure, the root keeps the box of its file.
  if (widened) {
    SetBox(root, minimum, maximum);
    root->sphere_centre = {(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f,
                           (minimum.z + maximum.z) * 0.5f};
    // The sphere passes through the box's corners: from (0,0,0) to (2,4,4) the centre is (1,2,2)
    // and the radius is 3.
    const __KZVECTOR& c = root->sphere_centre;
    root->sphere_radius = sqrtf((c.x - minimum.x) * (c.x - minimum.x) + (c.y - minimum.y) * (c.y - minimum.y) +
                                (c.z - minimum.z) * (c.z - minimum.z));
  }
  // Half the edge of a bone's cube: a root radius of 30 gives h = 3 and a cube from -3 to 3. It
  // has to follow the block above, which may replace the root's radius.
  const float h = 0.1f * root->sphere_radius;
  for (DWORD i = 1; i < model->frame_count; ++i) {
    __VYRVMHFRAME* frame = &model->frames[i];
    if (frame->bone_index == -1) continue;
    SetBox(frame, {-h, -h, -h}, {h, h, h});
    frame->sphere_radius = h;
  }
}

// Checks the header and counts before allocating, then reads the list counts, resources and frames
// in file order. Once the model exists, each failure destroys it before returning, and `out` is
// written only on success.
bool ParseModel(__VYRVMHMODEL** out, const void* data, DWORD size, DWORD load_flags) {
  vyr::ModelReader reader(data, size);
  VmxHeader header;
  if (!reader.Read(&header) || memcmp(header.magic, "VMX", 3) != 0 || header.signature != kSignature ||
      header.version != kVersion || memchr(header.name, 0, sizeof header.name) == nullptr) {
    KZOutputLevelString(6, u"[+VMX] Invalid header.\n");
    return false;
  }
  // A model without bones is refused as well. ComputeBounds relies on this check, since it uses
  // frame 0 without testing for it.
  if (header.resource_count == 0 || header.frame_count == 0 || header.bone_count == 0) {
    KZOutputLevelString(6, u"[+VMX] Resource or frame not found. (Resources: %d, Frames: %d, Bones:%d\n",
                        header.resource_count, header.frame_count, header.bone_count);
    return false;
  }
  // Dividing avoids a product that could overflow. Each resource needs at least 144 bytes, 140 for
  // the record and 4 for its list count, so 1000 bytes left allow 6 resources.
  if (header.resource_count > reader.Left() / (kResourceRecordSize + sizeof(DWORD))) {
    KZOutputLevelString(6, u"[+VMX] Resource parse error.\n");
    return false;
  }
  if (header.frame_count > reader.Left() / kFrameRecordSize ||
      header.bone_count > header.frame_count + kSpareBoneSlots) {
    KZOutputLevelString(6, u"[+VMX] Frame parse error.\n");
    return false;
  }
  // The whole flag word is compared, not a single bit: blend weights are asked for unless it
  // equals this value exactly.
  if (!(header.flags == VYR_VMX_NO_BLEND)) load_flags |= VYR_VMH_BLEND_WEIGHTS;
  __VYRVMHMODEL* model = vyr::AllocateModel(load_flags, header.resource_count, header.frame_count, header.bone_count,
                                            header.resource_count);
  if (model == nullptr) return false;
  memcpy(model->depict.name, header.name, sizeof header.name);
  model->file_flags = header.flags;
  model->vertex_size = model->file_vertex_size = kVertexSize;
  // Needs no test: the resource check above already counted four bytes per resource for this
  // table.
  reader.Read(model->list_counts, sizeof(DWORD) * model->resource_count);
  for (DWORD i = 0; i < model->resource_count; ++i) {
    if (!ParseResource(reader, &model->resources[i], i)) {
      KZOutputLevelString(6, u"[+VMX] Resource parse error.\n");
      vyr::DestroyModel(model);
      return false;
    }
  }
  for (DWORD i = 0; i < model->frame_count; ++i) {
    // The list counts are compared only after the last frame, because until then the lists are
    // still growing.
    if (!ParseFrame(reader, model, i) || (i + 1 == model->frame_count && !ListCountsAgree(model))) {
      KZOutputLevelString(6, u"[+VMX] Frame parse error.\n");
      vyr::DestroyModel(model);
      return false;
    }
  }
  // The reset comes before the bounds, which are measured through the frames' matrices.
  VYRVMHReset(model);
  ComputeBounds(model);
  *out = model;
  return true;
}

}  // namespace

int VYRCreateVMX(void** out, const void* data, DWORD size, DWORD load_flags) {
  if (out == nullptr || data == nullptr || size == 0) return 0;
  __VYRVMHMODEL* model = nullptr;
  if (!ParseModel(&model, data, size, load_flags)) return 0;
  // Registered only after the parse succeeded, so a broken image never reaches the device's list.
  vyr::RegisterModel(model);
  KZOutputTraceString(6, u"[+VMX] Create. (Resources: %d, Frames: %d, Bones: %d)\n", model->resource_count,
                      model->frame_count, model->bone_count);
  *out = model;
  return 1;
}

// LoadModelFile does the reading, keeping and copying; VYRCreateVMX is handed to it as the
// function that parses the bytes.
int VYRLoadVMX(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags) {
  return vyr::LoadModelFile(out, archive, file_name, load_flags, u"VMX", &VYRCreateVMX);
}
