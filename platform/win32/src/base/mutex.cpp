// Named mutexes as lock files. Every handle holds a shared flock on "<name>.lock", so
// the name exists exactly while some process keeps a handle open, and the kernel lets
// go of the locks of a process that ends. Whether the name existed is found by trying
// an exclusive lock first; an exclusive lock on "<name>.guard" around that test keeps
// two callers from both taking the name as new.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel_object.h"
#include "win32/synchapi.h"

namespace {

using bxwin::KernelObject;

class MutexObject : public KernelObject {
 public:
  explicit MutexObject(int lock_fd) : lock_fd_(lock_fd) {}
  ~MutexObject() override { close(lock_fd_); }

  DWORD Wait(DWORD) override {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }

 private:
  int lock_fd_;
};

bool IsPrivateFolder(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

// The folder the names live in, or empty when there is none that only this user owns.
std::string NamesFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    struct stat info;
    if (stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) return runtime;
  }
  std::string folder = "/tmp/bx-" + std::to_string(geteuid());
  mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder : std::string();
}

// The name as a file name: letters, digits, '.', '-' and '_' stay, every other byte
// becomes "%XX"; behind the fixed prefix no name can reach outside the folder.
std::string FileNameOf(const char* name) {
  for (const char* prefix : {"Global\\", "Local\\"}) {
    if (strncmp(name, prefix, strlen(prefix)) == 0) {
      name += strlen(prefix);
      break;
    }
  }
  std::string file = "mutex-";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    if (isalnum(*p) || *p == '-' || *p == '_' || *p == '.') {
      file.push_back(static_cast<char>(*p));
    } else {
      char escaped[4];
      snprintf(escaped, sizeof(escaped), "%%%02X", *p);
      file += escaped;
    }
  }
  return file;
}

DWORD ErrorOfOpen(int error) { return error == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED; }

int OpenLockFile(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initial_owner, LPCSTR name) {
  if (initial_owner) return Fail(ERROR_NOT_SUPPORTED);
  if (name == nullptr || name[0] == '\0') return Fail(ERROR_INVALID_PARAMETER);
  std::string folder = NamesFolder();
  if (folder.empty()) return Fail(ERROR_ACCESS_DENIED);
  std::string base = folder + "/" + FileNameOf(name);

  int guard_fd = OpenLockFile(base + ".guard");
  if (guard_fd < 0) return Fail(ErrorOfOpen(errno));
  int lock_fd = OpenLockFile(base + ".lock");
  if (lock_fd < 0) {
    DWORD error = ErrorOfOpen(errno);
    close(guard_fd);
    return Fail(error);
  }
  // Closing the guard's descriptor at the end releases its lock.
  while (flock(guard_fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  bool existed = flock(lock_fd, LOCK_EX | LOCK_NB) != 0;
  int result;
  while ((result = flock(lock_fd, LOCK_SH)) != 0 && errno == EINTR) {
  }
  bool shared = result == 0;
  close(guard_fd);
  if (!shared) {
    close(lock_fd);
    return Fail(ERROR_ACCESS_DENIED);
  }
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return new MutexObject(lock_fd);
}
