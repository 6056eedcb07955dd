// The avatar picture's upload names the picture's path in the request body and makes a
// file name of the account's name: any bytes give a body head whose "filename" value no
// byte can end early, and a file name that stays in its folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/photoupload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const std::string head = PhotoUploadHead(text.c_str());
  const size_t value = head.find("filename=\"");
  if (value == std::string::npos) abort();
  const size_t end = head.find('"', value + 10);
  if (end == std::string::npos || head.find_first_of("\r\n", value) < end) abort();
  const std::string stem = PhotoFileStem(text.c_str());
  if (stem.find_first_of("/\\:*?\"<>|") != std::string::npos) abort();
  for (unsigned char c : stem)
    if (c < 0x20 || c == 0x7F) abort();
  return 0;
}
