#include "hud/zyvresultscene.h"

#include <cstdio>

#include "hud/hudwidgets.h"
#include "net/gameclient.h"
#include "net/msgmatch.h"
#include "shell/application.h"
#include "shell/gamerandom.h"
#include "shell/leveltables.h"
#include "shell/soundmanager.h"
#include "shell/statictables.h"
#include "shell/textentry.h"
#include "shell/texttable.h"

namespace {

const char* const kBingoPicture = ".\\Textures\\ui_bingoBg.png";
const D3DCOLOR kBlack = 0xFF000000;
const DWORD kWrapped = 0x1e;
// The prize line's column is narrower than its longer texts ("You won 100 experience!"):
// they break at words, and stand at the column's foot as the comment beside them does.
const DWORD kWrappedLeft = DT_LEFT | DT_BOTTOM | DT_WORDBREAK;
const int kChatLimit = 30;
const int kChatRead = 128;
const float kLongestFrame = 0.1f;
const float kChatLineSeconds = 10.0f;
const int kLocationRoom = 5;
const int kLocationLobby = 4;
const int kLocationLeavable = 10;
// The grade medal's place in the control list.
const size_t kMedalControl = 11;

__KZRECT Whole() { return __KZRECT{0, 0, 1024, 768}; }

zyvUIComponent* ResultPicture(float x, float y, float width, float height, const __KZRECT& source) {
  return MakeHudPicture(kResultArchive, kResultButtons, x, y, width, height, 1.0f, &source);
}

void SetNumberText(zyvUIComponent* control, const char* format, long long first, long long second = 0) {
  char text[64];
  snprintf(text, sizeof(text), format, first, second);
  SetHudText(control, text);
}

}  // namespace

const char* ResultMapPicture(int mapNumber) {
  switch (mapNumber) {
    case 5:
    case 6:
      return ".\\Textures\\ui_result_map_treasure.jpg";
    case 8:
    case 9:
    case 10:
      return ".\\Textures\\ui_result_map_ghost.jpg";
    case 11:
    case 12:
    case 13:
      return ".\\Textures\\ui_result_map_ice.jpg";
    case 14:
    case 15:
      return ".\\Textures\\ui_result_map_toy.jpg";
    default:
      return ".\\Textures\\ui_result_map_temple.jpg";
  }
}

bool ResultTitleRect(int kind, __KZRECT* out) {
  static const __KZRECT kTitles[9] = {{740, 572, 882, 644},  {740, 644, 882, 716},  {740, 716, 882, 788},
                                      {882, 572, 1023, 644}, {882, 644, 1023, 716}, {882, 716, 1023, 788},
                                      {740, 500, 882, 572},  {882, 500, 1023, 572}, {740, 788, 882, 860}};
  if (kind < 1 || kind > 9) return false;
  *out = kTitles[kind - 1];
  return true;
}

__KZRECT ResultMedalRect(int score) {
  int grade = score / 100;
  if (grade < 0) grade = 0;
  if (grade > 2) grade = 2;
  const LONG top = 160 + 112 * grade;
  return __KZRECT{750, top, 875, top + 112};
}

GameClient* ResultClient() { return g_pGameClient; }

zyvResultScene::zyvResultScene()
    : BaseModule(MODULE_RESULT, "Result"),
      m_pChatLine{},
      m_pChatInput(nullptr),
      m_pModelView(nullptr),
      m_pWinBadge(nullptr),
      m_pContinueButton(nullptr),
      m_nChatLines(0),
      m_fChatTime(0),
      m_pBingoBoard(nullptr),
      m_pComment(nullptr),
      m_pComment2(nullptr),
      m_pCountdown(nullptr),
      m_anBingo{},
      m_nHoverCell(-1),
      m_nPressCell(-1),
      m_fPickTime(0),
      m_fAnswerTime(0),
      m_bPicked(0),
      m_bAnswered(0),
      m_nStep(0),
      m_nState(0),
      m_nTeamMode(0),
      m_nRoomKind(0),
      m_nResultKind(0),
      m_bLevelUp(0),
      m_nMembers(0),
      m_bLeft(0) {}

