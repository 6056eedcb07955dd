// Reads the payload of one received packet. Every read is bounded by the payload the
// header declares and by the bytes actually held: a field the server did not send reads
// as 0, and nothing past the payload is ever touched.
#pragma once

#include <windows.h>

class WireReader {
 public:
  // `packet` is a whole packet as popped (the header word first), `length` its bytes.
  WireReader(const BYTE* packet, UINT length);

  // Payload bytes that can be read.
  UINT Size() const { return m_nSize; }
  // True when bytes [offset, offset + count) were all sent.
  bool Holds(UINT offset, UINT count) const;

  // Little-endian values at a payload offset; each byte past the payload reads as 0.
  BYTE Byte(UINT offset) const;
  WORD Word(UINT offset) const;
  SHORT Short(UINT offset) const { return static_cast<SHORT>(Word(offset)); }
  DWORD Dword(UINT offset) const;
  INT Int(UINT offset) const { return static_cast<INT>(Dword(offset)); }
  float Float(UINT offset) const;

  // Copies the text field char[width] at `offset` into `destination` (width bytes): up to
  // its terminator, at most width - 1 bytes and never past the payload; the rest of the
  // destination is zeroed, so its last byte is always 0.
  void Text(UINT offset, char* destination, UINT width) const;

  // Copies the `count` payload bytes from `offset` into `destination` (a wire record of
  // that size): the bytes past the payload are zeroed, as single fields read.
  void Read(UINT offset, void* destination, UINT count) const;

  // How many of `count` entries of `item` bytes starting at `offset` were sent whole.
  UINT WholeEntries(UINT offset, UINT count, UINT item) const;

 private:
  const BYTE* m_pPayload;
  UINT m_nSize;
};
