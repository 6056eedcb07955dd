// The handlers of the received messages, one slot per message of net/messagelist.h,
// filled by the code that handles each message. `Target` is the object whose member
// functions handle them (the protocol client).
#pragma once

#include "net/messages.h"

template <class Target>
class MessageDispatch {
 public:
  // A handler gets the whole packet (the header word first) and its length in bytes.
  typedef void (Target::*Handler)(const BYTE* pPacket, UINT nLength);

  MessageDispatch() : m_Handlers{} {}

  // False for an id the protocol does not have or a message the client never receives.
  bool Register(WORD nId, Handler handler) {
    int nIndex = message::IndexOf(nId);
    if (nIndex < 0 || message::kTable[nIndex].direction == message::ToServer) return false;
    m_Handlers[nIndex] = handler;
    return true;
  }

  // The handler of the message, or null when it has none.
  Handler Find(WORD nId) const {
    int nIndex = message::IndexOf(nId);
    return nIndex < 0 ? nullptr : m_Handlers[nIndex];
  }

  // Runs the message's handler on `pTarget`; false when it has none.
  bool Dispatch(Target* pTarget, WORD nId, const BYTE* pPacket, UINT nLength) const {
    int nIndex = message::IndexOf(nId);
    return nIndex >= 0 && DispatchAt(pTarget, nIndex, pPacket, nLength);
  }

  // The same for the message at `nIndex` of the list (message::IndexOf), for a caller that
  // looked it up already.
  bool DispatchAt(Target* pTarget, int nIndex, const BYTE* pPacket, UINT nLength) const {
    Handler handler = m_Handlers[nIndex];
    if (handler == nullptr) return false;
    (pTarget->*handler)(pPacket, nLength);
    return true;
  }

 private:
  Handler m_Handlers[message::kCount];
};
