// Feeds arbitrary byte streams, in arbitrary pieces, through the receive side of the
// packet framing: reassembly and extraction must never read or write outside their
// buffers, whatever a server sends.
#include <cstdint>
#include <cstring>

#include "net/netstreamsocket.h"

namespace {

class FuzzedSocket : public NetStreamSocket {
 public:
  // Puts `count` bytes where a completed receive leaves them, and appends them.
  bool Receive(const uint8_t* bytes, int count) {
    memcpy(m_abRecvBuffer, bytes, static_cast<size_t>(count));
    return AppendReceived(count);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static FuzzedSocket* socket = new FuzzedSocket();  // large; built once
  bool scramble = (data[0] & 1) != 0;
  ++data;
  --size;
  static BYTE packet[kNetPacketSize];
  while (size > 0) {
    // Each piece: one byte of length (scaled), then that many bytes of stream.
    int count = 1 + data[0] * 17 % kNetPacketSize;
    ++data;
    --size;
    if (static_cast<size_t>(count) > size) count = static_cast<int>(size);
    if (count == 0) break;
    if (socket->Receive(data, count)) {
      NetExtract result;
      while ((result = socket->ExtractPacket(packet, scramble)) == NetExtract::kPacket) {
      }
    }
    data += count;
    size -= static_cast<size_t>(count);
  }
  return 0;
}
