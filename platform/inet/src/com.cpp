// Start-up of the component library: counted per thread, and the HTTP library under
// it started once for the process.
#include <objbase.h>

#include <atomic>

#include "inet/bxinet.h"
#include "transfer.h"

namespace {

thread_local int t_initialized = 0;
std::atomic<HRESULT> g_next_failure{S_OK};

}  // namespace

HRESULT CoInitialize(LPVOID) {
  HRESULT failure = g_next_failure.exchange(S_OK);
  if (FAILED(failure)) return failure;
  if (!bxinet::StartLibrary()) return E_OUTOFMEMORY;
  return t_initialized++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  if (t_initialized == 0) return;
  --t_initialized;
  bxinet::StopLibrary();
}

void BxInetTestFailNextCoInitialize(HRESULT result) { g_next_failure.store(result); }
