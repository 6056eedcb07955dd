#include "frontend/zyvlobby.h"

#include <new>
#include <utility>

#include "frontend/frontcontrols.h"
#include "frontend/lobbycontrols.h"
#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"
#include "net/gameclient.h"
#include "net/msglobby.h"
#include "shell/application.h"
#include "shell/classinfo.h"
#include "shell/gamerandom.h"
#include "shell/soundmanager.h"
#include "shell/texttable.h"

using namespace frontui;

namespace {

const char kSection[] = "Lobby";
const char kBackgroundPicture[] = ".\\Textures\\Lobby_bg.png";
const char kButtons[] = ".\\Textures\\Lobby_btn.png";
const char kPageButtons[] = ".\\Textures\\ui_lobby_button.png";
const char kPasswordPicture[] = ".\\Textures\\P_password.png";
const char kPopButton[] = "ui_pop_button.png";
const char kPopCells[] = "P_gameend.png";
const char kBottomPicture[] = "Bottom.png";

const int kFirstMusic = 30;
const int kMusicTracks = 4;
const int kClickSound = 45;
const float kChatExpirySeconds = 10.0f;
const int kEnter = 13;
const int kPasswordCharacters = 8;
const int kNoticeBox = 1;

// Network events the lobby acts on.
const int kEventRoomPage = 8004;
const int kEventRoomChanged = 8705;
const int kEventEnterResult = 8013;
const int kEventEnterResultB = 8194;
const int kEventClearList = 8022;
const int kEventInvitation = 9020;
const int kEventMessengerChat = 9022;
const int kEventUserList = 9050;

// Row geometry: row r lies at y = 170 + 37 r.
const float kRowTop = 170, kRowStep = 37, kRowLeft = 229, kRowWidth = 562, kRowHeight = 28;
const D3DCOLOR kWhite = 0xFFFFFFFF;
const D3DCOLOR kPasswordColor = 0xFFFFF600;

// The cells of the lobby's pictures, as the data kit draws them.
const __KZRECT kBackgroundCell = {0, 0, 1024, 768};
const float kBackgroundDepth = 1.0f;
const __KZRECT kHoverCell = {0, 780, 562, 808};
const __KZRECT kBottomCell = {0, 260, 1024, 426};  // the bar's rows, as the common frame draws them
const __KZRECT kLockedCell = {200, 760, 230, 786};
const __KZRECT kOpenCell = {230, 760, 260, 786};
const __KZRECT kDecorationCells[4] = {
    {560, 320, 696, 360}, {560, 364, 696, 404}, {560, 408, 696, 448}, {560, 452, 696, 492}};
const __KZRECT kPasswordCell = {0, 0, 350, 200};
const LONG kDigitWidth = 14, kDigitHeight = 20, kDigitTop = 760;

__KZRECT DigitCell(int digit) {
  return __KZRECT{kDigitWidth * digit, kDigitTop, kDigitWidth * (digit + 1), kDigitTop + kDigitHeight};
}

float RowY(int row) { return kRowTop + kRowStep * static_cast<float>(row); }

GameClient* Client() { return g_pGameClient; }

}  // namespace

LobbyScene::LobbyScene() : BaseModule(MODULE_LOBBY, "Lobby") { dialogPointer = kDialogDropsPointer; }

LobbyScene::~LobbyScene() = default;

int NewLobbyScene(LobbyScene** out) {
  auto* lobby = new (std::nothrow) LobbyScene();
  if (lobby == nullptr) return 0;
  *out = lobby;
  return 1;
}

Module* CreateLobbyScene() {
  LobbyScene* lobby = nullptr;
  if (!NewLobbyScene(&lobby)) return nullptr;
  if (!lobby->Enter()) {
    lobby->Release();
    return nullptr;
  }
  return lobby;
}

zyvUIComponent* LobbyScene::ControlAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < ownedWidgets.size() ? ownedWidgets[index] : nullptr;
}

