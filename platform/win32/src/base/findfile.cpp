// Folder listing. A search reads the whole folder when it begins, keeps the entries
// that match, sorted as NTFS returns them, and hands them out one by one.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "errno_map.h"
#include "kernel_object.h"
#include "text_convert.h"
#include "win32/bxplatform.h"
#include "win32/fileapi.h"
#include "win32/winnls.h"

namespace {

// The system's pattern characters once '*' and '?' are read the MS-DOS way.
const char16_t kDosStar = u'<';  // '*' before a '.': anything but the name's last '.'
const char16_t kDosQm = u'>';    // '?': one character, or none before a '.' or the end
const char16_t kDosDot = u'"';   // '.' before a wildcard or at the end: a '.' or the end

struct FoundEntry {
  std::u16string name;
  std::u16string key;  // the name in upper case, for matching and sorting
  DWORD attributes = 0;
  uint64_t size = 0;
  FILETIME written{}, accessed{}, created{};
};

class FileSearch : public bxwin::KernelObject {
 public:
  // A search is nothing to wait for.
  DWORD Wait(DWORD) override { return WAIT_FAILED; }
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

// Upper case as the file system compares names, for the scripts with case: Latin,
// Greek, Cyrillic and the full-width Latin letters.
char16_t Upper(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
      (c >= 0x430 && c <= 0x44F) || (c >= 0xFF41 && c <= 0xFF5A))
    return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

std::u16string UpperOf(const std::u16string& text) {
  std::u16string upper = text;
  for (char16_t& c : upper) c = Upper(c);
  return upper;
}

// The pattern in the system's matching characters.
std::u16string DosPattern(const std::u16string& pattern) {
  if (pattern == u"*.*") return u"*";
  std::u16string dos = UpperOf(pattern);
  for (size_t i = 0; i < dos.size(); ++i) {
    char16_t next = i + 1 < dos.size() ? dos[i + 1] : u'\0';
    if (dos[i] == u'?') {
      dos[i] = kDosQm;
    } else if (dos[i] == u'*' && next == u'.') {
      dos[i] = kDosStar;
    } else if (dos[i] == u'.' && (next == u'*' || next == u'?' || next == u'\0')) {
      dos[i] = kDosDot;
    }
  }
  return dos;
}

bool Matches(const char16_t* pattern, const std::u16string& name, size_t at, size_t last_dot) {
  for (; *pattern != 0; ++pattern) {
    switch (*pattern) {
      case u'*':
        for (size_t end = at; end <= name.size(); ++end)
          if (Matches(pattern + 1, name, end, last_dot)) return true;
        return false;
      case kDosStar:
        for (size_t end = at; end <= name.size(); ++end) {
          if (Matches(pattern + 1, name, end, last_dot)) return true;
          if (end == last_dot) break;  // may not pass the last '.'
        }
        return false;
      case kDosQm:
        if (at < name.size() && name[at] != u'.') ++at;
        break;
      case kDosDot:
        if (at < name.size() && name[at] == u'.') {
          ++at;
        } else if (at < name.size()) {
          return false;
        }
        break;
      default:
        if (at >= name.size() || name[at] != *pattern) return false;
        ++at;
    }
  }
  return at == name.size();
}

bool NameMatches(const std::u16string& dos_pattern, const std::u16string& upper_name) {
  size_t last_dot = upper_name.rfind(u'.');
  return Matches(dos_pattern.c_str(), upper_name, 0, last_dot == std::u16string::npos ? upper_name.size() : last_dot);
}

FILETIME FileTimeOf(const struct timespec& when) {
  // Seconds from 1601 to 1970, in 100-nanosecond steps.
  const uint64_t ticks =
      static_cast<uint64_t>(when.tv_sec + 11644473600LL) * 10000000ull + static_cast<uint64_t>(when.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::u16string WideOf(const char* utf8) {
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (size <= 1) return std::u16string();
  std::u16string wide(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
  wide.pop_back();
  return wide;
}

std::string AnsiOf(const std::u16string& wide) {
  int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string ansi(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), size, nullptr, nullptr);
  ansi.pop_back();
  return ansi;
}

// The attributes, size and times the system reports of a file the host describes so.
void Describe(const struct stat& info, FoundEntry* entry) {
  if (S_ISDIR(info.st_mode)) {
    entry->attributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    entry->attributes = (info.st_mode & S_IWUSR) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    entry->size = static_cast<uint64_t>(info.st_size);
  }
  entry->written = FileTimeOf(info.st_mtim);
  entry->accessed = FileTimeOf(info.st_atim);
  // No creation time here: the oldest time the file system keeps stands for it.
  entry->created = FileTimeOf(info.st_ctim.tv_sec < info.st_mtim.tv_sec ? info.st_ctim : info.st_mtim);
}

bool Describe(const std::string& folder, const char* name, FoundEntry* entry) {
  std::string path = folder + "/" + name;
  struct stat info;
  // A link is described by what it points to, a broken one by itself.
  if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) return false;
  Describe(info, entry);
  return true;
}

// The host's description of the file at the Windows-style `name`: looked at as written
// first, as a name from the game's own listings is, and through the case-blind match
// of its components only when that finds nothing. Sets the error on failure.
bool LookAt(const char* name, struct stat* info) {
  std::string host = bxwin::IsAscii(name) ? std::string(name) : bxwin::AnsiToUtf8(name);
  std::replace(host.begin(), host.end(), '\\', '/');
  if (stat(host.c_str(), info) == 0) return true;
  if (errno != ENOENT && errno != ENOTDIR) {
    SetLastError(bxwin::ErrorFromErrno(errno));
    return false;
  }
  host = BxHostPath(name);
  if (stat(host.c_str(), info) == 0) return true;
  const size_t slash = host.find_last_of('/');
  struct stat folder;
  const bool folder_found =
      slash == std::string::npos || (stat(host.substr(0, slash + 1).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode));
  SetLastError(folder_found ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  return false;
}

bool SortsBefore(const FoundEntry& a, const FoundEntry& b) {
  auto rank = [](const FoundEntry& e) { return e.name == u"." ? 0 : e.name == u".." ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  return a.key < b.key;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// The matching entries of the pattern's folder, or INVALID_HANDLE_VALUE with the error set.
HANDLE BeginSearch(const std::u16string& pattern) {
  size_t slash = pattern.find_last_of(u"\\/");
  std::u16string folder_part = slash == std::u16string::npos ? u"" : pattern.substr(0, slash + 1);
  std::u16string name_part = slash == std::u16string::npos ? pattern : pattern.substr(slash + 1);
  if (name_part.empty()) return Fail(ERROR_FILE_NOT_FOUND);
  std::string folder = folder_part.empty() ? std::string(".") : BxHostPath(AnsiOf(folder_part).c_str());
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr)
    return Fail(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : bxwin::ErrorFromErrno(errno));
  std::u16string dos_pattern = DosPattern(name_part);
  auto* search = new FileSearch();
  while (struct dirent* found = readdir(directory)) {
    FoundEntry entry;
    entry.name = WideOf(found->d_name);
    entry.key = UpperOf(entry.name);
    if (entry.name.empty() || entry.name.size() >= MAX_PATH || !NameMatches(dos_pattern, entry.key)) continue;
    if (Describe(folder, found->d_name, &entry)) search->entries.push_back(std::move(entry));
  }
  closedir(directory);
  if (search->entries.empty()) {
    search->Release();
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  std::sort(search->entries.begin(), search->entries.end(), SortsBefore);
  return search;
}

FileSearch* SearchOf(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return dynamic_cast<FileSearch*>(bxwin::ObjectFromHandle(handle));
}

template <typename Data>
void FillCommon(const FoundEntry& entry, Data* data) {
  memset(data, 0, sizeof(*data));
  data->dwFileAttributes = entry.attributes;
  data->ftCreationTime = entry.created;
  data->ftLastAccessTime = entry.accessed;
  data->ftLastWriteTime = entry.written;
  data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.size);
}

void Fill(const FoundEntry& entry, WIN32_FIND_DATAW* data) {
  FillCommon(entry, data);
  std::copy(entry.name.begin(), entry.name.end(), data->cFileName);
}

void Fill(const FoundEntry& entry, WIN32_FIND_DATAA* data) {
  FillCommon(entry, data);
  std::string name = AnsiOf(entry.name);
  memcpy(data->cFileName, name.c_str(), std::min(name.size(), sizeof(data->cFileName) - 1));
}

template <typename Data>
BOOL NextEntry(HANDLE handle, Data* data) {
  FileSearch* search = SearchOf(handle);
  if (search == nullptr || data == nullptr) {
    SetLastError(search == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  Fill(search->entries[search->next++], data);
  return TRUE;
}

template <typename Data>
HANDLE FirstEntry(const std::u16string& pattern, Data* data) {
  if (data == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  HANDLE search = BeginSearch(pattern);
  if (search != INVALID_HANDLE_VALUE) NextEntry(search, data);
  return search;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (pattern == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (*pattern == 0) return Fail(ERROR_PATH_NOT_FOUND);
  return FirstEntry(std::u16string(pattern), data);
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (pattern == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (*pattern == 0) return Fail(ERROR_PATH_NOT_FOUND);
  int size = MultiByteToWideChar(CP_ACP, 0, pattern, -1, nullptr, 0);
  std::u16string wide(static_cast<size_t>(std::max(size, 1)), u'\0');
  MultiByteToWideChar(CP_ACP, 0, pattern, -1, wide.data(), size);
  wide.pop_back();
  return FirstEntry(wide, data);
}

BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data) { return NextEntry(search, data); }

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data) { return NextEntry(search, data); }

BOOL FindClose(HANDLE handle) {
  FileSearch* search = SearchOf(handle);
  if (search == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  search->Release();
  return TRUE;
}

BOOL GetFileAttributesExA(LPCSTR name, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
  if (name == nullptr || information == nullptr || level != GetFileExInfoStandard) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat info;
  if (!LookAt(name, &info)) return FALSE;
  FoundEntry entry;
  Describe(info, &entry);
  FillCommon(entry, static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information));
  return TRUE;
}
