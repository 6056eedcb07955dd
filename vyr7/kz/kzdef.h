// Common definitions of the base library's C interface.
#pragma once

#include <windows.h>

#ifdef __cplusplus
#define KZ_EXTERN_C extern "C"
#else
#define KZ_EXTERN_C
#endif

#define KZAPI KZ_EXTERN_C __attribute__((visibility("default")))

typedef DWORD KZERRORCODE;

// Items of arrays and any slot that may carry a pointer are pointer-sized.
typedef uintptr_t KZITEM;

// A 3-float vector, and a 4 x 4 float matrix in rows used with row vectors (a point is
// multiplied from the left), the translation in the last row: Direct3D's layout.
struct __KZVECTOR {
  float x;
  float y;
  float z;
};

struct __KZMATRIX {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
};
