/*
 * Formats log messages into stack buffers and writes them to one stream shared by all threads. The
 * public calls test the level or the debug switch first, so a suppressed message costs no
 * formatting. WriteWide and WriteAnsi then format outside the lock and hold g_output_lock only for
 * the write. The helpers ending in Locked rely on their caller holding that lock, which is not
 * recursive.
 */
#include "kzoutput.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "kzerror.h"
#include "kzformat.h"
#include "kzstring.h"

namespace {

// The network thread logs too, so the stream is guarded; a message is one write.
std::mutex g_output_lock;
// Null only until the first write or close, which puts stdout here.
FILE* g_stream = nullptr;
std::atomic<DWORD> g_level{0xFFFFFFFFu};
std::atomic<bool> g_debug{true};

FILE* StreamLocked() {
  if (g_stream == nullptr) g_stream = stdout;
  return g_stream;
}

// fputs takes the text as it is, so a percent sign left after formatting is not read again. The
// flush hands each message to the system at once, so it outlives a crash of the process.
void WriteLocked(const char* text) {
  FILE* stream = StreamLocked();
  fputs(text, stream);
  fflush(stream);
}

// stdout is never closed. Going back to it makes a second close do nothing, as when a program
// closes the log itself and the exit handler runs later.
void CloseLocked() {
  if (g_stream != nullptr && g_stream != stdout) fclose(g_stream);
  g_stream = stdout;
}

// With the level at 2, a message of level 2 is written and one of level 3 is dropped.
bool LevelPasses(DWORD level) { return level <= g_level.load(std::memory_order_relaxed); }

bool DebugShown() { return g_debug.load(std::memory_order_relaxed); }

void WriteWide(const WCHAR* format, va_list args) {
  WCHAR wide[KZ_OUTPUT_BUFFER_SIZE];
  char text[KZ_OUTPUT_BUFFER_SIZE];
  kz::FormatWide(wide, KZ_OUTPUT_BUFFER_SIZE, format, args);
  KZGetASCString(wide, text, KZ_OUTPUT_BUFFER_SIZE);
  std::lock_guard<std::mutex> guard(g_output_lock);
  WriteLocked(text);
}

void WriteAnsi(const char* format, va_list args) {
  char text[KZ_OUTPUT_BUFFER_SIZE];
  kz::FormatAnsi(text, KZ_OUTPUT_BUFFER_SIZE, format, args);
  std::lock_guard<std::mutex> guard(g_output_lock);
  WriteLocked(text);
}

}  // namespace

int KZCreateOutput(const char* path, int close_at_exit) {
  if (path == nullptr) {
    KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
    return 0;
  }
  std::lock_guard<std::mutex> guard(g_output_lock);
  // The old file is closed before the new one is opened, so the same path can be opened again. If
  // the open fails, messages go to stdout.
  CloseLocked();
  FILE* file = fopen(path, "w");
  if (file == nullptr) {
    KZErrorSetCode(KZ_ERROR_OUTPUT_OPEN);
    return 0;
  }
  g_stream = file;
  if (close_at_exit) atexit(&KZCloseOutput);
  return 1;
}

void KZCloseOutput(void) {
  std::lock_guard<std::mutex> guard(g_output_lock);
  CloseLocked();
}

DWORD KZOutputSetLevel(DWORD level) {
  g_level.store(level, std::memory_order_relaxed);
  return level;
}

DWORD KZOutputGetLevel(void) { return g_level.load(std::memory_order_relaxed); }

int KZOutputSetDebug(int on) {
  g_debug.store(on != 0, std::memory_order_relaxed);
  return on;
}

void KZOutputString(const WCHAR* format, ...) {
  if (!DebugShown()) return;
  va_list args;
  va_start(args, format);
  WriteWide(format, args);
  va_end(args);
}

void KZOutputLevelString(DWORD level, const WCHAR* format, ...) {
  if (!LevelPasses(level)) return;
  va_list args;
  va_start(args, format);
  WriteWide(format, args);
  va_end(args);
}

void KZOutputTraceString(DWORD level, const WCHAR* format, ...) {
  if (!DebugShown() || !LevelPasses(level)) return;
  va_list args;
  va_start(args, format);
  WriteWide(format, args);
  va_end(args);
}

void KZOutputStringASC(const char* format, ...) {
  if (!DebugShown()) return;
  va_list args;
  va_start(args, format);
  WriteAnsi(format, args);
  va_end(args);
}

void KZOutputLevelStringASC(DWORD level, const char* format, ...) {
  if (!LevelPasses(level)) return;
  va_list args;
  va_start(args, format);
  WriteAnsi(format, args);
  va_end(args);
}
