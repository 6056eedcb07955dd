// The lobby's messages: the avatar selection of a new character, the common menu's
// requests and the location answer that switches screens, the room list with its updates
// and pages, creating and joining a room from it, the lobby's game-kind requests, and the
// value lists. The protocol client owns the one object and hands it the messages it
// registers; the lobby and the avatar selection read its records, and the lobby what it
// needs of the room and the inventory through it.
#pragma once

#include <windows.h>

#include "net/lobbyrecords.h"
#include "net/messagedispatch.h"
#include "net/messagefamily.h"

class GameClient;

class LobbyMessages : public MessageFamily<LobbyRecords> {
 public:
  using MessageFamily::MessageFamily;

  static void RegisterHandlers(MessageDispatch<GameClient>& handlers);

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

  // ---- what the lobby's screens read of the other families, each mark taken once ----
  // The game kind of the room last entered.
  INT EnteredRoomKind() const;
  // True when the last room-entry result refused the room.
  bool TakeRoomRefusal();
  // True when a member list sent the player back to the lobby.
  bool TakeReturnToLobby();
  // True when presents arrived and the present list holds any; the arrival mark is
  // cleared either way.
  bool TakePresentNotice();

 private:
  void OnRoomList(const BYTE* packet, UINT length);
  void OnRoomAdded(const BYTE* packet, UINT length);
  void OnRoomRemoved(const BYTE* packet, UINT length);
  void OnRoomChanged(const BYTE* packet, UINT length);
  void OnAvatarResult(const BYTE* packet, UINT length);
  void OnLocation(const BYTE* packet, UINT length);
  void OnValueLists(const BYTE* packet, UINT length);
  void OnValueListAdd(const BYTE* packet, UINT length);
  // The list page of the room kind last entered and of the player's list kind.
  void RequestListPage(BYTE page);
};
