// The protocol client's connects to the servers that the login messages name: the game
// server and the messenger, the relay, the messenger's login and the move to another
// game server. A connect still under way leaves its watchdog waiting.
#include "net/gameclient.h"
#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "net/netframework.h"

namespace {

const WCHAR kGameConnectFailed[] = u"게임서버에 접속 할 수 없어 종료합니다.\n \n잠시 후 다시 접속 해 주십시오";
const WCHAR kMessengerConnectFailed[] = u"메신저 서버에 접속 할 수 없어 종료합니다.";
const WCHAR kRelayConnectFailed[] = u"Failed to connect to Brallox server (id:9005)";
const WCHAR kServerChangeFailed[] = u"Connection Failure";

constexpr float kConnectQuit = 5;

}  // namespace

void GameClient::ConnectGameServers(ServerEndpoint game, ServerEndpoint messenger) {
  NetConnection* gameConnection = Connection(NET_GAME);
  if (m_pConnector->StartConnectServer(gameConnection, game.ip, &game.port) == 0) {
    ReportFailure(kGameConnectFailed, kConnectQuit);
    return;
  }
  // Masked words may arrive as soon as the login is out.
  gameConnection->m_nScramble = 1;
  *m_pFramework->GetEndpoint(NET_GAME) = game;
  *m_pFramework->GetEndpoint(NET_MESSENGER) = messenger;
  m_pFramework->GetPeer()->HelloAddress().Set(game.ip, PeerConnection::kHelloPort);
  CopyField(m_Session.ownRecord.user.gameServerAddress, game.ip);
  m_Session.ownRecord.user.gameServerPort = game.port;
  if (gameConnection->m_nConnected != 0) {
    LogConnection(NET_GAME, "Connected to");
    // Armed, so that a server that never answers, or a connection lost later, is reported.
    Watch(NET_GAME, kAnswerDue, kAnswerWait);
    m_pLogin->SendGameLogin(0);
  } else {
    Watch(NET_GAME, kWaiting, kConnectWait);
    AwaitConnect(NET_GAME, kGameConnectFailed, kConnectQuit);
  }

  NetConnection* messengerConnection = Connection(NET_MESSENGER);
  if (m_pConnector->StartConnectServer(messengerConnection, messenger.ip, &messenger.port) == 0) {
    ReportFailure(kMessengerConnectFailed, kConnectQuit);
  } else if (messengerConnection->m_nConnected == 0) {
    Watch(NET_MESSENGER, kWaiting, kConnectWait);
    AwaitConnect(NET_MESSENGER, kMessengerConnectFailed, kConnectQuit);
  } else {
    LogConnection(NET_MESSENGER, "Connected to");
    m_aWatchdogs[NET_MESSENGER] = kUp;
  }
}

void GameClient::ConnectRelay(const ServerEndpoint& address) {
  ServerEndpoint* relay = m_pFramework->GetEndpoint(NET_RELAY);
  *relay = address;
  NetConnection* relayConnection = Connection(NET_RELAY);
  if (m_pConnector->StartConnectServer(relayConnection, relay->ip, &relay->port) == 0) {
    ReportFailure(kRelayConnectFailed, kConnectQuit);
    return;
  }
  if (relayConnection->m_nConnected != 0) {
    LogConnection(NET_RELAY, "Connected to");
    m_pLogin->SendRelayLogin();
    m_aWatchdogs[NET_RELAY] = kUp;
  } else {
    Watch(NET_RELAY, kWaiting, kConnectWait);
    AwaitConnect(NET_RELAY, kRelayConnectFailed, kConnectQuit);
  }
  // Leaving the login server on purpose is no loss for its watchdog to report.
  m_aWatchdogs[NET_LOGIN] = kIdle;
  m_pFramework->DisconnectServer(Connection(NET_LOGIN));
}

int GameClient::MoveToGameServer(const char* address, WORD port) {
  // Leaving the relay on purpose is no loss for its watchdog to report.
  m_aWatchdogs[NET_RELAY] = kIdle;
  NetConnection* game = Connection(NET_GAME);
  NetConnection* relay = Connection(NET_RELAY);
  m_pFramework->DisconnectServer(game);
  m_pFramework->DisconnectServer(relay);
  // What the old servers sent and was not handled yet is theirs: none of it may be taken
  // for the new server's.
  game->DiscardQueued();
  relay->DiscardQueued();
  m_aWatchdogs[NET_GAME] = kIdle;
  if (m_pConnector->StartConnectServer(game, address, &port) == 0) {
    ReportFailure(kServerChangeFailed, kNoQuit);
    return 0;
  }
  game->m_nScramble = 1;
  m_pFramework->GetEndpoint(NET_GAME)->Set(address, port);
  if (game->m_nConnected != 0) {
    LogConnection(NET_GAME, "Connected to");
    Watch(NET_GAME, kAnswerDue, kAnswerWait);
    m_pLogin->SendGameLogin(1);
  } else {
    Watch(NET_GAME, kWaiting, kConnectWait);
    AwaitConnect(NET_GAME, kServerChangeFailed, kNoQuit, kServerChange);
  }
  return 1;
}

void GameClient::LogInMessenger() {
  const ServerEndpoint* game = m_pFramework->GetEndpoint(NET_GAME);
  m_pMessenger->SendMessengerLogin(game->ip, game->port);
}
