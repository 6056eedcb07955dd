#include "net/gameclient.h"
#include "net/msgfactory.h"
#include "net/msginventory.h"
#include "net/msglobby.h"
#include "net/msglogin.h"
#include "net/msgmatch.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "net/msgshop.h"

#include "kzoutput.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "shell/gamelog.h"
#include "shell/roomvalues.h"

GameClient* g_pGameClient = nullptr;

namespace {

const WCHAR kRelayRefused[] = u"Connection error : Brallox Server 2";
const WCHAR kRelayNeverUp[] = u"Connection Failure (Relay server, 0xE1)";
const WCHAR kRelayLost[] = u"Connection Failure (Relay server, 0xE2)";
const WCHAR kLoginNeverUp[] = u"Connection Failure (Login server, 0xE0), Please try again later.";
const WCHAR kVersionRefused[] = u"Incorrect Version. Please update";
const WCHAR kMessengerRetry[] = u"메신저 서버 접속 실패! \n \n다시 시도 합니다.";
const WCHAR kMessengerGone[] = u"메신져 서버에 접속 할 수 없어 종료합니다.\n \n잠시 후 다시 접속 해 주십시오";
const WCHAR kDoubleLogin[] = u"Double character login.\nYour connection to the server\nhas been lost.";
const WCHAR kGameNeverUp[] = u"Connection Failure (Game server, 0xE2)";
const WCHAR kGameLost[] = u"Connection Failure (Game server, 0xE3)";

constexpr INT kDoubleLoginCode = 30;
constexpr INT kNoticeCode = 4;

// The client whose room values the parts below it read.
GameClient* g_pRoomValuesClient = nullptr;

INT RoomGameKind() {
  return g_pRoomValuesClient == nullptr ? 0 : g_pRoomValuesClient->Session().ownRecord.room.gameKind;
}
INT RoomMapIndex() {
  return g_pRoomValuesClient == nullptr ? 0 : g_pRoomValuesClient->Session().ownRecord.room.mapIndex;
}
INT RoomKind() { return g_pRoomValuesClient == nullptr ? 1 : g_pRoomValuesClient->Room().Records().roomKind; }

}  // namespace

// The log's line for a connection made or lost: `event` and the server with its address.
void GameClient::LogConnection(int connection, const char* event) const {
  static const char* const kServers[] = {"login", "game", "relay", "messenger"};
  static_assert(sizeof(kServers) / sizeof(kServers[0]) == NET_CONNECTION_COUNT, "a name for every connection");
  const ServerEndpoint* server = m_pFramework->GetEndpoint(connection);
  KZOutputLevelStringASC(kGameNoticeLevel, "[Game] %s the %s server (%s:%u).\n", event, kServers[connection],
                         server->ip, static_cast<unsigned>(server->port));
}

GameClient::GameClient(NetFramework* framework)
    : m_pFramework(framework),
      m_pConnector(framework),
      m_pHandlers(&Handlers()),
      m_pMessenger(std::make_unique<MessengerMessages>(this, framework)),
      m_pLogin(std::make_unique<LoginMessages>(this, framework)),
      m_pShop(std::make_unique<ShopMessages>(this, framework)),
      m_pInventory(std::make_unique<InventoryMessages>(this, framework)),
      m_pFactory(std::make_unique<FactoryMessages>(this, framework)),
      m_pLobby(std::make_unique<LobbyMessages>(this, framework)),
      m_pRoom(std::make_unique<RoomMessages>(this, framework)),
      m_pMatch(std::make_unique<MatchMessages>(this, framework)),
      m_aAwaitedConnects(),
      m_aWatchdogs(),
      m_aConnectTimers(),
      m_fPeerPingTimer(0),
      m_fQuitCountdown(kNoQuit),
      m_nShowFailure(0),
      m_nRelayAccepted(0) {
  PublishRoomValues();
}

GameClient::~GameClient() { WithdrawRoomValues(); }

void GameClient::PublishRoomValues() {
  g_pRoomValuesClient = this;
  g_pfnRoomGameKind = RoomGameKind;
  g_pfnRoomMapIndex = RoomMapIndex;
  g_pfnRoomKind = RoomKind;
}

