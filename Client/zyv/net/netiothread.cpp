/*
 * Waits on one table of events and passes the index of each that fires to the framework, which
 * serves the connection behind it. Start refuses to run if an event could not be created.
 * AcquireEvent and ReleaseEvent keep a bit mask of lent events under their own lock, apart from
 * the wait.
 */
#include "net/netiothread.h"

#include "net/netframework.h"

NetIoThread::NetIoThread(NetFramework* framework) : m_hThread(nullptr), m_qwEventsLent(0), m_pFramework(framework) {
  for (WSAEVENT& event : m_ahEvents) event = WSACreateEvent();
}

NetIoThread::~NetIoThread() {
  // The thread must have left its wait before the events it waits on are closed.
  Stop();
  for (WSAEVENT event : m_ahEvents) WSACloseEvent(event);
}

bool NetIoThread::Start() {
  for (WSAEVENT event : m_ahEvents) {
    if (event == WSA_INVALID_EVENT) return false;
  }
  m_hThread = CreateThread(nullptr, 0, &NetThread::ThreadEntry, static_cast<NetThread*>(this), 0, nullptr);
  return m_hThread != nullptr;
}

void NetIoThread::Stop() {
  if (m_hThread == nullptr) return;
  WSASetEvent(m_ahEvents[0]);
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

int NetIoThread::AcquireEvent() {
  NetLockGuard guard(m_EventLock);
  for (int index = 1; index < kEventCount; ++index) {
    // With events 1 and 2 lent the mask is 0b110, so 3 is lent next; once 1 is released, 1 is lent
    // again first.
    uint64_t bit = uint64_t{1} << index;
    if ((m_qwEventsLent & bit) != 0) continue;
    m_qwEventsLent |= bit;
    return index;
  }
  return 0;
}

void NetIoThread::ReleaseEvent(int index) {
  // Index 0 means that no event was lent, so it is ignored here.
  if (index <= 0 || index >= kEventCount) return;
  NetLockGuard guard(m_EventLock);
  m_qwEventsLent &= ~(uint64_t{1} << index);
}

DWORD NetIoThread::Run() {
  for (;;) {
    DWORD result = WSAWaitForMultipleEvents(kEventCount, m_ahEvents, FALSE, WSA_INFINITE, FALSE);
    if (result == WSA_WAIT_FAILED || result >= WSA_WAIT_EVENT_0 + kEventCount) break;
    int index = static_cast<int>(result - WSA_WAIT_EVENT_0);
    if (index == 0) break;
    // The events are manual-reset. Resetting before serving leaves a completion that arrives
    // during ServeEvent set for the next wait; resetting afterwards would lose it.
    if (!WSAResetEvent(m_ahEvents[index])) break;
    m_pFramework->ServeEvent(index);
  }
  return 0;
}
