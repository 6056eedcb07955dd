// MD5 digests (RFC 1321) of texts and files, in the launcher's text form: the 16 digest
// bytes in output order as 32 lower-case hexadecimal digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What Md5OfFile answers for a file it cannot read. It is 36 characters long, so it
// never equals a digest, and a missing or locked file always counts as different.
extern const char* const kMd5UnreadableFile;

// The running state of one digest. Final() wipes it.
class Md5Context {
 public:
  Md5Context();
  void Update(const void* pData, size_t nBytes);
  void Final(uint8_t abDigest[16]);

 private:
  void Transform(const uint8_t* pBlock);

  uint32_t m_adwState[4];
  uint64_t m_qwBitCount;
  uint8_t m_abBlock[64];
};

// The digest of the bytes of `pszText` up to its terminating NUL.
std::string Md5OfString(const char* pszText);

// The digest of a file's bytes, read in blocks of 1024 bytes; kMd5UnreadableFile when
// the file cannot be opened or read. `pszPath` is a game path ('\' or '/').
std::string Md5OfFile(const char* pszPath);
