#include "net/netconnection.h"

#include <kzoutput.h>

#include <cstring>

NetConnection::NetConnection()
    : m_nConnected(0),
      m_nScramble(0),
      m_nReadState(kReading),
      m_bInPlaceHeld(false),
      m_bDiscardPending(false),
      m_nDiscardThrough(0),
      m_nEmptyPops(0),
      m_bPauseReported(false) {}

bool NetConnection::Connect(const char* ip, WORD port, int index, WSAEVENT event) {
  if (ip == nullptr || port == 0) return false;
  if (!PrepareConnect() || !CreateTcp() || !ConnectTo(ip, port)) return false;
  BindEvent(index, event);
  return true;
}

bool NetConnection::OpenForConnect(int index, WSAEVENT event) {
  if (!PrepareConnect() || !CreateTcp()) return false;
  BindEvent(index, event);
  return true;
}

NetSocket::ConnectStart NetConnection::StartConnect(const char* ip, WORD port, WSAEVENT event) {
  return StartConnectTo(ip, port, event);
}

bool NetConnection::IsConnecting() {
  NetLockGuard guard(m_Lock);
  return m_bConnectPending;
}

NetCompletion NetConnection::CompleteConnect(int index) {
  NetLockGuard guard(m_Lock);
  if (!m_bConnectPending || m_nEventIndex != index) return NetCompletion::kIgnored;
  WSANETWORKEVENTS events;
  if (WSAEnumNetworkEvents(m_hSocket, nullptr, &events) != 0 || (events.lNetworkEvents & FD_CONNECT) == 0) {
    return NetCompletion::kIgnored;
  }
  m_bConnectPending = false;
  if (events.iErrorCode[FD_CONNECT_BIT] != 0 || WSAEventSelect(m_hSocket, nullptr, 0) != 0 || !Start()) {
    Reset();
    return NetCompletion::kReset;
  }
  return NetCompletion::kServed;
}

bool NetConnection::Start() {
  NetLockGuard guard(m_Lock);
  // Up before the first receive is posted, so a stream that ends at once is seen going
  // down and never left marked up.
  m_nConnected = 1;
  return PostReceive();
}

int NetConnection::Reset() {
  NetLockGuard guard(m_Lock);
  Close();
  m_nReadState = kReading;
  m_bPauseReported = false;
  m_nScramble = 0;
  m_nConnected = 0;
  return 1;
}

void NetConnection::DiscardQueued() {
  m_nDiscardThrough = m_RecvQueue.Newest();
  m_bDiscardPending = true;
  // A packet popped in place may still be read, and dropping would free its run.
  if (!m_bInPlaceHeld) DropDiscarded();
}

void NetConnection::DropDiscarded() {
  if (!m_bDiscardPending) return;
  m_RecvQueue.DropThrough(m_nDiscardThrough);
  m_bDiscardPending = false;
}

bool NetConnection::PopPacket(int* id, BYTE* packet, int* length) {
  DropDiscarded();
  bool popped = m_RecvQueue.Pop(packet, length, id);
  m_bInPlaceHeld = false;
  AfterPop(popped);
  return popped;
}

void NetConnection::AfterPop(bool popped) {
  // Pairs with the fence of PauseReading: a pause announced while the last packets were
  // popped is seen here at the latest, so a queue popped empty never stays paused.
  if (!popped) std::atomic_thread_fence(std::memory_order_seq_cst);
  int state = m_nReadState.load(std::memory_order_relaxed);
  if (state == kPaused && m_RecvQueue.Waiting() <= kResumeAtWaiting) {
    AskResume();
  } else if (!popped && state == kResumeAsked) {
    TakeOverResume();
  } else if (!popped && ++m_nEmptyPops % kEmptyPopsPerYield == 0) {
    // Waiting for packets: the threads that bring them may need this processor.
    SwitchToThread();
  }
}

void NetConnection::AskResume() {
  int paused = kPaused;
  if (!m_nReadState.compare_exchange_strong(paused, kResumeAsked)) return;
  WSAEVENT event;
  {
    NetLockGuard guard(m_Lock);
    if (m_hSocket == INVALID_SOCKET) return;
    event = m_RecvOverlapped.hEvent;
  }
  // Set without the lock, which the network thread takes as soon as the event wakes it.
  // It reads on while the main thread pops what still waits. Were the connection reset
  // meanwhile, the event wakes the network thread for nothing to take up.
  WSASetEvent(event);
}

void NetConnection::TakeOverResume() {
  // The network thread is at it already when its lock is taken: the main thread never
  // waits for it.
  NetTryLockGuard guard(m_Lock);
  if (!guard.Held()) return;
  if (m_nReadState == kResumeAsked && m_hSocket != INVALID_SOCKET) CompleteReceives(m_nEventIndex, kMainThreadReads);
}

