/*
 * Keeps the client's picture of the room it is in and sends the player's room actions to the game
 * server. The own player lives in Session().ownRecord and the others in Session().members, so a
 * change by player id has to look in both; room.memberCount covers the two together. An accepted
 * enter result, a join or an entry sets inRoom, the room information rebuilds the list, and after
 * that single messages add, change or remove players. The builders leave the local records alone:
 * a new ready state, team or mode takes effect when the server's message comes in.
 */
#include "net/msgroom.h"

#include <cstring>

#include "net/gameclient.h"
#include "net/lobbywire.h"
#include "net/matchsink.h"
#include "net/messages.h"
#include "net/msginventory.h"
#include "net/msglobby.h"
#include "net/msglogin.h"
#include "net/msgmatch.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"
#include "shell/gamelog.h"

namespace {

const WCHAR kReturnFailed[] = u"[에러] 돌아가기 실패!!";

constexpr INT kStatusTimer = 5;
constexpr UINT kNicknameWidth = 21;

// Pairs of (player id, value byte or int) after a count byte.
constexpr UINT kTeamListItem = 5;
// An id of 4 bytes and an INT make 8; a team item has a byte in place of the INT and makes 5.
constexpr UINT kOrderListItem = 8;

// Applies `change` to the user record of the player with `playerId`: the own record when
// the id is the player's, otherwise every member listed with it.
template <typename Change>
void ChangePlayer(MemberRecord& own, MemberList& members, INT playerId, Change change) {
  // An id equal to the own one never reaches the list, and an id found in neither place changes
  // nothing.
  if (playerId == own.user.playerId) {
    change(own.user);
    return;
  }
  for (size_t i : FindMembers(members, playerId)) change(members[i].user);
}

template <void (RoomMessages::*Handler)(const BYTE*, UINT)>
constexpr MessageDispatch<GameClient>::Handler kRoomHandler =
    &GameClient::HandleInFamily<RoomMessages, &GameClient::Room, Handler>;

}  // namespace

// The ready, room mode, member byte, chat and game start ids serve in both directions: the
// builders below send them too.
void RoomMessages::RegisterHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_ROOM_ENTER_RESULT, kRoomHandler<&RoomMessages::OnRoomEnterResult>);
  handlers.Register(MSG_ROOM_JOINED, kRoomHandler<&RoomMessages::OnRoomJoined>);
  handlers.Register(MSG_ROOM_ENTERED, kRoomHandler<&RoomMessages::OnRoomEntered>);
  handlers.Register(MSG_ROOM_INFO, kRoomHandler<&RoomMessages::OnRoomInfo>);
  handlers.Register(MSG_ROOM_MEMBER, kRoomHandler<&RoomMessages::OnRoomMember>);
  handlers.Register(MSG_ROOM_USER_LEFT, kRoomHandler<&RoomMessages::OnRoomUserLeft>);
  handlers.Register(MSG_ROOM_LEFT, kRoomHandler<&RoomMessages::OnRoomLeft>);
  handlers.Register(MSG_ROOM_HOST, kRoomHandler<&RoomMessages::OnRoomHost>);
  handlers.Register(MSG_RETURN_RESULT, kRoomHandler<&RoomMessages::OnReturnResult>);
  handlers.Register(MSG_READY, kRoomHandler<&RoomMessages::OnReady>);
  handlers.Register(MSG_PLAYER_STATUS, kRoomHandler<&RoomMessages::OnPlayerStatus>);
  handlers.Register(MSG_TEAM_CHANGED, kRoomHandler<&RoomMessages::OnTeamChanged>);
  handlers.Register(MSG_TEAM_LIST, kRoomHandler<&RoomMessages::OnTeamList>);
  handlers.Register(MSG_ORDER_LIST, kRoomHandler<&RoomMessages::OnOrderList>);
  handlers.Register(MSG_MEMBER_BYTE, kRoomHandler<&RoomMessages::OnMemberByte>);
  handlers.Register(MSG_EQUIPMENT_LIST, kRoomHandler<&RoomMessages::OnEquipmentList>);
  handlers.Register(MSG_STAGE_RESET, kRoomHandler<&RoomMessages::OnStageReset>);
  handlers.Register(MSG_ROOM_MODE, kRoomHandler<&RoomMessages::OnRoomMode>);
  handlers.Register(MSG_STAGE_CHANGED, kRoomHandler<&RoomMessages::OnStageChanged>);
  handlers.Register(MSG_CHAT, kRoomHandler<&RoomMessages::OnChat>);
  handlers.Register(MSG_GAME_START, kRoomHandler<&RoomMessages::OnGameStart>);
}

