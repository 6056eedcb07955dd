// Messages of the messenger server: its login, friends and friend requests, room
// invitations, whispers, notes and notices, user information and the lobby's user list.
#include <cstring>

#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

const WCHAR kMessengerRefused[] = u"Connection Failure (Messenger server, 0xD0)";

constexpr UINT kFriendEntrySize = 51;
constexpr UINT kNameWidth = 21;

enum MessengerKind : BYTE { kWhisper = 2, kNotice = 3, kNote = 4 };

bool SameName(const char* a, const char* b) { return strncmp(a, b, kNameWidth) == 0; }

}  // namespace

void GameClient::RegisterMessengerHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_MSGR_LOGIN_RESULT, &GameClient::OnMessengerLoginResult);
  handlers.Register(MSG_FRIEND_LIST, &GameClient::OnFriendList);
  handlers.Register(MSG_FRIEND_REQUEST, &GameClient::OnFriendRequest);
  handlers.Register(MSG_ROOM_INVITE, &GameClient::OnRoomInvite);
  handlers.Register(MSG_MSGR_MESSAGE, &GameClient::OnMessengerMessage);
  handlers.Register(MSG_USER_INFO, &GameClient::OnUserInfo);
  handlers.Register(MSG_USER_LIST, &GameClient::OnUserList);
}