zyvResultScene::~zyvResultScene() = default;

Module* CreateResultScene() { return MakeModule<zyvResultScene>(); }

void zyvResultScene::PlaySound(int id, int music) const {
  if (g_pSoundManager != nullptr) g_pSoundManager->Play(id, nullptr, nullptr, music);
}

// ---- loading ----

void zyvResultScene::OnLoad() {
  if (g_pSoundManager != nullptr) g_pSoundManager->ClearDeferredLoads();
  texts = new TextTable();
  texts->LoadCommons();
  texts->LoadSection("Result");
  GameClient* client = ResultClient();
  int map_number = 0;
  if (client != nullptr) {
    m_nTeamMode = client->Session().ownRecord.room.roomMode;
    m_nRoomKind = client->Session().ownRecord.room.gameKind;
    m_nMembers = static_cast<unsigned>(client->Session().ownRecord.room.memberCount);
    map_number = client->Session().ownRecord.room.mapIndex;
    m_Own = ReadResultRecord(client->Session().ownRecord.user);
  }
  LoadSummary(m_Own, map_number);
  if (client != nullptr) LoadFigure(client->Session().ownRecord.user.profile);
  LoadRows();
  const __KZRECT normal{750, 70, 863, 100};
  m_pContinueButton = MakeHudButton(kResultArchive, kResultButtons, 554, 580, 113, 30, 1.0f, &normal, &normal,
                                    __KZRECT{750, 100, 863, 130}, __KZRECT{750, 130, 863, 160});
  ShowHud(m_pContinueButton, false);
  LoadBingo();
  LoadChat();
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(kResultMusic, 0, 0, 1);
    PlaySound(kResultMusic, 1);
    for (int id : {kRevealMusic, kRevealSound, kPreloadedSound, kMarkSound, kHoverSound, kBlinkSound, kCountdownSound,
                   kCountdownOverSound})
      g_pSoundManager->Load(id, 0, 0, id == kRevealMusic);
  }
}

