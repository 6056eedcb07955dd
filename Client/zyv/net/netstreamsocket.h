// A TCP socket that speaks the packet framing: it stamps and masks the word of each
// packet it sends and keeps a copy of it, and cuts its received byte stream back into
// whole packets.
#pragma once

#include "net/netsocket.h"
#include "net/packetqueue.h"

// How a look through the held bytes for whole packets ended.
enum class NetCut {
  kLimit,    // the packets asked for were found, and a whole packet follows them
  kPartial,  // no further whole packet is held (yet)
  kZero,     // the next word declares a payload of 0: every held byte is to be discarded
  kBroken,   // the next word declares a packet no queue can hold: the stream is unusable
};

class NetStreamSocket : public NetSocket {
 public:
  NetStreamSocket();

  // Sends one built packet (word and payload in a 4096-byte buffer). The socket's send
  // counter is stamped into the word and advances even when the packet is refused for
  // its length; with `scramble` the word is then masked. Both changes are made in the
  // caller's buffer. True when the send was issued; the caller then frees the staging
  // copy with DropSentCopy.
  bool SendPacket(BYTE* packet, bool scramble);
  void DropSentCopy();

  // Appends `count` bytes of the receive buffer to the held bytes; false when they cannot
  // be held (the held bytes are discarded then).
  bool AppendReceived(int count);
  // Reads what the kernel holds now, up to a receive's worth, straight behind the held
  // bytes (`count` bytes), sparing the copy through the receive buffer.
  ReadResult ReadWaitingIntoHeld(int* count);

 protected:
  // Under the lock: counts the whole packets at the start of the held bytes, at most
  // `most`, `*bytes` long in all, unmasking their words in place when `scramble`; the
  // bytes after them stay as they came.
  NetCut CutHeldLocked(bool scramble, int most, int* bytes, int* packets);
  const BYTE* HeldBytes() const { return m_abReassembly + m_nReassemblyStart; }
  // Under the lock: where `count` more bytes go behind the held ones, the held bytes
  // moved to the start when they would not fit behind.
  BYTE* HeldEndWithRoom(int count);
  // Under the lock: forgets the first `bytes` held bytes, once they were taken.
  void ConsumeHeld(int bytes);
  // Clears the framing state for a new connection; false while the socket is still open.
  bool PrepareConnect();
  void DiscardReceived();

  // Held bytes are m_abReassembly[start, start + fill).
  BYTE m_abReassembly[kNetReassemblySize];
  int m_nReassemblyStart;
  int m_nReassemblyFill;
  int m_nSendCounter;
  PacketQueue m_SendQueue;
};
