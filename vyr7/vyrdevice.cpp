/*
 * Owns the single Direct3D 9 device with its registry of engine objects, and runs the frame around
 * it. Creation chooses formats, makes or adopts the device, fills the state table and built-in
 * declarations, calls the program's Create callback and then hands the framework the render,
 * resize and close steps. Each begin bracket first checks for a lost device; a reset broadcasts a
 * loss event before and a reset event after, so objects can give up and rebuild their default-pool
 * resources. Closing runs the other way: loss event, Close callback, remaining objects, then the
 * device.
 */
#include "vyrdevice.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "vyrdeviceinternal.h"
#include "vyrprivate.h"
#include "vyrstate.h"
#include "vyrtexturecacheinternal.h"

namespace {

// The registered textures that have a name, by name, in the order they were registered
// (the registry's order): sharing a texture by its file name looks here instead of
// walking every object of the registry. Kept by the registry's own add and remove, and
// never destroyed: objects may still leave the registry while the process exits.
std::unordered_map<std::string, std::vector<VYRITEXTURE*>>& NamedTextures() {
  static auto* named = new std::unordered_map<std::string, std::vector<VYRITEXTURE*>>();
  return *named;
}

// Gives null for objects of another kind and for textures without a name, so the two functions
// below can be called with whatever is in the registry.
VYRITEXTURE* NamedTexture(void* object) {
  if (KZInterfaceGetClass(object) != VYR_CLASS_ENGINE || KZInterfaceGetSubset(object) != VYRSUBSET_TEXTURE)
    return nullptr;
  auto* texture = static_cast<VYRITEXTURE*>(object);
  return texture->fields.name != nullptr ? texture : nullptr;
}

void IndexTexture(void* object) {
  // The name must be set before registration and stay the same until removal, because
  // ForgetTexture finds the entry by it.
  if (VYRITEXTURE* texture = NamedTexture(object)) NamedTextures()[texture->fields.name].push_back(texture);
}

void ForgetTexture(void* object) {
  VYRITEXTURE* texture = NamedTexture(object);
  if (texture == nullptr) return;
  auto found = NamedTextures().find(texture->fields.name);
  if (found == NamedTextures().end()) return;
  std::vector<VYRITEXTURE*>& named = found->second;
  auto at = std::find(named.begin(), named.end(), texture);  // the first, as the registry removes
  if (at != named.end()) named.erase(at);
  if (!named.empty()) return;
  NamedTextures().erase(found);
  // With the last one gone the table lets go of its memory too: a program that counts
  // its blocks finds them all returned once its textures are.
  if (NamedTextures().empty()) std::unordered_map<std::string, std::vector<VYRITEXTURE*>>().swap(NamedTextures());
}

// Set as soon as the record is allocated, before Direct3D is started, so a non-null pointer does
// not yet mean a finished device.
VYRDEVICE* g_device = nullptr;

constexpr D3DCOLOR kBackgroundColor = 0xff808080u;
constexpr DWORD kTextureFilter = 0x70004u;  // triangle filter, mirrored in U, V and W

struct SubsetName {
  DWORD subset;
  const char* name;
};

const SubsetName kSubsetNames[] = {
#define VYR_SUBSET_NAME(name, id, text) {id, text},
    VYR_SUBSETS(VYR_SUBSET_NAME)
#undef VYR_SUBSET_NAME
};

// The names VYRSetDeviceState writes into its log line.
const WCHAR* const kDeviceStateNames[VYR_DEVICE_STATES] = {
    u"리소스를 MANAGED로 생성",   u"정점 인덱스 버퍼 정렬", u"텍스쳐 만들기 플래그", u"최대 정점 개수",
    u"최대 정점 인덱스 개수",     u"백버퍼 포맷",           u"백버퍼 알파 포맷",     u"색깔 깊이",
    u"최대 텍스쳐 스테이지 갯수",
};

// How a successful creation announces itself.
enum class Announce { kDevice, kWin32, kWin32Emulate, kVirtual };

// A depth other than 8, 16, 24 or 32, such as 0, means the format of the current display mode.
D3DFORMAT BackBufferFormat(BYTE color_depth, D3DFORMAT display) {
  switch (color_depth) {
    case 8:
      return D3DFMT_P8;
    case 16:
      return D3DFMT_R5G6B5;
    case 24:
      return D3DFMT_R8G8B8;
    case 32:
      return D3DFMT_X8R8G8B8;
    default:
      return display;
  }
}

// Recognises more formats than BackBufferFormat picks, since the format may come from the display
// mode. An unlisted one counts as 0 bits, which then gives a 16-bit depth buffer and no alpha
// format.
BYTE ColorDepthOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8:
      return 24;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return 32;
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
      return 16;
    case D3DFMT_P8:
      return 8;
    default:
      return 0;
  }
}

