// What the loading benchmarks share: an archive written to a scratch file, and the
// engine's frame and device open for the whole run, whose GL context the baselines use.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "vyr.h"

class ArchiveOnDevice {
 public:
  ArchiveOnDevice(const std::string& archive_bytes, const char16_t* title) {
    KZOutputSetLevel(0);
    path_ = "/tmp/vyr_bench_" + std::to_string(getpid()) + ".zga";
    std::ofstream(path_, std::ios::binary)
        .write(archive_bytes.data(), static_cast<std::streamsize>(archive_bytes.size()));
    ready_ = KZOpenZGA(&archive, path_.c_str()) && VYRCreate(0) &&
             VYRCreateWindowFrame(title, 1, 320, 240, nullptr, nullptr, 0) && VYRCreateDevice(32);
  }
  ~ArchiveOnDevice() {
    VYRClose();
    if (archive != nullptr) KZCloseZGA(archive);
    unlink(path_.c_str());
  }
  ArchiveOnDevice(const ArchiveOnDevice&) = delete;
  ArchiveOnDevice& operator=(const ArchiveOnDevice&) = delete;

  // False, with the benchmark marked failed, when there is no device.
  bool Ready(benchmark::State& state) const {
    if (!ready_) state.SkipWithError("no device: run under a display");
    return ready_;
  }

  __KZZGA* archive = nullptr;

 private:
  std::string path_;
  bool ready_ = false;
};
