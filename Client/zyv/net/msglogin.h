// The login's messages: the version check and the login with the program's arguments on
// the login server, the relay login, the game server's login and the own player's
// record, the heartbeat and the result codes. The server addresses the logins name are
// handed to the protocol client, which keeps the connections. The protocol client owns
// the one object and hands it the messages it registers; the screens read its records.
#pragma once

#include <windows.h>

#include "net/loginrecords.h"
#include "net/messagedispatch.h"
#include "net/messagefamily.h"
#include "shell/widestring.h"

class GameClient;

class LoginMessages : public MessageFamily<LoginRecords> {
 public:
  using MessageFamily::MessageFamily;

  static void RegisterHandlers(MessageDispatch<GameClient>& handlers);

  // The login carries the program's arguments: the character name and the login key.
  void SetProgramArguments(const WideString& characterName, const WideString& loginKey);
  // 1 once the game server accepted the login.
  INT IsGameServerLoggedIn() const { return m_Records.gameLoginAccepted; }

  void SendVersionCheck();
  void SendLogin();
  void SendRelayLogin();
  void SendGameLogin(BYTE serverChange);
  void SendHeartbeat();

 private:
  void OnLoginResult(const BYTE* packet, UINT length);
  void OnServerAddresses(const BYTE* packet, UINT length);
  void OnGameLoginResult(const BYTE* packet, UINT length);
  void OnPlayerInfo(const BYTE* packet, UINT length);
  void OnHeartbeat(const BYTE* packet, UINT length);
  void OnRelayAddress(const BYTE* packet, UINT length);
  void OnResult(const BYTE* packet, UINT length);
  void OnServerValue(const BYTE* packet, UINT length);

  WideString m_CharacterName;
  WideString m_LoginKey;  // never logged
};
