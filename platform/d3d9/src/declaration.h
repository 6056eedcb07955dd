// Vertex layouts: declarations and flexible vertex formats turned into the GL
// vertex arrays that fixed-function drawing reads.
#pragma once

#include <array>
#include <vector>

#include "device_object.h"
#include "gl_api.h"

namespace bxd3d9 {

constexpr UINT kMaxStreams = 16;
constexpr UINT kMaxTextureSets = 8;

// One vertex array of fixed-function drawing.
struct VertexFeed {
  enum Kind : BYTE { kPosition, kNormal, kDiffuse, kSpecular, kTexCoord };
  Kind kind;
  BYTE set;  // texture coordinate set of kTexCoord
  GLint size;
  GLenum type;
  WORD stream;
  WORD offset;
};

struct VertexLayout {
  std::vector<VertexFeed> feeds;
  bool has_position = false;
  bool pretransformed = false;  // POSITIONT: x and y in pixels, z the depth, w = 1 / rhw
  bool has_normal = false;
  bool has_diffuse = false;
  bool has_specular = false;
  DWORD streams = 0;  // bit per stream the layout reads
  // Bytes each vertex reads from the start of its slot in each stream.
  std::array<UINT, kMaxStreams> extent{};
};

// Bytes of a D3DDECLTYPE; 0 for the end type and unknown types.
UINT DeclarationTypeSize(BYTE type);

// Checks a declaration (up to its end marker) and builds its layout.
// D3DERR_INVALIDCALL for an
// element this device cannot read (bad stream, type, method or usage, a repeated
// usage, POSITION with POSITIONT, no end marker within MAXD3DDECLLENGTH elements, or a
// type that fixed-function drawing cannot take for its usage).
HRESULT BuildLayout(const D3DVERTEXELEMENT9* source, VertexLayout* layout);
// False for a position kind or texture count that does not exist.
bool BuildLayoutFromFvf(DWORD fvf, VertexLayout* layout);

class VertexDeclaration final : public IDirect3DVertexDeclaration9, public DeviceObject {
 public:
  static HRESULT Create(Device& device, const D3DVERTEXELEMENT9* source, VertexDeclaration** out);

  BXD3D9_DEVICE_OBJECT_REFERENCES

  const VertexLayout& layout() const { return layout_; }

 private:
  explicit VertexDeclaration(Device& device);
  ~VertexDeclaration() override = default;

  VertexLayout layout_;
};

}  // namespace bxd3d9
