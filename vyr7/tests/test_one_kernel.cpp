// A program that loads kz and vyr has one kernel layer: kz carries it, and the window
// layer inside vyr reports through kz's last error rather than a copy of its own.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "vyr.h"

namespace {

struct Definition {
  std::string object;  // the shared object that holds it
  std::string symbol;  // its (mangled) name
};

template <typename Function>
Definition DefinitionOf(Function* function) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(function), &info) == 0 || info.dli_fname == nullptr || info.dli_sname == nullptr)
    return {"<none>", ""};
  return {info.dli_fname, info.dli_sname};
}

TEST(OneKernelLayer, KzAloneDefinesTheLastErrorAndVyrUsesIt) {
  void* kz = dlopen("libkz.so", RTLD_NOW | RTLD_NOLOAD);
  void* vyr = dlopen("libvyr.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(kz, nullptr);
  ASSERT_NE(vyr, nullptr);
  const Definition definitions[] = {DefinitionOf(&SetLastError), DefinitionOf(&GetLastError),
                                    DefinitionOf(&QueryPerformanceCounter), DefinitionOf(&EnterCriticalSection)};
  for (const Definition& definition : definitions) {
    SCOPED_TRACE(definition.symbol);
    EXPECT_NE(definition.object.find("libkz.so"), std::string::npos) << "defined by " << definition.object;
    // Looked up from vyr (vyr first, then what it loads), the name finds kz's.
    EXPECT_EQ(dlsym(vyr, definition.symbol.c_str()), dlsym(kz, definition.symbol.c_str()))
        << "vyr carries a copy of its own";
  }
  dlclose(vyr);
  dlclose(kz);
}

TEST(OneKernelLayer, AnErrorSetInsideVyrIsTheProgramsLastError) {
  SetLastError(0);
  // The window layer lives in vyr; an unknown window makes it set the last error.
  EXPECT_FALSE(DestroyWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5A5A))));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  // And what kz sets, vyr's callers read.
  KZErrorSetCode(KZErrorMakeCode(2, 7));
  EXPECT_EQ(GetLastError(), (2u << 16) | 7u);
}

}  // namespace
