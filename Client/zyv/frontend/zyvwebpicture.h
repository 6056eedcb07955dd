// The avatar picture screen (module 16): the player's avatar on its Eggro, dressed with
// the parts PhotoPartFlags names, inside a photo frame. Send takes a JPEG of the framed
// area, uploads it to the picture web server as a multipart POST, one step a frame (the
// request itself goes out on a thread of its own, for at most kSendSeconds), and opens
// the inventory; cancel opens the inventory at once. A failed step shows its text and
// the screen waits for the box's confirmation, which also leads to the inventory.
#pragma once

#include <wininet.h>

#include <vector>

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/zyvcharacter.h"
#include "frontend/photoupload.h"
#include "screen/basemodule.h"

class AvatarPhotoScene : public BaseModule {
 public:
  enum UploadState {
    kUploadIdle = -1,  // before the send button
    kUploadCapture = 0,
    kUploadBody = 1,
    kUploadConnect = 2,
    kUploadRequest = 3,
    kUploadHeaders = 4,
    kUploadSend = 5,
    kUploadClose = 6,
    kUploadLeave = 7,
    kUploadLeft = 8,    // the inventory was asked for: nothing more to do
    kUploadFailed = 9,  // a step failed: its box waits for the confirmation
  };
  enum Control {
    kBackground,
    kPhotoFrame,
    kPhotoBase,
    kSendButton,
    kCancelButton,
    kProgressFrame,
    kProgressBar,
    kControlCount
  };
  // The command id of a failure box.
  static const int kFailureCommand = 1;
  // How long the send waits for the picture server's answer before it gives up.
  static constexpr float kSendSeconds = 30;
  // The photographed area: the base picture's rectangle.
  static const RECT kPhotoArea;

  AvatarPhotoScene();
  ~AvatarPhotoScene() override;

  int OnMove(float x, float y) override;
  int OnPress(float x, float y) override;
  int OnRelease(float x, float y) override;
  void OnLoad() override;
  void OnUnload() override;
  void OnUpdate(float dt) override;
  void OnRender(float dt) override;
  void OnCommand(int command_id, int confirmed) override;

  void BuildModels();
  // Saves the framed area of the device's render target as "ScreenShot\<account>.jpg"
  // below the current folder; 1 when it was written.
  int CapturePhoto();
  // The multipart body around the picture file's bytes; 0 when the file cannot be read.
  int BuildUploadBody();

  zyvUIComponent* Control(int index) const;

  INT m_nUploadState = kUploadIdle;
  float m_fProgress = 0;
  INT m_bStarted = 0;
  float m_fSendTime = 0;  // since the request went out
  char m_szPicturePath[1024] = {};
  std::vector<BYTE> m_Body;
  std::vector<BYTE> m_SendCopy;
  HINTERNET m_hInternet = nullptr;
  HINTERNET m_hConnect = nullptr;
  HINTERNET m_hRequest = nullptr;
  PhotoUploadSender m_Sender;
  // The part values read at load: mechro, bag, avatar, goggle, helmet.
  INT m_nMechro = 0, m_nBag = 0, m_nAvatar = 0, m_nGoggle = 0, m_nHelmet = 0;
  zyvDynamicObject* m_pBody = nullptr;
  AvatarModel* m_pAvatar = nullptr;
  HandModel* m_pHand = nullptr;
  GoggleModel* m_pGoggle = nullptr;
  BagModel* m_pBag = nullptr;
  HelmetModel* m_pHelmet = nullptr;

 private:
  // Offers the pointer to the shown ones of the send and cancel buttons.
  int OfferButtons(int (zyvUIComponent::*handler)(float, float), float x, float y);
  void CreateControls();
  void LinkModels();
  // The six models and the body with its copy.
  void ReleaseModels();
  enum StepResult { kStepFailed, kStepDone, kStepPending };
  // One step of the upload but the send; 0 when it failed.
  int RunStep(int state);
  StepResult PollSend(float dt);
  int OpenConnection();
  void Fail(const WCHAR* text);
  void CloseInternet();
  void FreeBody();
  void LeaveForInventory();
};

Module* CreateAvatarPhotoScene();
