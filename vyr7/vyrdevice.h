// The engine's one Direct3D device: creation for the frame's window, the registry of
// every engine object, loss and reset with the events that tell the objects, the
// frame brackets, the device-state table and the names of the object kinds.
#pragma once

#include <d3d9.h>

#include "vyrdef.h"
#include "vyrsubset.h"

// Kind ids of the engine's objects (the subset field of their headers).
enum VYRSUBSET : DWORD {
#define VYR_SUBSET_ENUM(name, id, text) VYRSUBSET_##name = id,
  VYR_SUBSETS(VYR_SUBSET_ENUM)
#undef VYR_SUBSET_ENUM
};

// The codes an object's event function receives; it answers 1 to let a broadcast go
// on and 0 to stop it.
enum VYROBJEVENT : DWORD {
  // The device is about to be reset or closed: release everything in the default pool.
  VYROBJEVENT_LOST = 1,
  // The device has been reset: recreate what VYROBJEVENT_LOST released.
  VYROBJEVENT_RESET = 2,
  VYROBJEVENT_CLOSE = 0xFFFFFFFEu,  // -2
  VYROBJEVENT_FONT_DRAW = 1051,
  VYROBJEVENT_FONT_COLOR = 1052,
  VYROBJEVENT_TEXTURE_DESC = 1071,
};

// Indices of the device-state table.
#define VYR_DEVICE_STATE_MANAGED 0u
#define VYR_DEVICE_STATE_INDEX_WIDTH 1u
#define VYR_DEVICE_STATE_TEXTURE_FILTER 2u
#define VYR_DEVICE_STATE_MAX_PRIMITIVES 3u
#define VYR_DEVICE_STATE_MAX_VERTEX_INDEX 4u
#define VYR_DEVICE_STATE_BACK_BUFFER_FORMAT 5u
#define VYR_DEVICE_STATE_ALPHA_FORMAT 6u
#define VYR_DEVICE_STATE_COLOR_DEPTH 7u
#define VYR_DEVICE_STATE_TEXTURE_STAGES 8u
#define VYR_DEVICE_STATES 9u

#define VYR_TEXTURE_STAGES 10u
#define VYR_SYS_DECLARATIONS 8u
#define VYR_TEXTURE_MODES 18u
#define VYR_ADAPTER_TEXT_SIZE 260u

struct VYRIVB;
struct VYRIIB;
struct VYRIVD;

// A texture-stage preset of VYRSetTextureMode: (stage, value).
typedef HRESULT (*VYRTEXTUREMODE)(DWORD stage, DWORD value);

// The device, one per process; not an interface object.
struct VYRDEVICE {
  IDirect3DDevice9* device;
  IDirect3D9* d3d;
  D3DPRESENT_PARAMETERS present_parameters;
  D3DCAPS9 caps;
  DWORD objects_valid;
  DWORD lost;
  DWORD resize_pending;
  DWORD virtual_device;
  BYTE color_depth;
  D3DCOLOR background_color;
  char adapter_text[VYR_ADAPTER_TEXT_SIZE];
  KZISHEDINTERFACE* registry;
  DWORD device_states[VYR_DEVICE_STATES];
  VYRIIB* sequential_index_buffer;
  // The binding cache of the state functions, forgotten when the device recovers.
  IDirect3DBaseTexture9* bound_textures[VYR_TEXTURE_STAGES];
  VYRIVD* current_declaration;
  VYRIIB* current_index_buffer;
  VYRIVB* current_vertex_buffer;
  D3DMATRIX projection;
  D3DMATRIX view;
  D3DMATRIX identity;
  VYRIVD* sys_declarations[VYR_SYS_DECLARATIONS];
  VYRTEXTUREMODE texture_modes[VYR_TEXTURE_MODES];
};

// What VYRBeginPaintDevice and VYREndPaintDevice work on: a swap chain of the
// caller's, the back buffer taken from it while painting, and the window it shows in.
struct __VYRSWAPCHAIN {
  KZINTERFACE header;
  IDirect3DSwapChain9* swap_chain;
  IDirect3DSurface9* back_buffer;
  HWND window;
};

// ---- creation and closing ----
// Colour depth 8, 16, 24 or 32 picks the back-buffer format; anything else takes the
// desktop's. The frame and its window must exist, and no device yet.
VYRAPI int VYRCreateDevice(BYTE color_depth);
// With change_mode, first switches the display to the frame's client size.
VYRAPI int VYRCreateDeviceWin32(BYTE color_depth, int change_mode);
// Wraps a device the caller made; the engine never releases either object.
VYRAPI int VYRCreateVirtualDevice(IDirect3D9* d3d, IDirect3DDevice9* device);
// Tells every object, calls the Close callback, closes every object still registered
// (once each, whatever its count) and releases the device.
VYRAPI void VYRCloseDevice(void);

// ---- the registry ----
VYRAPI int VYRDeviceAddInterface(void* object);
VYRAPI int VYRDeviceRemoveInterface(void* object);
VYRAPI void VYRDeviceOutputInterfaceInfo(void);

VYRAPI IDirect3DDevice9* VYRGetDeviceInterface(void);
VYRAPI IDirect3D9* VYRGetDeviceDriver(void);
VYRAPI DWORD VYRGetDeviceState(DWORD index);
VYRAPI int VYRSetDeviceState(DWORD index, int value);
VYRAPI const char* VYR_interface_GetClassString(DWORD class_word);
VYRAPI const char* VYR_interface_GetSubsetString(DWORD subset);

// ---- frame brackets: each begin checks for a lost device first ----
VYRAPI int VYRBeginRender(void);
VYRAPI int VYREndRender(void);
VYRAPI int VYRBeginDevice(void);
VYRAPI int VYREndDevice(void);
VYRAPI int VYRBeginScene(void);
VYRAPI int VYREndScene(void);
VYRAPI int VYRClearDevice(int target, int depth, int stencil);
VYRAPI int VYRBeginPaintDevice(__VYRSWAPCHAIN* swap_chain);
VYRAPI int VYREndPaintDevice(__VYRSWAPCHAIN* swap_chain);

// The library's no-op frame and render function, under each of its names.
VYRAPI int VYRFrameAnimTexture(void* object);
VYRAPI int VYRFramePrimitive(void* object);
VYRAPI int VYRFrameShedPrimitive(void* object);
VYRAPI int VYRFrameTexture(void* object);
VYRAPI int VYRRenderDepict(void* object);
VYRAPI int VYRRenderIndexBuffer(void* object);
VYRAPI int VYRRenderPrimitive(void* object);
VYRAPI int VYRRenderShedPrimitive(void* object);
VYRAPI int VYRRenderVertexBuffer(void* object);
VYRAPI int VYRRenderVertexDeclaration(void* object);