zyvUICButton* LobbyScene::ButtonAt(int index) const {
  zyvUIComponent* control = ControlAt(index);
  return control != nullptr && control->IsKindOf(&classzyvUICButton) ? static_cast<zyvUICButton*>(control) : nullptr;
}

bool LobbyScene::CreateDialogOpen() const { return Visible(ControlAt(kCreatePanel)); }

bool LobbyScene::PasswordDialogOpen() const { return Visible(ControlAt(kPasswordDialog)); }

MessengerWindow* LobbyScene::Messenger() const { return HostedMessenger(*this); }

WideString LobbyScene::Text(const char* key) const {
  return texts != nullptr ? texts->GetText(kSection, key) : WideString();
}

void LobbyScene::ShowNotice(const char* key, int command_id) { ShowMessage(Text(key).text, 1, command_id); }

// ---- load and unload ----

void LobbyScene::OnLoad() {
  // The screen cannot run without its messenger: its load fails then.
  if (!OpenMessenger()) {
    FailLoad();
    return;
  }
  // The base makes its table only after this step; the lobby's texts are needed now.
  if (texts == nullptr) {
    texts = new TextTable();
    texts->LoadCommons();
  }
  texts->LoadSection(kSection);
  BuildControls();
  BuildRows();
  BuildChat();
  StartMusic();
  GameClient* client = Client();
  SetStateOf(ControlAt(kNormalTab), kButtonDisabled);
  SetStateOf(ControlAt(kFirstOptionMark + 3), kButtonDisabled);
  const bool push = EnteredRoomKind() == 2;
  m_nKindTab = push ? 2 : 1;
  if (push) {
    SetStateOf(ControlAt(kPushTab), kButtonDisabled);
    SetStateOf(ControlAt(kNormalTab), kButtonNormal);
  }
  ShowAll({ControlAt(kNormalDecoration), ControlAt(kNormalDecoration + 1)}, !push);
  ShowAll({ControlAt(kPushDecoration), ControlAt(kPushDecoration + 1)}, push);
  m_nListOption = client != nullptr ? client->Lobby().Records().roomListOption : 0;
  RequestPage(0);
  for (int option = 0; option < 4; ++option)
    SetStateOf(ControlAt(kFirstOptionMark + option), option == m_nListOption ? kButtonDisabled : kButtonNormal);
  if (m_nListOption == 1) RequestPage(0);
  RequestUserList();
}

