#include "shell/primitiveresource.h"

#include <new>

#include "vyr.h"

PrimitiveResource::PrimitiveResource() : ResourceObject(RESOURCE_KIND_PRIMITIVE, "PRIMITIVE") {}

int PrimitiveResource::Create() {
  m_pDepict = m_pHandle;
  return 1;
}

int PrimitiveResource::Close() {
  int result = KZInterfaceClose(m_pHandle);
  m_pHandle = nullptr;
  m_pDepict = nullptr;
  return result;
}

int CreatePrimitiveResource(PrimitiveResource** out) {
  auto* resource = new (std::nothrow) PrimitiveResource();
  if (resource == nullptr) return 0;
  *out = resource;
  return 1;
}
