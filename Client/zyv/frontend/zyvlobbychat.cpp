// The lobby's chat, which runs through the messenger server, the hold of the chat input
// on the hidden text-entry control, the text fields' carets, the list of users in the
// lobby that the lobby polls for, and the rest the lobby reads and tells of the
// messenger: whispers, invitations and the player's status.
#include <mmsystem.h>

#include <cstring>

#include "frontend/frontcontrols.h"
#include "frontend/lobbycontrols.h"
#include "frontend/zyvlobby.h"
#include "frontend/zyvmessenger.h"
#include "net/gameclient.h"
#include "net/msgmessenger.h"
#include "shell/statictables.h"
#include "shell/texttable.h"

using namespace frontui;

namespace {

// Draws the lobby chat and feeds it from one hidden edit window. The component whose m_bFocus is
// set shows that window's text, so handing the entry over means moving the flag and resetting the
// window together. Received and local lines go through AddChatLine, which keeps them oldest first
// in parallel text and font arrays and rewrites the row controls. The user list works by polling:
// a request goes out on a timer, and the answer is picked up later through the userListArrived
// flag.
const int kChatTyped = 38;
const int kChatRead = 127;
const float kFirstPollDelay = 2.0f;
const float kLongFrame = 0.5f;
const DWORD kPollMilliseconds = 1000;
const BYTE kChatKind = 2;
const BYTE kNoticeKind = 3;
const D3DCOLOR kChatColor = 0xFFF0F0F0;
const WCHAR kPatchDate[] = u"패치버젼날자 12월 15일";

// The comparison stops at the size of the record's name field, so a name that fills it without a
// terminator is not read past its end.
bool IsFriend(const MessengerRecords& records, const char* name) {
  for (const FriendRecord& entry : records.friends)
    if (strncmp(entry.name, name, sizeof(entry.name)) == 0) return true;
  return false;
}

}  // namespace

// Rows are 17 pixels apart, so row 0 sits at y 458 and row 6 at 560. The input control must exist
// before TakeTextEntry, which writes to it.
void LobbyScene::BuildChat() {
  for (int i = 0; i < kChatLines; ++i) {
    m_pChatLine[i] = MakeText(244, 458.0f + 17 * i, 360, 16, font, 0xFF000000);
    Show(m_pChatLine[i], 1);
  }
  m_pChatInput = MakeText(340, 632, 348, 24, font, 0xFFFFFFFF);
  Show(m_pChatInput, 1);
  TakeTextEntry();
}

void LobbyScene::TakeTextEntry() {
  LobbyTakeEntry(LobbyEditWindow(app), kChatTyped);
  SetText(m_pChatInput, WideString());
  m_pChatInput->m_bFocus = 1;
}

// An open dialog takes the focus from the chat input; once they are all closed, the cleared flag
// makes TakeTextEntry run a single time. Without the flag test it would blank the player's line on
// every call.
void LobbyScene::UpdateTextEntry() {
  const bool find_open = Messenger()->m_bFindDialogOpen != 0;
  if (find_open || PasswordDialogOpen() || CreateDialogOpen()) m_pChatInput->m_bFocus = 0;
  if (!find_open && !CreateDialogOpen() && !Visible(ControlAt(kPasswordEntry)) && !m_pChatInput->m_bFocus)
    TakeTextEntry();
}

void LobbyScene::RenderTextFields() {
  caret.Advance(app != nullptr ? app->Elapsed() : 0);
  const WideString typed = EditWindowText(LobbyEditWindow(app), kChatRead);
  const WideString with_caret = caret.WithCaret(typed);
  // The name and password fields mirror the raw text, while the password dialog and the chat input
  // show it with the caret.
  for (int index : {static_cast<int>(kNameField), static_cast<int>(kPasswordField)}) {
    zyvUIComponent* field = ControlAt(index);
    if (Visible(field) && field->m_bFocus) SetText(field, typed);
  }
  if (PasswordDialogOpen()) SetText(ControlAt(kPasswordEntry), with_caret);
  if (m_pChatInput->m_bFocus) SetText(m_pChatInput, with_caret);
  m_pChatInput->Render(0);
}

