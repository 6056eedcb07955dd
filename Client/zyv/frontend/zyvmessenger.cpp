/*
 * Runs the messenger's friend list and the panels around it: user information, find, friend
 * request, room invitation and notices. The data sits in the client's MessengerRecords; OnNetEvent
 * and OnUpdate turn changes there into visible panels, and the buttons send messages or change the
 * records. Many controls live in ownedWidgets, where a Control value is the position, so OnLoad
 * must build them in that order; the rows, notice lines and the two dialogs are separate members.
 * A page turn or a new list for the visible panel sets m_bListChanged, and the next OnUpdate
 * refills the rows.
 */
#include "frontend/zyvmessenger.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <new>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/parttables.h"
#include "frontend/frontcontrols.h"
#include "frontend/messengertext.h"
#include "net/gameclient.h"
#include "net/msgmessenger.h"
#include "net/netframework.h"
#include "shell/leveltables.h"
#include "shell/textformat.h"
#include "shell/texttable.h"
#include "shell/uicmodelview.h"

namespace {

using namespace frontui;

const char kSection[] = "Messenger";
const char kMessengerArchive[] = ".\\Textures\\messenger.zga";
const char kCommonsArchive[] = ".\\Textures\\commons.zga";
const char kPanelPicture[] = ".\\Textures\\Messenger.png";
const char kInfoPicture[] = ".\\Textures\\P_userinfo.png";
const char kPopupPicture[] = ".\\Textures\\ui_pop_messenger.png";
// The common archive keeps its pictures at its root, as the screens' frame names them.
const char kInvitePicture[] = "P_Inviting.png";
const char kFindPicture[] = "P_findFriend.png";
const char kRequestPicture[] = "P_addFriend.png";
const char kRankPicture[] = ".\\Textures\\rankmark.png";
const char kPreviewArchive[] = ".\\avatar_idle1.zga";
const char kPreviewMotionArchive[] = ".\\Animations\\avatar_select_motions.zga";
const char kPreviewMotionFile[] = ".\\Animations\\A_select_motions.van";
const int kPreviewMotion = 8;
const float kPreviewScale = 50;

const float kPanelX = 714, kPanelY = 142;
const float kRowTop = 160, kRowStep = 31;
const D3DCOLOR kPageColor = 0xFFFEFEFE;
const D3DCOLOR kLightText = 0xFFF5F5F5;
const D3DCOLOR kYellowText = 0xFFFFF600;
const D3DCOLOR kFindColor = 0xFFFFFF00;
const D3DCOLOR kRowColor = 0xFF083900;
const D3DCOLOR kOnlineColor = 0xFFF5E4FD;
const D3DCOLOR kOfflineColor = 0xFF794469;
const DWORD kCentred = 5;
const float kRefreshSeconds = 20;
const int kFindNameBytes = 21;  // 20 bytes and the terminator
const int kFieldCharacters = 41;
const int kOnline = 1;
const int kInRoom = 5;
const int kNewPlayer = 2;

// The cells of the pictures, as the data kit draws them.
const __KZRECT kPanelCell = {0, 0, 310, 512};
const Cells kPageCells[2] = {Row(320, 0, 26, 26), Row(320, 26, 26, 26)};
// Delete, invite, follow, information and find, in control order.
const Cells kActionCells[5] = {Row(320, 60, 64, 54), Row(320, 114, 64, 54), Row(320, 168, 64, 54),
                               Row(320, 222, 64, 54), Row(320, 276, 64, 54)};
// Offsets from the panel's top in the order of kActionCells, which is not the order on screen:
// follow, at 142 + 156 = 298, stands highest and find, at 142 + 372 = 514, lowest.
const LONG kActionTops[5] = {264, 210, 156, 318, 372};
const Cells kCloseCells = Row(320, 330, 56, 56);
const Cells kRowCells = Row(0, 520, 183, 26);
const __KZRECT kOnlineCell = {0, 560, 24, 584};
const __KZRECT kOfflineCell = {24, 560, 48, 584};
const __KZRECT kInfoCells[2] = {{0, 0, 350, 512}, {350, 0, 700, 512}};  // another user, the player
const Cells kInfoCloseCells = Row(0, 520, 113, 30);
const Cells kInfoAddCells = Row(0, 550, 113, 30);
const __KZRECT kPopupCell = {0, 0, 306, 302};
const Cells kPopupCloseCells = Row(320, 0, 58, 26);
const __KZRECT kDialogCell = {0, 0, 350, 256};
const Cells kOkCells = Column(360, 0, 113, 30);
const Cells kCancelCells = Column(360, 120, 113, 30);
const __KZRECT kRefuseBoxCell = {360, 0, 385, 23};
const __KZRECT kRefuseTickCell = {360, 30, 385, 53};

GameClient* Client() { return g_pGameClient; }

// Compares at most kMessengerNameBytes bytes, with case counting; the comparison stops at that
// length even where a name has no terminator.
bool SameName(const char* a, const char* b) { return strncmp(a, b, kMessengerNameBytes) == 0; }

bool IsFriend(const MessengerRecords& records, const char* name) {
  // Walks the whole list held, not just friendCount entries, so it still finds friends after the
  // panel is closed and that count is set to 0.
  for (const FriendRecord& entry : records.friends)
    if (SameName(entry.name, name)) return true;
  return false;
}

// The friends the window pages through: the count the client keeps, never more than
// the list holds.
int FriendTotal(const MessengerRecords& records) {
  return std::clamp(records.friendCount, 0, static_cast<int>(records.friends.size()));
}

// The rank mark's cell for rank - 1: the level marks' sheet that every screen shares;
// a rank outside the levels shows the nearest mark.
__KZRECT RankCell(int rank_index) {
  __KZRECT cell{};
  RankMarkRect(std::clamp(rank_index + 1, kLowestLevel, kHighestLevel), &cell);
  return cell;
}

// The sum is formed in 64 bits and then brought into INT range: 2,000,000,000 twice plus 0 is
// 4,000,000,000, which returns 2,147,483,647 instead of overflowing.
int ClampedSum(long long a, long long b, long long c) {
  return static_cast<int>(std::clamp(a + b + c, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

}  // namespace

// Returns 1 with the new window in *out, or 0 with *out untouched when the allocation fails.
int NewMessengerWindow(MessengerWindow** out) {
  auto* window = new (std::nothrow) MessengerWindow();
  if (window == nullptr) return 0;
  *out = window;
  return 1;
}

MessengerWindow::MessengerWindow() : BaseModule(MODULE_MESSENGER, "Messenger") {}

MessengerWindow::~MessengerWindow() { OnUnload(); }

// A Control value is used directly as a position in ownedWidgets. The answer is null for an index
// outside the list, which covers every index before loading and after unloading.
zyvUIComponent* MessengerWindow::ControlAt(int index) const {
  return index >= 0 && static_cast<size_t>(index) < ownedWidgets.size() ? ownedWidgets[index] : nullptr;
}

void MessengerWindow::OnLoad() {
  m_pRowFont = app != nullptr ? app->MainFont() : nullptr;
  m_pTexts = new TextTable();
  m_pTexts->LoadSection(kSection);
  __KZRECT client{};
  VYRGetClientRect(&client);
  const float centre_x = (client.right - client.left) * 0.5f, centre_y = (client.bottom - client.top) * 0.5f;
  ownedWidgets.reserve(kControlCount);
  // CreatePanel, CreateUserInfo and CreatePopups append 10, 12 and 8 controls, and the Control
  // values index the result, so neither the order of these calls nor the order of the push_backs
  // within them can change without the enum. CreateRows and CreateDialogs keep their controls in
  // members and do not shift any position.
  CreatePanel();
  CreateUserInfo(centre_x, centre_y);
  CreatePopups(centre_x, centre_y);
  CreateRows();
  CreateDialogs(centre_x, centre_y);
  for (zyvUIComponent* control : ownedWidgets) Show(control, 0);
}

void MessengerWindow::CreatePanel() {
  zyvUIComponent* panel = MakePicture(kPanelX, kPanelY, 310, 512, kMessengerArchive, kPanelPicture, kPanelCell);
  ownedWidgets.push_back(panel);
  for (int i = 0; i < 2; ++i)
    ownedWidgets.push_back(
        MakeButton(kPanelX + 123 + 101 * i, kPanelY + 411, 26, 26, kMessengerArchive, kPanelPicture, kPageCells[i]));
  zyvUIComponent* page = MakeText(kPanelX + 172, kPanelY + 413, 28, 20, m_pRowFont, kPageColor);
  page->m_dwTextFormat = kCentred;
  SetText(page, WideString(u"1"));
  ownedWidgets.push_back(page);
  for (int i = 0; i < 5; ++i)
    ownedWidgets.push_back(
        MakeButton(kPanelX + 28, kPanelY + kActionTops[i], 64, 54, kMessengerArchive, kPanelPicture, kActionCells[i]));
  ownedWidgets.push_back(
      MakeButton(kPanelX + 128, kPanelY + 448, 56, 56, kMessengerArchive, kPanelPicture, kCloseCells));
}

void MessengerWindow::CreateUserInfo(float centre_x, float centre_y) {
  zyvUIComponent* info =
      MakePicture(centre_x - 175, centre_y - 256, 350, 512, kMessengerArchive, kInfoPicture, kInfoCells[0]);
  ownedWidgets.push_back(info);
  // ShowUserInfo, ShowUserPreview and OnRender cast the control at this position to
  // zyvUICModelView, so nothing else may take its place.
  auto* preview = new zyvUICModelView();
  preview->CreateFrame(info->m_fX + 37, info->m_fY + 63, 163, 163, 0, kPreviewArchive, WideString(), nullptr, 0);
  ownedWidgets.push_back(preview);
  ownedWidgets.push_back(MakeText(info->m_fX + 121, info->m_fY + 326, 158, 19, m_pRowFont, kLightText));
  zyvUIComponent* name = MakeText(info->m_fX + 56, info->m_fY + 233, 137, 28, m_pRowFont, kLightText);
  name->m_dwTextFormat = kCentred;
  ownedWidgets.push_back(name);
  ownedWidgets.push_back(
      MakePicture(info->m_fX + 234, info->m_fY + 94, 50, 50, kCommonsArchive, kRankPicture, RankCell(0)));
  ownedWidgets.push_back(MakeText(info->m_fX + 56, info->m_fY + 270, 240, 19, m_pRowFont, kLightText));
  ownedWidgets.push_back(MakeText(info->m_fX + 56, info->m_fY + 296, 240, 19, m_pRowFont, kLightText));
  ownedWidgets.push_back(
      MakeButton(info->m_fX + 182, info->m_fY + 365, 113, 30, kMessengerArchive, kInfoPicture, kInfoCloseCells));
  // These sit at 352, 378 and 404 below the panel's top and are shown for the player's own record
  // only. The close button at 365 would lie over them, so ShowUserInfo moves it down to 440 for
  // that case.
  for (int i = 0; i < 3; ++i)
    ownedWidgets.push_back(MakeText(info->m_fX + 121, info->m_fY + 352 + 26 * i, 158, 19, m_pRowFont, kLightText));
  ownedWidgets.push_back(
      MakeButton(info->m_fX + 52, info->m_fY + 365, 113, 30, kMessengerArchive, kInfoPicture, kInfoAddCells));
}

void MessengerWindow::CreatePopups(float centre_x, float centre_y) {
  zyvUIComponent* invite =
      MakePicture(centre_x - 175, centre_y - 128, 350, 256, kCommonsArchive, kInvitePicture, kDialogCell);
  ownedWidgets.push_back(invite);
  zyvUIComponent* text = MakeText(invite->m_fX + 55, invite->m_fY + 53, 242, 22, m_pRowFont, kYellowText);
  text->m_dwTextFormat = kCentred;
  ownedWidgets.push_back(text);
  ownedWidgets.push_back(
      MakePicture(invite->m_fX + 55, invite->m_fY + 100, 25, 23, kCommonsArchive, kInvitePicture, kRefuseBoxCell));
  // The tick covers the box exactly and follows it in the list, so OnRender, which draws by
  // position, puts it on top.
  ownedWidgets.push_back(
      MakePicture(invite->m_fX + 55, invite->m_fY + 100, 25, 23, kCommonsArchive, kInvitePicture, kRefuseTickCell));
  ownedWidgets.push_back(
      MakeButton(invite->m_fX + 54, invite->m_fY + 141, 113, 30, kCommonsArchive, kFindPicture, kOkCells));
  ownedWidgets.push_back(
      MakeButton(invite->m_fX + 184, invite->m_fY + 141, 113, 30, kCommonsArchive, kFindPicture, kCancelCells));
  zyvUIComponent* notice =
      MakePicture(centre_x - 153, centre_y - 151, 306, 302, kMessengerArchive, kPopupPicture, kPopupCell);
  ownedWidgets.push_back(notice);
  ownedWidgets.push_back(
      MakeButton(notice->m_fX + 125, notice->m_fY + 260, 58, 26, kMessengerArchive, kPopupPicture, kPopupCloseCells));
  // Outside ownedWidgets, so these need their own handling: ShowMsgPop fills and shows them,
  // OnRender draws them last and OnUnload destroys them.
  for (int i = 0; i < kMessengerRows; ++i)
    m_pNoticeLines[i] = MakeText(notice->m_fX + 20, notice->m_fY + 40 + 26 * i, 266, 24, m_pRowFont, kYellowText);
}

void MessengerWindow::CreateRows() {
  for (int r = 0; r < kMessengerRows; ++r) {
    const float y = kPanelY + kRowTop + kRowStep * r;
    m_pRowButtons[r] = MakeButton(kPanelX + 95, y, 183, 26, kMessengerArchive, kPanelPicture, kRowCells);
    m_pRowNames[r] = MakeText(kPanelX + 98, y, 160, 26, m_pRowFont, kRowColor);
    m_pRowIcons[r] = MakePicture(kPanelX + 252, y + 1, 24, 24, kMessengerArchive, kPanelPicture, kOfflineCell);
  }
  HideRows();
}

void MessengerWindow::CreateDialogs(float centre_x, float centre_y) {
  m_pFindPanel = MakePicture(centre_x - 175, centre_y - 128, 350, 256, kCommonsArchive, kFindPicture, kDialogCell);
  m_pFindOk =
      MakeButton(m_pFindPanel->m_fX + 54, m_pFindPanel->m_fY + 141, 113, 30, kCommonsArchive, kFindPicture, kOkCells);
  m_pFindCancel = MakeButton(m_pFindPanel->m_fX + 184, m_pFindPanel->m_fY + 141, 113, 30, kCommonsArchive, kFindPicture,
                             kCancelCells);
  m_pFindName = MakeText(m_pFindPanel->m_fX + 167, m_pFindPanel->m_fY + 68, 129, 19, m_pRowFont, kFindColor);
  m_pRequestPanel =
      MakePicture(centre_x - 175, centre_y - 128, 350, 256, kCommonsArchive, kRequestPicture, kDialogCell);
  m_pRequestAccept = MakeButton(m_pRequestPanel->m_fX + 54, m_pRequestPanel->m_fY + 140, 113, 30, kCommonsArchive,
                                kFindPicture, kOkCells);
  m_pRequestRefuse = MakeButton(m_pRequestPanel->m_fX + 184, m_pRequestPanel->m_fY + 141, 113, 30, kCommonsArchive,
                                kFindPicture, kCancelCells);
  m_pRequestName = MakeText(m_pRequestPanel->m_fX + 135, m_pRequestPanel->m_fY + 82, 139, 26, m_pRowFont, kLightText);
  m_pRequestName->m_dwTextFormat = kCentred;
  ShowAll({m_pFindPanel, m_pFindOk, m_pFindCancel, m_pFindName, m_pRequestPanel, m_pRequestAccept, m_pRequestRefuse,
           m_pRequestName},
          0);
}

// Runs from the destructor too, possibly after an earlier unload. Clearing the list and nulling
// m_pTexts keep a second run from deleting the same objects again.
void MessengerWindow::OnUnload() {
  for (zyvUIComponent** control : {&m_pFindPanel, &m_pFindName, &m_pRequestPanel, &m_pRequestName}) UIDestroy(control);
  for (zyvUICButton** button : {&m_pFindOk, &m_pFindCancel, &m_pRequestAccept, &m_pRequestRefuse}) UIDestroy(button);
  for (zyvUIComponent* control : ownedWidgets) {
    control->Release();
    delete control;
  }
  ownedWidgets.clear();
  for (int r = 0; r < kMessengerRows; ++r) {
    UIDestroy(&m_pRowNames[r]);
    UIDestroy(&m_pRowButtons[r]);
    UIDestroy(&m_pRowIcons[r]);
    UIDestroy(&m_pNoticeLines[r]);
  }
  delete m_pTexts;
  m_pTexts = nullptr;
}

WideString MessengerWindow::Text(const char* key) const {
  return m_pTexts != nullptr ? m_pTexts->GetText(kSection, key) : WideString();
}

void MessengerWindow::ShowText(const char* key, int command_id) {
  const WideString text = Text(key);
  ShowMessage(text.text != nullptr ? text.text : u"", 1, command_id);
}

// ---- input ----

int MessengerWindow::OnRelease(float x, float y) { return ReleaseAt(x, y, true); }

int MessengerWindow::OnOtherEvent(const VYREVENT& event) {
  // Any other event takes the release path with button_up off, which skips the find dialog and the
  // user information panel there.
  return ReleaseAt(static_cast<float>(event.a), static_cast<float>(event.b), false);
}

int MessengerWindow::OnMove(float x, float y) {
  if (m_bFindDialogOpen) {
    OfferMove({m_pFindOk, m_pFindCancel}, x, y);
    return 1;
  }
  if (m_bRequestDialogOpen) {
    OfferMove({m_pRequestRefuse, m_pRequestAccept}, x, y);
    return 1;
  }
  const struct {
    Control panel;
    std::initializer_list<Control> controls;
  } layers[] = {
      {kNoticePopup, {kNoticeClose}},
      {kInfoPanel, {kInfoClose, kInfoAdd}},
      {kInvitePopup, {kInviteAccept, kInviteRefuse}},
      {kPanel,
       {kPreviousPage, kNextPage, kClosePanel, kOpenFind, kDeleteFriend, kInviteFriend, kFollowFriend, kFriendInfo}},
  };
  // The first visible layer from the top takes the move, and the ones below get nothing. A move
  // outside that layer's frame is claimed with 1 as well, without being offered to a button.
  for (const auto& layer : layers) {
    if (!Visible(ControlAt(layer.panel))) continue;
    if (!Inside(ControlAt(layer.panel), x, y)) return 1;
    for (Control control : layer.controls) OfferMove({ControlAt(control)}, x, y);
    if (layer.panel == kPanel)
      for (zyvUICButton* row : m_pRowButtons) OfferMove({row}, x, y);
    return 1;
  }
  int taken = 0;
  for (Control button : {kPreviousPage, kNextPage, kDeleteFriend, kInviteFriend, kFollowFriend, kFriendInfo, kOpenFind,
                         kClosePanel, kInfoClose, kInfoAdd, kInviteAccept, kInviteRefuse, kNoticeClose})
    taken |= OfferMove({ControlAt(button)}, x, y);
  for (zyvUICButton* row : m_pRowButtons) taken |= OfferMove({row}, x, y);
  return taken | OfferMove({m_pFindOk, m_pFindCancel, m_pRequestAccept, m_pRequestRefuse}, x, y);
}

int MessengerWindow::OnPress(float x, float y) {
  GameClient* client = Client();
  if (m_bFindDialogOpen) {
    if (Down(m_pFindOk, x, y) || Down(m_pFindCancel, x, y)) return 1;
  } else if (Visible(ControlAt(kInfoPanel))) {
    if (Inside(ControlAt(kInfoPanel), x, y) && !Down(ControlAt(kInfoClose), x, y)) Down(ControlAt(kInfoAdd), x, y);
    return 1;
  } else if (Visible(ControlAt(kInvitePopup))) {
    if (!Inside(ControlAt(kInvitePopup), x, y) || Down(ControlAt(kInviteAccept), x, y) ||
        Down(ControlAt(kInviteRefuse), x, y))
      return 1;
    if (Inside(ControlAt(kRefuseBox), x, y)) {
      // The box works as a toggle: the tick's own visibility is the state, and the record is set
      // from it after the change, so on an unticked box the first press gives 1 and the next 0.
      zyvUIComponent* tick = ControlAt(kRefuseTick);
      Show(tick, !Visible(tick));
      if (client != nullptr) client->Messenger().Records().refuseInvites = Visible(tick) ? 1 : 0;
    }
    return 1;
  }
  if (m_bRequestDialogOpen) {
    if (!Down(m_pRequestAccept, x, y)) Down(m_pRequestRefuse, x, y);
    return 1;
  }
  // The notice pop-up holds the input like every other layer of the window, and its
  // close button must see the press to report the click.
  if (Visible(ControlAt(kNoticePopup))) {
    Down(ControlAt(kNoticeClose), x, y);
    return 1;
  }
  if (Visible(ControlAt(kPanel))) return PressInPanel(x, y);
  // With none of the window's layers open, the answer depends on textInputActive, which
  // ShowFindDialog sets and clears.
  return client != nullptr ? client->Messenger().Records().textInputActive : 0;
}

int MessengerWindow::PressInPanel(float x, float y) {
  if (Inside(ControlAt(kPanel), x, y)) {
    for (Control button : {kPreviousPage, kNextPage, kDeleteFriend, kInviteFriend, kFollowFriend, kFriendInfo})
      if (Down(ControlAt(button), x, y)) return 1;
  }
  // Find and close act on the press, without waiting for the release, so the button's look is set
  // back here; OnPanelRelease does not handle them.
  if (Down(ControlAt(kOpenFind), x, y)) {
    SetStateOf(ControlAt(kOpenFind), kButtonNormal);
    ShowFindDialog(1);
    return 1;
  }
  if (Down(ControlAt(kClosePanel), x, y)) {
    SetStateOf(ControlAt(kClosePanel), kButtonNormal);
    m_nPageCount = 0;
    m_nPage = 0;
    m_nSelection = kNoSelection;
    ShowPanel(0);
    return 1;
  }
  for (int r = 0; r < kMessengerRows; ++r) {
    if (!Inside(m_pRowButtons[r], x, y)) continue;
    // Only one row may carry the mark, so all are reset first. The disabled state serves as the
    // mark, as in FillRows.
    for (zyvUICButton* row : m_pRowButtons) row->SetState(kButtonNormal);
    m_pRowButtons[r]->SetState(kButtonDisabled);
    // The selection is a position in the whole friend list, not on the page: row 2 of page 1 gives
    // kMessengerRows + 2. It keeps its meaning when pages turn, and SelectedFriend checks it
    // against the list.
    m_nSelection = r + m_nPage * kMessengerRows;
    break;
  }
  return 1;
}

int MessengerWindow::ReleaseAt(float x, float y, bool button_up) {
  GameClient* client = Client();
  if (m_bFindDialogOpen && button_up) {
    if (Up(m_pFindCancel, x, y)) {
      ShowFindDialog(0);
      return 1;
    }
    if (Up(m_pFindOk, x, y)) {
      // Find reads the typed name from the edit control, so it has to run before ShowFindDialog(0)
      // empties that control.
      Find();
      ShowFindDialog(0);
      return 1;
    }
  }
  if (Visible(ControlAt(kInfoPanel)) && button_up) {
    if (Inside(ControlAt(kInfoPanel), x, y)) {
      if (Up(ControlAt(kInfoClose), x, y)) {
        ShowUserInfo(0);
      } else if (Up(ControlAt(kInfoAdd), x, y)) {
        if (client != nullptr) {
          MessengerMessages& messenger = client->Messenger();
          const UserInfo& info = messenger.Records().userInfo;
          // The user being shown is the one to add, so the name comes from the record the panel
          // was filled from.
          messenger.SendMsg9006(BoundedBytes(info.name, sizeof(info.name)).c_str(), "");
        }
        ShowUserInfo(0);
      }
    }
    return 1;
  }
  if (m_bRequestDialogOpen) {
    const bool accept = Up(m_pRequestAccept, x, y);
    if (accept || Up(m_pRequestRefuse, x, y)) {
      // Closing first is possible because ShowRequestDialog(0) clears the pending flags but leaves
      // the name and value that the answer below still needs.
      ShowRequestDialog(0);
      if (client != nullptr) {
        MessengerMessages& messenger = client->Messenger();
        const MessengerRecords& records = messenger.Records();
        const std::string name = BoundedBytes(records.friendRequestName, sizeof(records.friendRequestName));
        if (accept)
          messenger.SendMsg9008(name.c_str(), records.friendRequestValueA);
        else
          messenger.SendMsg9009(name.c_str(), records.friendRequestValueA);
      }
    }
    return 1;
  }
  if (Visible(ControlAt(kNoticePopup))) {
    if (Up(ControlAt(kNoticeClose), x, y)) ShowMsgPop(0);
    return 1;
  }
  if (Visible(ControlAt(kInvitePopup))) {
    if (!Inside(ControlAt(kInvitePopup), x, y)) return 1;
    if (Up(ControlAt(kInviteAccept), x, y)) {
      if (client != nullptr) {
        const MessengerRecords& records = client->Messenger().Records();
        JoinRoom(BoundedBytes(records.inviteServerAddress, sizeof(records.inviteServerAddress)).c_str(),
                 static_cast<WORD>(records.inviteServerPort), records.inviteRoomNumber);
      }
      ShowInvite(0);
    } else if (Up(ControlAt(kInviteRefuse), x, y)) {
      ShowInvite(0);
    }
    return 1;
  }
  if (Visible(ControlAt(kPanel))) return OnPanelRelease(x, y);
  return client != nullptr ? client->Messenger().Records().textInputActive : 0;
}

int MessengerWindow::OnPanelRelease(float x, float y) {
  // The chain stops at the first button that reports the click, so one release starts one action
  // at most. The release is claimed even when none does.
  if (Up(ControlAt(kNextPage), x, y))
    TurnPage(1);
  else if (Up(ControlAt(kPreviousPage), x, y))
    TurnPage(-1);
  else if (Up(ControlAt(kDeleteFriend), x, y))
    DeleteSelected();
  else if (Up(ControlAt(kInviteFriend), x, y))
    InviteSelected();
  else if (Up(ControlAt(kFollowFriend), x, y))
    FollowSelected();
  else if (Up(ControlAt(kFriendInfo), x, y))
    AskSelectedInfo();
  return 1;
}

// ---- the friend list ----

// Pages run from 0 to the last page that holds a friend.
void MessengerWindow::TurnPage(int step) {
  const GameClient* client = Client();
  const int count = client != nullptr ? FriendTotal(client->Messenger().Records()) : 0;
  // Dividing count - 1 keeps an exactly full page from adding an empty one: kMessengerRows friends
  // give last = 0, one more gives 1. With no friends, page 0 is still there.
  const int last = count > 0 ? (count - 1) / kMessengerRows : 0;
  m_nPageCount = last + 1;
  const int page = m_nPage + step;
  if (page < 0 || page > last) return;
  m_nPage = page;
  // The rows are not touched here; the next OnUpdate hides them and fills in the new page.
  m_bListChanged = 1;
  SetNumber(ControlAt(kPageNumber), m_nPage + 1);
}

void MessengerWindow::HideRows() {
  for (int r = 0; r < kMessengerRows; ++r) ShowAll({m_pRowNames[r], m_pRowButtons[r], m_pRowIcons[r]}, 0);
}

// Rows from friend `first` on, as many as the page holds; the selected friend's row is
// marked.
void MessengerWindow::FillRows(int first) {
  // Rows past the end of the list are left as they are, so a caller that may have fewer friends to
  // show must run HideRows first. With 3 friends left from `first` on, rows 0 to 2 are set and
  // m_nRowsFilled ends at 3.
  m_nRowsFilled = 0;
  const GameClient* client = Client();
  if (client == nullptr || m_pRowButtons[0] == nullptr) return;
  const std::vector<FriendRecord>& friends = client->Messenger().Records().friends;
  const int count = static_cast<int>(friends.size());
  for (int r = 0; r < kMessengerRows && first + r < count; ++r) {
    const FriendRecord& entry = friends[static_cast<size_t>(first + r)];
    SetFriendRow(r, NameText(entry.name, sizeof(entry.name)), entry.status);
    m_pRowButtons[r]->SetState(first + r == m_nSelection ? kButtonDisabled : kButtonNormal);
    ++m_nRowsFilled;
  }
}

// Any status other than kOnline is shown as offline in both colour and icon. A row number off the
// page or a row not yet built is ignored.
void MessengerWindow::SetFriendRow(int row, const WideString& name, int status) {
  if (row < 0 || row >= kMessengerRows || m_pRowNames[row] == nullptr) return;
  SetText(m_pRowNames[row], name);
  m_pRowNames[row]->m_dwTextColor = status == kOnline ? kOnlineColor : kOfflineColor;
  m_pRowIcons[row]->SetTextureRect(status == kOnline ? kOnlineCell : kOfflineCell);
  ShowAll({m_pRowNames[row], m_pRowIcons[row], m_pRowButtons[row]}, 1);
}

// Copies the record out, so the caller's data survives a change of the list. A true result also
// means that the client exists, which is why the callers below use Client() without a check; on
// false *out is untouched.
bool MessengerWindow::SelectedFriend(FriendRecord* out) const {
  const GameClient* client = Client();
  if (client == nullptr || m_nSelection == kNoSelection || m_nRowsFilled <= 0 || m_nSelection < 0) return false;
  const std::vector<FriendRecord>& friends = client->Messenger().Records().friends;
  if (static_cast<size_t>(m_nSelection) >= friends.size()) return false;
  *out = friends[static_cast<size_t>(m_nSelection)];
  return true;
}

void MessengerWindow::DeleteSelected() {
  FriendRecord chosen;
  if (!SelectedFriend(&chosen)) return;
  MessengerMessages& messenger = Client()->Messenger();
  messenger.SendFriendDelete(BoundedBytes(chosen.name, sizeof(chosen.name)).c_str());
  ShowText("DeleteList", kMessengerBoxId);
  --m_nRowsFilled;
  // The remaining friends may move up when the new list comes, so the old position must not pick
  // out a neighbour.
  m_nSelection = kNoSelection;
  messenger.RequestFriendList();
}

void MessengerWindow::InviteSelected() {
  FriendRecord chosen;
  if (!SelectedFriend(&chosen)) return;
  GameClient* client = Client();
  // The checks run in this order and the first failure alone is reported: friend online, player in
  // a room, friend not in one.
  if (chosen.status != kOnline) return ShowText("Offline", kMessengerBoxId);
  if (client->Session().clientLocation != kInRoom) return ShowText("CantInvite1", kMessengerBoxId);
  if (chosen.value == kInRoom) return ShowText("CantInvite2", kMessengerBoxId);
  // The invitation carries the player's own room and game server, the same three values that
  // JoinRoom takes when an invitation is accepted.
  const UserRecord& own = client->Session().ownRecord.user;
  client->Messenger().SendInvite(BoundedBytes(chosen.name, sizeof(chosen.name)).c_str(),
                                 client->Session().ownRecord.room.roomNumber,
                                 BoundedBytes(own.gameServerAddress, sizeof(own.gameServerAddress)).c_str(),
                                 static_cast<WORD>(own.gameServerPort));
  ShowText("SendInvite", kMessengerBoxId);
}

void MessengerWindow::FollowSelected() {
  FriendRecord chosen;
  if (!SelectedFriend(&chosen)) return;
  const GameClient* client = Client();
  if (chosen.status != kOnline) return ShowText("Offline", kMessengerBoxId);
  if (client->Session().clientLocation == kInRoom) return ShowText("CantMove", kMessengerBoxId);
  if (chosen.roomNumber == 0) return ShowText("CantPlay", kMessengerBoxId);
  JoinRoom(BoundedBytes(chosen.serverAddress, sizeof(chosen.serverAddress)).c_str(),
           static_cast<WORD>(chosen.serverPort), chosen.roomNumber);
}

void MessengerWindow::AskSelectedInfo() {
  FriendRecord chosen;
  if (SelectedFriend(&chosen))
    Client()->Messenger().SendFindUser(BoundedBytes(chosen.name, sizeof(chosen.name)).c_str());
}

// A room on the game server the client is on is joined at once; on another server the
// client moves there first and the join follows its login there.
void MessengerWindow::JoinRoom(const char* address, WORD port, INT room) {
  GameClient* client = Client();
  NetFramework* framework = GetFramework();
  if (client == nullptr || framework == nullptr) return;
  const ServerEndpoint* current = framework->GetEndpoint(NET_GAME);
  if (strncmp(address, current->ip, sizeof(current->ip)) == 0) {
    client->Messenger().JoinInvitedRoom(room);
    return;
  }
  client->MoveToGameServer(address, port);
  client->Session().pendingJoin = 1;
  client->Session().pendingJoinRoom = room;
}

void MessengerWindow::Find() {
  GameClient* client = Client();
  if (client == nullptr) return;
  // Zeroed, and with space for a terminator after the 41 characters read at most, so without an
  // edit control, or with nothing typed, the name comes out empty and the first message below is
  // shown.
  WCHAR typed[kFieldCharacters + 1] = {};
  HWND edit = app != nullptr ? app->EditWindow() : nullptr;
  if (edit != nullptr) GetWindowTextW(edit, typed, kFieldCharacters + 1);
  char name[kFindNameBytes] = {};
  KZGetASCString(typed, name, sizeof(name));
  if (name[0] == 0) return ShowText("FindUser", messageCommand);
  if (SameName(name, client->Session().ownRecord.user.profile.nickname)) return ShowText("CantSelf", messageCommand);
  if (IsFriend(client->Messenger().Records(), name)) return ShowText("AleadyResist", messageCommand);
  client->Messenger().SendFindUser(name);
}

// ---- the panels and pop-ups ----

void MessengerWindow::ShowPanel(int show) {
  // Relies on kPanel to kClosePanel being neighbours in the enum, matching the ten controls of
  // CreatePanel.
  for (int i = kPanel; i <= kClosePanel; ++i) Show(ControlAt(i), show);
  GameClient* client = Client();
  if (show) {
    SetNumber(ControlAt(kPageNumber), m_nPage + 1);
    if (client != nullptr && client->Session().clientLocation == kInRoom)
      SetStateOf(ControlAt(kOpenFind), kButtonDisabled);
    // Fills from the first friend whatever m_nPage is, so the page must be set to 0 before the
    // panel is opened, as OnNetEvent does.
    FillRows(0);
  }
  m_bWindowOpen = show;
  if (show) return;
  HideRows();
  // With the count at 0, TurnPage sees a single page until the count is set again.
  if (client != nullptr) client->Messenger().Records().friendCount = 0;
}

void MessengerWindow::ShowUserInfo(int show) {
  GameClient* client = Client();
  if (client == nullptr || ownedWidgets.size() != kControlCount) return;  // not loaded
  const MessengerRecords& records = client->Messenger().Records();
  const UserInfo& info = records.userInfo;
  const bool self = SameName(info.name, client->Session().ownRecord.user.profile.nickname);
  zyvUIComponent* panel = ControlAt(kInfoPanel);
  panel->SetTextureRect(kInfoCells[self ? 1 : 0]);
  PlaceOn(ControlAt(kInfoClose), panel, self ? 118 : 182, self ? 440 : 365);
  FillUserInfoTexts(self);
  for (int i = kInfoPanel; i <= kInfoAdd; ++i) Show(ControlAt(i), show);
  // The loop above shows the three number fields along with the rest, so this line must follow it
  // to hide them for another user.
  ShowAll({ControlAt(kInfoNumber1), ControlAt(kInfoNumber2), ControlAt(kInfoNumber3)}, show && self);
  if (show)
    ShowUserPreview(info.infoByte79);
  else
    static_cast<zyvUICModelView*>(ControlAt(kInfoPreview))->ClearModels();
  // The button may still be disabled from the user shown before, so it is reset before the test
  // for the player and existing friends.
  SetStateOf(ControlAt(kInfoAdd), kButtonNormal);
  if (show && (self || IsFriend(records, info.name))) SetStateOf(ControlAt(kInfoAdd), kButtonDisabled);
  m_bWindowOpen = show;
}

void MessengerWindow::FillUserInfoTexts(bool self) {
  const GameClient& client = *Client();
  const UserInfo& info = client.Messenger().Records().userInfo;
  if (self) {
    const UserRecord& own = client.Session().ownRecord.user;
    const Control numbers[3] = {kInfoNumber1, kInfoNumber2, kInfoNumber3};
    for (int i = 0; i < 3; ++i) SetNumber(ControlAt(numbers[i]), own.results1[i]);
    SetNumber(ControlAt(kInfoState), info.infoValue80);
  }
  SetText(ControlAt(kInfoName), NameText(info.name, sizeof(info.name)));
  ControlAt(kInfoRank)->SetTextureRect(RankCell(info.grade));
  SetText(ControlAt(kInfoScore),
          FormatTableText(Text("score"),
                          {ClampedSum(info.infoValue59, info.infoValue67, info.infoValue71), info.infoValue59}));
  SetText(ControlAt(kInfoRecord), FormatTableText(Text("record"), {info.infoValue75}));
  if (self) return;
  // These are keys for the text table, so their spelling has to match the table's.
  static const char* const kStates[4] = {"Watting", "RoomIn", "Playing", "Offline"};
  // The byte counts from 1: a value of 3 picks index 2, "Playing". A value outside 1 to 4 leaves
  // the field's text as it was.
  if (info.infoByte50 >= 1 && info.infoByte50 <= 4) SetText(ControlAt(kInfoState), Text(kStates[info.infoByte50 - 1]));
}

// The shown user's avatar in its selection motions; a body number the figure does not
// have shows nobody.
void MessengerWindow::ShowUserPreview(int body) {
  auto* view = static_cast<zyvUICModelView*>(ControlAt(kInfoPreview));
  // Clearing before the range test makes a number out of range show an empty view rather than the
  // previous user.
  view->ClearModels();
  if (body < 1 || body > AVATAR_COUNT) return;
  auto* avatar = new AvatarModel();
  // Body numbers start at 1 and the model index at 0, so body 1 loads model 0; the helmet uses the
  // same index.
  avatar->LoadWithMotion(body - 1, kPreviewMotionArchive, kPreviewMotionFile);
  view->AddModel(avatar, kPreviewScale, 0, 0, 0);
  auto* helmet = new HelmetModel();
  helmet->LoadVariant(body - 1, 0);
  view->AddModel(helmet, kPreviewScale, 0, 0, 0);
  // Ties the helmet to the avatar's head bone once both are in the view, so that it is carried
  // along by the motion set below.
  view->AttachPart(avatar, "avatar_Bip01_HeadNub", helmet, "avatar_Bone01", 0);
  view->SetAnimation(kPreviewMotion, 0, 1);
}

void MessengerWindow::ShowFindDialog(int show) {
  ShowAll({m_pFindPanel, m_pFindName, m_pFindOk, m_pFindCancel}, show);
  caret.Restart(show);
  m_bFindDialogOpen = show;
  m_bWindowOpen = show;
  HWND edit = app != nullptr ? app->EditWindow() : nullptr;
  GameClient* client = Client();
  if (show) {
    SetText(m_pFindName, WideString());
    if (edit != nullptr) {
      SetWindowTextW(edit, u"");
      // Twenty characters match kFindNameBytes without its terminator, so a full entry of
      // single-byte characters fits the buffer in Find.
      SendMessageW(edit, EM_LIMITTEXT, kFindNameBytes - 1, 0);
      SetAlphanumericInput(edit);
      // The typing goes to the field whichever button opened it.
      SetFocus(edit);
    }
  } else {
    SetAlphanumericInput(VYRGetHWND());
    SetFocus(VYRGetHWND());
    if (edit != nullptr) {
      SetFocus(edit);
      SetWindowTextW(edit, u"");
    }
  }
  // Kept equal to the dialog's state; OnPress and ReleaseAt return it when none of the window's
  // layers is open.
  if (client != nullptr) client->Messenger().Records().textInputActive = show;
}

void MessengerWindow::ShowRequestDialog(int show) {
  // The request and the invitation exclude each other, here and in ShowInvite. A request turned
  // away here keeps friendRequestPending at 1, so OnUpdate tries again each frame until the
  // invitation is gone.
  if (Visible(ControlAt(kInvitePopup))) return;
  m_bWindowOpen = show;
  m_bRequestDialogOpen = show;
  ShowAll({m_pRequestPanel, m_pRequestAccept, m_pRequestRefuse, m_pRequestName}, show);
  GameClient* client = Client();
  if (client == nullptr) return;
  MessengerRecords& records = client->Messenger().Records();
  SetText(m_pRequestName, NameText(records.friendRequestName, sizeof(records.friendRequestName)));
  if (show) return;
  // Cleared on closing, not on opening: while the dialog is up, m_bRequestDialogOpen keeps
  // OnUpdate from opening it again.
  records.friendRequestPending = 0;
  records.invitationPending = 0;
}

void MessengerWindow::ShowInvite(int show) {
  if (m_bRequestDialogOpen) return;
  for (int i = kInvitePopup; i <= kInviteRefuse; ++i) Show(ControlAt(i), show);
  // The loop includes the tick, so it is hidden again afterwards and each invitation begins
  // unticked.
  Show(ControlAt(kRefuseTick), 0);
  GameClient* client = Client();
  m_bWindowOpen = show;
  if (client == nullptr) return;
  MessengerRecords& records = client->Messenger().Records();
  SetText(ControlAt(kInviteText), NameText(records.inviterName, sizeof(records.inviterName)) + Text("MsgInvite"));
  if (!show) records.invitationPending = 0;
}

void MessengerWindow::ShowMsgPop(int show) {
  ShowAll({ControlAt(kNoticePopup), ControlAt(kNoticeClose)}, show);
  m_bWindowOpen = show;
  const GameClient* client = Client();
  if (client == nullptr) return;
  const std::vector<NoteRecord>& notes = client->Messenger().Records().notes;
  const size_t shown = std::min(notes.size(), static_cast<size_t>(kMessengerRows));
  // Line i belongs to note i, so a note passed over leaves a gap instead of moving the next one
  // up. Notes beyond kMessengerRows are not shown.
  for (size_t i = 0; i < shown; ++i) {
    const NoteRecord& note = notes[i];
    if (note.unused != 0) continue;
    SetText(m_pNoticeLines[i], NameText(note.text, sizeof(note.text)) + Text("MsgPop"));
    Show(m_pNoticeLines[i], show);
  }
}

// ---- the frame ----

void MessengerWindow::OnUpdate(float elapsed) {
  GameClient* client = Client();
  // The flag is a one-time request: it is cleared as soon as the dialog is opened, or the dialog
  // would be reopened and emptied each frame.
  if (client != nullptr && client->Messenger().Records().openFindDialog == 1) {
    ShowFindDialog(1);
    client->Messenger().Records().openFindDialog = 0;
  }
  // A frame of a second or more, such as after a stall, adds nothing to the timer.
  if (elapsed < 1.0f) m_fRefreshTimer += elapsed;
  if (m_bListChanged) {
    HideRows();
    FillRows(m_nPage * kMessengerRows);
    m_bListChanged = 0;
  }
  if (client == nullptr) return;
  // The timer runs on while the panel is hidden, so the first frame after opening may ask for the
  // list at once. The limit is strict: at 0.5 s a frame, frame 40 reaches 20 and frame 41 asks.
  if (Visible(ControlAt(kPanel)) && m_fRefreshTimer > kRefreshSeconds) {
    client->Messenger().RequestFriendList();
    m_fRefreshTimer = 0;
  }
  // The pending flag is left alone while the location is kNewPlayer, so the request shows up once
  // the player leaves it.
  if (!m_bRequestDialogOpen && client->Session().clientLocation != kNewPlayer &&
      client->Messenger().Records().friendRequestPending == 1)
    ShowRequestDialog(1);
}

void MessengerWindow::OnRender(float elapsed) {
  // With the depth buffer off, what is drawn later covers what was drawn before, so the order
  // below is the stacking order.
  VYRTurnZBuffer(0);
  for (int i = 0; i < kControlCount; ++i)
    if (i != kInfoPreview) Draw(ControlAt(i), elapsed);
  RenderFriendRows(elapsed);
  auto* preview = static_cast<zyvUICModelView*>(ControlAt(kInfoPreview));
  // The avatar is a 3D model and needs the depth buffer for its own surfaces, so it is left out of
  // the loop and drawn separately, with the buffer turned off again for the dialogs after it.
  if (Visible(preview)) {
    VYRTurnZBuffer(1);
    preview->Render3D(elapsed, 1);
  }
  VYRTurnZBuffer(0);
  if (m_bFindDialogOpen) {
    HWND edit = app != nullptr ? app->EditWindow() : nullptr;
    // The field is refreshed from the edit control each frame; the panel is drawn first so that it
    // does not cover the text.
    SetText(m_pFindName, caret.Mirror(edit, kFieldCharacters, elapsed));
    for (zyvUIComponent* control : {m_pFindPanel, m_pFindName, static_cast<zyvUIComponent*>(m_pFindOk),
                                    static_cast<zyvUIComponent*>(m_pFindCancel)})
      Draw(control, elapsed);
  }
  if (m_bRequestDialogOpen)
    for (zyvUIComponent* control : {m_pRequestPanel, m_pRequestName, static_cast<zyvUIComponent*>(m_pRequestRefuse),
                                    static_cast<zyvUIComponent*>(m_pRequestAccept)})
      Draw(control, elapsed);
  for (zyvUIComponent* line : m_pNoticeLines) Draw(line, elapsed);
}

void MessengerWindow::RenderFriendRows(float elapsed) {
  if (!Visible(ControlAt(kPanel))) return;
  for (int r = 0; r < kMessengerRows; ++r) {
    Draw(m_pRowButtons[r], elapsed);
    Draw(m_pRowNames[r], elapsed);
    Draw(m_pRowIcons[r], elapsed);
  }
}

// ---- the servers' answers ----

int MessengerWindow::OnNetEvent(int code) {
  // The base class sees the event first, and one that it handles goes no further.
  if (BaseModule::OnNetEvent(code)) return 1;
  GameClient* client = Client();
  if (client == nullptr) return 0;
  switch (code) {
    case MSG_RESULT:
    case MSG_MSGR_SESSION:
      ShowResultCode();
      return 0;
    case MSG_FRIEND_LIST:
      HideRows();
      // A list that comes while the panel is visible, as after the timed refresh, keeps the
      // current page and is put into rows by the next OnUpdate. With the panel hidden, the same
      // message opens it on the first page.
      if (Visible(ControlAt(kPanel))) {
        if (client->Messenger().Records().friendCount == 0) return 1;
        m_bListChanged = 1;
        return 0;
      }
      m_nPageCount = client->Messenger().Records().friendCount / kMessengerRows + 1;
      m_nPage = 0;
      ShowPanel(1);
      return 0;
    case MSG_USER_INFO:
      ShowUserInfo(1);
      return 0;
    default:
      return 0;
  }
}

void MessengerWindow::ShowResultCode() {
  const INT code = Client()->Session().resultCode;
  const char* key = MessengerResultKey(code);
  // Codes without a key are passed over in silence, and so is 7 while the player is in a room.
  if (key == nullptr) return;
  if (code == 7 && Client()->Session().clientLocation == kInRoom) return;
  ShowText(key, code == 2 || code == 12 ? MSG_MSGR_SESSION : MSG_RESULT);
}

void MessengerWindow::OnCommand(int command_id, int confirmed) {
  // Acts on a confirmed quit alone; answers to other boxes and a declined quit are dropped.
  if (command_id != kQuitCommand || !confirmed) return;
  QuitGame();
}
