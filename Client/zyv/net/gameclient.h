// The protocol client: builds every outgoing message, drains the receive queues once per
// frame and hands each message to its handler, keeps the player records and client
// values the screens read, and watches the four server connections. One object, made by
// the application once the login connection is up and reached through g_pGameClient.
//
// Handlers live in one source file per message family (msglogin.cpp, msgrelay.cpp,
// msgmessenger.cpp, ...); each family registers its handlers in the one dispatch table,
// indexed by the message list of net/messagelist.h. The shop, inventory and factory
// families are objects the client owns, each with its handlers, senders and records
// (Shop(), Inventory(), Factory()).
#pragma once

#include <windows.h>

#include "net/clientvalues.h"
#include "net/messagedispatch.h"
#include "net/msgfactory.h"
#include "net/msginventory.h"
#include "net/msglogin.h"
#include "net/msgshop.h"
#include "net/serverendpoint.h"
#include "shell/widestring.h"

class NetFramework;
class ServerConnector;
class WireReader;
class NetConnection;
class MatchLink;
class MatchSink;
class MatchCharacter;

class GameClient : public ClientValues {
 public:
  // Quit delays and watchdog values.
  static constexpr float kNoQuit = -1.0f;
  static constexpr float kConnectWait = 10.0f;  // seconds a connect may take to come up
  static constexpr float kPeerPingInterval = 0.2f;
  enum Watchdog { kIdle = 0, kWaiting = 1, kUp = 2 };

  explicit GameClient(NetFramework* framework);
  virtual ~GameClient();
  GameClient(const GameClient&) = delete;
  GameClient& operator=(const GameClient&) = delete;

  // Drains the peer, relay, login, messenger and game-server queues and returns the
  // frame's event code: the id of a message that ends the drain; 0 when a connection
  // failure was handled or the game connection is down; otherwise the id of the last
  // message popped, or -1 when none was. What stays queued waits for the next frame.
  int ProcessMessages();
  // Counts the quit countdown, the watchdog timers and the peer ping timer down.
  void UpdateTimers(float seconds);

  // The connects to the servers that messages name go through `connector` from now on;
  // null hands them back to the network framework.
  void SetServerConnector(ServerConnector* connector);

  // Connects to the game server and the messenger the login named.
  void ConnectGameServers(ServerEndpoint game, ServerEndpoint messenger);
  // Connects to the relay the game server named and leaves the login server.
  void ConnectRelay(const ServerEndpoint& relay);
  // Moves the game connection to another game server; 1 when it was made.
  int MoveToGameServer(const char* address, WORD port);

  // The room mode of the own record (1 or 2).
  INT GetRoomMode() const { return ownRecord.room.roomMode; }

  // ---- builders: messenger ----
  void SendMessengerLogin(const char* address, WORD port);
  void RequestFriendList();
  void SendMsg9006(const char* name, const char* text);
  void SendMsg9008(const char* name, INT value);
  void SendMsg9009(const char* name, INT value);
  void SendFriendDelete(const char* name);
  void SendFindUser(const char* name);
  void SendInvite(const char* name, INT roomNumber, const char* address, WORD port);
  // Takes the text over: it is converted to CP949 and released.
  void SendMessengerChat(const char* name, WideString text, BYTE kind);
  void SendMessengerStatus();
  void SendMsg9034(BYTE value);
  void SendMsg9051(BYTE firstPoll);

  // ---- builders: lobby and room ----
  void RequestRoomList();
  void SendAvatarSelect(const char* name, BYTE firstValue, WORD secondValue);
  void SendMsg8150();
  void SendMsg8126();
  void SendMsg8133(INT mode);
  // Also marks a room creation as pending; a null password sends none.
  void SendRoomCreate(const char* title, BYTE lobbyValueA, BYTE gameKind, BYTE roomMode, BYTE option, BYTE maxPlayers,
                      const char* password, BYTE lobbyValueB);
  // Sends only while the player is in the lobby; keeps the option.
  void SendMsg8114(BYTE option, BYTE gameKind, BYTE page);
  void SendMsg8018(BYTE gameKind);
  void SendMsg8112(BYTE gameKind);
  // Sends nothing for room 0; a null password sends none.
  void SendJoinRoom(INT roomNumber, const char* password, BYTE joinValue);
  void SendReturn();
  void SendQuit();
  void SendReady();
  void SendMsg8030();
  void SendTeamSelect(BYTE team);
  void SendRoomMode(BYTE mode);
  void SendMsg8059(INT unused, BYTE mapChoice);
  void SendMsg8115(INT playerId);
  void SendMsg8197(BYTE value);
  // Takes the text over: it is converted to CP949 and released.
  void SendChat(BYTE kind, WideString text);

