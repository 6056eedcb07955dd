#include "md5.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

const char* const kMd5UnreadableFile = "000011112222333344445555666677778888";

namespace {

// Per-step shift amounts of the four rounds.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The sine table: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kReadBlock = 1024;

inline uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

std::string TextForm(const uint8_t abDigest[16]) {
  static const char kHex[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    text[2 * i] = kHex[abDigest[i] >> 4];
    text[2 * i + 1] = kHex[abDigest[i] & 0x0f];
  }
  return text;
}

}  // namespace

Md5Context::Md5Context()
    : m_adwState{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_qwBitCount(0), m_abBlock{} {}

void Md5Context::Transform(const uint8_t* pBlock) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) {
    words[i] = static_cast<uint32_t>(pBlock[4 * i]) | static_cast<uint32_t>(pBlock[4 * i + 1]) << 8 |
               static_cast<uint32_t>(pBlock[4 * i + 2]) << 16 | static_cast<uint32_t>(pBlock[4 * i + 3]) << 24;
  }
  uint32_t a = m_adwState[0], b = m_adwState[1], c = m_adwState[2], d = m_adwState[3];
  // One step: mix in the round's function of b, c, d and one message word, rotate
  // the four state words.
  auto step = [&](int i, uint32_t f, int word) {
    uint32_t next = b + RotateLeft(a + f + kSine[i] + words[word], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  };
  for (int i = 0; i < 16; ++i) step(i, (b & c) | (~b & d), i);
  for (int i = 16; i < 32; ++i) step(i, (d & b) | (~d & c), (5 * i + 1) % 16);
  for (int i = 32; i < 48; ++i) step(i, b ^ c ^ d, (3 * i + 5) % 16);
  for (int i = 48; i < 64; ++i) step(i, c ^ (b | ~d), (7 * i) % 16);
  m_adwState[0] += a;
  m_adwState[1] += b;
  m_adwState[2] += c;
  m_adwState[3] += d;
}

void Md5Context::Update(const void* pData, size_t nBytes) {
  const uint8_t* bytes = static_cast<const uint8_t*>(pData);
  size_t used = static_cast<size_t>((m_qwBitCount >> 3) & 63);
  m_qwBitCount += static_cast<uint64_t>(nBytes) << 3;
  if (used > 0) {
    size_t take = nBytes < 64 - used ? nBytes : 64 - used;
    memcpy(m_abBlock + used, bytes, take);
    bytes += take;
    nBytes -= take;
    if (used + take < 64) return;
    Transform(m_abBlock);
  }
  for (; nBytes >= 64; bytes += 64, nBytes -= 64) Transform(bytes);
  memcpy(m_abBlock, bytes, nBytes);
}

void Md5Context::Final(uint8_t abDigest[16]) {
  // Padding: one bit, zeros up to 56 bytes mod 64, then the bit count, low byte first.
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(m_qwBitCount >> (8 * i));
  static const uint8_t kPadding[64] = {0x80};
  size_t used = static_cast<size_t>((m_qwBitCount >> 3) & 63);
  Update(kPadding, used < 56 ? 56 - used : 120 - used);
  Update(length, 8);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) abDigest[4 * i + j] = static_cast<uint8_t>(m_adwState[i] >> (8 * j));
  memset(m_adwState, 0, sizeof(m_adwState));
  memset(m_abBlock, 0, sizeof(m_abBlock));
  m_qwBitCount = 0;
}

std::string Md5OfString(const char* pszText) {
  Md5Context context;
  context.Update(pszText, strlen(pszText));
  uint8_t digest[16];
  context.Final(digest);
  return TextForm(digest);
}

std::string Md5OfFile(const char* pszPath) {
  FILE* file = fopen(BxHostPath(pszPath).c_str(), "rb");
  if (file == nullptr) return kMd5UnreadableFile;
  Md5Context context;
  uint8_t block[kReadBlock];
  size_t count;
  while ((count = fread(block, 1, sizeof(block), file)) > 0) context.Update(block, count);
  // A read that fails (a folder, a device error) must not pass for a short file.
  bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) return kMd5UnreadableFile;
  uint8_t digest[16];
  context.Final(digest);
  return TextForm(digest);
}
