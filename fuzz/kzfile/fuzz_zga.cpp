// Opens arbitrary bytes as an archive and walks it: every directory of the root, every
// member of each listing opened, read whole and closed. Every member read whole is also
// inflated with zlib from the archive's bytes: the two must agree.
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kzzga.h"

namespace {

// The file each input is written to, removed when the run ends.
const std::string& ArchivePath() {
  static const std::string path = "/tmp/fuzz_zga_" + std::to_string(getpid()) + ".zga";
  // Registered once the name is made, so it runs before the name is destroyed.
  static const bool removed_at_exit = (atexit([] { remove(ArchivePath().c_str()); }), true);
  (void)removed_at_exit;
  return path;
}

std::vector<std::string> ListedNames(__KZZGA* archive, bool directories) {
  std::vector<std::string> names;
  for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
    auto* record = reinterpret_cast<__KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
    if ((record->type != KZ_ZGA_ENTRY_FILE) == directories) names.push_back(record->name);
  }
  return names;
}

// zlib's reading of a listed member; false when zlib refuses its stream.
bool ZlibInflate(const uint8_t* bytes, size_t size, const __KZFILEHANDLE* record, std::string* out) {
  uint64_t start = static_cast<uint64_t>(record->entry_offset) + KZ_ZGA_ENTRY_SIZE;
  if (start + record->stored_size > size || record->uncompressed_size > (64u << 20)) return false;
  out->assign(record->uncompressed_size, '\0');
  uLongf length = record->uncompressed_size;
  if (uncompress(reinterpret_cast<Bytef*>(out->data()), &length, bytes + start, record->stored_size) != Z_OK)
    return false;
  out->resize(length);
  return true;
}

void CompareWithZlib(__KZZGA* archive, const uint8_t* bytes, size_t size) {
  std::set<std::string> seen;
  for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
    auto* record = reinterpret_cast<const __KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
    std::string name = record->name;
    // A name listed twice reads the first file of that name.
    if (record->type != KZ_ZGA_ENTRY_FILE || !seen.insert(name).second) continue;
    unsigned char* data = nullptr;
    DWORD read = KZFileBufferRead(archive, name.c_str(), &data);
    std::string expected;
    bool inflated = ZlibInflate(bytes, size, record, &expected);
    if (read != 0 && inflated && (expected.size() != read || memcmp(expected.data(), data, read) != 0)) abort();
    if (read != 0 && !inflated && record->uncompressed_size <= (64u << 20)) abort();
    if (read != 0) KZFileBufferRelease(data);
  }
}

void ReadEveryMember(__KZZGA* archive) {
  for (const std::string& name : ListedNames(archive, false)) {
    __KZFILEHANDLE* member = KZOpenFile(archive, name.c_str());
    if (member == nullptr) continue;
    char buffer[4096];
    while (KZFileRead(member, buffer, sizeof(buffer)) > 0) {
    }
    KZFileSeek(member, -1, 2);
    KZCloseFile(member);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen(ArchivePath().c_str(), "wb");
  fwrite(data, 1, size, file);
  fclose(file);

  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, ArchivePath().c_str())) return 0;
  ReadEveryMember(archive);
  CompareWithZlib(archive, data, size);
  for (const std::string& directory : ListedNames(archive, true)) {
    if (KZSetDirectory(archive, ("/" + directory).c_str())) ReadEveryMember(archive);
    unsigned char* buffer = nullptr;
    if (KZFileBufferRead(archive, ("/" + directory + "/x").c_str(), &buffer)) KZFileBufferRelease(buffer);
    KZSetDirectory(archive, "..");
  }
  KZCloseZGA(archive);
  return 0;
}
