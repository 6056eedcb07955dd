/*
 * Shows the player's figure in a photo frame and, on the send button, uploads a picture of it.
 * OnRelease only sets the first upload state; OnUpdate then runs one step per frame: save the
 * picture, build the body, connect, open the request, add headers, send, close, leave. kSteps
 * gives each step's failure text and progress. The send runs on m_Sender's thread and is polled,
 * so the request must be closed and the thread waited for before the screen goes. A failure closes
 * the connection and waits for the message box before leaving for the inventory.
 */
#include "frontend/zyvwebpicture.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "avatar/partloading.h"
#include "avatar/parttables.h"
#include "d3dx9.h"
#include "frontend/photoupload.h"
#include "kzfile.h"
#include "net/gameclient.h"
#include "net/loginserver.h"
#include "net/msginventory.h"
#include "shell/photopartflags.h"
#include "vyr.h"

namespace {

const char kArchive[] = ".\\Textures\\webpicture.zga";
const char kBodyMotionArchive[] = ".\\Animations\\eggro_motions_body.zga";
const char kBodyMotionFile[] = ".\\Animations\\eggro_motions_body.van";
const char kHandMotionArchive[] = ".\\Animations\\eggro_result_hand.zga";
const char kHandMotionFile[] = ".\\Animations\\eggro_result_hand.van";
const DWORD kBodyMotionFlags = 2;
const float kModelScale = 4;
const float kModelX = 0, kModelY = -1, kModelZ = 20;
const float kControlDepth = 1.0f;

const WCHAR kCaptureFailed[] = u"사진이 찍히지 않았습니다.\n \n 잠시 후 다시 시도 하세요!";
const WCHAR kBodyFailed[] = u"인터넷 연결을 실패하였습니다.  네트워크 연결 상태를 확인 후 다시 시도 하세요!";
const WCHAR kConnectFailed[] = u"웹 서버 접속을 실패하였습니다.  네트워크 연결 상태를 확인 후 다시 시도 하세요!";
const WCHAR kRequestFailed[] = u"사진 전송 요청이 실패 되었습니다. 네트워크 연결 상태를 확인 후 다시 시도 하세요!";
const WCHAR kSendFailed[] = u"사진 전송이 실패 되었습니다.  네트워크 연결 상태를 확인 후 다시 시도 하세요!";

// Each step's failure text and the progress its success reaches.
struct UploadStep {
  const WCHAR* failure;
  float progress;
};
// Indexed by the upload state, so the rows must keep the order of the steps. The last row, for the
// close step, needs no failure text because that step returns 1 in every case.
const UploadStep kSteps[] = {
    {kCaptureFailed, 0.3f}, {kBodyFailed, 0.5f}, {kConnectFailed, 0.6f}, {kRequestFailed, 0.7f},
    {kRequestFailed, 0.8f}, {kSendFailed, 0.9f}, {nullptr, 1.0f},
};

struct ControlLook {
  const char* picture;
  float x, y, width, height;
  int shown;
};
// Row order is the control's index: MakeControl reads the row by it and CreateControls stores the
// control at the same place. The two progress pictures start hidden until an upload begins.
const ControlLook kControls[AvatarPhotoScene::kControlCount] = {
    {".\\Textures\\ui_photo.png", 0, 0, 1024, 768, 1},
    {".\\Textures\\ui_photo_frame.png", 349, 157, 299, 328, 1},
    {".\\Textures\\ui_photo_base.png", 391, 191, 244, 256, 1},
    {".\\Textures\\sendIMGbtn.png", 356, 503, 152, 82, 1},
    {".\\Textures\\cancelIMGbtn.png", 518, 503, 152, 82, 1},
    {".\\Textures\\progress.png", 317, 511, 391, 64, 0},
    {".\\Textures\\progressbar.png", 324, 538, 377, 26, 0},
};
const float kProgressLength = 377;

__KZRECT ButtonState(int row) { return __KZRECT{0, 82 * row, 152, 82 * row + 82}; }

zyvUIComponent* MakeControl(int index) {
  const ControlLook& look = kControls[index];
  const __KZRECT source{0, 0, static_cast<LONG>(look.width), static_cast<LONG>(look.height)};
  zyvUIComponent* control = nullptr;
  if (index == AvatarPhotoScene::kSendButton || index == AvatarPhotoScene::kCancelButton) {
    auto* button = new zyvUICButton();
    const __KZRECT normal = ButtonState(0);
    button->CreateFrame(look.x, look.y, look.width, look.height, kControlDepth, kArchive, look.picture, &normal, 1);
    button->LoadTextures(kArchive, look.picture, look.picture, look.picture, look.picture, WideString());
    button->SetStateRects(normal, ButtonState(1), ButtonState(2), ButtonState(3), normal);
    control = button;
  } else if (index == AvatarPhotoScene::kProgressBar) {
    auto* bar = new zyvUIProgress();
    bar->CreateFrame(look.x, look.y, look.width, look.height, kControlDepth, kArchive, look.picture, &source, 1);
    bar->SetDirection(0);
    bar->SetLength(kProgressLength);
    control = bar;
  } else {
    control = new zyvUIComponent();
    control->CreateFrame(look.x, look.y, look.width, look.height, kControlDepth, kArchive, look.picture, &source, 1);
  }
  control->m_bBlend = 1;
  control->m_bVisible = look.shown;
  return control;
}

void Place(zyvActor* part) {
  part->SetScale(kModelScale, kModelScale, kModelScale);
  part->SetPosition(kModelX, kModelY, kModelZ);
}

// Clears the pointer, so a second pass, from the destructor after OnUnload, finds nothing to free.
template <class Part>
void DeleteModel(Part** part) {
  if (*part == nullptr) return;
  (*part)->Release();
  delete *part;
  *part = nullptr;
}

void CloseInternetHandle(HINTERNET* handle) {
  if (*handle != nullptr) InternetCloseHandle(*handle);
  *handle = nullptr;
}

}  // namespace

