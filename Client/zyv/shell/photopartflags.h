// Which avatar parts the avatar picture screen draws: a process-wide record the program
// creates at start (all values 0) and deletes at close.
#pragma once

#include "kzdef.h"

struct PhotoPartFlags {
  virtual ~PhotoPartFlags() = default;
  INT flags[5] = {};
};
