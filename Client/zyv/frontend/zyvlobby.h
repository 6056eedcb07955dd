// The lobby (module 3, "Lobby"): one page of the game server's room list in seven
// rows for one game kind at a time, the kind tabs, paging, two quick buttons, joining
// by a double click on a row (with a password dialog for locked rooms), the create-room
// dialog, the lobby chat that runs through the messenger server, the list of users in
// the lobby, and the embedded messenger window. The room screen follows through the
// server: the common layer switches when the server reports the player's new location.
#pragma once

#include "frontend/lobbyrules.h"
#include "screen/basemodule.h"
#include "shell/uiccombo.h"

class MessengerWindow;

// What a room row was last filled with.
struct RoomListRow {
  int row = 0;
  int mode = 0;
  int kind = 0;
  WideString name;
  int locked = 0;
  int players = 0;
  int maxPlayers = 0;
  int state = 0;
  int map = 0;
};

class LobbyScene : public BaseModule {
 public:
  // The control list, in creation order.
  enum Control {
    kBackground = 0,
    kBottomBar = 1,
    kUserList = 2,
    kFirstOptionMark = 3,  // marks 3 to 6 for list options 0 to 3
    kNormalTab = 7,
    kPushTab = 8,
    kNormalDecoration = 9,  // 9 and 10
    kPushDecoration = 11,   // 11 and 12
    kQuickButtonA = 13,     // message 8112
    kQuickButtonB = 14,     // message 8018
    kCreateButton = 15,
    kPreviousPage = 16,
    kNextPage = 17,
    kFirstDigit = 18,  // hundreds, tens, units
    kCreatePanel = 21,
    kNameField = 22,
    kCreateOk = 23,
    kCreateCancel = 24,
    kIndividualButton = 25,
    kTeamButton = 26,
    kKindPicture = 27,
    kPasswordSwitch = 28,
    kPasswordTick = 29,
    kPasswordField = 30,
    kPasswordDialog = 31,
    kPasswordEntry = 32,
    kPasswordOk = 33,
    kControlCount = 34
  };
  static constexpr int kRows = 7;
  static constexpr int kChatLines = 7;
  // The one-button boxes of a refused join carry this id.
  static constexpr int kJoinBoxId = 8056;

  LobbyScene();
  ~LobbyScene() override;

  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;
  void OnCommand(int command_id, int confirmed) override;
  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  // Enter (the open dialog's answer or the chat line) and a double click on a room's row.
  int OnOtherEvent(const VYREVENT& event) override;
  int OnNetEvent(int code) override;

  void SetRoomRow(int row, int mode, int kind, const WideString& name, int locked, int players, int maxPlayers,
                  int state, int map);
  void ResetRoomList();
  void RenderRoomRows(float dt);
  void ShowPasswordDialog(int show);
  void ShowCreateRoomDialog(int show);
  // A chat line, or with a null text the oldest line expires.
  void AddChatLine(const WCHAR* text, int font_index);

  zyvUIComponent* ControlAt(int index) const;
  zyvUICButton* ButtonAt(int index) const;
  bool CreateDialogOpen() const;
  bool PasswordDialogOpen() const;
  // The messenger window the lobby carries.
  MessengerWindow* Messenger() const;

  // The rows' caches and controls.
  RoomListRow m_aRowCache[kRows];
  zyvUIComponent* m_pRowState[kRows] = {};
  zyvUIComponent* m_pRowName[kRows] = {};
  zyvUIComponent* m_pRowMap[kRows] = {};
  zyvUIComponent* m_pRowType[kRows] = {};
  zyvUIComponent* m_pRowPlayers[kRows] = {};
  zyvUIComponent* m_pRowLock[kRows] = {};
  zyvUIComponent* m_pRowHitArea[kRows] = {};
  zyvUIComponent* m_pHoverBar = nullptr;

  // The chat.
  zyvUIComponent* m_pChatLine[kChatLines] = {};
  zyvUIComponent* m_pChatInput = nullptr;
  WideString m_strChatLine[kChatLines];
  int m_nChatFont[kChatLines] = {};
  int m_nChatLines = 0;
  float m_fChatExpiry = 0;

  zyvUICCombo* m_pPlayersCombo = nullptr;
  zyvUICCombo* m_pTimeCombo = nullptr;

  // The user-list polls.
  int m_bFirstPollSent = 0;
  float m_fFirstPollTimer = 0;
  DWORD m_dwLastPoll = 0;

  // The create-room dialog's values.
  int m_nTimeOption = 1;
  int m_bPassword = 0;
  int m_nMaxPlayers = 6;
  int m_nMode = 2;
  char m_szRoomName[kRoomNameBytes + 1] = {};

  int m_nSelectedRoom = 0;
  int m_nPage = 0;
  int m_nKindTab = 1;
  int m_nListOption = 0;
  int m_nMusicTrack = 0;

 private:
  void BuildControls();
  void BuildRows();
  void BuildChat();
  void BuildCreateDialog();
  void StartMusic();
  void ResetRenderStates();
  void RenderCombos(float dt);
  WideString Text(const char* key) const;
  void ShowNotice(const char* key, int command_id);
  void HideRows();
  void ShowPage();
  void SelectTab(int kind);
  void RequestPage(int page);
  void PressQuickButton(int which);
  void OnRowDoubleClick(float x, float y);
  void JoinWithPassword(bool by_enter);
  void OnEnterResult();
  // The game kind of the room last entered (0 without a protocol client).
  int EnteredRoomKind() const;
  // What the lobby reads and tells of the messenger (zyvlobbychat.cpp).
  void OnInvitation();
  void ShowWhisper();
  void SendMessengerStatus();
  void RequestUserList();
  // Shows the user list when one arrived since the last look.
  void ShowArrivedUserList();
  void ShowUserList();
  void SendChatLine();
  void PollUserList(float dt);
  void TakeTextEntry();
  void UpdateTextEntry();
  void RenderTextFields();
  int OnEnterKey(const VYREVENT& event);
  // The create-room dialog.
  int CreateDialogPress(float x, float y);
  int CreateDialogRelease(float x, float y);
  void FillPlayersCombo(bool individual);
  // The most players and the time option by the combos' selected entries.
  void ApplyComboChoices();
  void ChooseMode(int mode);
  void TogglePassword();
  void MoveEntryToName();
  void MoveEntryToPassword();
  void CreateRoom();
  void CloseCreateDialog();
};

// Makes a lobby (not yet entered): 1 and the lobby in `out`, or 0.
int NewLobbyScene(LobbyScene** out);
// The module factory: the entered lobby, or null when it cannot be made.
Module* CreateLobbyScene();