void GameClient::WithdrawRoomValues() {
  if (g_pRoomValuesClient != this) return;
  g_pRoomValuesClient = nullptr;
  g_pfnRoomGameKind = nullptr;
  g_pfnRoomMapIndex = nullptr;
  g_pfnRoomKind = nullptr;
}

const MessageDispatch<GameClient>& GameClient::Handlers() {
  static const MessageDispatch<GameClient> handlers = [] {
    MessageDispatch<GameClient> table;
    LoginMessages::RegisterHandlers(table);
    RegisterRelayHandlers(table);
    MessengerMessages::RegisterHandlers(table);
    LobbyMessages::RegisterHandlers(table);
    RoomMessages::RegisterHandlers(table);
    InventoryMessages::RegisterHandlers(table);
    ShopMessages::RegisterHandlers(table);
    FactoryMessages::RegisterHandlers(table);
    MatchMessages::RegisterHandlers(table);
    return table;
  }();
  return handlers;
}

void GameClient::SetServerConnector(ServerConnector* connector) {
  m_pConnector = connector != nullptr ? connector : m_pFramework;
}

NetConnection* GameClient::Connection(int index) const { return m_pFramework->GetConnection(index); }

void GameClient::ReportFailure(const WCHAR* text, float quitAfter) {
  const WideString flat = OneLogLine(text);
  const WCHAR* line = flat.text != nullptr ? flat.text : u"";
  if (quitAfter != kNoQuit) {
    KZOutputLevelString(kGameNoticeLevel, u"[Game] %ls (the game ends in %d s)\n", line, static_cast<int>(quitAfter));
    m_QuitReason.Assign(text);
  } else {
    KZOutputLevelString(kGameNoticeLevel, u"[Game] %ls\n", line);
  }
  m_FailureText.Assign(text);
  m_nShowFailure = 1;
  if (quitAfter != kNoQuit) m_fQuitCountdown = quitAfter;
}

const WCHAR* GameClient::TakeFailureNotice() {
  if (m_nShowFailure == 0) return nullptr;
  m_nShowFailure = 0;
  return m_FailureText.text;
}

void GameClient::Watch(int connection, Watchdog state, float seconds) {
  m_aWatchdogs[connection] = state;
  m_aConnectTimers[connection] = seconds;
}

bool GameClient::Dispatch(BYTE connection, WORD id, const BYTE* packet, UINT length) {
  int index = message::IndexOf(id);
  if (index < 0) return false;
  const message::Info& info = message::kTable[index];
  if (info.direction == message::ToServer || (info.connections & connection) == 0) return false;
  m_pHandlers->DispatchAt(this, index, packet, length);
  return info.drain == message::Ends;
}

int GameClient::ProcessMessages() {
  // Every packet is handled where it waits in its queue (popped in place, not copied).
  int lastId = -1;
  int code = 0;
  DrainPeer(&lastId);
  if (DrainRelay(&lastId, &code)) return code;
  DrainLogin(&lastId);
  if (DrainMessenger(&lastId, &code)) return code;
  CheckDoubleLogin();
  return DrainGame(lastId);
}

void GameClient::DrainPeer(int* lastId) {
  int id = 0;
  int length = 0;
  while (const BYTE* packet = m_pFramework->GetPeer()->PopPacketInPlace(&id, &length)) {
    *lastId = id;
    HandlePeerMessage(static_cast<WORD>(id), packet, static_cast<UINT>(length));
  }
}

void GameClient::HandlePeerMessage(WORD id, const BYTE* packet, UINT length) {
  if (id == MSG_UNNAMED_8072) {
    m_pFramework->GetPeer()->PingHello(m_Session.ownRecord.user.playerId);
  } else if (id == MSG_PEER_STATE || id == MSG_PEER_POSITION) {
    Dispatch(message::Peer, id, packet, length);
  }
  // Peer pings and pongs name no sender address on this transport: they are dropped.
}

