/*
 * Turns vertex element lists and flexible vertex format codes into a VertexLayout: the arrays
 * fixed-function drawing reads, their GL formats, and the bytes used in each stream. BuildLayout
 * walks and checks a caller's element list, while BuildLayoutFromFvf works out the offsets itself
 * and places everything in stream 0. Both add arrays through AddFeed and record stream use through
 * Occupy. Both also fill a local layout and move it out at the end, so a failed call leaves the
 * caller's layout untouched.
 */
#include "declaration.h"

#include <algorithm>
#include <new>

#include "device.h"

namespace bxd3d9 {
namespace {

// An element with this stream number closes the list; its type must then be D3DDECLTYPE_UNUSED.
constexpr WORD kEndStream = 0xFF;

struct GlFormat {
  GLint size;
  GLenum type;
};

// Relies on D3DDECLTYPE_FLOAT1 to FLOAT4 being 0 to 3, so type + 1 is the component count. Too few
// components fail, but extra ones are cut off: FLOAT4 with a largest of 3 gives size 3, and GL
// skips the fourth float.
bool FloatFormat(BYTE type, GLint smallest, GLint largest, GlFormat* format) {
  if (type > D3DDECLTYPE_FLOAT4) return false;
  GLint size = type + 1;
  if (size < smallest) return false;
  *format = {std::min(size, largest), GL_FLOAT};
  return true;
}

bool ShortFormat(BYTE type, GlFormat* format) {
  if (type == D3DDECLTYPE_SHORT2)
    *format = {2, GL_SHORT};
  else if (type == D3DDECLTYPE_SHORT4)
    *format = {4, GL_SHORT};
  else
    return false;
  return true;
}

// The GL array format that fixed-function drawing can take for `type` as `kind`.
bool FeedFormat(VertexFeed::Kind kind, BYTE type, GlFormat* format) {
  switch (kind) {
    case VertexFeed::kPosition:
      return FloatFormat(type, 2, 4, format) || ShortFormat(type, format);
    case VertexFeed::kNormal:
      return type == D3DDECLTYPE_FLOAT3 && FloatFormat(type, 3, 3, format);
    case VertexFeed::kDiffuse:
    case VertexFeed::kSpecular: {
      // Secondary colours take three components only.
      GLint largest = kind == VertexFeed::kDiffuse ? 4 : 3;
      // A D3DCOLOR lies in memory as B, G, R, A. GL takes GL_BGRA in place of the component count
      // to read that order; a plain 4 would swap red and blue.
      if (type == D3DDECLTYPE_D3DCOLOR) {
        *format = {GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
      }
      if (type == D3DDECLTYPE_UBYTE4N) {
        *format = {largest, GL_UNSIGNED_BYTE};
        return true;
      }
      return FloatFormat(type, 3, largest, format);
    }
    case VertexFeed::kTexCoord:
      return FloatFormat(type, 1, 4, format) || ShortFormat(type, format);
  }
  return false;
}

// The fixed-function array an element feeds; false for elements only shaders read.
bool FeedKind(BYTE usage, BYTE index, VertexFeed::Kind* kind) {
  switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
      *kind = VertexFeed::kPosition;
      // A higher index is no error: the element simply feeds no fixed-function array. *kind is
      // written even then, so it means something only when the result is true.
      return index == 0;
    case D3DDECLUSAGE_NORMAL:
      *kind = VertexFeed::kNormal;
      return index == 0;
    case D3DDECLUSAGE_COLOR:
      *kind = index == 0 ? VertexFeed::kDiffuse : VertexFeed::kSpecular;
      return index < 2;
    case D3DDECLUSAGE_TEXCOORD:
      *kind = VertexFeed::kTexCoord;
      return index < kMaxTextureSets;
    default:
      return false;
  }
}

void MarkFeed(VertexLayout& layout, VertexFeed::Kind kind) {
  switch (kind) {
    case VertexFeed::kPosition:
      layout.has_position = true;
      break;
    case VertexFeed::kNormal:
      layout.has_normal = true;
      break;
    case VertexFeed::kDiffuse:
      layout.has_diffuse = true;
      break;
    case VertexFeed::kSpecular:
      layout.has_specular = true;
      break;
    case VertexFeed::kTexCoord:
      break;
  }
}

// False, with the layout unchanged, when fixed-function drawing cannot take the type for this
// kind.
bool AddFeed(VertexLayout& layout, VertexFeed::Kind kind, BYTE set, BYTE type, WORD stream, WORD offset) {
  GlFormat format{};
  if (!FeedFormat(kind, type, &format)) return false;
  layout.feeds.push_back(VertexFeed{kind, set, format.size, format.type, stream, offset});
  MarkFeed(layout, kind);
  return true;
}

// Keeps the furthest end seen in the stream, so elements may come in any order: a FLOAT2 at offset
// 12 raises the extent to 20. The stream must be below kMaxStreams, since it indexes the array.
void Occupy(VertexLayout& layout, WORD stream, UINT end) {
  layout.streams |= 1u << stream;
  layout.extent[stream] = std::max(layout.extent[stream], end);
}

}  // namespace

UINT DeclarationTypeSize(BYTE type) {
  // Indexed by the D3DDECLTYPE value, so the entries must stay in the order of that enum.
  static constexpr BYTE kSizes[D3DDECLTYPE_UNUSED] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
  return type < D3DDECLTYPE_UNUSED ? kSizes[type] : 0;
}

HRESULT BuildLayout(const D3DVERTEXELEMENT9* source, VertexLayout* layout) {
  if (source == nullptr || layout == nullptr) return D3DERR_INVALIDCALL;
  VertexLayout built;
  std::vector<WORD> usages;
  bool position = false;
  for (UINT i = 0;; ++i) {
    // Tested before the element is read, so a list without an end marker is not followed past
    // index MAXD3DDECLLENGTH. That index itself is allowed, for the marker after a full list.
    if (i > MAXD3DDECLLENGTH) return D3DERR_INVALIDCALL;
    const D3DVERTEXELEMENT9& element = source[i];
    if (element.Stream == kEndStream) {
      if (element.Type != D3DDECLTYPE_UNUSED) return D3DERR_INVALIDCALL;
      break;
    }
    if (element.Stream >= kMaxStreams || element.Type >= D3DDECLTYPE_UNUSED ||
        element.Method != D3DDECLMETHOD_DEFAULT || element.Usage > D3DDECLUSAGE_SAMPLE)
      return D3DERR_INVALIDCALL;
    // Usage and index packed into one key for the duplicate check: D3DDECLUSAGE_COLOR (10) with
    // index 1 becomes 0x0A01.
    WORD usage = static_cast<WORD>(element.Usage << 8 | element.UsageIndex);
    if (std::find(usages.begin(), usages.end(), usage) != usages.end()) return D3DERR_INVALIDCALL;
    usages.push_back(usage);
    position |= element.Usage == D3DDECLUSAGE_POSITION;
    built.pretransformed |= element.Usage == D3DDECLUSAGE_POSITIONT;
    if (element.Usage == D3DDECLUSAGE_POSITIONT && element.Type != D3DDECLTYPE_FLOAT4) return D3DERR_INVALIDCALL;
    // Done for shader-only elements too, so the extent covers bytes that no feed mentions.
    Occupy(built, element.Stream, element.Offset + DeclarationTypeSize(element.Type));
    VertexFeed::Kind kind;
    if (FeedKind(element.Usage, element.UsageIndex, &kind) &&
        !AddFeed(built, kind, element.UsageIndex, element.Type, element.Stream, element.Offset))
      return D3DERR_INVALIDCALL;
  }
  // Has to wait for the end of the list, as the two position usages can appear in either order.
  if (position && built.pretransformed) return D3DERR_INVALIDCALL;
  *layout = std::move(built);
  return D3D_OK;
}

bool BuildLayoutFromFvf(DWORD fvf, VertexLayout* layout) {
  VertexLayout built;
  WORD offset = 0;
  // Adds an array at the running offset and steps past it, so the calls below must follow the
  // order in which the format stores its components. AddFeed's result can be ignored because
  // FeedFormat accepts each type passed here.
  auto add = [&](VertexFeed::Kind kind, BYTE set, BYTE type) {
    AddFeed(built, kind, set, type, 0, offset);
    offset = static_cast<WORD>(offset + DeclarationTypeSize(type));
  };
  DWORD position = fvf & D3DFVF_POSITION_MASK;
  switch (position) {
    case 0:
      break;
    case D3DFVF_XYZ:
      add(VertexFeed::kPosition, 0, D3DDECLTYPE_FLOAT3);
      break;
    case D3DFVF_XYZRHW:
      add(VertexFeed::kPosition, 0, D3DDECLTYPE_FLOAT4);
      built.pretransformed = true;
      break;
    case D3DFVF_XYZW:
      add(VertexFeed::kPosition, 0, D3DDECLTYPE_FLOAT4);
      break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
      // Blend weights follow the position; fixed-function drawing does not blend.
      add(VertexFeed::kPosition, 0, D3DDECLTYPE_FLOAT3);
      // The position codes rise by 2 per weight from D3DFVF_XYZRHW (4). D3DFVF_XYZB3 is 10, so (10
      // - 4) / 2 = 3 weights are skipped, 12 bytes, and the next component starts at 24.
      offset = static_cast<WORD>(offset + 4 * ((position - D3DFVF_XYZRHW) / 2));
      break;
    default:
      return false;
  }
  if (fvf & D3DFVF_NORMAL) add(VertexFeed::kNormal, 0, D3DDECLTYPE_FLOAT3);
  // Point size feeds no array, but its four bytes must be skipped or the colours after it would be
  // read from the wrong place.
  if (fvf & D3DFVF_PSIZE) offset = static_cast<WORD>(offset + 4);
  if (fvf & D3DFVF_DIFFUSE) add(VertexFeed::kDiffuse, 0, D3DDECLTYPE_D3DCOLOR);
  if (fvf & D3DFVF_SPECULAR) add(VertexFeed::kSpecular, 1, D3DDECLTYPE_D3DCOLOR);
  DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (sets > kMaxTextureSets) return false;
  // Indexed by the two-bit size code each set has from bit 16 up. Code 0 means two floats, hence
  // the order: with bits 16 to 19 equal to 0100, set 0 is FLOAT2 and set 1 is FLOAT3.
  static constexpr BYTE kSetTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT1};
  for (DWORD set = 0; set < sets; ++set)
    add(VertexFeed::kTexCoord, static_cast<BYTE>(set), kSetTypes[(fvf >> (16 + 2 * set)) & 3]);
  // The extent is the full vertex, skipped weights and point size included: position, diffuse and
  // one FLOAT2 set give 12 + 4 + 8 = 24. An empty format leaves stream 0 unmarked.
  if (offset > 0) Occupy(built, 0, offset);
  *layout = std::move(built);
  return true;
}

HRESULT VertexDeclaration::Create(Device& device, const D3DVERTEXELEMENT9* source, VertexDeclaration** out) {
  VertexLayout layout;
  HRESULT result = BuildLayout(source, &layout);
  if (FAILED(result)) return result;
  auto* declaration = new (std::nothrow) VertexDeclaration(device);
  if (declaration == nullptr) return E_OUTOFMEMORY;
  declaration->layout_ = std::move(layout);
  *out = declaration;
  return D3D_OK;
}

VertexDeclaration::VertexDeclaration(Device& device) : DeviceObject(device, Owner::kCaller, false) {}

}  // namespace bxd3d9
