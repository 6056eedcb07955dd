// Messages of the login server and of the game server's login: the version check, the
// login with the launcher's arguments, the server addresses, the relay login, the game
// login and the own player's record, the heartbeat, the relay address and the result
// codes.
#include "net/msglogin.h"

#include "kzoutput.h"
#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"
#include "shell/gamelog.h"

namespace {

const WCHAR kLoginRefused[] = u"===  Server Login Failure  ===        (  ID/Password error  )       Please try again.";
const WCHAR kLoginTechnical[] = u"===  Server Login Failure  ===     (technical error, please try again later.)";
const WCHAR kGameLoginRefused[] = u"Wendral : Connection failure (Game Server).";

const char kClientVersion[] = "3.0";
// The number of hellos OnPlayerInfo sends through the peer object in one go, once the own player
// id is known.
constexpr int kPlayerInfoHellos = 3;
// The one result code that also raises the session's resultFlag in OnResult.
constexpr INT kNoticeCode = 4;
constexpr float kLoginQuit = 5;

// The 8-bit (CP949) form of a program argument; the copy keeps the bytes alive.
const char* AnsiOf(WideString* copy) { return copy->text != nullptr ? copy->UpdateAnsi(copy->text) : nullptr; }

// Reads one address as a text field of fixed size with the port word directly behind it. The size
// of ServerEndpoint's ip field is therefore part of the message layout: changing it moves the port
// and breaks the offset 23 that OnServerAddresses uses for its second endpoint.
ServerEndpoint ReadEndpoint(const WireReader& reader, UINT at) {
  ServerEndpoint endpoint;
  reader.Text(at, endpoint.ip, sizeof(endpoint.ip));
  endpoint.port = reader.Word(at + sizeof(endpoint.ip));
  return endpoint;
}

template <void (LoginMessages::*Handler)(const BYTE*, UINT)>
constexpr MessageDispatch<GameClient>::Handler kLoginHandler =
    &GameClient::HandleInFamily<LoginMessages, &GameClient::Login, Handler>;

}  // namespace

// Being static, it binds handlers to message ids without needing a login object. A message of this
// family that is not listed here does not reach its handler.
void LoginMessages::RegisterHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_LOGIN_RESULT, kLoginHandler<&LoginMessages::OnLoginResult>);
  handlers.Register(MSG_SERVER_ADDRESSES, kLoginHandler<&LoginMessages::OnServerAddresses>);
  handlers.Register(MSG_GAME_LOGIN_RESULT, kLoginHandler<&LoginMessages::OnGameLoginResult>);
  handlers.Register(MSG_PLAYER_INFO, kLoginHandler<&LoginMessages::OnPlayerInfo>);
  handlers.Register(MSG_HEARTBEAT, kLoginHandler<&LoginMessages::OnHeartbeat>);
  handlers.Register(MSG_RELAY_ADDRESS, kLoginHandler<&LoginMessages::OnRelayAddress>);
  handlers.Register(MSG_RESULT, kLoginHandler<&LoginMessages::OnResult>);
  handlers.Register(MSG_SERVER_VALUE, kLoginHandler<&LoginMessages::OnServerValue>);
}

// Must run before SendLogin, which builds its message from these two copies.
void LoginMessages::SetProgramArguments(const WideString& characterName, const WideString& loginKey) {
  m_CharacterName = characterName;
  m_LoginKey = loginKey;
}

// ---- builders ----

void LoginMessages::SendVersionCheck() {
  // The payload is two words, 1 and 2, and then the version text in a field of 21 bytes from
  // offset 4.
  WireWriter message(MSG_VERSION_CHECK);
  message.Word(0, 1).Word(2, 2).Text(4, kClientVersion, 21);
  m_pFramework->SendLogin(message.Packet());
}

void LoginMessages::SendLogin() {
  // AnsiOf converts inside the object it is given, so it works on local copies. They have to
  // outlive the Text calls below, which read the converted bytes.
  WideString key(m_LoginKey);
  WideString name(m_CharacterName);
  WireWriter message(MSG_LOGIN);
  // The key goes before the name, in two fields of 50 bytes. The fixed fields then fill offsets
  // 100 to 138 without a gap.
  message.Text(0, AnsiOf(&key), 50).Text(50, AnsiOf(&name), 50);
  message.Byte(100, 1).Text(101, "0", 30).Text(131, "0", 7).Byte(138, 20);
  // SendGameLogin sends these two values again, so they are set here to match the login.
  m_Records.loginValue1 = 1;
  m_Records.loginValue2 = 0;
  m_pFramework->SendLogin(message.Packet());
}

void LoginMessages::SendRelayLogin() {
  // Both values come from earlier answers: OnLoginResult stores the account name and OnPlayerInfo
  // the player id.
  const UserRecord& own = m_pClient->Session().ownRecord.user;
  WireWriter message(MSG_RELAY_LOGIN);
  message.Text(0, own.accountName, 50).Int(50, own.playerId);
  m_pFramework->SendRelay(message.Packet());
}

