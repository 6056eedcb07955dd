/*
 * Keeps a texture that can be drawn into, with an optional depth buffer, as an engine object.
 * Begin makes it the device's render target and can save the surfaces that were active; End puts
 * the saved ones back. The Direct3D objects lie in the default pool, so the object's event handler
 * drops them when the device is lost and makes them again after a reset from the size and depth
 * choice kept in the record.
 */
#include "vyrofftexture.h"

#include "vyrdeviceinternal.h"

namespace {

// Clearing the pointer lets the release helpers run repeatedly, as when a lost event is followed
// by a reset event or a close.
void Release(IDirect3DSurface9*& surface) {
  if (surface == nullptr) return;
  surface->Release();
  surface = nullptr;
}

void ReleaseSaved(__VYROFFTEXTURE* target) {
  Release(target->saved_target);
  Release(target->saved_depth);
}

void ReleaseDirect3D(__VYROFFTEXTURE* target) {
  Release(target->surface);
  Release(target->depth_surface);
  if (target->fields.texture == nullptr) return;
  // The binding is forgotten while the texture pointer is still valid, before the reference is
  // given up.
  vyr::ForgetBinding(target->fields.texture);
  target->fields.texture->Release();
  target->fields.texture = nullptr;
}

// Tells which step failed, so that creation can log the matching message.
enum class Made { kAll, kNoTexture, kNoDepth };

// The texture, its surface and (with depth) the depth buffer, of the kept size.
Made MakeDirect3D(__VYROFFTEXTURE* target, bool with_depth) {
  VYRDEVICE* device = vyr::Device();
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(device->device->CreateTexture(target->fields.width, target->fields.height, 1, D3DUSAGE_RENDERTARGET,
                                           D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr)))
    return Made::kNoTexture;
  target->fields.texture = texture;
  if (FAILED(texture->GetSurfaceLevel(0, &target->surface))) {
    // Each failure drops what was made so far, leaving a target with either its full set of
    // Direct3D objects or none.
    ReleaseDirect3D(target);
    return Made::kNoTexture;
  }
  // The depth buffer takes the format of the device's automatic one and the exact size of the
  // texture.
  if (with_depth && FAILED(device->device->CreateDepthStencilSurface(
                        target->fields.width, target->fields.height, device->present_parameters.AutoDepthStencilFormat,
                        D3DMULTISAMPLE_NONE, 0, FALSE, &target->depth_surface, nullptr))) {
    ReleaseDirect3D(target);
    return Made::kNoDepth;
  }
  return Made::kAll;
}

// Shared end of the failed creations: it logs, frees the record if there is one and nulls the
// caller's pointer. It releases no Direct3D objects, because MakeDirect3D has already done so.
int CreationFailed(__VYROFFTEXTURE** out, __VYROFFTEXTURE* target, const WCHAR* message, DWORD width, DWORD height) {
  KZOutputLevelString(6, message, width, height);
  if (target != nullptr) KZFree(target);
  if (out != nullptr) *out = nullptr;
  return 0;
}

bool IsOffTexture(const void* object) {
  return object != nullptr && KZInterfaceGetClass(object) == VYR_CLASS_ENGINE &&
         KZInterfaceGetSubset(object) == VYRSUBSET_OFFSCREEN_TARGET;
}

}  // namespace

int VYRCreateOffTexture(__VYROFFTEXTURE** out, DWORD width, DWORD height, int with_depth) {
  constexpr WCHAR kCannotCreate[] = u"[+OFFTEXTURE] Cannot create texture. (Size: %dx%d)\n";
  VYRDEVICE* device = vyr::Device();
  if (out == nullptr || device == nullptr) return CreationFailed(out, nullptr, kCannotCreate, width, height);
  auto* target = static_cast<__VYROFFTEXTURE*>(KZ_MALLOC(1, sizeof(__VYROFFTEXTURE)));
  if (target == nullptr) return CreationFailed(out, nullptr, kCannotCreate, width, height);
  vyr::FillObjectHeader(target, sizeof(__VYROFFTEXTURE), VYRSUBSET_OFFSCREEN_TARGET, "VYRIOFFTEXTURE",
                        &VYRCloseOffTexture, &VYREventOffTexture, &VYRRenderDepict);
  target->fields.kind = VYR_TEXTURE_KIND_TARGET;
  target->fields.width = width;
  target->fields.height = height;
  target->fields.format = D3DFMT_A8R8G8B8;
  target->fields.level_count = 1;
  // Made while the device is lost, it gets its Direct3D objects after the reset.
  const Made made = device->objects_valid ? MakeDirect3D(target, with_depth != 0) : Made::kAll;
  if (made == Made::kNoTexture) return CreationFailed(out, target, kCannotCreate, width, height);
  if (made == Made::kNoDepth)
    return CreationFailed(out, target, u"[+OFFTEXTURE] Cannot create stencil surface. (Size: %dx%d)\n", width, height);
  // Kept for the reset event, which has no other way to know whether a depth buffer was asked for.
  target->has_depth = with_depth ? 1 : 0;
  // Added to the device only once creation can no longer fail, so the failure paths have nothing
  // to take back.
  VYRDeviceAddInterface(target);
  KZOutputTraceString(6, u"[+OFFTEXTURE] Create. (Size: %dx%d)\n", width, height);
  *out = target;
  return 1;
}

