// The messenger server's messages: its login, friends and friend requests, room
// invitations, whispers, notes and notices, user information and the lobby's user list.
// The protocol client owns the one object and hands it the messages it registers; the
// messenger window and the screens that carry it read its records.
#pragma once

#include <windows.h>

#include "net/messagedispatch.h"
#include "net/messagefamily.h"
#include "net/messengerrecords.h"
#include "shell/widestring.h"

class GameClient;

class MessengerMessages : public MessageFamily<MessengerRecords> {
 public:
  MessengerMessages(GameClient* client, NetFramework* framework)
      : MessageFamily(client, framework), m_szBusyAnswered() {}

  static void RegisterHandlers(MessageDispatch<GameClient>& handlers);

  void SendMessengerLogin(const char* address, WORD port);
  void RequestFriendList();  // empties the friend list first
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
  // Joins the room an invitation names on the game server the client is on: the lobby's
  // join, without a password.
  void JoinInvitedRoom(INT roomNumber);

 private:
  void SendFriendReply(WORD id, const char* name, INT value);

  void OnMessengerLoginResult(const BYTE* packet, UINT length);
  void OnFriendList(const BYTE* packet, UINT length);
  void OnFriendRequest(const BYTE* packet, UINT length);
  void OnRoomInvite(const BYTE* packet, UINT length);
  void OnMessengerMessage(const BYTE* packet, UINT length);
  void OnUserInfo(const BYTE* packet, UINT length);
  void OnUserList(const BYTE* packet, UINT length);

  char m_szBusyAnswered[21];  // the request answered while another was shown
};

// The key of the text table's "Messenger" section that the messenger window shows for a
// result code of the game server or the messenger, or null for a code it does not show.
const char* MessengerResultKey(INT code);