void FillPresentParameters(VYRDEVICE* device, const VYRIFRAMEWORK* frame, D3DFORMAT format) {
  D3DPRESENT_PARAMETERS& parameters = device->present_parameters;
  parameters = D3DPRESENT_PARAMETERS{};
  parameters.Windowed = frame->windowed != 0 ? TRUE : FALSE;
  // In a window the size stays 0, which tells Direct3D to take the window's client area; full
  // screen needs an explicit size.
  if (!parameters.Windowed) {
    parameters.BackBufferWidth = frame->client_width;
    parameters.BackBufferHeight = frame->client_height;
  }
  parameters.BackBufferFormat = format;
  parameters.BackBufferCount = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.EnableAutoDepthStencil = TRUE;
  BYTE bits = ColorDepthOf(format);
  parameters.AutoDepthStencilFormat = bits == 24 || bits == 32 ? D3DFMT_D24X8 : D3DFMT_D16;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

// Reads the caps, the present parameters and the colour depth, so all three must be filled first.
// A MaxVertexIndex of 0xFFFF still gives 2-byte indices; one more gives 4.
void FillDeviceStates(VYRDEVICE* device) {
  DWORD* states = device->device_states;
  states[VYR_DEVICE_STATE_MANAGED] = 0;
  states[VYR_DEVICE_STATE_INDEX_WIDTH] = device->caps.MaxVertexIndex > 0xFFFF ? 4 : 2;
  states[VYR_DEVICE_STATE_TEXTURE_FILTER] = kTextureFilter;
  states[VYR_DEVICE_STATE_MAX_PRIMITIVES] = device->caps.MaxPrimitiveCount;
  states[VYR_DEVICE_STATE_MAX_VERTEX_INDEX] = device->caps.MaxVertexIndex;
  states[VYR_DEVICE_STATE_BACK_BUFFER_FORMAT] = device->present_parameters.BackBufferFormat;
  D3DFORMAT alpha_format = D3DFMT_UNKNOWN;
  if (device->color_depth == 16) alpha_format = D3DFMT_A4R4G4B4;
  if (device->color_depth == 24 || device->color_depth == 32) alpha_format = D3DFMT_A8R8G8B8;
  states[VYR_DEVICE_STATE_ALPHA_FORMAT] = alpha_format;
  states[VYR_DEVICE_STATE_COLOR_DEPTH] = device->color_depth;
  states[VYR_DEVICE_STATE_TEXTURE_STAGES] = 0;
}

void DescribeAdapter(VYRDEVICE* device) {
  D3DADAPTER_IDENTIFIER9 identifier{};
  // A failure just leaves the text unset; creation goes on without a description.
  if (FAILED(device->d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier))) return;
  auto high = static_cast<DWORD>(identifier.DriverVersion.HighPart);
  DWORD low = identifier.DriverVersion.LowPart;
  // The driver version is four 16-bit parts in two words: a high word of 0x0009000F and a low word
  // of 0x000A0001 print as 9.15.10.1.
  KZStringFormatLengthASC(device->adapter_text, VYR_ADAPTER_TEXT_SIZE, "%hs %hs %d.%d.%d.%d", identifier.Description,
                          identifier.Driver, HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
  KZOutputLevelString(8, u"[+DIRECTX9] %hs\n", device->adapter_text);
}

// A reset drops the bindings inside Direct3D, so the remembered ones no longer tell what is bound.
void ForgetBindingCache(VYRDEVICE* device) {
  for (IDirect3DBaseTexture9*& texture : device->bound_textures) texture = nullptr;
  device->current_declaration = nullptr;
  device->current_index_buffer = nullptr;
  device->current_vertex_buffer = nullptr;
}

// Object events run as callbacks of the frame: an object that ends the program from
// its event function only asks the loop to close.
int Broadcast(VYRDEVICE* device, DWORD code) {
  vyr::CallbackScope scope;
  return KZShedInterfaceSendEvent(device->registry, code, 0);
}

// Runs after creation and after each successful reset, because Reset puts the render states back
// to Direct3D's own defaults.
void ApplyDefaultStates(VYRDEVICE* device) {
  device->device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->device->SetRenderState(D3DRS_LIGHTING, FALSE);
  VYRSetDefaultTransform();
  VYRSetDefaultLight();
  VYRTurnLighting(0);
  vyr::CallRenderState();
}

bool ResetDevice(VYRDEVICE* device) {
  KZOutputLevelString(8, u"[+DIRECTX9] --RESET DEVICE!--\n");
  // Objects hear of the loss once, however many resets fail.
  if (device->objects_valid) {
    // Has to come before Reset, which fails while resources of the default pool still exist.
    // Clearing the flag then makes new default-pool buffers wait for their storage.
    Broadcast(device, VYROBJEVENT_LOST);
    device->objects_valid = 0;
  }
  HRESULT result = device->device->Reset(&device->present_parameters);
  if (FAILED(result)) {
    if (result != D3DERR_DEVICELOST) KZOutputLevelString(4, u"[+DIRECTX9] Error <IDirect3DDevice9.Reset>\n");
    return false;
  }
  // Objects rebuild while objects_valid is still 0, so their handlers must create storage directly
  // and not ask whether to wait.
  Broadcast(device, VYROBJEVENT_RESET);
  device->objects_valid = 1;
  ApplyDefaultStates(device);
  return true;
}

// The first step of every begin bracket: false while the device cannot draw. While
// lost, each attempt waits 100 ms (150 ms while the system still holds the device).
bool CheckLoss(VYRDEVICE* device) {
  // ResizeStep only leaves a request; the reset happens here, before a scene is begun. Marking the
  // device lost first means that a failed reset is tried again through the normal path on later
  // frames. After a successful one the code falls through to the test below, which clears the
  // mark.
  if (device->resize_pending) {
    device->resize_pending = 0;
    device->lost = 1;
    if (!ResetDevice(device)) return false;
  }
  if (!device->lost) return true;
  Sleep(100);
  HRESULT result = device->device->TestCooperativeLevel();
  if (result == D3DERR_DEVICELOST) {
    Sleep(50);
    return false;
  }
  // Returns false even when the reset worked. The next begin then finds the device in order,
  // clears the lost mark and draws, so a recovery costs one skipped frame.
  if (result == D3DERR_DEVICENOTRESET) {
    ResetDevice(device);
    return false;
  }
  if (FAILED(result)) return false;
  // The one place where the lost mark is cleared, together with the bindings remembered from
  // before the loss.
  device->lost = 0;
  ForgetBindingCache(device);
  return true;
}

// A driver error is handled like a loss: the next begin bracket tests the device and resets it if
// Direct3D asks for that.
bool IsLossCode(HRESULT result) { return result == D3DERR_DEVICELOST || result == D3DERR_DRIVERINTERNALERROR; }

HRESULT ClearTarget(VYRDEVICE* device, DWORD flags) {
  return device->device->Clear(0, nullptr, flags, device->background_color, 1.0f, 0);
}

// ---- the device's steps in the frame ----

void RenderPath() {
  // On 0 there is no open scene, so nothing has to be ended and the Frame callback is not called.
  if (!VYRBeginRender()) return;
  if (vyr::CallFrame(VYRGetRunTime(), VYRGetElapsedTime()) != 0) {
    VYREndRender();
  } else {
    // The Frame callback declined to show the frame; the scene still has to end.
    VYREndScene();
  }
}

// Compares the back buffer with the client area and does nothing when they agree. Otherwise it
// stores the new size in the present parameters, which the later Reset reads.
void ResizeStep() {
  VYRDEVICE* device = g_device;
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (device == nullptr || frame == nullptr) return;
  D3DPRESENT_PARAMETERS& parameters = device->present_parameters;
  if (parameters.BackBufferWidth == frame->client_width && parameters.BackBufferHeight == frame->client_height) return;
  KZOutputLevelString(8, u"[+DIRECTX9] --RESIZE DEVICE!--\n");
  parameters.BackBufferWidth = frame->client_width;
  parameters.BackBufferHeight = frame->client_height;
  device->resize_pending = 1;
}

// Handed to the framework only after the program's Create callback has succeeded and withdrawn on
// closing, so it must outlive the device record.
const vyr::DeviceSteps kDeviceSteps = {&RenderPath, &ResizeStep, &VYRCloseDevice};

// ---- creation ----

VYRDEVICE* NewDevice() {
  auto* device = static_cast<VYRDEVICE*>(KZ_MALLOC(1, sizeof(VYRDEVICE)));
  if (device == nullptr) {
    KZOutputLevelString(0, u"[+DEVICE] Out of memory.\n");
    return nullptr;
  }
  device->identity._11 = device->identity._22 = device->identity._33 = device->identity._44 = 1.0f;
  // Published early because the helpers used during creation, such as the declaration and buffer
  // functions, find the device through Device().
  g_device = device;
  return device;
}

// Forgets a device that never finished its creation.
void DiscardDevice(VYRDEVICE* device) {
  // A virtual device's interfaces came from the caller and are not released here. The registry is
  // not touched either, so registered objects have to be closed before this call.
  if (!device->virtual_device) {
    if (device->device != nullptr) device->device->Release();
    if (device->d3d != nullptr) device->d3d->Release();
  }
  KZFree(device);
  g_device = nullptr;
}

int CreationFailed(VYRDEVICE* device) {
  KZOutputLevelString(0, u"[+DIRECTX9] Device creation fail.\n");
  DiscardDevice(device);
  return 0;
}

// Closes every object still registered, first registered first, exactly once each:
// an object's own close removes it from the registry (so one closed by another's
// close function is not met again), and reference releases made meanwhile return at
// once.
void CloseRegisteredObjects(VYRDEVICE* device) {
  KZISHEDINTERFACE* registry = device->registry;
  if (registry == nullptr) return;
  DWORD signal = KZInterfaceGetSignal();
  KZInterfaceSetSignal(1);
  while (KZArrayGetSize(registry->objects) > 0) {
    // Reads the front entry each time instead of counting an index, because one close may remove
    // several others and shift the rest.
    auto* object = reinterpret_cast<KZINTERFACE*>(KZArrayAt(registry->objects, 0));
    ForgetTexture(object);
    // Removal comes before the close, which may free the object. It also guarantees progress: an
    // object without a close function would otherwise stay at the front and the loop would not
    // end.
    KZShedInterfaceRemove(registry, object, 0);
    if (object->close != nullptr) object->close(object->ptr);
  }
  // Puts back the value found on entry instead of 0, so the caller's setting survives.
  KZInterfaceSetSignal(signal);
  KZCloseShedInterface(registry);
  device->registry = nullptr;
}

// Whether the device presents into a window, as its swap chain says: a system that does
// not switch display modes draws a full-screen request into a window too.
bool PresentsInWindow(const VYRDEVICE* device) {
  bool windowed = device->present_parameters.Windowed != FALSE;
  IDirect3DSwapChain9* chain = nullptr;
  if (device->device == nullptr || FAILED(device->device->GetSwapChain(0, &chain))) return windowed;
  D3DPRESENT_PARAMETERS presented{};
  if (SUCCEEDED(chain->GetPresentParameters(&presented))) windowed = presented.Windowed != FALSE;
  // GetSwapChain adds a reference, which has to be given back or the chain would still be held
  // when the device is closed.
  chain->Release();
  return windowed;
}

// Reports the mode really in use, which can differ from the one requested.
void Announced(const VYRDEVICE* device, Announce announce) {
  const WCHAR* mode = PresentsInWindow(device) ? u"Window" : u"Full screen";
  switch (announce) {
    case Announce::kDevice:
      KZOutputLevelString(6, u"[+DEVICE] Create. (%ls mode, %d BPP)\n", mode, device->color_depth);
      break;
    case Announce::kWin32:
    case Announce::kWin32Emulate:
      KZOutputLevelString(6, u"[+DEVICE] Create. (WIN32%s %ls mode, %d BPP)\n",
                          announce == Announce::kWin32Emulate ? u" Emulate" : u"", mode, device->color_depth);
      break;
    case Announce::kVirtual:
      KZOutputLevelString(6, u"[+DEVICE] Virtual device create. (%ls mode, %d BPP)\n", mode, device->color_depth);
      break;
  }
}

// Steps 8 and 9 of every creation: the tables, the built-in declarations, the default
// states and the program's Create callback.
int FinishCreation(VYRDEVICE* device, VYRIFRAMEWORK* frame, Announce announce) {
  // Set first, so that default-pool buffers made from here on, also in the Create callback, get
  // their storage at once.
  device->objects_valid = 1;
  device->color_depth = ColorDepthOf(device->present_parameters.BackBufferFormat);
  device->background_color = kBackgroundColor;
  // The caps and the colour depth feed FillDeviceStates, and its index width in turn decides the
  // format of index buffers, so this order must hold.
  device->d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &device->caps);
  FillDeviceStates(device);
  DWORD level = KZOutputGetLevel();
  // Lowers the output level while the tables and built-in declarations are made and restores it on
  // both outcomes, so that the failure message below is written at the program's level.
  KZOutputSetLevel(0);
  vyr::FillTextureModes(device);
  bool declared = vyr::CreateSysDeclarations(device);
  KZOutputSetLevel(level);
  if (!declared) {
    // Closes the declarations that were made before the failure; DiscardDevice frees the device
    // record without looking at the registry.
    CloseRegisteredObjects(device);
    return CreationFailed(device);
  }
  ApplyDefaultStates(device);
  // The default states are already set, so what the callback changes stays. If it returns 0 the
  // whole device is closed again, which also calls the program's Close callback.
  if (vyr::CallCreate() == 0) {
    VYRCloseDevice();
    KZOutputLevelString(0, u"[+DIRECTX9] Create callback fail.\n");
    return 0;
  }
  // From here on the framework can draw, resize and close; earlier it would meet a device whose
  // program side was not ready.
  vyr::SetDeviceSteps(&kDeviceSteps);
  frame->device_created = 1;
  Announced(device, announce);
  return 1;
}

