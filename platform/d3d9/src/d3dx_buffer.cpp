#include "d3dx_buffer.h"

#include <cstring>
#include <new>
#include <vector>

namespace bxd3d9 {
namespace {

class Buffer final : public ID3DXBuffer {
 public:
  explicit Buffer(size_t size) : bytes_(size) {}

  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    if (--references_ > 0) return references_;
    delete this;
    return 0;
  }
  LPVOID GetBufferPointer() override { return bytes_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(bytes_.size()); }

 private:
  ~Buffer() = default;

  std::vector<BYTE> bytes_;
  ULONG references_ = 1;
};

}  // namespace

ID3DXBuffer* CreateD3DXBuffer(const void* data, size_t size) {
  auto* buffer = new (std::nothrow) Buffer(size);
  if (buffer != nullptr && size > 0) std::memcpy(buffer->GetBufferPointer(), data, size);
  return buffer;
}

ID3DXBuffer* CreateMessageBuffer(const std::string& messages) {
  if (messages.empty()) return nullptr;
  return CreateD3DXBuffer(messages.c_str(), messages.size() + 1);
}

}  // namespace bxd3d9
