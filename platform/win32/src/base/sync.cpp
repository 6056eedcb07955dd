/*
 * Critical sections are kept as recursive pthread mutexes built inside the caller's own storage,
 * so setting one up allocates no separate block. InitializeCriticalSection has to come before the
 * other calls, and DeleteCriticalSection last, when no thread holds the lock.
 */
#include <pthread.h>

#include <new>

#include "win32/winbase.h"

static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::storage), "the lock fits a critical section");
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION), "a critical section is aligned for the lock");

namespace {

pthread_mutex_t* MutexOf(LPCRITICAL_SECTION section) {
  return std::launder(reinterpret_cast<pthread_mutex_t*>(section->storage));
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Lets the owning thread enter again without blocking itself; it must then leave as many times
  // as it entered.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (section->storage) pthread_mutex_t, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(MutexOf(section)); }

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(MutexOf(section)); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return pthread_mutex_trylock(MutexOf(section)) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(MutexOf(section)); }