bool GameClient::DrainRelay(int* lastId, int* code) {
  NetConnection* relay = Connection(NET_RELAY);
  if (relay->m_nConnected == 1) {
    if (m_aWatchdogs[NET_RELAY] == kWaiting) {
      LogConnection(NET_RELAY, "Connected to");
      m_aAwaitedConnects[NET_RELAY] = AwaitedConnect();
      m_aWatchdogs[NET_RELAY] = kUp;
      m_pLogin->SendRelayLogin();
      m_aConnectTimers[NET_RELAY] = 0;
    }
    int id = 0;
    int length = 0;
    while (const BYTE* packet = relay->PopPacketInPlace(&id, &length)) {
      *lastId = id;
      HandleRelayMessage(static_cast<WORD>(id), packet, static_cast<UINT>(length));
    }
    return false;
  }
  if (m_aWatchdogs[NET_RELAY] == kWaiting && (m_aConnectTimers[NET_RELAY] <= 0 || AwaitedConnectFailed(NET_RELAY))) {
    if (!ReportAwaitedConnect(NET_RELAY)) ReportFailure(kRelayNeverUp, 5);
  } else if (m_aWatchdogs[NET_RELAY] == kUp) {
    LogConnection(NET_RELAY, "Lost the connection to");
    ReportFailure(kRelayLost, 10);
  } else {
    return false;
  }
  m_aWatchdogs[NET_RELAY] = kIdle;
  *code = 0;
  return true;
}

void GameClient::HandleRelayMessage(WORD id, const BYTE* packet, UINT length) {
  if (id != MSG_RELAY_LOGIN_RESULT) {
    Dispatch(message::Relay, id, packet, length);
    return;
  }
  if (WireReader(packet, length).Byte(0) != 0) {
    m_nRelayAccepted = 1;
  } else {
    ReportFailure(kRelayRefused, 5);
  }
}

void GameClient::DrainLogin(int* lastId) {
  NetConnection* login = Connection(NET_LOGIN);
  // Read once, before the drain: the network thread queues what a server sent before it
  // marks the connection closed, so whatever came before a close is handled before the
  // close is judged. A server that sends its answer and leaves has answered.
  const bool up = login->m_nConnected != 0;
  if (up && m_aWatchdogs[NET_LOGIN] == kWaiting) {
    LogConnection(NET_LOGIN, "Connected to");
    Watch(NET_LOGIN, kAnswerDue, kAnswerWait);
    m_pLogin->SendVersionCheck();
  }
  if (!up && m_aWatchdogs[NET_LOGIN] == kWaiting && m_aConnectTimers[NET_LOGIN] <= 0) {
    ReportFailure(kLoginNeverUp, 5);
    m_aWatchdogs[NET_LOGIN] = kIdle;
  }
  int id = 0;
  int length = 0;
  while (const BYTE* packet = login->PopPacketInPlace(&id, &length)) {
    *lastId = id;
    HandleLoginMessage(static_cast<WORD>(id), packet, static_cast<UINT>(length));
  }
  // A login server that leaves before it has answered fails the login as one that never
  // came up does.
  if (!up && m_aWatchdogs[NET_LOGIN] == kAnswerDue) {
    LogConnection(NET_LOGIN, "Lost the connection to");
    ReportFailure(kLoginNeverUp, 5);
    m_aWatchdogs[NET_LOGIN] = kIdle;
  } else if (AnswerOverdue(NET_LOGIN)) {
    ReportNoAnswer(NET_LOGIN, kLoginNeverUp);
  }
}

void GameClient::HandleLoginMessage(WORD id, const BYTE* packet, UINT length) {
  // The server addresses are the last answer the login awaits.
  if (id == MSG_SERVER_ADDRESSES) m_aWatchdogs[NET_LOGIN] = kIdle;
  if (id != MSG_VERSION_RESULT) {
    Dispatch(message::Login, id, packet, length);
    return;
  }
  if (WireReader(packet, length).Byte(0) == 1) {
    m_pLogin->SendLogin();
    Watch(NET_LOGIN, kAnswerDue, kAnswerWait);
  } else {
    ReportFailure(kVersionRefused, 5);
    m_aWatchdogs[NET_LOGIN] = kIdle;
  }
}

