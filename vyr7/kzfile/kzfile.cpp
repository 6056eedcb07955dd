/*
 * Gives files on disk and members of an archive one set of calls. A null archive selects the disk;
 * after opening, the handle's stream field alone tells the two apart, since it is null for a
 * member, whose contents lie in memory. Members can be read but not written. KZFileBufferRead
 * joins open, size, read and close into one call, and the functions at the end offer read, seek
 * and tell on an untyped handle.
 */
#include "kzfile.h"

#include <commdlg.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "kzzga.h"

namespace {

bool IsMember(const __KZFILEHANDLE* handle) { return handle->stream == nullptr; }

// A folder opens as no file, as on Windows (the C library here would open it for reading).
FILE* OpenOnDisk(const char* name, const char* mode) {
  // The error_code form does not throw. For a missing path it answers false, and fopen then
  // reports the failure.
  std::string path = BxHostPath(name);
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return nullptr;
  return fopen(path.c_str(), mode);
}

// Returns 1 on success. On failure it returns 0 and leaves the position as it was.
int SeekMember(__KZFILEHANDLE* member, LONG offset, DWORD origin) {
  int64_t base;
  switch (origin) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = member->position;
      break;
    case SEEK_END:
      base = member->data_size;
      break;
    default:
      return 0;
  }
  // The sum is made in 64 bits so that a step before the start turns negative instead of wrapping:
  // position 10 with offset -20 gives -10 and is refused. A position equal to the size is allowed
  // and means the end.
  int64_t position = base + offset;
  if (position < 0 || position > member->data_size) return 0;
  member->position = static_cast<DWORD>(position);
  return 1;
}

bool IsDroppedFromLine(char c, int strip_blanks) { return c == '\r' || c == '\n' || (strip_blanks && c == ' '); }

}  // namespace

// With an archive only its listing is searched, by exact, case-sensitive name, and the disk is not
// tried. On disk the test is whether the file opens for reading, so a read-only file exists here
// although KZOpenFile, which asks for write access too, cannot open it.
int KZFileExist(__KZZGA* archive, const char* name) {
  if (name == nullptr) return 0;
  if (archive != nullptr) {
    for (DWORD i = 0; i < KZArrayGetSize(archive->listing); ++i) {
      auto* record = reinterpret_cast<__KZFILEHANDLE*>(KZArrayAt(archive->listing, i));
      if (strcmp(record->name, name) == 0) return 1;
    }
    return 0;
  }
  FILE* stream = OpenOnDisk(name, "rb");
  if (stream == nullptr) return 0;
  fclose(stream);
  return 1;
}

int KZSetDirectory(__KZZGA* archive, const char* path) {
  if (archive != nullptr) return KZ_zga_SetDirectory(archive, path);
  return SetCurrentDirectoryA(path) ? 1 : 0;
}

char* KZGetDirectory(__KZZGA* archive, char* buffer, DWORD length) {
  if (buffer == nullptr || length == 0) return nullptr;
  if (archive != nullptr) {
    strncpy(buffer, archive->directory, length);
    // strncpy writes no terminator when the directory fills the buffer.
    buffer[length - 1] = '\0';
  } else if (GetCurrentDirectoryA(length, buffer) >= length) {
    buffer[0] = '\0';
  }
  return buffer;
}

__KZFILEHANDLE* KZOpenFile(__KZZGA* archive, const char* name) {
  if (name == nullptr) return nullptr;
  if (archive != nullptr) return KZ_zga_OpenFile(archive, name);
  // The Windows form of the name, which also ends it at a tab or a line end.
  std::string windows_name(strlen(name) + 1, '\0');
  KZFileStringGetWin32PathASC(&windows_name[0], name);
  // This mode allows reading and writing but does not create a file, so a missing one fails here.
  FILE* stream = OpenOnDisk(windows_name.c_str(), "r+b");
  if (stream == nullptr) {
    KZErrorSetCode(KZ_ERROR_FILE_OPEN);
    return nullptr;
  }
  auto* handle = static_cast<__KZFILEHANDLE*>(KZ_MALLOC(1, sizeof(__KZFILEHANDLE)));
  if (handle == nullptr) {
    // No handle owns the stream yet, so it has to be closed here or it would leak.
    fclose(stream);
    return nullptr;
  }
  handle->stream = stream;
  return handle;
}

