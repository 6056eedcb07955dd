#include <gtest/gtest.h>

#include <cstring>

#include "net/shortheader.h"

namespace {

TEST(NetShortHeader, FieldsAndLittleEndianLayout) {
  struct Case {
    BYTE wire[4];
    int id;
    int counter;
    int length;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 0, 0, 0},
      {{0x05, 0x30, 0x49, 0x1F}, 8009, 3, 5},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 15, 4095},
      {{0xFB, 0x0F, 0x01, 0x00}, 1, 0, 4091},
  };
  for (const Case& c : cases) {
    ShortHeader header = ShortHeader::Read(c.wire);
    EXPECT_EQ(header.Id(), c.id);
    EXPECT_EQ(header.Counter(), c.counter);
    EXPECT_EQ(header.Length(), c.length);
    BYTE written[4] = {};
    header.Write(written);
    EXPECT_EQ(memcmp(written, c.wire, 4), 0);
  }
}

TEST(NetShortHeader, BuildKeepsTheCounterBitsAndStampingKeepsTheRest) {
  BYTE packet[8] = {0x00, 0xA0, 0x00, 0x00};
  ShortHeader::Build(packet, 9302, 0x1234);
  ShortHeader header = ShortHeader::Read(packet);
  EXPECT_EQ(header.Id(), 9302);
  EXPECT_EQ(header.Counter(), 10) << "the builder leaves bits 12-15 alone";
  EXPECT_EQ(header.Length(), 0x234) << "the length keeps 12 bits";

  for (int counter : {0, 7, 15, 16, 17}) {
    ShortHeader stamped = header;
    stamped.SetCounter(counter);
    EXPECT_EQ(stamped.Counter(), counter & 0xF);
    EXPECT_EQ(stamped.Id(), 9302);
    EXPECT_EQ(stamped.Length(), 0x234);
  }
}

TEST(NetShortHeader, MaskIsFixedAndReversible) {
  EXPECT_EQ(kNetHeaderMask, 0x2B14A162u);
  EXPECT_EQ(BuildHeaderMask(), kNetHeaderMask) << "the same mask every time it is built";
  ShortHeader header{0x1F493005u};
  header.Mask();
  EXPECT_EQ(header.word, 0x1F493005u ^ 0x2B14A162u);
  header.Mask();
  EXPECT_EQ(header.word, 0x1F493005u);
}

}  // namespace
