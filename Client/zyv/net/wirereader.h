// Reads the payload of one received packet. Every read is bounded by the payload the
// header declares and by the bytes actually held: a field the server did not send reads
// as 0, and nothing past the payload is ever touched.
#pragma once

#include <windows.h>

#include <cstring>

#include "net/shortheader.h"

class WireReader {
 public:
  // `packet` is a whole packet as popped (the header word first), `length` its bytes.
  // Inline, as the whole-record read below: the match moves are read at the receive
  // pump's rate, and a handler that sees both can keep the record in registers.
  WireReader(const BYTE* packet, UINT length) : m_pPayload(nullptr), m_nSize(0) {
    if (packet == nullptr || length < static_cast<UINT>(kNetHeaderSize)) return;
    // The length field is bits 0-11, read byte by byte: a whole-word load right after
    // the queue's short copy of the packet waits on that copy's overlapping stores, which
    // showed as the receive pump's largest cost.
    UINT declared = packet[0] | ((packet[1] & 0x0Fu) << 8);
    UINT held = length - kNetHeaderSize;
    m_pPayload = packet + kNetHeaderSize;
    m_nSize = declared < held ? declared : held;
  }

  // Payload bytes that can be read.
  UINT Size() const { return m_nSize; }
  // True when bytes [offset, offset + count) were all sent.
  bool Holds(UINT offset, UINT count) const { return offset <= m_nSize && count <= m_nSize - offset; }

  // Little-endian values at a payload offset; each byte past the payload reads as 0.
  // A value sent whole is one load (the wire and the host are both little-endian).
  BYTE Byte(UINT offset) const { return offset < m_nSize ? m_pPayload[offset] : 0; }
  WORD Word(UINT offset) const { return Value<WORD>(offset); }
  SHORT Short(UINT offset) const { return static_cast<SHORT>(Word(offset)); }
  DWORD Dword(UINT offset) const { return Value<DWORD>(offset); }
  INT Int(UINT offset) const { return static_cast<INT>(Dword(offset)); }
  float Float(UINT offset) const { return Value<float>(offset); }

  // Copies the text field char[width] at `offset` into `destination` (width bytes): up to
  // its terminator, at most width - 1 bytes and never past the payload; the rest of the
  // destination is zeroed, so its last byte is always 0.
  void Text(UINT offset, char* destination, UINT width) const;

  // Copies the `count` payload bytes from `offset` into `destination` (a wire record of
  // that size): the bytes past the payload are zeroed, as single fields read.
  void Read(UINT offset, void* destination, UINT count) const {
    if (Holds(offset, count)) {
      memcpy(destination, m_pPayload + offset, count);
    } else {
      ReadPart(offset, destination, count);
    }
  }

  // How many of `count` entries of `item` bytes starting at `offset` were sent whole.
  UINT WholeEntries(UINT offset, UINT count, UINT item) const;

 private:
  template <typename T>
  T Value(UINT offset) const {
    if (!Holds(offset, sizeof(T))) return ValuePart<T>(offset);
    T value;
    memcpy(&value, m_pPayload + offset, sizeof(value));
    return value;
  }
  // Kept out of line: a value whose address goes to ReadPart lives in memory, and the
  // handlers' values sent whole then stay in registers.
  template <typename T>
  __attribute__((noinline)) T ValuePart(UINT offset) const {
    T value;
    ReadPart(offset, &value, sizeof(value));
    return value;
  }
  // Read of a record the payload ends inside (or before).
  void ReadPart(UINT offset, void* destination, UINT count) const;

  const BYTE* m_pPayload;
  UINT m_nSize;
};
