// Process and module queries, and the file calls the crash dump uses.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errno_map.h"
#include "kernel_object.h"
#include "text_convert.h"
#include "win32/winnls.h"

using namespace bxwin;

namespace {

// The open() flags for an access and creation pair, or -1 for an unknown creation value. Access
// with neither generic bit set opens for reading.
int OpenFlags(DWORD access, DWORD creation) {
  int flags = O_CLOEXEC;
  bool read = (access & GENERIC_READ) != 0;
  bool write = (access & GENERIC_WRITE) != 0;
  flags |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  switch (creation) {
    case CREATE_NEW:
      return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
      return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS:
      return flags | O_CREAT;
    case TRUNCATE_EXISTING:
      return flags | O_TRUNC;
    case OPEN_EXISTING:
      return flags;
    default:
      return -1;
  }
}

// Copies `text` with '\' turned into '/', cut to the buffer.
void CopyAsHostPath(const char* text, char* out, size_t capacity) {
  size_t i = 0;
  // Stopping at i + 1 keeps one byte for the terminator, so the capacity must be at least 1.
  for (; text[i] != '\0' && i + 1 < capacity; ++i) out[i] = text[i] == '\\' ? '/' : text[i];
  out[i] = '\0';
}

}  // namespace

HANDLE GetCurrentProcess() { return CurrentProcessPseudoHandle(); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (module != nullptr || buffer == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char path[4096];
  // readlink does not terminate what it writes, hence the byte held back for the terminator set
  // below.
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length < 0) {
    SetLastError(ErrorFromErrno(errno));
    return 0;
  }
  path[length] = '\0';
  // Plain paths need no conversion, which keeps this usable on the crash path.
  std::string ansi;
  // The text points either into the stack buffer or into `ansi`, which is declared outside the
  // branch so that it outlives the copy.
  const char* text = path;
  if (!IsAscii(path)) {
    ansi = Utf8ToAnsi(path);
    text = ansi.c_str();
  }
  size_t text_length = strlen(text);
  // The terminator needs room too: a path of 10 characters fits a size of 11, while a size of 10
  // gets 9 characters and returns 10.
  if (text_length >= size) {
    // As the real call: cut, terminated, the full size returned and the error set.
    memcpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  memcpy(buffer, text, text_length + 1);
  return static_cast<DWORD>(text_length);
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  const char* value = name != nullptr ? getenv(name) : nullptr;
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::string text = IsAscii(value) ? std::string(value) : Utf8ToAnsi(value);
  // A result not below the given size means nothing was copied, and it counts the terminator; on
  // success it does not. For "abc", size 3 returns 4 and size 4 returns 3. A variable that is set
  // but empty returns 0 with the last error untouched.
  if (buffer == nullptr || text.size() >= size) return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

HMODULE GetModuleHandleA(LPCSTR name) {
  // Only the executable itself has a handle here: null names it.
  return name == nullptr ? reinterpret_cast<HMODULE>(0x400000) : nullptr;
}

HMODULE GetModuleHandleW(LPCWSTR name) { return name == nullptr ? reinterpret_cast<HMODULE>(0x400000) : nullptr; }

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD, HANDLE) {
  // A null path takes the same -1 as an unknown creation value, so one check refuses both before
  // the path is read.
  int flags = path ? OpenFlags(access, creation) : -1;
  if (flags < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // With an ASCII path the whole open works from this stack buffer and never allocates, as the
  // crash path requires.
  char host_path[4096];
  if (IsAscii(path)) {
    CopyAsHostPath(path, host_path, sizeof(host_path));
  } else {
    // Converting comes before the slashes are turned, and the temporary string lives until the
    // copy is done.
    CopyAsHostPath(AnsiToUtf8(path).c_str(), host_path, sizeof(host_path));
  }
  int fd = open(host_path, flags, 0644);
  if (fd < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // The descriptor is packed into the handle: 5 becomes (5 << 2) | 1 = 21, whose low two bits, 01,
  // are what IsFileHandle looks for.
  return FileHandleFromDescriptor(fd);
}

// Repeats write() until all bytes are out, going on after short writes and interrupts. On another
// error it returns FALSE, yet `written` still receives the count that got through. A request for 0
// bytes succeeds without calling write().
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, void*) {
  if (!IsFileHandle(file)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const char* data = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < bytes) {
    ssize_t result = write(DescriptorFromFileHandle(file), data + done, bytes - done);
    if (result < 0) {
      if (errno == EINTR) continue;
      SetLastError(ErrorFromErrno(errno));
      break;
    }
    done += static_cast<DWORD>(result);
  }
  if (written != nullptr) *written = done;
  return done == bytes ? TRUE : FALSE;
}