bool GameClient::AnswerOverdue(int connection) const {
  return m_aWatchdogs[connection] == kAnswerDue && m_aConnectTimers[connection] <= 0;
}

void GameClient::ReportNoAnswer(int connection, const WCHAR* text) {
  LogConnection(connection, "No answer from");
  ReportFailure(text, 5);
  m_aWatchdogs[connection] = kIdle;
  // What the server may still send comes too late: the game ends without it, and what
  // it sent since this frame's drain is dropped with the connection.
  m_pFramework->DisconnectServer(Connection(connection));
  Connection(connection)->DiscardQueued();
}

bool GameClient::DrainMessenger(int* lastId, int* code) {
  NetConnection* messenger = Connection(NET_MESSENGER);
  if (messenger->m_nConnected == 1) {
    if (m_aWatchdogs[NET_MESSENGER] == kWaiting) {
      LogConnection(NET_MESSENGER, "Connected to");
      m_aAwaitedConnects[NET_MESSENGER] = AwaitedConnect();
      m_aWatchdogs[NET_MESSENGER] = kUp;
      m_aConnectTimers[NET_MESSENGER] = 0;
    }
    int id = 0;
    int length = 0;
    while (const BYTE* packet = messenger->PopPacketInPlace(&id, &length)) {
      *lastId = id;
      if (HandleMessengerMessage(static_cast<WORD>(id), packet, static_cast<UINT>(length))) {
        *code = id;
        return true;
      }
    }
    return false;
  }
  // A messenger that was up and went down is retried like one that never came up.
  bool due = (m_aWatchdogs[NET_MESSENGER] == kWaiting &&
              (m_aConnectTimers[NET_MESSENGER] <= 0 || AwaitedConnectFailed(NET_MESSENGER))) ||
             m_aWatchdogs[NET_MESSENGER] == kUp;
  if (!due) return false;
  if (m_aWatchdogs[NET_MESSENGER] == kUp) LogConnection(NET_MESSENGER, "Lost the connection to");
  if (m_aWatchdogs[NET_MESSENGER] == kWaiting) {
    bool retry = m_aAwaitedConnects[NET_MESSENGER].kind == kMessengerReconnect;
    if (ReportAwaitedConnect(NET_MESSENGER)) {
      m_aWatchdogs[NET_MESSENGER] = retry ? kWaiting : kIdle;
      m_aConnectTimers[NET_MESSENGER] = retry ? kConnectWait : 0;
      *code = 0;
      return true;
    }
  }
  if (ReconnectMessenger()) return false;
  *code = 0;
  return true;
}

bool GameClient::ReconnectMessenger() {
  ReportFailure(kMessengerRetry, kNoQuit);
  NetConnection* messenger = Connection(NET_MESSENGER);
  m_pFramework->DisconnectServer(messenger);
  ServerEndpoint* address = m_pFramework->GetEndpoint(NET_MESSENGER);
  if (m_pConnector->StartConnectServer(messenger, address->ip, &address->port) == 0) {
    m_FailureText.Assign(kMessengerGone);
    m_aConnectTimers[NET_MESSENGER] = kConnectWait;
    m_aWatchdogs[NET_MESSENGER] = kWaiting;
    return false;
  }
  if (messenger->m_nConnected == 0) {
    m_aWatchdogs[NET_MESSENGER] = kWaiting;
    m_aConnectTimers[NET_MESSENGER] = kConnectWait;
    AwaitConnect(NET_MESSENGER, kMessengerGone, kNoQuit, kMessengerReconnect);
  }
  return true;
}

void GameClient::AwaitConnect(int connection, const WCHAR* failureText, float quitAfter, ConnectKind kind) {
  static_assert(kServerConnections == NET_CONNECTION_COUNT, "one awaited connect per server connection");
  m_aAwaitedConnects[connection] = AwaitedConnect{failureText, quitAfter, kind};
}

bool GameClient::AwaitedConnectFailed(int connection) {
  NetConnection* awaited = Connection(connection);
  // Connecting is asked before connected: a connect that ends in between is seen up.
  return m_aAwaitedConnects[connection].failureText != nullptr && !awaited->IsConnecting() &&
         awaited->m_nConnected == 0;
}