void KZCloseFile(__KZFILEHANDLE* handle) {
  if (handle == nullptr) return;
  if (IsMember(handle)) {
    // The block may be gone already: KZFileBufferRead takes it over and leaves null here.
    if (handle->data != nullptr) KZFree(handle->data);
    memset(handle, 0, sizeof(*handle));  // frees the slot
    return;
  }
  fclose(handle->stream);
  KZFree(handle);
}

DWORD KZFileGetSize(__KZFILEHANDLE* handle) {
  if (handle == nullptr) return 0;
  if (IsMember(handle)) return handle->data_size;
  // The position is saved and restored around the jump to the end, so asking for the size does not
  // disturb reading.
  long position = ftell(handle->stream);
  fseek(handle->stream, 0, SEEK_END);
  long size = ftell(handle->stream);
  fseek(handle->stream, position, SEEK_SET);
  return size < 0 ? 0 : static_cast<DWORD>(size);
}

DWORD KZFileRead(__KZFILEHANDLE* handle, void* buffer, DWORD count) {
  if (handle == nullptr || buffer == nullptr) return 0;
  if (!IsMember(handle)) return static_cast<DWORD>(fread(buffer, 1, count, handle->stream));
  if (handle->position > handle->data_size) return 0;
  DWORD left = handle->data_size - handle->position;
  // Reading past the end is cut short: with 10 bytes left, a request for 16 returns 10, and the
  // next returns 0.
  if (count > left) count = left;
  if (count > 0) memcpy(buffer, handle->data + handle->position, count);
  handle->position += count;
  return count;
}

// C requires a positioning call, such as KZFileSeek, between a read and a following write on the
// same stream.
DWORD KZFileWrite(__KZFILEHANDLE* handle, const void* data, DWORD count) {
  if (handle == nullptr || data == nullptr || IsMember(handle)) return 0;
  return static_cast<DWORD>(fwrite(data, 1, count, handle->stream));
}

int KZFileSeek(__KZFILEHANDLE* handle, LONG offset, DWORD origin) {
  if (handle == nullptr) return 0;
  // Only the low byte of the origin counts.
  origin &= 0xFF;
  if (IsMember(handle)) return SeekMember(handle, offset, origin);
  return fseek(handle->stream, offset, static_cast<int>(origin)) == 0 ? 1 : 0;
}

DWORD KZFileTell(__KZFILEHANDLE* handle) {
  if (handle == nullptr) return 0;
  if (IsMember(handle)) return handle->position;
  long position = ftell(handle->stream);
  return position < 0 ? 0 : static_cast<DWORD>(position);
}

// Returns the number of bytes read, and the caller then owns the block. An empty file gives 0 and
// leaves *buffer untouched, just as a failed open does.
DWORD KZFileBufferRead(__KZZGA* archive, const char* name, unsigned char** buffer) {
  __KZFILEHANDLE* handle = KZOpenFile(archive, name);
  if (handle == nullptr) return 0;
  DWORD size = KZFileGetSize(handle);
  // The largest value is refused because size + 1 below would wrap to 0.
  if (size == 0 || size == 0xFFFFFFFFu) {
    KZCloseFile(handle);
    return 0;
  }
  // One byte more than the file, left zero: a terminator for text readers. An archive
  // member's own block is made that way, so it is handed over instead of copied.
  unsigned char* data;
  DWORD read = size;
  if (IsMember(handle)) {
    data = handle->data;
    // Clearing the field passes ownership on; otherwise KZCloseFile would free the block being
    // returned.
    handle->data = nullptr;
  } else {
    data = static_cast<unsigned char*>(KZMalloc(size + 1, 1, 1, __FILE__, __LINE__, "KZFileBufferRead"));
    if (data == nullptr) {
      KZCloseFile(handle);
      return 0;
    }
    read = KZFileRead(handle, data, size);
  }
  KZCloseFile(handle);
  if (buffer != nullptr) {
    *buffer = data;
  } else {
    // Without a place to store the block it is freed, but the byte count is still returned.
    KZFree(data);
  }
  return read;
}

