/*
 * Counts caller references and device bindings separately, so that a caller-owned object dies only
 * when both are zero, whichever gets there last.
 */
#include "device_object.h"

#include "device.h"

namespace bxd3d9 {

DeviceObject::DeviceObject(Device& device, Owner owner, bool blocks_reset)
    : device_(device), owner_(owner), blocks_reset_(blocks_reset) {
  if (owner == Owner::kCaller) AddReference();
}

DeviceObject::~DeviceObject() = default;

ULONG DeviceObject::AddReference() {
  if (references_++ == 0) {
    device_.AddRef();
    if (blocks_reset_) device_.CountResetBlocker(1);
  }
  return references_;
}

ULONG DeviceObject::DropReference() {
  if (references_ == 0) return 0;
  if (--references_ > 0) return references_;
  // The device is released last, through this local reference: `this` may already be gone, and the
  // release may end the device.
  Device& device = device_;
  if (blocks_reset_) device.CountResetBlocker(-1);
  if (owner_ == Owner::kCaller && bindings_ == 0) delete this;
  device.Release();
  return 0;
}

void DeviceObject::Bind() { ++bindings_; }

void DeviceObject::Unbind() {
  if (bindings_ == 0 || --bindings_ > 0) return;
  if (owner_ == Owner::kCaller && references_ == 0) delete this;
}

}  // namespace bxd3d9
