// The archive reader. Archives are outside input: every offset and size is checked
// against the file, every chain walk is bounded by the number of entries the file
// can hold, and names and the directory text stay inside their fields.
#include "kzzga.h"

#include <libdeflate.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "kzlru.h"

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

struct ChainEntry {
  KZZGAENTRY entry;
  DWORD offset;
};
using Chain = std::vector<ChainEntry>;

}  // namespace

struct KZZGACONTENT {
  std::shared_ptr<const std::string> bytes;
  uint64_t kept_number;  // the kept bytes' own number, never reused; 0 for bytes read for this open alone
  std::unordered_map<DWORD, Chain> chains;
};

namespace {

constexpr DWORD kLongestDirectoryText = 255;
// deflate never shrinks data by more than this factor.
constexpr uint64_t kLargestDeflateRatio = 1032;
// The log level of an archive that cannot be opened: a warning, kept in every log.
constexpr DWORD kWarningLevel = 4;

const unsigned char* Bytes(const __KZZGA* archive) {
  return reinterpret_cast<const unsigned char*>(archive->content->bytes->data());
}

bool ReadAt(const __KZZGA* archive, DWORD offset, void* out, DWORD size) {
  if (static_cast<uint64_t>(offset) + size > archive->file_size) return false;
  memcpy(out, Bytes(archive) + offset, size);
  return true;
}

bool ReadEntry(__KZZGA* archive, DWORD offset, KZZGAENTRY* entry) {
  if (offset == 0 || !ReadAt(archive, offset, entry, KZ_ZGA_ENTRY_SIZE)) return false;
  entry->name[KZ_FILE_NAME_SIZE - 1] = '\0';
  return true;
}

// A chain can hold no more entries than fit in the file; a longer walk is a loop.
DWORD LongestChain(const __KZZGA* archive) { return archive->file_size / KZ_ZGA_ENTRY_SIZE + 1; }

// What a file is as far as its kept bytes go: its size and the time it was last written
// (in 100-nanosecond steps), both from one look at the file.
struct FileState {
  uint64_t size;
  uint64_t written;

  bool operator==(const FileState& other) const { return size == other.size && written == other.written; }
};

// The state of the file at the Windows-style `path`; false when there is no such file.
bool StateOf(const std::string& path, FileState* state) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  state->size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  state->written = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
  return true;
}

// A file written moments ago may be written again within the same tick of the file
// system's clock, unseen: only files that have rested this long are kept.
bool HasRested(const FileState& state) {
  // 100-nanosecond steps from 1601 to 1970.
  constexpr uint64_t kUnixEpoch = 116444736000000000ull;
  constexpr uint64_t kRest = 2 * 10000000ull;
  const auto now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return state.written + kRest < kUnixEpoch + static_cast<uint64_t>(now) / 100;
}

// An archive file's bytes as read, what the file was when they were read, and the number
// they are kept by.
struct KnownFile {
  std::shared_ptr<const std::string> bytes;
  FileState state;
  uint64_t number;
};

// Kept bytes as an open archive takes them: the number is 0 for bytes not kept.
struct ArchiveRead {
  std::shared_ptr<const std::string> bytes;
  uint64_t kept_number = 0;
};

// Archive files are opened again and again (an effect's archive for every character that
// shows it): each is read once and shared while it stays as it was, up to this many
// bytes of files nobody holds open.
constexpr size_t kKnownFilesBudget = 64u << 20;

std::mutex g_known_files_lock;
std::unordered_map<std::string, KnownFile> g_known_files;
uint64_t g_last_kept_number = 0;

// Members are opened again and again too (an effect's sprites for every character that
// shows them): each member of kept bytes is inflated once and copied at its later opens.
// A member is known by the kept bytes' number and its entry's place: bytes read anew
// from a rewritten file get a new number, so their members never meet the old ones.
// The least recently opened members go first when the budget is reached.
struct MemberKey {
  uint64_t kept_number;
  DWORD entry_offset;

  bool operator==(const MemberKey& other) const {
    return kept_number == other.kept_number && entry_offset == other.entry_offset;
  }
};

