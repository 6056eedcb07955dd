/*
 * Describes vertex layouts and turns them into Direct3D declarations. A declaration is created
 * with room for a fixed number of elements, its elements are set one by one or copied in bulk, and
 * a build then makes the Direct3D object and sums the vertex size. Until a build succeeds there is
 * no Direct3D object behind the record. The built-in layouts go through the same three steps when
 * the device is created and are kept in its slots.
 */
#include "vyrdeclaration.h"

#include <cstring>

#include "vyrdeviceinternal.h"

namespace {

constexpr D3DVERTEXELEMENT9 kEnd = D3DDECL_END();

DWORD ElementSize(BYTE type) {
  static constexpr BYTE kSizes[D3DDECLTYPE_UNUSED] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
  // The bound keeps D3DDECLTYPE_UNUSED and larger values from reading past the table; they add
  // nothing to a vertex size.
  return type < D3DDECLTYPE_UNUSED ? kSizes[type] : 0;
}

struct SysElement {
  WORD offset;
  BYTE type;
  BYTE usage;
};

const SysElement kPosition = {0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION};

// The built-in declarations, slot by slot: offsets, types and usages in stream 0.
struct SysLayout {
  DWORD count;
  SysElement elements[4];
};
// The position in this table is the slot number. Each offset is the sum of the sizes before it: in
// slot 3 the position takes 12 bytes, the colour 4 and the texture coordinate 8, giving offsets 0,
// 12 and 16 and a vertex of 24 bytes.
const SysLayout kSysDeclarations[] = {
    {1, {kPosition}},
    {2, {kPosition, {12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR}}},
    {2, {kPosition, {12, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD}}},
    {3, {kPosition, {12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR}, {16, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD}}},
    {3, {kPosition, {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL}, {24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD}}},
    {4,
     {kPosition,
      {12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL},
      {24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR},
      {28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD}}},
};

VYRIVD* CreateSysDeclaration(const SysLayout& layout) {
  void* created = nullptr;
  if (!VYRCreateVertexDeclaration(&created, layout.count)) return nullptr;
  auto* declaration = static_cast<VYRIVD*>(created);
  for (DWORD index = 0; index < layout.count; ++index) {
    const SysElement& element = layout.elements[index];
    VYRVertexDeclarationSetElement(declaration, index, 0, element.offset, element.type, D3DDECLMETHOD_DEFAULT,
                                   element.usage, 0);
  }
  if (VYRBuildVertexDeclaration(declaration)) return declaration;
  // The record is already registered by now, so it has to go through its close function and not a
  // bare free.
  VYRCloseVertexDeclaration(declaration);
  return nullptr;
}

}  // namespace

int VYRCreateVertexDeclaration(void** out, DWORD element_count) {
  if (out == nullptr || element_count == 0 || vyr::Device() == nullptr) return 0;
  auto* declaration = static_cast<VYRIVD*>(KZ_MALLOC(1, sizeof(VYRIVD)));
  if (declaration == nullptr) return 0;
  // One element more than asked for, because Direct3D finds the end of the list by the D3DDECL_END
  // marker and is not given a count.
  declaration->elements = static_cast<D3DVERTEXELEMENT9*>(KZ_MALLOC(element_count + 1, sizeof(D3DVERTEXELEMENT9)));
  if (declaration->elements == nullptr) {
    KZFree(declaration);
    return 0;
  }
  declaration->element_count = element_count;
  declaration->elements[element_count] = kEnd;
  vyr::FillObjectHeader(declaration, sizeof(VYRIVD), VYRSUBSET_VERTEX_DECLARATION, "VYRIVD", &VYRCloseVertexDeclaration,
                        &VYREventVertexDeclaration, &VYRRenderVertexDeclaration);
  VYRDeviceAddInterface(declaration);
  KZOutputTraceString(6, u"[+VD] Create. (Elements: %d)\n", element_count);
  *out = declaration;
  return 1;
}

