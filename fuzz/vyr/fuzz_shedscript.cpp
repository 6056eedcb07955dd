// Runs arbitrary text as a resource-shed script from a folder that holds a picture
// and a model, through a real device: whatever the script names is loaded, shared
// and closed with the shed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fstream>

#include "fuzz_device.h"
#include "imagegen.h"
#include "modelwriter.h"
#include "vyrshedresource.h"

namespace {

// "a.png" and "m.vmh" beside the script.
void PlaceFiles(const std::string& script_path) {
  static const bool placed = [&] {
    const std::string folder = script_path.substr(0, script_path.rfind('/') + 1);
    const std::string png = imagegen::WritePng(imagegen::Pixels(4, 4, 0xff00ff00u));
    std::ofstream(folder + "a.png", std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));
    const std::string model = modelwriter::WriteVmh(modelwriter::SampleModel(6, 32, false, 1));
    std::ofstream(folder + "m.vmh", std::ios::binary).write(model.data(), static_cast<std::streamsize>(model.size()));
    return true;
  }();
  (void)placed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!FuzzDevice()) abort();
  const std::string path = FuzzFile(".txt", data, size);
  PlaceFiles(path);
  void* out = nullptr;
  if (!VYRLoadShedResource(&out, nullptr, path.c_str(), 0)) {
    if (out != nullptr) abort();
    return 0;
  }
  auto* shed = static_cast<__VYRSHEDRESOURCE*>(out);
  for (DWORD row = 0; row < VYR_SHED_ROWS; ++row) {
    for (DWORD i = 0; i < KZArrayGetSize(shed->rows[row]); ++i) {
      void* element = reinterpret_cast<void*>(KZArrayAt(shed->rows[row], i));
      const __VYRRESELEMENT* record = VYRShedResRecord(element, row);
      if (record == nullptr || record->row != row) abort();
      void* found = nullptr;
      if (VYRShedResFindID(shed, row, record->id, &found) == nullptr || found == nullptr) abort();
    }
  }
  VYRCloseShedResource(shed);
  return 0;
}