void LobbyScene::BuildControls() {
  const __KZRECT whole = kBackgroundCell;
  // Behind the common frame's title, which the frame draws after the screen with the
  // depth test on.
  zyvUIComponent* background = MakePicture(0, 0, 1024, 768, kLobbyArchive, kBackgroundPicture, whole);
  background->SetDepth(kBackgroundDepth);
  ownedWidgets.push_back(background);
  ownedWidgets.push_back(MakePicture(0, 602, 1024, 166, kLobbyCommons, kBottomPicture, kBottomCell));
  zyvUIComponent* users = MakeText(860, 150, 100, 415, font, kWhite);
  users->SetTextFormat(0);
  ownedWidgets.push_back(users);
  // The channel marks line up right of the frame's location title (350 wide), over the list.
  for (int option = 0; option < 4; ++option)
    ownedWidgets.push_back(
        MakeButton(354.0f + 118 * option, 80, 116, 77, kLobbyArchive, kButtons, Row(0, 77 * option, 116, 77)));
  for (int tab = 0; tab < 2; ++tab)
    ownedWidgets.push_back(
        MakeButton(60, 170.0f + 140 * tab, 136, 130, kLobbyArchive, kButtons, Row(0, 320 + 130 * tab, 136, 130)));
  for (int i = 0; i < 4; ++i)
    ownedWidgets.push_back(
        MakePicture(60, 460.0f + 44 * (i % 2), 136, 40, kLobbyArchive, kButtons, kDecorationCells[i]));
  for (int quick = 0; quick < 2; ++quick)
    ownedWidgets.push_back(
        MakeButton(229.0f + 106 * quick, 424, 100, 44, kLobbyArchive, kButtons, Row(0, 600 + 44 * quick, 100, 44)));
  ownedWidgets.push_back(MakeButton(615, 424, 176, 44, kLobbyArchive, kButtons, Row(0, 700, 176, 44)));
  ownedWidgets.push_back(MakeButton(445, 424, 40, 30, kLobbyArchive, kPageButtons, Row(0, 0, 40, 30)));
  ownedWidgets.push_back(MakeButton(539, 424, 40, 30, kLobbyArchive, kPageButtons, Row(0, 30, 40, 30)));
  for (int i = 0; i < 3; ++i) {
    const __KZRECT cell = DigitCell(i == 2 ? 1 : 0);
    ownedWidgets.push_back(MakePicture(491.0f + 14 * i, 429, 14, 20, kLobbyArchive, kButtons, cell));
  }
  BuildCreateDialog();
  const float px = (1024 - 350) / 2.0f, py = (768 - 200) / 2.0f;
  ownedWidgets.push_back(MakePicture(px, py, 350, 200, kLobbyArchive, kPasswordPicture, kPasswordCell));
  ownedWidgets.push_back(MakeText(px + 120, py + 80, 110, 25, font, kPasswordColor));
  // The OK button's picture shows when it rests; its other states are cells of the
  // common end-of-game dialog.
  auto* ok = new zyvUICButton();
  const __KZRECT rest{0, 0, 113, 30}, none{0, 0, 0, 0};
  ok->CreateFrame(px + 118, py + 140, 113, 30, 0.8f, kLobbyCommons, kPopButton, &rest, 1);
  ok->LoadTextures(kLobbyCommons, "", kPopCells, kPopCells, "", "");
  ok->SetStateRects(rest, __KZRECT{360, 0, 473, 30}, __KZRECT{360, 30, 473, 60}, none, none);
  ok->m_bBlend = 1;
  ownedWidgets.push_back(ok);
  // The controls are made hidden: the lobby's own show, its dialogs wait.
  for (int i = 0; i < kControlCount; ++i) Show(ControlAt(i), i < kCreatePanel);
}

void LobbyScene::BuildRows() {
  m_pHoverBar = MakePicture(kRowLeft, kRowTop, kRowWidth, kRowHeight, kLobbyArchive, kBackgroundPicture, kHoverCell);
  Show(m_pHoverBar, 0);
  for (int r = 0; r < kRows; ++r) {
    const float y = RowY(r);
    m_pRowLock[r] = MakePicture(246, y + 1, 30, 26, kLobbyArchive, kButtons, kOpenCell);
    m_pRowName[r] = MakeText(290, y, 190, kRowHeight, font, kWhite);
    m_pRowType[r] = MakeText(480, y, 80, kRowHeight, font, kWhite);
    m_pRowMap[r] = MakeText(560, y, 100, kRowHeight, font, kWhite);
    m_pRowPlayers[r] = MakeText(660, y, 60, kRowHeight, font, kWhite);
    m_pRowState[r] = MakeText(720, y, 70, kRowHeight, font, kWhite);
    m_pRowHitArea[r] = MakeText(kRowLeft, y, kRowWidth, kRowHeight, font, kWhite);
    m_aRowCache[r].row = r;
  }
  HideRows();
}

void LobbyScene::StartMusic() {
  if (g_pSoundManager == nullptr) return;
  m_nMusicTrack = GameRandom() % kMusicTracks;
  if (g_pSoundManager->IsPlaying(kFirstMusic + m_nMusicTrack)) m_nMusicTrack = (m_nMusicTrack + 1) % kMusicTracks;
  g_pSoundManager->Load(kFirstMusic + m_nMusicTrack, 0, 0, 1);
  g_pSoundManager->Play(kFirstMusic + m_nMusicTrack, nullptr, nullptr, 1);
  g_pSoundManager->Load(kClickSound, 0, 0, 0);
}