void GameClient::SendMessengerLogin(const char* address, WORD port) {
  WireWriter message(MSG_MSGR_LOGIN);
  message.Text(0, ownRecord.user.accountName, 50).Text(50, address, 21).Word(71, port);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::RequestFriendList() {
  friends.clear();
  friendCount = 0;
  WireWriter message(MSG_FRIEND_LIST_REQ);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendMsg9006(const char* name, const char* text) {
  WireWriter message(MSG_FRIEND_ADD);
  message.Int(0, userInfo.infoValueA).Int(4, userInfo.infoValueB).Text(8, name, 21).Text(29, text, 31);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendFriendReply(WORD id, const char* name, INT value) {
  WireWriter message(id);
  message.Int(0, value).Text(8, name, 21);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendMsg9008(const char* name, INT value) { SendFriendReply(MSG_FRIEND_REPLY_1, name, value); }

void GameClient::SendMsg9009(const char* name, INT value) { SendFriendReply(MSG_FRIEND_REPLY_2, name, value); }

void GameClient::SendFriendDelete(const char* name) {
  WireWriter message(MSG_FRIEND_DELETE);
  message.Text(0, name, 21);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendFindUser(const char* name) {
  WireWriter message(MSG_FIND_USER);
  message.Text(0, name, 21);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendInvite(const char* name, INT roomNumber, const char* address, WORD port) {
  WireWriter message(MSG_MSGR_INVITE);
  message.Text(0, name, 21).Int(21, roomNumber).Text(25, address, 21).Word(46, port);
  message.Byte(48, static_cast<BYTE>(ownRecord.room.gameKind));
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendMessengerChat(const char* name, WideString text, BYTE kind) {
  WireWriter message(MSG_MSGR_CHAT);
  message.Byte(0, kind).Byte(1, static_cast<BYTE>(chatTag));
  if (text.text != nullptr) message.Text(2, text.UpdateAnsi(text.text), 129);
  message.Text(131, name, 21);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendMessengerStatus() {
  WireWriter message(MSG_MSGR_STATUS);
  message.Byte(0, static_cast<BYTE>(clientLocation)).Byte(1, static_cast<BYTE>(ownRecord.room.roomValue2));
  message.Int(2, ownRecord.room.roomNumber);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendMsg9034(BYTE value) {
  WireWriter message(MSG_ROOM_INVITE_ANY);
  message.Byte(0, value).Int(1, ownRecord.room.roomNumber).Text(5, ownRecord.user.gameServerAddress, 21);
  message.Word(26, static_cast<WORD>(ownRecord.user.gameServerPort)).Byte(28, static_cast<BYTE>(ownRecord.room.gameKind));
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::SendMsg9051(BYTE firstPoll) {
  WireWriter message(MSG_USER_LIST_REQ);
  message.Int(0, userListValue).Byte(4, firstPoll);
  m_pFramework->SendMessenger(message.Packet());
}

void GameClient::OnMessengerLoginResult(const BYTE* packet, UINT length) {
  if (WireReader(packet, length).Byte(0) != 0) {
    SendMessengerStatus();
  } else {
    // Kept for the screens, not shown at once.
    KeepFailureText(kMessengerRefused);
  }
  messengerLoggedIn = 1;
}

void GameClient::OnFriendList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UINT count = reader.WholeEntries(1, reader.Byte(0), kFriendEntrySize);
  char previous[kNameWidth] = {};
  for (UINT i = 0; i < count && friends.size() < kMaxFriends; ++i) {
    UINT at = 1 + i * kFriendEntrySize;
    FriendRecord entry{};
    reader.Text(at, entry.name, sizeof(entry.name));
    bool repeated = i > 0 && SameName(entry.name, previous);
    memcpy(previous, entry.name, sizeof(previous));
    if (repeated) continue;
    bool known = false;
    for (const FriendRecord& existing : friends) known = known || SameName(existing.name, entry.name);
    if (known) continue;
    entry.status = reader.Byte(at + 21);
    entry.flag = reader.Byte(at + 22);
    entry.roomNumber = reader.Int(at + 23);
    entry.value = reader.Byte(at + 27);
    reader.Text(at + 28, entry.serverAddress, sizeof(entry.serverAddress));
    entry.serverPort = reader.Word(at + 49);
    friends.push_back(entry);
    ++friendCount;
  }
}

void GameClient::OnFriendRequest(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  char name[kNameWidth];
  reader.Text(0, name, sizeof(name));
  if (friendRequestPending != 0) {
    // A request repeated while one is shown is answered once.
    if (SameName(name, friendRequestName) || SameName(name, m_szBusyAnswered)) return;
    memcpy(m_szBusyAnswered, name, sizeof(m_szBusyAnswered));
    SendMsg9006(name, "");
    return;
  }
  memset(m_szBusyAnswered, 0, sizeof(m_szBusyAnswered));
  friendRequestPending = 1;
  memcpy(friendRequestName, name, sizeof(friendRequestName));
  friendRequestValueA = reader.Int(52);
  friendRequestValueB = reader.Int(56);
}

void GameClient::OnRoomInvite(const BYTE* packet, UINT length) {
  if (invitationPending != 0) return;
  WireReader reader(packet, length);
  reader.Text(0, inviterName, sizeof(inviterName));
  inviteRoomNumber = reader.Int(21);
  reader.Text(25, inviteServerAddress, sizeof(inviteServerAddress));
  inviteServerPort = reader.Word(46);
  inviteGameKind = reader.Byte(48);
  invitationPending = 1;
}

void GameClient::OnMessengerMessage(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  switch (reader.Byte(0)) {
    case kWhisper:
      reader.Text(131, whisperName, sizeof(whisperName));
      reader.Text(2, whisperText, sizeof(whisperText));
      whisperValue = reader.Byte(1);
      break;
    case kNote: {
      NoteRecord note{};
      reader.Text(131, note.name, sizeof(note.name));
      reader.Text(2, note.text, sizeof(note.text));
      if (notes.size() >= kMaxNotes) notes.erase(notes.begin());
      notes.push_back(note);
      notePending = 1;
      break;
    }
    case kNotice: {
      char text[129];
      reader.Text(2, text, sizeof(text));
      if (text[0] == 0) break;
      WideString notice;
      notice.AssignAnsi(text);
      ReportFailure(notice.text, kNoQuit);
      break;
    }
    default:
      break;
  }
}

void GameClient::OnUserInfo(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  UserInfo& info = userInfo;
  info.infoValueA = reader.Int(0);
  info.infoValueB = reader.Int(4);
  reader.Text(8, info.name, sizeof(info.name));
  info.infoByte50 = reader.Byte(50);
  bool self = SameName(info.name, ownRecord.user.profile.nickname);
  info.grade = (self ? ownRecord.user.status : reader.Word(53)) - 1;
  info.infoValue59 = reader.Int(59);
  info.infoValue67 = reader.Int(67);
  info.infoValue71 = reader.Int(71);
  info.infoValue75 = reader.Int(75);
  info.infoByte79 = reader.Byte(79);
  info.infoValue80 = reader.Int(80);
  info.infoByte84 = reader.Byte(84);
  reader.Text(85, info.text, sizeof(info.text));
  info.infoValue106 = reader.Word(106);
  ownRecord.user.userInfoValue = reader.Int(108);
}

void GameClient::OnUserList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  userCount = reader.Int(0);
  reader.Text(4, userListText, sizeof(userListText));
  userListValue = reader.Int(1028);
  // The list does not end the frame's drain, so its code may never reach the screen.
  userListArrived = 1;
}

const char* MessengerResultKey(INT code) {
  switch (code) {
    case 2: return "ERUserName";
    case 5: return "ERPassword";
    case 6: return "ERPlaying";
    case 7: return "ERNowConnect";
    case 8: return "NotEnoughCash";
    case 12: return "CantFindUser";
    case 15: return "CantRoomIn";
    case 16: return "CantBuyItem";
    case 18: return "RecvInfinityItem";
    case 2101:
    case 2102:
    case 2104:
    case 2105:
    case 2106:
    case 2107:
    case 2108:
    case 2109:
    case 2110: return "NowCantBuy";
    default: return nullptr;
  }
}