  // ---- the login, shop, inventory and factory families ----
  LoginMessages& Login() { return m_Login; }
  const LoginMessages& Login() const { return m_Login; }
  ShopMessages& Shop() { return m_Shop; }
  const ShopMessages& Shop() const { return m_Shop; }
  InventoryMessages& Inventory() { return m_Inventory; }
  const InventoryMessages& Inventory() const { return m_Inventory; }
  FactoryMessages& Factory() { return m_Factory; }
  const FactoryMessages& Factory() const { return m_Factory; }
  // A family's handler as the dispatch table holds it: the message goes on to the family
  // object that `Owner` returns.
  template <class Family, Family& (GameClient::*Owner)(), void (Family::*Handler)(const BYTE*, UINT)>
  void HandleInFamily(const BYTE* packet, UINT length) {
    ((this->*Owner)().*Handler)(packet, length);
  }

  // ---- builders: the match and the tutorial (those marked send only while matchRunning
  // is 1) ----
  void SendMsg8031();
  void SendMsg8049(BYTE progress);
  // Match only; through the peer layer to every other player.
  void BroadcastState(BYTE previousState, BYTE state, BYTE moveBits, BYTE flags, float x, float y, float z);
  // Match only: the local character's pose, through the peer layer.
  void BroadcastPosition();
  void SendMsg8042(float a, float b, float c, float d, float e, float last, INT value);
  void SendMsg8043(INT playerId, INT value, BYTE armNumber, WORD secondValue, float x, float y, float z);
  void SendCubeImpact(INT ownerId, BYTE cubeKey, WORD cubeId, float hitX, float hitY, float hitZ, float directionX,
                      float directionY, float directionZ);
  void SendCubePosition(BYTE cubeKey, WORD cubeId, float x, float y, float z, BYTE value);
  void SendMsg8048(BYTE state);
  void SendMsg8090(float x, float y, float z, BYTE value);         // match only
  void SendMsg8092(INT itemId, BYTE value);                        // match only
  void SendMsg8094(INT value);                                     // match only
  void SendMsg8098();                                              // match only
  void SendMsg8100(BYTE value);                                    // match only
  void SendFlattened(WORD attackerId, WORD victimId, BYTE cause);  // match only
  void SendMsg8119(BYTE flag);
  void SendMsg8122(BYTE first, INT second);  // match only
  void SendMsg8139();                        // match only
  void SendTutorialProgress(float time, BYTE result);
  void SendMsg8161(BYTE first, BYTE second);
  void SendMsg8191();            // match only: the push-cube counts, the own team's first
  void SendMsg8193(BYTE flag);   // match only
  void SendMsg8201(BYTE state);  // match only
  void SendMsg9304(BYTE value);

  // ---- the match world ----
  // Registered by the game screen while its match world is built; cleared (null) first
  // when it closes.
  void SetMatchLink(MatchLink* link) { m_pMatchLink = link; }
  MatchLink* GetMatchLink() const { return m_pMatchLink; }
  // The match's rules for the decoded match messages, registered and cleared with the
  // link.
  void SetMatchSink(MatchSink* sink) { m_pMatchSink = sink; }
  MatchSink* GetMatchSink() const { return m_pMatchSink; }
  // How a character is looked up by player id: the own id may name the local character;
  // the remote search stops at the first empty entry instead of skipping it; the last
  // match is kept instead of the first; characters of players who left are skipped.
  enum LookupRule : unsigned { kRemoteOnly = 0, kOwnOrRemote = 1, kStopAtGap = 2, kLastMatch = 4, kSkipLeft = 8 };
  MatchCharacter* FindCharacter(INT playerId, unsigned rule) const;
  // The character of a player id: the local one first, then the remote ones in order.
  MatchCharacter* CharacterOf(INT playerId) const { return FindCharacter(playerId, kOwnOrRemote); }
  // The nickname of the player or of a member of the room ("" for none).
  const char* NicknameOf(INT playerId) const;

