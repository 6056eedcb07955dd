// The lobby's create-room dialog: the room name, individual or team play, the most
// players, the match time and an optional password. One hidden text-entry control is
// handed between the name field and the password field.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frontend/frontcontrols.h"
#include "frontend/lobbycontrols.h"
#include "frontend/zyvlobby.h"
#include "net/gameclient.h"
#include "net/msglobby.h"
#include "shell/bytetext.h"
#include "shell/gamerandom.h"
#include "shell/statictables.h"
#include "shell/texttable.h"

using namespace frontui;

namespace {

// Builds and runs the create-room dialog and turns its choices into one room-create request.
// Opening it resets the lists and takes the hidden edit window from the chat; closing it hands the
// window back. Presses and releases go to the combos first and then to the buttons, and a button
// acts on release. Since one edit window serves two fields, the field without focus keeps its
// value elsewhere: the name in m_szRoomName, the password in its own control's text. CreateRoom
// has to gather both from wherever they are.
const char kPopup[] = ".\\Textures\\Room_pop.png";
const int kNameCharacters = 24;
const int kPasswordCharacters = 8;
const int kInRoom = 5;
const int kPush = 2;  // the kind tabs: 1 normal rooms, 2 push rooms
const int kIndividual = 1, kTeam = 2;
const D3DCOLOR kFieldColor = 0xFF64F0FF;
const D3DCOLOR kComboText = 0xFF000000;
// Centres the 476 by 443 panel on a 1024 by 768 screen, which puts its corner at (274, 162.5).
const float kPanelX = (1024 - 476) / 2.0f, kPanelY = (768 - 443) / 2.0f;

// The cells of "Room_pop.png", as the data kit draws them.
const __KZRECT kPanelCell = {0, 0, 476, 443};
// Index 0 is the picture for normal rooms, index 1 the one for push rooms.
const __KZRECT kKindCells[2] = {{480, 120, 590, 200}, {590, 120, 700, 200}};
const __KZRECT kTickCell = {560, 210, 576, 226};
const __KZRECT kComboFieldCell = {704, 120, 776, 143};  // the box behind a combo's value

// Zeroing the whole buffer first terminates the name and leaves no bytes of a longer old one. The
// copy relies on RoomNameBytes returning at most kRoomNameBytes bytes.
void CopyName(char (&out)[kRoomNameBytes + 1], const std::string& name) {
  const std::string cut = RoomNameBytes(name);
  memset(out, 0, sizeof(out));
  memcpy(out, cut.data(), cut.size());
}

// A null result becomes an empty string, since a std::string must not be built from a null
// pointer.
std::string AnsiOf(WideString text) {
  const char* bytes = text.UpdateAnsi(text.text);
  return bytes != nullptr ? bytes : "";
}

}  // namespace

// The ten widgets are appended in the order of the Control values kCreatePanel to kPasswordField,
// so inserting or moving one here means changing the enum too. The two combos are not in that list
// and are reached through their own members.
void LobbyScene::BuildCreateDialog() {
  auto at = [](float dx, float dy) { return std::pair<float, float>(kPanelX + dx, kPanelY + dy); };
  ownedWidgets.push_back(MakePicture(kPanelX, kPanelY, 476, 443, kLobbyArchive, kPopup, kPanelCell));
  ownedWidgets.push_back(MakeText(at(150, 90).first, at(150, 90).second, 264, 19, font, kFieldColor));
  ownedWidgets.push_back(
      MakeButton(at(110, 380).first, at(110, 380).second, 113, 30, kLobbyArchive, kPopup, Row(480, 0, 113, 30)));
  ownedWidgets.push_back(
      MakeButton(at(253, 380).first, at(253, 380).second, 113, 30, kLobbyArchive, kPopup, Row(480, 30, 113, 30)));
  ownedWidgets.push_back(
      MakeButton(at(150, 140).first, at(150, 140).second, 90, 30, kLobbyArchive, kPopup, Row(480, 60, 90, 30)));
  ownedWidgets.push_back(
      MakeButton(at(250, 140).first, at(250, 140).second, 90, 30, kLobbyArchive, kPopup, Row(480, 90, 90, 30)));
  ownedWidgets.push_back(
      MakePicture(at(30, 80).first, at(30, 80).second, 110, 80, kLobbyArchive, kPopup, kKindCells[0]));
  ownedWidgets.push_back(
      MakeButton(at(150, 300).first, at(150, 300).second, 16, 16, kLobbyArchive, kPopup, Row(480, 210, 16, 16)));
  // The tick lies exactly over the switch button and is shown only while a password is wanted.
  ownedWidgets.push_back(
      MakePicture(at(150, 300).first, at(150, 300).second, 16, 16, kLobbyArchive, kPopup, kTickCell));
  ownedWidgets.push_back(MakeText(at(180, 298).first, at(180, 298).second, 97, 19, font, kFieldColor));
  for (zyvUICCombo** combo : {&m_pPlayersCombo, &m_pTimeCombo}) {
    const float dy = combo == &m_pPlayersCombo ? 200 : 250;
    *combo = new zyvUICCombo();
    (*combo)->CreateFrame(at(150, dy).first, at(150, dy).second, 72, 23, 0.8f, kLobbyArchive, kPopup, &kComboFieldCell,
                          1);
    (*combo)->SetFont(font, kComboText, 0, 0);
    (*combo)->Create(72, 23, 0);
    // The box stays visible: whether the combo shows is the dialog's, through SetShown.
    (*combo)->m_bVisible = 1;
    (*combo)->SetShown(0);
  }
}