// The frame with its window, and no device yet.
VYRIFRAMEWORK* FrameForDevice() {
  // Creation needs a window to present into and allows one device at a time; a second attempt is
  // refused and the existing device stays.
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (frame == nullptr || !frame->created || !frame->window_made) {
    KZOutputLevelString(0, u"[+DEVICE] Create framework.\n");
    return nullptr;
  }
  if (g_device != nullptr) {
    KZOutputLevelString(0, u"[+DEVICE] Device already created.\n");
    return nullptr;
  }
  return frame;
}

int CreateDevice(BYTE color_depth, Announce announce) {
  VYRIFRAMEWORK* frame = FrameForDevice();
  if (frame == nullptr) return 0;
  VYRDEVICE* device = NewDevice();
  if (device == nullptr) return 0;
  device->d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (device->d3d == nullptr) return CreationFailed(device);
  DescribeAdapter(device);
  D3DDISPLAYMODE display{};
  if (FAILED(device->d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &display))) {
    KZOutputLevelString(0, u"[+DIRECTX9] Display check fail.\n");
    DiscardDevice(device);
    return 0;
  }
  FillPresentParameters(device, frame, BackBufferFormat(color_depth, display.Format));
  const DWORD behaviors[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                             D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  // Tries hardware vertex processing first and software last, and keeps the first that works. When
  // all three fail the device pointer is still null, which is the test after the loop.
  for (DWORD behavior : behaviors) {
    if (SUCCEEDED(device->d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, VYRGetHWND(), behavior,
                                            &device->present_parameters, &device->device)))
      break;
  }
  if (device->device == nullptr) return CreationFailed(device);
  return FinishCreation(device, frame, announce);
}

}  // namespace

