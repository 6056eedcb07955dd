// Loads arbitrary bytes as a VMH image (or, built with FUZZ_VMX=1, a VMX image); a
// model that loads is updated, searched, tested against points, cloned and closed, so
// every count and index the loader accepted is also walked.
#include <cstdint>
#include <cstring>

#include "vyr.h"

namespace {

void Exercise(__VYRVMHMODEL* model) {
  VYRDepictInitialize(model);
  VYRVMHUpdate(model);
  VYRVMHUpdateFrustum(model, nullptr);
  VYRVMHGetVisibleFramesCount(model);
  const __KZVECTOR point = {0.25f, 100.0f, 0.25f};
  __KZVECTOR normal{};
  VYRVMHGetCollisionFrame(model, &point, &normal);
  for (DWORD i = 0; i < model->frame_count; ++i) {
    __VYRVMHFRAME* frame = &model->frames[i];
    VYRVMHGetFrameHeight(model, frame, &point);
    if (VYR_vmh_FindFrame(model->frames, model->frame_count, frame->name, &VYR_vmh_cbx_FindName) == nullptr)
      __builtin_trap();  // a frame's own name always finds a frame
  }
  for (DWORD list = 0; list < model->list_count; ++list)
    for (const __VYRVMHFRAME* frame = model->list_heads[list]; frame != nullptr; frame = frame->next)
      if (frame->vertex_count != 0 && frame->vertices == nullptr && frame->type == 0) __builtin_trap();
  void* clone = nullptr;
  if (VYRCloneVMH(&clone, model)) VYRCloseVMH(clone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int quiet = (KZOutputSetLevel(0), 0);
  (void)quiet;
  if (size == 0 || size > (16u << 20)) return 0;
  void* model = nullptr;
#if FUZZ_VMX
  const int loaded = VYRCreateVMX(&model, data, static_cast<DWORD>(size), 0);
#else
  const int loaded = VYRCreateVMH(&model, data, static_cast<DWORD>(size), 0);
#endif
  if (!loaded) return 0;
  Exercise(static_cast<__VYRVMHMODEL*>(model));
  VYRCloseVMH(model);
  return 0;
}