void KZFileBufferRelease(void* buffer) { KZFree(buffer); }

// Copies one line and moves the cursor past its end. The result counts the characters consumed,
// not kept: "a b\r\nc" with strip_blanks gives "ab" and 5. A closing zero is counted and passed as
// well, so the caller must know from the text's size when to stop.
DWORD KZReadTextLine(const char** cursor, char* line, DWORD line_size, int strip_blanks) {
  if (cursor == nullptr || *cursor == nullptr || line == nullptr || line_size == 0) return 0;
  const char* text = *cursor;
  DWORD consumed = 0;
  DWORD kept = 0;
  for (;;) {
    char c = text[consumed++];
    if (c == '\0' || c == '\n') break;
    // One place is reserved for the terminator. Characters that do not fit are still consumed, so
    // the next call starts at the next line.
    if (!IsDroppedFromLine(c, strip_blanks) && kept + 1 < line_size) line[kept++] = c;
  }
  line[kept] = '\0';
  *cursor = text + consumed;
  return consumed;
}

int KZFileOpenSysDlg(__KZFILESYSDLG* dialog) {
  if (dialog == nullptr || dialog->path == nullptr) return 0;
  // The path buffer must hold at least MAX_PATH bytes. Clearing it also means that no file name is
  // preselected.
  memset(dialog->path, 0, MAX_PATH);
  // The dialog takes its filter as zero-separated pairs ending in two zeros.
  std::string filter = dialog->filter ? dialog->filter : "";
  // Line feeds separate the parts in the caller's filter: "Text\n*.txt" becomes two zero-ended
  // strings. The zero added here and the one c_str supplies form the double end.
  filter.push_back('\0');
  for (char& c : filter)
    if (c == '\n') c = '\0';
  OPENFILENAMEA request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = dialog->owner;
  request.lpstrFilter = filter.c_str();
  request.lpstrFile = dialog->path;
  request.nMaxFile = MAX_PATH;
  request.lpstrTitle = dialog->title;
  request.lpstrDefExt = dialog->default_extension;
  request.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
  if (dialog->flags & KZ_FILESYSDLG_MUST_EXIST) request.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (dialog->flags & KZ_FILESYSDLG_OVERWRITE_PROMPT) request.Flags |= OFN_OVERWRITEPROMPT;
  BOOL chosen = (dialog->flags & KZ_FILESYSDLG_SAVE) ? GetSaveFileNameA(&request) : GetOpenFileNameA(&request);
  return chosen ? 1 : 0;
}

size_t KZFileReadCompatible(void* buffer, size_t size, size_t count, void* handle) {
  return KZFileRead(static_cast<__KZFILEHANDLE*>(handle), buffer, static_cast<DWORD>(size * count));
}

// Turns the 1 or 0 of KZFileSeek into the convention of fseek, 0 for success and -1 for failure.
int KZFileSeekCompatible(void* handle, long offset, int origin) {
  return KZFileSeek(static_cast<__KZFILEHANDLE*>(handle), static_cast<LONG>(offset), static_cast<DWORD>(origin)) ? 0
                                                                                                                  : -1;
}

int KZFileSeek64Compatible(void* handle, int64_t offset, int origin) {
  return KZFileSeekCompatible(handle, static_cast<LONG>(offset), origin);
}

long KZFileTellCompatible(void* handle) { return static_cast<long>(KZFileTell(static_cast<__KZFILEHANDLE*>(handle))); }
