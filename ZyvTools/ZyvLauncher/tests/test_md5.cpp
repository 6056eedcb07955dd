// MD5 digests: the RFC 1321 test suite, agreement with OpenSSL's MD5 over every block
// boundary, piecewise feeding, and files read in 1024-byte blocks.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "md5.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Two digits a byte, high half first, so 12 becomes "0c". The bytes must be unsigned: a negative
// value would index outside kHex.
std::string Hex(const unsigned char* bytes, size_t size) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
  }
  return text;
}

// An independent digest to compare with.
std::string OpenSslMd5(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
  return Hex(digest, size);
}

// Bytes of every value, NUL and high bytes included.
std::string MixedBytes(size_t size) {
  std::string bytes(size, '\0');
  // The fixed start value gives the same bytes on every run. The unsigned product wraps at 32
  // bits, and the top byte is taken because the low bits of such a generator repeat after short
  // periods.
  uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(Md5OfStringTest, MatchesTheRfc1321TestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Md5OfString(c.text), c.digest);
  }
}

TEST(Md5OfStringTest, AgreesWithOpenSslAcrossEveryBlockBoundary) {
  // Lengths 0 to 200 cross the padding limits at 55/56 and 119/120 bytes.
  std::string text;
  // The text grows at the end of the loop, so it holds exactly `length` bytes when it is checked.
  // With 55 bytes, the 0x80 mark and the 8-byte length still fill one block of 64; with 56 a
  // second block is needed.
  for (size_t length = 0; length <= 200; ++length) {
    SCOPED_TRACE(length);
    std::string digest = Md5OfString(text.c_str());
    EXPECT_EQ(digest, OpenSslMd5(text));
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The characters run from 33 to 122. A NUL among them would end the text early, as Md5OfString
    // gets a C string.
    text += static_cast<char>('!' + length % 90);
  }
}

TEST(Md5ContextTest, FeedingInPiecesGivesTheDigestOfTheWhole) {
  const std::string bytes = MixedBytes(5000);
  // Pieces just under, at and over the 64-byte block test the carry between calls. 4999 leaves a
  // last piece of a single byte.
  for (size_t piece : {1u, 3u, 63u, 64u, 65u, 1024u, 4999u}) {
    SCOPED_TRACE(piece);
    Md5Context context;
    for (size_t done = 0; done < bytes.size(); done += piece)
      context.Update(bytes.data() + done, std::min(piece, bytes.size() - done));
    unsigned char digest[16];
    context.Final(digest);
    EXPECT_EQ(Hex(digest, 16), OpenSslMd5(bytes));
  }
}

class Md5OfFileTest : public ::testing::Test {
 protected:

  // Must stay declared before folder_, which is initialised from it.
  ScratchFolder scratch_{ScratchFolder::kEnter};
  fs::path folder_ = scratch_.path();
};

TEST_F(Md5OfFileTest, DigestsTheWholeFileWhateverItsSize) {
  fs::create_directories("Meshs/Item");
  // Sizes around the 1024-byte read block, and 4103, which is four full blocks and a rest of 7.
  for (size_t size : {0u, 1u, 1023u, 1024u, 1025u, 4096u + 7u}) {
    SCOPED_TRACE(size);
    const std::string bytes = MixedBytes(size);
    std::ofstream("Meshs/Item/file.bin", std::ios::binary) << bytes;
    EXPECT_EQ(Md5OfFile("Meshs/Item/file.bin"), OpenSslMd5(bytes));
    // The launcher's lists write paths with '\'.
    EXPECT_EQ(Md5OfFile(".\\Meshs\\Item\\file.bin"), OpenSslMd5(bytes));
  }
}

TEST_F(Md5OfFileTest, AFileThatCannotBeReadNeverMatchesADigest) {
  fs::create_directories("Folder");
  for (const char* path : {"missing.bin", "Nowhere\\missing.bin", "Folder"}) {
    SCOPED_TRACE(path);
    std::string digest = Md5OfFile(path);
    // A real digest has 32 digits and this text has 36, so comparing it with a listed digest fails
    // and the file counts as different.
    EXPECT_EQ(digest, "000011112222333344445555666677778888");
    EXPECT_EQ(digest.size(), 36u);
  }
}

}  // namespace
