// Feeds arbitrary bytes to one animation reader (chosen at build time by FUZZ_CREATE);
// what it accepts is linked to a small model by name and by id, played forwards and
// backwards, cross-faded and cloned. No device is needed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "modelwriter.h"
#include "vyr.h"
#include "vyrvan.h"

namespace {

// Frames "root" (id 0), "a" (id 1), "b" (id 2), as a VMH image: the engine's own reader
// makes the model the animations bind to.
__VYRVMHMODEL* Model() {
  static __VYRVMHMODEL* model = [] {
    KZOutputSetLevel(0);
    modelwriter::Model description;
    description.resources.resize(1);
    for (const char* name : {"root", "a", "b"}) {
      modelwriter::Frame frame;
      frame.name = name;
      frame.id = static_cast<uint32_t>(description.frames.size());
      frame.type = 1;
      description.frames.push_back(frame);
    }
    const std::string bytes = modelwriter::WriteVmh(description);
    void* made = nullptr;
    if (!VYRCreateVMH(&made, bytes.data(), static_cast<DWORD>(bytes.size()), 0)) abort();
    return static_cast<__VYRVMHMODEL*>(made);
  }();
  return model;
}

void Exercise(__VYRVANANIMATION* animation, float seconds) {
  for (DWORD u = 0; u < animation->unit_count; ++u) {
    __VYRVANUNIT& unit = animation->units[u];
    for (DWORD k = 0; k < unit.track_count; ++k) {
      __KZVECTOR v;
      float q[4];
      VYRVANFrameGetLocation(&unit.tracks[k], unit.end * 0.5f, &v);
      VYRVANFrameGetRotation(&unit.tracks[k], unit.start - 1.0f, q);
      VYRVANFrameGetScale(&unit.tracks[k], unit.end + 1.0f, &v);
    }
  }
  VYRVANUpdate(animation, seconds);
  animation->current->reverse = 1;
  VYRVANUpdate(animation, seconds * 3.0f);
  VYRVANSetBlendUnit(animation, 0, animation->unit_count - 1, 10.0f, 480.0f);
  VYRVANUpdate(animation, seconds);
  VYRVANSetBlendUnit(animation, 0, 0, 0.0f, 4800.0f);
  VYRVANUpdate(animation, 2.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  void* out = nullptr;
  if (!FUZZ_CREATE(&out, data, static_cast<DWORD>(size), VYR_VAN_UNREGISTERED)) {
    if (out != nullptr) abort();
    return 0;
  }
  auto* animation = static_cast<__VYRVANANIMATION*>(out);
  if (animation->unit_count == 0 || animation->current != &animation->units[0]) abort();
  const float seconds = static_cast<float>(data[size - 1]) / 64.0f;
  Exercise(animation, seconds);
  VYRVANLinkVMH(animation, Model(), data[0] & 1);
  Exercise(animation, seconds);
  void* clone = nullptr;
  if (VYRCloneVAN(&clone, animation)) {
    Exercise(static_cast<__VYRVANANIMATION*>(clone), seconds);
    VYRCloseVAN(clone);
  }
  VYRCloseVAN(animation);
  return 0;
}
