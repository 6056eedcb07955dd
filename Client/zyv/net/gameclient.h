// The protocol client: builds every outgoing message, drains the receive queues once per
// frame and hands each message to its handler, keeps the session's records the families
// share (Session()), and watches the four server connections. One object, made by
// the application once the login connection is up and reached through g_pGameClient.
//
// Handlers live in one source file per message family (msglogin.cpp, msgrelay.cpp,
// msgmessenger.cpp, ...); each family registers its handlers in the one dispatch table,
// indexed by the message list of net/messagelist.h. The login, messenger, lobby, room,
// shop, inventory, factory and match families are objects the client owns, each with its
// handlers, senders and records (Login(), Messenger(), Lobby(), Room(), Shop(),
// Inventory(), Factory(), Match()); the client itself keeps the connects the login
// names, the watchdogs, the failure notice and the quit countdown. The families are only
// declared here: a reader includes the family header (net/msglogin.h, ...) it reads.
#pragma once

#include <windows.h>

#include <memory>

#include "net/messagedispatch.h"
#include "net/serverendpoint.h"
#include "net/sessionrecords.h"
#include "shell/widestring.h"

class FactoryMessages;
class InventoryMessages;
class LobbyMessages;
class LoginMessages;
class MatchMessages;
class MessengerMessages;
class RoomMessages;
class ShopMessages;
class NetFramework;
class ServerConnector;
class WireReader;
class NetConnection;

class GameClient {
 public:
  // Quit delays and watchdog values.
  static constexpr float kNoQuit = -1.0f;
  static constexpr float kConnectWait = 10.0f;  // seconds a connect may take to come up
  static constexpr float kAnswerWait = 10.0f;   // seconds a server may take to answer
  static constexpr float kPeerPingInterval = 0.2f;
  // kAnswerDue: up, and the server's answer to what the client sent is awaited (the
  // login server's to the version check and the login, the game server's first).
  enum Watchdog { kIdle = 0, kWaiting = 1, kUp = 2, kAnswerDue = 3 };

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
  // Logs the player in at the messenger, naming the game server the client is on.
  void LogInMessenger();

  // The room mode of the own record (1 or 2).
  INT GetRoomMode() const { return m_Session.ownRecord.room.roomMode; }

  // ---- the message families ----
  LoginMessages& Login() { return *m_pLogin; }
  const LoginMessages& Login() const { return *m_pLogin; }
  MessengerMessages& Messenger() { return *m_pMessenger; }
  const MessengerMessages& Messenger() const { return *m_pMessenger; }
  LobbyMessages& Lobby() { return *m_pLobby; }
  const LobbyMessages& Lobby() const { return *m_pLobby; }
  RoomMessages& Room() { return *m_pRoom; }
  const RoomMessages& Room() const { return *m_pRoom; }
  ShopMessages& Shop() { return *m_pShop; }
  const ShopMessages& Shop() const { return *m_pShop; }
  InventoryMessages& Inventory() { return *m_pInventory; }
  const InventoryMessages& Inventory() const { return *m_pInventory; }
  FactoryMessages& Factory() { return *m_pFactory; }
  const FactoryMessages& Factory() const { return *m_pFactory; }
  MatchMessages& Match() { return *m_pMatch; }
  const MatchMessages& Match() const { return *m_pMatch; }
  // A family's handler as the dispatch table holds it: the message goes on to the family
  // object that `Owner` returns.
  template <class Family, Family& (GameClient::*Owner)(), void (Family::*Handler)(const BYTE*, UINT)>
  void HandleInFamily(const BYTE* packet, UINT length) {
    ((this->*Owner)().*Handler)(packet, length);
  }

  // ---- the session's records the families share ----
  SessionRecords& Session() { return m_Session; }
  const SessionRecords& Session() const { return m_Session; }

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
  // For messages read by nobody: they only end (or not) the frame's drain.
  void OnIgnored(const BYTE* packet, UINT length);

