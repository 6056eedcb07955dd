/*
 * Widens a server's name field after bounding its bytes and dropping trailing line breaks.
 */
#include "frontend/messengertext.h"

WideString NameText(const char* field, size_t width) {
  std::string bytes = BoundedBytes(field, width);
  while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
  return WideString(bytes.c_str());
}
