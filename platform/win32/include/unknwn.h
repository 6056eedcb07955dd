// The reference-counted base of the system's component interfaces.
#pragma once

#include <windows.h>

#include "guiddef.h"

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// AddRef and Release return the count left after the call; an object is destroyed
// when its count reaches 0. QueryInterface hands out another interface of the same
// object, counted as one more reference; an object that has no other interface to
// offer keeps the answer given here.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
  }
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