void LoginMessages::SendGameLogin(BYTE serverChange) {
  WireWriter message(MSG_GAME_LOGIN);
  message.Byte(0, serverChange).Text(1, m_pClient->Session().ownRecord.user.accountName, 50);
  // The records are narrowed to the width of their wire fields, so higher bits are dropped.
  message.Word(51, static_cast<WORD>(m_Records.loginValue1)).Byte(53, static_cast<BYTE>(m_Records.loginValue2));
  message.Byte(54, static_cast<BYTE>(m_Records.loginValue3));
  m_pFramework->SendGame(message.Packet());
}

// One heartbeat has two parts: an empty message to the game server and a hello with the own player
// id through the peer object.
void LoginMessages::SendHeartbeat() {
  WireWriter message(MSG_HEARTBEAT);
  m_pFramework->SendGame(message.Packet());
  m_pFramework->GetPeer()->SendHello(m_pClient->Session().ownRecord.user.playerId);
}

// ---- handlers ----

void LoginMessages::OnLoginResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // 0 and 2 are failures with their own texts, and 1 is the accepted login. Another value reports
  // nothing and leaves the watch as it is.
  BYTE result = reader.Byte(0);
  if (result == 0) m_pClient->ReportFailure(kLoginRefused, kLoginQuit);
  if (result == 2) m_pClient->ReportFailure(kLoginTechnical, kLoginQuit);
  // A refusal is the login's last answer: no server addresses follow.
  if (result == 0 || result == 2) m_pClient->Watch(NET_LOGIN, GameClient::kIdle);
  // The name is stored whatever the result was; the game and relay logins send it later.
  UserRecord& own = m_pClient->Session().ownRecord.user;
  reader.Text(1, own.accountName, sizeof(own.accountName));
  if (result == 1) KZOutputLevelStringASC(kGameNoticeLevel, "[Game] Logged in as %s.\n", own.accountName);
}

void LoginMessages::OnServerAddresses(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  m_pClient->ConnectGameServers(ReadEndpoint(reader, 0), ReadEndpoint(reader, 23));
}

void LoginMessages::OnGameLoginResult(const BYTE* packet, UINT length) {
  // Zero is the refusal; any other value counts as accepted.
  if (WireReader(packet, length).Byte(0) == 0) {
    m_pClient->ReportFailure(kGameLoginRefused, kLoginQuit);
  } else {
    m_Records.gameLoginAccepted = 1;
  }
}

void LoginMessages::OnPlayerInfo(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UserRecord& own = m_pClient->Session().ownRecord.user;
  own.recordValueA = reader.Int(0);
  own.recordValueB = reader.Int(4);
  own.playerId = reader.Int(8);
  reader.Text(33, own.profile.nickname, sizeof(own.profile.nickname));
  // The status also becomes the starting resultValue, which match results later overwrite.
  own.status = reader.Word(54);
  own.resultValue = own.status;
  // The amounts arrive as two 32-bit halves, low half first. Widening before the shift keeps the
  // high half: low 5 and high 1 give 4294967297 + 4 = 4294967301.
  own.money3 = static_cast<LONGLONG>(reader.Dword(56)) | (static_cast<LONGLONG>(reader.Dword(60)) << 32);
  own.money1 = static_cast<LONGLONG>(reader.Dword(64)) | (static_cast<LONGLONG>(reader.Dword(68)) << 32);
  own.beans = reader.Word(72);
  own.upgradesPerMechro = reader.Word(74);
  own.upgradeRemovals = reader.Word(76);
  m_Records.recordByte79 = reader.Byte(79);
  own.roomListKind = reader.Byte(80);
  m_pClient->Session().observer = reader.Byte(81);
  own.profileValue = reader.Int(82);
  // Has to stay behind the assignment of playerId, because the hello carries that id.
  for (int i = 0; i < kPlayerInfoHellos; ++i) m_pFramework->GetPeer()->SendHello(own.playerId);
}

// The server's heartbeat is answered with the same full heartbeat, peer hello included.
void LoginMessages::OnHeartbeat(const BYTE*, UINT) { SendHeartbeat(); }

void LoginMessages::OnRelayAddress(const BYTE* packet, UINT length) {
  m_pClient->ConnectRelay(ReadEndpoint(WireReader(packet, length), 0));
}

void LoginMessages::OnResult(const BYTE* packet, UINT length) {
  SessionRecords& session = m_pClient->Session();
  session.resultCode = WireReader(packet, length).Word(0);
  // The flag is raised here but not lowered: a later result with another code replaces resultCode
  // and leaves the flag standing.
  if (session.resultCode == kNoticeCode) session.resultFlag = 1;
}

void LoginMessages::OnServerValue(const BYTE* packet, UINT length) {
  m_Records.serverValue = WireReader(packet, length).Byte(0);
}
