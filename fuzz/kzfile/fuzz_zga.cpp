// Opens arbitrary bytes as an archive and walks it: every directory of the root, every
// member of each listing opened, read whole and closed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kzzga.h"

namespace {

std::string ArchivePath() {
  static const std::string path = "/tmp/fuzz_zga_" + std::to_string(getpid()) + ".zga";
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
  for (const std::string& directory : ListedNames(archive, true)) {
    if (KZSetDirectory(archive, ("/" + directory).c_str())) ReadEveryMember(archive);
    unsigned char* buffer = nullptr;
    if (KZFileBufferRead(archive, ("/" + directory + "/x").c_str(), &buffer)) KZFileBufferRelease(buffer);
    KZSetDirectory(archive, "..");
  }
  KZCloseZGA(archive);
  return 0;
}
