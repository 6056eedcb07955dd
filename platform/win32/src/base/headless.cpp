/*
 * Reads KZ_HEADLESS anew on each call: unset, empty or exactly "0" means off.
 */
#include <cstdlib>
#include <cstring>

#include "win32/bxplatform.h"

bool BxIsHeadless() {
  const char* value = getenv("KZ_HEADLESS");
  return value != nullptr && value[0] != '\0' && strcmp(value, "0") != 0;
}
