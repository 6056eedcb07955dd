// Writes ZGA archives: a magic "ZGA\0", then the root directory's chain of 276-byte
// entries; a directory's chain follows its entry, a file's zlib stream follows its.
#pragma once

#include <string>
#include <vector>

struct ZgaNode {
  std::string name;
  bool directory = false;
  std::string data;  // a file's bytes
  std::vector<ZgaNode> children;
};

struct ZgaWriteOptions {
  // Adds "." and ".." entries to every directory, the root included.
  bool dot_entries = false;
  int compression_level = 9;
};

ZgaNode ZgaFile(const std::string& name, const std::string& data);
ZgaNode ZgaDirectory(const std::string& name, std::vector<ZgaNode> children);

// The archive's bytes; entries of each directory in name order. Throws
// std::invalid_argument for a name of 256 bytes or more.
std::string ZgaBuildArchive(const std::vector<ZgaNode>& root, const ZgaWriteOptions& options = {});

// Reads a folder of the disk into nodes; throws std::runtime_error when it cannot.
std::vector<ZgaNode> ZgaReadFolder(const std::string& folder);