void zyvResultScene::LoadSummary(const ResultRecord& own, int mapNumber) {
  const __KZRECT whole = Whole();
  const __KZRECT map_source{0, 0, 1023, 767};
  ownedWidgets.push_back(
      MakeHudPicture(kResultArchive, ResultMapPicture(mapNumber), 0, 0, 1024, 768, 1.0f, &map_source));
  ownedWidgets.push_back(MakeHudPicture(kResultArchive, ".\\Textures\\Result_bg.png", 0, 0, 1024, 768, 1.0f, &whole));

  __KZRECT source{};
  const int title = ResultTitleKind(m_nTeamMode, own.rank, own.team, own.winningTeam);
  const bool has_title = ResultTitleRect(title, &source);
  ownedWidgets.push_back(ResultPicture(40, 127, 142, 72, source));
  ShowHud(ownedWidgets.back(), has_title);
  const bool has_mark = RankMarkRect(own.level, &source);
  ownedWidgets.push_back(MakeHudPicture(kCommonsArchive, kRankMarkPicture, 80, 490, 30, 30, 1.0f, &source));
  ShowHud(ownedWidgets.back(), has_mark);

  auto text = [this](float x, float y, float width, float height, D3DCOLOR color, DWORD format) {
    ownedWidgets.push_back(MakeHudText(x, y, width, height, 1.0f, font, color, format));
    return ownedWidgets.back();
  };
  SetHudText(text(110, 495, 130, 25, kHudWhite, kHudCentred), own.name);
  SetNumberText(text(110, 522, 50, 28, kHudYellow, kHudLeft), "+%03lld", own.expGained);
  zyvUIComponent* experience = text(160, 522, 90, 28, kHudWhite, kHudRight);
  if (own.level >= kLowestLevel && own.level <= kHighestLevel) {
    SetNumberText(experience, "%lld / %lld", static_cast<int>(own.totalExp - LevelExpTable.start[own.level]),
                  LevelExpTable.span[own.level]);
  }
  SetNumberText(text(110, 550, 50, 28, kHudYellow, kHudLeft), "+%03lld", own.moneyGained);
  SetNumberText(text(160, 550, 90, 28, kHudWhite, kHudRight), "%lld", static_cast<int>(own.totalMoney));
  SetNumberText(text(110, 579, 50, 28, kHudYellow, kHudLeft), "+%03lld", own.killsGained);
  SetNumberText(text(160, 579, 90, 25, kHudWhite, kHudRight), "%lld", own.totalKills);

  source = {560, 860, 684, 910};
  m_pWinBadge = ResultPicture(0, 0, 124, 50, source);
  ShowHud(m_pWinBadge, false);
  if (m_nRoomKind == 2) {
    const bool team0 = own.teamValue[0] >= 7;
    m_pWinBadge->SetPosition(744, team0 ? 504 : 332);
    ShowHud(m_pWinBadge, team0 || own.teamValue[1] >= 7);
  }
  ownedWidgets.push_back(ResultPicture(180, 120, 125, 125, ResultMedalRect(own.score)));
  ShowHud(ownedWidgets.back(), false);
  const bool push_teams = m_nRoomKind + m_nTeamMode - 2 >= 2;
  ownedWidgets.push_back(
      ResultPicture(279, 200, 710, 27, push_teams ? __KZRECT{0, 484, 710, 511} : __KZRECT{0, 453, 710, 480}));
  if (m_nTeamMode == 1 && m_nRoomKind == 1) {
    for (int k = 0; k < zyvResultCInfo::kSlotCount; ++k)
      ownedWidgets.push_back(ResultPicture(279, zyvResultCInfo::SlotY(k), 710, 50, __KZRECT{0, 0, 710, 50}));
  } else if (m_nTeamMode == 2 && (m_nRoomKind == 1 || m_nRoomKind == 2)) {
    const bool push = m_nRoomKind == 2;
    ownedWidgets.push_back(
        ResultPicture(279, 232, 710, 162, push ? __KZRECT{0, 520, 710, 690} : __KZRECT{0, 110, 710, 272}));
    ownedWidgets.push_back(
        ResultPicture(279, 400, 710, 162, push ? __KZRECT{0, 690, 710, 860} : __KZRECT{0, 280, 710, 442}));
  }
}

void zyvResultScene::LoadRows() {
  GameClient* client = ResultClient();
  if (client == nullptr) return;
  bool taken[zyvResultCInfo::kSlotCount] = {};
  const size_t players = std::min<size_t>(m_nMembers, client->Session().members.size() + 1);
  for (size_t i = 0; i < players; ++i) {
    const UserRecord& user = i == 0 ? client->Session().ownRecord.user : client->Session().members[i - 1].user;
    const ResultRecord record = ReadResultRecord(user);
    int level_up = 0;
    if (i < MatchRecords::kLevelUpEntries) {
      level_up = client->Match().Records().levelUpFlags[i];
      client->Match().Records().levelUpFlags[i] = 0;
    }
    if (i == 0) m_bLevelUp = level_up;
    int slot = m_nTeamMode == 2 ? (record.team == 1 ? 0 : 3) : record.rank - 1;
    // A rank without a row, or a full table, leaves the player without a row.
    if (slot < 0 || slot >= zyvResultCInfo::kSlotCount) continue;
    while (slot < zyvResultCInfo::kSlotCount && taken[slot]) ++slot;
    if (slot >= zyvResultCInfo::kSlotCount) continue;
    taken[slot] = true;
    if (i == 0) ownedWidgets.push_back(ResultPicture(260, 230.0f + 56.0f * slot, 747, 54, __KZRECT{0, 52, 747, 106}));
    auto* row = new zyvResultCInfo();
    row->Init(record, slot, m_nTeamMode, m_nRoomKind, level_up, i == 0);
    m_vecPanels.push_back(row);
  }
}

