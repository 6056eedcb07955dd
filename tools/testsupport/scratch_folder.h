// A fresh folder under /tmp for one test, removed with everything in it when the
// object goes; with kEnter it is also the working folder while it lives.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScratchFolder {
 public:
  enum Mode { kStay, kEnter };

  explicit ScratchFolder(Mode mode = kStay) {
    char pattern[] = "/tmp/scratchXXXXXX";
    path_ = mkdtemp(pattern);
    if (mode == kEnter) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~ScratchFolder() {
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

  // Writes `bytes` to `relative` (folders made as needed); returns the full path.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    std::string full = path_ + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream(full, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
  }

 private:
  std::string path_;
  std::filesystem::path previous_;
};
