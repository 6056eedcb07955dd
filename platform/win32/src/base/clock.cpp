/*
 * Derives tick counts and performance counter values from a single nanosecond reading, so a
 * replaced clock source moves them together. The local time comes from the realtime clock instead
 * and has its own override, guarded by a mutex. Sleeping and yielding go straight to the host and
 * follow neither override.
 */
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "mmsystem.h"
#include "win32/bxplatform.h"
#include "win32/winbase.h"

namespace {

std::atomic<LONGLONG (*)()> g_clock_source{nullptr};
std::atomic<bool> g_counter_available{true};

std::mutex g_local_time_lock;
bool g_local_time_fixed = false;
SYSTEMTIME g_fixed_local_time;

constexpr LONGLONG kNanosecondsPerSecond = 1000000000;

LONGLONG MonotonicNanoseconds() {
  if (auto source = g_clock_source.load(std::memory_order_acquire)) return source();
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<LONGLONG>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// The cast keeps the low 32 bits, so the count wraps to 0 after 4294967296 ms, about 49.7 days.
// Unsigned differences stay right across one wrap.
DWORD MillisecondsSinceStart() { return static_cast<DWORD>(MonotonicNanoseconds() / 1000000); }

}  // namespace

// The release store pairs with the acquire load in MonotonicNanoseconds, so what was written
// before this call is visible to the source. Passing nullptr brings the monotonic clock back.
void BxTestSetClock(LONGLONG (*source)()) { g_clock_source.store(source, std::memory_order_release); }

void BxTestSetPerformanceCounterAvailable(bool available) { g_counter_available.store(available); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!g_counter_available.load()) {
    frequency->QuadPart = 0;
    return FALSE;
  }
  // One count is one nanosecond, matching what QueryPerformanceCounter returns.
  frequency->QuadPart = kNanosecondsPerSecond;
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = MonotonicNanoseconds();
  return TRUE;
}

DWORD GetTickCount() { return MillisecondsSinceStart(); }

DWORD timeGetTime() { return MillisecondsSinceStart(); }

void BxTestSetLocalTime(const SYSTEMTIME* fixed) {
  std::lock_guard<std::mutex> hold(g_local_time_lock);
  // A null pointer ends the override; otherwise the time is copied, so the caller's structure need
  // not outlive the call.
  g_local_time_fixed = fixed != nullptr;
  if (fixed != nullptr) g_fixed_local_time = *fixed;
}

void GetLocalTime(LPSYSTEMTIME time) {
  {
    std::lock_guard<std::mutex> hold(g_local_time_lock);
    if (g_local_time_fixed) {
      *time = g_fixed_local_time;
      return;
    }
  }
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  time->wSecond = static_cast<WORD>(local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

BOOL SwitchToThread() { return sched_yield() == 0 ? TRUE : FALSE; }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  struct timespec wait;
  wait.tv_sec = milliseconds / 1000;
  // The remainder goes into nanoseconds: 1500 ms is 1 s and 500000000 ns.
  wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
  // nanosleep leaves the unslept time in wait, so after a signal only the rest is slept.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}