void zyvResultScene::LoadBingo() {
  const __KZRECT whole = Whole();
  m_pBingoBoard = MakeHudPicture(kResultArchive, kBingoPicture, 0, 0, 1024, 768, 0.5f, &whole);
  ShowHud(m_pBingoBoard, false);
  GameClient* client = ResultClient();
  if (client != nullptr) {
    for (const INT* pair : client->Match().Records().eventTable) {
      if (pair[1] != 0 && pair[0] >= 0 && pair[0] < kCells) m_anBingo[pair[0]] = pair[1];
    }
  }
  m_pComment = MakeHudText(620, 230, 350, 100, 0.5f, font, kBlack, kWrapped);
  SetHudText(m_pComment, texts->GetText("Result", "Comment1"));
  m_pComment2 = MakeHudText(620, 242, 108, 100, 0.5f, font, 0xFFFFC800, kWrappedLeft);
  SetHudText(m_pComment2, texts->GetText("Result", "Comment11"));
  ShowHud(m_pComment2, false);
  for (int i = 0; i < kCells; ++i) {
    const int v = m_anBingo[i];
    const __KZRECT source = v >= 1 ? __KZRECT{65 * v - 65, 870, 65 * v - 1, 935} : __KZRECT{0, 0, 0, 0};
    m_vecBingoCells.push_back(MakeHudPicture(kResultArchive, kBingoPicture, 178.0f + 66 * (i % 5),
                                             220.0f + 66 * (i / 5), 65, 65, 0.5f, &source));
  }
  const __KZRECT countdown{720, 780, 800, 860};
  m_pCountdown = MakeHudPicture(kResultArchive, kBingoPicture, 568, 352, 80, 80, 0.5f, &countdown);
}

void zyvResultScene::LoadChat() {
  m_pChatInput = MakeHudText(15, 160, 246, 20, 0.8f, font, kBlack, kHudLeft);
  m_pChatInput->m_dwEffectColor = kBlack;
  m_pChatInput->SetFont(font, kHudWhite, 0, 0);
  BeginTextEntry(app != nullptr ? app->EditWindow() : nullptr, kChatLimit);
  for (int k = 0; k < kChatLines; ++k) {
    m_pChatLine[k] = MakeHudText(15, 20.0f + 20 * k, 330, 20, 0.8f, font, kBlack, kHudLeft);
    m_pChatLine[k]->m_dwEffectColor = 0xFFF0F0F0;
  }
}

void zyvResultScene::OnUnload() {
  delete texts;
  texts = nullptr;
  for (zyvUIComponent*& cell : m_vecBingoCells) UIDestroy(&cell);
  m_vecBingoCells.clear();
  for (zyvUIComponent*& widget : ownedWidgets) UIDestroy(&widget);
  ownedWidgets.clear();
  for (zyvUIComponent*& line : m_pChatLine) UIDestroy(&line);
  for (zyvResultCInfo* row : m_vecPanels) {
    row->Release();
    delete row;
  }
  m_vecPanels.clear();
  UIDestroy(&m_pCountdown);
  UIDestroy(&m_pComment);
  UIDestroy(&m_pComment2);
  UIDestroy(&m_pBingoBoard);
  UIDestroy(&m_pContinueButton);
  UIDestroy(&m_pWinBadge);
  UIDestroy(&m_pModelView);
  UIDestroy(&m_pChatInput);
  if (g_pSoundManager != nullptr) g_pSoundManager->Stop(m_nStep >= 2 ? kRevealMusic : kResultMusic);
}

// ---- the timeline ----

int zyvResultScene::GetResultKind() {
  if (m_bLevelUp) return 5;
  if (m_nTeamMode == 1) {
    if (m_Own.rank == 1) return 1;
    if (m_Own.rank == static_cast<int>(m_nMembers)) return 4;
    return 2 + GameRandom() % 2;
  }
  if (m_nTeamMode == 2) return m_Own.team == m_Own.winningTeam ? 1 : 4;
  return 0;
}

void zyvResultScene::OnUpdate(float dt) {
  // A slow frame counts as the longest frame the screen plans for, so that the screen
  // still moves on where frames come slower.
  if (dt > kLongestFrame) dt = kLongestFrame;
  for (zyvResultCInfo* row : m_vecPanels) row->Update(dt);
  if (m_pModelView != nullptr) m_pModelView->Update(dt);
  UpdateState(dt);
  if (m_nState == 3) {
    UpdateBingo(dt);
    if (m_nStep == kLeaveStep) LeaveByLocation();
  }
}

