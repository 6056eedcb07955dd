// VMH images into model records, and the records' lifetime: creation, loading from
// files, cloning and destruction.
#include "vyrvmh.h"

#include "vyrdeviceinternal.h"
#include "vyrmathinternal.h"
#include "vyrpickray.h"
#include "vyrvmhinternal.h"

namespace {

constexpr DWORD kSignature = 0x760820ffu;
constexpr WORD kVersion = 0x2503;
// The smallest resource and frame records: fixed fields and an empty name.
constexpr size_t kResourceRecordMinimum = 78;
constexpr size_t kFrameRecordMinimum = 330;
// Blend indices are 8-bit: a palette larger than every bone frame plus 256 slots
// serves nothing.
constexpr DWORD kSpareBoneSlots = 256;

#pragma pack(push, 1)
// Read from the image in one piece, so the packed order and sizes are the file's own. Only the
// three `magic` characters are compared; the byte after them is not checked.
struct VmhHeader {
  char magic[3];
  BYTE unused;
  DWORD signature;
  WORD version;
  WORD flags;
  DWORD resource_count;
  DWORD frame_count;
  DWORD bone_count;
  DWORD unused_word;
};
struct VmhResourceFixed {
  DWORD value;
  D3DMATERIAL9 material;
  DWORD stage_count;
};
#pragma pack(pop)
static_assert(sizeof(VmhHeader) == 28, "the header up to the name length");
// With the 2-byte length of an empty name this gives the 78 bytes of kResourceRecordMinimum.
static_assert(sizeof(VmhResourceFixed) == 76, "the resource record up to the name length");
static_assert(sizeof(D3DMATERIAL9) == 68, "the Direct3D 9 material layout");

// The base size is 32 or 36 bytes and each extra adds 12, so 36 with both extras gives 60.
DWORD VertexSize(WORD flags) {
  DWORD size = (flags & VYR_VMH_VERTEX_36) ? 36 : 32;
  if (flags & VYR_VMH_VERTEX_PLUS1) size += 12;
  if (flags & VYR_VMH_VERTEX_PLUS2) size += 12;
  return size;
}

// A length-prefixed, nibble-swapped name of at most 63 characters (64 bytes when the
// last is a stored terminator).
bool ReadName(vyr::ModelReader& reader, char* out) {
  WORD length = 0;
  if (!reader.Read(&length) || length > VYR_VMH_NAME_SIZE) return false;
  const BYTE* bytes = reader.Take(length);
  if (bytes == nullptr) return false;
  // The zeroed buffer terminates any name shorter than 64 bytes. `out` is written only after the
  // last check, so a refused name leaves it as it was.
  char decoded[VYR_VMH_NAME_SIZE] = {};
  KZMemoryCopyMask(decoded, bytes, length, 0);
  if (length == VYR_VMH_NAME_SIZE && decoded[VYR_VMH_NAME_SIZE - 1] != 0) return false;
  memcpy(out, decoded, sizeof decoded);
  return true;
}

bool ParseResource(vyr::ModelReader& reader, __VYRVMHRESOURCE* resource, DWORD index) {
  VmhResourceFixed fixed;
  if (!reader.Read(&fixed) || !ReadName(reader, resource->name)) return false;
  resource->value = fixed.value;
  resource->material = fixed.material;
  // The name table is made only for a resource that has stages; otherwise `stage_names` stays
  // null. The last argument is the highest stage index allowed, which keeps writes inside the
  // table's VYR_VMH_STAGES entries.
  if (fixed.stage_count != 0 && !vyr::ReadStageNames(reader, fixed.stage_count, VYR_VMH_STAGES - 1, resource))
    return false;
  resource->index = index;
  return true;
}

// Tells which frames carry geometry in the file: those that are neither bones nor helpers.
// ParseFrame reads vertices for no others.
bool IsMesh(const __VYRVMHFRAME* frame) { return frame->bone_index == -1 && frame->type != VYR_VMH_FRAME_HELPER; }

// Vertices and blend records of a mesh frame into owned arrays.
bool ReadGeometry(vyr::ModelReader& reader, __VYRVMHMODEL* model, __VYRVMHFRAME* frame) {
  // Each triangle has three vertices of its own. The 64-bit product matters: 0x55555556 triangles
  // times 3 would wrap to 2 in 32 bits and match a vertex count of 2. The resource index is
  // checked here because LinkFrame uses it as a list index.
  if (frame->vertex_count != 3ull * frame->triangle_count || frame->resource_index >= model->resource_count)
    return false;
  const size_t bytes = size_t{frame->vertex_count} * model->file_vertex_size;
  const size_t blend_bytes = frame->skinned ? size_t{frame->vertex_count} * sizeof(__VYRVMHBLEND) : 0;
  // Tested before allocating. As the image's size is itself a DWORD, a byte count that passes also
  // survives the casts to DWORD below.
  if (bytes + blend_bytes > reader.Left()) return false;
  if (frame->vertex_count == 0) return true;
  // Read whole into memory not cleared first.
  frame->vertices = static_cast<BYTE*>(KZ_MALLOC_UNCLEARED(1, static_cast<DWORD>(bytes)));
  if (frame->vertices == nullptr || !reader.Read(frame->vertices, bytes)) return false;
  if (frame->skinned) {
    frame->blends = static_cast<__VYRVMHBLEND*>(KZ_MALLOC_UNCLEARED(frame->vertex_count, sizeof(__VYRVMHBLEND)));
    if (frame->blends == nullptr || !reader.Read(frame->blends, blend_bytes)) return false;
    // The model's palette has `bone_count` matrices, so a larger index would reach past its end.
    if (!vyr::BlendIndicesFit(frame, model->bone_count)) return false;
    model->load_flags |= VYR_VMH_BLEND_WEIGHTS;
  }
  return true;
}

// Reads one frame record, completes its derived fields, takes its geometry if it is a mesh, and
// links it last. LinkFrame relies on that order: it needs the index set by CompleteFrame and the
// resource index checked by ReadGeometry.
bool ParseFrame(vyr::ModelReader& reader, __VYRVMHMODEL* model, DWORD index) {
  __VYRVMHFRAME* frame = &model->frames[index];
  // The fields before `name` are filled straight from the file, so their order and sizes in the
  // frame record must stay as the file has them.
  if (!reader.Read(frame, offsetof(__VYRVMHFRAME, name)) || !ReadName(reader, frame->name)) return false;
  if (!vyr::CompleteFrame(frame, index)) return false;
  if (IsMesh(frame)) {
    if (!ReadGeometry(reader, model, frame)) return false;
  } else {
    // Only mesh frames carry the skinned flag's records.
    frame->skinned = 0;
  }
  vyr::LinkFrame(model, frame, true);
  return true;
}

// Steps 2 to 6 of creation; false (with the reason logged) for a broken image.
bool ParseModel(__VYRVMHMODEL** out, const void* data, DWORD size, DWORD load_flags) {
  vyr::ModelReader reader(data, size);
  VmhHeader header;
  // The signature and version must match exactly; no other version is read.
  if (!reader.Read(&header) || memcmp(header.magic, "VMH", 3) != 0 || header.signature != kSignature ||
      header.version != kVersion) {
    KZOutputLevelString(6, u"[+VMH] Invalid header.\n");
    return false;
  }
  if (header.resource_count == 0 || header.frame_count == 0 || header.bone_count == 0) {
    KZOutputLevelString(6, u"[+VMH] Resource or frame not found. (Resources: %d, Frames: %d, Bones:%d\n",
                        header.resource_count, header.frame_count, header.bone_count);
    return false;
  }
  char name[VYR_VMH_NAME_SIZE] = {};
  if (!ReadName(reader, name)) {
    KZOutputLevelString(6, u"[+VMH] Invalid header.\n");
    return false;
  }
  // Counts the data cannot hold are refused before anything is allocated for them.
  if (header.resource_count > reader.Left() / kResourceRecordMinimum) {
    KZOutputLevelString(6, u"[+VMH] Resource parse error.\n");
    return false;
  }
  // The first test also keeps the sum in the second from wrapping, as the frame count is by then
  // far below the DWORD limit. With 10 frames, up to 266 bones are accepted.
  if (header.frame_count > reader.Left() / kFrameRecordMinimum ||
      header.bone_count > header.frame_count + kSpareBoneSlots) {
    KZOutputLevelString(6, u"[+VMH] Frame parse error.\n");
    return false;
  }
  // One list per resource and one more at the end, which LinkFrame uses for helper frames.
  __VYRVMHMODEL* model = vyr::AllocateModel(load_flags, header.resource_count, header.frame_count, header.bone_count,
                                            header.resource_count + 1);
  if (model == nullptr) return false;
  memcpy(model->depict.name, name, sizeof name);
  model->file_flags = header.flags;
  // Must be set before the frames are parsed, since ReadGeometry sizes the vertex data by
  // `file_vertex_size`.
  model->vertex_size = model->file_vertex_size = VertexSize(header.flags);
  for (DWORD i = 0; i < model->resource_count; ++i) {
    if (!ParseResource(reader, &model->resources[i], i)) {
      KZOutputLevelString(6, u"[+VMH] Resource parse error.\n");
      // The records not parsed yet hold null pointers, which DestroyModel skips, so a partly
      // filled model can go the same way as a whole one.
      vyr::DestroyModel(model);
      return false;
    }
  }
  for (DWORD i = 0; i < model->frame_count; ++i) {
    if (!ParseFrame(reader, model, i)) {
      KZOutputLevelString(6, u"[+VMH] Frame parse error.\n");
      vyr::DestroyModel(model);
      return false;
    }
  }
  // Runs once all frames are linked, so it sees the complete model.
  VYRVMHReset(model);
  *out = model;
  return true;
}

// ---- cloning ----

bool CloneResource(__VYRVMHRESOURCE* copy, const __VYRVMHRESOURCE& source) {
  *copy = source;
  // The record copy above made this point to the source's table. Left so, both models would free
  // the same block; the clone goes without stage names.
  copy->stage_names = nullptr;
  // Only the loaded textures are held; the current ones are borrowed, as in the source.
  for (void* texture : copy->loaded_textures)
    if (texture != nullptr) KZInterfaceAddReference(texture);
  // The references balance the closes in DestroyModel, which closes each loaded texture once per
  // model.
  return true;
}

// A copy of `bytes` of `source` (nothing for none), into memory not cleared first.
template <typename T>
bool CopyBlock(T** out, const T* source, size_t bytes) {
  *out = nullptr;
  // A null source counts as nothing to copy whatever `bytes` says: a bone or helper frame may
  // carry a vertex count from the file without having vertices.
  if (source == nullptr || bytes == 0) return true;
  *out = static_cast<T*>(KZ_MALLOC_UNCLEARED(1, static_cast<DWORD>(bytes)));
  if (*out == nullptr) return false;
  memcpy(*out, source, bytes);
  return true;
}

bool CloneFrame(__VYRVMHMODEL* model, DWORD index, const __VYRVMHMODEL& source) {
  const __VYRVMHFRAME& from = source.frames[index];
  __VYRVMHFRAME* frame = &model->frames[index];
  *frame = from;
  // After the record copy the pointers still lead into the source. The owned ones are cleared
  // before the first copy that can fail, as DestroyModel would otherwise free the source's blocks.
  // The links are cleared so that LinkFrame can set them to frames of the clone.
  frame->palette_tm = nullptr;
  frame->vertices = nullptr;
  frame->blends = nullptr;
  frame->box_corners = nullptr;
  frame->parent = nullptr;
  frame->parent_matrix = nullptr;
  frame->next = nullptr;
  frame->updated_node_stamp = 0;
  // The corners are copied as they stand rather than rebuilt, because `placed` came along with the
  // record and describes them.
  if (!CopyBlock(&frame->palette_tm, from.palette_tm, sizeof(__KZMATRIX)) ||
      !CopyBlock(&frame->box_corners, from.box_corners, 8 * sizeof(__KZVECTOR)) ||
      !CopyBlock(&frame->vertices, from.vertices, size_t{from.vertex_count} * source.file_vertex_size) ||
      !CopyBlock(&frame->blends, from.blends, size_t{from.vertex_count} * sizeof(__VYRVMHBLEND)))
    return false;
  // VMH lists are counted as they are linked; a VMX model's counts came with its file.
  vyr::LinkFrame(model, frame, model->list_count == model->resource_count + 1);
  return true;
}

}  // namespace

