/*
 * Holds the reads that need more than one load: text fields, records the payload cuts short, and
 * the count of list entries that arrived whole.
 */
#include "net/wirereader.h"

#include <cstring>

void WireReader::Text(UINT offset, char* destination, UINT width) const {
  if (destination == nullptr || width == 0) return;
  memset(destination, 0, width);
  for (UINT i = 0; i + 1 < width; ++i) {
    BYTE byte = Byte(offset + i);
    if (byte == 0) break;
    destination[i] = static_cast<char>(byte);
  }
}

void WireReader::ReadPart(UINT offset, void* destination, UINT count) const {
  UINT held = offset < m_nSize ? m_nSize - offset : 0;
  if (held > count) held = count;
  // With nothing held the payload pointer is not used; a reader built on a null packet has none.
  if (held > 0) memcpy(destination, m_pPayload + offset, held);
  memset(static_cast<BYTE*>(destination) + held, 0, count - held);
}

UINT WireReader::WholeEntries(UINT offset, UINT count, UINT item) const {
  if (item == 0 || offset > m_nSize) return 0;
  UINT fit = (m_nSize - offset) / item;
  return count < fit ? count : fit;
}
