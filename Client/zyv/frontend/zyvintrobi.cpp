#include "frontend/zyvintrobi.h"

#include "net/gameclient.h"
#include "net/messagelist.h"
#include "net/msglogin.h"
#include "screen/basemodule.h"
#include "shell/soundmanager.h"

namespace {

const char* const kIntroArchive = ".\\Textures\\intro.zga";
const char* const kLogoPicture = ".\\Textues\\IntroBI.png";  // the archive's member is spelt so
const char* const kCommonsArchive = ".\\Textures\\commons.zga";
const char* const kPanelPicture = ".\\Textures\\ui_pop_notice.png";
const char* const kButtonPicture = ".\\Textures\\ui_pop_button.png";
const int kLogoMusic = 48;
const float kPanelWidth = 344, kPanelHeight = 190;
const float kButton1X = 126, kButton1Y = 126, kButton2X = 182, kButton2Y = 152;
const D3DCOLOR kTextColour = 0xFFC0C0C0;
const DWORD kTextFormat = 0x10 | 5;  // wrapped, centred both ways
// A frame this long or longer advances no step of the sequence.
const float kFrameCap = 1.0f;
const int kAvatarLocation = 3, kReturningLocation = 2;

int g_nLogoStage = SplashScene::kWaitBeforeLogo;

__KZRECT Rect(LONG left, LONG top, LONG right, LONG bottom) { return __KZRECT{left, top, right, bottom}; }

zyvUICButton* MakePopButton(float x, float y, const __KZRECT& normal, const __KZRECT& hover, const __KZRECT& pressed) {
  auto* button = new zyvUICButton();
  button->CreateFrame(x, y, 91, 42, 0.8f, kCommonsArchive, kButtonPicture, &normal, 1);
  button->LoadTextures(kCommonsArchive, kButtonPicture, kButtonPicture, kButtonPicture, kButtonPicture, WideString());
  button->SetStateRects(normal, hover, pressed, normal, normal);
  button->m_bBlend = 1;
  return button;
}

bool Shown(const zyvUIComponent* control) { return control != nullptr && control->m_bVisible; }

void DrawShown(zyvUIComponent* control, float dt) {
  if (Shown(control)) control->Render(dt);
}

float FrameTime() { return GetScreenHost() != nullptr ? GetScreenHost()->Elapsed() : 0.0f; }

}  // namespace

SplashScene::SplashScene()
    : Module(MODULE_SPLASH, "INTROBI"),
      m_pLogo(nullptr),
      m_pPanel(nullptr),
      m_pButton1(nullptr),
      m_pButton2(nullptr),
      m_pText(nullptr),
      m_fTimer(0),
      m_bLocationKnown(0),
      m_pFont(nullptr),
      m_bMessengerLoginSent(0),
      m_bLeaving(0) {}

SplashScene::~SplashScene() { Close(); }

Module* CreateSplashScene() { return MakeModule<SplashScene>(); }

int SplashScene::LogoStage() { return g_nLogoStage; }

int SplashScene::Create() {
  m_pFont = GetScreenHost() != nullptr ? GetScreenHost()->MainFont() : nullptr;
  Load();
  return 1;
}

void SplashScene::Load() {
  __KZRECT client{};
  VYRGetClientRect(&client);
  const LONG width = client.right - client.left, height = client.bottom - client.top;
  m_pLogo = new zyvUIComponent();
  m_pLogo->CreateFrame(0, 0, static_cast<float>(width), static_cast<float>(height), 1.0f, kIntroArchive, kLogoPicture,
                       nullptr, 1);
  m_pLogo->m_bVisible = 1;
  m_pLogo->m_nAlpha = 0;
  m_pLogo->m_bBlend = 1;

  const float x = static_cast<float>((width - static_cast<LONG>(kPanelWidth)) / 2);
  const float y = static_cast<float>((height - static_cast<LONG>(kPanelHeight)) / 2);
  const __KZRECT panel = Rect(0, 0, 344, 190);
  m_pPanel = new zyvUIComponent();
  m_pPanel->CreateFrame(x, y, kPanelWidth, kPanelHeight, 0.8f, kCommonsArchive, kPanelPicture, &panel, 1);
  m_pPanel->m_bBlend = 1;
  m_pButton1 =
      MakePopButton(x + kButton1X, y + kButton1Y, Rect(0, 0, 91, 42), Rect(0, 42, 91, 84), Rect(0, 84, 91, 126));
  m_pButton2 =
      MakePopButton(x + kButton2X, y + kButton2Y, Rect(91, 0, 182, 42), Rect(91, 42, 182, 84), Rect(91, 84, 182, 126));
  const __KZRECT text_area = Rect(257, 484, 511, 511);
  m_pText = new zyvUIComponent();
  m_pText->CreateFrame(x + 60, y + 55, 225, 51, 0.9f, kCommonsArchive, kButtonPicture, &text_area, 1);
  m_pText->m_bBlend = 1;
  m_pText->SetFont(m_pFont, kTextColour, 0, 0);
  m_pText->SetTextFormat(kTextFormat);
  m_pText->m_bVisible = 1;
  if (g_pSoundManager != nullptr) g_pSoundManager->Load(kLogoMusic, 0, 0, 0);
}

