// What the VMH and VMX loaders and the model operations share.
#pragma once

#include <cstring>

#include "vyrvmh.h"

namespace vyr {

// Reads a model image front to back; every read is checked against what is left.
class ModelReader {
 public:
  ModelReader(const void* data, size_t size) : at_(static_cast<const BYTE*>(data)), left_(size) {}
  bool Read(void* out, size_t count) {
    const BYTE* from = Take(count);
    if (from != nullptr && count != 0) memcpy(out, from, count);
    return from != nullptr;
  }
  template <typename T>
  bool Read(T* out) {
    return Read(out, sizeof(T));
  }
  // The next `count` bytes, or null when the data ends first.
  const BYTE* Take(size_t count) {
    if (count > left_) return nullptr;
    const BYTE* from = at_;
    at_ += count;
    left_ -= count;
    return from;
  }
  size_t Left() const { return left_; }

 private:
  const BYTE* at_;
  size_t left_;
};

// A model record with its tables for these counts, the header filled but not yet
// registered; null when memory is short.
__VYRVMHMODEL* AllocateModel(DWORD load_flags, DWORD resource_count, DWORD frame_count, DWORD bone_count,
                             DWORD list_count);
// Frees everything the model holds and the record; it must be out of the registry.
void DestroyModel(__VYRVMHMODEL* model);
// Frees the point test's grid of a model's boxes (null: nothing).
void DestroyBoxGrid(__VYRVMHBOXGRID* grid);
// Frame index, transposed second matrix and box corners; false when memory is short.
bool CompleteFrame(__VYRVMHFRAME* frame, DWORD index);
// Rebuilds the eight corners from the frame's box.
void BuildBoxCorners(__VYRVMHFRAME* frame);
// Puts a loaded frame into the bone chain, its resource's list or (list_count beyond
// the resources) the helper list, and finds its parent among the frames before it.
void LinkFrame(__VYRVMHMODEL* model, __VYRVMHFRAME* frame, bool counts_lists);
// Checks a mesh frame's blend indices against the bone count.
bool BlendIndicesFit(const __VYRVMHFRAME* frame, DWORD bone_count);
// Stage entries of a resource into a new stage-name block; stage indices up to
// `last_stage`. False for a broken entry or short memory.
bool ReadStageNames(ModelReader& reader, DWORD count, DWORD last_stage, __VYRVMHRESOURCE* resource);
// Initialises the node, registers the model and sets the reference count.
void RegisterModel(__VYRVMHMODEL* model);
// The parent matrix of a root whose parent is not in the model.
__KZMATRIX* RootParentMatrix();
// Binds the model's declaration and its own buffers (skinning on the processor first);
// false when the model has no buffers.
bool PrepareModelBuffers(__VYRVMHMODEL* model);
// A vertex buffer in the default pool comes back empty after a reset: made again
// (whoever comes first) and filled anew.
void RefillModelBuffer(__VYRVMHMODEL* model);
// Reads a model file whole and builds it with `create`; the log lines carry `tag`. The
// same bytes with the same `create` and flags are parsed once (vyrvmhkeep).
int LoadModelFile(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags, const char16_t* tag,
                  int (*create)(void**, const void*, DWORD, DWORD));

// ---- models shared by the loads of one file (vyrvmhkeep) ----
// The model, being destroyed, no longer copies its source; the last one frees it.
void ReleaseKeptModel(const __VYRVMHMODEL* model);

}  // namespace vyr