// 244 by 256 pixels, the same place and size as the ui_photo_base picture; the two must move
// together.
const RECT AvatarPhotoScene::kPhotoArea = {391, 191, 635, 447};

AvatarPhotoScene::AvatarPhotoScene() = default;

// A screen deleted without its release still lets go of its connection and parts.
AvatarPhotoScene::~AvatarPhotoScene() {
  // Closing the request first stops a send still under way; waiting first could hold the program
  // for as long as the send takes.
  CloseInternet();
  m_Sender.Wait();
  ReleaseModels();
}

Module* CreateAvatarPhotoScene() { return MakeModule<AvatarPhotoScene>(); }

zyvUIComponent* AvatarPhotoScene::Control(int index) const {
  return index >= 0 && static_cast<size_t>(index) < ownedWidgets.size() ? ownedWidgets[index] : nullptr;
}

void AvatarPhotoScene::OnLoad() {
  hideBars = 1;
  CreateControls();
  BuildModels();
}

void AvatarPhotoScene::CreateControls() {
  for (int index = 0; index < kControlCount; ++index) ownedWidgets.push_back(MakeControl(index));
}

void AvatarPhotoScene::BuildModels() {
  PhotoPartFlags* flags = app != nullptr ? app->PhotoParts() : nullptr;
  if (flags != nullptr) {
    // 0 means no bag, goggles or helmet item; the bag and goggles otherwise count from 1, so
    // goggles 3 load model 2. The body and avatar numbers are used as they are.
    m_nMechro = flags->flags[0];
    m_nBag = flags->flags[1];
    m_nAvatar = flags->flags[2];
    m_nGoggle = flags->flags[3];
    m_nHelmet = flags->flags[4];
  }
  m_pBody = new zyvDynamicObject();
  m_pBody->SetName("eggro");
  LoadPartMesh(m_pBody, BodyArchive, CharacterMeshPath(BodyMeshName(m_nMechro).c_str()).c_str());
  {
    PartArchive motions(m_pBody, kBodyMotionArchive);
    if (m_pBody->Model() != nullptr) m_pBody->LoadAnimation(motions.Get(), kBodyMotionFile, kBodyMotionFlags);
  }
  m_pAvatar = new AvatarModel();
  m_pAvatar->SetName("avatar");
  m_pAvatar->Load(m_nAvatar);
  m_pHand = new HandModel();
  m_pHand->SetName("eggrohand");
  m_pHand->Load(m_nMechro, kHandMotionArchive, kHandMotionFile);
  m_pGoggle = new GoggleModel();
  m_pGoggle->SetName("goggle");
  if (m_nGoggle != 0) m_pGoggle->Load(m_nGoggle - 1);
  m_pBag = new BagModel();
  m_pBag->SetName("bag");
  if (m_nBag != 0) m_pBag->Load(m_nBag - 1);
  m_pHelmet = new HelmetModel();
  m_pHelmet->SetName("helmet");
  // A helmet item goes in by its number, not reduced by 1, with variant 1; without one the
  // avatar's index picks its own helmet with variant 0.
  if (m_nHelmet != 0)
    m_pHelmet->LoadVariant(m_nHelmet, 1);
  else
    m_pHelmet->LoadVariant(m_nAvatar, 0);
  for (zyvActor* part :
       {static_cast<zyvActor*>(m_pBody), static_cast<zyvActor*>(m_pAvatar), static_cast<zyvActor*>(m_pHand),
        static_cast<zyvActor*>(m_pGoggle), static_cast<zyvActor*>(m_pBag), static_cast<zyvActor*>(m_pHelmet)})
    Place(part);
  LinkModels();
}

