/*
 * Talks to the messenger server: the builders lay out a payload and send it through the framework,
 * and the handlers unpack what arrives into m_Records. RegisterHandlers puts the handlers in
 * GameClient's dispatch table, which calls them with the payload. Some answers feed later
 * requests: OnUserInfo stores the two values SendMsg9006 sends, and OnUserList the value
 * SendMsg9051 sends back. A friend request or an invitation raises a pending flag, and while that
 * is set a further one does not replace it.
 */
#include "net/msgmessenger.h"

#include <cstring>

#include "net/gameclient.h"
#include "net/messages.h"
#include "net/msglobby.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

const WCHAR kMessengerRefused[] = u"Connection Failure (Messenger server, 0xD0)";

// The name takes 21 bytes, status and flag 2, the room number 4, the value 1, the address 21 and
// the port 2, which makes 51. OnFriendList steps by this, so a change to its offsets must change
// it too.
constexpr UINT kFriendEntrySize = 51;
constexpr UINT kNameWidth = 21;

enum MessengerKind : BYTE { kWhisper = 2, kNotice = 3, kNote = 4 };

// Compares up to the terminator or 21 bytes, so leftover bytes after a terminator do not matter,
// and case does.
bool SameName(const char* a, const char* b) { return strncmp(a, b, kNameWidth) == 0; }

template <void (MessengerMessages::*Handler)(const BYTE*, UINT)>
constexpr MessageDispatch<GameClient>::Handler kMessengerHandler =
    &GameClient::HandleInFamily<MessengerMessages, &GameClient::Messenger, Handler>;

}  // namespace

void MessengerMessages::RegisterHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_MSGR_LOGIN_RESULT, kMessengerHandler<&MessengerMessages::OnMessengerLoginResult>);
  handlers.Register(MSG_FRIEND_LIST, kMessengerHandler<&MessengerMessages::OnFriendList>);
  handlers.Register(MSG_FRIEND_REQUEST, kMessengerHandler<&MessengerMessages::OnFriendRequest>);
  handlers.Register(MSG_ROOM_INVITE, kMessengerHandler<&MessengerMessages::OnRoomInvite>);
  handlers.Register(MSG_MSGR_MESSAGE, kMessengerHandler<&MessengerMessages::OnMessengerMessage>);
  handlers.Register(MSG_USER_INFO, kMessengerHandler<&MessengerMessages::OnUserInfo>);
  handlers.Register(MSG_USER_LIST, kMessengerHandler<&MessengerMessages::OnUserList>);
}

// ---- builders ----

