/*
 * Asks for, creates and joins rooms, and keeps the room list, the player's location and the
 * profile's two value lists up to date from the replies. Requests leave through SendGame, while
 * the handlers write m_Records and the session. When a room is added or removed, the handlers ask
 * for a page again through RequestListPage and SendMsg8114, which sends only while the
 * clientLocation stored by OnLocation is the lobby. The methods at the end read the room's and the
 * inventory's records for the lobby's screens, and the Take methods clear the mark they read.
 */
#include "net/msglobby.h"

#include <vector>

#include "kzoutput.h"
#include "net/gameclient.h"
#include "net/lobbywire.h"
#include "net/matchsink.h"
#include "net/messages.h"
#include "net/msginventory.h"
#include "net/msgmatch.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"
#include "shell/gamelog.h"

namespace {

// The rows of one list page: OnRoomList keeps no more, OnRoomAdded takes a page with this many as
// full, and OnRoomChanged searches no further.
constexpr INT kMaxRooms = 8;
// The location the server sends for the lobby, stored by OnLocation and required by SendMsg8114.
constexpr INT kLobby = 4;

// The states as OnRoomList stores them. Waiting and playing are one higher than on the wire, where
// they are 0 and 1.
enum RoomState : INT { kOther = 0, kWaiting = 1, kPlaying = 2, kFull = 3 };

// The room list's state of an entry: waiting and playing as sent, else full when no
// place is left.
INT RoomListState(BYTE state, BYTE players, BYTE maxPlayers) {
  if (state == 0) return kWaiting;
  if (state == 1) return kPlaying;
  // Reached for other states only: 4 of 4 players gives kFull and 3 of 4 gives kOther, while a
  // waiting room stays kWaiting even with no place left.
  return players == maxPlayers ? kFull : kOther;
}

// A mark another family sets for the lobby's screen: true when it was set; cleared.
bool Take(INT& mark) {
  // `mark` refers to the owning family's record, so the mark is used up: a second call gives false
  // until it is set again.
  const bool taken = mark != 0;
  mark = 0;
  return taken;
}

template <void (LobbyMessages::*Handler)(const BYTE*, UINT)>
constexpr MessageDispatch<GameClient>::Handler kLobbyHandler =
    &GameClient::HandleInFamily<LobbyMessages, &GameClient::Lobby, Handler>;

}  // namespace

void LobbyMessages::RegisterHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_ROOM_LIST, kLobbyHandler<&LobbyMessages::OnRoomList>);
  handlers.Register(MSG_ROOM_ADDED, kLobbyHandler<&LobbyMessages::OnRoomAdded>);
  handlers.Register(MSG_ROOM_REMOVED, kLobbyHandler<&LobbyMessages::OnRoomRemoved>);
  handlers.Register(MSG_ROOM_CHANGED, kLobbyHandler<&LobbyMessages::OnRoomChanged>);
  handlers.Register(MSG_AVATAR_RESULT, kLobbyHandler<&LobbyMessages::OnAvatarResult>);
  handlers.Register(MSG_LOCATION, kLobbyHandler<&LobbyMessages::OnLocation>);
  handlers.Register(MSG_VALUE_LISTS, kLobbyHandler<&LobbyMessages::OnValueLists>);
  handlers.Register(MSG_VALUE_LIST_ADD, kLobbyHandler<&LobbyMessages::OnValueListAdd>);
  // Read by nobody: they only end (or not) the frame's drain.
  handlers.Register(MSG_LOBBY_NOTICE, &GameClient::OnIgnored);
  handlers.Register(MSG_PLAYER_SUMMARY, &GameClient::OnIgnored);
}

void LobbyMessages::RequestRoomList() {
  WireWriter message(MSG_ROOM_LIST_REQ);
  m_pFramework->SendGame(message.Packet());
}

