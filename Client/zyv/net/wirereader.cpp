#include "net/wirereader.h"

#include <cstring>

#include "net/shortheader.h"

WireReader::WireReader(const BYTE* packet, UINT length) : m_pPayload(nullptr), m_nSize(0) {
  if (packet == nullptr || length < static_cast<UINT>(kNetHeaderSize)) return;
  // The length field is bits 0-11, read byte by byte: a whole-word load right after
  // the queue's short copy of the packet waits on that copy's overlapping stores, which
  // showed as the receive pump's largest cost.
  UINT declared = packet[0] | ((packet[1] & 0x0Fu) << 8);
  UINT held = length - kNetHeaderSize;
  m_pPayload = packet + kNetHeaderSize;
  m_nSize = declared < held ? declared : held;
}

bool WireReader::Holds(UINT offset, UINT count) const { return offset <= m_nSize && count <= m_nSize - offset; }

BYTE WireReader::Byte(UINT offset) const { return offset < m_nSize ? m_pPayload[offset] : 0; }

WORD WireReader::Word(UINT offset) const {
  return static_cast<WORD>(Byte(offset) | (Byte(offset + 1) << 8));
}

DWORD WireReader::Dword(UINT offset) const {
  return static_cast<DWORD>(Byte(offset)) | (static_cast<DWORD>(Byte(offset + 1)) << 8) |
         (static_cast<DWORD>(Byte(offset + 2)) << 16) | (static_cast<DWORD>(Byte(offset + 3)) << 24);
}

float WireReader::Float(UINT offset) const {
  DWORD bits = Dword(offset);
  float value;
  memcpy(&value, &bits, sizeof(value));
  return value;
}

void WireReader::Text(UINT offset, char* destination, UINT width) const {
  if (destination == nullptr || width == 0) return;
  memset(destination, 0, width);
  for (UINT i = 0; i + 1 < width; ++i) {
    BYTE byte = Byte(offset + i);
    if (byte == 0) break;
    destination[i] = static_cast<char>(byte);
  }
}

void WireReader::Read(UINT offset, void* destination, UINT count) const {
  UINT held = offset < m_nSize ? m_nSize - offset : 0;
  if (held > count) held = count;
  if (held > 0) memcpy(destination, m_pPayload + offset, held);
  memset(static_cast<BYTE*>(destination) + held, 0, count - held);
}

UINT WireReader::WholeEntries(UINT offset, UINT count, UINT item) const {
  if (item == 0 || offset > m_nSize) return 0;
  UINT fit = (m_nSize - offset) / item;
  return count < fit ? count : fit;
}
