// Sends the library's log stream to a temporary file for the life of the object.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "kz.h"

class CaptureOutput {
 public:
  CaptureOutput() {
    char name[] = "/tmp/kzlogXXXXXX";
    int fd = mkstemp(name);
    close(fd);
    path_ = name;
    KZCreateOutput(path_.c_str(), 0);
  }
  ~CaptureOutput() {
    KZCloseOutput();
    unlink(path_.c_str());
  }
  std::string Text() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};
