// A TCP socket that speaks the packet framing: it stamps and masks the word of each
// packet it sends and keeps a copy of it, and cuts its received byte stream back into
// whole packets.
#pragma once

#include "net/netsocket.h"
#include "net/packetqueue.h"

enum class NetExtract {
  kNone,    // no whole packet is held (yet)
  kPacket,  // one packet was taken out
  kBroken,  // the held bytes declare a packet no queue can hold: the stream is unusable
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
  // Takes the oldest whole packet out of the held bytes into `packet` (at least 4096
  // bytes), with the word unmasked when `scramble` is set. A word declaring a payload of 0
  // discards every held byte.
  NetExtract ExtractPacket(BYTE* packet, bool scramble);

 protected:
  // ExtractPacket for a caller that holds the lock, also giving the packet's (unmasked)
  // word, so the caller never reads it back from the bytes just written.
  NetExtract ExtractPacketLocked(BYTE* packet, bool scramble, ShortHeader* word);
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
