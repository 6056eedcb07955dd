// The system libraries this layer carries: "winmm.dll" loads, and its functions are
// the multimedia calls of this layer.
#include <atomic>
#include <cstring>

#include "mmsystem.h"
#include "user_state.h"

namespace {

const char16_t kSystemFolder[] = u"C:\\Windows\\System32";
const char16_t kMultimediaLibrary[] = u"winmm.dll";

// The module handle of the multimedia library is the address of its load count.
std::atomic<int> g_multimedia_loads{0};

HMODULE MultimediaModule() { return reinterpret_cast<HMODULE>(&g_multimedia_loads); }

bool NamesMultimediaLibrary(LPCWSTR path) {
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p != 0; ++p)
    if (*p == u'\\' || *p == u'/') name = p + 1;
  const char16_t* wanted = kMultimediaLibrary;
  for (; *name != 0 && *wanted != 0; ++name, ++wanted) {
    char16_t c = (*name >= u'A' && *name <= u'Z') ? static_cast<char16_t>(*name + 32) : *name;
    if (c != *wanted) return false;
  }
  return *name == 0 && *wanted == 0;
}

// Function pointers pass through the generic type, which converts to and from any other.
template <typename Function>
FARPROC AsFarProc(Function* function) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

struct Export {
  const char* name;
  FARPROC function;
};

const Export kExports[] = {
    {"timeGetTime", AsFarProc(&timeGetTime)},
    {"timeBeginPeriod", AsFarProc(&timeBeginPeriod)},
    {"timeEndPeriod", AsFarProc(&timeEndPeriod)},
    {"joyGetNumDevs", AsFarProc(&joyGetNumDevs)},
    {"joyGetDevCapsW", AsFarProc(&joyGetDevCapsW)},
    {"joyGetPosEx", AsFarProc(&joyGetPosEx)},
};

}  // namespace

HMODULE LoadLibraryW(LPCWSTR path) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!NamesMultimediaLibrary(path)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++g_multimedia_loads;
  return MultimediaModule();
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (module != MultimediaModule() || g_multimedia_loads.load() == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Names below 0x10000 are ordinals, which this library does not number.
  if (reinterpret_cast<uintptr_t>(name) >= 0x10000)
    for (const Export& entry : kExports)
      if (strcmp(entry.name, name) == 0) return entry.function;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  int loads = g_multimedia_loads.load();
  while (module == MultimediaModule() && loads > 0) {
    if (g_multimedia_loads.compare_exchange_weak(loads, loads - 1)) return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  static const char kWindowsFolder[] = "C:\\Windows";
  UINT length = static_cast<UINT>(sizeof(kWindowsFolder) - 1);
  if (buffer == nullptr || size <= length) return length + 1;
  memcpy(buffer, kWindowsFolder, length + 1);
  return length;
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  UINT length = static_cast<UINT>(sizeof(kSystemFolder) / sizeof(kSystemFolder[0]) - 1);
  if (buffer == nullptr || size <= length) return length + 1;
  memcpy(buffer, kSystemFolder, (length + 1) * sizeof(WCHAR));
  return length;
}