namespace vyr {

// Of several textures with one name, returns the first registered that matches in kind, so a cube
// and a flat texture may share a file name. No reference is added; a caller that keeps the texture
// has to do so.
VYRITEXTURE* FindRegisteredTexture(const char* name, bool cube) {
  if (g_device == nullptr || g_device->registry == nullptr || name == nullptr) return nullptr;
  auto found = NamedTextures().find(name);
  if (found == NamedTextures().end()) return nullptr;
  for (VYRITEXTURE* texture : found->second)
    if ((texture->fields.kind == VYR_TEXTURE_KIND_CUBE) == cube) return texture;
  return nullptr;
}

VYRDEVICE* Device() { return g_device; }

// Gives every object the engine class, itself as the pointer passed to its close function, and one
// reference for its creator. The frame function starts as the shared no-op, so objects with real
// frame work must set theirs after this call.
void FillObjectHeader(void* object, DWORD size, DWORD subset, const char* desc, KZFUNCCLOSE close, KZFUNCEVENT event,
                      KZFUNCACTION action) {
  KZInterfaceSetSize(object, size);
  KZInterfaceSetUCODE(object, VYR_CLASS_ENGINE, subset);
  KZInterfaceSetDesc(object, desc);
  KZInterfaceSetPTR(object, object);
  KZInterfaceSetFuncClose(object, close);
  KZInterfaceSetFuncEvent(object, event);
  KZInterfaceSetFuncFrame(object, &VYRRenderDepict);
  KZInterfaceSetFuncAction(object, action);
  KZInterfaceSetReference(object, 1);
}

// Compares addresses only, so it takes engine objects as well as Direct3D textures. It must run
// before the object is freed: a new object could get the same address and then be taken for the
// one already bound.
void ForgetBinding(const void* object) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || object == nullptr) return;
  if (device->current_declaration == object) device->current_declaration = nullptr;
  if (device->current_index_buffer == object) device->current_index_buffer = nullptr;
  if (device->current_vertex_buffer == object) device->current_vertex_buffer = nullptr;
  if (device->sequential_index_buffer == object) device->sequential_index_buffer = nullptr;
  for (VYRIVD*& declaration : device->sys_declarations)
    if (declaration == object) declaration = nullptr;
  for (IDirect3DBaseTexture9*& texture : device->bound_textures)
    if (texture == object) texture = nullptr;
}

}  // namespace vyr