void LobbyScene::OnUnload() {
  if (g_pSoundManager != nullptr) g_pSoundManager->Stop(kFirstMusic + m_nMusicTrack);
  UIDestroy(&m_pChatInput);
  for (zyvUIComponent*& line : m_pChatLine) UIDestroy(&line);
  UIDestroy(&m_pPlayersCombo);
  UIDestroy(&m_pTimeCombo);
  UIDestroy(&m_pHoverBar);
  for (int r = 0; r < kRows; ++r) {
    for (zyvUIComponent** part : {&m_pRowState[r], &m_pRowName[r], &m_pRowMap[r], &m_pRowType[r], &m_pRowPlayers[r],
                                  &m_pRowLock[r], &m_pRowHitArea[r]})
      UIDestroy(part);
  }
}

// ---- rows and pages ----

void LobbyScene::SetRoomRow(int row, int mode, int kind, const WideString& name, int locked, int players,
                            int maxPlayers, int state, int map) {
  if (row < 0 || row >= kRows) return;
  m_aRowCache[row] = RoomListRow{row, mode, kind, name, locked, players, maxPlayers, state, map};
  if (state == 0) {
    ShowAll({m_pRowState[row], m_pRowName[row], m_pRowMap[row], m_pRowType[row], m_pRowPlayers[row], m_pRowLock[row],
             m_pRowHitArea[row]},
            0);
    return;
  }
  if (state > 3 || state < 0) return;
  const RoomRowTexts shown = RoomRowTextsFor(mode, kind, players, maxPlayers, state, map);
  m_pRowLock[row]->SetTextureRect(locked != 0 ? kLockedCell : kOpenCell);
  SetText(m_pRowName[row], name);
  SetText(m_pRowType[row], Text(shown.typeKey.c_str()));
  SetText(m_pRowMap[row], shown.mapKey.empty() ? WideString(shown.mapLiteral.c_str()) : Text(shown.mapKey.c_str()));
  SetText(m_pRowPlayers[row], WideString(shown.players.c_str()));
  SetText(m_pRowState[row], Text(shown.stateKey.c_str()));
  ShowAll({m_pRowState[row], m_pRowName[row], m_pRowMap[row], m_pRowType[row], m_pRowPlayers[row], m_pRowLock[row],
           m_pRowHitArea[row]},
          1);
}

void LobbyScene::HideRows() {
  for (int r = 0; r < kRows; ++r)
    ShowAll(
        {m_pRowState[r], m_pRowName[r], m_pRowMap[r], m_pRowType[r], m_pRowPlayers[r], m_pRowLock[r], m_pRowHitArea[r]},
        0);
}

void LobbyScene::ResetRoomList() {
  GameClient* client = Client();
  if (client == nullptr || client->Lobby().Records().roomList.empty()) return;
  for (int i = 0; i < 3; ++i) ControlAt(kFirstDigit + i)->SetTextureRect(DigitCell(i == 2 ? 1 : 0));
  m_nPage = 0;
  HideRows();
}

void LobbyScene::ShowPage() {
  GameClient* client = Client();
  if (client == nullptr || client->Lobby().Records().roomList.empty()) return;
  const std::vector<RoomRecord>& rooms = client->Lobby().Records().roomList;
  for (int r = 0; r < kRows; ++r) {
    if (static_cast<size_t>(r) >= rooms.size()) {
      SetRoomRow(r, 0, 0, WideString(), 0, 0, 0, 0, 0);
      continue;
    }
    const RoomRecord& room = rooms[static_cast<size_t>(r)];
    if (room.kind != m_nKindTab) continue;
    SetRoomRow(r, room.mode, room.kind, WideString(RoomNameBytes(room.title).c_str()), room.locked, room.players,
               room.maxPlayers, room.state, room.map);
  }
  m_nPage = client->Lobby().Records().roomListPage;
  int digits[3];
  PageDigits(m_nPage, digits);
  for (int i = 0; i < 3; ++i) ControlAt(kFirstDigit + i)->SetTextureRect(DigitCell(digits[i]));
}

