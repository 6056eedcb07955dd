/*
 * Forwards a UI rectangle's operations to the engine, all through the one handle kept by the base
 * class. CreateRect has to succeed before the drawing calls have a primitive to work on. The free
 * functions at the end set engine-wide 2D state, which applies to later draws and not to one
 * rectangle.
 */
#include "shell/primitiveresource.h"

#include <new>

#include "vyr.h"

PrimitiveResource::PrimitiveResource() : ResourceObject(RESOURCE_KIND_PRIMITIVE, "PRIMITIVE") {}

int PrimitiveResource::Create() {
  // The mesh view keeps its own copy of the pointer, so it has to be refreshed whenever the handle
  // changes; CreateRect does this by ending in Create.
  m_pDepict = m_pHandle;
  return 1;
}

int PrimitiveResource::Close() {
  int result = KZInterfaceClose(m_pHandle);
  m_pHandle = nullptr;
  // Both pointers name the same primitive, so they are cleared together.
  m_pDepict = nullptr;
  return result;
}

int PrimitiveResource::CreateRect(DWORD declaration) {
  if (!VYRCreatePrimitiveRect(&m_pHandle, VYRGetSysVertexDeclaration(declaration), declaration)) return 0;
  return Create();
}

int PrimitiveResource::SetRect2D(int left, int top, int right, int bottom, float depth, D3DCOLOR colour) {
  return VYRPrimitiveRectSetProperty2D(Primitive(), left, top, right, bottom, depth, colour, colour, colour, colour);
}

int PrimitiveResource::SetRect2D(const int rect[4], float depth, int colour) {
  // The cast turns -1 into 0xFFFFFFFF, which is full value in all four channels.
  return SetRect2D(rect[0], rect[1], rect[2], rect[3], depth, static_cast<D3DCOLOR>(colour));
}

int PrimitiveResource::LoadTexture(__KZZGA* archive, const char* name, DWORD flags) {
  return VYRPrimitiveLoadTexture(Primitive(), archive, name, flags);
}

int PrimitiveResource::Render() { return VYRPrimitiveRender(Primitive()); }

void* PrimitiveResource::GetTexture() const { return VYRPrimitiveGetTexture(Primitive()); }

int PrimitiveResource::SetTexture(void* texture) { return VYRPrimitiveSetTexture(Primitive(), texture); }

int PrimitiveResource::SetRectEx(int left, int top, int right, int bottom, float depth, D3DCOLOR colour, float left_u,
                                 float top_v, float right_u, float bottom_v) {
  return VYRPrimitiveRectSetProperty2DEx(Primitive(), left, top, right, bottom, depth, colour, colour, colour, colour,
                                         left_u, top_v, right_u, bottom_v);
}

int CreatePrimitiveResource(PrimitiveResource** out) {
  auto* resource = new (std::nothrow) PrimitiveResource();
  if (resource == nullptr) return 0;
  *out = resource;
  return 1;
}

void SetScreenFlatTransform() {
  __KZRECT client{};
  VYRGetClientRect(&client);
  // The engine wants a size, not edges: a left of 0 and a right of 1024 give a width of 1024.
  VYRSetFlatTransform(client.right - client.left, client.bottom - client.top);
}

void SetAlphaBlendState(int on, int alpha) {
  VYRTurnAlphaBlendTransparent(static_cast<DWORD>(alpha));
  VYRTurnAlphaBlend(on);
}
