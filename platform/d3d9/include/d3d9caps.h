// What an adapter's device can do, and how the adapter names itself.
#pragma once

#include "d3d9types.h"

// The capabilities this system reads; each is the limit the device enforces.
struct D3DCAPS9 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD MaxActiveLights;
  DWORD MaxPrimitiveCount;
  DWORD MaxVertexIndex;
  DWORD MaxStreams;
};

#define MAX_DEVICE_IDENTIFIER_STRING 512

struct D3DADAPTER_IDENTIFIER9 {
  char Driver[MAX_DEVICE_IDENTIFIER_STRING];
  char Description[MAX_DEVICE_IDENTIFIER_STRING];
  // Four 16-bit parts, the most significant in the high word of HighPart.
  LARGE_INTEGER DriverVersion;
};