void MessengerMessages::SendMessengerLogin(const char* address, WORD port) {
  WireWriter message(MSG_MSGR_LOGIN);
  // The account name fills 0 to 49 and the address 50 to 70, so the port lands at 71.
  message.Text(0, m_pClient->Session().ownRecord.user.accountName, 50).Text(50, address, 21).Word(71, port);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::RequestFriendList() {
  // OnFriendList appends and skips names it already holds, so without emptying the list a deleted
  // friend would stay and a changed status would not be taken over.
  m_Records.friends.clear();
  m_Records.friendCount = 0;
  WireWriter message(MSG_FRIEND_LIST_REQ);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendMsg9006(const char* name, const char* text) {
  WireWriter message(MSG_FRIEND_ADD);
  // The two values are whatever OnUserInfo stored last; they are not looked up by name.
  message.Int(0, m_Records.userInfo.infoValueA)
      .Int(4, m_Records.userInfo.infoValueB)
      .Text(8, name, 21)
      .Text(29, text, 31);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendFriendReply(WORD id, const char* name, INT value) {
  WireWriter message(id);
  message.Int(0, value).Text(8, name, 21);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendMsg9008(const char* name, INT value) { SendFriendReply(MSG_FRIEND_REPLY_1, name, value); }

void MessengerMessages::SendMsg9009(const char* name, INT value) { SendFriendReply(MSG_FRIEND_REPLY_2, name, value); }

void MessengerMessages::SendFriendDelete(const char* name) {
  WireWriter message(MSG_FRIEND_DELETE);
  message.Text(0, name, 21);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendFindUser(const char* name) {
  WireWriter message(MSG_FIND_USER);
  message.Text(0, name, 21);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendInvite(const char* name, INT roomNumber, const char* address, WORD port) {
  WireWriter message(MSG_MSGR_INVITE);
  // The same layout that OnRoomInvite reads: name at 0, room at 21, address at 25, port at 46,
  // game kind at 48.
  message.Text(0, name, 21).Int(21, roomNumber).Text(25, address, 21).Word(46, port);
  message.Byte(48, static_cast<BYTE>(m_pClient->Session().ownRecord.room.gameKind));
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendMessengerChat(const char* name, WideString text, BYTE kind) {
  WireWriter message(MSG_MSGR_CHAT);
  message.Byte(0, kind).Byte(1, static_cast<BYTE>(m_pClient->Session().chatTag));
  // The text field runs from 2 to 130 and the name follows at 131. A null text skips the field,
  // but the message still goes out.
  if (text.text != nullptr) message.Text(2, text.UpdateAnsi(text.text), 129);
  message.Text(131, name, 21);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendMessengerStatus() {
  const MemberRecord& own = m_pClient->Session().ownRecord;
  WireWriter message(MSG_MSGR_STATUS);
  message.Byte(0, static_cast<BYTE>(m_pClient->Session().clientLocation))
      .Byte(1, static_cast<BYTE>(own.room.roomValue2));
  message.Int(2, own.room.roomNumber);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendMsg9034(BYTE value) {
  const MemberRecord& own = m_pClient->Session().ownRecord;
  WireWriter message(MSG_ROOM_INVITE_ANY);
  message.Byte(0, value).Int(1, own.room.roomNumber).Text(5, own.user.gameServerAddress, 21);
  message.Word(26, static_cast<WORD>(own.user.gameServerPort)).Byte(28, static_cast<BYTE>(own.room.gameKind));
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::SendMsg9051(BYTE firstPoll) {
  WireWriter message(MSG_USER_LIST_REQ);
  message.Int(0, m_Records.userListValue).Byte(4, firstPoll);
  m_pFramework->SendMessenger(message.Packet());
}

void MessengerMessages::JoinInvitedRoom(INT roomNumber) { m_pClient->Lobby().SendJoinRoom(roomNumber, nullptr, 0); }

// ---- handlers ----

void MessengerMessages::OnMessengerLoginResult(const BYTE* packet, UINT length) {
  // Any nonzero byte is acceptance, and the own location and room are then reported at once.
  if (WireReader(packet, length).Byte(0) != 0) {
    SendMessengerStatus();
  } else {
    // Kept for the screens, not shown at once.
    m_pClient->KeepFailureText(kMessengerRefused);
  }
  // Set for both results, so it tells that an answer came rather than that the login was accepted.
  m_Records.messengerLoggedIn = 1;
}

void MessengerMessages::OnFriendList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  // The entries start after the count byte. The count is cut to those that arrived whole, so the
  // offsets below stay inside the packet.
  UINT count = reader.WholeEntries(1, reader.Byte(0), kFriendEntrySize);
  std::vector<FriendRecord>& friends = m_Records.friends;
  char previous[kNameWidth] = {};
  for (UINT i = 0; i < count && friends.size() < MessengerRecords::kMaxFriends; ++i) {
    UINT at = 1 + i * kFriendEntrySize;
    FriendRecord entry{};
    reader.Text(at, entry.name, sizeof(entry.name));
    // A name equal to the one just before is dropped without searching the list. The test on i
    // matters because previous starts empty and would match an empty first name.
    bool repeated = i > 0 && SameName(entry.name, previous);
    memcpy(previous, entry.name, sizeof(previous));
    if (repeated) continue;
    bool known = false;
    for (const FriendRecord& existing : friends) known = known || SameName(existing.name, entry.name);
    // A name already listed keeps its old entry; the newly sent status and room are not taken.
    if (known) continue;
    entry.status = reader.Byte(at + 21);
    entry.flag = reader.Byte(at + 22);
    entry.roomNumber = reader.Int(at + 23);
    entry.value = reader.Byte(at + 27);
    reader.Text(at + 28, entry.serverAddress, sizeof(entry.serverAddress));
    entry.serverPort = reader.Word(at + 49);
    friends.push_back(entry);
    ++m_Records.friendCount;
  }
}

void MessengerMessages::OnFriendRequest(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  char name[kNameWidth];
  reader.Text(0, name, sizeof(name));
  MessengerRecords& records = m_Records;
  // One request is held at a time. While it waits, another name is answered with SendMsg9006 and
  // remembered, but just the latest: with X shown, requests from A, A, B, A send answers for A, B
  // and A again.
  if (records.friendRequestPending != 0) {
    // A request repeated while one is shown is answered once.
    if (SameName(name, records.friendRequestName) || SameName(name, m_szBusyAnswered)) return;
    memcpy(m_szBusyAnswered, name, sizeof(m_szBusyAnswered));
    SendMsg9006(name, "");
    return;
  }
  // A newly shown request starts afresh, so a name answered during an earlier one can be answered
  // again.
  memset(m_szBusyAnswered, 0, sizeof(m_szBusyAnswered));
  records.friendRequestPending = 1;
  memcpy(records.friendRequestName, name, sizeof(records.friendRequestName));
  // The values follow 21 bytes of name and 31 bytes not read here: 21 + 31 = 52.
  records.friendRequestValueA = reader.Int(52);
  records.friendRequestValueB = reader.Int(56);
}

void MessengerMessages::OnRoomInvite(const BYTE* packet, UINT length) {
  MessengerRecords& records = m_Records;
  // The first invitation holds until its flag is cleared. Later ones are dropped without an
  // answer, so its room and address are not overwritten while it waits.
  if (records.invitationPending != 0) return;
  WireReader reader(packet, length);
  reader.Text(0, records.inviterName, sizeof(records.inviterName));
  records.inviteRoomNumber = reader.Int(21);
  reader.Text(25, records.inviteServerAddress, sizeof(records.inviteServerAddress));
  records.inviteServerPort = reader.Word(46);
  records.inviteGameKind = reader.Byte(48);
  records.invitationPending = 1;
}

void MessengerMessages::OnMessengerMessage(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  MessengerRecords& records = m_Records;
  // Uses the offsets of SendMessengerChat: kind at 0, a byte at 1, text at 2, name at 131. A kind
  // not listed is ignored.
  switch (reader.Byte(0)) {
    case kWhisper:
      reader.Text(131, records.whisperName, sizeof(records.whisperName));
      reader.Text(2, records.whisperText, sizeof(records.whisperText));
      records.whisperValue = reader.Byte(1);
      break;
    case kNote: {
      NoteRecord note{};
      reader.Text(131, note.name, sizeof(note.name));
      reader.Text(2, note.text, sizeof(note.text));
      // The oldest note is at the front and gives way when the list is full, so the newest is
      // kept.
      if (records.notes.size() >= MessengerRecords::kMaxNotes) records.notes.erase(records.notes.begin());
      records.notes.push_back(note);
      records.notePending = 1;
      break;
    }
    case kNotice: {
      char text[129];
      reader.Text(2, text, sizeof(text));
      if (text[0] == 0) break;
      WideString notice;
      notice.AssignAnsi(text);
      m_pClient->ReportFailure(notice.text, GameClient::kNoQuit);
      break;
    }
    default:
      break;
  }
}

void MessengerMessages::OnUserInfo(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UserInfo& info = m_Records.userInfo;
  UserRecord& own = m_pClient->Session().ownRecord.user;
  info.infoValueA = reader.Int(0);
  info.infoValueB = reader.Int(4);
  reader.Text(8, info.name, sizeof(info.name));
  info.infoByte50 = reader.Byte(50);
  bool self = SameName(info.name, own.profile.nickname);
  // For the player the grade comes from the own status, which OnPlayerStatus keeps, not from the
  // packet. A grade is one below the status: 1 gives 0.
  info.grade = (self ? own.status : reader.Word(53)) - 1;
  info.infoValue59 = reader.Int(59);
  info.infoValue67 = reader.Int(67);
  info.infoValue71 = reader.Int(71);
  info.infoValue75 = reader.Int(75);
  info.infoByte79 = reader.Byte(79);
  info.infoValue80 = reader.Int(80);
  info.infoByte84 = reader.Byte(84);
  reader.Text(85, info.text, sizeof(info.text));
  info.infoValue106 = reader.Word(106);
  own.userInfoValue = reader.Int(108);
}

void MessengerMessages::OnUserList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  MessengerRecords& records = m_Records;
  records.userCount = reader.Int(0);
  reader.Text(4, records.userListText, sizeof(records.userListText));
  records.userListValue = reader.Int(1028);
  // The list does not end the frame's drain, so its code may never reach the screen.
  records.userListArrived = 1;
}

const char* MessengerResultKey(INT code) {
  switch (code) {
    case 2:
      return "ERUserName";
    case 5:
      return "ERPassword";
    case 6:
      return "ERPlaying";
    case 7:
      return "ERNowConnect";
    case 8:
      return "NotEnoughCash";
    case 12:
      return "CantFindUser";
    case 15:
      return "CantRoomIn";
    case 16:
      return "CantBuyItem";
    case 18:
      return "RecvInfinityItem";
    // The codes from 2101 to 2110 share one key except 2103, which gets null.
    case 2101:
    case 2102:
    case 2104:
    case 2105:
    case 2106:
    case 2107:
    case 2108:
    case 2109:
    case 2110:
      return "NowCantBuy";
    default:
      return nullptr;
  }
}