struct MemberKeyHash {
  size_t operator()(const MemberKey& key) const {
    return std::hash<uint64_t>()(key.kept_number * 0x9E3779B97F4A7C15ull ^ key.entry_offset);
  }
};

std::mutex g_inflated_lock;
KZLeastRecentlyUsed<MemberKey, std::shared_ptr<const std::string>, MemberKeyHash> g_inflated(
    KZ_ZGA_INFLATED_MEMBERS_BUDGET);

// At the program's end the kept files and members go before the tracked allocator lists
// what was never freed (registered after it, so run before it): they are a cache, not a leak.
void ForgetKnownFiles() {
  {
    std::lock_guard<std::mutex> guard(g_known_files_lock);
    std::unordered_map<std::string, KnownFile>().swap(g_known_files);
  }
  std::lock_guard<std::mutex> guard(g_inflated_lock);
  g_inflated.Clear();
}

// The member inflated before at `key`, now the most recently opened; null when none is kept.
std::shared_ptr<const std::string> InflatedBefore(const MemberKey& key) {
  std::lock_guard<std::mutex> guard(g_inflated_lock);
  const std::shared_ptr<const std::string>* kept = g_inflated.Find(key);
  return kept != nullptr ? *kept : nullptr;
}

// Keeps the member just inflated at `key`, forgetting the least recently opened ones
// beyond the budget. A member too large to share the budget with others is not kept.
void KeepInflated(const MemberKey& key, const unsigned char* data, DWORD length) {
  if (length == 0 || length > KZ_ZGA_INFLATED_MEMBERS_BUDGET / 4) return;
  try {
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), length);
    std::lock_guard<std::mutex> guard(g_inflated_lock);
    // False when another thread kept it meanwhile.
    g_inflated.Keep(key, std::move(bytes), length);
  } catch (const std::bad_alloc&) {
    // Not kept: the member is inflated again at its next open.
  }
}

// Forgets files nobody holds open until those left fit the budget.
void TrimKnownFiles() {
  size_t held = 0;
  for (const auto& known : g_known_files) held += known.second.bytes->size();
  for (auto known = g_known_files.begin(); held > kKnownFilesBudget && known != g_known_files.end();) {
    if (known->second.bytes.use_count() > 1) {
      ++known;
      continue;
    }
    held -= known->second.bytes->size();
    known = g_known_files.erase(known);
  }
}

// The bytes kept for the file known as `where` while it is as it was when they were read.
// No bytes when none are kept or the file has changed.
ArchiveRead KeptBytes(const std::string& where, const FileState& state) {
  std::lock_guard<std::mutex> guard(g_known_files_lock);
  const auto known = g_known_files.find(where);
  if (known == g_known_files.end() || !(known->second.state == state)) return {};
  return {known->second.bytes, known->second.number};
}