// Leaves the profile alone; OnAvatarResult stores the avatar value and nickname that the server
// answers with.
void LobbyMessages::SendAvatarSelect(const char* name, BYTE firstValue, WORD secondValue) {
  WireWriter message(MSG_AVATAR_SELECT);
  message.Text(ZYV_AT(AvatarSelectPayload, name), name, sizeof(AvatarSelectPayload::name));
  message.Byte(ZYV_AT(AvatarSelectPayload, firstValue), firstValue);
  message.Word(ZYV_AT(AvatarSelectPayload, secondValue), secondValue);
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::SendMsg8150() {
  WireWriter message(MSG_MENU_BUTTON_1);
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::SendMsg8126() {
  WireWriter message(MSG_MENU_BUTTON_2);
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::SendMsg8133(INT mode) {
  WireWriter message(MSG_MENU_BUTTON_3);
  // Mode 0 sends 0 and room 0, mode 1 sends 0 and the own room's number, and another mode, such as
  // 2, sends 1 and the own room's number.
  message.Byte(0, mode != 0 && mode != 1 ? 1 : 0)
      .Int(1, mode == 0 ? 0 : m_pClient->Session().ownRecord.room.roomNumber);
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::SendRoomCreate(const char* title, BYTE lobbyValueA, BYTE gameKind, BYTE roomMode, BYTE option,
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
  // While this is set, OnRoomAdded asks for no new page. OnLocation clears it when the player
  // arrives at location 4, 11 or 13.
  m_Records.roomCreatePending = 1;
  // Remembered from the request, as a new room has no row in the list yet; SendJoinRoom fills the
  // same field from the row.
  m_Records.roomMaxPlayers = maxPlayers;
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::SendMsg8114(BYTE option, BYTE gameKind, BYTE page) {
  // Kept even when the player is not in the lobby and no request goes out, so it must stay ahead
  // of the check.
  m_Records.roomListOption = option;
  if (m_pClient->Session().clientLocation != kLobby) return;
  WireWriter message(MSG_ROOM_PAGE_REQ);
  // The wire order differs from the parameters: the game kind goes first, then the option.
  message.Byte(0, gameKind).Byte(1, option).Byte(2, page);
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::SendMsg8018(BYTE gameKind) {
  WireWriter message(MSG_LOBBY_KIND_A);
  message.Byte(0, gameKind);
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::SendMsg8112(BYTE gameKind) {
  WireWriter message(MSG_LOBBY_KIND_B);
  message.Byte(0, gameKind);
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::SendJoinRoom(INT roomNumber, const char* password, BYTE joinValue) {
  // Room 0 stands for no room: nothing is sent and roomMaxPlayers keeps its value.
  if (roomNumber == 0) return;
  WireWriter message(MSG_ROOM_JOIN);
  message.Int(ZYV_AT(RoomJoinPayload, roomNumber), roomNumber);
  message.Text(ZYV_AT(RoomJoinPayload, password), password, sizeof(RoomJoinPayload::password));
  message.Byte(ZYV_AT(RoomJoinPayload, joinValue), joinValue);
  // The room's size is known from its row of the room list (0 when not listed).
  m_Records.roomMaxPlayers = 0;
  for (const RoomRecord& row : m_Records.roomList)
    if (row.number == roomNumber) m_Records.roomMaxPlayers = row.maxPlayers;
  m_pFramework->SendGame(message.Packet());
}

void LobbyMessages::RequestListPage(BYTE page) {
  // The option is the room kind's remainder by 2, so kinds 0 and 2 ask with option 0, and kinds 1
  // and 3 with option 1. The game kind is the roomListKind that OnRoomList stores.
  SendMsg8114(static_cast<BYTE>(m_pClient->Room().Records().roomKind % 2),
              static_cast<BYTE>(m_pClient->Session().ownRecord.user.roomListKind), page);
}

// ---- handlers ----

void LobbyMessages::OnRoomList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  LobbyRecords& records = m_Records;
  // Done before the count is looked at, so an empty list clears the members too.
  m_pClient->Session().members.clear();
  INT count = reader.Byte(ZYV_AT(RoomListHead, count));
  // Never more than one page's rows: a count of 12 is kept as 8.
  records.roomCount = count < kMaxRooms ? count : kMaxRooms;
  // An empty answer leaves the old rows, the list's kind and the page number as they were;
  // roomCount 0 alone reports it.
  if (records.roomCount == 0) return;
  records.roomList.clear();
  m_pClient->Session().ownRecord.user.roomListKind = reader.Byte(ZYV_AT(RoomListHead, gameKind));
  for (INT i = 0; i < records.roomCount; ++i) {
    // Entries follow the head without a gap, so row 2 starts two whole entries behind it.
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
    records.roomList.push_back(room);
  }
  records.roomListPage = reader.Byte(ZYV_AT(RoomListHead, page));
}

void LobbyMessages::OnRoomAdded(const BYTE*, UINT) {
  const LobbyRecords& records = m_Records;
  // Asks again only when the new room could show: on the first page, with a free row, and while no
  // room of the player's own is being created. With 8 rows listed or page 1 open the message
  // changes nothing.
  if (records.roomListPage != 0 || records.roomList.size() >= static_cast<size_t>(kMaxRooms) ||
      records.roomCreatePending != 0)
    return;
  RequestListPage(0);
}

void LobbyMessages::OnRoomRemoved(const BYTE* packet, UINT length) {
  INT number = WireReader(packet, length).Int(0);
  std::vector<RoomRecord>& rooms = m_Records.roomList;
  bool listed = false;
  for (const RoomRecord& room : rooms) listed = listed || room.number == number;
  // A room that is not on the shown page needs no new request.
  if (!listed) return;
  // The same page is asked for again, and the remaining rows stay as they are until the answer
  // comes.
  RequestListPage(static_cast<BYTE>(m_Records.roomListPage));
  // The removed room was the only row, so the list is emptied here: OnRoomList returns on a count
  // of 0 before it clears anything.
  if (rooms.size() == 1) {
    rooms.clear();
    m_Records.roomListEmptied = 1;
  }
}

void LobbyMessages::OnRoomChanged(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Changes to rooms of another game kind than the listed one are dropped before the search.
  if (reader.Byte(ZYV_AT(RoomChangedPayload, gameKind)) != m_pClient->Session().ownRecord.user.roomListKind) return;
  INT number = reader.Int(ZYV_AT(RoomChangedPayload, roomNumber));
  std::vector<RoomRecord>& rooms = m_Records.roomList;
  size_t searched = rooms.size() < static_cast<size_t>(kMaxRooms) ? rooms.size() : kMaxRooms;
  for (size_t i = 0; i < searched; ++i) {
    RoomRecord& room = rooms[i];
    if (room.number != number) continue;
    // The state byte is kept as sent, not mapped as the room list maps it.
    room.state = reader.Byte(ZYV_AT(RoomChangedPayload, state));
    room.maxPlayers = reader.Byte(ZYV_AT(RoomChangedPayload, maxPlayers));
    room.players = reader.Byte(ZYV_AT(RoomChangedPayload, players));
    room.map = reader.Byte(ZYV_AT(RoomChangedPayload, map));
    return;
  }
}

void LobbyMessages::OnAvatarResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UserProfile& profile = m_pClient->Session().ownRecord.user.profile;
  profile.avatarValue = reader.Byte(ZYV_AT(AvatarResultPayload, avatarValue));
  reader.Text(ZYV_AT(AvatarResultPayload, nickname), profile.nickname, sizeof(profile.nickname));
}

void LobbyMessages::OnLocation(const BYTE* packet, UINT length) {
  GameClient& client = *m_pClient;
  client.Session().screenFlags[0] = 0;
  client.Session().screenFlags[1] = 0;
  // Stored ahead of the switch, which works on the new value.
  client.Session().clientLocation = WireReader(packet, length).Byte(0);
  // Goes out on each location message while the messenger is logged in, even when the location is
  // the same as before.
  if (client.Messenger().Records().messengerLoggedIn == 1) client.Messenger().SendMessengerStatus();
  RoomPart& room = client.Session().ownRecord.room;
  switch (client.Session().clientLocation) {
    case 1:
      m_Records.location1Seen = 1;
      break;
    case kLobby:
      // In the lobby the player has no room, so a pending creation is over and the own room's
      // fields are reset. SendMsg8133 reads the room number from here and sends 0 afterwards.
      m_Records.roomCreatePending = 0;
      CopyField(room.roomTitle, nullptr);
      CopyField(room.creatorName, nullptr);
      room.roomNumber = 0;
      room.gameKind = 0;
      room.roomMode = 0;
      room.mapIndex = 0;
      break;
    case 8:
      // The member list holds the room's other players; the player plays too.
      KZOutputLevelStringASC(kGameNoticeLevel, "[Game] The match starts (%d players).\n",
                             static_cast<int>(client.Session().members.size()) + 1);
      // Set before the sink is told of the start. While it is set, OnMyEquipment holds back a
      // pending join.
      client.Match().Records().matchRunning = 1;
      // The sink is optional: without one the match still counts as running.
      if (MatchSink* sink = client.Match().GetMatchSink()) sink->OnMatchStart();
      break;
    case 11:
    case 13:
      // Ends the wait for the room's creation but, unlike the lobby, keeps the own room's fields.
      m_Records.roomCreatePending = 0;
      break;
    default:
      break;
  }
}

void LobbyMessages::OnValueLists(const BYTE* packet, UINT length) {
  // List B has a fixed place whatever countA is; the 24 bytes from 4 up to it hold 12 words of
  // list A.
  constexpr UINT kListBOffset = 28;
  WireReader reader(packet, length);
  UINT countA = reader.Word(0);
  UINT countB = reader.Word(2);
  // Both counts are needed: when either is 0, both lists stay as they were.
  if (countA == 0 || countB == 0) return;
  UserProfile& profile = m_pClient->Session().ownRecord.user.profile;
  // Bounded by what was sent: each list takes the values its count names that arrived.
  UINT takeA = reader.WholeEntries(4, countA, 2);
  UINT takeB = reader.WholeEntries(kListBOffset, countB, 2);
  profile.listA.clear();
  profile.listB.clear();
  for (UINT i = 0; i < takeA; ++i) profile.listA.push_back(reader.Word(4 + 2 * i));
  for (UINT i = 0; i < takeB; ++i) profile.listB.push_back(reader.Word(kListBOffset + 2 * i));
}

void LobbyMessages::OnValueListAdd(const BYTE* packet, UINT length) {
  BYTE list = WireReader(packet, length).Byte(0);
  UserProfile& profile = m_pClient->Session().ownRecord.user.profile;
  // The message names only the list, so the new entry is a 0 at its end; a list number other than
  // 1 or 2 adds nothing.
  if (list == 1) profile.listA.push_back(0);
  if (list == 2) profile.listB.push_back(0);
}

// ---- what the lobby's screens read of the other families ----

INT LobbyMessages::EnteredRoomKind() const { return m_pClient->Room().Records().roomKind; }

bool LobbyMessages::TakeRoomRefusal() { return Take(m_pClient->Room().Records().enterRefused); }

bool LobbyMessages::TakeReturnToLobby() { return Take(m_pClient->Room().Records().returnedToLobby); }

bool LobbyMessages::TakePresentNotice() {
  InventoryMessages& inventory = m_pClient->Inventory();
  // Take stands first, so the flag is cleared even when the list is empty and the answer is false.
  // The other order would leave it set for a later call.
  return Take(inventory.Records().presentKindFlag) && !inventory.Records().presentList.empty();
}
