// Archive fixtures for the file library's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "scratch_folder.h"
#include "zgawriter.h"

// Walks an archive's bytes to the entry at `path` ("Sub/inner.txt"); 0 when absent.
inline uint32_t EntryOffset(const std::string& archive, const std::string& path) {
  // Copying with memcpy lets a number be read from an offset of any alignment.
  auto u32 = [&archive](size_t at) {
    uint32_t value;
    memcpy(&value, archive.data() + at, 4);
    return value;
  };
  // The first root entry lies at offset 4, so 0 is free to mark the end of a chain.
  uint32_t offset = 4;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    while (offset != 0 && std::string(archive.data() + offset + 4) != part) offset = u32(offset + 272);
    if (offset == 0 || slash == std::string::npos) return offset;
    // For "Sub/inner.txt" the walk finds Sub among the root's siblings, moves to its first child
    // and looks for inner.txt along that chain.
    offset = u32(offset + 268);
    start = slash + 1;
  }
}

inline uint32_t ReadU32(const std::string& archive, size_t at) {
  uint32_t value;
  memcpy(&value, archive.data() + at, 4);
  return value;
}

// The four bytes from `at` must exist already, because the string is not grown.
inline void PutU32(std::string& archive, size_t at, uint32_t value) { memcpy(&archive[at], &value, 4); }

enum EntryField : uint32_t { kFieldType = 0, kFieldName = 4, kFieldStored = 260, kFieldUncompressed = 264,
                             kFieldFirstChild = 268, kFieldNextSibling = 272 };