// ---- creation and closing ----

int VYRCreateDevice(BYTE color_depth) { return CreateDevice(color_depth, Announce::kDevice); }

int VYRCreateDeviceWin32(BYTE color_depth, int change_mode) {
  // Switches the desktop to the size of the client area before the device is made. Starting from
  // the current settings keeps the colour depth and refresh rate as they are.
  if (change_mode) {
    VYRIFRAMEWORK* frame = vyr::Framework();
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (frame == nullptr || !EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 0;
    mode.dmPelsWidth = frame->client_width;
    mode.dmPelsHeight = frame->client_height;
    mode.dmFields |= DM_PELSWIDTH | DM_PELSHEIGHT;
    if (ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return 0;
  }
  return CreateDevice(color_depth, change_mode ? Announce::kWin32Emulate : Announce::kWin32);
}

int VYRCreateVirtualDevice(IDirect3D9* d3d, IDirect3DDevice9* device_interface) {
  VYRIFRAMEWORK* frame = FrameForDevice();
  if (frame == nullptr) return 0;
  if (d3d == nullptr || device_interface == nullptr) {
    KZOutputLevelString(0, u"[+DIRECTX9] Device setting fail.\n");
    return 0;
  }
  VYRDEVICE* device = NewDevice();
  if (device == nullptr) return 0;
  // Marks the interfaces as borrowed: no reference is taken here, and neither closing nor a failed
  // creation releases them. The caller must keep both alive until the device is closed.
  device->virtual_device = 1;
  device->d3d = d3d;
  device->device = device_interface;
  DescribeAdapter(device);
  D3DDISPLAYMODE display{};
  if (FAILED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &display))) {
    KZOutputLevelString(0, u"[+DIRECTX9] Display mode check fail.\n");
    DiscardDevice(device);
    return 0;
  }
  FillPresentParameters(device, frame, display.Format);
  if (!device->present_parameters.Windowed) device->present_parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
  return FinishCreation(device, frame, Announce::kVirtual);
}

