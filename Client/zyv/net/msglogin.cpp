// Messages of the login server and of the game server's login: the version check, the
// login with the launcher's arguments, the server addresses, the game login and the own
// player's record, the heartbeat, the relay address and the result codes.
#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

const WCHAR kLoginRefused[] =
    u"===  Server Login Failure  ===        (  ID/Password error  )       Please try again.";
const WCHAR kLoginTechnical[] = u"===  Server Login Failure  ===     (technical error, please try again later.)";
const WCHAR kGameConnectFailed[] = u"게임서버에 접속 할 수 없어 종료합니다.\n \n잠시 후 다시 접속 해 주십시오";
const WCHAR kMessengerConnectFailed[] = u"메신저 서버에 접속 할 수 없어 종료합니다.";
const WCHAR kGameLoginRefused[] = u"Wendral : Connection failure (Game Server).";
const WCHAR kRelayConnectFailed[] = u"Failed to connect to Brallox server (id:9005)";
const WCHAR kServerChangeFailed[] = u"Connection Failure";

const char kClientVersion[] = "3.0";
constexpr int kPlayerInfoHellos = 3;

// The 8-bit (CP949) form of a program argument; the copy keeps the bytes alive.
const char* AnsiOf(WideString* copy) { return copy->text != nullptr ? copy->UpdateAnsi(copy->text) : nullptr; }

}  // namespace

void GameClient::RegisterLoginHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_LOGIN_RESULT, &GameClient::OnLoginResult);
  handlers.Register(MSG_SERVER_ADDRESSES, &GameClient::OnServerAddresses);
  handlers.Register(MSG_GAME_LOGIN_RESULT, &GameClient::OnGameLoginResult);
  handlers.Register(MSG_PLAYER_INFO, &GameClient::OnPlayerInfo);
  handlers.Register(MSG_HEARTBEAT, &GameClient::OnHeartbeat);
  handlers.Register(MSG_RELAY_ADDRESS, &GameClient::OnRelayAddress);
  handlers.Register(MSG_RESULT, &GameClient::OnResult);
}

void GameClient::SendVersionCheck() {
  WireWriter message(MSG_VERSION_CHECK);
  message.Word(0, 1).Word(2, 2).Text(4, kClientVersion, 21);
  m_pFramework->SendLogin(message.Packet());
}

void GameClient::SendLogin() {
  WideString key(m_LoginKey);
  WideString name(m_CharacterName);
  WireWriter message(MSG_LOGIN);
  message.Text(0, AnsiOf(&key), 50).Text(50, AnsiOf(&name), 50);
  message.Byte(100, 1).Text(101, "0", 30).Text(131, "0", 7).Byte(138, 20);
  loginValue1 = 1;
  loginValue2 = 0;
  m_pFramework->SendLogin(message.Packet());
}

void GameClient::SendGameLogin(BYTE serverChange) {
  WireWriter message(MSG_GAME_LOGIN);
  message.Byte(0, serverChange).Text(1, ownRecord.user.accountName, 50);
  message.Word(51, static_cast<WORD>(loginValue1)).Byte(53, static_cast<BYTE>(loginValue2));
  message.Byte(54, static_cast<BYTE>(loginValue3));
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendHeartbeat() {
  WireWriter message(MSG_HEARTBEAT);
  m_pFramework->SendGame(message.Packet());
  m_pFramework->GetPeer()->SendHello(ownRecord.user.playerId);
}

void GameClient::OnLoginResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  BYTE result = reader.Byte(0);
  if (result == 0) ReportFailure(kLoginRefused, 5);
  if (result == 2) ReportFailure(kLoginTechnical, 5);
  reader.Text(1, ownRecord.user.accountName, sizeof(ownRecord.user.accountName));
}