namespace vyr {

// Makes an empty model with its header, counts and arrays. `list_count` also tells the kinds of
// model apart later: one more than the resources means a separate helper list and lists counted
// while linking.
__VYRVMHMODEL* AllocateModel(DWORD load_flags, DWORD resource_count, DWORD frame_count, DWORD bone_count,
                             DWORD list_count) {
  auto* model = static_cast<__VYRVMHMODEL*>(KZ_MALLOC(1, sizeof(__VYRVMHMODEL)));
  if (model == nullptr) return nullptr;
  vyr::FillObjectHeader(model, sizeof(__VYRVMHMODEL), VYRSUBSET_VMH_MODEL, "VYRIVMH", &VYRCloseVMH, &VYREventVMH,
                        &VYRRenderDepict);
  model->load_flags = load_flags;
  model->resource_count = resource_count;
  model->frame_count = frame_count;
  model->bone_count = bone_count;
  model->list_count = list_count;
  // The counts are stored before these allocations; DestroyModel tests each array for null before
  // walking it, so any of them may fail.
  model->resources = static_cast<__VYRVMHRESOURCE*>(KZ_MALLOC(resource_count, sizeof(__VYRVMHRESOURCE)));
  model->frames = static_cast<__VYRVMHFRAME*>(KZ_MALLOC(frame_count, sizeof(__VYRVMHFRAME)));
  model->list_counts = static_cast<DWORD*>(KZ_MALLOC(list_count, sizeof(DWORD)));
  model->list_heads = static_cast<__VYRVMHFRAME**>(KZ_MALLOC(list_count, sizeof(__VYRVMHFRAME*)));
  // A model without bones has no palette, and the null is then not taken for a failed allocation.
  if (bone_count != 0) model->palette = static_cast<__KZMATRIX*>(KZ_MALLOC(bone_count, sizeof(__KZMATRIX)));
  if (model->resources == nullptr || model->frames == nullptr || model->list_counts == nullptr ||
      model->list_heads == nullptr || (bone_count != 0 && model->palette == nullptr)) {
    DestroyModel(model);
    return nullptr;
  }
  return model;
}

// Frees the blocks owned by the resources and frames before the arrays that hold them, then drops
// the references to the shared objects. A registered model must leave the device's registry first,
// as VYRCloseVMH does.
void DestroyModel(__VYRVMHMODEL* model) {
  ReleaseKeptModel(model);
  for (DWORD i = 0; model->resources != nullptr && i < model->resource_count; ++i) {
    __VYRVMHRESOURCE& resource = model->resources[i];
    for (DWORD s = 0; s < VYR_VMH_STAGES; ++s)
      if (resource.loaded_textures[s] != nullptr) KZInterfaceClose(resource.loaded_textures[s]);
    if (resource.stage_names != nullptr) KZFree(resource.stage_names);
  }
  for (DWORD i = 0; model->frames != nullptr && i < model->frame_count; ++i) {
    __VYRVMHFRAME& frame = model->frames[i];
    if (frame.palette_tm != nullptr) KZFree(frame.palette_tm);
    if (frame.vertices != nullptr) KZFree(frame.vertices);
    if (frame.blends != nullptr) KZFree(frame.blends);
    if (frame.box_corners != nullptr) KZFree(frame.box_corners);
  }
  for (void* block :
       {static_cast<void*>(model->resources), static_cast<void*>(model->frames), static_cast<void*>(model->list_counts),
        static_cast<void*>(model->list_heads), static_cast<void*>(model->palette)})
    if (block != nullptr) KZFree(block);
  // Clones hold their own references to the declaration and buffers, so closing them here gives up
  // this model's share only.
  if (model->declaration != nullptr) KZInterfaceClose(model->declaration);
  if (model->vertex_buffer != nullptr) KZInterfaceClose(model->vertex_buffer);
  if (model->index_buffer != nullptr) KZInterfaceClose(model->index_buffer);
  DestroyBoxGrid(model->box_grid);
  KZFree(model);
}

void BuildBoxCorners(__VYRVMHFRAME* frame) {
  const __KZVECTOR& a = frame->box_minimum;
  const __KZVECTOR& b = frame->box_maximum;
  // Corners 0 to 3 lie at the minimum z and 4 to 7 at the maximum, but the two halves run in
  // different orders: opposite corner 1 stands 6, and opposite 2 stands 5.
  const __KZVECTOR corners[8] = {{a.x, b.y, a.z}, {b.x, b.y, a.z}, {a.x, a.y, a.z}, {b.x, a.y, a.z},
                                 {a.x, b.y, b.z}, {a.x, a.y, b.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}};
  memcpy(frame->box_corners, corners, sizeof corners);
  // The corners were just rewritten from the box, so the frame no longer counts as placed.
  frame->placed = 0;
}

// Fills what is derived from the fields already read: the transposed matrix and the box corners.
// If it fails the frame stays with its model, whose destruction frees it.
bool CompleteFrame(__VYRVMHFRAME* frame, DWORD index) {
  frame->index = index;
  VYR_math_matrix_Transpose(&frame->second_transposed, &frame->second);
  frame->box_corners = static_cast<__KZVECTOR*>(KZ_MALLOC(8, sizeof(__KZVECTOR)));
  if (frame->box_corners == nullptr) return false;
  BuildBoxCorners(frame);
  return true;
}

// One identity matrix shared by all frames without a parent. The pointer is writable, but a write
// through it would move every such frame.
__KZMATRIX* RootParentMatrix() {
  static __KZMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
  return &identity;
}

// Puts the frame at the end of exactly one list (the bones, the helpers or its resource's) and
// finds its parent. `next` must be null and `index` set. Frames are linked in index order, so each
// list keeps the file's order.
void LinkFrame(__VYRVMHMODEL* model, __VYRVMHFRAME* frame, bool counts_lists) {
  __VYRVMHFRAME** tail = nullptr;
  if (frame->bone_index != -1) {
    tail = &model->first_bone;
  } else {
    // With 5 resources and 6 lists a helper goes to list 5. Without the extra list it goes by its
    // resource index, like a mesh.
    const DWORD list = frame->type == VYR_VMH_FRAME_HELPER && model->list_count > model->resource_count
                           ? model->list_count - 1
                           : frame->resource_index;
    tail = &model->list_heads[list];
    if (counts_lists) ++model->list_counts[list];
    // Helpers stay out of the geometry totals, and bones never get here.
    if (frame->type != VYR_VMH_FRAME_HELPER) {
      model->vertex_count += frame->vertex_count;
      model->triangle_count += frame->triangle_count;
      if (frame->vertex_count > model->largest_vertex_count) model->largest_vertex_count = frame->vertex_count;
    }
  }
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = frame;
  // The first frame has no earlier frame to search, so its own rest matrix serves as its parent
  // matrix.
  if (frame->index == 0) {
    frame->parent_matrix = &frame->rest_local;
    return;
  }
  // A parent that does not stand before its child leaves the frame a root.
  frame->parent = VYR_vmh_FindFrame(model->frames, frame->index, &frame->parent_id, &VYR_vmh_cbx_FindID);
  // This points into the frames array itself, so the array must not move after linking, and a
  // clone has to link its frames anew.
  frame->parent_matrix = frame->parent != nullptr ? &frame->parent->world : RootParentMatrix();
}

// Checks every index of each vertex and stops at the first that does not fit. `blends` may be null
// only when there are no vertices.
bool BlendIndicesFit(const __VYRVMHFRAME* frame, DWORD bone_count) {
  for (DWORD v = 0; v < frame->vertex_count; ++v)
    for (BYTE index : frame->blends[v].indices)
      if (index >= bone_count) return false;
  return true;
}

bool ReadStageNames(ModelReader& reader, DWORD count, DWORD last_stage, __VYRVMHRESOURCE* resource) {
  // The whole table is allocated whatever `count` says, since entries are placed by stage number.
  // On a later failure it stays with the resource and is freed with the model.
  resource->stage_names =
      static_cast<char(*)[VYR_VMH_STAGE_NAME_SIZE]>(KZ_MALLOC(VYR_VMH_STAGES, VYR_VMH_STAGE_NAME_SIZE));
  if (resource->stage_names == nullptr) return false;
  for (DWORD i = 0; i < count; ++i) {
    BYTE stage = 0;
    WORD length = 0;
    // Each entry takes at least 3 bytes of the image, so an overstated `count` ends here when the
    // data runs out.
    if (!reader.Read(&stage) || !reader.Read(&length) || stage > last_stage || length > VYR_VMH_STAGE_NAME_SIZE)
      return false;
    const BYTE* text = reader.Take(length);
    // A full-length name must end in its stored terminator.
    if (text == nullptr || (length == VYR_VMH_STAGE_NAME_SIZE && text[length - 1] != 0)) return false;
    char* entry = resource->stage_names[stage];
    // A stage may be named twice, and the last name wins. Without the clearing, "xy" over "abcdef"
    // would read "xycdef".
    memset(entry, 0, VYR_VMH_STAGE_NAME_SIZE);
    memcpy(entry, text, length);
  }
  return true;
}

// The drawing state is initialized before the device's registry learns of the model.
void RegisterModel(__VYRVMHMODEL* model) {
  VYRDepictInitialize(model);
  VYRDeviceAddInterface(model);
}

}  // namespace vyr