void VYRCloseDevice(void) {
  VYRDEVICE* device = g_device;
  if (device == nullptr) return;
  // Default-pool resources go first, and with the flag cleared new ones are not made while the
  // program's Close callback runs.
  Broadcast(device, VYROBJEVENT_LOST);
  device->objects_valid = 0;
  // The registry still exists here, so the program can close its own objects in the usual way;
  // whatever it leaves is closed right after.
  vyr::CallClose();
  CloseRegisteredObjects(device);
  vyr::ForgetDecodedPictures();
  if (!device->virtual_device) {
    // Release returns the references that remain. A count other than 0 means that something still
    // holds the device, often a resource that was not released.
    if (device->device->Release() != 0) KZOutputLevelString(0, u"[+DIRECTX9] UNREFERENCED!\n");
    device->d3d->Release();
  }
  vyr::SetDeviceSteps(nullptr);
  KZFree(device);
  g_device = nullptr;
  KZOutputLevelString(6, u"[+DEVICE] Closed.\n");
}

// ---- the registry ----

int VYRDeviceAddInterface(void* object) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || object == nullptr) return 0;
  // The registry is made with the first object, so the functions that read it have to allow for a
  // null one.
  if (device->registry == nullptr && !KZCreateShedInterface(&device->registry)) return 0;
  if (!KZShedInterfaceAdd(device->registry, object)) return 0;
  // Only after the registry has accepted the object, so the name table holds no texture that the
  // registry does not.
  IndexTexture(object);
  return 1;
}

