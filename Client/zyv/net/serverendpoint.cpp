/*
 * Stores address text zero-padded, so it stays terminated even when cut.
 */
#include "net/serverendpoint.h"

#include <cstring>

void ServerEndpoint::Set(const char* text, WORD value) {
  memset(ip, 0, sizeof(ip));
  if (text != nullptr) strncpy(ip, text, sizeof(ip) - 1);
  port = value;
}