// Unlike VYRCreateVAX, a failure leaves `*out` unwritten, so callers must go by the returned
// value.
int VYRCreateVMH(void** out, const void* data, DWORD size, DWORD load_flags) {
  if (out == nullptr || data == nullptr || size == 0) return 0;
  __VYRVMHMODEL* model = nullptr;
  if (!ParseModel(&model, data, size, load_flags)) return 0;
  vyr::RegisterModel(model);
  KZOutputTraceString(6, u"[+VMH] Create. (Resources: %d, Frames: %d, Bones: %d)\n", model->resource_count,
                      model->frame_count, model->bone_count);
  *out = model;
  return 1;
}

int VYRLoadVMH(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags) {
  // The loader gets VYRCreateVMH as the function that parses the file's bytes.
  return vyr::LoadModelFile(out, archive, file_name, load_flags, u"VMH", &VYRCreateVMH);
}

int VYRCloseVMH(void* object) {
  auto* model = static_cast<__VYRVMHMODEL*>(object);
  if (model == nullptr) return 0;
  // Taken out of the registry before it is freed, so the device never lists a dead model.
  VYRDeviceRemoveInterface(model);
  vyr::DestroyModel(model);
  return 1;
}

int VYREventVMH(void* object, DWORD code, KZITEM /*parameter*/) {
  auto* model = static_cast<__VYRVMHMODEL*>(object);
  if (model == nullptr) return 0;
  if (code == VYROBJEVENT_CLOSE) VYRCloseVMH(model);
  // After a close event the model is gone; this test looks at `code` alone and does not touch it.
  if (code == VYROBJEVENT_RESET) vyr::RefillModelBuffer(model);
  return 1;
}

