/*
 * Checks the packet reader and writer at the edges where lengths meet: the payload the header
 * declares, the bytes actually held and the width of a field. Most reader cases work on a buffer
 * whose bytes carry their own offset, so a byte read from beyond the declared payload shows up as
 * a pattern value instead of 0. The writer cases look at the raw packet, where payload offset n
 * stands at byte 4 + n.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "net/messages.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

// A whole packet buffer whose header declares `declared` payload bytes, every payload
// byte (declared or not) 0xA0 + its offset, as stale bytes of a reused buffer would be.
struct Stale {
  explicit Stale(int declared) {
    // The cast wraps at offset 96 (0xA0 + 96 = 256, stored as 0), so the pattern is only distinct
    // at low offsets, where the value checks stay.
    for (int i = 0; i < kNetPacketSize - kNetHeaderSize; ++i) bytes[kNetHeaderSize + i] = static_cast<BYTE>(0xA0 + i);
    ShortHeader::Build(bytes, 9999, declared);
  }
  BYTE bytes[kNetPacketSize] = {};
};

TEST(WireReader, ReadsOnlyWhatTheHeaderDeclaresAndTheBufferHolds) {
  struct Case {
    int declared;
    UINT held;  // bytes handed over, word included
    UINT size;
    DWORD dwordAt0;
  };
  const Case cases[] = {
      {8, kNetPacketSize, 8, 0xA3A2A1A0u},
      {2, kNetPacketSize, 2, 0x0000A1A0u},  // the int's last two bytes were not sent
      {0, kNetPacketSize, 0, 0},
      {8, 4 + 3, 3, 0x00A2A1A0u},  // the buffer ends before the declared payload
      {8, 2, 0, 0},                // not even a whole word
  };
  for (const Case& c : cases) {
    Stale packet(c.declared);
    WireReader reader(packet.bytes, c.held);
    EXPECT_EQ(reader.Size(), c.size) << c.declared << "/" << c.held;
    EXPECT_EQ(reader.Dword(0), c.dwordAt0) << c.declared << "/" << c.held;
    EXPECT_EQ(reader.Byte(c.size), 0) << "the first byte past the payload reads 0";
  }
}

TEST(WireReader, ValuesAreLittleEndianAndSigned) {
  BYTE packet[16] = {};
  ShortHeader::Build(packet, 1, 10);
  // The float takes offsets 6 to 9 and ends exactly at the 10 declared bytes, so it also covers a
  // whole value that touches the payload's end from an unaligned offset.
  const BYTE payload[] = {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F};
  memcpy(packet + 4, payload, sizeof(payload));
  WireReader reader(packet, sizeof(packet));
  EXPECT_EQ(reader.Int(0), -2);
  EXPECT_EQ(reader.Short(0), -2);
  EXPECT_EQ(reader.Word(4), 0x1234);
  EXPECT_FLOAT_EQ(reader.Float(6), 1.0f);
}

TEST(WireReader, TextStopsAtTheFieldThePayloadAndTheTerminator) {
  Stale packet(5);  // 5 payload bytes: A0..A4
  char field[8];
  // The filler proves that the zeros found later were written by Text and were not there before.
  memset(field, 0x55, sizeof(field));
  WireReader(packet.bytes, kNetPacketSize).Text(2, field, sizeof(field));
  EXPECT_EQ(static_cast<BYTE>(field[0]), 0xA2);
  EXPECT_EQ(static_cast<BYTE>(field[2]), 0xA4);
  EXPECT_EQ(field[3], 0) << "past the payload";
  EXPECT_EQ(field[7], 0);

  Stale whole(64);
  char narrow[4];
  WireReader(whole.bytes, kNetPacketSize).Text(0, narrow, sizeof(narrow));
  EXPECT_EQ(static_cast<BYTE>(narrow[2]), 0xA2);
  EXPECT_EQ(narrow[3], 0) << "the field's last byte is always 0";
}

TEST(WireReader, WholeEntriesStopAtTheLastWholeOne) {
  // 108 payload bytes leave 107 after offset 1, which is two entries of 36 with 35 bytes over.
  Stale packet(1 + 2 * 36 + 35);
  WireReader reader(packet.bytes, kNetPacketSize);
  EXPECT_EQ(reader.WholeEntries(1, 255, 36), 2u);
  EXPECT_EQ(reader.WholeEntries(1, 1, 36), 1u);
  EXPECT_EQ(reader.WholeEntries(200, 5, 36), 0u);
  EXPECT_EQ(reader.WholeEntries(1, 5, 0), 0u);
}

TEST(WireReader, ARecordReadZeroesWhatWasNotSent) {
  Stale packet(6);
  WireReader reader(packet.bytes, kNetPacketSize);
  BYTE record[8];
  memset(record, 0xEE, sizeof(record));
  // Offset 2 of 6 payload bytes leaves four to copy, A2 to A5; the other four bytes of the record
  // must lose their 0xEE.
  reader.Read(2, record, sizeof(record));
  const BYTE expected[8] = {0xA2, 0xA3, 0xA4, 0xA5, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(record, expected, sizeof(record)), 0);
  memset(record, 0xEE, sizeof(record));
  reader.Read(9, record, sizeof(record));
  EXPECT_EQ(memcmp(record, expected + 4, 4), 0) << "an offset past the payload reads zeros";
}

TEST(WireWriter, FramesTheMessageWithItsListedLengthAndBoundsEveryWrite) {
  WireWriter writer(MSG_FRIEND_DELETE);  // 21 bytes as sent
  ShortHeader header = ShortHeader::Read(writer.Packet());
  EXPECT_EQ(header.Id(), MSG_FRIEND_DELETE);
  EXPECT_EQ(header.Length(), 21);
  // The text is cut to 20 bytes, offsets 0 to 19. The Dword then covers offsets 19 to 22, of which
  // only 19 and 20 lie in the 21-byte payload, and offset 21 is the first one refused.
  writer.Text(0, "a name longer than twenty-one bytes", 21).Dword(19, 0xFFFFFFFFu).Byte(21, 7);
  EXPECT_EQ(writer.Packet()[4 + 19], 0xFF);
  EXPECT_EQ(writer.Packet()[4 + 20], 0xFF) << "bytes up to the payload's end are written";
  EXPECT_EQ(writer.Packet()[4 + 21], 0) << "nothing past the payload";
  EXPECT_EQ(writer.Packet()[4 + 22], 0);

  WireWriter text(MSG_FRIEND_DELETE);
  text.Text(0, "abc", 3);
  EXPECT_EQ(text.Packet()[4 + 1], 'b');
  EXPECT_EQ(text.Packet()[4 + 2], 0) << "width - 1 bytes at most";

  // A double-byte character that would end past the bound is left out whole.
  WireWriter cut(MSG_FRIEND_DELETE);
  cut.Text(0, "ab\xB0\xA1", 4);
  EXPECT_EQ(cut.Packet()[4 + 1], 'b');
  EXPECT_EQ(cut.Packet()[4 + 2], 0) << "no half character";
}

}  // namespace
