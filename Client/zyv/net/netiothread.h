// The network thread: one wait on the events of every connection; each event that fires
// has its connection's completed receive taken up (packets cut out and queued, the next
// receive posted). Event 0 stops the thread; events 1 to 63 are lent to connections for
// as long as they are connected.
#pragma once

#include <winsock2.h>

#include <cstdint>

#include "net/netlock.h"
#include "net/netthread.h"

class NetFramework;

class NetIoThread : public NetThread {
 public:
  static constexpr int kEventCount = WSA_MAXIMUM_WAIT_EVENTS;

  explicit NetIoThread(NetFramework* framework);
  ~NetIoThread() override;

  bool Start();
  // Signals the stop event and waits for the thread to end.
  void Stop();
  bool IsRunning() const { return m_hThread != nullptr; }

  // Lends the lowest free connection event (1 to 63); 0 when all are lent.
  int AcquireEvent();
  void ReleaseEvent(int index);
  WSAEVENT GetEvent(int index) const { return m_ahEvents[index]; }

  DWORD Run() override;

 private:
  WSAEVENT m_ahEvents[kEventCount];
  HANDLE m_hThread;
  uint64_t m_qwEventsLent;  // bit n set while event n is lent
  NetLock m_EventLock;
  NetFramework* m_pFramework;
};
