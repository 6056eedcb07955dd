// The room (module 4, "Room"): the players of one game room gathered in six slots with
// their figures and marks, the ready and start buttons, the master's choice of game mode
// and map, removing a member and showing a member's profile, inviting friends, a visit
// to the inventory, the room chat with speech bubbles and emotes, and the messenger.
#pragma once

#include "frontend/roomrules.h"
#include "screen/basemodule.h"
#include "shell/uiccombo.h"

class RoomSlotAvatars;

class RoomScene : public BaseModule {
 public:
  // The general controls, by their place in the control list.
  enum Control {
    kBackground = 0,
    kBottomBar = 1,
    kSlotPanel = 2,
    kReadyButton = 3,
    kStartButton = 4,
    kFirstSlotArea = 5,  // 5 to 10: slots 0 to 5
    kMapPicture = 11,
    kMapArea = 12,
    kInventoryButton = 13,
    kInviteButton = 14,
    kTitle = 15,
    kIndividualButton = 16,
    kTeamButton = 17,
    kControlCount = 18,
  };
  static constexpr int kChatLines = 8;
  static constexpr float kBubbleSeconds = 5.0f;
  static constexpr float kChatIdleSeconds = 10.0f;
  static constexpr int kChatWidth = 255;
  static constexpr int kBubbleWidth = 150;

  RoomScene();
  ~RoomScene() override;

  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;
  // While the map panel shows, the pointer reaches its controls only.
  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  // Enter sends the chat line; the key still counts as not taken.
  int OnOtherEvent(const VYREVENT& event) override;
  int OnNetEvent(int code) override;
  void OnCommand(int command_id, int confirmed) override;

  // Slots and seating.
  void AssignSlots();
  void RefreshSlots();
  void MoveToSlot(int slot);
  void ClearSlots();
  // The slot holding `userId`, or -1.
  int SlotOf(INT userId) const;

  // The map panel.
  void CreateMapSelect();
  void ShowMapSelect(bool show);
  void OfferMapSelect(int (zyvUIComponent::*handler)(float, float), float x, float y);
  int OnMapSelectRelease(float x, float y);
  void RenderMapSelect(float dt);
  void ReleaseMapSelect();
  bool MapSelectShown() const { return m_pMapPanel != nullptr && m_pMapPanel->m_bVisible; }

  // The chat: a line appended (null: the oldest leaves), the input line sent, a bubble.
  void AddChatLine(const WCHAR* text, int fontIndex);
  void SendChatLine();
  void ShowBubble(INT sender, const WideString& text, int fontIndex);

  zyvUIComponent* Control(int index) const {
    return index >= 0 && static_cast<size_t>(index) < ownedWidgets.size() ? ownedWidgets[index] : nullptr;
  }
  zyvUICButton* Button(int index) const { return static_cast<zyvUICButton*>(Control(index)); }

  INT m_anSlot[kRoomSlots];
  bool m_abClosed[kPlacedSlots];
  zyvUIComponent* m_pReadyPlate[kRoomSlots];
  zyvUIComponent* m_pAwayIcon[kRoomSlots];
  zyvUICButton* m_pKickButton[kRoomSlots];
  zyvUICButton* m_pInfoButton[kRoomSlots];
  zyvUIComponent* m_pMasterLabel;
  zyvUIComponent* m_pClosedMarker[kPlacedSlots];

  zyvUIComponent* m_pChatInput;
  zyvUIComponent* m_pChatLine[kChatLines];
  WideString m_strChat[kChatLines];
  INT m_anChatFont[kChatLines];
  INT m_nChatLines;
  float m_fChatIdle;
  zyvUIComponent* m_pBubbleFrame[kRoomSlots];
  zyvUIComponent* m_pBubbleText[kRoomSlots];
  float m_afBubbleTimer[kRoomSlots];

  zyvUIComponent* m_pMapPanel;
  zyvUICButton* m_pMapOk;
  zyvUICCombo* m_pMapCombo;
  zyvUIComponent* m_pMapBanner;
  zyvUIComponent* m_pMapChoice[3];
  zyvUICButton* m_pMapChoiceArea[3];
  zyvUIComponent* m_pMapFrame;
  INT m_nMapCategory;
  INT m_nMapPicture;

  RoomSlotAvatars* m_pAvatars;
  INT m_nMusic;
  INT m_bUnloaded;
  // The room mode the screen shows; a stored mode that differs is applied next frame.
  INT m_nShownMode;

 private:
  void CreateControls();
  void CreateSlotMarks();
  void CreateChat();
  void SetClosedMarkers();
  void ApplyModeButtons(int mode);
  void ApplyMode(int mode);
  void ShowRoomMap();
  void PlayMusic();
  void HideSlotMarks(int slot, bool kickAndInfo);
  // Moves the figure of `userId` to `slot`, or builds it there when it has none.
  void PlaceFigure(INT userId, int slot, int memberIndex);
  void SeatMember(size_t memberIndex);
  void OnUserLeft();
  void OnTeamChanged();
  void OnGameStart();
  void OnChat();
  void UpdateBubbles(float dt);
  void UpdateChatInput(float dt);
  void AnimateMarks();
  int OnSceneMove(float x, float y);
  int OnScenePress(float x, float y);
  int OnSceneRelease(float x, float y);
  int OnSlotClick(float x, float y);
  void OnMapOk();
  void ChooseMapCategory(int category);
  void DestroyChat();
  void DestroySlotMarks();
};

Module* CreateRoomScene();