// The entries must stay in step with ApplyComboChoices, which works out the count from the
// selected index alone.
void LobbyScene::FillPlayersCombo(bool individual) {
  m_pPlayersCombo->ClearItems();
  std::vector<int> counts;
  if (individual)
    counts = {2, 3, 4, 5, 6};
  else if (m_nKindTab == kPush)
    counts = {2, 4};
  else
    counts = {2, 4, 6};
  const WideString person = Text("Person");
  for (int count : counts) {
    WideString item;
    item.Format("%d", count);
    m_pPlayersCombo->AddItem((item + person).text);
  }
  // The largest count is preselected: 6, or 4 for team play in push rooms.
  m_pPlayersCombo->Select(static_cast<int>(counts.size()) - 1, 1);
  m_nMaxPlayers = counts.back();
}

// The lists and defaults are reset for both opening and closing; only the last part differs.
void LobbyScene::ShowCreateRoomDialog(int show) {
  // The range ends before the password controls. The field and its tick are left to TogglePassword
  // and CloseCreateDialog.
  for (int i = kCreatePanel; i <= kTeamButton; ++i) Show(ControlAt(i), show);
  Show(ControlAt(kPasswordSwitch), show);
  ControlAt(kNameField)->m_bFocus = 1;
  ControlAt(kPasswordField)->m_bFocus = 0;
  if (m_pChatInput != nullptr) m_pChatInput->m_bFocus = 0;
  FillPlayersCombo(false);
  m_pTimeCombo->ClearItems();
  // Push rooms offer a single match time, so their time option stays 1.
  if (m_nKindTab == kPush) {
    m_pTimeCombo->AddItem(Text("1Min").text);
  } else {
    m_pTimeCombo->AddItem(Text("3Min").text);
    m_pTimeCombo->AddItem(Text("5Min").text);
  }
  m_pTimeCombo->Select(0, 1);
  m_nTimeOption = 1;
  m_pPlayersCombo->SetShown(show);
  m_pTimeCombo->SetShown(show);
  // A disabled mode button marks the chosen mode; the dialog opens on team play.
  SetStateOf(ControlAt(kTeamButton), kButtonDisabled);
  ControlAt(kKindPicture)->SetTextureRect(kKindCells[m_nKindTab == kPush ? 1 : 0]);
  Show(ControlAt(kKindPicture), show);
  m_nMode = kTeam;
  HWND edit = LobbyEditWindow(app);
  if (show) {
    SetText(ControlAt(kNameField), WideString());
    // An empty buffer tells CreateRoom that no name has been saved yet.
    memset(m_szRoomName, 0, sizeof(m_szRoomName));
    LobbyTakeEntry(edit, kNameCharacters);
    caret.Restart();
    SetStateOf(ControlAt(kIndividualButton), kButtonNormal);
    return;
  }
  // The entry is released before the chat input takes it again, and the values return to their
  // defaults for the next opening.
  LobbyReleaseEntry();
  ControlAt(kNameField)->m_bFocus = 0;
  TakeTextEntry();
  m_nMode = kIndividual;
  m_nMaxPlayers = 6;
  m_bPassword = 0;
}

