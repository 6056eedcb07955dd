// One engine window and device for the whole run, and a file the inputs are written to.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "vyr.h"

// What the display stack (D-Bus, X, the GL driver) keeps for the life of the process
// is not the engine's.
// (Each fuzz program is one source file, so the definition stands here once.)
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus\nleak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:_dri.so\nleak:libgallium\n"
         "leak:libLLVM\nleak:libSDL2\n";
}

inline bool FuzzDevice() {
  static const bool ready = [] {
    setenv("KZ_HEADLESS", "1", 0);
    KZOutputSetLevel(0);
    return VYRCreate(0) && VYRCreateWindowFrame(u"fuzz", 1, 64, 48, nullptr, nullptr, 0) && VYRCreateDevice(32);
  }();
  return ready;
}

// The scratch folder of this process, removed when the run ends.
inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    char name[] = "/tmp/vyr_fuzzXXXXXX";
    if (mkdtemp(name) == nullptr) abort();
    return std::string(name);
  }();
  // Registered once the name is made, so it runs before the name is destroyed.
  static const bool removed_at_exit = (atexit([] {
                                         std::error_code ignored;
                                         std::filesystem::remove_all(FuzzFolder(), ignored);
                                       }),
                                       true);
  (void)removed_at_exit;
  return folder;
}

// The input as a file of the scratch folder; its path.
inline std::string FuzzFile(const char* suffix, const uint8_t* data, size_t size) {
  const std::string path = FuzzFolder() + "/input" + suffix;
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size != 0) fwrite(data, 1, size, file);
  fclose(file);
  return path;
}
