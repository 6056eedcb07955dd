/*
 * Creates the messenger window for a host screen to carry and passes the host's requests to the
 * protocol client, doing nothing when there is no client.
 */
#include "frontend/messengerhost.h"

#include "frontend/zyvmessenger.h"
#include "net/gameclient.h"
#include "net/msgmessenger.h"

BaseModule* MakeEmbeddedMessenger() {
  MessengerWindow* window = nullptr;
  if (!NewMessengerWindow(&window)) return nullptr;
  // The host screen draws the bars, the pointer and the transition over both.
  window->embedded = 1;
  if (!window->Create()) {
    // The caller gets only null on failure, so the half-made window is released here.
    window->Release();
    return nullptr;
  }
  return window;
}

MessengerWindow* HostedMessenger(const BaseModule& host) { return dynamic_cast<MessengerWindow*>(host.messenger); }

void PopPendingNote(const BaseModule& host) {
  MessengerWindow* window = HostedMessenger(host);
  // Without a window the flag stays set, so the note still pops up on a later call that finds one.
  if (g_pGameClient == nullptr || window == nullptr || !g_pGameClient->Messenger().Records().notePending) return;
  window->ShowMsgPop(1);
  g_pGameClient->Messenger().Records().notePending = 0;
}

bool MessengerTyping() { return g_pGameClient != nullptr && g_pGameClient->Messenger().Records().textInputActive != 0; }

void AskUserInfo(const char* nickname) {
  if (g_pGameClient != nullptr) g_pGameClient->Messenger().SendFindUser(nickname);
}

void InviteAnyone() {
  if (g_pGameClient != nullptr) g_pGameClient->Messenger().SendMsg9034(0);
}
