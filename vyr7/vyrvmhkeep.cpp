#include <cstring>

#include "vyrdeviceinternal.h"
#include "vyrkeptimagesinternal.h"
#include "vyrvmhinternal.h"

namespace {

// Each model file parsed once into a source model (unregistered, never drawn, its
// stage names kept): every later load of the same bytes by the same format's reader
// with the same flags is a copy of it, as a clone is, with its own frames, vertices,
// buffers and textures, since a model's users move its frames, blend its vertices and
// change its textures. A source is no interface of the device: nothing draws it.
vyr::KeptImages& KeptModels() {
  static auto* kept = new vyr::KeptImages([](void* source) { vyr::DestroyModel(static_cast<__VYRVMHMODEL*>(source)); },
                                          [](void* source) { VYRDeviceRemoveInterface(source); });
  return *kept;
}

// A registered copy of the source with its stage names and flags, as a load makes it;
// null when memory is short.
__VYRVMHMODEL* NewUser(__VYRVMHMODEL* source) {
  void* out = nullptr;
  if (!VYRCloneVMH(&out, source)) return nullptr;
  auto* model = static_cast<__VYRVMHMODEL*>(out);
  model->load_flags = source->load_flags;
  for (DWORD i = 0; i < model->resource_count; ++i) {
    const auto* names = source->resources[i].stage_names;
    if (names == nullptr) continue;
    auto*& copy = model->resources[i].stage_names;
    copy = static_cast<char(*)[VYR_VMH_STAGE_NAME_SIZE]>(KZ_MALLOC(VYR_VMH_STAGES, VYR_VMH_STAGE_NAME_SIZE));
    if (copy == nullptr) {
      VYRCloseVMH(model);
      return nullptr;
    }
    memcpy(copy, names, VYR_VMH_STAGES * VYR_VMH_STAGE_NAME_SIZE);
  }
  return model;
}

}  // namespace

namespace vyr {

int LoadModelFile(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags, const char16_t* tag,
                  int (*create)(void**, const void*, DWORD, DWORD)) {
  if (out == nullptr) return 0;
  const DWORD flags = (load_flags & 0xFFFFu) | VYR_VMH_FROM_FILE;
  void* model = LoadKeptFile(
      KeptModels(), archive, file_name, tag, create, flags, flags,
      [](void* source) -> void* { return NewUser(static_cast<__VYRVMHMODEL*>(source)); },
      [](void* user) { VYRCloseVMH(user); });
  if (model == nullptr) return 0;
  *out = model;
  return 1;
}

void ReleaseKeptModel(const __VYRVMHMODEL* model) { KeptModels().Release(model); }

}  // namespace vyr
