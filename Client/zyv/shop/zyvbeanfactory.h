// The bean factory (module 15, "Factory"): the machine with its four beans and arm, the
// large cell-shaded preview of the mechro being upgraded, the bottom panel with the
// choose, start, pause and bean buttons, the progress bar with its bean mark, the
// countdown and bean strips, tooltips, the embedded messenger, and three pop-ups: the
// mechro panel with the upgrade table, the removal confirmation and the bean-loading
// panel. The upgrade itself runs on the server; the screen sets it up, counts its
// seconds down between the server's reports and shows them.
#pragma once

#include <memory>

#include "avatar/accessorymodels.h"
#include "avatar/zyvcharacter.h"
#include "screen/basemodule.h"
#include "shell/uicmodelview.h"
#include "shell/uicnumbers.h"

class MessengerWindow;
class zyvMeshEffect;
struct FactoryState;
struct FactoryRecords;

class BeanFactoryScene : public BaseModule {
 public:
  // The control list, by index.
  enum Control : size_t {
    kBackground = 0,
    kMachineView = 1,
    kBeanView = 2,
    kArmView = 3,
    kBottomPanel = 4,
    kChooseButton = 5,
    kChooseLook = 6,
    kProgressBar = 7,
    kBeanMark = 8,
    kPercent = 9,
    kStartButton = 10,
    kStartLook = 11,
    kPauseButton = 12,
    kBeanButton = 13,
    kAttributeName = 14,
    kPreviewSpark = 15,
    kFirstSpark = 16,
    kSecondSpark = 17,
    kMechroPanel = 18,
    kPanelOk = 19,
    kPanelClose = 20,
    kPanelRemove = 21,
    kPreviousPage = 22,
    kNextPage = 23,
    kPageNumber = 24,
    kUnusedView = 25,
    kUnusedLabel = 26,
    kFirstLevel = 27,  // to 33, by row
    kTotalLevel = 34,
    kUpgradeLimit = 35,
    kUpgradesPerMechro = 36,
    kRemovalsLeft = 37,
    kFirstRow = 38,  // to 44
    kAttributeMark = 45,
    kFirstEntryName = 46,  // to 49
    kFirstEntryArea = 50,  // to 53
    kPickedName = 54,
    kQuoteText = 55,
    kUnusedButton = 56,    // and 57
    kFirstEntryView = 58,  // to 61
    kPickedView = 62,
    kRemoval = 63,
    kRemovalConfirm = 64,
    kRemovalCancel = 65,
    kBeanPanel = 66,
    kBeanOk = 67,
    kBeanCancel = 68,
    kBeansNeededText = 69,
    kTypedBeans = 70,
    kTipFrame = 71,
    kTipText = 72,
    kControlCount = 73,
  };
  static constexpr int kBeans = 4;
  static constexpr int kListEntries = 4;
  // The command id of the factory's message boxes.
  static constexpr int kMessageCommand = 1;
  static constexpr int kResultCommand = 8056;

  BeanFactoryScene();
  ~BeanFactoryScene() override;

  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  int OnNetEvent(int code) override;
  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;
  void OnCommand(int id, int confirmed) override;

  // The large preview: mechro model n, playing its idle motion or, celebrating, its
  // cheer with the completion sound.
  void DressPreview(int model, int celebrate);
  void PlayIdleAnimation(int working);
  void SetMachineRunning(int on);
  void ShowTip(int show, int kind);

  // The mechro panel.
  void ShowMechroPanel(int on);
  void ShowMechroPage();
  void PickListEntry(int k);
  void ShowPickedMechro(int model);
  void ShowRemovalPanel(int show);

  // The timed process.
  void ShowTimer(DWORD seconds);
  void ShowBeanInput(int show);
  void ShowFactoryMessage(int code);
  void ResetUpgradeState();

  zyvUIComponent* Control(size_t index) const { return ownedWidgets[index]; }
  zyvUICButton* Button(size_t index) const { return static_cast<zyvUICButton*>(ownedWidgets[index]); }
  zyvUICModelView* View(size_t index) const { return static_cast<zyvUICModelView*>(ownedWidgets[index]); }
  bool Shown(size_t index) const { return ownedWidgets[index]->m_bVisible != 0; }
  MessengerWindow* Messenger() const;

