// What the device shares with the other families of the library.
#pragma once

#include "vyrbuffer.h"
#include "vyrdevice.h"
#include "vyrtexture.h"

namespace vyr {

// The device, or null.
VYRDEVICE* Device();

// Fills an engine object's header: family word, kind, description, the object as its
// own PTR, its close, event and action functions, the library's no-op as frame
// function, reference 1.
void FillObjectHeader(void* object, DWORD size, DWORD subset, const char* desc, KZFUNCCLOSE close, KZFUNCEVENT event,
                      KZFUNCACTION action);
// The binding cache no longer holds `object` (it is being closed): a buffer, a
// declaration, or the Direct3D texture of a texture.
void ForgetBinding(const void* object);

// The first registered texture named `name` (compared exactly), plain or cube as asked;
// null when none is. Found by name without walking every object the device holds.
VYRITEXTURE* FindRegisteredTexture(const char* name, bool cube);

// ---- render states (vyrstate) ----
void FillTextureModes(VYRDEVICE* device);

// ---- declarations (vyrdeclaration) ----
// The six built-in declarations of slots 0 to 5; false when one cannot be built.
bool CreateSysDeclarations(VYRDEVICE* device);

// ---- buffers (vyrbuffer) ----
// The shared buffer of the indices 0, 1, 2, ... holding at least `count` of them, with
// one more reference for the caller (who closes it with KZInterfaceClose); null when
// it cannot be made or grown.
VYRIIB* AcquireSequentialIndexBuffer(DWORD count);
// VYRVertexBufferUnlock for a caller that knows it holds a vertex buffer: the header
// it would check lies on another cache line than the Direct3D buffer.
int UnlockVertexBuffer(VYRIVB* buffer);

}  // namespace vyr
