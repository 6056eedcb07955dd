// ID3DXBuffer: a block of bytes handed to the caller.
#pragma once

#include <d3dx9shader.h>

#include <string>

namespace bxd3d9 {

// Null when memory runs out.
ID3DXBuffer* CreateD3DXBuffer(const void* data, size_t size);
// Compiler messages as a buffer holding the zero-terminated text; null for no text.
ID3DXBuffer* CreateMessageBuffer(const std::string& messages);

}  // namespace bxd3d9