void LobbyScene::CloseCreateDialog() {
  ShowCreateRoomDialog(0);
  ShowAll({ControlAt(kPasswordField), ControlAt(kPasswordTick)}, 0);
}

// Individual lists run 2 to 6, so index 3 means 5 players; team lists run 2, 4, 6, so index 1
// means 4. m_nMode must therefore match the list now in the combo.
void LobbyScene::ApplyComboChoices() {
  const int item = m_pPlayersCombo->m_nSelected;
  if (m_nMode == kIndividual)
    m_nMaxPlayers = item + 2;
  else
    m_nMaxPlayers = item == 0 ? 2 : item == 1 ? 4 : 6;
  m_nTimeOption = m_pTimeCombo->m_nSelected == 0 ? 1 : 2;
}

void LobbyScene::ChooseMode(int mode) {
  if (mode == kIndividual) {
    // Push rooms have no individual play: the player gets a notice, and mode, buttons and list
    // stay as they were.
    if (m_nKindTab == kPush) {
      ShowNotice("PushMode", 1);
      return;
    }
    SetStateOf(ControlAt(kIndividualButton), kButtonDisabled);
    SetStateOf(ControlAt(kTeamButton), kButtonNormal);
    FillPlayersCombo(true);
  } else {
    FillPlayersCombo(false);
    SetStateOf(ControlAt(kIndividualButton), kButtonNormal);
    SetStateOf(ControlAt(kTeamButton), kButtonDisabled);
  }
  m_nMode = mode;
}

// The name is saved to m_szRoomName before the edit window is reused, or it would be lost.
void LobbyScene::MoveEntryToPassword() {
  HWND edit = LobbyEditWindow(app);
  // Allows two bytes for each of the 24 characters, 48 in all; CopyName then cuts the result to
  // the room name's size.
  const std::string name = LobbyEntryBytes(edit, kNameCharacters * 2);
  CopyName(m_szRoomName, name);
  SetText(ControlAt(kNameField), WideString(m_szRoomName));
  LobbyTakeEntry(edit, kPasswordCharacters);
  ControlAt(kNameField)->m_bFocus = 0;
  ControlAt(kPasswordField)->m_bFocus = 1;
}

void LobbyScene::MoveEntryToName() {
  HWND edit = LobbyEditWindow(app);
  zyvUIComponent* password = ControlAt(kPasswordField);
  // The typed password stays in its field's text, where CreateRoom finds it when the name has the
  // focus.
  SetText(password, EditWindowText(edit, kPasswordCharacters));
  if (edit != nullptr) {
    // The typing limit goes back from 8 to 24 characters along with the saved name.
    SendMessageW(edit, EM_LIMITTEXT, kNameCharacters, 0);
    SetWindowTextW(edit, WideString(m_szRoomName).text != nullptr ? WideString(m_szRoomName).text : u"");
  }
  password->m_bFocus = 0;
  ControlAt(kNameField)->m_bFocus = 1;
}

void LobbyScene::TogglePassword() {
  if (!m_bPassword) {
    MoveEntryToPassword();
    // Clears what an earlier use of the switch may have left in the field.
    SetText(ControlAt(kPasswordField), WideString());
    ShowAll({ControlAt(kPasswordField), ControlAt(kPasswordTick)}, 1);
    m_bPassword = 1;
    return;
  }
  // Only when the password holds the entry. Otherwise the typed name would be copied into the
  // password field and the older saved name put back over it.
  if (ControlAt(kPasswordField)->m_bFocus) MoveEntryToName();
  ShowAll({ControlAt(kPasswordField), ControlAt(kPasswordTick)}, 0);
  m_bPassword = 0;
}

int LobbyScene::CreateDialogPress(float x, float y) {
  // The combos come before the buttons, so a press they take does not reach a control behind an
  // open list.
  for (zyvUICCombo* combo : {m_pPlayersCombo, m_pTimeCombo}) {
    if (!combo->OnLButtonDown(x, y)) continue;
    // A press on an open list's field takes the entry under the pointer.
    ApplyComboChoices();
    return 1;
  }
  // The range also spans kKindPicture, which is no button, hence the null test.
  for (int i = kCreateOk; i <= kPasswordSwitch; ++i) {
    zyvUICButton* button = ButtonAt(i);
    if (button != nullptr && Visible(button) && button->OnLButtonDown(x, y)) return 1;
  }
  zyvUIComponent* name = ControlAt(kNameField);
  zyvUIComponent* password = ControlAt(kPasswordField);
  // The entry moves only when the other field has the focus, so a click in the field already being
  // typed in changes nothing.
  if (Visible(password) && password->HitTest(x, y) && name->m_bFocus) {
    MoveEntryToPassword();
    return 1;
  }
  if (Visible(name) && name->HitTest(x, y) && password->m_bFocus) {
    MoveEntryToName();
    return 1;
  }
  return 0;
}