// Saved surfaces are released, not put back: End has to come before closing if the former target
// is to return.
int VYRCloseOffTexture(void* object) {
  auto* target = static_cast<__VYROFFTEXTURE*>(object);
  if (target == nullptr) return 0;
  VYRDeviceRemoveInterface(target);
  ReleaseSaved(target);
  ReleaseDirect3D(target);
  KZFree(target);
  KZOutputTraceString(6, u"[+OFFTEXTURE] Closed.\n");
  return 1;
}

// A null object gives 0; an object of another kind is left alone and gives 1.
int VYREventOffTexture(void* object, DWORD code, KZITEM parameter) {
  if (object == nullptr) return 0;
  if (!IsOffTexture(object)) return 1;
  auto* target = static_cast<__VYROFFTEXTURE*>(object);
  switch (code) {
    case VYROBJEVENT_LOST:
      // Held surfaces of the device would keep it from being reset.
      ReleaseSaved(target);
      ReleaseDirect3D(target);
      break;
    case VYROBJEVENT_RESET:
      // Released again first, so a reset that no lost event preceded does not leak the old
      // objects.
      ReleaseDirect3D(target);
      MakeDirect3D(target, target->has_depth != 0);
      break;
    case VYROBJEVENT_TEXTURE_DESC: {
      // The parameter carries the address of three DWORDs: width, height and format.
      auto* record = reinterpret_cast<DWORD*>(parameter);
      if (record == nullptr) break;
      record[0] = target->fields.width;
      record[1] = target->fields.height;
      record[2] = target->fields.format;
      break;
    }
    case VYROBJEVENT_CLOSE:
      // This frees the record, so nothing after the switch may touch `target`.
      VYRCloseOffTexture(target);
      break;
    default:
      break;
  }
  return 1;
}

int VYROffTextureBegin(__VYROFFTEXTURE* target, int save) {
  VYRDEVICE* device = vyr::Device();
  if (target == nullptr || device == nullptr) return 0;
  IDirect3DDevice9* direct3d = device->device;
  // A target already active keeps what it saved first: that is the real target.
  if (save && target->saved_target == nullptr) {
    // The Get calls add a reference to each surface they return; ReleaseSaved gives it back, in
    // End, on device loss or at closing.
    direct3d->GetRenderTarget(target->target_index, &target->saved_target);
    // If the device has no depth surface, saved_depth stays null, and End then unbinds this
    // target's depth buffer by setting null.
    if (target->has_depth) direct3d->GetDepthStencilSurface(&target->saved_depth);
  }
  direct3d->SetRenderTarget(target->target_index, target->surface);
  if (target->has_depth) direct3d->SetDepthStencilSurface(target->depth_surface);
  return 1;
}

int VYROffTextureEnd(__VYROFFTEXTURE* target) {
  VYRDEVICE* device = vyr::Device();
  if (target == nullptr || device == nullptr) return 0;
  // Nothing was saved, because Begin ran without `save` or End has already run: the current target
  // stays and the call still succeeds.
  if (target->saved_target == nullptr) return 1;
  device->device->SetRenderTarget(target->target_index, target->saved_target);
  if (target->has_depth) device->device->SetDepthStencilSurface(target->saved_depth);
  // Released only after being set again, when the device holds its own references. The nulled
  // pointer also lets the next Begin save afresh.
  ReleaseSaved(target);
  return 1;
}

// The target argument is not used; only the three switches are passed on.
int VYROffTextureClear(__VYROFFTEXTURE*, int clear_target, int clear_depth, int clear_stencil) {
  return VYRClearDevice(clear_target, clear_depth, clear_stencil);
}