  // ---- one received message (its id as popped) as the pump hands it on, by the queue it
  // came from; the messenger and game forms return true when it ends the frame's drain ----
  void HandlePeerMessage(WORD id, const BYTE* packet, UINT length);
  void HandleRelayMessage(WORD id, const BYTE* packet, UINT length);
  void HandleLoginMessage(WORD id, const BYTE* packet, UINT length);
  bool HandleMessengerMessage(WORD id, const BYTE* packet, UINT length);
  bool HandleGameMessage(WORD id, const BYTE* packet, UINT length);

  // ---- handlers ----
  void OnRelayPing(const BYTE* packet, UINT length);
  void OnPeerList(const BYTE* packet, UINT length);
  void OnRoomMode(const BYTE* packet, UINT length);
  void OnStageChanged(const BYTE* packet, UINT length);
  void OnMessengerLoginResult(const BYTE* packet, UINT length);
  void OnFriendList(const BYTE* packet, UINT length);
  void OnFriendRequest(const BYTE* packet, UINT length);
  void OnRoomInvite(const BYTE* packet, UINT length);
  void OnMessengerMessage(const BYTE* packet, UINT length);
  void OnUserInfo(const BYTE* packet, UINT length);
  void OnUserList(const BYTE* packet, UINT length);
  void OnRoomList(const BYTE* packet, UINT length);
  void OnRoomAdded(const BYTE* packet, UINT length);
  void OnRoomRemoved(const BYTE* packet, UINT length);
  void OnRoomChanged(const BYTE* packet, UINT length);
  void OnAvatarResult(const BYTE* packet, UINT length);
  void OnLocation(const BYTE* packet, UINT length);
  void OnValueLists(const BYTE* packet, UINT length);
  void OnValueListAdd(const BYTE* packet, UINT length);
  void OnIgnored(const BYTE* packet, UINT length);
  void OnRoomEnterResult(const BYTE* packet, UINT length);
  void OnRoomJoined(const BYTE* packet, UINT length);
  void OnRoomEntered(const BYTE* packet, UINT length);
  void OnRoomInfo(const BYTE* packet, UINT length);
  void OnRoomMember(const BYTE* packet, UINT length);
  void OnRoomUserLeft(const BYTE* packet, UINT length);
  void OnRoomLeft(const BYTE* packet, UINT length);
  void OnRoomHost(const BYTE* packet, UINT length);
  void OnReturnResult(const BYTE* packet, UINT length);
  void OnReady(const BYTE* packet, UINT length);
  void OnPlayerStatus(const BYTE* packet, UINT length);
  void OnTeamChanged(const BYTE* packet, UINT length);
  void OnTeamList(const BYTE* packet, UINT length);
  void OnOrderList(const BYTE* packet, UINT length);
  void OnMemberByte(const BYTE* packet, UINT length);
  void OnEquipmentList(const BYTE* packet, UINT length);
  void OnStageReset(const BYTE* packet, UINT length);
  void OnChat(const BYTE* packet, UINT length);
  void OnGameStart(const BYTE* packet, UINT length);
  // Match family. The two remote moves, the bulk of a match's traffic, check that the
  // match runs themselves; the other match handlers are registered through
  // WhileMatchRuns.
  void OnPeerState(const BYTE* packet, UINT length);
  void OnPeerPosition(const BYTE* packet, UINT length);
  void OnShot(const BYTE* packet, UINT length);
  void OnCubePush(const BYTE* packet, UINT length);
  void OnKillLine(const BYTE* packet, UINT length);
  void OnFire(const BYTE* packet, UINT length);
  void OnRocketHit(const BYTE* packet, UINT length);
  void OnCubePosition(const BYTE* packet, UINT length);
  void OnLoadProgress(const BYTE* packet, UINT length);
  void OnItemCreate(const BYTE* packet, UINT length);
  void OnItemTaken(const BYTE* packet, UINT length);
  void OnItemUsed(const BYTE* packet, UINT length);
  void OnItemEnd(const BYTE* packet, UINT length);
  void OnArmChange(const BYTE* packet, UINT length);
  void OnArmSelect(const BYTE* packet, UINT length);
  void OnMatchResult(const BYTE* packet, UINT length);
  void OnTeamMatchResult(const BYTE* packet, UINT length);
  void OnTime(const BYTE* packet, UINT length);
  void OnFlattened(const BYTE* packet, UINT length);
  void OnResultValues(const BYTE* packet, UINT length);
  void OnRadarAlert(const BYTE* packet, UINT length);
  void OnScale(const BYTE* packet, UINT length);
  void OnHp(const BYTE* packet, UINT length);
  void OnPlayerFlagOff(const BYTE* packet, UINT length);
  void OnBombChain(const BYTE* packet, UINT length);
  void OnDisguiseEnd(const BYTE* packet, UINT length);
  void OnTutorialStart(const BYTE* packet, UINT length);
  void OnTutorialResult(const BYTE* packet, UINT length);
  void OnStats(const BYTE* packet, UINT length);
  void OnFreeze(const BYTE* packet, UINT length);
  void OnStatus(const BYTE* packet, UINT length);
  void OnEventObject(const BYTE* packet, UINT length);
  void OnMatchValues(const BYTE* packet, UINT length);
  void OnCountersB(const BYTE* packet, UINT length);
  void OnCountersA(const BYTE* packet, UINT length);
  void OnTeamCounters(const BYTE* packet, UINT length);
  void OnZoom(const BYTE* packet, UINT length);
  void OnStatsUpdate(const BYTE* packet, UINT length);
  void OnAmmo(const BYTE* packet, UINT length);
  void OnSpecialState(const BYTE* packet, UINT length);
  void OnSpecialGauge(const BYTE* packet, UINT length);
  void OnEventTable(const BYTE* packet, UINT length);
  void OnEventInfo(const BYTE* packet, UINT length);
  void OnEventInfoLong(const BYTE* packet, UINT length);

