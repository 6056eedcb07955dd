/*
 * Gives the application its entry point to Direct3D on top of SDL's video subsystem: it checks the
 * SDK version, starts SDL video, describes the single adapter and passes device creation on to
 * Device::Create. The object holds one start of the video subsystem, made before construction and
 * given back in the destructor when the last reference goes. RefuseVertexProcessing sets a
 * process-wide mask that CreateDevice reads, so it has to be called before the creation it is
 * meant to affect.
 */
#include "direct3d.h"

#include <SDL.h>

#include <cstdio>

#include "device.h"

namespace bxd3d9 {
namespace {

constexpr DWORD kVertexProcessing =
    D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING;

DWORD g_refused_vertex_processing = 0;

D3DFORMAT FormatOfDepth(int bits) {
  if (bits == 16) return D3DFMT_R5G6B5;
  if (bits == 15) return D3DFMT_X1R5G5B5;
  // Desktop depths of 24 and 32 bits, and any unforeseen one, fall to X8R8G8B8.
  return D3DFMT_X8R8G8B8;
}

// The destination must hold MAX_DEVICE_IDENTIFIER_STRING characters; longer text is cut and still
// terminated.
void CopyText(char* destination, const char* text) {
  std::snprintf(destination, MAX_DEVICE_IDENTIFIER_STRING, "%s", text);
}

}  // namespace

// Each call replaces the earlier mask, and 0 refuses nothing.
void RefuseVertexProcessing(DWORD behavior_flags) { g_refused_vertex_processing = behavior_flags & kVertexProcessing; }

Direct3D* Direct3D::Create() {
  // The hint has to be set before SDL starts; it keeps SDL from taking over the process's SIGINT
  // and SIGTERM handling.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  return new Direct3D();
}

Direct3D::~Direct3D() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

ULONG Direct3D::AddRef() { return ++references_; }

ULONG Direct3D::Release() {
  if (--references_ > 0) return references_;
  delete this;
  return 0;
}

// The adapter names the video driver SDL draws through; the driver named with its
// version is SDL itself (no GL context exists yet to ask the GL driver's).
HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) {
  if (adapter != D3DADAPTER_DEFAULT || identifier == nullptr) return D3DERR_INVALIDCALL;
  const char* driver = SDL_GetCurrentVideoDriver();
  char description[MAX_DEVICE_IDENTIFIER_STRING];
  std::snprintf(description, sizeof description, "OpenGL on SDL %s", driver != nullptr ? driver : "video");
  CopyText(identifier->Description, description);
  CopyText(identifier->Driver, "libSDL2");
  SDL_version version;
  SDL_GetVersion(&version);
  // The parts are packed as 16-bit halves: version 1.2.3 gives HighPart 0x00010002 and LowPart
  // 0x00030000.
  identifier->DriverVersion.HighPart = static_cast<LONG>(static_cast<DWORD>(version.major) << 16 | version.minor);
  identifier->DriverVersion.LowPart = static_cast<DWORD>(version.patch) << 16;
  return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
  if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return D3DERR_NOTAVAILABLE;
  *mode = D3DDISPLAYMODE{static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                         static_cast<UINT>(desktop.refresh_rate),
                         FormatOfDepth(static_cast<int>(SDL_BITSPERPIXEL(desktop.format)))};
  return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (adapter != D3DADAPTER_DEFAULT || caps == nullptr) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  *caps =
      D3DCAPS9{D3DDEVTYPE_HAL, D3DADAPTER_DEFAULT, kMaxActiveLights, kMaxPrimitiveCount, kMaxVertexIndex, kMaxStreams};
  return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behavior,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  *device = nullptr;
  DWORD processing = behavior & kVertexProcessing;
  // Exactly one of the three flags must be set: the masked value equals none of them when it is
  // zero or combines several.
  bool one_kind = processing == D3DCREATE_SOFTWARE_VERTEXPROCESSING ||
                  processing == D3DCREATE_HARDWARE_VERTEXPROCESSING || processing == D3DCREATE_MIXED_VERTEXPROCESSING;
  if (adapter != D3DADAPTER_DEFAULT || parameters == nullptr || !one_kind) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL || (processing & g_refused_vertex_processing) != 0) return D3DERR_NOTAVAILABLE;
  return Device::Create(*this, focus_window, parameters, device);
}

}  // namespace bxd3d9

IDirect3D9* Direct3DCreate9(UINT sdk_version) {
  if (sdk_version != D3D_SDK_VERSION) return nullptr;
  return bxd3d9::Direct3D::Create();
}