void LobbyScene::RenderRoomRows(float dt) {
  if (Visible(m_pHoverBar)) m_pHoverBar->Render(dt);
  for (int r = 0; r < kRows; ++r) {
    if (m_aRowCache[r].map == 0) continue;
    for (zyvUIComponent* part :
         {m_pRowLock[r], m_pRowName[r], m_pRowType[r], m_pRowMap[r], m_pRowPlayers[r], m_pRowState[r]})
      if (Visible(part)) part->Render(dt);
  }
}

void LobbyScene::RequestPage(int page) {
  if (Client() != nullptr)
    Client()->Lobby().SendMsg8114(static_cast<BYTE>(m_nListOption), static_cast<BYTE>(m_nKindTab),
                                  static_cast<BYTE>(page));
}

void LobbyScene::SelectTab(int kind) {
  m_nKindTab = kind;
  SetStateOf(ControlAt(kNormalTab), kind == 1 ? kButtonDisabled : kButtonNormal);
  SetStateOf(ControlAt(kPushTab), kind == 2 ? kButtonDisabled : kButtonNormal);
  m_nPage = 0;
  RequestPage(0);
  ShowAll({ControlAt(kNormalDecoration), ControlAt(kNormalDecoration + 1)}, kind == 1);
  ShowAll({ControlAt(kPushDecoration), ControlAt(kPushDecoration + 1)}, kind == 2);
  ResetRoomList();
}

void LobbyScene::PressQuickButton(int which) {
  zyvUICButton* button = ButtonAt(kQuickButtonA + which);
  if (button == nullptr || button->m_fCooldown > 0 || Client() == nullptr) return;
  if (which == 0)
    Client()->Lobby().SendMsg8112(static_cast<BYTE>(m_nKindTab));
  else
    Client()->Lobby().SendMsg8018(static_cast<BYTE>(m_nKindTab));
  button->m_fCooldown = 2.0f;
}

// ---- joining ----

void LobbyScene::OnRowDoubleClick(float x, float y) {
  GameClient* client = Client();
  if (client == nullptr) return;
  const std::vector<RoomRecord>& rooms = client->Lobby().Records().roomList;
  for (int r = 0; r < kRows; ++r) {
    if (!Visible(m_pRowHitArea[r]) || !m_pRowHitArea[r]->HitTest(x, y)) continue;
    switch (DecideJoin(rooms, r, m_nKindTab)) {
      case JoinAction::kRoomInfo:
        ShowNotice("ERRoomInfo", kJoinBoxId);
        break;
      case JoinAction::kRoomNumber:
        ShowNotice("ERRoomNum", kJoinBoxId);
        break;
      case JoinAction::kSend:
        client->Lobby().SendJoinRoom(rooms[static_cast<size_t>(r)].number, nullptr, 1);
        break;
      case JoinAction::kAskPassword:
        m_nSelectedRoom = rooms[static_cast<size_t>(r)].number;
        ShowPasswordDialog(1);
        break;
      case JoinAction::kPlaying:
        ShowNotice("Playing", kJoinBoxId);
        break;
      case JoinAction::kFull:
        ShowNotice("RIRoomFull", kJoinBoxId);
        break;
    }
    return;
  }
}

void LobbyScene::ShowPasswordDialog(int show) {
  ShowAll({ControlAt(kPasswordDialog), ControlAt(kPasswordEntry), ControlAt(kPasswordOk)}, show);
  if (show) {
    SetText(ControlAt(kPasswordEntry), WideString());
    LobbyTakeEntry(LobbyEditWindow(app), kPasswordCharacters);
    caret.Restart();
  } else {
    LobbyReleaseEntry();
  }
}

