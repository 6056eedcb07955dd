// One engine window and device for the whole run, and a file the inputs are written to.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

// The input as a file of this process; its path.
inline std::string FuzzFile(const char* suffix, const uint8_t* data, size_t size) {
  static const std::string folder = "/tmp/vyr_fuzz_" + std::to_string(getpid());
  static const bool made = (mkdir(folder.c_str(), 0700), true);
  (void)made;
  const std::string path = folder + "/input" + suffix;
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size != 0) fwrite(data, 1, size, file);
  fclose(file);
  return path;
}