int SplashScene::Close() {
  UIDestroy(&m_pLogo);
  UIDestroy(&m_pPanel);
  UIDestroy(&m_pButton1);
  UIDestroy(&m_pButton2);
  UIDestroy(&m_pText);
  return 1;
}

int SplashScene::Update() {
  UpdateSequence(FrameTime());
  return 1;
}

void SplashScene::UpdateSequence(float dt) {
  if (g_pGameClient == nullptr || !g_pGameClient->Login().IsGameServerLoggedIn()) return;
  switch (g_nLogoStage) {
    case kWaitBeforeLogo:
      if (m_fTimer == 0 && g_pSoundManager != nullptr) g_pSoundManager->Play(kLogoMusic, nullptr, nullptr, 1);
      if (m_fTimer > 1.5f) {
        g_nLogoStage = kFadeIn;
        m_fTimer = 0;
      }
      break;
    case kFadeIn:
      m_pLogo->m_nAlpha = static_cast<INT>(m_fTimer * 255);
      if (m_fTimer >= 1.0f) {
        m_pLogo->m_nAlpha = 255;
        g_nLogoStage = kLogoShown;
        m_fTimer = 0;
      }
      break;
    case kLogoShown:
      if (m_fTimer >= 2.0f) {
        g_nLogoStage = kFadeOut;
        m_fTimer = 0;
      }
      break;
    case kFadeOut:
      if (m_fTimer < 1.0f) {
        m_pLogo->m_nAlpha = static_cast<INT>(255 - m_fTimer * 255);
      } else {
        m_pLogo->m_bVisible = 0;
        m_pLogo->m_nAlpha = 0;
      }
      if (m_fTimer >= 1.5f) {
        m_pLogo->m_nAlpha = 0;
        g_nLogoStage = kAwaitLocation;
        m_fTimer = 0;
      }
      break;
    default:
      if (m_bLocationKnown) LeaveForLocation();
      break;
  }
  m_pLogo->Update(dt);
  if (dt < kFrameCap) m_fTimer += dt;
}

// Another location keeps the screen waiting. A switch that could not be made is asked
// for again at the next frame, but the messenger login goes only once.
void SplashScene::LeaveForLocation() {
  ScreenHost* host = GetScreenHost();
  if (m_bLeaving || host == nullptr) return;
  const int location = g_pGameClient->Session().clientLocation;
  if (location == kAvatarLocation) {
    m_bLeaving = host->ChangeModule(MODULE_AVATAR_SELECT, 1);
  } else if (location == kReturningLocation) {
    if (!m_bMessengerLoginSent) {
      g_pGameClient->LogInMessenger();
      m_bMessengerLoginSent = 1;
    }
    m_bLeaving = host->ChangeModule(MODULE_INTRO, 1);
  }
}

int SplashScene::Render() {
  const float dt = FrameTime();
  VYRSetBackgroundColor(0xFFFFFFFF);
  if (g_pGameClient != nullptr && g_pGameClient->Login().IsGameServerLoggedIn()) {
    VYRTurnLighting(0);
    VYRTurnFog(0);
    DrawShown(m_pLogo, dt);
    VYRTurnLighting(0);
    VYRTurnFog(0);
    return 1;
  }
  DrawShown(m_pPanel, dt);
  DrawShown(m_pButton1, dt);
  DrawShown(m_pButton2, dt);
  DrawShown(m_pText, dt);
  return 1;
}

void SplashScene::ShowMessage(const WCHAR* text, int kind, int /*code*/) {
  m_pPanel->m_bVisible = 1;
  m_pText->SetWrappedText(text, 1);
  m_pText->m_bVisible = 1;
  if (kind == 0) {
    m_pButton1->SetPosition(m_pPanel->m_fX + kButton1X, m_pPanel->m_fY + kButton1Y);
    m_pButton2->SetPosition(m_pPanel->m_fX + kButton2X, m_pPanel->m_fY + kButton2Y);
    m_pButton1->m_bVisible = 1;
    m_pButton2->m_bVisible = 1;
  } else if (kind == 1) {
    m_pButton1->m_bVisible = 1;
  }
}

void SplashScene::HidePopup() {
  m_pPanel->m_bVisible = 0;
  m_pText->m_bVisible = 0;
  m_pButton1->m_bVisible = 0;
  m_pButton2->m_bVisible = 0;
}

int SplashScene::OnEvent(VYREVENT* event) {
  const float x = static_cast<float>(event->a), y = static_cast<float>(event->b);
  switch (event->code) {
    case WM_MOUSEMOVE:
      if (!(Shown(m_pButton1) && m_pButton1->OnMouseMove(x, y)) && Shown(m_pButton2)) m_pButton2->OnMouseMove(x, y);
      break;
    case WM_LBUTTONDOWN:
      if (!(Shown(m_pButton1) && m_pButton1->OnLButtonDown(x, y)) && Shown(m_pButton2)) m_pButton2->OnLButtonDown(x, y);
      break;
    case WM_LBUTTONUP:
      if ((Shown(m_pButton1) && m_pButton1->OnLButtonUp(x, y)) || (Shown(m_pButton2) && m_pButton2->OnLButtonUp(x, y)))
        HidePopup();
      break;
    default:
      break;
  }
  return 1;
}

int SplashScene::OnNetEvent(int code) {
  if (code == MSG_LOCATION) m_bLocationKnown = 1;
  return 0;
}
