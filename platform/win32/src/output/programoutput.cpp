// The program's standard output and standard error where their bytes leave the
// process. The program writes text in the system's 8-bit code page, as the real
// platform's console takes it; terminals and log files here read UTF-8, so each stream
// is put behind a converter at start-up. A line the program leaves open (it writes
// progress marks without a line break) is ended before another program that shares
// the output starts and when the program ends, so every line of a log ends with its
// line break. With BX_LOG_FOLDER set, both streams go to "<folder>/<program>.log" (the
// program's file name without ".exe"), so each program of a run has a log of its own.
//
// Linked as an object into the system's programs only: a test program keeps the plain
// streams its checks read.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/bxplatform.h"
#include "win32/winnls.h"

namespace {

struct OutputState {
  int fd;
  bool has_lead;  // a double-byte character's first byte waits for its second
  char lead;
  bool line_open;  // the last byte written was not a line break
};

OutputState g_states[2] = {{STDOUT_FILENO, false, 0, false}, {STDERR_FILENO, false, 0, false}};

void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

// A lead byte of the system code page's double-byte characters.
bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

bool IsAsciiRun(const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

// Writes whole characters of code page text as UTF-8, through fixed buffers only: the
// leak report of the process's allocator writes here and must not allocate.
void WriteText(OutputState* state, const char* text, size_t size) {
  constexpr size_t kPiece = 512;
  WCHAR wide[kPiece + 1];
  char utf8[(kPiece + 1) * 3];
  while (size > 0) {
    // Pieces end between characters (one may run a byte past kPiece).
    size_t piece = 0;
    while (piece < size && piece < kPiece) piece += IsLeadByte(static_cast<unsigned char>(text[piece])) ? 2 : 1;
    if (piece > size) piece = size;
    int bytes = 0;
    if (!IsAsciiRun(text, piece)) {
      int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(piece), wide, kPiece + 1);
      if (units > 0) bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8, sizeof(utf8), nullptr, nullptr);
    }
    if (bytes > 0) {
      WriteAll(state->fd, utf8, static_cast<size_t>(bytes));
    } else {
      WriteAll(state->fd, text, piece);
    }
    text += piece;
    size -= piece;
  }
}

ssize_t WriteStream(void* cookie, const char* bytes, size_t size) {
  OutputState* state = static_cast<OutputState*>(cookie);
  if (size == 0) return 0;
  size_t start = 0;
  if (state->has_lead) {
    char pair[2] = {state->lead, bytes[0]};
    state->has_lead = false;
    WriteText(state, pair, 2);
    state->line_open = true;
    start = 1;
  }
  // Whole characters go out; a lead byte at the end waits for the next write.
  size_t end = start;
  while (end < size) {
    if (!IsLeadByte(static_cast<unsigned char>(bytes[end]))) {
      ++end;
    } else if (end + 1 < size) {
      end += 2;
    } else {
      state->has_lead = true;
      state->lead = bytes[end];
      break;
    }
  }
  if (end > start) {
    WriteText(state, bytes + start, end - start);
    state->line_open = bytes[end - 1] != '\n';
  }
  return static_cast<ssize_t>(size);
}

// The streams' descriptors stay open: whatever else writes to them goes on doing so.
int CloseStream(void*) { return 0; }

FILE* ConvertingStream(OutputState* state, int buffering) {
  cookie_io_functions_t functions = {nullptr, WriteStream, nullptr, CloseStream};
  FILE* stream = fopencookie(state, "w", functions);
  if (stream != nullptr) setvbuf(stream, nullptr, buffering, BUFSIZ);
  return stream;
}

// "<folder>/<program>.log" for this program.
std::string LogPath(const char* folder) {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return std::string();
  path[length] = '\0';
  std::string name = strrchr(path, '/') != nullptr ? strrchr(path, '/') + 1 : path;
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  return std::string(folder) + "/" + name + ".log";
}

void SendToLogFolder() {
  const char* folder = getenv("BX_LOG_FOLDER");
  if (folder == nullptr || folder[0] == '\0') return;
  std::string path = LogPath(folder);
  int fd = path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    // The output stays where it was, which is told there.
    dprintf(STDERR_FILENO, "cannot write the log %s: %s\n", path.c_str(), strerror(errno));
    return;
  }
  dup2(fd, STDOUT_FILENO);
  dup2(fd, STDERR_FILENO);
  close(fd);
}

void EndOpenLine(FILE* stream, OutputState* state) {
  flockfile(stream);
  fflush(stream);
  if (state->line_open) {
    WriteAll(state->fd, "\n", 1);
    state->line_open = false;
  }
  funlockfile(stream);
}

void EndOpenLines() {
  EndOpenLine(stdout, &g_states[0]);
  EndOpenLine(stderr, &g_states[1]);
}

struct ProgramOutput {
  ProgramOutput() {
    // Another copy already converts (a stream behind a converter has no descriptor).
    if (fileno(stdout) != STDOUT_FILENO || fileno(stderr) != STDERR_FILENO) return;
    fflush(stdout);
    fflush(stderr);
    SendToLogFolder();
    FILE* out = ConvertingStream(&g_states[0], isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF);
    FILE* err = ConvertingStream(&g_states[1], _IONBF);
    if (out == nullptr || err == nullptr) return;
    stdout = out;
    stderr = err;
    BxSetBeforeProgramStart(&EndOpenLines);
    atexit(&EndOpenLines);
  }
};

ProgramOutput g_program_output;

}  // namespace
