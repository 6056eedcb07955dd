// The 32-bit word in front of every packet, the packet size limits and the header mask
// of the game-server connection.
//
// Packet on the wire (little-endian): the word, then the payload.
//   bits 0-11   payload length in bytes (the bytes after the word)
//   bits 12-15  send counter (0 to 15, stamped by the sending socket)
//   bits 16-31  message id
#pragma once

#include <windows.h>

// A packet buffer holds 4096 bytes, word included: the largest packet queued.
constexpr int kNetPacketSize = 4096;
constexpr int kNetHeaderSize = 4;
// A sent packet stays below 4096 bytes, so payloads of 4092 bytes or more are refused.
constexpr int kNetMaxSendPayload = kNetPacketSize - kNetHeaderSize - 1;
// A received packet must fit a packet buffer: a larger declared payload means a broken stream.
constexpr int kNetMaxReceivePayload = kNetPacketSize - kNetHeaderSize;
// One receive takes up to two packets' worth of the stream: the small packets of a busy
// stream cost half the receives.
constexpr int kNetReceiveSize = 2 * kNetPacketSize;
// Reassembly holds a partial packet plus one whole receive.
constexpr int kNetReassemblySize = kNetPacketSize + kNetReceiveSize;

// The header mask: the whole word of every packet on the game-server connection is
// XORed with it (after the counter is stamped when sending, before the fields are read
// when receiving); the payload never is. The game server applies the same mask. It is
// built from the seed 0x2B: four bytes, each the previous one times 5 plus 0x3D (kept
// to 8 bits), shifted in from the right, giving 0x2B14A162.
constexpr DWORD BuildHeaderMask() {
  DWORD mask = 0;
  DWORD byte = 0x2Bu;
  for (int i = 0; i < 4; ++i) {
    mask = (mask << 8) + byte;
    byte = ((byte << 2) + byte + 0x3Du) & 0xFFu;
  }
  return mask;
}
constexpr DWORD kNetHeaderMask = BuildHeaderMask();
static_assert(kNetHeaderMask == 0x2B14A162u, "the mask the game server expects");

struct ShortHeader {
  DWORD word;

  static ShortHeader Read(const BYTE* packet) {
    return ShortHeader{static_cast<DWORD>(packet[0]) | (static_cast<DWORD>(packet[1]) << 8) |
                       (static_cast<DWORD>(packet[2]) << 16) | (static_cast<DWORD>(packet[3]) << 24)};
  }
  void Write(BYTE* packet) const {
    packet[0] = static_cast<BYTE>(word);
    packet[1] = static_cast<BYTE>(word >> 8);
    packet[2] = static_cast<BYTE>(word >> 16);
    packet[3] = static_cast<BYTE>(word >> 24);
  }

  int Length() const { return static_cast<int>(word & 0xFFFu); }
  int Counter() const { return static_cast<int>((word >> 12) & 0xFu); }
  int Id() const { return static_cast<int>(word >> 16); }
  void SetCounter(int counter) { word = (word & ~0xF000u) | ((static_cast<DWORD>(counter) & 0xFu) << 12); }
  void Mask() { word ^= kNetHeaderMask; }

  // What a message builder writes: the id and the payload length, keeping the counter
  // bits already in the buffer (the sending socket stamps them).
  static void Build(BYTE* packet, int id, int length) {
    ShortHeader header = Read(packet);
    header.word = (static_cast<DWORD>(id) << 16) | (header.word & 0xF000u) | (static_cast<DWORD>(length) & 0xFFFu);
    header.Write(packet);
  }
};
static_assert(sizeof(ShortHeader) == 4, "one 32-bit word on the wire");