  // Every handler of every family, filled once.
  static const MessageDispatch<GameClient>& Handlers();

  // ---- the failure notice, the quit countdown and the watchdogs ----
  // Sets the failure text and asks for it to be shown; starts the quit countdown unless
  // `quitAfter` is kNoQuit.
  void ReportFailure(const WCHAR* text, float quitAfter);
  // Replaces the failure text without asking for it to be shown.
  void KeepFailureText(const WCHAR* text) { m_FailureText.Assign(text); }
  const WideString& FailureText() const { return m_FailureText; }
  // The text of the last failure that set the quit countdown: why the game ends.
  const WideString& QuitReason() const { return m_QuitReason; }
  // 1 while a failure waits to be shown.
  INT HasFailureNotice() const { return m_nShowFailure; }
  // The failure text to show, or null when none waits; taking it clears the request.
  const WCHAR* TakeFailureNotice();
  // Seconds until the application closes; kNoQuit while no countdown runs.
  float QuitCountdown() const { return m_fQuitCountdown; }
  void SetQuitCountdown(float seconds) { m_fQuitCountdown = seconds; }
  // Each server connection's watchdog: waiting reports a connect that is not up when its
  // timer runs out; up reports the connection's loss; an answer due reports both the
  // loss and an answer that has not come when its timer runs out. The login's waiting
  // watchdog sends the version check once the connection is up.
  void Watch(int connection, Watchdog state, float seconds = 0);
  // Writes the log's line for a connection made or lost, naming the server and its address.
  void LogConnection(int connection, const char* event) const;
  Watchdog WatchdogOf(int connection) const { return m_aWatchdogs[connection]; }
  float ConnectTimerOf(int connection) const { return m_aConnectTimers[connection]; }
  // 1 once the relay server accepted the relay login.
  INT IsRelayLoggedIn() const { return m_nRelayAccepted; }

 private:
  // Each family registers its handlers.
  static void RegisterRelayHandlers(MessageDispatch<GameClient>& handlers);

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
  // True when the answer `connection`'s server owes has not come in its time; reporting
  // it leaves the server, and the game ends.
  bool AnswerOverdue(int connection) const;
  void ReportNoAnswer(int connection, const WCHAR* text);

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
  NetConnection* Connection(int index) const;

  // The room values the parts below read (shell/roomvalues.h) come from this client
  // from its construction to its destruction.
  void PublishRoomValues();
  void WithdrawRoomValues();

  NetFramework* m_pFramework;
  ServerConnector* m_pConnector;                   // the framework unless a program gave its own
  const MessageDispatch<GameClient>* m_pHandlers;  // Handlers(), kept for the pump
  SessionRecords m_Session;
  std::unique_ptr<MessengerMessages> m_pMessenger;
  std::unique_ptr<LoginMessages> m_pLogin;
  std::unique_ptr<ShopMessages> m_pShop;
  std::unique_ptr<InventoryMessages> m_pInventory;
  std::unique_ptr<FactoryMessages> m_pFactory;
  std::unique_ptr<LobbyMessages> m_pLobby;
  std::unique_ptr<RoomMessages> m_pRoom;
  std::unique_ptr<MatchMessages> m_pMatch;
  AwaitedConnect m_aAwaitedConnects[kServerConnections];
  Watchdog m_aWatchdogs[kServerConnections];
  float m_aConnectTimers[kServerConnections];
  float m_fPeerPingTimer;
  float m_fQuitCountdown;    // seconds; kNoQuit inactive; at 0 the application closes
  WideString m_FailureText;  // the last failure or notice for the player
  WideString m_QuitReason;   // the last failure that set the quit countdown
  INT m_nShowFailure;        // 1: the application shows m_FailureText and clears this
  INT m_nRelayAccepted;
};

// The protocol client of the running game; null before start-up and after shutdown.
extern GameClient* g_pGameClient;
