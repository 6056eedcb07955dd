// A connection to one of the game's servers: a framed TCP socket with the queue its
// received packets wait in for the main thread, and the flags the game reads.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/netstreamsocket.h"
#include "net/receivequeue.h"

enum class NetCompletion {
  kIgnored,  // the event carried no completed operation of this connection
  kServed,   // the completion was taken up and the next operation issued
  kReset,    // the stream ended or broke: the connection was reset
};

class NetConnection : public NetStreamSocket {
 public:
  NetConnection();

  // Opens a socket and connects it to ip:port, with its receives reporting to `event`
  // (event index `index`). No receive is posted yet; a failure leaves the socket closed.
  // Fails at once while the socket is still open.
  bool Connect(const char* ip, WORD port, int index, WSAEVENT event);
  // Opens the socket of a connection attempt, its receives and the end of the attempt
  // reporting to `event` (event index `index`); false with the socket closed.
  bool OpenForConnect(int index, WSAEVENT event);
  // Starts connecting the socket OpenForConnect opened, without waiting: kConnectUp when
  // made at once (not started yet), kConnectPending while under way, kConnectFailed with
  // the socket closed.
  ConnectStart StartConnect(const char* ip, WORD port, WSAEVENT event);
  // True while a connection attempt started by StartConnect is under way.
  bool IsConnecting();
  // Marks the connection up and posts its first receive; false when that fails.
  bool Start();
  // Closes the socket and clears the flags. Packets already queued stay to be popped.
  int Reset();

  // Main thread: forgets every packet still queued (the connection is down). While a
  // packet popped in place may still be read, the packets are dropped at the next pop.
  void DiscardQueued();
  // Pops the oldest received packet (whole, word first) into `packet` (4096 bytes). When
  // reading paused for a full queue and the queue has room again, the network thread is
  // asked to read on.
  bool PopPacket(int* id, BYTE* packet, int* length);
  // The same pop without the copy: the packet where it lies in the queue, valid until the
  // next pop of this connection (null when none waits). Whoever handles it pops nothing
  // else of this connection meanwhile.
  // Inline, as the pump runs it for every packet.
  const BYTE* PopPacketInPlace(int* id, int* length) {
    if (m_bDiscardPending) DropDiscarded();
    const BYTE* packet = m_RecvQueue.PopInPlace(id, length);
    m_bInPlaceHeld = packet != nullptr;
    if (packet == nullptr || m_nReadState.load(std::memory_order_relaxed) == kPaused) AfterPop(packet != nullptr);
    return packet;
  }

  // Network thread: takes up the end of a connection attempt behind event `index`: a
  // connection made is started, a failed one reset.
  NetCompletion CompleteConnect(int index);
  // Network thread: takes up the completed receive behind event `index` (or reads on
  // after a pause when asked), queues the packets it finishes, reads on while data waits,
  // at most `reads` receives in all, and posts the next receive; kServed when the first
  // was served and the connection is still up.
  NetCompletion CompleteReceives(int index, int reads);
  // Receives the network thread makes, one after another, per wake-up.
  static constexpr int kReadsPerWake = 16;
  // Network thread: takes up the completed send behind event `index` and sends what
  // waited behind it; a failed send resets the connection.
  NetCompletion CompleteSend(int index);

  // 1 while the connection is up: from a successful connect until the next reset.
  std::atomic<int32_t> m_nConnected;
  // 1 turns on the header mask for received packets (the game-server connection).
  std::atomic<int32_t> m_nScramble;

 protected:
  // Where the network thread stands with reading. Nothing received is ever dropped: while
  // the queue is full the network thread posts no receive (the kernel's buffers and the
  // server's flow control hold the rest back) and keeps the packets it cut out but could
  // not queue in the reassembly buffer, until the main thread has made room.
  enum ReadState {
    kReading,
    kPaused,       // the queue was full; no receive is posted
    kResumeAsked,  // the main thread made room and set the connection's event
  };
  // Reading resumes once the main thread has popped the queue down to this many packets:
  // once per half a queue rather than once per packet, so each read-on (a receive or
  // more) fills much of the ring at once, while half a queue still waits to keep the main
  // thread busy as long as the network thread takes to wake up and read on.
  static constexpr int kResumeAtWaiting = ReceiveQueue::kSlotCount / 2;
  // Receives the main thread makes when it takes over a resume: enough to fill the room
  // of a resume with packets of up to a kilobyte.
  static constexpr int kMainThreadReads = 32;
  // A main thread that keeps finding the queue empty is waiting for packets: every this
  // many empty pops it lets another thread ready on its processor run (the network thread
  // that brings them, or whoever feeds it). A frame loop that looks once per frame
  // yields about once a second.
  static constexpr unsigned kEmptyPopsPerYield = 64;

  // Under the lock: takes up the completed overlapped receive (`count` bytes) and queues
  // its packets.
  NetCompletion TakeUpReceive(int* count);
  // Under the lock: up to `reads` receives of the data still waiting (none when
  // `drained`: the last receive took all there was), as far as the queue takes it, then
  // the overlapped receive posted for the next (none while paused); false when the
  // stream ended or broke.
  bool ReadOn(int reads, bool drained);
  // QueueReceived, logging a broken stream.
  bool QueueReceivedOrReport(int count);
  void ReportBroken();
  // Appends `count` received bytes and queues the whole packets held, as far as the queue
  // takes them; false when the stream is broken.
  bool QueueReceived(int count);
  // Under the lock: queues the whole packets held while the queue has room, pausing
  // reading when it is full; false when the stream is broken.
  bool QueueHeld();
  // Network thread, queue full: pauses reading at once, never waiting busy for room (on
  // two processors that keeps the main thread, which would make it, off its processor);
  // false when the main thread made room meanwhile and reading goes on.
  bool PauseReading();
  // Asked by the main thread to read on: queues what is held.
  NetCompletion ResumeReading();
  // Main thread, the queue has room again after a pause: sets the connection's event, and
  // the network thread reads on.
  void AskResume();
  // Main thread, the queue popped empty before the network thread woke up to a resume
  // asked for: reads on itself, as far as data already waits in the kernel and the queue
  // takes it, unless the network thread holds the connection's lock (it is reading then).
  void TakeOverResume();
  // Main thread, before a pop: drops what DiscardQueued left to it.
  void DropDiscarded();
  // Main thread, after a pop (`popped` false when the queue was empty).
  void AfterPop(bool popped);

  ReceiveQueue m_RecvQueue;
  std::atomic<int> m_nReadState;
  // Main thread: a packet popped in place may still be read (the last in-place pop found
  // one), and a discard left to the next pop, of the packets up to the count given.
  bool m_bInPlaceHeld;
  bool m_bDiscardPending;
  uint32_t m_nDiscardThrough;
  // Main thread: pops that found the queue empty.
  unsigned m_nEmptyPops;
  // The current run of pauses has been logged; the run ends once reading has caught up
  // with the server (a receive finds no data waiting).
  bool m_bPauseReported;
};
