// Messages of the lobby: the avatar selection of a new character, the common menu's
// requests and the location answer that switches screens, the room list with its
// updates and pages, the lobby's game-kind requests, and the value lists.
#include "net/gameclient.h"
#include "net/lobbywire.h"
#include "net/matchlink.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

constexpr INT kMaxRooms = 8;
constexpr INT kLobby = 4;
// When the match starts, the local character is asked for state 12 for cause 18.
constexpr INT kStartState = 12;
constexpr INT kStartCause = 18;

enum RoomState : INT { kOther = 0, kWaiting = 1, kPlaying = 2, kFull = 3 };

// The room list's state of an entry: waiting and playing as sent, else full when no
// place is left.
INT RoomListState(BYTE state, BYTE players, BYTE maxPlayers) {
  if (state == 0) return kWaiting;
  if (state == 1) return kPlaying;
  return players == maxPlayers ? kFull : kOther;
}

}  // namespace

void GameClient::RegisterLobbyHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_ROOM_LIST, &GameClient::OnRoomList);
  handlers.Register(MSG_ROOM_ADDED, &GameClient::OnRoomAdded);
  handlers.Register(MSG_ROOM_REMOVED, &GameClient::OnRoomRemoved);
  handlers.Register(MSG_ROOM_CHANGED, &GameClient::OnRoomChanged);
  handlers.Register(MSG_AVATAR_RESULT, &GameClient::OnAvatarResult);
  handlers.Register(MSG_LOCATION, &GameClient::OnLocation);
  handlers.Register(MSG_VALUE_LISTS, &GameClient::OnValueLists);
  handlers.Register(MSG_VALUE_LIST_ADD, &GameClient::OnValueListAdd);
  // Read by nobody: they only end (or not) the frame's drain.
  handlers.Register(MSG_LOBBY_NOTICE, &GameClient::OnIgnored);
  handlers.Register(MSG_PLAYER_SUMMARY, &GameClient::OnIgnored);
}

