// Programs started by the shell's "open" verb, and folder, move and delete calls.
// Programs are spawned directly with an argument vector: no command interpreter ever
// sees the parameters, so nothing in them can change what runs.
#include "win32/winprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <strings.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "errno_map.h"
#include "text_convert.h"
#include "win32/bxplatform.h"
#include "win32/shellapi.h"
#include "win32/winnls.h"

extern char** environ;

namespace {

// Any value above 32 reports success; 42 is what the real call commonly returns.
constexpr uintptr_t kStarted = 42;

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing name is ERROR_FILE_NOT_FOUND when its folder exists, else
// ERROR_PATH_NOT_FOUND, as the real platform tells the two apart.
DWORD MissingError(const std::string& path) {
  return IsFolder(ParentOf(path)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

DWORD FileErrorFromErrno(int error, const std::string& path) {
  return error == ENOENT ? MissingError(path) : bxwin::ErrorFromErrno(error);
}

BOOL FailWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// ---- starting programs ----

HINSTANCE ShellResult(uintptr_t value) { return reinterpret_cast<HINSTANCE>(value); }

HINSTANCE ShellFailure(uintptr_t code, DWORD error) {
  SetLastError(error);
  return ShellResult(code);
}

HINSTANCE ShellFailureFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return ShellFailure(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    case ENOTDIR:
      return ShellFailure(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM:
      return ShellFailure(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
    case ENOMEM:
    case EAGAIN:
      return ShellFailure(SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY);
    default:  // ENOEXEC, ELIBBAD...: not a program this machine can run
      return ShellFailure(ERROR_BAD_FORMAT, ERROR_BAD_FORMAT);
  }
}

// The parameters as separate arguments, split by the platform's command-line rules.
std::vector<std::string> SplitParameters(LPCSTR parameters) {
  std::vector<std::string> arguments;
  int size = MultiByteToWideChar(CP_ACP, 0, parameters, -1, nullptr, 0);
  if (size <= 0) return arguments;
  // A stand-in program name first, since the splitter reads one before the arguments.
  std::u16string line(u"x ");
  line.resize(2 + static_cast<size_t>(size));
  MultiByteToWideChar(CP_ACP, 0, parameters, -1, line.data() + 2, size);
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
  if (split == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(bxwin::WideToUtf8(split[i]));
  LocalFree(split);
  return arguments;
}

// The parent never waits for what it starts; a detached waiter collects the child's
// exit so it does not linger as a zombie while the parent keeps running.
void ReapWhenDone(pid_t child) {
  try {
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child is collected when this process ends.
  }
}

std::atomic<void (*)()> g_before_program_start{nullptr};

// Spawns `program` (searched on PATH when `search` is set) with `arguments`.
HINSTANCE Spawn(const std::string& program, const std::vector<std::string>& arguments, const char* directory,
                bool search) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  if (void (*before)() = g_before_program_start.load()) before();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (directory != nullptr) posix_spawn_file_actions_addchdir_np(&actions, directory);
  pid_t child = 0;
  int error = search ? posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ)
                     : posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return ShellFailureFromErrno(error);
  ReapWhenDone(child);
  return ShellResult(kStarted);
}

bool IsWebAddress(const std::string& file) {
  return strncasecmp(file.c_str(), "http://", 7) == 0 || strncasecmp(file.c_str(), "https://", 8) == 0;
}

// `address` as the caller gave it (system code page) for the message, and in UTF-8 for
// the desktop's opener.
HINSTANCE OpenWebAddress(const char* address, const std::string& utf8_address) {
  HINSTANCE result = Spawn("xdg-open", {utf8_address}, nullptr, true);
  if (reinterpret_cast<uintptr_t>(result) == SE_ERR_FNF) {
    // Nothing on the screen shows the failure: say where the page is.
    fprintf(stderr, "Cannot open %s: this desktop has no program that opens web addresses (xdg-open)\n", address);
    fflush(stderr);
    return ShellFailure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  }
  return result;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char folder[4096];
  if (getcwd(folder, sizeof(folder)) == nullptr) return path;
  return std::string(folder) + "/" + path;
}

// True when the file starts as an executable of this machine does (ELF).
bool HoldsProgramImage(const std::string& path) {
  char magic[4] = {};
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  size_t read = fread(magic, 1, sizeof(magic), file);
  fclose(file);
  return read == sizeof(magic) && memcmp(magic,
                                         "\x7F"
                                         "ELF",
                                         4) == 0;
}

// A program is runnable on the real platform by what it holds, not by a permission
// bit: a program image the user owns but that was written as a plain file (a
// downloaded, verified replacement moved into place) is made executable for its owner.
void MakeOwnProgramRunnable(const std::string& path, const struct stat& info) {
  if ((info.st_mode & S_IXUSR) != 0 || info.st_uid != geteuid() || !S_ISREG(info.st_mode)) return;
  if (HoldsProgramImage(path)) chmod(path.c_str(), info.st_mode | S_IXUSR);
}

// The shell decides by the name's extension what a file is: only a program file runs
// as a program. No other kind of document has an opener on this platform, whatever the
// file holds.
bool IsProgramName(const std::string& path) {
  return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0;
}

HINSTANCE StartProgram(const std::string& program, LPCSTR parameters, LPCSTR directory) {
  struct stat info;
  if (stat(program.c_str(), &info) != 0) {
    if (errno == ENOENT && MissingError(program) == ERROR_PATH_NOT_FOUND)
      return ShellFailure(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
    return ShellFailureFromErrno(errno);
  }
  if (S_ISDIR(info.st_mode) || !IsProgramName(program)) return ShellFailure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  MakeOwnProgramRunnable(program, info);

  std::string folder;
  if (directory != nullptr) {
    folder = BxHostPath(directory);
    if (!IsFolder(folder)) return ShellFailure(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
  }
  std::vector<std::string> arguments;
  if (parameters != nullptr) arguments = SplitParameters(parameters);
  // Absolute, so that a working directory of its own does not move the program.
  return Spawn(AbsolutePath(program), arguments, directory != nullptr ? folder.c_str() : nullptr, false);
}

}  // namespace

void BxSetBeforeProgramStart(void (*call)()) { g_before_program_start.store(call); }

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT) {
  if (file == nullptr || file[0] == '\0') return ShellFailure(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  if (operation != nullptr && strcasecmp(operation, "open") != 0)
    return ShellFailure(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  std::string target = bxwin::AnsiToUtf8(file);
  if (IsWebAddress(target)) return OpenWebAddress(file, target);
  return StartProgram(BxHostPath(file), parameters, directory);
}

HINSTANCE ShellExecuteW(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT show_command) {
  auto ansi = [](LPCWSTR text) { return bxwin::Utf8ToAnsi(bxwin::WideToUtf8(text).c_str()); };
  std::string operation_text = operation != nullptr ? ansi(operation) : std::string();
  std::string file_text = file != nullptr ? ansi(file) : std::string();
  std::string parameter_text = parameters != nullptr ? ansi(parameters) : std::string();
  std::string directory_text = directory != nullptr ? ansi(directory) : std::string();
  return ShellExecuteA(window, operation != nullptr ? operation_text.c_str() : nullptr,
                       file != nullptr ? file_text.c_str() : nullptr,
                       parameters != nullptr ? parameter_text.c_str() : nullptr,
                       directory != nullptr ? directory_text.c_str() : nullptr, show_command);
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  std::string host = BxHostPath(path);
  if (mkdir(host.c_str(), 0755) != 0) {
    // A missing parent is a missing path here, never a missing file.
    return FailWith(errno == ENOENT ? ERROR_PATH_NOT_FOUND : FileErrorFromErrno(errno, host));
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR path) {
  if (path == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  std::string host = BxHostPath(path);
  if (unlink(host.c_str()) != 0) return FailWith(FileErrorFromErrno(errno, host));
  return TRUE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR replacement, DWORD flags) {
  if (existing == nullptr || replacement == nullptr || (flags & ~MOVEFILE_REPLACE_EXISTING) != 0)
    return FailWith(ERROR_INVALID_PARAMETER);
  std::string from = BxHostPath(existing);
  std::string to = BxHostPath(replacement);
  struct stat info;
  if (lstat(from.c_str(), &info) != 0) return FailWith(FileErrorFromErrno(errno, from));
  int result;
  if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) {
    // rename() would also replace an empty folder; the real call never does.
    if (IsFolder(to)) return FailWith(ERROR_ACCESS_DENIED);
    result = rename(from.c_str(), to.c_str());
  } else {
    result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  }
  if (result != 0) return FailWith(FileErrorFromErrno(errno, to));
  return TRUE;
}
