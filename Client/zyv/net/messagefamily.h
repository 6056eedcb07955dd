// What every message family the protocol client owns has: the client, whose player
// records its handlers write and whose senders they call, the network framework its
// senders send through, and the records it keeps for the screens.
#pragma once

class GameClient;
class NetFramework;

template <class RecordSet>
class MessageFamily {
 public:
  MessageFamily(GameClient* client, NetFramework* framework)
      : m_pClient(client), m_pFramework(framework), m_Records() {}
  MessageFamily(const MessageFamily&) = delete;
  MessageFamily& operator=(const MessageFamily&) = delete;

  RecordSet& Records() { return m_Records; }
  const RecordSet& Records() const { return m_Records; }

 protected:
  ~MessageFamily() = default;

  GameClient* m_pClient;
  NetFramework* m_pFramework;
  RecordSet m_Records;
};
