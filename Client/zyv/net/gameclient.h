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
class WireReader;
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

  // ---- builders: lobby and room ----
  void RequestRoomList();
  void SendAvatarSelect(const char* name, BYTE firstValue, WORD secondValue);
  void SendMsg8150();
  void SendMsg8126();
  void SendMsg8133(INT mode);
  // Also marks a room creation as pending; a null password sends none.
  void SendRoomCreate(const char* title, BYTE lobbyValueA, BYTE gameKind, BYTE roomMode, BYTE option,
                      BYTE maxPlayers, const char* password, BYTE lobbyValueB);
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

  // ---- builders: shop, inventory, presents and factory ----
  void SendMsg8127(BYTE page, BYTE category);  // nothing above page 100
  void SendMsg8129(BYTE option, INT priceId);
  void SendMsg8131(INT id, BYTE mode, INT firstValue, const char* text);
  void SendMsg8134(BYTE itemType, BYTE page);  // nothing for item type 0
  void SendMsg8136(INT itemValue);
  void SendMsg8137(BYTE on, BYTE kind, BYTE slot, INT value);
  void SendMsg8178(const char* recipient, INT priceId, BYTE option);
  void SendMsg8180(BYTE action, INT presentValue);
  void SendMsg8182();
  void SendMsg8300(INT value);
  void SendFactoryMsg8302(INT mechro, BYTE attribute);
  void SendFactoryMsg9401(INT mechro, BYTE attribute, WORD beans);
  void SendFactoryMsg9402(INT mechro, BYTE attribute);
  void SendFactoryMsg9403();
  void SendFactoryMsg9404(INT mechro, BYTE attribute, WORD beans);
  void SendFactoryMsg9406(INT mechro, BYTE level, BYTE attribute);
  void SendMsg9419(const char* coupon);
  void SendFactoryMsg9421();

  // Fresh copies of the lists for the screens; the client's own lists stay as they are.
  std::vector<ShopPriceEntry> CopyShopPriceList() const { return shopPriceList; }
  std::vector<OwnedItem> CopyItemList() const { return itemList; }
  std::vector<ReceivedPresent> CopyPresentList() const { return presentList; }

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
  void OnMyEquipment(const BYTE* packet, UINT length);
  void OnEquipChanged(const BYTE* packet, UINT length);
  void OnShopList(const BYTE* packet, UINT length);
  void OnPurchaseInfo(const BYTE* packet, UINT length);
  void OnItemList(const BYTE* packet, UINT length);
  void OnPresentList(const BYTE* packet, UINT length);
  void OnMoney(const BYTE* packet, UINT length);
  void OnUpgradeRemove(const BYTE* packet, UINT length);
  void OnUpgradeState(const BYTE* packet, UINT length);
  void OnUpgradeStepResult(const BYTE* packet, UINT length);
  void OnUpgradeTable(const BYTE* packet, UINT length);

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
  static void RegisterLobbyHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterRoomHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterInventoryHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterShopHandlers(MessageDispatch<GameClient>& handlers);
  static void RegisterFactoryHandlers(MessageDispatch<GameClient>& handlers);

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

  // Sets the text and the show flag, and the quit countdown unless kNoQuit.
  void ReportFailure(const WCHAR* text, float quitAfter);
  // Runs the registered handler of a message that travels on `connection`; the drain
  // rule of the message list when it has one.
  bool Dispatch(BYTE connection, WORD id, const BYTE* packet, UINT length);
  void SendFriendReply(WORD id, const char* name, INT value);
  NetConnection* Connection(int index) const;
  // The first `memberCount` - 1 members, never more than the list holds.
  size_t SearchedMembers() const;
  // Sets the six equipment fields that MSG_EQUIPMENT_LIST carries.
  static void TakeListedEquipment(UserProfile* profile, const WireReader& reader, UINT at);
  // Applies MSG_EQUIP_CHANGED to the own profile or to a member's.
  void ChangeOwnEquipment(const WireReader& reader);
  static void ChangeMemberEquipment(UserProfile* profile, const WireReader& reader);

  NetFramework* m_pFramework;
  const MessageDispatch<GameClient>* m_pHandlers;  // Handlers(), kept for the pump
  AwaitedConnect m_aAwaitedConnects[kServerConnections];
  char m_szBusyAnswered[21];  // the request answered while another was shown
  WideString m_CharacterName;
  WideString m_LoginKey;  // never logged
};

// The protocol client of the running game; null before start-up and after shutdown.
extern GameClient* g_pGameClient;

// The key of the text table's "Messenger" section that the messenger window shows for a
// result code of the game server or the messenger, or null for a code it does not show.
const char* MessengerResultKey(INT code);