// ---- builders ----

void RoomMessages::SendReturn() {
  WireWriter message(MSG_RETURN);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendQuit() {
  NoteGameEnd(u"the player chose Quit.");
  WireWriter message(MSG_QUIT);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendReady() {
  WireWriter message(MSG_READY);
  // Asks for the opposite of the present state: 0 sends 1, nonzero sends 0. The own flag does not
  // change until OnReady brings the server's message, so a second call before that asks for the
  // same state again. Byte 4 is also where OnReady reads it.
  message.Byte(4, m_pClient->Session().ownRecord.user.ready == 0 ? 1 : 0);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendMsg8030() {
  WireWriter message(MSG_GAME_START);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendTeamSelect(BYTE team) {
  WireWriter message(MSG_TEAM_SELECT);
  message.Byte(0, team);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendRoomMode(BYTE mode) {
  WireWriter message(MSG_ROOM_MODE);
  message.Byte(0, mode);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendMsg8059(INT, BYTE mapChoice) {
  WireWriter message(MSG_STAGE_SELECT);
  message.Byte(0, mapChoice);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendMsg8115(INT playerId) {
  WireWriter message(MSG_KICK);
  message.Int(0, playerId);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendMsg8197(BYTE value) {
  WireWriter message(MSG_MEMBER_BYTE);
  message.Int(0, m_pClient->Session().ownRecord.user.playerId).Byte(4, value);
  m_pFramework->SendGame(message.Packet());
}

void RoomMessages::SendChat(BYTE kind, WideString text) {
  WireWriter message(MSG_CHAT);
  message.Byte(ZYV_AT(ChatSentPayload, kind), kind)
      .Byte(ZYV_AT(ChatSentPayload, chatTag), static_cast<BYTE>(m_pClient->Session().chatTag));
  // A null text leaves the text field unset, and the message goes out with kind and tag alone.
  if (text.text != nullptr) {
    message.Text(ZYV_AT(ChatSentPayload, text), text.UpdateAnsi(text.text), sizeof(ChatSentPayload::text));
  }
  m_pFramework->SendGame(message.Packet());
}

// ---- handlers ----

size_t RoomMessages::SearchedMembers() const {
  // memberCount includes the own player, who is not in the list. The smaller of the others' count
  // and the list's size is taken: count 4 with 5 listed gives 3, count 4 with 2 listed gives 2.
  INT others = m_pClient->Session().ownRecord.room.memberCount - 1;
  // Without this test a count of 0 would give -1, which turns into a huge size_t below, and the
  // whole list would be searched.
  if (others <= 0) return 0;
  const MemberList& members = m_pClient->Session().members;
  return static_cast<size_t>(others) < members.size() ? static_cast<size_t>(others) : members.size();
}

void RoomMessages::OnRoomEnterResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  GameClient& client = *m_pClient;
  RoomPart& room = client.Session().ownRecord.room;
  // Clears the old room before the result is looked at, so a refusal leaves none of it behind. It
  // must also come before the fields below, since room refers to a part of the same record.
  client.Session().ownRecord.ClearRoom();
  m_Records.enterRefused = reader.Byte(ZYV_AT(RoomEnterResultPayload, result)) != 1 ? 1 : 0;
  if (m_Records.enterRefused) return;
  reader.Text(ZYV_AT(RoomEnterResultPayload, title), room.roomTitle, sizeof(room.roomTitle));
  CopyField(room.creatorName, client.Session().ownRecord.user.accountName);
  room.roomNumber = reader.Int(ZYV_AT(RoomEnterResultPayload, roomNumber));
  room.gameKind = reader.Byte(ZYV_AT(RoomEnterResultPayload, gameKind));
  room.roomMode = reader.Byte(ZYV_AT(RoomEnterResultPayload, roomMode));
  room.mapIndex = reader.Byte(ZYV_AT(RoomEnterResultPayload, mapIndex));
  room.isHost = reader.Byte(ZYV_AT(RoomEnterResultPayload, isHost));
  room.roomValue1 = reader.Byte(ZYV_AT(RoomEnterResultPayload, roomValue1));
  room.roomValue2 = reader.Byte(ZYV_AT(RoomEnterResultPayload, roomValue2));
  // The own player alone, with order 1; OnRoomMember counts up from here.
  room.memberCount = 1;
  UserRecord& own = client.Session().ownRecord.user;
  own.order = 1;
  // Gives -1 when loginValue1 is 0, whatever loginValue2 holds; otherwise 1 for a nonzero
  // loginValue2 and 0 for zero.
  own.value16 = client.Login().Records().loginValue1 == 0 ? -1 : (client.Login().Records().loginValue2 != 0 ? 1 : 0);
  own.team = 0;
  m_Records.inRoom = 1;
  m_Records.roomKind = room.gameKind;
}

void RoomMessages::OnRoomJoined(const BYTE* packet, UINT length) {
  m_Records.inRoom = 1;
  // The team is in byte 1. Byte 0 is not looked at, so this message sets inRoom whatever it holds.
  m_pClient->Session().ownRecord.user.team = WireReader(packet, length).Byte(1);
}

void RoomMessages::OnRoomEntered(const BYTE* packet, UINT length) {
  if (WireReader(packet, length).Byte(0) != 0) m_Records.inRoom = 1;
}

void RoomMessages::OnRoomInfo(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  GameClient& client = *m_pClient;
  RoomPart& room = client.Session().ownRecord.room;
  reader.Text(ZYV_AT(RoomInfoHead, title), room.roomTitle, sizeof(room.roomTitle));
  room.roomNumber = reader.Int(ZYV_AT(RoomInfoHead, roomNumber));
  room.gameKind = reader.Byte(ZYV_AT(RoomInfoHead, gameKind));
  room.roomMode = reader.Byte(ZYV_AT(RoomInfoHead, roomMode));
  room.mapIndex = reader.Byte(ZYV_AT(RoomInfoHead, mapIndex));
  room.memberCount = reader.Byte(ZYV_AT(RoomInfoHead, memberCount));
  room.roomValue1 = reader.Byte(ZYV_AT(RoomInfoHead, roomValue1));
  room.roomValue2 = reader.Byte(ZYV_AT(RoomInfoHead, roomValue2));
  m_Records.roomKind = room.gameKind;
  // The entries below are appended, so keeping the old list would hold members twice.
  client.Session().members.clear();
  // Only entries that arrived whole are examined: a list cut short must not read as
  // entries of player id 0, which would send the player back to the lobby.
  UINT sent = reader.WholeEntries(sizeof(RoomInfoHead), static_cast<UINT>(room.memberCount), sizeof(MemberEntry));
  for (UINT i = 0; i < sent; ++i) {
    UINT at = static_cast<UINT>(sizeof(RoomInfoHead) + i * sizeof(MemberEntry));
    char nickname[kNicknameWidth];
    reader.Text(at + ZYV_AT(MemberEntry, nickname), nickname, sizeof(nickname));
    INT playerId = reader.Int(at + ZYV_AT(MemberEntry, playerId));
    UserRecord* target;
    MemberRecord added;
    // The own entry is known by nickname, not by id, and updates the own record in place; it never
    // enters the list. It is tested first, so the observer and zero id rules below apply to the
    // others.
    if (strncmp(nickname, client.Session().ownRecord.user.profile.nickname, kNicknameWidth) == 0) {
      target = &client.Session().ownRecord.user;
      client.Session().observer = reader.Byte(at + ZYV_AT(MemberEntry, observer));
      room.isHost = reader.Byte(at + ZYV_AT(MemberEntry, isHost));
    } else if (reader.Byte(at + ZYV_AT(MemberEntry, observer)) != 0) {
      // The head's count includes observers, who are not listed here. Each one is taken off so
      // that the count does not run ahead of the list: a count of 4 with one other observer ends
      // as 3.
      --room.memberCount;
      continue;
    } else if (playerId == 0) {
      // An entry with id 0 that did arrive whole sends the player back. The loop goes on, so the
      // remaining entries are still taken.
      SendReturn();
      m_Records.returnedToLobby = 1;
      continue;
    } else {
      target = &added.user;
      target->playerId = playerId;
      CopyField(target->profile.nickname, nickname);
      added.room.isHost = reader.Byte(at + ZYV_AT(MemberEntry, isHost));
      target->status = reader.Word(at + ZYV_AT(MemberEntry, status));
    }
    target->ready = reader.Byte(at + ZYV_AT(MemberEntry, ready));
    target->order = reader.Byte(at + ZYV_AT(MemberEntry, order));
    target->team = reader.Byte(at + ZYV_AT(MemberEntry, team));
    target->value16 = reader.Short(at + ZYV_AT(MemberEntry, value16));
    target->lastByte = reader.Byte(at + ZYV_AT(MemberEntry, lastByte));
    // Added last because push_back copies the record: fields written after it would miss the list.
    if (target == &added.user) client.Session().members.push_back(added);
  }
}

void RoomMessages::OnRoomMember(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // Outside a room there is no list to add to, and a skip byte of 1 drops the message.
  if (m_Records.inRoom != 1 || reader.Byte(ZYV_AT(RoomMemberPayload, skip)) == 1) return;
  MemberList& members = m_pClient->Session().members;
  // Leaves before memberCount is raised, so a newcomer beyond the limit changes neither the list
  // nor the count.
  if (members.size() >= SessionRecords::kMaxMembers) return;
  MemberRecord member;
  UserRecord& user = member.user;
  UserProfile& profile = user.profile;
  // The equipment part sits inside this payload, so its fields are read at head plus their offset
  // in EquipmentHead. The player id is among them.
  constexpr UINT head = ZYV_AT(RoomMemberPayload, equipment);
  reader.Text(ZYV_AT(RoomMemberPayload, accountName), user.accountName, sizeof(user.accountName));
  reader.Text(ZYV_AT(RoomMemberPayload, nickname), profile.nickname, sizeof(profile.nickname));
  user.playerId = reader.Int(head + ZYV_AT(EquipmentHead, playerId));
  user.ready = reader.Byte(ZYV_AT(RoomMemberPayload, ready));
  user.status = reader.Word(ZYV_AT(RoomMemberPayload, status));
  user.team = reader.Byte(ZYV_AT(RoomMemberPayload, team));
  user.value16 = reader.Short(ZYV_AT(RoomMemberPayload, value16));
  profile.avatarValue = reader.Byte(head + ZYV_AT(EquipmentHead, avatarValue));
  profile.mechroIndex = MechroIndexOf(reader.Int(head + ZYV_AT(EquipmentHead, mechroCode)));
  profile.slotCount = EquipmentSlotCount(reader.Byte(head + ZYV_AT(EquipmentHead, slotCount)));
  profile.helmetCode = reader.Int(head + ZYV_AT(EquipmentHead, helmetCode));
  profile.helmetValue = reader.Byte(head + ZYV_AT(EquipmentHead, helmetValue));
  profile.bagValue = reader.Byte(head + ZYV_AT(EquipmentHead, bagValue));
  profile.gogglesCode = reader.Int(head + ZYV_AT(EquipmentHead, gogglesCode));
  profile.gogglesValue = reader.Byte(head + ZYV_AT(EquipmentHead, gogglesValue));
  RoomPart& room = m_pClient->Session().ownRecord.room;
  ++room.memberCount;
  // The count already includes the newcomer: the first to join a player who is alone turns 1 into
  // 2 and gets order 2.
  user.order = room.memberCount;
  members.push_back(member);
}

void RoomMessages::OnRoomUserLeft(const BYTE* packet, UINT length) {
  INT playerId = WireReader(packet, length).Int(0);
  GameClient& client = *m_pClient;
  MemberList& members = client.Session().members;
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].user.playerId != playerId) continue;
    // Only a player who was in the room is reported as the one who left.
    m_Records.lastLeftUser = playerId;
    // Erasing shifts the later members down, so the loop ends at once. The count is lowered only
    // when a member was found.
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
    --client.Session().ownRecord.room.memberCount;
    break;
  }
  MatchSink* sink = client.Match().GetMatchSink();
  // The match, if one is running, and the peer table are told even when the id was not in the
  // member list.
  if (client.Match().Records().matchRunning == 1 && sink != nullptr) sink->OnPlayerLeft(playerId);
  m_pFramework->GetPeer()->RemovePeer(playerId);
}

void RoomMessages::OnRoomLeft(const BYTE* packet, UINT length) {
  if (WireReader(packet, length).Byte(0) == 0) return;
  m_pClient->Session().ownRecord.ClearRoom();
  m_pClient->Session().members.clear();
}

void RoomMessages::OnRoomHost(const BYTE* packet, UINT length) {
  INT hostId = WireReader(packet, length).Int(0);
  MemberRecord& ownRecord = m_pClient->Session().ownRecord;
  bool own = hostId == ownRecord.user.playerId;
  ownRecord.room.isHost = own ? 1 : 0;
  // The host counts as ready without a ready message of its own.
  if (own) ownRecord.user.ready = 1;
  // Runs over every member, not just the new host, because it also takes the mark from the former
  // one. The former host's ready state is left alone.
  for (MemberRecord& member : m_pClient->Session().members) {
    bool host = !own && member.user.playerId == hostId;
    member.room.isHost = host ? 1 : 0;
    if (host) member.user.ready = 1;
  }
}

void RoomMessages::OnReturnResult(const BYTE* packet, UINT length) {
  if (WireReader(packet, length).Byte(0) == 0) m_pClient->ReportFailure(kReturnFailed, GameClient::kNoQuit);
}

void RoomMessages::OnReady(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  INT playerId = reader.Int(0);
  BYTE ready = reader.Byte(4);
  if (playerId == m_pClient->Session().ownRecord.user.playerId) {
    m_pClient->Session().ownRecord.user.ready = ready;
    return;
  }
  MemberList& members = m_pClient->Session().members;
  for (size_t i = 0, searched = SearchedMembers(); i < searched; ++i) {
    if (members[i].user.playerId == playerId) members[i].user.ready = ready;
  }
}

void RoomMessages::OnPlayerStatus(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  INT playerId = reader.Int(0);
  WORD status = reader.Word(4);
  // There is no return after the own branch, unlike in OnReady, so the list is searched too.
  if (playerId == m_pClient->Session().ownRecord.user.playerId) {
    m_pClient->Session().ownRecord.user.status = status;
    m_Records.ownStatusSeen = 1;
  }
  MemberList& members = m_pClient->Session().members;
  for (size_t i = 0, searched = SearchedMembers(); i < searched; ++i) {
    if (members[i].user.playerId != playerId) continue;
    members[i].user.status = status;
    // The timers are an array beside the list, matched by position; the bound keeps a member past
    // the last timer from writing outside it.
    if (i < RoomRecords::kStatusTimers) m_Records.memberStatusTimer[i] = kStatusTimer;
  }
}

void RoomMessages::OnTeamChanged(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  INT playerId = reader.Int(0);
  BYTE team = reader.Byte(4);
  // Recorded before the search, so it is set even for an id that is not in the room.
  m_Records.lastTeamUser = playerId;
  ChangePlayer(m_pClient->Session().ownRecord, m_pClient->Session().members, playerId,
               [team](UserRecord& user) { user.team = team; });
}

void RoomMessages::OnTeamList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UINT count = reader.WholeEntries(1, reader.Byte(0), kTeamListItem);
  for (UINT i = 0; i < count; ++i) {
    // Skips the count byte: item 2 starts at 1 + 2 * 5 = 11 and has its team at 15.
    UINT at = 1 + i * kTeamListItem;
    BYTE team = reader.Byte(at + 4);
    ChangePlayer(m_pClient->Session().ownRecord, m_pClient->Session().members, reader.Int(at),
                 [team](UserRecord& user) { user.team = team; });
  }
}

void RoomMessages::OnOrderList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UINT count = reader.WholeEntries(1, reader.Byte(0), kOrderListItem);
  for (UINT i = 0; i < count; ++i) {
    // Item 1 starts at 1 + 8 = 9 and has its order at 13. This order replaces the one OnRoomMember
    // derived from the count.
    UINT at = 1 + i * kOrderListItem;
    INT order = reader.Int(at + 4);
    ChangePlayer(m_pClient->Session().ownRecord, m_pClient->Session().members, reader.Int(at),
                 [order](UserRecord& user) { user.order = order; });
  }
}

void RoomMessages::OnMemberByte(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  INT playerId = reader.Int(0);
  MemberList& members = m_pClient->Session().members;
  // Unlike ChangePlayer, this leaves the own record alone; the player's lastByte is set in
  // OnRoomInfo.
  for (size_t i : FindMembers(members, playerId)) members[i].user.lastByte = reader.Byte(4);
}

// Takes over six of the eight equipment fields OnRoomMember reads; helmetCode and gogglesValue
// keep what they had. It is called without an object, so it has nothing but its arguments to work
// on.
void RoomMessages::TakeListedEquipment(UserProfile* profile, const WireReader& reader, UINT at) {
  profile->slotCount = EquipmentSlotCount(reader.Byte(at + ZYV_AT(EquipmentHead, slotCount)));
  profile->avatarValue = reader.Byte(at + ZYV_AT(EquipmentHead, avatarValue));
  profile->mechroIndex = MechroIndexOf(reader.Int(at + ZYV_AT(EquipmentHead, mechroCode)));
  profile->helmetValue = reader.Byte(at + ZYV_AT(EquipmentHead, helmetValue));
  profile->bagValue = reader.Byte(at + ZYV_AT(EquipmentHead, bagValue));
  profile->gogglesCode = reader.Int(at + ZYV_AT(EquipmentHead, gogglesCode));
}

void RoomMessages::OnEquipmentList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UINT count = reader.WholeEntries(1, reader.Byte(0), sizeof(EquipmentBlock));
  for (UINT i = 0; i < count; ++i) {
    UINT at = 1 + i * static_cast<UINT>(sizeof(EquipmentBlock));
    INT playerId = reader.Int(at + ZYV_AT(EquipmentHead, playerId));
    // The lambda holds reader by reference, which is valid because ChangePlayer calls it before
    // returning.
    ChangePlayer(m_pClient->Session().ownRecord, m_pClient->Session().members, playerId,
                 [&reader, at](UserRecord& user) { TakeListedEquipment(&user.profile, reader, at); });
  }
}

// The packet is not read: the map goes back to index 1 in any case.
void RoomMessages::OnStageReset(const BYTE*, UINT) { m_pClient->Session().ownRecord.room.mapIndex = 1; }

void RoomMessages::OnRoomMode(const BYTE* packet, UINT length) {
  BYTE mode = WireReader(packet, length).Byte(0);
  m_pClient->Session().ownRecord.room.roomMode = mode;
  m_Records.roomModeCopy = mode;
}

void RoomMessages::OnStageChanged(const BYTE* packet, UINT length) {
  m_pClient->Session().ownRecord.room.mapIndex = WireReader(packet, length).Byte(0);
}

void RoomMessages::OnChat(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  RoomRecords& records = m_Records;
  records.chatKind = reader.Byte(ZYV_AT(ChatReceivedPayload, kind));
  // At most the field's bytes, terminated here even when the server sent no terminator.
  char text[sizeof(ChatReceivedPayload::text) + 1];
  reader.Text(ZYV_AT(ChatReceivedPayload, text), text, sizeof(text));
  // There is room for one message: the next chat overwrites the text and the values beside it, so
  // a reader has to take it before then.
  records.chatText.AssignAnsi(text);
  records.chatValue = reader.Int(ZYV_AT(ChatReceivedPayload, senderValue));
  records.chatByte = reader.Byte(ZYV_AT(ChatReceivedPayload, value));
}

void RoomMessages::OnGameStart(const BYTE* packet, UINT length) {
  m_pClient->Match().Records().matchStartReceived = 1;
  m_pClient->Match().Records().matchTime = WireReader(packet, length).Word(0);
}

// ---- what the room screen reads and sends of the other families ----

INT RoomMessages::ListedMaxPlayers() const { return m_pClient->Lobby().Records().roomMaxPlayers; }

INT RoomMessages::LastEquipmentUser() const { return m_pClient->Inventory().Records().lastEquipmentUser; }

void RoomMessages::RequestInventory() {
  // Sends two messages in this order: the lobby's request, then the own member byte set to 1.
  m_pClient->Lobby().SendMsg8133(1);
  SendMsg8197(1);
}
