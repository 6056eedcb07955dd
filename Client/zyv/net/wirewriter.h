// Builds one outgoing message in its own zeroed 4096-byte packet buffer: the header word
// with the message's payload length from net/messagelist.h, then the payload fields.
// Writes are bounded by that length; every byte not written stays 0.
#pragma once

#include <windows.h>

#include "net/shortheader.h"

class WireWriter {
 public:
  // Starts message `id` with the payload length the message list gives for it as sent.
  explicit WireWriter(WORD id);
  WireWriter(const WireWriter&) = delete;
  WireWriter& operator=(const WireWriter&) = delete;

  WireWriter& Byte(UINT offset, BYTE value);
  WireWriter& Word(UINT offset, WORD value);
  WireWriter& Dword(UINT offset, DWORD value);
  WireWriter& Int(UINT offset, INT value) { return Dword(offset, static_cast<DWORD>(value)); }
  WireWriter& Float(UINT offset, float value);
  // Copies the text into the field char[width] at `offset`: at most width - 1 bytes, up to
  // its terminator and ending on a whole character; the field's last byte stays 0. A null
  // text leaves the field zeroed.
  WireWriter& Text(UINT offset, const char* text, UINT width);
  // Copies `count` bytes as they are.
  WireWriter& Bytes(UINT offset, const BYTE* bytes, UINT count);

  BYTE* Packet() { return m_abPacket; }
  UINT Size() const { return m_nSize; }
  UINT Length() const { return m_nSize + kNetHeaderSize; }

 private:
  bool Fits(UINT offset, UINT count) const { return offset <= m_nSize && count <= m_nSize - offset; }

  BYTE m_abPacket[kNetPacketSize];
  UINT m_nSize;
};