  zyvUICNumbers* m_pMinuteDigits;
  zyvUICNumbers* m_pSecondDigits;
  zyvUICNumbers* m_pBeanDigits;
  zyvUIComponent* m_pEquippedMark;
  std::unique_ptr<zyvDynamicObject> m_pEggro;
  std::unique_ptr<HandModel> m_pEggroHand;
  INT m_nPreviewIndex;
  INT m_nSetupCode;
  INT m_nSetupAttribute;
  INT m_nSetupBeans;
  INT m_nPickedCode;
  INT m_nPickedAttribute;
  INT m_nBeansNeeded;
  INT m_nRecordCount;
  INT m_nPage;
  INT m_nLoadedBeans;
  INT m_nBeansInMachine;
  float m_fSecondClock;
  INT m_bRunning;
  INT m_bMechroChosen;
  INT m_bSetupPending;
  INT m_bStartBlink;
  INT m_bBeanStagger;
  float m_fBeanStaggerTime;
  zyvMeshEffect* m_pBeans[kBeans];
  INT m_nRemovalRecord;
  INT m_bLimitShown;
  // The typed number's control mirrors the edit window while the bean panel is open.
  INT m_bTypingBeans;
  // The factory message the view restored on entry tells, shown once the limit notice
  // is closed (the message box exists only after the load); -1 none.
  INT m_nEntryMessage;
  // The value each strip shows now.
  DWORD m_nMinutesShown;
  DWORD m_nSecondsShown;
  DWORD m_nBeansShown;

 private:
  // Building.
  void CreateMainControls();
  void CreateMachineViews();
  void CreateMechroPanel(float x, float y);
  void CreatePopups(const __KZRECT& client);
  void CreateStrips();
  zyvUIComponent* AddPicture(const char* archive, const char* picture, float x, float y, float width, float height,
                             float depth, const __KZRECT& cell, int flat2D);
  zyvUIComponent* AddLabel(float x, float y, float width, float height, float depth, D3DCOLOR color);
  // A button with its normal, hover, pressed and disabled cells; an empty cell draws nothing.
  zyvUICButton* AddButton(const char* archive, const char* picture, float x, float y, float width, float height,
                          float depth, const __KZRECT (&cells)[4], int flat2D);
  zyvUICModelView* AddView(const char* archive, float x, float y, float width, float height, float depth, int flat2D);

  // Frames.
  void AnimateSparks();
  void HideSparks();
  void CountDown(float dt);
  void RenderPreview(float dt);
  void DropPreview();
  void RenderTypedBeans(float dt);

  // Input.
  int MoveWithoutPanel(float x, float y);
  void PressInMechroPanel(float x, float y);
  void ReleaseInMechroPanel(float x, float y);
  void PressInRemoval(float x, float y);
  void ReleaseInRemoval(float x, float y);
  void PressInBeanPanel(float x, float y);
  void ReleaseInBeanPanel(float x, float y);
  void PickAttributeRow(int row);
  void OnPanelOk();
  void OnPanelClose();
  void OnPanelRemove();
  void OnStart();
  void OnPause();
  void OnBeanButton();
  void OnChooseButton();
  void LoadTypedBeans();
  void OnBeanCancel();

  // The process and the server's answers.
  void BeginSetup();
  void RestoreProcess();
  void OnProcessReport();
  void OnUpgradeFinished();
  void OnResultCode();
  void OnTableArrived();
  void OnQuoteArrived();
  void OnRemovalArrived();
  void ActOnArrivals();
  void ShowMoney();
  void PlaceBeanMark();
  void ShowBeanStrip(DWORD beans);
  void ShowCountdown(DWORD minutes, DWORD seconds);
  void ShowProgress(float progress);
  void ShowAttributeName(int attribute);
  void ShowStartInsteadOfPause(int start);
  void SetButtonState(size_t index, int state);
  void ShowText(const char* key);
  void ShowPlainText(const char* text);
  WideString FactoryText(const char* key) const;
  WideString ItemName(int code) const;
  void LoadMechroModel(zyvUICModelView* view, int model, float scale, float rx, float dx, float dy,
                       const char* motionArchive, const char* motionFile);
  FactoryState* Process() const;
  // The factory family's records, null without a protocol client.
  FactoryRecords* Records() const;
  int EquippedMechroNumber() const;
};

Module* CreateBeanFactoryScene();
Module* NewBeanFactoryScene();