  // Every handler of every family, filled once.
  static const MessageDispatch<GameClient>& Handlers();

  // ---- the failure notice, the quit countdown and the watchdogs ----
  // Sets the failure text and asks for it to be shown; starts the quit countdown unless
  // `quitAfter` is kNoQuit.
  void ReportFailure(const WCHAR* text, float quitAfter);
  // Replaces the failure text without asking for it to be shown.
  void KeepFailureText(const WCHAR* text) { m_FailureText.Assign(text); }
  const WideString& FailureText() const { return m_FailureText; }
  // 1 while a failure waits to be shown.
  INT HasFailureNotice() const { return m_nShowFailure; }
  // The failure text to show, or null when none waits; taking it clears the request.
  const WCHAR* TakeFailureNotice();
  // Seconds until the application closes; kNoQuit while no countdown runs.
  float QuitCountdown() const { return m_fQuitCountdown; }
  void SetQuitCountdown(float seconds) { m_fQuitCountdown = seconds; }
  // Each server connection's watchdog: waiting reports a connect that is not up when its
  // timer runs out; up reports the connection's loss. The login's waiting watchdog sends
  // the version check once the connection is up.
  void Watch(int connection, Watchdog state, float seconds = 0);
  Watchdog WatchdogOf(int connection) const { return m_aWatchdogs[connection]; }
  float ConnectTimerOf(int connection) const { return m_aConnectTimers[connection]; }
  // 1 once the relay server accepted the relay login.
  INT IsRelayLoggedIn() const { return m_nRelayAccepted; }

 private:
  // Each family registers its handlers.
  static void RegisterPumpHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterRelayHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterMessengerHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterLobbyHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterRoomHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterMatchHandlers(MessageDispatch<GameClient>& handlers);

  // Pump steps; the relay and messenger steps return true when the call must return
  // `*code` at once.
  void DrainPeer(int* lastId);
  bool DrainRelay(int* lastId, int* code);
  void DrainLogin(int* lastId);
  bool DrainMessenger(int* lastId, int* code);
  void CheckDoubleLogin();
  int DrainGame(int lastId);
  // False when the messenger could not be connected again.
  bool ReconnectMessenger();

