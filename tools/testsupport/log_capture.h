// Sends the base library's log stream to a temporary file while it lives.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "kz.h"

class LogCapture {
 public:
  LogCapture() {
    char name[] = "/tmp/kzlogXXXXXX";
    int fd = mkstemp(name);
    close(fd);
    path_ = name;
    KZCreateOutput(path_.c_str(), 0);
  }
  ~LogCapture() {
    KZCloseOutput();
    unlink(path_.c_str());
  }
  std::string Text() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // How often `needle` stands in the log.
  size_t Count(const std::string& needle) const {
    std::string text = Text();
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
  }

 private:
  std::string path_;
};
