// The critical section every lock of the network layer is made of, and a guard that
// holds one for a scope. Sections are re-entrant for the thread that holds them.
#pragma once

#include <windows.h>

class NetLock {
 public:
  // A thread that finds the section taken tries again up to this many times before it
  // sleeps: the sections guard short copies, and the network thread and the main thread
  // meet on them for every packet.
  static constexpr int kSpinCount = 1000;

  NetLock() { InitializeCriticalSection(&m_Section); }
  ~NetLock() { DeleteCriticalSection(&m_Section); }
  NetLock(const NetLock&) = delete;
  NetLock& operator=(const NetLock&) = delete;

  void Enter() {
    for (int spin = 0; spin < kSpinCount; ++spin) {
      if (TryEnter()) return;
      Relax();
    }
    EnterCriticalSection(&m_Section);
  }
  // Takes the section only when it is free (or already this thread's); never waits.
  bool TryEnter() { return TryEnterCriticalSection(&m_Section) != FALSE; }
  void Leave() { LeaveCriticalSection(&m_Section); }
  // One step of a wait that spins: tells the processor so.
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

 private:
  CRITICAL_SECTION m_Section;
};

class NetLockGuard {
 public:
  explicit NetLockGuard(NetLock& lock) : m_Lock(lock) { m_Lock.Enter(); }
  ~NetLockGuard() { m_Lock.Leave(); }
  NetLockGuard(const NetLockGuard&) = delete;
  NetLockGuard& operator=(const NetLockGuard&) = delete;

 private:
  NetLock& m_Lock;
};

// Holds a lock for a scope only when it was free (or already this thread's); never waits.
class NetTryLockGuard {
 public:
  explicit NetTryLockGuard(NetLock& lock) : m_Lock(lock), m_bHeld(lock.TryEnter()) {}
  ~NetTryLockGuard() {
    if (m_bHeld) m_Lock.Leave();
  }
  NetTryLockGuard(const NetTryLockGuard&) = delete;
  NetTryLockGuard& operator=(const NetTryLockGuard&) = delete;

  bool Held() const { return m_bHeld; }

 private:
  NetLock& m_Lock;
  bool m_bHeld;
};