bool GameClient::ReportAwaitedConnect(int connection) {
  AwaitedConnect awaited = m_aAwaitedConnects[connection];
  if (awaited.failureText == nullptr) return false;
  m_aAwaitedConnects[connection] = AwaitedConnect();
  m_pFramework->DisconnectServer(Connection(connection));
  ReportFailure(awaited.failureText, awaited.quitAfter);
  return true;
}

bool GameClient::HandleMessengerMessage(WORD id, const BYTE* packet, UINT length) {
  if (id != MSG_MSGR_SESSION) return Dispatch(message::Messenger, id, packet, length);
  m_Session.resultCode = WireReader(packet, length).Word(0);
  if (m_Session.resultCode == kNoticeCode) m_Session.resultFlag = 1;
  return true;
}

void GameClient::CheckDoubleLogin() {
  if (m_Session.resultCode != kDoubleLoginCode) return;
  ReportFailure(kDoubleLogin, 12);
  m_aWatchdogs[NET_GAME] = kIdle;
  m_Session.resultCode = 0;
}

int GameClient::DrainGame(int lastId) {
  NetConnection* game = Connection(NET_GAME);
  if (game->m_nConnected == 0) {
    if (m_aWatchdogs[NET_GAME] == kWaiting && (m_aConnectTimers[NET_GAME] <= 0 || AwaitedConnectFailed(NET_GAME))) {
      if (!ReportAwaitedConnect(NET_GAME)) ReportFailure(kGameNeverUp, 5);
      m_aWatchdogs[NET_GAME] = kIdle;
    } else if (m_aWatchdogs[NET_GAME] == kUp || m_aWatchdogs[NET_GAME] == kAnswerDue) {
      LogConnection(NET_GAME, "Lost the connection to");
      ReportFailure(kGameLost, 10);
      m_aWatchdogs[NET_GAME] = kIdle;
    }
    return 0;
  }
  if (m_aWatchdogs[NET_GAME] == kWaiting) {
    LogConnection(NET_GAME, "Connected to");
    bool serverChange = m_aAwaitedConnects[NET_GAME].kind == kServerChange;
    m_aAwaitedConnects[NET_GAME] = AwaitedConnect();
    Watch(NET_GAME, kAnswerDue, kAnswerWait);
    m_pLogin->SendGameLogin(m_Session.pendingJoin != 0 || serverChange ? 1 : 0);
  }
  if (game->m_nConnected != 1) return lastId;
  int id = 0;
  int length = 0;
  while (const BYTE* packet = game->PopPacketInPlace(&id, &length)) {
    lastId = id;
    if (m_aWatchdogs[NET_GAME] == kAnswerDue) Watch(NET_GAME, kUp);
    if (HandleGameMessage(static_cast<WORD>(id), packet, static_cast<UINT>(length))) return id;
  }
  if (AnswerOverdue(NET_GAME)) {
    ReportNoAnswer(NET_GAME, kGameNeverUp);
    return 0;
  }
  return lastId;
}

bool GameClient::HandleGameMessage(WORD id, const BYTE* packet, UINT length) {
  return Dispatch(message::Game, id, packet, length);
}

void GameClient::UpdateTimers(float seconds) {
  if (m_fQuitCountdown > 0) {
    m_fQuitCountdown -= seconds;
    if (m_fQuitCountdown <= 0) m_fQuitCountdown = 0;
  }
  for (float& timer : m_aConnectTimers) {
    if (timer > 0) timer -= seconds;
  }
  if (m_fPeerPingTimer > 0) {
    m_fPeerPingTimer -= seconds;
    if (m_fPeerPingTimer <= 0 && m_pMatch->Records().matchStartReceived != 0 && m_pMatch->Records().matchRunning == 0) {
      m_pFramework->GetPeer()->PingPeers(m_Session.ownRecord.user.playerId);
      m_fPeerPingTimer = kPeerPingInterval;
    }
  }
}

void GameClient::OnIgnored(const BYTE*, UINT) {}
