/*
 * Fills a packet field by field within the payload length fixed at construction. The multi-byte
 * setters go down to single-byte writes, so a value that straddles the payload's end is written in
 * part, while a raw block that does not fit is dropped whole.
 */
#include "net/wirewriter.h"

#include <cstring>

#include "net/messages.h"
#include "shell/bytetext.h"

WireWriter::WireWriter(WORD id) : m_nSize(0) {
  memset(m_abPacket, 0, sizeof(m_abPacket));
  const message::Info* info = message::Find(id);
  // An id the list does not know, or one without a positive sent length, leaves the size at 0: the
  // header declares no payload and each field write is dropped.
  if (info != nullptr && info->sent > 0) m_nSize = static_cast<UINT>(info->sent);
  ShortHeader::Build(m_abPacket, id, static_cast<int>(m_nSize));
}

WireWriter& WireWriter::Byte(UINT offset, BYTE value) {
  if (Fits(offset, 1)) m_abPacket[kNetHeaderSize + offset] = value;
  return *this;
}

WireWriter& WireWriter::Word(UINT offset, WORD value) {
  Byte(offset, static_cast<BYTE>(value));
  return Byte(offset + 1, static_cast<BYTE>(value >> 8));
}

WireWriter& WireWriter::Dword(UINT offset, DWORD value) {
  for (UINT i = 0; i < 4; ++i) Byte(offset + i, static_cast<BYTE>(value >> (8 * i)));
  return *this;
}

WireWriter& WireWriter::Float(UINT offset, float value) {
  DWORD bits;
  memcpy(&bits, &value, sizeof(bits));
  return Dword(offset, bits);
}

WireWriter& WireWriter::Text(UINT offset, const char* text, UINT width) {
  if (text == nullptr || width == 0) return *this;
  const size_t length = WholeCharacterBytes(text, width - 1);
  for (size_t i = 0; i < length; ++i) Byte(offset + static_cast<UINT>(i), static_cast<BYTE>(text[i]));
  return *this;
}

WireWriter& WireWriter::Bytes(UINT offset, const BYTE* bytes, UINT count) {
  if (bytes != nullptr && Fits(offset, count)) memcpy(m_abPacket + kNetHeaderSize + offset, bytes, count);
  return *this;
}
