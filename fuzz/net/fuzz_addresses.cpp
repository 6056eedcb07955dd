// Feeds arbitrary server addresses (the login server's game and messenger addresses, the
// game server's relay address, a server change's address) to the protocol client, with
// frames of its pump and timers between them. The client's connects go to a connector
// that dials nothing and answers each as the input says: refused, under way or up. Every
// address handed on must be a terminated text inside its field, every refused connect
// must be reported to the player, and no socket may ever open.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kzoutput.h"
#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/serverconnector.h"

namespace {

constexpr size_t kAddressField = sizeof(ServerEndpoint::ip);

void Check(bool holds) {
  if (!holds) abort();
}

bool Terminated(const char* field, size_t size) { return memchr(field, '\0', size) != nullptr; }

// The input, read front to back; zeros once it runs out.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Size() const { return size_; }
  BYTE Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  // Up to `most` bytes, fewer when the input runs out.
  size_t Take(BYTE* out, size_t most) {
    const size_t taken = most < size_ ? most : size_;
    memcpy(out, data_, taken);
    data_ += taken, size_ -= taken;
    return taken;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Answers each connect with the input's next byte: 0 refused, 1 under way, 2 up (the
// connection reads as connected with no socket behind it, so its sends fail).
class InputConnector : public ServerConnector {
 public:
  InputConnector(NetFramework* framework, Input* input) : framework_(framework), input_(input) {}
  int StartConnectServer(NetConnection* connection, const char* ip, const WORD* port) override {
    Check(ip != nullptr && port != nullptr && Terminated(ip, kAddressField));
    Check(IsServerConnection(connection));
    switch (input_->Byte() % 3) {
      case 0:
        framework_->DisconnectServer(connection);
        ++refused;
        return 0;
      case 1:
        return 1;
      default:
        connection->m_nConnected = 1;
        return 1;
    }
  }
  int refused = 0;

 private:
  bool IsServerConnection(const NetConnection* connection) const {
    for (int index = 0; index < NET_CONNECTION_COUNT; ++index)
      if (connection == framework_->GetConnection(index)) return true;
    return false;
  }
  NetFramework* framework_;
  Input* input_;
};

// One received message: a length byte, then up to that many payload bytes.
void Receive(GameClient* client, Input* in, WORD id, bool fromLogin) {
  static BYTE packet[kNetPacketSize];
  const size_t declared = in->Byte();
  const size_t sent = in->Take(packet + kNetHeaderSize, declared);
  ShortHeader::Build(packet, id, static_cast<int>(declared));
  const UINT length = static_cast<UINT>(kNetHeaderSize + sent);
  if (fromLogin)
    client->HandleLoginMessage(id, packet, length);
  else
    client->HandleGameMessage(id, packet, length);
}

// A server change to an address as an invitation carries it: a field, read as the
// handlers read one (its last byte ends the text), and a port.
void ChangeServer(GameClient* client, Input* in) {
  char address[kAddressField] = {};
  in->Take(reinterpret_cast<BYTE*>(address), kAddressField);
  address[kAddressField - 1] = '\0';
  const WORD port = static_cast<WORD>(in->Byte() | (in->Byte() << 8));
  client->MoveToGameServer(address, port);
}

void CheckRecords(NetFramework* framework, const GameClient& client) {
  for (int index = 0; index < NET_CONNECTION_COUNT; ++index) Check(!framework->GetConnection(index)->IsOpen());
  for (int index = 0; index < NET_ENDPOINT_COUNT; ++index)
    Check(Terminated(framework->GetEndpoint(index)->ip, kAddressField));
  Check(Terminated(framework->GetPeer()->HelloAddress().ip, kAddressField));
  Check(Terminated(client.Session().ownRecord.user.gameServerAddress,
                   sizeof(client.Session().ownRecord.user.gameServerAddress)));
  for (INT watchdog : {client.WatchdogOf(NET_GAME), client.WatchdogOf(NET_RELAY), client.WatchdogOf(NET_MESSENGER)})
    Check(watchdog >= GameClient::kIdle && watchdog <= GameClient::kAnswerDue);
}

// What one input left in the process's framework goes, so the next starts as this one did.
void ResetFramework(NetFramework* framework) {
  for (int index = 0; index < NET_CONNECTION_COUNT; ++index)
    framework->DisconnectServer(framework->GetConnection(index));
  for (int index = 0; index < NET_ENDPOINT_COUNT; ++index) *framework->GetEndpoint(index) = ServerEndpoint{};
  framework->GetPeer()->HelloAddress() = ServerEndpoint{};
}

}  // namespace

// The input: a flag byte (bit 0: a room join is pending), then steps of an operation
// byte (0 the server addresses, 1 the relay address, 2 a frame of the given length, 3 a
// server change) and its bytes; each connect a step asks for takes the next byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NetFramework* framework = [] {
    KZOutputSetLevel(0);
    return GetFramework();
  }();
  if (framework == nullptr) return 0;
  Input in(data, size);
  InputConnector connector(framework, &in);
  GameClient client(framework);
  client.SetServerConnector(&connector);
  client.Session().pendingJoin = in.Byte() & 1;
  while (in.Size() > 0) {
    client.TakeFailureNotice();
    connector.refused = 0;
    switch (in.Byte() % 4) {
      case 0:
        Receive(&client, &in, MSG_SERVER_ADDRESSES, true);
        break;
      case 1:
        Receive(&client, &in, MSG_RELAY_ADDRESS, false);
        break;
      case 2:
        client.UpdateTimers(static_cast<float>(in.Byte()) / 8.0f);
        client.ProcessMessages();
        break;
      default:
        ChangeServer(&client, &in);
        break;
    }
    Check(connector.refused == 0 || client.HasFailureNotice() == 1);
    CheckRecords(framework, client);
  }
  ResetFramework(framework);
  return 0;
}
