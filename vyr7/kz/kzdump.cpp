// The crash handler: tells the player, then writes a dump beside the executable.
// It runs on the faulting thread inside a signal handler, so it builds its texts by
// hand and allocates nothing.
#include <dbghelp.h>

#include <cstring>

#include "kzerror.h"

namespace {

constexpr char kDumpExtension[] = ".dmp";
constexpr char kTitle[] = "Brallox error handler";
constexpr char kTextBeforeCode[] = "Program error occurred.\n\nCode: 0x";
constexpr char kTextAfterCode[] =
    "\n\nIf the error occurred in the initialization,\nmake sure you have a video card that support DirectX 3D.";

// The executable's path with its extension replaced by ".dmp" (appended when the file
// name has none; a '.' in a folder name is not an extension).
void MakeDumpPath(char* path, size_t capacity) {
  char* extension = nullptr;
  for (char* cursor = path; *cursor != '\0'; ++cursor) {
    if (*cursor == '/' || *cursor == '\\') extension = nullptr;
    if (*cursor == '.') extension = cursor;
  }
  if (extension == nullptr) extension = path + strlen(path);
  size_t room = capacity - static_cast<size_t>(extension - path);
  if (room >= sizeof(kDumpExtension)) memcpy(extension, kDumpExtension, sizeof(kDumpExtension));
}

void AppendHex8(char* out, DWORD value) {
  for (int i = 7; i >= 0; --i) {
    out[i] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  }
  out[8] = '\0';
}

void ShowCrashBox(DWORD code) {
  char text[sizeof(kTextBeforeCode) + 8 + sizeof(kTextAfterCode)];
  memcpy(text, kTextBeforeCode, sizeof(kTextBeforeCode));
  AppendHex8(text + sizeof(kTextBeforeCode) - 1, code);
  strcat(text, kTextAfterCode);
  MessageBoxA(nullptr, text, kTitle, MB_OK);
}

LONG CrashFilter(EXCEPTION_POINTERS* pointers) {
  char path[MAX_PATH + sizeof(kDumpExtension)] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  MakeDumpPath(path, sizeof(path));

  ShowCrashBox(pointers->ExceptionRecord->ExceptionCode);

  // Written over from the start and cut to the new dump, so no bytes of an older,
  // longer dump are left behind.
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    MINIDUMP_EXCEPTION_INFORMATION information{GetCurrentThreadId(), pointers, FALSE};
    MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &information, nullptr,
                      nullptr);
    CloseHandle(file);
  }
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

LPTOP_LEVEL_EXCEPTION_FILTER KZErrorDumpHandler(void) { return SetUnhandledExceptionFilter(&CrashFilter); }