// The palette matrices are copies, so the links are made again once the body has moved.
void AvatarPhotoScene::LinkModels() {
  LinkPartFrame(m_pAvatar, "avatar_Bip01", m_pBody, "Head");
  LinkPartFrame(m_pHand, "Head", m_pBody, "Head");
  if (m_nGoggle != 0) LinkPartFrame(m_pGoggle, "item_Gogul_Bone01", m_pBody, "Head");
  if (m_nBag != 0) LinkPartFrame(m_pBag, "item_back_Bone01", m_pBody, "Head");
  LinkPartFrame(m_pHelmet, "avatar_Bone01", m_pAvatar, "avatar_Bip01_HeadNub");
}

void AvatarPhotoScene::OnUnload() {
  CloseInternet();
  m_Sender.Wait();
  ReleaseModels();
  for (zyvUIComponent*& control : ownedWidgets) UIDestroy(&control);
  ownedWidgets.clear();
  PhotoPartFlags* flags = app != nullptr ? app->PhotoParts() : nullptr;
  if (flags != nullptr) memset(flags->flags, 0, sizeof(flags->flags));
}

void AvatarPhotoScene::ReleaseModels() {
  FreeBody();
  DeleteModel(&m_pHelmet);
  DeleteModel(&m_pBag);
  DeleteModel(&m_pGoggle);
  DeleteModel(&m_pHand);
  DeleteModel(&m_pAvatar);
  DeleteModel(&m_pBody);
}

int AvatarPhotoScene::OfferButtons(int (zyvUIComponent::*handler)(float, float), float x, float y) {
  int taken = 0;
  for (zyvUIComponent* button : {Control(kSendButton), Control(kCancelButton)})
    if (button != nullptr && button->IsVisible()) taken |= (button->*handler)(x, y);
  return taken;
}

int AvatarPhotoScene::OnMove(float x, float y) { return OfferButtons(&zyvUIComponent::OnMouseMove, x, y); }

int AvatarPhotoScene::OnPress(float x, float y) { return OfferButtons(&zyvUIComponent::OnLButtonDown, x, y); }

int AvatarPhotoScene::OnRelease(float x, float y) {
  // Set by either button and not cleared here, so a second click cannot start another upload or
  // leave twice.
  if (m_bStarted) return 0;
  zyvUIComponent* send = Control(kSendButton);
  zyvUIComponent* cancel = Control(kCancelButton);
  if (send != nullptr && send->IsVisible() && send->OnLButtonUp(x, y)) {
    Control(kProgressFrame)->m_bVisible = 1;
    Control(kProgressBar)->m_bVisible = 1;
    m_nUploadState = kUploadCapture;
    m_bStarted = 1;
    return 1;
  }
  if (cancel != nullptr && cancel->IsVisible() && cancel->OnLButtonUp(x, y)) {
    m_bStarted = 1;
    hideBars = 0;
    LeaveForInventory();
    return 1;
  }
  return 0;
}

void AvatarPhotoScene::OnUpdate(float dt) {
  const int state = m_nUploadState;
  if (state < kUploadCapture || state > kUploadLeave) return;
  if (state == kUploadLeave) {
    LeaveForInventory();
    return;
  }
  // Sending is polled and may stay pending over many frames; the other steps finish within one
  // call, where nonzero means done.
  const StepResult result = state == kUploadSend ? PollSend(dt) : RunStep(state) ? kStepDone : kStepFailed;
  if (result == kStepPending) return;
  if (result == kStepFailed) {
    Fail(kSteps[state].failure);
    return;
  }
  // The next state is the next number, so the states must stay consecutive. After the close step
  // the bar stands at 1.0, and the screen changes only on the following update.
  m_fProgress = kSteps[state].progress;
  m_nUploadState = state + 1;
}

