// zgapack: packs a folder into a ZGA archive, or lists an archive's tree.
//   zgapack [--dot-entries] <folder> <archive>
//   zgapack --list <archive>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kzzga.h"
#include "zgawriter.h"

namespace {

// Returns the exit code for wrong arguments, 2, kept apart from 1 for work that failed.
int Usage() {
  fprintf(stderr, "usage: zgapack [--dot-entries] <folder> <archive>\n       zgapack --list <archive>\n");
  return 2;
}

// Prints the current directory's entries, then each subdirectory's, depth first.
void ListDirectory(__KZZGA* archive, const std::string& path, int depth) {
  // The path must end in a slash, since names are appended to it directly; the calls start with
  // "/" and add one after each name.
  if (depth > 64 || !KZSetDirectory(archive, path.c_str())) return;
  struct Item {
    std::string name;
    bool directory;
    DWORD size;
  };
  // The entries are copied out first, because the recursion below sets another directory on the
  // same archive while this loop is still running.
  std::vector<Item> items;
  for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
    auto* record = reinterpret_cast<__KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
    items.push_back({record->name, record->type != KZ_ZGA_ENTRY_FILE, record->uncompressed_size});
  }
  for (const Item& item : items) {
    if (item.directory) {
      printf("%s%s/\n", path.c_str(), item.name.c_str());
      // Following "." or ".." would print the same directories again until the depth limit stopped
      // it.
      if (item.name != "." && item.name != "..") ListDirectory(archive, path + item.name + "/", depth + 1);
    } else {
      printf("%s%s\t%u\n", path.c_str(), item.name.c_str(), item.size);
    }
  }
}

// The archive's own layout, checked byte by byte: the reader stops quietly at an
// entry it cannot follow, so a listing alone would not show that the file is cut.
class ArchiveCheck {
 public:
  explicit ArchiveCheck(std::string bytes) : bytes_(std::move(bytes)) {}

  // Empty when every entry, chain and member stream is whole; otherwise what is not.
  std::string Problem() {
    // The explicit length keeps the zero byte in the magic; a plain literal would end after three
    // characters.
    if (bytes_.size() < 4 || bytes_.compare(0, 4, std::string("ZGA\0", 4)) != 0) return "not a ZGA archive";
    if (bytes_.size() == 4) return "";  // no entries at all
    return CheckChain(4, 0);
  }

 private:
  // An entry is a 4-byte type, a 256-byte name and four 32-bit fields: stored size at 260,
  // inflated size at 264, first child at 268 and next sibling at 272.
  static constexpr uint32_t kEntrySize = 276;
  static constexpr int kDeepestDirectory = 64;

  // Copies the value because entries may start at odd offsets after a member's stream. There is no
  // bounds check, so callers first make sure that the entry fits.
  uint32_t U32(uint64_t at) const {
    uint32_t value;
    memcpy(&value, bytes_.data() + at, 4);
    return value;
  }

  // Walks one directory's chain by its sibling links, where offset 0 ends it, and calls itself for
  // each child chain. The first problem found ends the whole check.
  std::string CheckChain(uint32_t offset, int depth) {
    if (depth > kDeepestDirectory) return "directories nested deeper than " + std::to_string(kDeepestDirectory);
    for (; offset != 0; offset = U32(offset + 272)) {
      std::string where = " (entry at offset " + std::to_string(offset) + ")";
      // The sum is taken in 64 bits; in 32 bits an offset of 0xFFFFFFFF plus 276 would wrap to 275
      // and pass.
      if (static_cast<uint64_t>(offset) + kEntrySize > bytes_.size()) return "cut inside an entry" + where;
      // Offsets are remembered across all chains, so an entry reached a second time, even from
      // another directory, is refused and the walk must end.
      if (!seen_.insert(offset).second) return "entries form a loop" + where;
      uint32_t type = U32(offset);
      // Must come before the name is built below, which reads up to the first zero byte.
      if (memchr(bytes_.data() + offset + 4, '\0', 256) == nullptr) return "a name without an end" + where;
      std::string name = bytes_.data() + offset + 4;
      if (type == KZ_ZGA_ENTRY_FILE) {
        std::string problem = CheckMember(offset);
        if (!problem.empty()) return problem + where;
      } else if (type == 0) {
        // "." and ".." lead back to chains already walked.
        uint32_t child = U32(offset + 268);
        if (name != "." && name != ".." && child != 0) {
          std::string problem = CheckChain(child, depth + 1);
          if (!problem.empty()) return problem;
        }
      } else {
        return "an entry of unknown type " + std::to_string(type) + where;
      }
    }
    return "";
  }

  // Inflates the stream that follows the entry, which also verifies its zlib checksum, and
  // compares the result with the recorded size.
  std::string CheckMember(uint32_t offset) const {
    uint64_t start = static_cast<uint64_t>(offset) + kEntrySize;
    uint32_t stored = U32(offset + 260);
    uLongf length = U32(offset + 264);
    if (start + stored > bytes_.size()) return "cut inside a member's data";
    std::string data(length, '\0');
    // uncompress sets length to the bytes it produced. A stream longer than recorded fails
    // outright, but a shorter one succeeds: recorded 5 and inflated 4 is caught only by the
    // comparison.
    if (uncompress(reinterpret_cast<Bytef*>(data.data()), &length,
                   reinterpret_cast<const Bytef*>(bytes_.data() + start), stored) != Z_OK ||
        length != U32(offset + 264))
      return "a member's data does not inflate to its recorded size";
    return "";
  }

  std::string bytes_;
  std::set<uint32_t> seen_;
};

int List(const char* archive_path) {
  std::ifstream in(archive_path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // An empty file does not end up here: it sets the fail state of bytes, not of in, and the check
  // then refuses it as no archive.
  if (!in) {
    fprintf(stderr, "zgapack: cannot read %s\n", archive_path);
    return 1;
  }
  // The check runs before the library opens the archive, so a broken one prints no part of its
  // listing.
  std::string problem = ArchiveCheck(bytes.str()).Problem();
  if (!problem.empty()) {
    fprintf(stderr, "zgapack: %s is broken: %s\n", archive_path, problem.c_str());
    return 1;
  }
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, archive_path)) {
    fprintf(stderr, "zgapack: cannot open %s (0x%X)\n", archive_path, KZErrorGetCode());
    return 1;
  }
  ListDirectory(archive, "/", 0);
  KZCloseZGA(archive);
  return 0;
}

int Pack(const char* folder, const char* archive_path, bool dot_entries) {
  ZgaWriteOptions options;
  options.dot_entries = dot_entries;
  // The archive is complete in memory before the output is opened, so a folder that cannot be read
  // leaves an existing archive untouched.
  std::string archive = ZgaBuildArchive(ZgaReadFolder(folder), options);
  std::ofstream out(archive_path, std::ios::binary);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  if (!out) throw std::runtime_error(std::string("cannot write ") + archive_path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Tested before the plain form, which also has three arguments, so "--list" is never taken for
    // a folder.
    if (argc == 3 && strcmp(argv[1], "--list") == 0) return List(argv[2]);
    if (argc == 3) return Pack(argv[1], argv[2], false);
    if (argc == 4 && strcmp(argv[1], "--dot-entries") == 0) return Pack(argv[2], argv[3], true);
    return Usage();
  } catch (const std::exception& error) {
    fprintf(stderr, "zgapack: %s\n", error.what());
    return 1;
  }
}