int VYRDeviceRemoveInterface(void* object) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || device->registry == nullptr || object == nullptr) return 0;
  // Each object is registered once, as it is made, so its place is the same searched from
  // either end; from the newest end, an effect's sprites or a shot's meshes, made and
  // closed during a match, are found among the last few instead of behind the thousands
  // the world loaded before them.
  __KZARRAY* objects = device->registry->objects;
  const KZITEM* items = KZArrayGetPtr(objects);
  // Counting down with the test before the decrement visits 2, 1, 0 for three objects and nothing
  // for an empty array, though the index is unsigned.
  for (DWORD i = KZArrayGetSize(objects); i-- > 0;) {
    if (items[i] != reinterpret_cast<KZITEM>(object)) continue;
    ForgetTexture(object);
    KZArrayErase(objects, i, 0);
    // Leaving at once matters: the erase changes the array, so `items` and the index are not used
    // again.
    break;
  }
  // An object that is not found also gives 1. CloseRegisteredObjects depends on that case being
  // harmless, since it removes each object before calling the close that comes here again.
  return 1;
}

void VYRDeviceOutputInterfaceInfo(void) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || device->registry == nullptr) return;
  __KZARRAY* objects = device->registry->objects;
  for (DWORD i = 0; i < KZArrayGetSize(objects); ++i) {
    auto* object = reinterpret_cast<KZINTERFACE*>(KZArrayAt(objects, i));
    // The address prints as its low 32 bits, in the line's eight digits.
    auto address = static_cast<DWORD>(reinterpret_cast<uintptr_t>(object->ptr));
    KZOutputString(
        u"[+DEVICE#%d] \"%hs\", ptr: %08X size: %d, ID: %d, ref: %d, class: \"%hs\", subset: \"%hs\", "
        u"parent: %ls\n",
        i, object->desc, address, object->size, object->id, object->reference,
        VYR_interface_GetClassString(object->class_word), VYR_interface_GetSubsetString(object->subset),
        object->parent_ptr != nullptr ? u"Y" : u"N");
  }
}

IDirect3DDevice9* VYRGetDeviceInterface(void) { return g_device != nullptr ? g_device->device : nullptr; }

IDirect3D9* VYRGetDeviceDriver(void) { return g_device != nullptr ? g_device->d3d : nullptr; }

DWORD VYRGetDeviceState(DWORD index) {
  if (g_device == nullptr || index >= VYR_DEVICE_STATES) return 0;
  return g_device->device_states[index];
}

int VYRSetDeviceState(DWORD index, int value) {
  if (g_device == nullptr || index >= VYR_DEVICE_STATES) return 0;
  DWORD& state = g_device->device_states[index];
  KZOutputLevelString(0, u"[+DEVICE] Change device state \"%ls\" (%d -> %d)\n", kDeviceStateNames[index],
                      static_cast<int>(state), value);
  // Only the table changes. A new index width, for example, applies to index buffers made from now
  // on, while existing ones keep the width in their flags.
  state = static_cast<DWORD>(value);
  return 1;
}

const char* VYR_interface_GetClassString(DWORD class_word) {
  if (class_word == KZ_CLASS_ENGINE) return "VYR";
  if (class_word == KZ_CLASS_BASE) return "KZ";
  return "unknown";
}

const char* VYR_interface_GetSubsetString(DWORD subset) {
  // A subset outside the table and an entry without text both give "unknown", so the result can go
  // straight into a format string.
  for (const SubsetName& entry : kSubsetNames)
    if (entry.subset == subset) return entry.name != nullptr ? entry.name : "unknown";
  return "unknown";
}

// ---- frame brackets ----

int VYRBeginRender(void) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || !CheckLoss(device)) return 0;
  ClearTarget(device, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
  return SUCCEEDED(device->device->BeginScene()) ? 1 : 0;
}

int VYREndRender(void) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || device->lost) return 0;
  if (FAILED(device->device->EndScene())) return 0;
  HRESULT result = device->device->Present(nullptr, nullptr, nullptr, nullptr);
  // Only noted here; waiting, testing and resetting are left to the next begin bracket, where no
  // scene is open.
  if (IsLossCode(result)) device->lost = 1;
  return SUCCEEDED(result) ? 1 : 0;
}

