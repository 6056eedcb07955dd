// Feeds arbitrary byte streams, in arbitrary pieces, through the receive side of the
// packet framing: reassembly, cutting the whole packets into the receive queue and
// popping them must never read or write outside their buffers, whatever a server sends.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/netconnection.h"

namespace {

// The longest piece: with the packet held before it, it finishes at most as many packets
// (of 5 bytes at least) as the queue holds.
constexpr int kMostPiece = 5 * (ReceiveQueue::kMostWaiting - 1);

class FuzzedConnection : public NetConnection {
 public:
  // An open socket, never connected: received bytes are taken only while one is open.
  bool Open() { return CreateTcp(); }
  // Puts `count` bytes where a completed receive leaves them, and queues what they finish.
  void Receive(const uint8_t* bytes, int count, bool scramble) {
    m_nScramble = scramble ? 1 : 0;
    memcpy(m_abRecvBuffer, bytes, static_cast<size_t>(count));
    QueueReceived(count);
  }
  // Pops every queued packet; each must be one the framing allows.
  void Drain() {
    BYTE packet[kNetPacketSize];
    int id = 0;
    int length = 0;
    while (PopPacket(&id, packet, &length)) {
      if (length < kNetHeaderSize + 1 || length > kNetPacketSize) abort();
      if (ShortHeader::Read(packet).Length() + kNetHeaderSize != length) abort();
    }
  }
};

FuzzedConnection* Connection() {
  static FuzzedConnection* connection = [] {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) abort();
    auto* made = new FuzzedConnection();  // large; built once
    if (!made->Open()) abort();
    return made;
  }();
  return connection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FuzzedConnection* connection = Connection();
  bool scramble = (data[0] & 1) != 0;
  ++data;
  --size;
  while (size > 0) {
    // Each piece: one byte of length (scaled), then that many bytes of stream. A piece
    // finishes fewer packets than the queue holds, so draining after each keeps it from
    // filling: a full queue waits for the network thread's reads, which there are none of.
    int count = 1 + data[0] * 17 % kMostPiece;
    ++data;
    --size;
    if (static_cast<size_t>(count) > size) count = static_cast<int>(size);
    if (count == 0) break;
    connection->Receive(data, count, scramble);
    connection->Drain();
    data += count;
    size -= static_cast<size_t>(count);
  }
  return 0;
}
