// The reference-counted base of the system's component interfaces.
#pragma once

#include <windows.h>

// AddRef and Release return the count left after the call; an object is destroyed
// when its count reaches 0.
struct IUnknown {
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