int VYRVertexDeclarationSetElement(VYRIVD* declaration, DWORD index, WORD stream, WORD offset, BYTE type, BYTE method,
                                   BYTE usage, BYTE usage_index) {
  // The bound also protects the marker, which sits at index element_count. A change made here
  // reaches Direct3D only with the next build.
  if (declaration == nullptr || index >= declaration->element_count) return 0;
  declaration->elements[index] = D3DVERTEXELEMENT9{stream, offset, type, method, usage, usage_index};
  return 1;
}

int VYRBuildVertexDeclaration(VYRIVD* declaration) {
  VYRDEVICE* device = vyr::Device();
  if (declaration == nullptr || device == nullptr) return 0;
  IDirect3DVertexDeclaration9* built = nullptr;
  // The new object is made before the old one is released, so a failed build leaves the previous
  // declaration and vertex size in force.
  if (FAILED(device->device->CreateVertexDeclaration(declaration->elements, &built))) {
    KZOutputLevelString(6, u"[+VD] Cannot create declaration.\n");
    return 0;
  }
  if (declaration->declaration != nullptr) declaration->declaration->Release();
  declaration->declaration = built;
  declaration->vertex_size = 0;
  // Adds up the elements of all streams and ignores offsets, so gaps between elements are not
  // counted.
  for (DWORD i = 0; i < declaration->element_count; ++i)
    declaration->vertex_size += ElementSize(declaration->elements[i].Type);
  KZOutputTraceString(6, u"[+VD] Build elements. (Element Size: %d)\n", declaration->vertex_size);
  return 1;
}

int VYRBuildVertexDeclarationEx(VYRIVD* declaration, const D3DVERTEXELEMENT9* elements) {
  if (declaration == nullptr || elements == nullptr) return 0;
  // The source must hold at least element_count elements; an end marker within it does not stop
  // the copy. The record's own marker stays in place behind them.
  std::memcpy(declaration->elements, elements, declaration->element_count * sizeof(D3DVERTEXELEMENT9));
  return VYRBuildVertexDeclaration(declaration);
}

// The answer is left in vertex_size, replacing the total from the build. A buffer created from the
// declaration afterwards takes this smaller stride, until the next build sums all streams again.
int VYRVertexDeclarationGetStreamSize(VYRIVD* declaration, DWORD stream) {
  if (declaration == nullptr) return 0;
  declaration->vertex_size = 0;
  for (DWORD i = 0; i < declaration->element_count; ++i)
    if (declaration->elements[i].Stream == stream)
      declaration->vertex_size += ElementSize(declaration->elements[i].Type);
  return 0;
}

int VYRCloseVertexDeclaration(void* object) {
  auto* declaration = static_cast<VYRIVD*>(object);
  if (declaration == nullptr) return 0;
  // Unregistering and clearing the bindings come first, while the address still belongs to this
  // object; ForgetBinding also empties its built-in slot if it had one.
  VYRDeviceRemoveInterface(declaration);
  vyr::ForgetBinding(declaration);
  if (declaration->declaration != nullptr) declaration->declaration->Release();
  KZFree(declaration->elements);
  KZFree(declaration);
  return 1;
}

int VYREventVertexDeclaration(void* object, DWORD code, KZITEM) {
  if (object == nullptr) return 0;
  if (code == VYROBJEVENT_CLOSE) VYRCloseVertexDeclaration(object);
  return 1;
}

VYRIVD* VYRGetSysVertexDeclaration(DWORD index) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr || index >= VYR_SYS_DECLARATIONS) return nullptr;
  return device->sys_declarations[index];
}

namespace vyr {

// Stops at the first failure and leaves the earlier declarations in the registry, where the
// failing device creation closes them. The layout table must not have more rows than the device
// has slots.
bool CreateSysDeclarations(VYRDEVICE* device) {
  DWORD slot = 0;
  for (const SysLayout& layout : kSysDeclarations) {
    VYRIVD* declaration = CreateSysDeclaration(layout);
    if (declaration == nullptr) return false;
    device->sys_declarations[slot++] = declaration;
  }
  return true;
}

}  // namespace vyr