void LobbyScene::AddChatLine(const WCHAR* text, int font_index) {
  if (text != nullptr) {
    if (m_nChatLines == kChatLines) {
      for (int k = 0; k + 1 < kChatLines; ++k) {
        m_strChatLine[k] = m_strChatLine[k + 1];
        m_nChatFont[k] = m_nChatFont[k + 1];
      }
      --m_nChatLines;
    }
    m_strChatLine[m_nChatLines].Assign(text);
    m_nChatFont[m_nChatLines] = ChatFontIndex(font_index);
    ++m_nChatLines;
  } else if (m_nChatLines > 0) {
    for (int k = 0; k + 1 < m_nChatLines; ++k) {
      m_strChatLine[k] = m_strChatLine[k + 1];
      m_nChatFont[k] = m_nChatFont[k + 1];
    }
    // The count drops first so that it indexes the vacated last slot. That row must be blanked
    // here, because the loop below stops short of it.
    --m_nChatLines;
    m_strChatLine[m_nChatLines].Clear();
    SetText(m_pChatLine[m_nChatLines], WideString());
  }
  // Lines change rows when the list shifts, so each remaining row gets its font and text again.
  for (int k = 0; k < m_nChatLines; ++k) {
    FontResource* face = app != nullptr ? app->FaceFont(m_nChatFont[k]) : nullptr;
    m_pChatLine[k]->SetFont(face != nullptr ? face : font, kChatColor, 0, 0);
    SetText(m_pChatLine[k], m_strChatLine[k]);
  }
  m_fChatExpiry = 0;
}

void LobbyScene::SendChatLine() {
  HWND edit = LobbyEditWindow(app);
  if (edit == nullptr || !m_pChatInput->m_bFocus) return;
  WideString line = EditWindowText(edit, kChatRead);
  GameClient* client = g_pGameClient;
  BYTE kind = kChatKind;
  switch (ClassifyChatLine(line)) {
    case ChatCommand::kNone:
      // The edit window is left untouched here; the other cases clear it.
      return;
    case ChatCommand::kPatchDate:
      // This line is shown locally and not sent.
      AddChatLine(kPatchDate, client != nullptr ? client->Messenger().Records().whisperValue : 0);
      SetWindowTextW(edit, u"");
      SetText(m_pChatInput, WideString());
      return;
    case ChatCommand::kNotice:
      // Any player can send these lines; whether they are shown as notices is the
      // messenger server's decision.
      line = NoticeLineText(line, Text("GMMessage"));
      kind = kNoticeKind;
      break;
    case ChatCommand::kPlain:
      // A profane line is replaced as a whole, not masked word by word.
      if (IsProfane(line)) line = Text("SlangFilter");
      break;
  }
  if (client != nullptr)
    client->Messenger().SendMessengerChat(client->Session().ownRecord.user.profile.nickname, line, kind);
  SetWindowTextW(edit, u"");
  SetText(m_pChatInput, WideString());
}

void LobbyScene::PollUserList(float dt) {
  GameClient* client = g_pGameClient;
  if (client == nullptr) return;
  if (!m_bFirstPollSent) {
    // Frames of half a second or longer are not counted, so a long stall cannot use up the
    // two-second delay.
    if (dt < kLongFrame) m_fFirstPollTimer += dt;
    if (m_fFirstPollTimer > kFirstPollDelay) {
      client->Messenger().SendMsg9051(1);
      m_bFirstPollSent = 1;
    }
  }
  const DWORD now = timeGetTime();
  // Unsigned subtraction stays right when timeGetTime wraps: from 0xFFFFFF00 to 0x000002E8 gives
  // 1000, and the poll is due.
  if (now - m_dwLastPoll >= kPollMilliseconds) {
    client->Messenger().SendMsg9051(0);
    m_dwLastPoll = now;
  }
}

// The caller must have checked that g_pGameClient is set.
void LobbyScene::ShowUserList() {
  const MessengerRecords& records = g_pGameClient->Messenger().Records();
  const std::vector<std::string> names =
      UserListNames(records.userListText, sizeof(records.userListText), records.userCount);
  SetText(ControlAt(kUserList), UserListText(records.userCount, names));
}

void LobbyScene::RequestUserList() {
  if (g_pGameClient != nullptr) g_pGameClient->Messenger().SendMsg9051(0);
}

void LobbyScene::ShowArrivedUserList() {
  if (g_pGameClient == nullptr || !g_pGameClient->Messenger().Records().userListArrived) return;
  // The flag is cleared so that one arrival is shown once.
  g_pGameClient->Messenger().Records().userListArrived = 0;
  ShowUserList();
}

// Needs a game client. An empty whisper text means there is nothing to show, and whisperValue
// picks the line's font.
void LobbyScene::ShowWhisper() {
  const MessengerRecords& records = g_pGameClient->Messenger().Records();
  if (records.whisperText[0] == 0) return;
  WideString line;
  line.Format("[ %s ]:%s", records.whisperName, records.whisperText);
  AddChatLine(line.text, records.whisperValue);
}

void LobbyScene::OnInvitation() {
  const MessengerRecords& records = g_pGameClient->Messenger().Records();
  if (!records.invitationPending) return;
  // Collects the state that ShowsInvitation decides on, including whether the inviter is among the
  // friends.
  InvitationView view{records.inviteGameKind,  EnteredRoomKind(),          CreateDialogOpen(),
                      records.friends.empty(), records.refuseInvites != 0, IsFriend(records, records.inviterName)};
  if (ShowsInvitation(view)) Messenger()->ShowInvite(1);
}

void LobbyScene::SendMessengerStatus() { g_pGameClient->Messenger().SendMessengerStatus(); }