int AvatarPhotoScene::RunStep(int state) {
  switch (state) {
    case kUploadCapture:
      return CapturePhoto();
    case kUploadBody:
      return BuildUploadBody();
    case kUploadConnect:
      return OpenConnection();
    case kUploadRequest:
      m_hRequest = HttpOpenRequestA(m_hConnect, "POST", kPhotoUploadObject, "HTTP/1.0", "", nullptr,
                                    INTERNET_FLAG_KEEP_CONNECTION, 0);
      return m_hRequest != nullptr;
    case kUploadHeaders:
      // Length -1 lets WinInet measure the zero-terminated header text itself.
      return HttpAddRequestHeadersA(m_hRequest, kPhotoUploadHeaders, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD);
    case kUploadClose:
      CloseInternet();
      FreeBody();
      return 1;
    default:
      return 0;
  }
}

// The request goes out on the sender's thread; each frame looks whether it has ended,
// and the upload gives up once it has waited kSendSeconds (a failure closes the request,
// which stops the send).
AvatarPhotoScene::StepResult AvatarPhotoScene::PollSend(float dt) {
  switch (m_Sender.Result()) {
    case PhotoUploadSender::kNotStarted:
      m_fSendTime = 0;
      // The sender gets the copy by move and m_Body stays with the screen. A successful start
      // counts as pending, so the result is first looked at on the next frame.
      return m_Sender.Start(m_hRequest, std::move(m_SendCopy)) ? kStepPending : kStepFailed;
    case PhotoUploadSender::kSending:
      m_fSendTime += dt;
      return m_fSendTime > kSendSeconds ? kStepFailed : kStepPending;
    case PhotoUploadSender::kAccepted:
      return kStepDone;
    default:
      return kStepFailed;
  }
}