void LobbyScene::JoinWithPassword(bool by_enter) {
  ShowPasswordDialog(0);
  const std::string password = LobbyEntryBytes(LobbyEditWindow(app), kPasswordCharacters);
  if (password.empty()) {
    ShowNotice(by_enter ? "EmptyName" : "EmptyPass", messageCommand);
    return;
  }
  if (Client() != nullptr) Client()->Lobby().SendJoinRoom(m_nSelectedRoom, password.c_str(), 1);
}

void LobbyScene::OnEnterResult() {
  if (Client()->Lobby().TakeRoomRefusal()) {
    ShowNotice("ERInvalidRoom", kNoticeBox);
    return;
  }
  SendMessengerStatus();
}

int LobbyScene::EnteredRoomKind() const { return Client() != nullptr ? Client()->Lobby().EnteredRoomKind() : 0; }

// ---- frame ----

void LobbyScene::OnUpdate(float dt) {
  GameClient* client = Client();
  PollUserList(dt);
  if (client != nullptr && client->Lobby().TakeReturnToLobby()) ShowNotice("RIRoomOut", kNoticeBox);
  if (client != nullptr && client->Lobby().TakePresentNotice()) ShowNotice("RecvPresent", kNoticeBox);
  if (client != nullptr && client->Lobby().Records().roomListEmptied) {
    HideRows();
    client->Lobby().Records().roomListEmptied = 0;
  }
  ShowArrivedUserList();
  UpdateTextEntry();
}

void LobbyScene::OnRender(float dt) {
  RenderRoomRows(dt);
  for (zyvUIComponent* line : m_pChatLine)
    if (Visible(line)) line->Render(dt);
  m_fChatExpiry += dt;
  if (m_fChatExpiry >= kChatExpirySeconds) AddChatLine(nullptr, 0);
  for (size_t i = 0; i < ownedWidgets.size(); ++i) {
    zyvUIComponent* control = ownedWidgets[i];
    if (i == static_cast<size_t>(kCreatePanel)) VYRTurnZBuffer(0);
    if (Visible(control)) control->Render(dt);
  }
  VYRTurnZBuffer(1);
  ResetRenderStates();
  RenderTextFields();
  RenderCombos(dt);
}

// The combos are the create-room dialog's, drawn over the screen as its other controls
// are; an open list lies over the combo below it.
void LobbyScene::RenderCombos(float dt) {
  zyvUICCombo* order[2] = {m_pPlayersCombo, m_pTimeCombo};
  if (m_pPlayersCombo != nullptr && m_pPlayersCombo->m_bOpen) std::swap(order[0], order[1]);
  VYRTurnZBuffer(0);
  for (zyvUICCombo* combo : order)
    if (Visible(combo)) combo->Render(dt);
  VYRTurnZBuffer(1);
}

// The list area of the background lets the rows drawn before it through, onto the
// frame's clear colour: black, whatever an earlier screen left.
void LobbyScene::ResetRenderStates() {
  VYRSetBackgroundColor(0xFF000000u);
  VYRTurnLighting(0);
  VYRTurnFog(0);
  VYRSetDefaultTransform();
}

void LobbyScene::OnCommand(int command_id, int confirmed) {
  if (command_id != kQuitCommand || !confirmed) return;
  QuitGame();
}

// ---- events ----

int LobbyScene::OnNetEvent(int code) {
  if (BaseModule::OnNetEvent(code)) return 1;
  if (Client() == nullptr) return 0;
  switch (code) {
    case kEventRoomPage:
    case kEventRoomChanged:
      ShowPage();
      return 1;
    case kEventEnterResult:
    case kEventEnterResultB:
      OnEnterResult();
      return 1;
    case kEventClearList:
      HideRows();
      return 1;
    case kEventInvitation:
      OnInvitation();
      return 1;
    case kEventMessengerChat:
      ShowWhisper();
      return 1;
    case kEventUserList:
      // Shown by the arrival flag: the list's code reaches the screen only when nothing
      // came after it in its frame.
      return 0;
    default:
      return 0;
  }
}