void zyvResultScene::UpdateState(float dt) {
  switch (m_nState) {
    case 0:
      screenClock += dt;
      if (screenClock > 6.0f) {
        m_nState = 1;
        screenClock = 0;
      }
      break;
    case 1:
      screenClock += dt;
      if (screenClock > 3.0f) {
        m_nState = 2;
        m_nStep = 0;
        screenClock = 0;
      }
      break;
    case 2: {
      screenClock += dt;
      if (m_nResultKind == 0) m_nResultKind = GetResultKind();
      ShowOutcome();
      if (m_nStep < 2) {
        m_nStep = 2;
        PlaySound(kRevealMusic, 1);
        PlaySound(kRevealSound, 0);
        if (m_nRoomKind != 2 && ownedWidgets.size() > kMedalControl) ShowHud(ownedWidgets[kMedalControl], true);
      }
      const bool leavable = ResultClient() != nullptr && ResultClient()->Session().clientLocation == kLocationLeavable;
      if (!HudShown(m_pContinueButton) && leavable) ShowHud(m_pContinueButton, true);
      if (screenClock > 7.0f && leavable) {
        ShowHud(m_pContinueButton, false);
        if (m_nMembers > 2) {
          OpenBoard();
        } else {
          SendPick(kNoPick);
          m_nState = 3;
          m_nStep = kLeaveStep;
        }
      }
      break;
    }
    default:
      break;
  }
}

void zyvResultScene::OpenBoard() {
  ShowHud(m_pBingoBoard, true);
  screenClock = 0;
  m_nStep = 0;
  m_nState = 3;
}

void zyvResultScene::LeaveByLocation() {
  if (m_bLeft || app == nullptr || ResultClient() == nullptr) return;
  const int location = ResultClient()->Session().clientLocation;
  if (location == kLocationRoom)
    m_bLeft = app->ChangeModule(MODULE_ROOM, 1);
  else if (location == kLocationLobby)
    m_bLeft = app->ChangeModule(MODULE_LOBBY, 1);
}

// ---- drawing ----

void zyvResultScene::OnRender(float dt) {
  VYRTurnZBuffer(0);
  for (zyvUIComponent* widget : ownedWidgets) widget->Render(dt);
  for (zyvResultCInfo* row : m_vecPanels) row->Render(dt);
  VYRTurnZBuffer(1);
  if (m_pModelView != nullptr) m_pModelView->Render3D(dt, 1);
  if (HudShown(m_pWinBadge)) m_pWinBadge->Render(dt);
  if (BoardShown()) {
    for (zyvUIComponent* widget : {m_pBingoBoard, m_pComment, m_pComment2}) widget->Render(dt);
    for (zyvUIComponent* cell : m_vecBingoCells) cell->Render(dt);
    m_pCountdown->Render(dt);
  } else if (HudShown(m_pContinueButton)) {
    m_pContinueButton->Render(dt);
  }
  SetHudText(m_pChatInput, caret.Mirror(app != nullptr ? app->EditWindow() : nullptr, kChatRead, dt));
  m_pChatInput->Render(dt);
  for (int k = 0; k < m_nChatLines; ++k) m_pChatLine[k]->Render(dt);
  m_fChatTime += dt;
  if (m_fChatTime >= kChatLineSeconds) AddChatLine(nullptr);
}

// ---- the chat ----

void zyvResultScene::AddChatLine(const WCHAR* text) {
  if (text != nullptr) {
    if (m_nChatLines < kChatLines) {
      m_strChatLine[m_nChatLines++] = WideString(text);
    } else {
      for (int k = 0; k + 1 < kChatLines; ++k) m_strChatLine[k] = m_strChatLine[k + 1];
      m_strChatLine[kChatLines - 1] = WideString(text);
    }
  } else if (m_nChatLines > 0) {
    for (int k = 0; k + 1 < m_nChatLines; ++k) m_strChatLine[k] = m_strChatLine[k + 1];
    --m_nChatLines;
    m_strChatLine[m_nChatLines].Clear();
    SetHudText(m_pChatLine[m_nChatLines], WideString());
  }
  for (int k = 0; k < m_nChatLines; ++k) SetHudText(m_pChatLine[k], m_strChatLine[k]);
  m_fChatTime = 0;
}

