// The archive reader. Archives are outside input: every offset and size is checked
// against the file, every chain walk is bounded by the number of entries the file
// can hold, and names and the directory text stay inside their fields.
#include "kzzga.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KZ_ZGA_FENCES_THE_DECODER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KZ_ZGA_FENCES_THE_DECODER 1
#endif
#endif

#ifdef KZ_ZGA_FENCES_THE_DECODER
extern "C" {
void* __asan_region_is_poisoned(void* begin, size_t size);
void __asan_poison_memory_region(const volatile void* begin, size_t size);
void __asan_unpoison_memory_region(const volatile void* begin, size_t size);
}
#endif

namespace {

constexpr DWORD kLongestDirectoryText = 255;
// deflate never shrinks data by more than this factor.
constexpr uint64_t kLargestDeflateRatio = 1032;

bool ReadAt(__KZZGA* archive, DWORD offset, void* out, DWORD size) {
  if (static_cast<uint64_t>(offset) + size > archive->file_size) return false;
  if (fseek(archive->file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return fread(out, 1, size, archive->file) == size;
}

bool ReadEntry(__KZZGA* archive, DWORD offset, KZZGAENTRY* entry) {
  if (offset == 0 || !ReadAt(archive, offset, entry, KZ_ZGA_ENTRY_SIZE)) return false;
  entry->name[KZ_FILE_NAME_SIZE - 1] = '\0';
  return true;
}

// A chain can hold no more entries than fit in the file; a longer walk is a loop.
DWORD LongestChain(const __KZZGA* archive) { return archive->file_size / KZ_ZGA_ENTRY_SIZE + 1; }

// Finds `name` in the chain that starts at `offset`; 0 when it is not there.
DWORD FindInChain(__KZZGA* archive, DWORD offset, const std::string& name, KZZGAENTRY* found) {
  for (DWORD steps = LongestChain(archive); offset != 0 && steps > 0; --steps) {
    if (!ReadEntry(archive, offset, found)) return 0;
    if (name == found->name) return offset;
    offset = found->next_sibling;
  }
  return 0;
}

std::vector<std::string> SplitPath(const char* path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += *c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Applies one walked name to the directory text; false when the text would not fit.
bool StepDirectoryText(std::string& text, const std::string& name) {
  if (name == ".") return true;
  if (name == "..") {
    if (text.size() > 1) text.erase(text.rfind('/', text.size() - 2) + 1);
    return true;
  }
  if (text.size() + name.size() + 1 > kLongestDirectoryText) return false;
  text += name + "/";
  return true;
}

void ClearListing(__KZZGA* archive) {
  for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
    auto* record = reinterpret_cast<__KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
    if (record->data != nullptr) KZFree(record->data);
    KZFree(record);
  }
  KZArrayClear(archive->listing);
}

void ReadListing(__KZZGA* archive, DWORD offset) {
  ClearListing(archive);
  KZZGAENTRY entry;
  for (DWORD steps = LongestChain(archive); offset != 0 && steps > 0; --steps) {
    if (!ReadEntry(archive, offset, &entry)) return;
    auto* record = static_cast<__KZFILEHANDLE*>(KZ_MALLOC(1, sizeof(__KZFILEHANDLE)));
    if (record == nullptr) return;
    memcpy(record, &entry, KZ_ZGA_ENTRY_SIZE);
    record->entry_offset = offset;
    if (!KZArrayAdd(archive->listing, reinterpret_cast<KZITEM>(record))) KZFree(record);
    offset = entry.next_sibling;
  }
}

DWORD CurrentChainStart(const __KZZGA* archive) {
  if (KZArrayIsEmpty(archive->listing)) return 0;
  return reinterpret_cast<__KZFILEHANDLE*>(KZArrayAt(archive->listing, 0))->entry_offset;
}

const __KZFILEHANDLE* FindListedFile(const __KZZGA* archive, const char* name) {
  for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
    auto* record = reinterpret_cast<const __KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
    if (record->type == KZ_ZGA_ENTRY_FILE && strcmp(record->name, name) == 0) return record;
  }
  return nullptr;
}

__KZFILEHANDLE* FreeSlot(__KZZGA* archive) {
  for (__KZFILEHANDLE& slot : archive->members)
    if (slot.name[0] == '\0') return &slot;
  return nullptr;
}

// Every member records its uncompressed size, so a whole-buffer decoder fits: each
// thread keeps one for all its reads.
libdeflate_decompressor* ThreadDecompressor() {
  struct Release {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
  };
  thread_local std::unique_ptr<libdeflate_decompressor, Release> decompressor(libdeflate_alloc_decompressor());
  return decompressor.get();
}

// The decoder is a library the sanitizer does not instrument, so it cannot see the
// decoder read or write past a buffer. In the sanitizer build every range handed to it
// must lie within what its buffer may give (the bytes past it are fenced off), and a
// range that does not is reported as any bad access is: by touching its first fenced byte.
void CheckDecoderRange(const void* begin, size_t size) {
#ifdef KZ_ZGA_FENCES_THE_DECODER
  auto* fenced = static_cast<const volatile unsigned char*>(__asan_region_is_poisoned(const_cast<void*>(begin), size));
  if (fenced != nullptr) (void)*fenced;
#else
  (void)begin;
  (void)size;
#endif
}

void Fence(const void* begin, size_t size, bool fenced) {
#ifdef KZ_ZGA_FENCES_THE_DECODER
  if (fenced)
    __asan_poison_memory_region(begin, size);
  else
    __asan_unpoison_memory_region(begin, size);
#else
  (void)begin;
  (void)size;
  (void)fenced;
#endif
}

// The stored stream is only needed while it is inflated: one buffer per thread serves
// every read, so a read neither allocates nor clears a block for it (one byte more than
// the stream, so that an empty stream has a buffer too). Null when the bytes cannot be had.
unsigned char* ThreadStreamBuffer(size_t size) {
  struct Buffer {
    std::unique_ptr<unsigned char[]> bytes;
    size_t capacity = 0;
  };
  thread_local Buffer buffer;
  if (size + 1 > buffer.capacity) {
    buffer.bytes.reset();  // the old stream is not needed: no copy, no peak of both
    buffer.capacity = 0;
    buffer.bytes.reset(new (std::nothrow) unsigned char[size + 1]);
    if (buffer.bytes == nullptr) return nullptr;
    buffer.capacity = size + 1;
  }
  // A buffer kept from a longer stream gives no more than this one's bytes.
  Fence(buffer.bytes.get(), buffer.capacity, false);
  Fence(buffer.bytes.get() + size, buffer.capacity - size, true);
  return buffer.bytes.get();
}

// Inflates one zlib stream into `out`. As zlib's uncompress: the stream must end
// within `capacity` bytes of output (it may give fewer) and bytes after it are ignored.
bool InflateMember(const unsigned char* stored, DWORD stored_size, unsigned char* out, DWORD capacity,
                   DWORD* length) {
  libdeflate_decompressor* decompressor = ThreadDecompressor();
  CheckDecoderRange(stored, stored_size);
  CheckDecoderRange(out, capacity);
  size_t produced = 0;
  if (decompressor == nullptr ||
      libdeflate_zlib_decompress(decompressor, stored, stored_size, out, capacity, &produced) != LIBDEFLATE_SUCCESS)
    return false;
  *length = static_cast<DWORD>(produced);
  return true;
}

// Reads and inflates a listed file into `slot`; sets the error code on failure.
bool LoadMember(__KZZGA* archive, const __KZFILEHANDLE* record, __KZFILEHANDLE* slot) {
  DWORD data_offset = record->entry_offset + KZ_ZGA_ENTRY_SIZE;
  uint64_t data_end = static_cast<uint64_t>(data_offset) + record->stored_size;
  bool plausible = data_end <= archive->file_size && record->uncompressed_size < 0xFFFFFFFFu &&
                   record->uncompressed_size <= record->stored_size * kLargestDeflateRatio + 1024;
  if (!plausible) {
    KZErrorSetCode(KZ_ERROR_DECOMPRESS);
    return false;
  }
  unsigned char* stored = ThreadStreamBuffer(record->stored_size);
  if (stored == nullptr) {
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    return false;
  }
  // One zero byte more than the data: KZFileBufferRead hands this block out as it is.
  auto* data = static_cast<unsigned char*>(KZ_MALLOC(record->uncompressed_size + 1, 1));
  if (data == nullptr) return false;
  DWORD length = 0;
  unsigned char* terminator = data + record->uncompressed_size;
  Fence(terminator, 1, true);  // the decoder's output ends before it
  bool inflated = ReadAt(archive, data_offset, stored, record->stored_size) &&
                  InflateMember(stored, record->stored_size, data, record->uncompressed_size, &length);
  Fence(terminator, 1, false);
  if (!inflated) {
    KZFree(data);
    KZErrorSetCode(KZ_ERROR_DECOMPRESS);
    return false;
  }
  slot->type = record->type;
  memcpy(slot->name, record->name, KZ_FILE_NAME_SIZE);
  slot->stored_size = record->stored_size;
  slot->uncompressed_size = length;
  slot->data_size = length;
  slot->data = data;
  return true;
}

}  // namespace

int KZOpenZGA(__KZZGA** out, const char* path) {
  auto* archive = static_cast<__KZZGA*>(KZ_MALLOC(1, sizeof(__KZZGA)));
  if (archive == nullptr) return 0;
  KZInterfaceSetSize(archive, sizeof(__KZZGA));
  KZInterfaceSetUCODE(archive, KZ_CLASS_BASE, KZ_SUBSET_ZGA);
  KZInterfaceSetDesc(archive, "KZIZGA");
  KZInterfaceSetPTR(archive, archive);
  KZInterfaceSetFuncClose(archive, &KZCloseZGA);

  archive->file = path ? fopen(BxHostPath(path).c_str(), "rb") : nullptr;
  if (archive->file == nullptr) {
    KZErrorSetCode(KZ_ERROR_ARCHIVE_OPEN);
    KZFree(archive);
    return 0;
  }
  fseek(archive->file, 0, SEEK_END);
  long size = ftell(archive->file);
  archive->file_size = size < 0 || size > 0xFFFFFFFFL ? 0 : static_cast<DWORD>(size);

  char magic[5] = {};
  if (!ReadAt(archive, 0, magic, 4) || strcmp(magic, "ZGA") != 0) {
    KZErrorSetCode(KZ_ERROR_NOT_ZGA);
    fclose(archive->file);
    KZFree(archive);
    return 0;
  }
  if (!KZCreateArray(&archive->listing, 10)) {
    KZCloseArray(archive->listing);
    fclose(archive->file);
    KZFree(archive);
    return 0;
  }
  strcpy(archive->directory, "/");
  KZ_zga_SetDirectory(archive, "/");
  if (out != nullptr) *out = archive;
  return 1;
}

int KZCloseZGA(void* object) {
  auto* archive = static_cast<__KZZGA*>(object);
  if (archive == nullptr) return 0;
  if (archive->file != nullptr) fclose(archive->file);
  ClearListing(archive);
  KZCloseArray(archive->listing);
  KZFree(archive);
  return 1;
}

int KZ_zga_SetDirectory(__KZZGA* archive, const char* path) {
  if (archive == nullptr || archive->file == nullptr) {
    KZErrorSetCode(KZ_ERROR_NO_ARCHIVE);
    return 0;
  }
  if (path == nullptr) path = "";
  DWORD offset = CurrentChainStart(archive);
  std::string text = archive->directory;
  if (path[0] == '/') {
    offset = KZ_ZGA_ROOT_OFFSET;
    text = "/";
  }
  for (const std::string& part : SplitPath(path)) {
    KZZGAENTRY entry;
    if (FindInChain(archive, offset, part, &entry) == 0 || !StepDirectoryText(text, part)) {
      KZErrorSetCode(KZ_ERROR_FILE_OPEN);
      return 0;
    }
    offset = entry.first_child;
  }
  ReadListing(archive, offset);
  memcpy(archive->directory, text.c_str(), text.size() + 1);
  return 1;
}

__KZFILEHANDLE* KZ_zga_OpenFile(__KZZGA* archive, const char* name) {
  if (archive == nullptr || archive->file == nullptr) {
    KZErrorSetCode(KZ_ERROR_NO_ARCHIVE);
    return nullptr;
  }
  if (strlen(name) >= KZ_FILE_NAME_SIZE) {
    KZErrorSetCode(KZ_ERROR_ARCHIVE_OPEN);
    return nullptr;
  }
  char path[KZ_FILE_NAME_SIZE];
  char folder[KZ_FILE_NAME_SIZE];
  char file_name[KZ_FILE_NAME_SIZE];
  KZFileStringGetPathFromWin32ASC(path, name);
  KZFileStringGetDirNameASC(folder, path);
  KZFileStringGetFileNameASC(file_name, path);

  char saved[KZ_ZGA_DIRECTORY_SIZE];
  memcpy(saved, archive->directory, sizeof(saved));
  bool moved = folder[0] != '\0' && KZ_zga_SetDirectory(archive, folder);

  __KZFILEHANDLE* slot = nullptr;
  const __KZFILEHANDLE* record = FindListedFile(archive, file_name);
  if (record == nullptr) {
    KZErrorSetCode(KZ_ERROR_ARCHIVE_OPEN);
  } else if ((slot = FreeSlot(archive)) == nullptr) {
    KZErrorSetCode(KZ_ERROR_NO_MEMBER_SLOT);
  } else if (!LoadMember(archive, record, slot)) {
    slot = nullptr;
  }
  if (moved) {
    KZERRORCODE code = KZErrorGetCode();
    KZ_zga_SetDirectory(archive, saved);
    KZErrorSetCode(code);
  }
  return slot;
}
