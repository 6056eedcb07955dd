// The messenger window: the friends panel every menu screen embeds. It pages through
// the friend list eight rows at a time, deletes, invites and follows friends, looks
// players up and adds them, and shows what the messenger server triggers (a friend
// request, a room invitation, the stored notes) and the servers' result codes.
//
// It is a screen module that is never current: a host screen makes its own window in
// its load step and hands it every input, network event, update and draw of its own,
// first to its own common layer, then to the window, acting itself only when both
// returned 0; it closes the window in its unload step and releases it.
#pragma once

#include "screen/basemodule.h"
#include "shell/widestring.h"

class TextTable;
class zyvUICModelView;
struct FriendRecord;

const int kMessengerRows = 8;
// The selection when no friend is selected.
const int kNoSelection = 100;
// The message id the window's boxes for the delete, invite and follow buttons carry.
const int kMessengerBoxId = 8056;

class MessengerWindow : public BaseModule {
 public:
  // The window's own controls, in creation (and drawing) order.
  enum Control {
    kPanel,
    kPreviousPage,
    kNextPage,
    kPageNumber,
    kDeleteFriend,
    kInviteFriend,
    kFollowFriend,
    kFriendInfo,
    kOpenFind,
    kClosePanel,
    kInfoPanel,
    kInfoPreview,
    kInfoState,
    kInfoName,
    kInfoRank,
    kInfoScore,
    kInfoRecord,
    kInfoClose,
    kInfoNumber1,
    kInfoNumber2,
    kInfoNumber3,
    kInfoAdd,
    kInvitePopup,
    kInviteText,
    kRefuseBox,
    kRefuseTick,
    kInviteAccept,
    kInviteRefuse,
    kNoticePopup,
    kNoticeClose,
    kControlCount
  };

  MessengerWindow();
  ~MessengerWindow() override;

  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  // Any other event is offered to the window as a release that is not a button's: it
  // still answers the pop-ups that take every event.
  int OnOtherEvent(const VYREVENT& event) override;
  int OnNetEvent(int code) override;
  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float elapsed) override;
  void OnRender(float elapsed) override;
  void OnCommand(int command_id, int confirmed) override;

  void ShowPanel(int show);
  void ShowUserInfo(int show);
  void ShowFindDialog(int show);
  void ShowRequestDialog(int show);
  void ShowInvite(int show);
  void ShowMsgPop(int show);
  void SetFriendRow(int row, const WideString& name, int status);

  zyvUIComponent* ControlAt(int index) const;

  FontResource* m_pRowFont = nullptr;
  zyvUIComponent* m_pRowNames[kMessengerRows] = {};
  zyvUICButton* m_pRowButtons[kMessengerRows] = {};
  zyvUIComponent* m_pRowIcons[kMessengerRows] = {};
  TextTable* m_pTexts = nullptr;
  zyvUIComponent* m_pFindPanel = nullptr;
  zyvUIComponent* m_pFindName = nullptr;
  zyvUICButton* m_pFindOk = nullptr;
  zyvUICButton* m_pFindCancel = nullptr;
  zyvUIComponent* m_pRequestPanel = nullptr;
  zyvUICButton* m_pRequestAccept = nullptr;
  zyvUICButton* m_pRequestRefuse = nullptr;
  zyvUIComponent* m_pRequestName = nullptr;
  zyvUIComponent* m_pNoticeLines[kMessengerRows] = {};
  INT m_bWindowOpen = 0;
  INT m_bRequestDialogOpen = 0;
  INT m_bFindDialogOpen = 0;
  INT m_nRowsFilled = 0;
  INT m_bListChanged = 0;
  INT m_nPageCount = 0;
  INT m_nPage = 0;
  INT m_nSelection = kNoSelection;
  float m_fRefreshTimer = 0;

 private:
  // The eight friend rows while the main panel is shown, drawn once a frame by the
  // window's own render step, under its dialogs and notices.
  void RenderFriendRows(float elapsed);
  void CreatePanel();
  void CreateUserInfo(float centre_x, float centre_y);
  void CreatePopups(float centre_x, float centre_y);
  void CreateRows();
  void CreateDialogs(float centre_x, float centre_y);

  int ReleaseAt(float x, float y, bool button_up);
  int OnPanelRelease(float x, float y);
  int PressInPanel(float x, float y);

  void TurnPage(int step);
  void HideRows();
  void FillRows(int first);
  // The selected friend as the client holds it now; false when the selection is not in
  // the list (nothing selected, or the list emptied or shortened since).
  bool SelectedFriend(FriendRecord* out) const;
  void DeleteSelected();
  void InviteSelected();
  void FollowSelected();
  void AskSelectedInfo();
  void Find();
  void JoinRoom(const char* address, WORD port, INT room);
  void ShowResultCode();
  void ShowText(const char* key, int command_id);
  WideString Text(const char* key) const;
  void ShowUserPreview(int body);
  void FillUserInfoTexts(bool self);
};

// Makes a window (not yet created): 1 and the window in `out`, or 0 when it cannot be
// made (then `out` is left as it was).
int NewMessengerWindow(MessengerWindow** out);
