// Interface identifiers of the component model.
#pragma once

#include <cstring>

#include "win32/wintypes.h"

// Compares identifiers byte by byte over the whole structure; interface ids are plain GUIDs under
// another name, so the same comparison serves both.
typedef GUID IID;
typedef const IID& REFIID;
typedef const GUID& REFGUID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
