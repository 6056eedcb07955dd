/*
 * Turns a tree of nodes into the bytes of a ZGA archive, and a disk folder into such a tree. The
 * archive grows in one string: an entry is appended with its sizes and links still zero, its
 * stream or child chain follows, and the fields are patched once the values are known. Links are
 * offsets from the start of the archive. Offset 0 can mean "none" because the magic occupies it.
 */
#include "zgawriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr size_t kEntrySize = 276;
constexpr size_t kNameSize = 256;
constexpr uint32_t kFileType = 1;
constexpr uint32_t kDirectoryType = 0;

enum Field : size_t { kType = 0, kName = 4, kStored = 260, kUncompressed = 264, kFirstChild = 268, kNextSibling = 272 };

// Overwrites four bytes that must already exist, lowest byte first: 0x01020304 is stored as 04 03
// 02 01.
void PutU32(std::string& out, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Compress(const std::string& data, int level) {
  // compressBound gives the worst-case size; compress2 then lowers size to what it used, and the
  // resize below cuts off the rest.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), level) != Z_OK)
    throw std::runtime_error("zlib could not compress a member");
  out.resize(size);
  return out;
}

class ArchiveWriter {
 public:
  explicit ArchiveWriter(const ZgaWriteOptions& options) : options_(options) { out_.assign("ZGA\0", 4); }

  std::string Build(const std::vector<ZgaNode>& root) {
    // The root is its own parent: the offset passed is where its chain is about to start, so its
    // ".." entry points back to the root.
    WriteChain(root, static_cast<uint32_t>(out_.size()));
    // The buffer is moved out and the magic goes with it, so a writer serves a single Build.
    return std::move(out_);
  }

 private:
  // Writes one directory's chain and returns where it starts.
  uint32_t WriteChain(const std::vector<ZgaNode>& nodes, uint32_t parent_chain) {
    // Sorts pointers, which leaves the caller's nodes in place and avoids copying their data.
    std::vector<const ZgaNode*> ordered;
    for (const ZgaNode& node : nodes) ordered.push_back(&node);
    std::sort(ordered.begin(), ordered.end(), [](const ZgaNode* a, const ZgaNode* b) { return a->name < b->name; });

    auto chain = static_cast<uint32_t>(out_.size());
    // 0 means that no entry has been written in this chain yet; no entry can start there.
    size_t previous = 0;
    auto link = [&](size_t entry) {
      if (previous != 0) PutU32(out_, previous + kNextSibling, static_cast<uint32_t>(entry));
      previous = entry;
    };
    if (options_.dot_entries) {
      link(WriteEntry(".", kDirectoryType, chain));
      link(WriteEntry("..", kDirectoryType, parent_chain));
    }
    for (const ZgaNode* node : ordered) {
      // Held as an offset rather than a pointer, since out_ may move in memory as streams and
      // child chains are appended.
      size_t entry = WriteEntry(node->name, node->directory ? kDirectoryType : kFileType, 0);
      link(entry);
      if (node->directory) {
        // An empty directory keeps first child 0, unless dot entries give it a chain of its own.
        if (!node->children.empty() || options_.dot_entries)
          PutU32(out_, entry + kFirstChild, WriteChain(node->children, chain));
      } else {
        // The stream goes directly behind its entry, at entry + 276; no field records its
        // position.
        std::string stored = Compress(node->data, options_.compression_level);
        PutU32(out_, entry + kStored, static_cast<uint32_t>(stored.size()));
        PutU32(out_, entry + kUncompressed, static_cast<uint32_t>(node->data.size()));
        out_ += stored;
      }
    }
    // With nothing written, chain would be the offset of whatever is appended next, so 0 is
    // returned instead.
    return ordered.empty() && !options_.dot_entries ? 0 : chain;
  }

  size_t WriteEntry(const std::string& name, uint32_t type, uint32_t first_child) {
    // At most 255 bytes leave a zero at the end of the 256-byte field, which readers need to find
    // the end of the name.
    if (name.empty() || name.size() >= kNameSize) throw std::invalid_argument("archive names are 1 to 255 bytes: " + name);
    size_t entry = out_.size();
    out_.append(kEntrySize, '\0');
    PutU32(out_, entry + kType, type);
    memcpy(&out_[entry + kName], name.data(), name.size());
    PutU32(out_, entry + kFirstChild, first_child);
    return entry;
  }

  ZgaWriteOptions options_;
  std::string out_;
};

}  // namespace

ZgaNode ZgaFile(const std::string& name, const std::string& data) {
  ZgaNode node;
  node.name = name;
  node.data = data;
  return node;
}

ZgaNode ZgaDirectory(const std::string& name, std::vector<ZgaNode> children) {
  ZgaNode node;
  node.name = name;
  node.directory = true;
  node.children = std::move(children);
  return node;
}

std::string ZgaBuildArchive(const std::vector<ZgaNode>& root, const ZgaWriteOptions& options) {
  return ArchiveWriter(options).Build(root);
}

// Reads the tree recursively, with file contents held in memory. The iterator's order is
// unspecified, which does no harm as WriteChain sorts. Links to files are read through to their
// target; anything that is neither folder nor regular file is skipped silently.
std::vector<ZgaNode> ZgaReadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<ZgaNode> nodes;
  for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
    std::string name = item.path().filename().string();
    // A link to a folder is not followed: it may lead back up the tree forever.
    if (item.is_symlink() && item.is_directory()) {
      fprintf(stderr, "zgapack: %s is a link to a folder; left out\n", item.path().c_str());
      continue;
    }
    if (item.is_directory()) {
      nodes.push_back(ZgaDirectory(name, ZgaReadFolder(item.path().string())));
    } else if (item.is_regular_file()) {
      std::ifstream in(item.path(), std::ios::binary);
      std::stringstream data;
      data << in.rdbuf();
      // Tests in and not data: an empty file sets the fail state of data, yet is a valid member of
      // 0 bytes.
      if (!in) throw std::runtime_error("cannot read " + item.path().string());
      nodes.push_back(ZgaFile(name, data.str()));
    }
  }
  return nodes;
}
