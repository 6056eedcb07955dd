// zgapack: packs a folder into a ZGA archive, or lists an archive's tree.
//   zgapack [--dot-entries] <folder> <archive>
//   zgapack --list <archive>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "kzzga.h"
#include "zgawriter.h"

namespace {

int Usage() {
  fprintf(stderr, "usage: zgapack [--dot-entries] <folder> <archive>\n       zgapack --list <archive>\n");
  return 2;
}

// Prints the current directory's entries, then each subdirectory's, depth first.
void ListDirectory(__KZZGA* archive, const std::string& path, int depth) {
  if (depth > 64 || !KZSetDirectory(archive, path.c_str())) return;
  struct Item {
    std::string name;
    bool directory;
    DWORD size;
  };
  std::vector<Item> items;
  for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
    auto* record = reinterpret_cast<__KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
    items.push_back({record->name, record->type != KZ_ZGA_ENTRY_FILE, record->uncompressed_size});
  }
  for (const Item& item : items) {
    if (item.directory) {
      printf("%s%s/\n", path.c_str(), item.name.c_str());
      if (item.name != "." && item.name != "..") ListDirectory(archive, path + item.name + "/", depth + 1);
    } else {
      printf("%s%s\t%u\n", path.c_str(), item.name.c_str(), item.size);
    }
  }
}

int List(const char* archive_path) {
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
  std::string archive = ZgaBuildArchive(ZgaReadFolder(folder), options);
  std::ofstream out(archive_path, std::ios::binary);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  if (!out) throw std::runtime_error(std::string("cannot write ") + archive_path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && strcmp(argv[1], "--list") == 0) return List(argv[2]);
    if (argc == 3) return Pack(argv[1], argv[2], false);
    if (argc == 4 && strcmp(argv[1], "--dot-entries") == 0) return Pack(argv[2], argv[3], true);
    return Usage();
  } catch (const std::exception& error) {
    fprintf(stderr, "zgapack: %s\n", error.what());
    return 1;
  }
}