void GameClient::RequestRoomList() {
  WireWriter message(MSG_ROOM_LIST_REQ);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendAvatarSelect(const char* name, BYTE firstValue, WORD secondValue) {
  WireWriter message(MSG_AVATAR_SELECT);
  message.Text(ZYV_AT(AvatarSelectPayload, name), name, sizeof(AvatarSelectPayload::name));
  message.Byte(ZYV_AT(AvatarSelectPayload, firstValue), firstValue);
  message.Word(ZYV_AT(AvatarSelectPayload, secondValue), secondValue);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8150() {
  WireWriter message(MSG_MENU_BUTTON_1);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8126() {
  WireWriter message(MSG_MENU_BUTTON_2);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8133(INT mode) {
  WireWriter message(MSG_MENU_BUTTON_3);
  message.Byte(0, mode != 0 && mode != 1 ? 1 : 0).Int(1, mode == 0 ? 0 : ownRecord.room.roomNumber);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendRoomCreate(const char* title, BYTE lobbyValueA, BYTE gameKind, BYTE roomMode, BYTE option,
                                BYTE maxPlayers, const char* password, BYTE lobbyValueB) {
  WireWriter message(MSG_ROOM_CREATE);
  message.Text(ZYV_AT(RoomCreatePayload, title), title, sizeof(RoomCreatePayload::title));
  message.Text(ZYV_AT(RoomCreatePayload, password), password, sizeof(RoomCreatePayload::password));
  message.Byte(ZYV_AT(RoomCreatePayload, lobbyValueA), lobbyValueA);
  message.Byte(ZYV_AT(RoomCreatePayload, gameKind), gameKind);
  message.Byte(ZYV_AT(RoomCreatePayload, roomMode), roomMode);
  message.Byte(ZYV_AT(RoomCreatePayload, option), option);
  message.Byte(ZYV_AT(RoomCreatePayload, maxPlayers), maxPlayers);
  message.Byte(ZYV_AT(RoomCreatePayload, lobbyValueB), lobbyValueB);
  roomCreatePending = 1;
  roomMaxPlayers = maxPlayers;
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8114(BYTE option, BYTE gameKind, BYTE page) {
  roomListOption = option;
  if (clientLocation != kLobby) return;
  WireWriter message(MSG_ROOM_PAGE_REQ);
  message.Byte(0, gameKind).Byte(1, option).Byte(2, page);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8018(BYTE gameKind) {
  WireWriter message(MSG_LOBBY_KIND_A);
  message.Byte(0, gameKind);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendMsg8112(BYTE gameKind) {
  WireWriter message(MSG_LOBBY_KIND_B);
  message.Byte(0, gameKind);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::OnRoomList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  members.clear();
  INT count = reader.Byte(ZYV_AT(RoomListHead, count));
  roomCount = count < kMaxRooms ? count : kMaxRooms;
  if (roomCount == 0) return;
  roomList.clear();
  ownRecord.user.roomListKind = reader.Byte(ZYV_AT(RoomListHead, gameKind));
  for (INT i = 0; i < roomCount; ++i) {
    UINT at = sizeof(RoomListHead) + static_cast<UINT>(i) * sizeof(RoomEntry);
    RoomRecord room{};
    reader.Text(at + ZYV_AT(RoomEntry, title), room.title, sizeof(room.title));
    room.locked = reader.Byte(at + ZYV_AT(RoomEntry, locked));
    room.number = reader.Int(at + ZYV_AT(RoomEntry, number));
    room.map = reader.Byte(at + ZYV_AT(RoomEntry, map));
    room.players = reader.Byte(at + ZYV_AT(RoomEntry, players));
    room.mode = reader.Byte(at + ZYV_AT(RoomEntry, roomMode));
    room.kind = reader.Byte(at + ZYV_AT(RoomEntry, gameKind));
    room.maxPlayers = reader.Byte(at + ZYV_AT(RoomEntry, maxPlayers));
    room.state = RoomListState(reader.Byte(at + ZYV_AT(RoomEntry, state)), reader.Byte(at + ZYV_AT(RoomEntry, players)),
                               reader.Byte(at + ZYV_AT(RoomEntry, maxPlayers)));
    roomList.push_back(room);
  }
  roomListPage = reader.Byte(ZYV_AT(RoomListHead, page));
}

void GameClient::OnRoomAdded(const BYTE*, UINT) {
  if (roomListPage != 0 || roomList.size() >= static_cast<size_t>(kMaxRooms) || roomCreatePending != 0) return;
  SendMsg8114(static_cast<BYTE>(roomKind % 2), static_cast<BYTE>(ownRecord.user.roomListKind), 0);
}

void GameClient::OnRoomRemoved(const BYTE* packet, UINT length) {
  INT number = WireReader(packet, length).Int(0);
  bool listed = false;
  for (const RoomRecord& room : roomList) listed = listed || room.number == number;
  if (!listed) return;
  SendMsg8114(static_cast<BYTE>(roomKind % 2), static_cast<BYTE>(ownRecord.user.roomListKind),
              static_cast<BYTE>(roomListPage));
  if (roomList.size() == 1) {
    roomList.clear();
    roomListEmptied = 1;
  }
}

void GameClient::OnRoomChanged(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  if (reader.Byte(ZYV_AT(RoomChangedPayload, gameKind)) != ownRecord.user.roomListKind) return;
  INT number = reader.Int(ZYV_AT(RoomChangedPayload, roomNumber));
  size_t searched = roomList.size() < static_cast<size_t>(kMaxRooms) ? roomList.size() : kMaxRooms;
  for (size_t i = 0; i < searched; ++i) {
    RoomRecord& room = roomList[i];
    if (room.number != number) continue;
    // The state byte is kept as sent, not mapped as the room list maps it.
    room.state = reader.Byte(ZYV_AT(RoomChangedPayload, state));
    room.maxPlayers = reader.Byte(ZYV_AT(RoomChangedPayload, maxPlayers));
    room.players = reader.Byte(ZYV_AT(RoomChangedPayload, players));
    room.map = reader.Byte(ZYV_AT(RoomChangedPayload, map));
    return;
  }
}

void GameClient::OnAvatarResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  ownRecord.user.profile.avatarValue = reader.Byte(ZYV_AT(AvatarResultPayload, avatarValue));
  reader.Text(ZYV_AT(AvatarResultPayload, nickname), ownRecord.user.profile.nickname,
              sizeof(ownRecord.user.profile.nickname));
}

void GameClient::OnLocation(const BYTE* packet, UINT length) {
  screenFlags[0] = 0;
  screenFlags[1] = 0;
  clientLocation = WireReader(packet, length).Byte(0);
  if (messengerLoggedIn == 1) SendMessengerStatus();
  RoomPart& room = ownRecord.room;
  switch (clientLocation) {
    case 1:
      location1Seen = 1;
      break;
    case kLobby:
      roomCreatePending = 0;
      CopyField(room.roomTitle, nullptr);
      CopyField(room.creatorName, nullptr);
      room.roomNumber = 0;
      room.gameKind = 0;
      room.roomMode = 0;
      room.mapIndex = 0;
      break;
    case 8:
      Match().Records().matchRunning = 1;
      if (MatchCharacter* local = Match().LocalCharacter()) local->RequestState(kStartState, kStartCause);
      break;
    case 11:
    case 13:
      roomCreatePending = 0;
      break;
    default:
      break;
  }
}

void GameClient::OnValueLists(const BYTE* packet, UINT length) {
  constexpr UINT kListBOffset = 28;
  WireReader reader(packet, length);
  UINT countA = reader.Word(0);
  UINT countB = reader.Word(2);
  if (countA == 0 || countB == 0) return;
  UserProfile& profile = ownRecord.user.profile;
  // Bounded by what was sent: each list takes the values its count names that arrived.
  UINT takeA = reader.WholeEntries(4, countA, 2);
  UINT takeB = reader.WholeEntries(kListBOffset, countB, 2);
  profile.listA.clear();
  profile.listB.clear();
  for (UINT i = 0; i < takeA; ++i) profile.listA.push_back(reader.Word(4 + 2 * i));
  for (UINT i = 0; i < takeB; ++i) profile.listB.push_back(reader.Word(kListBOffset + 2 * i));
}

void GameClient::OnValueListAdd(const BYTE* packet, UINT length) {
  BYTE list = WireReader(packet, length).Byte(0);
  if (list == 1) ownRecord.user.profile.listA.push_back(0);
  if (list == 2) ownRecord.user.profile.listB.push_back(0);
}

void GameClient::OnIgnored(const BYTE*, UINT) {}
