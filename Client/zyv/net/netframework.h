// The game's one network object: the connections to the login, game, relay and
// messenger servers, the peer connection, the server addresses, and the network thread
// that completes every receive. The main thread connects, disconnects, sends and pops;
// the network thread only receives and queues.
#pragma once

#include <winsock2.h>

#include "net/netconnection.h"
#include "net/netiothread.h"
#include "net/netlock.h"
#include "net/peerconnection.h"
#include "net/serverconnector.h"
#include "net/serverendpoint.h"

// Connections and address records, by index.
enum {
  NET_LOGIN = 0,
  NET_GAME = 1,
  NET_RELAY = 2,
  NET_MESSENGER = 3,
  NET_CONNECTION_COUNT = 4,
  NET_LISTEN = 4,  // address record only, never used
  NET_ENDPOINT_COUNT = 5,
};

class NetFramework : public ServerConnector {
 public:
  NetFramework();
  ~NetFramework() override;
  NetFramework(const NetFramework&) = delete;
  NetFramework& operator=(const NetFramework&) = delete;

  // Starts Windows Sockets 2.2; 1 on success.
  int Startup();
  // Connects `connection` to ip:*port and starts receiving on it; 1 when it is up. On any
  // failure the connection is reset and 0 returned.
  int ConnectServer(NetConnection* connection, const char* ip, const WORD* port);
  // Starts connecting `connection` to ip:*port without waiting: 1 when the connection is
  // up or being made (the network thread starts it once made, or resets it when the
  // attempt fails), 0 when the attempt failed at once (the connection is reset then).
  int StartConnectServer(NetConnection* connection, const char* ip, const WORD* port) override;
  // Stops serving the connection and resets it; returns 1.
  int DisconnectServer(NetConnection* connection);

  // Send one built packet on connection 0 to 3; 1 when the send was issued. The game
  // connection sends only while connected and always masks the word.
  int SendLogin(BYTE* packet);
  int SendGame(BYTE* packet);
  int SendRelay(BYTE* packet);
  int SendMessenger(BYTE* packet);

  NetConnection* GetConnection(int index) { return &m_aConnections[index]; }
  PeerConnection* GetPeer() { return &m_Peer; }
  ServerEndpoint* GetEndpoint(int index) { return &m_aEndpoints[index]; }
  bool IsRunning() const { return m_IoThread.IsRunning(); }

  // Network thread: serves the connection behind event `index`.
  void ServeEvent(int index);

 private:
  int Send(NetConnection* connection, BYTE* packet, bool scramble);
  // A connect's first steps: the address checked and an event lent; 0 (the connection
  // reset) when either fails.
  int LendEvent(NetConnection* connection, const char* ip, const WORD* port);
  void Register(NetConnection* connection, int index);
  // Resets the connection after taking it out of the event table.
  void ResetConnection(NetConnection* connection);
  // Takes the connection out of the event table (every entry) and returns its events.
  void Unregister(NetConnection* connection);
  NetConnection* FindConnection(int index);

  NetIoThread m_IoThread;
  NetConnection m_aConnections[NET_CONNECTION_COUNT];
  PeerConnection m_Peer;
  ServerEndpoint m_aEndpoints[NET_ENDPOINT_COUNT];
  // Event index -> connection; guarded by m_TableLock, which is taken before a socket's lock.
  NetConnection* m_apEventTable[NetIoThread::kEventCount];
  NetLock m_TableLock;
  bool m_bSocketsStarted;  // Startup succeeded: shutdown releases Windows Sockets
};

// The framework, made (and its network thread started) on the first call; null when it
// cannot be made, and the next call tries again.
NetFramework* GetFramework();
// Stops the network thread, releases Windows Sockets and every socket, and deletes the
// framework.
void DestroyFramework();