void zyvResultScene::SendChatEntry() {
  HWND edit = app != nullptr ? app->EditWindow() : nullptr;
  if (edit == nullptr) return;
  WCHAR entry[kChatRead + 1] = {};
  GetWindowTextW(edit, entry, kChatRead + 1);
  WideString text(entry);
  if (text.IsEmpty()) return;
  if (IsProfane(text)) text = texts->GetText("Commons", "SlangFilter");
  if (g_pGameClient != nullptr) g_pGameClient->Match().SendChat(1, text);
  SetWindowTextW(edit, u"");
  SetHudText(m_pChatInput, WideString());
}

// ---- input ----

int zyvResultScene::OnNetEvent(int code) {
  switch (code) {
    case kEventChat:
      AddChatLine(g_pGameClient != nullptr ? g_pGameClient->Match().Chat().chatText.text : nullptr);
      return 1;
    case MSG_EQUIPMENT_LIST:
      return 1;
    case MSG_EVENT_INFO:
    case MSG_EVENT_INFO_LONG:
      m_bAnswered = 1;
      return 1;
    default:
      return 0;
  }
}

int zyvResultScene::OnOtherEvent(const VYREVENT& event) {
  if (event.code == WM_KEYDOWN && EventKey(event) == 13 && HudShown(m_pChatInput)) SendChatEntry();
  return 1;
}

int zyvResultScene::CellAt(float x, float y) const {
  for (int i = 0; i < kCells; ++i) {
    if (m_vecBingoCells[i]->HitTest(x, y)) return i;
  }
  return -1;
}

void zyvResultScene::SetCellSource(int cell, const __KZRECT& source) {
  if (cell >= 0 && cell < kCells) m_vecBingoCells[cell]->SetTextureRect(source);
}

int zyvResultScene::OnMove(float x, float y) {
  if (HudShown(m_pContinueButton)) m_pContinueButton->OnMouseMove(x, y);
  if (!BoardShown()) return 1;
  const int under = CellAt(x, y);
  if (m_nHoverCell >= 0 && m_nHoverCell != under && m_anBingo[m_nHoverCell] == 0) {
    SetCellSource(m_nHoverCell, __KZRECT{0, 0, 0, 0});
  }
  if (under >= 0 && m_anBingo[under] == 0) {
    if (under != m_nHoverCell) {
      SetCellSource(under, __KZRECT{195, 870, 260, 935});
      PlaySound(kHoverSound, 1);
    }
    m_nHoverCell = under;
  } else if (under != m_nHoverCell) {
    m_nHoverCell = -1;
  }
  return 1;
}

int zyvResultScene::OnPress(float x, float y) {
  if (HudShown(m_pContinueButton)) m_pContinueButton->OnLButtonDown(x, y);
  if (BoardShown() && !m_bPicked && m_nHoverCell >= 0 && CellAt(x, y) == m_nHoverCell) {
    m_nPressCell = m_nHoverCell;
    SetCellSource(m_nPressCell, __KZRECT{195, 935, 260, 1000});
  }
  return 1;
}

int zyvResultScene::OnRelease(float x, float y) {
  bool opened_now = false;
  if (HudShown(m_pContinueButton) && m_pContinueButton->OnLButtonUp(x, y) && m_nState < 3) {
    if (m_nMembers < 3) {
      SendPick(kNoPick);
      m_nStep = kLeaveStep;
      m_nState = 3;
    } else {
      OpenBoard();
      opened_now = true;
    }
  }
  if (BoardShown() && !opened_now && !m_bPicked && m_nHoverCell >= 0 && m_nHoverCell == m_nPressCell &&
      CellAt(x, y) == m_nPressCell) {
    m_bPicked = 1;
    m_bAnswered = 0;
    SendPick(m_nPressCell);
  }
  return 1;
}
