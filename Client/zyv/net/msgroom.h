// A room's messages: entering and leaving it, its members with their ready flags, teams,
// orders, statuses and equipment, the host, the mode and the map, chat and the start of
// the match. The protocol client owns the one object and hands it the messages it
// registers; the room screen and the screens' common frame read its records, the lobby
// and the match's screens what of them they need through their own families.
#pragma once

#include <windows.h>

#include "net/lobbyrecords.h"
#include "net/messagedispatch.h"
#include "net/messagefamily.h"
#include "shell/widestring.h"

class GameClient;
class WireReader;

class RoomMessages : public MessageFamily<RoomRecords> {
 public:
  using MessageFamily::MessageFamily;

  static void RegisterHandlers(MessageDispatch<GameClient>& handlers);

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

  // ---- what the room screen reads and sends of the other families ----
  // The size of the room created or joined from the lobby's list; 0 when not known.
  INT ListedMaxPlayers() const;
  // The member whose equipment changed last.
  INT LastEquipmentUser() const;
  // Asks for the inventory from the room and tells the room the player is away.
  void RequestInventory();

 private:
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
  void OnRoomMode(const BYTE* packet, UINT length);
  void OnStageChanged(const BYTE* packet, UINT length);
  void OnChat(const BYTE* packet, UINT length);
  void OnGameStart(const BYTE* packet, UINT length);

  // The first `memberCount` - 1 members, never more than the list holds.
  size_t SearchedMembers() const;
  // Sets the six equipment fields that MSG_EQUIPMENT_LIST carries.
  static void TakeListedEquipment(UserProfile* profile, const WireReader& reader, UINT at);
};
