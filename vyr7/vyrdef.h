// Common definitions of the engine library's C interface.
#pragma once

#include <kz.h>

#define VYRAPI KZAPI

// The engine family word in the class field of every engine object's header.
#define VYR_CLASS_ENGINE KZ_CLASS_ENGINE

// A rectangle of four signed 32-bit values.
struct __KZRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