  // Connects do not wait: one still under way when its handler has run leaves the
  // connection's watchdog waiting. Should it fail, or not come up in time, the pump
  // reports what the handler reports for a failed connect.
  enum ConnectKind {
    kPlainConnect,
    kMessengerReconnect,  // the messenger's reconnect: tried again after the wait
    kServerChange,        // the game login it brings carries the server-change flag
  };
  struct AwaitedConnect {
    const WCHAR* failureText;  // null while no connect is awaited
    float quitAfter;
    ConnectKind kind;
  };
  static constexpr int kServerConnections = 4;
  void AwaitConnect(int connection, const WCHAR* failureText, float quitAfter, ConnectKind kind = kPlainConnect);
  // True when the awaited connect of `connection` has failed (its watchdog then reports
  // it even before its time is out).
  bool AwaitedConnectFailed(int connection);
  // Reports the awaited connect of `connection` as failed, ending the attempt; false
  // when none was awaited.
  bool ReportAwaitedConnect(int connection);

  // Runs the registered handler of a message that travels on `connection`; the drain
  // rule of the message list when it has one.
  bool Dispatch(BYTE connection, WORD id, const BYTE* packet, UINT length);
  void SendFriendReply(WORD id, const char* name, INT value);
  NetConnection* Connection(int index) const;
  // The first `memberCount` - 1 members, never more than the list holds.
  size_t SearchedMembers() const;
  // Sets the six equipment fields that MSG_EQUIPMENT_LIST carries.
  static void TakeListedEquipment(UserProfile* profile, const WireReader& reader, UINT at);

  // The room values the scene bases read (shell/matchlinks.h) come from this client
  // from its construction to its destruction.
  void PublishRoomValues();
  void WithdrawRoomValues();
  // Runs the match handler only while matchRunning is 1.
  template <void (GameClient::*Handler)(const BYTE*, UINT)>
  void WhileMatchRuns(const BYTE* packet, UINT length);
  // Match steps.
  MatchCharacter* LocalCharacter() const;
  void TakeResults(const WireReader& reader, UINT first, UINT count, bool team);
  void TakeResultEntry(UserRecord* user, const WireReader& reader, UINT at, bool team);
  // The stats of one player at `at` (a StatsHead and its ArmEntry records, of which
  // `armsSent` arrived); `update` for MSG_STATS_UPDATE.
  void TakeStats(const WireReader& reader, UINT at, UINT armsSent, bool update);
  static StatsRecord ReadStats(const WireReader& reader, UINT at, UINT armsSent);
  static void TakeProfileStats(UserProfile* profile, const StatsRecord& stats, UINT armsSent, bool update);
  void SendOwnFlag(WORD id, BYTE flag);

  NetFramework* m_pFramework;
  ServerConnector* m_pConnector;  // the framework unless a program gave its own
  MatchLink* m_pMatchLink;
  MatchSink* m_pMatchSink;
  const MessageDispatch<GameClient>* m_pHandlers;  // Handlers(), kept for the pump
  LoginMessages m_Login;
  ShopMessages m_Shop;
  InventoryMessages m_Inventory;
  FactoryMessages m_Factory;
  AwaitedConnect m_aAwaitedConnects[kServerConnections];
  Watchdog m_aWatchdogs[kServerConnections];
  float m_aConnectTimers[kServerConnections];
  float m_fPeerPingTimer;
  float m_fQuitCountdown;    // seconds; kNoQuit inactive; at 0 the application closes
  WideString m_FailureText;  // the last failure or notice for the player
  INT m_nShowFailure;        // 1: the application shows m_FailureText and clears this
  INT m_nRelayAccepted;
  char m_szBusyAnswered[21];  // the request answered while another was shown
};

// The protocol client of the running game; null before start-up and after shutdown.
extern GameClient* g_pGameClient;

// The key of the text table's "Messenger" section that the messenger window shows for a
// result code of the game server or the messenger, or null for a code it does not show.
const char* MessengerResultKey(INT code);