int LobbyScene::CreateDialogRelease(float x, float y) {
  if (m_pPlayersCombo->OnLButtonUp(x, y) || m_pTimeCombo->OnLButtonUp(x, y)) {
    ApplyComboChoices();
    return 1;
  }
  // The click is only noted in the loop and acted on afterwards, because the actions change which
  // controls are visible. If no button was clicked, -1 remains and the result is 0.
  int clicked = -1;
  for (int i = kCreateOk; i <= kPasswordSwitch && clicked < 0; ++i) {
    zyvUICButton* button = ButtonAt(i);
    if (button != nullptr && Visible(button) && button->OnLButtonUp(x, y)) clicked = i;
  }
  switch (clicked) {
    case kCreateOk:
      CreateRoom();
      break;
    case kCreateCancel:
      CloseCreateDialog();
      break;
    case kIndividualButton:
      ChooseMode(kIndividual);
      break;
    case kTeamButton:
      ChooseMode(kTeam);
      break;
    case kPasswordSwitch:
      TogglePassword();
      break;
    default:
      break;
  }
  return clicked >= 0;
}

void LobbyScene::CreateRoom() {
  HWND edit = LobbyEditWindow(app);
  zyvUIComponent* name_field = ControlAt(kNameField);
  zyvUIComponent* password_field = ControlAt(kPasswordField);
  // With no password and no saved name, the edit window still holds the name.
  if (!m_bPassword && m_szRoomName[0] == 0) CopyName(m_szRoomName, LobbyEntryBytes(edit, kNameCharacters * 2));
  std::string password;
  if (m_bPassword) {
    // A focused password field is read from the edit window, an unfocused one from its own text;
    // both are cut to 8 bytes.
    if (password_field->m_bFocus) {
      password = LobbyEntryBytes(edit, kPasswordCharacters);
    } else {
      const char* shown = password_field->GetTextA();
      password = shown != nullptr ? shown : "";
    }
    password = BoundedBytes(password.c_str(), kPasswordCharacters);
  }
  // While the name field has the focus, the edit window is newer than the saved name and replaces
  // it.
  if (name_field->m_bFocus) CopyName(m_szRoomName, LobbyEntryBytes(edit, kNameCharacters * 2));
  if (m_szRoomName[0] == 0) {
    // An empty name gets one of five stock names, with text keys "1" to "5"; a remainder of 3
    // gives key "4".
    const char key[2] = {static_cast<char>('1' + GameRandom() % 5), 0};
    CopyName(m_szRoomName, AnsiOf(Text(key)));
  }
  if (IsProfaneA(m_szRoomName)) CopyName(m_szRoomName, AnsiOf(Text("SlangFilter")));
  // A wanted but empty password ends the attempt: a notice appears, the dialog closes and no
  // request is sent.
  if (m_bPassword && Visible(password_field) && password.empty()) {
    ShowNotice("PWError", messageCommand);
    m_nMode = kIndividual;
    m_bPassword = 0;
    Show(password_field, 0);
    CloseCreateDialog();
    return;
  }
  GameClient* client = g_pGameClient;
  // No request goes out when the session already places the player in a room.
  if (client != nullptr && client->Session().clientLocation != kInRoom) {
    client->Lobby().SendRoomCreate(m_szRoomName, static_cast<BYTE>(m_bPassword), static_cast<BYTE>(m_nKindTab),
                                   static_cast<BYTE>(m_nMode), static_cast<BYTE>(m_nTimeOption),
                                   static_cast<BYTE>(m_nMaxPlayers), m_bPassword ? password.c_str() : nullptr,
                                   static_cast<BYTE>(m_nListOption));
  }
  // Resets the mode and password choice and hides the password controls, whether or not a request
  // was sent.
  m_nMode = kIndividual;
  m_bPassword = 0;
  ShowAll({password_field, ControlAt(kPasswordTick)}, 0);
}