NetCompletion NetConnection::CompleteReceives(int index, int reads) {
  NetLockGuard guard(m_Lock);
  if (m_nEventIndex != index) return NetCompletion::kIgnored;
  // After a pause the kernel may hold a stream's worth; a receive taken up may have left
  // more behind only when it filled the buffer (one short packet is the usual case).
  int taken = kNetReceiveSize;
  NetCompletion result = m_nReadState == kResumeAsked ? ResumeReading() : TakeUpReceive(&taken);
  if (result == NetCompletion::kServed && !ReadOn(reads - 1, taken < kNetReceiveSize)) {
    Reset();
    result = NetCompletion::kReset;
  }
  return result;
}

NetCompletion NetConnection::TakeUpReceive(int* count) {
  if (!m_bReceivePosted) return NetCompletion::kIgnored;
  DWORD received = 0;
  DWORD flags = 0;
  if (!WSAGetOverlappedResult(m_hSocket, &m_RecvOverlapped, &received, FALSE, &flags)) {
    if (WSAGetLastError() == WSA_IO_INCOMPLETE) return NetCompletion::kIgnored;
    // The receive failed: the stream is gone, and the watchdogs must see it go down.
    Reset();
    return NetCompletion::kReset;
  }
  m_bReceivePosted = false;
  *count = static_cast<int>(received);
  // 0 bytes: the server closed the connection.
  if (received == 0 || !QueueReceivedOrReport(*count)) {
    Reset();
    return NetCompletion::kReset;
  }
  return NetCompletion::kServed;
}

NetCompletion NetConnection::CompleteSend(int index) {
  NetLockGuard guard(m_Lock);
  if (FinishSend(index)) return NetCompletion::kServed;
  Reset();
  return NetCompletion::kReset;
}

NetCompletion NetConnection::ResumeReading() {
  m_nReadState = kReading;
  if (!QueueHeld()) {
    ReportBroken();
    Reset();
    return NetCompletion::kReset;
  }
  return NetCompletion::kServed;
}

bool NetConnection::ReadOn(int reads, bool drained) {
  // A receive still posted reports the next data itself.
  if (m_bReceivePosted) return true;
  // Plain receives while data waits: none completes an overlapped record, so none sets the
  // event and wakes the network thread for data already taken. A receive that did not
  // fill its room took all there was: the overlapped receive below looks again, so no
  // further plain receive is spent finding nothing.
  for (int read = 0; read < reads && !drained && m_nReadState == kReading; ++read) {
    int count = 0;
    ReadResult result = ReadWaitingIntoHeld(&count);
    if (result == kNothingWaits) break;
    if (result == kStreamEnded) return false;
    if (!QueueHeld()) {
      ReportBroken();
      return false;
    }
    drained = count < kNetReceiveSize;
  }
  if (m_nReadState != kReading) return true;
  // The overlapped receive reports the next data; it completes at once when data still
  // waits, and its event brings the network thread back.
  bool waiting = false;
  if (!PostReceive(&waiting)) return false;
  // Whatever a pause held back in the kernel has been read: the run of pauses is over.
  if (waiting) m_bPauseReported = false;
  return true;
}

bool NetConnection::QueueReceivedOrReport(int count) {
  if (QueueReceived(count)) return true;
  ReportBroken();
  return false;
}

void NetConnection::ReportBroken() { KZOutputLevelString(4, u"[NET] Broken stream, connection reset.\n"); }

bool NetConnection::QueueReceived(int count) {
  if (!AppendReceived(count)) return false;
  return QueueHeld();
}

bool NetConnection::QueueHeld() {
  const bool scramble = m_nScramble != 0;
  for (;;) {
    const int room = m_RecvQueue.Room();
    BYTE* run = room > 0 ? m_RecvQueue.BeginRun() : nullptr;
    int bytes = 0;
    int packets = 0;
    // The whole packets held go into the queue as one run: one copy for them all.
    const NetCut cut = CutHeldLocked(scramble, run != nullptr ? room : 0, &bytes, &packets);
    if (packets > 0) {
      memcpy(run, HeldBytes(), static_cast<size_t>(bytes));
      ConsumeHeld(bytes);
      m_RecvQueue.CommitRun(bytes, packets);
      m_RecvQueue.Publish();
    }
    switch (cut) {
      case NetCut::kLimit:
        if (run == nullptr && PauseReading()) return true;
        break;
      case NetCut::kPartial:
        return true;
      case NetCut::kZero:
        DiscardReceived();
        return true;
      case NetCut::kBroken:
        DiscardReceived();
        return false;
    }
  }
}

bool NetConnection::PauseReading() {
  m_nReadState = kPaused;
  // Pairs with the fence of AfterPop: either the main thread sees the pause, or this
  // thread sees the room the main thread made.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (m_RecvQueue.Room() > 0) {
    // Emptied before the main thread could see the pause; any resume it asked for finds
    // reading going on.
    m_nReadState = kReading;
    return false;
  }
  if (!m_bPauseReported) {
    KZOutputLevelString(4, u"[NET] Receive queue full, reading paused.\n");
    m_bPauseReported = true;
  }
  return true;
}
