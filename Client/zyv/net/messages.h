// The game protocol's messages as the code uses them, all expanded from
// net/messagelist.h: the id enum (MSG_LOGIN, ...), a table of what each message is,
// lookups by id, and the checks that tie a wire record to its message's size.
#pragma once

#include <windows.h>

#include <cstddef>

#include "net/messagelist.h"

enum MessageId : WORD {
#define ZYV_MESSAGE_ID(id, name, direction, connections, sent, received, item, drain) name = id,
  ZYV_MESSAGES(ZYV_MESSAGE_ID)
#undef ZYV_MESSAGE_ID
};

namespace message {

enum Direction : BYTE { ToServer, ToClient, Both };
// A bit per connection; a message may travel on several.
enum Connection : BYTE { Login = 1, Game = 2, Relay = 4, Messenger = 8, Peer = 16 };
// What a received message does to the frame's receive pump.
enum Drain : BYTE { Sent, GoesOn, Ends };

constexpr int kNoLayout = -1;

struct Info {
  WORD id;
  const char* name;
  Direction direction;
  BYTE connections;
  int sent;      // payload bytes as sent, kNoLayout when the client never sends it
  int received;  // payload bytes (fixed part) as received, kNoLayout when none
  int item;      // bytes per entry after the fixed part; 0 for a fixed layout
  Drain drain;
};

inline constexpr Info kTable[] = {
#define ZYV_MESSAGE_INFO(id, name, direction, connections, sent, received, item, drain) \
  {id, #name, direction, static_cast<BYTE>(connections), sent, received, item, drain},
    ZYV_MESSAGES(ZYV_MESSAGE_INFO)
#undef ZYV_MESSAGE_INFO
};

inline constexpr size_t kCount = sizeof kTable / sizeof kTable[0];

constexpr WORD MaxId() {
  WORD highest = 0;
  for (const Info& info : kTable) highest = info.id > highest ? info.id : highest;
  return highest;
}
inline constexpr WORD kMaxId = MaxId();

// Every id up to the highest one, mapped to its position in kTable (-1 for none): the
// receive pump looks each message up once, so the lookup is one load.
struct IdIndex {
  short at[kMaxId + 1];
};
constexpr IdIndex BuildIdIndex() {
  IdIndex index{};
  for (size_t id = 0; id <= kMaxId; ++id) index.at[id] = -1;
  for (size_t i = 0; i < kCount; ++i) index.at[kTable[i].id] = static_cast<short>(i);
  return index;
}
inline constexpr IdIndex kIdIndex = BuildIdIndex();

// The position of the message in kTable, or -1 for an id the protocol does not have.
constexpr int IndexOf(WORD id) { return id <= kMaxId ? kIdIndex.at[id] : -1; }

constexpr bool IdsAscend() {
  for (size_t i = 1; i < kCount; ++i)
    if (kTable[i - 1].id >= kTable[i].id) return false;
  return true;
}
// An id listed twice would hide one of its entries from the lookups.
static_assert(IdsAscend(), "net/messagelist.h lists every id once, in ascending order");

// What the protocol says of the message, or null for an unknown id.
constexpr const Info* Find(WORD id) { return IndexOf(id) < 0 ? nullptr : &kTable[IndexOf(id)]; }

}  // namespace message

// The message's name ("MSG_LOGIN"), or null for an id the protocol does not have.
const char* MessageName(WORD id);

// True when the message, received, makes the frame's pump return its id.
bool MessageEndsDrain(WORD id);

// Placed after a wire record: checks that the record has the payload size the message
// list gives for that message as sent or as received.
#define ZYV_SENT_RECORD(id, Record)                                                                                   \
  static_assert(                                                                                                      \
      message::IndexOf(id) >= 0 && sizeof(Record) == static_cast<size_t>(message::kTable[message::IndexOf(id)].sent), \
      #Record " is the payload of " #id " as sent")
#define ZYV_RECEIVED_RECORD(id, Record)                                                                    \
  static_assert(message::IndexOf(id) >= 0 &&                                                               \
                    sizeof(Record) == static_cast<size_t>(message::kTable[message::IndexOf(id)].received), \
                #Record " is the payload of " #id " as received")