// The whole file behind `stream`, read now, and kept when its state is known and it has
// rested. The state was taken before the bytes: a write in between leaves the newer state
// unmatched. No bytes when it cannot be read or memory is short.
ArchiveRead ReadBytes(const std::string& where, const FileState* state, FILE* stream) {
  const long end = fseek(stream, 0, SEEK_END) == 0 ? ftell(stream) : -1;  // the open file's size, found by no path
  if (end < 0 || static_cast<std::uintmax_t>(end) > 0xFFFFFFFFu || fseek(stream, 0, SEEK_SET) != 0) return {};
  const std::uintmax_t size = static_cast<std::uintmax_t>(end);
  try {
    auto bytes = std::make_shared<std::string>(size, '\0');
    if (fread(&(*bytes)[0], 1, size, stream) != size) return {};
    ArchiveRead read{bytes, 0};
    if (state != nullptr && size == state->size && HasRested(*state)) {
      static const bool forgotten_at_exit = std::atexit(&ForgetKnownFiles) == 0;
      (void)forgotten_at_exit;
      std::lock_guard<std::mutex> guard(g_known_files_lock);
      read.kept_number = ++g_last_kept_number;
      g_known_files[where] = KnownFile{bytes, *state, read.kept_number};
      TrimKnownFiles();
    }
    return read;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// The whole archive file at the Windows-style `path`: the bytes kept for it while it is
// unchanged, with one look at the file and no open of it, else read now. No bytes, with
// the failure's code, when it cannot be opened or read.
ArchiveRead ArchiveBytes(const char* path, KZERRORCODE* failure) {
  std::string text = path;
  std::replace(text.begin(), text.end(), '\\', '/');
  std::error_code error;
  // Known by its path made absolute by its text alone: resolving every link of the path
  // costs a system call for each of its folders on every open. A file reached by two
  // paths is kept twice.
  const std::string where = std::filesystem::absolute(text, error).lexically_normal().string();
  FileState state{};
  const bool known_state = !error && StateOf(text, &state);
  if (known_state) {
    ArchiveRead kept = KeptBytes(where, state);
    if (kept.bytes != nullptr) return kept;
  }
  FILE* stream = fopen(BxHostPath(path).c_str(), "rb");
  if (stream == nullptr) {
    *failure = KZ_ERROR_ARCHIVE_OPEN;
    return {};
  }
  // The file is read whole, once: no buffer is needed between it and its bytes.
  setvbuf(stream, nullptr, _IONBF, 0);
  ArchiveRead read = ReadBytes(where, known_state ? &state : nullptr, stream);
  fclose(stream);
  if (read.bytes == nullptr) *failure = KZ_ERROR_NOT_ZGA;
  return read;
}

// The entries of the chain that starts at `offset`, up to its end or to the first entry
// that cannot be read; read from the file the first time only.
const Chain& ChainAt(__KZZGA* archive, DWORD offset) {
  static const Chain kEmpty;
  if (offset == 0) return kEmpty;
  const auto known = archive->content->chains.find(offset);
  if (known != archive->content->chains.end()) return known->second;
  Chain chain;
  KZZGAENTRY entry;
  for (DWORD at = offset, steps = LongestChain(archive); at != 0 && steps > 0; --steps) {
    if (!ReadEntry(archive, at, &entry)) break;
    chain.push_back({entry, at});
    at = entry.next_sibling;
  }
  return archive->content->chains.emplace(offset, std::move(chain)).first->second;
}

// The first entry named `name` in the chain at `offset`, of any type or files only.
const ChainEntry* FindInChain(__KZZGA* archive, DWORD offset, const std::string& name, bool files_only) {
  for (const ChainEntry& each : ChainAt(archive, offset)) {
    if (files_only && each.entry.type != KZ_ZGA_ENTRY_FILE) continue;
    if (name == each.entry.name) return &each;
  }
  return nullptr;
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
  for (const ChainEntry& each : ChainAt(archive, offset)) {
    auto* record = static_cast<__KZFILEHANDLE*>(KZ_MALLOC(1, sizeof(__KZFILEHANDLE)));
    if (record == nullptr) return;
    memcpy(record, &each.entry, KZ_ZGA_ENTRY_SIZE);
    record->entry_offset = each.offset;
    if (!KZArrayAdd(archive->listing, reinterpret_cast<KZITEM>(record))) KZFree(record);
  }
}

DWORD CurrentChainStart(const __KZZGA* archive) {
  if (KZArrayIsEmpty(archive->listing)) return 0;
  return reinterpret_cast<__KZFILEHANDLE*>(KZArrayAt(archive->listing, 0))->entry_offset;
}

// What opening a member needs of its entry.
struct MemberRecord {
  DWORD type;
  const char* name;
  DWORD stored_size;
  DWORD uncompressed_size;
  DWORD entry_offset;
};

MemberRecord RecordOf(const ChainEntry& each) {
  return {each.entry.type, each.entry.name, each.entry.stored_size, each.entry.uncompressed_size, each.offset};
}

bool FindListedFile(const __KZZGA* archive, const char* name, MemberRecord* found) {
  for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
    auto* record = reinterpret_cast<const __KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
    if (record->type != KZ_ZGA_ENTRY_FILE || strcmp(record->name, name) != 0) continue;
    *found = {record->type, record->name, record->stored_size, record->uncompressed_size, record->entry_offset};
    return true;
  }
  return false;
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

// Inflates one zlib stream into `out`. As zlib's uncompress: the stream must end
// within `capacity` bytes of output (it may give fewer) and bytes after it are ignored.
bool InflateMember(const unsigned char* stored, DWORD stored_size, unsigned char* out, DWORD capacity, DWORD* length) {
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

// Inflates the listed file's data into `data` (room for its stated size), or copies it when
// it was inflated before from the same kept bytes; false when it does not inflate.
bool FillMember(const __KZZGA* archive, const MemberRecord* record, unsigned char* data, DWORD* length) {
  const MemberKey key{archive->content->kept_number, record->entry_offset};
  if (key.kept_number != 0) {
    const std::shared_ptr<const std::string> before = InflatedBefore(key);
    if (before != nullptr) {
      memcpy(data, before->data(), before->size());
      *length = static_cast<DWORD>(before->size());
      return true;
    }
  }
  unsigned char* terminator = data + record->uncompressed_size;
  Fence(terminator, 1, true);  // the decoder's output ends before it
  const bool inflated = InflateMember(Bytes(archive) + record->entry_offset + KZ_ZGA_ENTRY_SIZE, record->stored_size,
                                      data, record->uncompressed_size, length);
  Fence(terminator, 1, false);
  if (inflated && key.kept_number != 0) KeepInflated(key, data, *length);
  return inflated;
}

// Reads and inflates a listed file into `slot`; sets the error code on failure.
bool LoadMember(__KZZGA* archive, const MemberRecord* record, __KZFILEHANDLE* slot) {
  DWORD data_offset = record->entry_offset + KZ_ZGA_ENTRY_SIZE;
  uint64_t data_end = static_cast<uint64_t>(data_offset) + record->stored_size;
  bool plausible = data_end <= archive->file_size && record->uncompressed_size < 0xFFFFFFFFu &&
                   record->uncompressed_size <= record->stored_size * kLargestDeflateRatio + 1024;
  if (!plausible) {
    KZErrorSetCode(KZ_ERROR_DECOMPRESS);
    return false;
  }
  // One zero byte more than the data: KZFileBufferRead hands this block out as it is.
  // The inflate writes the data; only what it leaves is cleared.
  auto* data = static_cast<unsigned char*>(KZ_MALLOC_UNCLEARED(record->uncompressed_size + 1, 1));
  if (data == nullptr) return false;
  DWORD length = 0;
  if (!FillMember(archive, record, data, &length)) {
    KZFree(data);
    KZErrorSetCode(KZ_ERROR_DECOMPRESS);
    return false;
  }
  memset(data + length, 0, record->uncompressed_size + size_t{1} - length);
  slot->type = record->type;
  memcpy(slot->name, record->name, KZ_FILE_NAME_SIZE);
  slot->stored_size = record->stored_size;
  slot->uncompressed_size = length;
  slot->data_size = length;
  slot->data = data;
  return true;
}

// Undoes a failed open, with the failure's code; 0 for the open to return.
int AbandonOpen(__KZZGA* archive, KZERRORCODE code) {
  if (archive->listing != nullptr) KZCloseArray(archive->listing);
  delete archive->content;
  KZFree(archive);
  KZErrorSetCode(code);
  return 0;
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

  if (path == nullptr) {
    KZErrorSetCode(KZ_ERROR_ARCHIVE_OPEN);
    KZFree(archive);
    return 0;
  }
  archive->content = new (std::nothrow) KZZGACONTENT();
  if (archive->content == nullptr) return AbandonOpen(archive, KZ_ERROR_OUT_OF_MEMORY);
  // The archive is read whole, once: the reads that follow are copies from its bytes.
  KZERRORCODE failure = 0;
  ArchiveRead read = ArchiveBytes(path, &failure);
  archive->content->bytes = std::move(read.bytes);
  archive->content->kept_number = read.kept_number;
  if (archive->content->bytes == nullptr) {
    if (failure == KZ_ERROR_ARCHIVE_OPEN)
      KZOutputLevelStringASC(kWarningLevel, "[+ZGA] Cannot open archive. (File name: \"%s\")\n", path);
    return AbandonOpen(archive, failure);
  }
  archive->file_size = static_cast<DWORD>(archive->content->bytes->size());

  char magic[5] = {};
  if (!ReadAt(archive, 0, magic, 4) || strcmp(magic, "ZGA") != 0) {
    KZOutputLevelStringASC(kWarningLevel, "[+ZGA] Not an archive. (File name: \"%s\")\n", path);
    return AbandonOpen(archive, KZ_ERROR_NOT_ZGA);
  }
  if (!KZCreateArray(&archive->listing, 10)) return AbandonOpen(archive, KZ_ERROR_OUT_OF_MEMORY);
  strcpy(archive->directory, "/");
  KZ_zga_SetDirectory(archive, "/");
  if (out != nullptr) *out = archive;
  return 1;
}

int KZCloseZGA(void* object) {
  auto* archive = static_cast<__KZZGA*>(object);
  if (archive == nullptr) return 0;
  ClearListing(archive);
  KZCloseArray(archive->listing);
  delete archive->content;
  KZFree(archive);
  return 1;
}

namespace {

// Walks `path` from the current directory (from the root when it begins with '/'): the
// chain the walk ends at and the directory text it makes. False when a part is missing
// or the text would not fit.
bool WalkDirectory(__KZZGA* archive, const char* path, DWORD* chain, std::string* text) {
  DWORD offset = CurrentChainStart(archive);
  *text = archive->directory;
  if (path[0] == '/') {
    offset = KZ_ZGA_ROOT_OFFSET;
    *text = "/";
  }
  for (const std::string& part : SplitPath(path)) {
    const ChainEntry* found = FindInChain(archive, offset, part, false);
    if (found == nullptr || !StepDirectoryText(*text, part)) return false;
    offset = found->entry.first_child;
  }
  *chain = offset;
  return true;
}

bool IsOpen(const __KZZGA* archive) {
  if (archive != nullptr && archive->content != nullptr) return true;
  KZErrorSetCode(KZ_ERROR_NO_ARCHIVE);
  return false;
}

}  // namespace

int KZ_zga_SetDirectory(__KZZGA* archive, const char* path) {
  if (!IsOpen(archive)) return 0;
  DWORD chain = 0;
  std::string text;
  if (!WalkDirectory(archive, path != nullptr ? path : "", &chain, &text)) {
    KZErrorSetCode(KZ_ERROR_FILE_OPEN);
    return 0;
  }
  ReadListing(archive, chain);
  memcpy(archive->directory, text.c_str(), text.size() + 1);
  return 1;
}

__KZFILEHANDLE* KZ_zga_OpenFile(__KZZGA* archive, const char* name) {
  if (!IsOpen(archive)) return nullptr;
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

  // A name with a folder is looked up in that folder when the walk there succeeds, and
  // in the current directory when it does not; the current directory stays as it is.
  MemberRecord record{};
  DWORD chain = 0;
  std::string text;
  bool found;
  if (folder[0] != '\0' && WalkDirectory(archive, folder, &chain, &text)) {
    const ChainEntry* entry = FindInChain(archive, chain, file_name, true);
    found = entry != nullptr;
    if (found) record = RecordOf(*entry);
  } else {
    found = FindListedFile(archive, file_name, &record);
  }
  __KZFILEHANDLE* slot = nullptr;
  if (!found) {
    KZErrorSetCode(KZ_ERROR_ARCHIVE_OPEN);
  } else if ((slot = FreeSlot(archive)) == nullptr) {
    KZErrorSetCode(KZ_ERROR_NO_MEMBER_SLOT);
  } else if (!LoadMember(archive, &record, slot)) {
    slot = nullptr;
  }
  return slot;
}

size_t KZ_zga_InflatedMemberBytes(void) {
  std::lock_guard<std::mutex> guard(g_inflated_lock);
  return g_inflated.Bytes();
}
