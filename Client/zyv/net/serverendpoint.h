// The address of one server: dotted IPv4 text and port.
#pragma once

#include <windows.h>

struct ServerEndpoint {
  char ip[21];
  WORD port;

  // Copies at most 20 characters of `text` (null gives an empty address) and the port.
  void Set(const char* text, WORD value);
};
