// The avatar selection (module 7, "avatarselect"), where a player without an avatar
// lands: a choice panel of two avatars; the one picked flies in on a plate and, six
// seconds later, goes to the game server. Its confirmation logs the player in to the
// messenger and plays the hatching: the avatar slides away, an egg slides in and
// cracks in clouds and a burst, and the player's Eggro stands there. Eleven seconds on,
// the screen asks for the tutorial book.
#pragma once

#include "screen/basemodule.h"

class zyvMeshEffect;
class zyvUICModelView;

class AvatarSelectScene : public BaseModule {
 public:
  // The control list, by index.
  static constexpr size_t kBackground = 0;
  static constexpr size_t kAvatarView = 1;
  static constexpr size_t kPlate = 2;
  static constexpr size_t kEggView = 3;
  static constexpr size_t kEggroView = 4;
  static constexpr size_t kEffectView = 5;
  static constexpr size_t kChoicePanel = 6;
  static constexpr size_t kFirstAvatarButton = 7;
  static constexpr size_t kSecondAvatarButton = 8;
  static constexpr size_t kControlCount = 9;

  enum State { kChoosing = 0, kArriving = 1, kWaiting = 2, kHatching = 3 };

  // The hatching effects in the effect view, by model index.
  static constexpr DWORD kShell = 0;
  static constexpr DWORD kFirstCloud = 1;
  static constexpr DWORD kCloudCount = 6;
  static constexpr DWORD kBurst = 7;

  // The command of the box that tells a refused choice.
  static constexpr int kRefusedCommand = 8056;

  AvatarSelectScene();
  ~AvatarSelectScene() override;

  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;
  void OnCommand(int command_id, int confirmed) override;
  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  int OnNetEvent(int code) override;

  // Shows or hides the panel with its two buttons.
  void ShowChoicePanel(bool show);
  // Builds the preview of avatar `index` (0 or 1) and starts its flight in.
  void LoadAvatar(int index);

  zyvUIComponent* Control(size_t index) const;
  zyvUICModelView* View(size_t index) const;
  zyvUICButton* Button(size_t index) const;
  zyvMeshEffect* Effect(DWORD index) const;

  float m_fTimer;
  INT m_nState;
  INT m_nStep;  // progress inside the hatching, 0 to 3
  INT m_nChoice;
  INT m_bSwitchAsked;  // the tutorial has been asked for and accepted

 private:
  void BuildViews();
  void BuildEggroView(zyvUICModelView* view);
  void BuildEffectView(zyvUICModelView* view);
  void BuildChoicePanel(const __KZRECT& client);
  void UpdateArrival();
  void UpdateHatching();
  void StartCracking();
  void StartBurst();
  void FadeEffects();
};

Module* CreateAvatarSelectScene();