// As VYRBeginRender but without opening a scene, for programs that place one or more VYRBeginScene
// and VYREndScene pairs before VYREndDevice.
int VYRBeginDevice(void) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || !CheckLoss(device)) return 0;
  return SUCCEEDED(ClearTarget(device, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) ? 1 : 0;
}

int VYREndDevice(void) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || device->lost) return 0;
  HRESULT result = device->device->Present(nullptr, nullptr, nullptr, nullptr);
  if (IsLossCode(result)) device->lost = 1;
  return SUCCEEDED(result) ? 1 : 0;
}

// Does not check for a loss by itself but relies on the mark, so the frame has to start with a
// begin bracket that keeps it up to date.
int VYRBeginScene(void) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || device->lost) return 0;
  return SUCCEEDED(device->device->BeginScene()) ? 1 : 0;
}

int VYREndScene(void) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || device->lost) return 0;
  return SUCCEEDED(device->device->EndScene()) ? 1 : 0;
}

// Clears to the device's background colour, depth 1.0 and stencil 0; asking for none of the three
// gives 0 without a call.
int VYRClearDevice(int target, int depth, int stencil) {
  VYRDEVICE* device = g_device;
  DWORD flags = (target ? D3DCLEAR_TARGET : 0) | (depth ? D3DCLEAR_ZBUFFER : 0) | (stencil ? D3DCLEAR_STENCIL : 0);
  if (device == nullptr || flags == 0) return 0;
  return SUCCEEDED(ClearTarget(device, flags)) ? 1 : 0;
}

int VYRBeginPaintDevice(__VYRSWAPCHAIN* swap_chain) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || swap_chain == nullptr || swap_chain->swap_chain == nullptr || !CheckLoss(device)) return 0;
  // A back buffer still held from an unfinished paint would keep the device from
  // ever being reset.
  if (swap_chain->back_buffer != nullptr) {
    swap_chain->back_buffer->Release();
    swap_chain->back_buffer = nullptr;
  }
  // GetBackBuffer adds a reference, which the swap chain record holds until VYREndPaintDevice
  // gives it back. Begin and end therefore belong together, even when drawing in between fails.
  if (FAILED(swap_chain->swap_chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &swap_chain->back_buffer))) return 0;
  device->device->SetRenderTarget(0, swap_chain->back_buffer);
  return SUCCEEDED(ClearTarget(device, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)) ? 1 : 0;
}

int VYREndPaintDevice(__VYRSWAPCHAIN* swap_chain) {
  VYRDEVICE* device = g_device;
  if (device == nullptr || swap_chain == nullptr || swap_chain->swap_chain == nullptr) return 0;
  HRESULT result = swap_chain->swap_chain->Present(nullptr, nullptr, swap_chain->window, nullptr, 0);
  // Released whatever Present returned, because a reference kept after a loss would make the
  // coming reset fail.
  if (swap_chain->back_buffer != nullptr) {
    swap_chain->back_buffer->Release();
    swap_chain->back_buffer = nullptr;
  }
  if (IsLossCode(result)) device->lost = 1;
  return SUCCEEDED(result) ? 1 : 0;
}

// ---- the library's no-op: one function, exported under ten names ----

int VYRRenderDepict(void*) { return 1; }

// Each use declares one more exported name for the same address. The alias attribute needs its
// target defined in this source file, which is why all the names stand here and not beside their
// own types.
#define VYR_NO_OPERATION_NAME(name) int name(void* object) __attribute__((alias("VYRRenderDepict")));
VYR_NO_OPERATION_NAME(VYRFrameAnimTexture)
VYR_NO_OPERATION_NAME(VYRFramePrimitive)
VYR_NO_OPERATION_NAME(VYRFrameShedPrimitive)
VYR_NO_OPERATION_NAME(VYRFrameTexture)
VYR_NO_OPERATION_NAME(VYRRenderIndexBuffer)
VYR_NO_OPERATION_NAME(VYRRenderPrimitive)
VYR_NO_OPERATION_NAME(VYRRenderShedPrimitive)
VYR_NO_OPERATION_NAME(VYRRenderVertexBuffer)
VYR_NO_OPERATION_NAME(VYRRenderVertexDeclaration)