// Copies the record, then rebuilds what the clone must own. Textures, declaration and buffers are
// shared by reference; frames, their geometry and the lists are its own. Null stands for failure
// of either argument and returns 0.
int VYRCloneVMH(void** out, __VYRVMHMODEL* source) {
  if (out == nullptr || source == nullptr) return 0;
  __VYRVMHMODEL* model = vyr::AllocateModel(source->load_flags, source->resource_count, source->frame_count,
                                            source->bone_count, source->list_count);
  if (model == nullptr) return 0;
  // The record copy below would overwrite the new model's header and array pointers, losing its
  // blocks and sharing the source's, so they are set aside and put back.
  const KZINTERFACE header = model->header;
  // The record's values first; everything it points to is made anew or referenced below.
  __KZMATRIX* palette = model->palette;
  __VYRVMHRESOURCE* resources = model->resources;
  __VYRVMHFRAME* frames = model->frames;
  DWORD* list_counts = model->list_counts;
  __VYRVMHFRAME** list_heads = model->list_heads;
  *model = *source;
  model->header = header;
  model->palette = palette;
  model->resources = resources;
  model->frames = frames;
  model->list_counts = list_counts;
  model->list_heads = list_heads;
  model->first_bone = nullptr;
  // Not copied: two models with one grid would both destroy it.
  model->box_grid = nullptr;
  // LinkFrame adds every mesh again, so totals kept from the source would double: 300 vertices
  // would become 600.
  model->vertex_count = model->triangle_count = model->largest_vertex_count = 0;
  memcpy(list_counts, source->list_counts, sizeof(DWORD) * source->list_count);
  // Lists with the extra helper list are counted again by LinkFrame and start from zero; other
  // models keep the counts just copied.
  if (model->list_count == model->resource_count + 1) memset(list_counts, 0, sizeof(DWORD) * model->list_count);
  // Taken before any step that can fail, so DestroyModel on the failure path closes only
  // references this clone holds.
  if (model->declaration != nullptr) KZInterfaceAddReference(model->declaration);
  if (model->vertex_buffer != nullptr) KZInterfaceAddReference(model->vertex_buffer);
  if (model->index_buffer != nullptr) KZInterfaceAddReference(model->index_buffer);
  // If cloning stops halfway, DestroyModel still walks all the records; those not reached must
  // hold null pointers.
  memset(model->resources, 0, sizeof(__VYRVMHRESOURCE) * model->resource_count);
  memset(model->frames, 0, sizeof(__VYRVMHFRAME) * model->frame_count);
  bool cloned = true;
  for (DWORD i = 0; i < model->resource_count; ++i)
    cloned = cloned && CloneResource(&resources[i], source->resources[i]);
  for (DWORD i = 0; cloned && i < model->frame_count; ++i) cloned = CloneFrame(model, i, *source);
  if (!cloned) {
    vyr::DestroyModel(model);
    return 0;
  }
  // Marked and registered only once complete, so a failed clone needs no removal from the
  // registry.
  model->load_flags |= VYR_VMH_CLONE;
  vyr::RegisterModel(model);
  *out = model;
  return 1;
}