int AvatarPhotoScene::OpenConnection() {
  m_SendCopy = m_Body;
  const PictureServerSettings& server = GetPictureServerSettings();
  m_hInternet = InternetOpenA(kPhotoUploadAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (m_hInternet == nullptr) return 0;
  // For HTTP this call normally makes no contact with the server, so an unreachable host shows up
  // only in the send step. Handles opened before a failure are closed by Fail.
  m_hConnect = InternetConnectA(m_hInternet, server.host, server.port, "", "", INTERNET_SERVICE_HTTP, 0, 0);
  return m_hConnect != nullptr;
}

// The upload ends here: its handles and its memory go, and the box waits for the
// player; confirming it leaves for the inventory.
void AvatarPhotoScene::Fail(const WCHAR* text) {
  CloseInternet();
  FreeBody();
  m_nUploadState = kUploadFailed;
  ShowMessage(text, 1, kFailureCommand);
}

void AvatarPhotoScene::CloseInternet() {
  CloseInternetHandle(&m_hRequest);
  CloseInternetHandle(&m_hConnect);
  CloseInternetHandle(&m_hInternet);
}

void AvatarPhotoScene::FreeBody() {
  // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
  std::vector<BYTE>().swap(m_Body);
  std::vector<BYTE>().swap(m_SendCopy);
}

void AvatarPhotoScene::LeaveForInventory() {
  m_nUploadState = kUploadLeft;
  if (g_pGameClient != nullptr) g_pGameClient->Inventory().SendMsg8134(1, 0);
  if (app != nullptr) app->ChangeModule(MODULE_INVENTORY, 1);
}

void AvatarPhotoScene::OnCommand(int command_id, int) {
  // The answer itself is ignored: either one leaves. The state check drops a second answer, since
  // LeaveForInventory has moved the state on.
  if (command_id != kFailureCommand || m_nUploadState != kUploadFailed) return;
  LeaveForInventory();
}

int AvatarPhotoScene::CapturePhoto() {
  char directory[512];
  DWORD length = GetCurrentDirectoryA(sizeof(directory), directory);
  // GetCurrentDirectoryA returns the size it needs when the buffer is too small, so a length not
  // below 512 means no usable path.
  if (length == 0 || length >= sizeof(directory)) return 0;
  const std::string folder = std::string(directory) + "\\ScreenShot\\";
  // The result is ignored since the call also fails when the folder exists; a folder that is truly
  // missing makes the save below fail.
  CreateDirectoryA(folder.c_str(), nullptr);
  const char* account = g_pGameClient != nullptr ? g_pGameClient->Session().ownRecord.user.accountName : "";
  const std::string path = folder + PhotoFileStem(account) + ".jpg";
  // Equal length is refused too, because the copy needs one more byte for the terminator.
  if (path.size() >= sizeof(m_szPicturePath)) return 0;
  memcpy(m_szPicturePath, path.c_str(), path.size() + 1);

  IDirect3DDevice9* device = VYRGetDeviceInterface();
  IDirect3DSurface9* target = nullptr;
  if (device == nullptr || FAILED(device->GetRenderTarget(0, &target))) return 0;
  D3DSURFACE_DESC description;
  IDirect3DSurface9* copy = nullptr;
  // Each call depends on the one before, and the chain stops at the first failure, with copy still
  // null if it was not made. GetRenderTargetData needs a system memory surface of the target's
  // size and format, so the whole target is copied and only kPhotoArea is written to the file.
  int saved = SUCCEEDED(target->GetDesc(&description)) &&
              SUCCEEDED(device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                            D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
              SUCCEEDED(device->GetRenderTargetData(target, copy)) &&
              SUCCEEDED(D3DXSaveSurfaceToFileA(m_szPicturePath, D3DXIFF_JPG, copy, nullptr, &kPhotoArea));
  if (copy != nullptr) copy->Release();
  target->Release();
  if (saved) Sleep(1000);
  return saved;
}

int AvatarPhotoScene::BuildUploadBody() {
  const std::string head = PhotoUploadHead(m_szPicturePath);
  const size_t tail = strlen(kPhotoUploadTail);
  __KZFILEHANDLE* file = KZOpenFile(nullptr, m_szPicturePath);
  if (file == nullptr) return 0;
  const DWORD size = KZFileGetSize(file);
  // The layout is head, picture, tail without gaps: with a head of 200 bytes, a picture of 30000
  // and a tail of 50, the picture starts at 200, the tail at 30200 and the body is 30250 long.
  m_Body.assign(head.size() + size + tail, 0);
  memcpy(m_Body.data(), head.data(), head.size());
  const DWORD read = KZFileRead(file, m_Body.data() + head.size(), size);
  KZCloseFile(file);
  // A short read would leave zeros inside the picture, so the half-filled body is dropped and the
  // step fails.
  if (read != size) {
    FreeBody();
    return 0;
  }
  memcpy(m_Body.data() + head.size() + size, kPhotoUploadTail, tail);
  return 1;
}

void AvatarPhotoScene::OnRender(float dt) {
  VYRTurnZBuffer(0);
  // Drawn in this order with the depth buffer off, so later pictures cover earlier ones and the
  // progress frame lies over the buttons. The bar is kept out because it needs its value first.
  for (int index : {kBackground, kPhotoFrame, kPhotoBase, kSendButton, kCancelButton, kProgressFrame}) {
    zyvUIComponent* control = Control(index);
    if (control != nullptr && control->IsVisible()) control->Render(dt);
  }
  auto* bar = static_cast<zyvUIProgress*>(Control(kProgressBar));
  if (bar != nullptr && bar->IsVisible()) {
    bar->SetValue(m_fProgress, 1);
    bar->Render(dt);
  }
  VYRSetBackgroundColor(0xFFFFFFFFu);
  VYRTurnZBuffer(1);
  VYRTurnLighting(0);
  VYRTurnFog(0);
  VYRSetDefaultTransform();
  // The parts are created and released together with the body, so this one test stands for all of
  // them.
  if (m_pBody == nullptr) return;
  m_pBody->Draw(dt, nullptr);
  // Drawing the body moves it on by dt. Without new links here the other parts would be drawn at
  // the head's place of the frame before.
  LinkModels();
  m_pHand->Draw(dt, nullptr);
  if (m_nBag != 0) m_pBag->Draw(dt, nullptr);
  m_pAvatar->Draw(dt, nullptr);
  if (m_nGoggle != 0) m_pGoggle->Draw(dt, nullptr);
  m_pHelmet->Draw(dt, nullptr);
}
