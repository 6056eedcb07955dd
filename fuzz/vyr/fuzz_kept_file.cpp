// Writes arbitrary bytes to a file and loads it by name through both loaders of one kind
// (built with FUZZ_MODELS=1: VYRLoadVMH and VYRLoadVMX; else VYRLoadVAN and VYRLoadVAX),
// the way the game loads its models and animations: through the kept parses a file's
// bytes share. Each loader loads the file twice, the second load reading what the first
// kept, and must answer the same both times; what loads is updated and cloned, also after
// the first load has gone. Then the file under the same name gets other bytes while the
// first load still holds the old ones' parse: a load of them must answer as the same load
// does with nothing kept. No device is needed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_device.h"
#include "vyr.h"
#include "vyrvan.h"

namespace {

using Load = int (*)(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags);

#if FUZZ_MODELS
const Load kLoaders[] = {&VYRLoadVMH, &VYRLoadVMX};
void Close(void* loaded) { VYRCloseVMH(loaded); }
// What makes two loads of the same bytes alike.
DWORD Shape(void* loaded) { return static_cast<__VYRVMHMODEL*>(loaded)->frame_count; }
void Exercise(void* loaded) {
  auto* model = static_cast<__VYRVMHMODEL*>(loaded);
  VYRVMHUpdate(model);
  void* clone = nullptr;
  if (VYRCloneVMH(&clone, model)) VYRCloseVMH(clone);
}
#else
const Load kLoaders[] = {&VYRLoadVAN, &VYRLoadVAX};
void Close(void* loaded) { VYRCloseVAN(loaded); }
DWORD Shape(void* loaded) { return static_cast<__VYRVANANIMATION*>(loaded)->unit_count; }
void Exercise(void* loaded) {
  auto* animation = static_cast<__VYRVANANIMATION*>(loaded);
  VYRVANUpdate(animation, 0.5f);
  void* clone = nullptr;
  if (VYRCloneVAN(&clone, animation)) {
    VYRVANUpdate(static_cast<__VYRVANANIMATION*>(clone), 2.0f);
    VYRCloseVAN(clone);
  }
}
#endif

// Loads the file by name; null when the loader refuses it. A refusal leaves no object.
void* LoadFile(Load load, const std::string& path) {
  void* loaded = nullptr;
  if (load(&loaded, nullptr, path.c_str(), 0)) return loaded;
  if (loaded != nullptr) abort();
  return nullptr;
}

// Two loads of the same file answer alike, the second from the first's kept parse; both
// stand alone once the other is gone.
void LoadTwice(Load load, const std::string& path) {
  void* first = LoadFile(load, path);
  void* again = LoadFile(load, path);
  if ((first == nullptr) != (again == nullptr)) abort();
  if (first == nullptr) return;
  if (Shape(first) != Shape(again)) abort();
  Exercise(first);
  Close(first);
  Exercise(again);
  Close(again);
}

// Other bytes under the name of a file whose parse is still kept (a load of the old bytes
// holds it) answer as they do with nothing kept.
void LoadChanged(Load load, const std::string& path, const uint8_t* data, size_t size) {
  FuzzFile(".kept", data, size);
  void* holder = LoadFile(load, path);
  std::string changed(reinterpret_cast<const char*>(data), size);
  changed[size / 2] = static_cast<char>(changed[size / 2] ^ 0x01);
  FuzzFile(".kept", reinterpret_cast<const uint8_t*>(changed.data()), changed.size());
  void* beside_kept = LoadFile(load, path);
  const DWORD shape = beside_kept != nullptr ? Shape(beside_kept) : 0;
  if (holder != nullptr) Close(holder);
  if (beside_kept != nullptr) Close(beside_kept);
  void* alone = LoadFile(load, path);
  if ((beside_kept == nullptr) != (alone == nullptr)) abort();
  if (alone == nullptr) return;
  if (Shape(alone) != shape) abort();
  Close(alone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int quiet = (KZOutputSetLevel(0), 0);
  (void)quiet;
  if (size == 0 || size > (16u << 20)) return 0;
  const std::string path = FuzzFile(".kept", data, size);
  for (Load load : kLoaders) LoadTwice(load, path);
  for (Load load : kLoaders) LoadChanged(load, path, data, size);
  return 0;
}
