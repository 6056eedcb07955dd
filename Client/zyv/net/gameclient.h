// The protocol client: builds every outgoing message, drains the receive queues once per
// frame and hands each message to its handler, keeps the player records and client
// values the screens read, and watches the four server connections. One object, made by
// the application once the login connection is up and reached through g_pGameClient.
//
// Handlers live in one source file per message family (msglogin.cpp, msgrelay.cpp,
// msgmessenger.cpp, ...); each family registers its handlers in the one dispatch table,
// indexed by the message list of net/messagelist.h.
#pragma once

#include <windows.h>

#include "net/clientvalues.h"
#include "net/messagedispatch.h"
#include "shell/widestring.h"

class NetFramework;
class NetConnection;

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

  // The login carries the program's arguments: the character name and the login key.
  void SetProgramArguments(const WideString& characterName, const WideString& loginKey);

  // Drains the peer, relay, login, messenger and game-server queues and returns the
  // frame's event code: the id of a message that ends the drain; 0 when a connection
  // failure was handled or the game connection is down; otherwise the id of the last
  // message popped, or -1 when none was. What stays queued waits for the next frame.
  int ProcessMessages();
  // Counts the quit countdown, the watchdog timers and the peer ping timer down.
  void UpdateTimers(float seconds);

  // Moves the game connection to another game server; 1 when it was made.
  int MoveToGameServer(const char* address, WORD port);

  // The room mode of the own record (1 or 2).
  INT GetRoomMode() const { return ownRecord.room.roomMode; }
  // 1 once the game server accepted the login.
  INT IsGameServerLoggedIn() const { return gameLoginAccepted; }

  // ---- builders: login, relay and game-server login ----
  void SendVersionCheck();
  void SendLogin();
  void SendRelayLogin();
  void SendGameLogin(BYTE serverChange);
  void SendHeartbeat();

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
  void OnLoginResult(const BYTE* packet, UINT length);
  void OnServerAddresses(const BYTE* packet, UINT length);
  void OnGameLoginResult(const BYTE* packet, UINT length);
  void OnPlayerInfo(const BYTE* packet, UINT length);
  void OnHeartbeat(const BYTE* packet, UINT length);
  void OnRelayAddress(const BYTE* packet, UINT length);
  void OnResult(const BYTE* packet, UINT length);
  void OnServerValue(const BYTE* packet, UINT length);
  void OnRoomMode(const BYTE* packet, UINT length);
  void OnStageChanged(const BYTE* packet, UINT length);
  void OnUpgradeCounts(const BYTE* packet, UINT length);
  void OnMessengerLoginResult(const BYTE* packet, UINT length);
  void OnFriendList(const BYTE* packet, UINT length);
  void OnFriendRequest(const BYTE* packet, UINT length);
  void OnRoomInvite(const BYTE* packet, UINT length);
  void OnMessengerMessage(const BYTE* packet, UINT length);
  void OnUserInfo(const BYTE* packet, UINT length);
  void OnUserList(const BYTE* packet, UINT length);

  // Every handler of every family, filled once.
  static const MessageDispatch<GameClient>& Handlers();

  // ---- connection state ----
  WideString failureText;  // the last failure or notice for the player
  INT showFailure;         // 1: the application shows failureText and clears this
  float quitCountdown;     // seconds; -1 inactive; at 0 the application closes
  INT loginWatchdog;       // above 0 while the version check is still to be sent
  INT gameWatchdog;
  INT relayWatchdog;
  INT messengerWatchdog;
  float gameTimer;
  float relayTimer;
  float messengerTimer;
  float loginTimer;
  float peerPingTimer;
  INT relayAccepted;

 private:
  // Each family registers its handlers.
  static void RegisterPumpHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterLoginHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterRelayHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterMessengerHandlers(MessageDispatch<GameClient>& handlers);

  // Pump steps; the relay and messenger steps return true when the call must return
  // `*code` at once.
  void DrainPeer(BYTE* packet, int* lastId);
  bool DrainRelay(BYTE* packet, int* lastId, int* code);
  void DrainLogin(BYTE* packet, int* lastId);
  bool DrainMessenger(BYTE* packet, int* lastId, int* code);
  void CheckDoubleLogin();
  int DrainGame(BYTE* packet, int lastId);
  // False when the messenger could not be connected again.
  bool ReconnectMessenger();

  // Sets the text and the show flag, and the quit countdown unless kNoQuit.
  void ReportFailure(const WCHAR* text, float quitAfter);
  // Runs the registered handler of a message that travels on `connection`; the drain
  // rule of the message list when it has one.
  bool Dispatch(BYTE connection, WORD id, const BYTE* packet, UINT length);
  void SendFriendReply(WORD id, const char* name, INT value);
  NetConnection* Connection(int index) const;

  NetFramework* m_pFramework;
  const MessageDispatch<GameClient>* m_pHandlers;  // Handlers(), kept for the pump
  WideString m_CharacterName;
  WideString m_LoginKey;  // never logged
};

// The protocol client of the running game; null before start-up and after shutdown.
extern GameClient* g_pGameClient;

// The key of the text table's "Messenger" section that the messenger window shows for a
// result code of the game server or the messenger, or null for a code it does not show.
const char* MessengerResultKey(INT code);
