// Reference counting shared by everything a device makes.
#pragma once

#include <d3d9.h>

namespace bxd3d9 {

class Device;

// The caller's references keep the device alive; the device's own uses (bindings)
// keep the object alive after the caller's last Release. Objects the device owns
// (its back buffer, depth buffer and swap chain) are never destroyed by a Release.
class DeviceObject {
 public:
  enum class Owner { kCaller, kDevice };

  DeviceObject(const DeviceObject&) = delete;
  DeviceObject& operator=(const DeviceObject&) = delete;

  ULONG AddReference();
  ULONG DropReference();
  void Bind();
  void Unbind();

  Device& device() const { return device_; }

 protected:
  // A caller's object starts with one reference, a device's own with none.
  // `blocks_reset`: while the caller holds it, Reset fails.
  DeviceObject(Device& device, Owner owner, bool blocks_reset);
  virtual ~DeviceObject();

 private:
  void Destroy();

  Device& device_;
  const Owner owner_;
  const bool blocks_reset_;
  ULONG references_ = 0;
  ULONG bindings_ = 0;
};

// Forwards the interface's reference counting to DeviceObject.
#define BXD3D9_DEVICE_OBJECT_REFERENCES              \
  ULONG AddRef() override { return AddReference(); } \
  ULONG Release() override { return DropReference(); }

}  // namespace bxd3d9