int LobbyScene::OnOtherEvent(const VYREVENT& event) {
  if (event.code == WM_KEYDOWN) return OnEnterKey(event);
  if (event.code != WM_LBUTTONDBLCLK || dialogOpen || CreateDialogOpen() || PasswordDialogOpen()) return 0;
  OnRowDoubleClick(static_cast<float>(event.a), static_cast<float>(event.b));
  return 1;
}

int LobbyScene::OnEnterKey(const VYREVENT& event) {
  if (EventKey(event) != kEnter) return 0;
  if (CreateDialogOpen())
    CreateRoom();
  else if (PasswordDialogOpen())
    JoinWithPassword(true);
  else
    SendChatLine();
  return 1;
}

int LobbyScene::OnMove(float x, float y) {
  if (CreateDialogOpen()) {
    int taken = 0;
    for (int i = kCreateOk; i <= kPasswordSwitch; ++i)
      if (ButtonAt(i) != nullptr && Visible(ButtonAt(i))) taken |= ButtonAt(i)->OnMouseMove(x, y);
    if (Visible(m_pPlayersCombo)) taken |= m_pPlayersCombo->OnMouseMove(x, y);
    if (Visible(m_pTimeCombo)) taken |= m_pTimeCombo->OnMouseMove(x, y);
    return taken;
  }
  if (PasswordDialogOpen()) return ButtonAt(kPasswordOk)->OnMouseMove(x, y);
  int hovered = -1;
  for (int r = 0; r < kRows && hovered < 0; ++r)
    if (Visible(m_pRowHitArea[r]) && m_pRowHitArea[r]->HitTest(x, y)) hovered = r;
  Show(m_pHoverBar, hovered >= 0);
  if (hovered >= 0) m_pHoverBar->SetPosition(kRowLeft, RowY(hovered));
  for (int i = 1; i < kControlCount; ++i) {
    zyvUICButton* button = ButtonAt(i);
    if (button != nullptr && Visible(button) && button->OnMouseMove(x, y)) return 1;
  }
  return 0;
}

int LobbyScene::OnPress(float x, float y) {
  if (CreateDialogOpen()) return CreateDialogPress(x, y);
  if (PasswordDialogOpen()) return ButtonAt(kPasswordOk)->OnLButtonDown(x, y);
  for (int i = 0; i < kControlCount; ++i) {
    zyvUICButton* button = ButtonAt(i);
    if (button != nullptr && Visible(button) && button->OnLButtonDown(x, y)) return 1;
  }
  return 0;
}

int LobbyScene::OnRelease(float x, float y) {
  if (PasswordDialogOpen()) {
    if (!ButtonAt(kPasswordOk)->OnLButtonUp(x, y)) return 0;
    JoinWithPassword(false);
    return 1;
  }
  if (CreateDialogOpen()) return CreateDialogRelease(x, y);
  int clicked = -1;
  for (int i = 0; i < kControlCount && clicked < 0; ++i) {
    zyvUICButton* button = ButtonAt(i);
    if (button != nullptr && Visible(button) && button->OnLButtonUp(x, y)) clicked = i;
  }
  switch (clicked) {
    case kNormalTab:
      SelectTab(1);
      break;
    case kPushTab:
      SelectTab(2);
      break;
    case kQuickButtonA:
    case kQuickButtonB:
      PressQuickButton(clicked - kQuickButtonA);
      break;
    case kCreateButton:
      ShowCreateRoomDialog(1);
      break;
    case kPreviousPage:
      if (m_nPage > 0) RequestPage(m_nPage - 1);
      break;
    case kNextPage:
      RequestPage(m_nPage + 1);
      break;
    case kCreateCancel:
      CloseCreateDialog();
      break;
    default:
      break;
  }
  return clicked >= 0;
}