void GameClient::OnServerAddresses(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  ServerEndpoint game;
  ServerEndpoint messenger;
  reader.Text(0, game.ip, sizeof(game.ip));
  game.port = reader.Word(21);
  reader.Text(23, messenger.ip, sizeof(messenger.ip));
  messenger.port = reader.Word(44);

  NetConnection* gameConnection = Connection(NET_GAME);
  if (m_pConnector->StartConnectServer(gameConnection, game.ip, &game.port) == 0) {
    ReportFailure(kGameConnectFailed, 5);
    return;
  }
  // Masked words may arrive as soon as the login is out.
  gameConnection->m_nScramble = 1;
  *m_pFramework->GetEndpoint(NET_GAME) = game;
  *m_pFramework->GetEndpoint(NET_MESSENGER) = messenger;
  m_pFramework->GetPeer()->HelloAddress().Set(game.ip, PeerConnection::kHelloPort);
  CopyField(ownRecord.user.gameServerAddress, game.ip);
  ownRecord.user.gameServerPort = game.port;
  if (gameConnection->m_nConnected != 0) {
    SendGameLogin(0);
    // Armed, so that losing the connection later is reported.
    gameWatchdog = kUp;
  } else {
    gameWatchdog = kWaiting;
    gameTimer = kConnectWait;
    AwaitConnect(NET_GAME, kGameConnectFailed, 5);
  }

  NetConnection* messengerConnection = Connection(NET_MESSENGER);
  if (m_pConnector->StartConnectServer(messengerConnection, messenger.ip, &messenger.port) == 0) {
    ReportFailure(kMessengerConnectFailed, 5);
  } else if (messengerConnection->m_nConnected == 0) {
    messengerWatchdog = kWaiting;
    messengerTimer = kConnectWait;
    AwaitConnect(NET_MESSENGER, kMessengerConnectFailed, 5);
  } else {
    messengerWatchdog = kUp;
  }
}

void GameClient::OnGameLoginResult(const BYTE* packet, UINT length) {
  if (WireReader(packet, length).Byte(0) == 0) {
    ReportFailure(kGameLoginRefused, 5);
  } else {
    gameLoginAccepted = 1;
  }
}

void GameClient::OnPlayerInfo(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UserRecord& own = ownRecord.user;
  own.recordValueA = reader.Int(0);
  own.recordValueB = reader.Int(4);
  own.playerId = reader.Int(8);
  reader.Text(33, own.profile.nickname, sizeof(own.profile.nickname));
  own.status = reader.Word(54);
  own.resultValue = own.status;
  own.money3 = static_cast<LONGLONG>(reader.Dword(56)) | (static_cast<LONGLONG>(reader.Dword(60)) << 32);
  own.money1 = static_cast<LONGLONG>(reader.Dword(64)) | (static_cast<LONGLONG>(reader.Dword(68)) << 32);
  own.beans = reader.Word(72);
  own.upgradesPerMechro = reader.Word(74);
  own.upgradeRemovals = reader.Word(76);
  recordByte79 = reader.Byte(79);
  own.roomListKind = reader.Byte(80);
  observer = reader.Byte(81);
  own.profileValue = reader.Int(82);
  for (int i = 0; i < kPlayerInfoHellos; ++i) m_pFramework->GetPeer()->SendHello(own.playerId);
}

void GameClient::OnHeartbeat(const BYTE*, UINT) { SendHeartbeat(); }

void GameClient::OnRelayAddress(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  ServerEndpoint* relay = m_pFramework->GetEndpoint(NET_RELAY);
  reader.Text(0, relay->ip, sizeof(relay->ip));
  relay->port = reader.Word(21);
  NetConnection* relayConnection = Connection(NET_RELAY);
  if (m_pConnector->StartConnectServer(relayConnection, relay->ip, &relay->port) == 0) {
    ReportFailure(kRelayConnectFailed, 5);
    return;
  }
  if (relayConnection->m_nConnected != 0) {
    SendRelayLogin();
    relayWatchdog = kUp;
  } else {
    relayWatchdog = kWaiting;
    relayTimer = kConnectWait;
    AwaitConnect(NET_RELAY, kRelayConnectFailed, 5);
  }
  m_pFramework->DisconnectServer(Connection(NET_LOGIN));
}

void GameClient::OnResult(const BYTE* packet, UINT length) {
  resultCode = WireReader(packet, length).Word(0);
  if (resultCode == 4) resultFlag = 1;
}

int GameClient::MoveToGameServer(const char* address, WORD port) {
  // Leaving the relay on purpose is no loss for its watchdog to report.
  relayWatchdog = kIdle;
  NetConnection* game = Connection(NET_GAME);
  NetConnection* relay = Connection(NET_RELAY);
  m_pFramework->DisconnectServer(game);
  m_pFramework->DisconnectServer(relay);
  // What the old servers sent and was not handled yet is theirs: none of it may be taken
  // for the new server's.
  game->DiscardQueued();
  relay->DiscardQueued();
  gameWatchdog = kIdle;
  if (m_pConnector->StartConnectServer(game, address, &port) == 0) {
    ReportFailure(kServerChangeFailed, kNoQuit);
    return 0;
  }
  game->m_nScramble = 1;
  m_pFramework->GetEndpoint(NET_GAME)->Set(address, port);
  if (game->m_nConnected != 0) {
    SendGameLogin(1);
    gameWatchdog = kUp;
  } else {
    gameWatchdog = kWaiting;
    gameTimer = kConnectWait;
    AwaitConnect(NET_GAME, kServerChangeFailed, kNoQuit, kServerChange);
  }
  return 1;
}
