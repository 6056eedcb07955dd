/*
 * Lets the player choose one of two avatars and plays the choice as a timed sequence. Releasing
 * the mouse on a choice button loads the avatar and starts its rise into place; when that ends the
 * choice goes to the lobby server and the clock stops. The server's confirmation starts the
 * hatching, which ends by asking for the tutorial module, while a refusal leads back to the choice
 * once its message is confirmed. State, step and timer are shared by the input, network and update
 * handlers. Controls are found by their position in one list, so the build order must match the
 * index constants.
 */
#include "frontend/zyvavatarselect.h"

#include "avatar/accessorymodels.h"
#include "avatar/avatarmodel.h"
#include "avatar/itemcodes.h"
#include "avatar/partloading.h"
#include "avatar/parttables.h"
#include "fx/zyvmesheffect.h"
#include "net/gameclient.h"
#include "net/messagelist.h"
#include "net/msglobby.h"
#include "shell/soundmanager.h"
#include "shell/texttable.h"
#include "shell/uicmodelview.h"

namespace {

const char kPictures[] = ".\\Textures\\avatarsel.zga";
const char kBackdropPicture[] = ".\\Textures\\AvatarSel_bg.png";
const char kPlatePicture[] = ".\\Textures\\AvatarSel_btn.png";
const char kChoicePicture[] = ".\\Textures\\P_avatarChoice.png";
// A model view has no picture of its own; the archive only has to open.
const char kViewArchive[] = ".\\avatar_idle1.zga";

const char kEggMeshes[] = ".\\Meshs\\Character\\select_egg.zga";
const char kEggMotions[] = ".\\Animations\\select_egg_motions.zga";
const char kEggMotionFile[] = ".\\Animations\\select_eggro_motions.van";
const char kEggMesh[] = ".\\Meshs\\Character\\select_egg.vmh";
// kShell, kFirstCloud and kBurst index this table and also the models of the effects view. The
// entries must therefore stay in the order in which BuildEffectView adds the models: shell,
// clouds, burst.
const char* const kEffectMeshes[] = {
    ".\\Meshs\\Character\\select_broken.vmh",  ".\\Meshs\\Character\\select_cloud01.vmh",
    ".\\Meshs\\Character\\select_cloud02.vmh", ".\\Meshs\\Character\\select_cloud03.vmh",
    ".\\Meshs\\Character\\select_cloud04.vmh", ".\\Meshs\\Character\\select_cloud05.vmh",
    ".\\Meshs\\Character\\select_cloud06.vmh", ".\\Meshs\\Character\\select_boom.vmh",
};
const char kEggroMotions[] = ".\\Animations\\eggro_result_body.zga";
const char kEggroMotionFile[] = ".\\Animations\\eggro_result_body.van";
const char kHandMotions[] = ".\\Animations\\eggro_result_hand.zga";
const char kHandMotionFile[] = ".\\Animations\\eggro_result_hand.van";
const char kAvatarMotions[] = ".\\Animations\\avatar_select_motions.zga";
const char kAvatarMotionFile[] = ".\\Animations\\A_select_motions.van";

const char kTextSection[] = "AvatarSelect";
const int kMusic = 28;
const int kBurstSound = 262;
const int kSounds[] = {kMusic, 45, 261, kBurstSound};

const float kImageDepth = 0.9f;
const float kViewDepth = 0.7f;
const float kButtonDepth = 0.79f;
const float kViewSize = 200;
const float kFigureScale = 200;
const float kAvatarScale = 250;
const float kCloudScale = 150;
const float kBurstScale = 90;
const float kPanelWidth = 620, kPanelHeight = 400;
const float kButtonWidth = 113, kButtonHeight = 30;

// Where the flying controls start.
const int kViewX = 405;
// Both start below the 768 high backdrop. Rising 70 a second for five seconds takes the view from
// 800 to 450 and the plate from 860 to 510, where the second stage of UpdateArrival picks them up.
const int kAvatarStartY = 800;
const float kPlateX = 295, kPlateStartY = 860;

// A frame this long or longer does not move a sequence on.
const float kLongFrame = 0.5f;

// One effect's fade on the hatching clock, in seconds. The window opens just after `from`. For the
// shell, 0.2 s x 1270 gives 254 at the opening and 127 at 8.1 s.
struct Fade {
  DWORD model;
  float from;
  float end;
  bool through_end;  // the window holds its end
  float factor;      // the alpha is (end - t) x factor: about 254 when the window opens
};
// The clouds begin to fade together at 7.8 s and end one after another, the last of them first,
// from 8.6 s up to 9.8 s. If an end is changed, its factor must change too, or the fade no longer
// starts near 254.
const Fade kFades[] = {
    {AvatarSelectScene::kShell, 8.0f, 8.2f, true, 1270},
    {AvatarSelectScene::kBurst, 8.0f, 8.4f, true, 635},
    {AvatarSelectScene::kFirstCloud, 7.8f, 9.8f, true, 127},
    {AvatarSelectScene::kFirstCloud + 1, 7.8f, 9.6f, false, 141},
    {AvatarSelectScene::kFirstCloud + 2, 7.8f, 9.4f, false, 159},
    {AvatarSelectScene::kFirstCloud + 3, 7.8f, 9.1f, false, 196},
    {AvatarSelectScene::kFirstCloud + 4, 7.8f, 8.9f, false, 231},
    {AvatarSelectScene::kFirstCloud + 5, 7.8f, 8.6f, false, 318},
};

zyvUIComponent* MakePicture(float x, float y, float width, float height, const char* file, const __KZRECT& source) {
  auto* picture = new zyvUIComponent();
  picture->CreateFrame(x, y, width, height, kImageDepth, kPictures, file, &source, 1);
  picture->m_bBlend = 1;
  picture->m_bVisible = 1;
  return picture;
}

// `shown` is just the starting visibility; the sequence switches the views on and off later.
zyvUICModelView* MakeView(float x, float y, bool shown) {
  auto* view = new zyvUICModelView();
  view->CreateFrame(x, y, kViewSize, kViewSize, kViewDepth, kViewArchive, WideString(), nullptr, 0);
  view->m_bVisible = shown ? 1 : 0;
  return view;
}

// A choice button: drawn only on hover and press, the panel shows it otherwise.
zyvUICButton* MakeChoiceButton(float x, float y, const __KZRECT& hover, const __KZRECT& pressed) {
  // Hover and press share one picture and differ by source rectangle; the remaining states get an
  // empty rectangle.
  auto* button = new zyvUICButton();
  button->CreateFrame(x, y, kButtonWidth, kButtonHeight, kButtonDepth, kPictures, WideString(), nullptr, 1);
  button->m_bBlend = 1;
  button->LoadTextures(kPictures, WideString(), kChoicePicture, kChoicePicture, WideString(), WideString());
  const __KZRECT none{0, 0, 0, 0};
  button->SetStateRects(none, hover, pressed, none, none);
  return button;
}

// A hatching effect out of the egg archive with the egg's motions.
zyvMeshEffect* LoadEffect(const char* mesh) {
  auto* effect = new zyvMeshEffect();
  LoadPartMesh(effect, kEggMeshes, mesh);
  LoadPartMotion(effect, kEggMotions, kEggMotionFile);
  return effect;
}

// Guards the cast in View and picks the 3D path in OnRender, so a model view added to the controls
// must be listed here as well.
bool IsModelView(size_t index) {
  return index == AvatarSelectScene::kAvatarView || index == AvatarSelectScene::kEggView ||
         index == AvatarSelectScene::kEggroView || index == AvatarSelectScene::kEffectView;
}

}  // namespace

AvatarSelectScene::AvatarSelectScene()
    : BaseModule(MODULE_AVATAR_SELECT, "avatarselect"),
      m_fTimer(0),
      m_nState(kChoosing),
      m_nStep(0),
      m_nChoice(0),
      m_bSwitchAsked(0) {
  dialogPointer = kDialogTakesPointer;
}

AvatarSelectScene::~AvatarSelectScene() = default;

Module* CreateAvatarSelectScene() { return MakeModule<AvatarSelectScene>(); }

// Gives null for an index past the end, which also covers calls made before OnLoad has built the
// controls.
zyvUIComponent* AvatarSelectScene::Control(size_t index) const {
  return index < ownedWidgets.size() ? ownedWidgets[index] : nullptr;
}

zyvUICModelView* AvatarSelectScene::View(size_t index) const {
  return IsModelView(index) ? static_cast<zyvUICModelView*>(Control(index)) : nullptr;
}

zyvUICButton* AvatarSelectScene::Button(size_t index) const {
  return index == kFirstAvatarButton || index == kSecondAvatarButton ? static_cast<zyvUICButton*>(Control(index))
                                                                     : nullptr;
}

// The cast holds because BuildEffectView puts nothing but zyvMeshEffect objects into this view.
zyvMeshEffect* AvatarSelectScene::Effect(DWORD index) const {
  zyvUICModelView* view = View(kEffectView);
  return view != nullptr ? static_cast<zyvMeshEffect*>(view->GetModel(index)) : nullptr;
}

void AvatarSelectScene::OnLoad() {
  texts = new TextTable();
  texts->LoadCommons();
  texts->LoadSection(kTextSection);
  __KZRECT client{};
  VYRGetClientRect(&client);

  // The backdrop has to be pushed first: it takes index 0, the other controls count on from there,
  // and drawing follows the same order.
  ownedWidgets.push_back(MakePicture(0, 0, 1024, 768, kBackdropPicture, __KZRECT{0, 0, 1024, 768}));
  BuildViews();
  BuildChoicePanel(client);

  if (g_pSoundManager != nullptr) {
    for (int sound : kSounds) g_pSoundManager->Load(sound, 0, 0, sound == kMusic ? 1 : 0);
    g_pSoundManager->Play(kMusic, nullptr, nullptr, 1);
  }
  // Sets the panel and its two buttons together, as input handling relies on the panel's
  // visibility.
  ShowChoicePanel(true);
}

// Controls 1 to 5: the avatar's view with its plate under it, then the egg, the Eggro
// and the hatching effects.
void AvatarSelectScene::BuildViews() {
  ownedWidgets.push_back(MakeView(kViewX, kAvatarStartY, false));
  // The plate is visible from the start and is hidden merely by lying below the backdrop.
  ownedWidgets.push_back(MakePicture(kPlateX, kPlateStartY, 438, 130, kPlatePicture, __KZRECT{0, 549, 438, 679}));

  zyvUICModelView* egg = MakeView(kViewX, 450, false);
  egg->LoadModel(kEggMeshes, kEggMesh, CharacterMeshFolder, kEggMotions, kEggMotionFile, kFigureScale, 0, 0, 0);
  egg->SetAnimation(1, 0, 1);
  ownedWidgets.push_back(egg);

  zyvUICModelView* eggro = MakeView(kViewX, 450, false);
  BuildEggroView(eggro);
  ownedWidgets.push_back(eggro);

  // This view is shown from the beginning; its models are kept out of sight one by one instead, by
  // a zero scale or a cleared visible flag.
  zyvUICModelView* effects = MakeView(kViewX, 350, true);
  BuildEffectView(effects);
  ownedWidgets.push_back(effects);
}

// The player's own robot: the body of its mechro with the hand hung on its head.
void AvatarSelectScene::BuildEggroView(zyvUICModelView* view) {
  // Without a game client there is no record to read, and the model number becomes -1.
  const int model =
      g_pGameClient != nullptr ? MechroModelOfNumber(g_pGameClient->Session().ownRecord.user.profile.mechroIndex) : -1;
  zyvActor* body = view->LoadModel(BodyArchive, MechroBodyMeshNames(model).c_str(), CharacterMeshFolder, kEggroMotions,
                                   kEggroMotionFile, kFigureScale, 0, 0, 0);
  auto* hand = new HandModel();
  hand->Load(model, kHandMotions, kHandMotionFile);
  view->AddModel(hand, kFigureScale, 0, 0, 0);
  view->AttachPart(body, "Head", hand, "Head", 1);
}

void AvatarSelectScene::BuildEffectView(zyvUICModelView* view) {
  zyvMeshEffect* shell = LoadEffect(kEffectMeshes[kShell]);
  shell->LoadCellShading();
  // Scale 0 keeps the shell out of sight until StartBurst gives it its real size.
  view->AddModel(shell, 0, 0, 0, 0);
  for (DWORD cloud = kFirstCloud; cloud < kFirstCloud + kCloudCount; ++cloud) {
    zyvMeshEffect* effect = LoadEffect(kEffectMeshes[cloud]);
    effect->SetPosition(0, -100, 600);
    effect->Launch(0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Hidden until StartCracking, which also sets the cloud's scale and its own clip.
    effect->m_bVisible = 0;
    view->AddModel(effect, kFigureScale, 0, 0, 0);
  }
  zyvMeshEffect* burst = LoadEffect(kEffectMeshes[kBurst]);
  burst->Launch(0, 0, 0, 0, 0, 0, 0, 0, 0);
  burst->m_bVisible = 0;
  view->AddModel(burst, kBurstScale, 0, 0, 0);
  burst->SetPosition(0, -30, 500);
}

// Control 6, the panel, centred in the client area; controls 7 and 8 placed on it.
void AvatarSelectScene::BuildChoicePanel(const __KZRECT& client) {
  // The halving is done in whole numbers, so the panel lands on a whole pixel. A 1024 x 768 client
  // area gives 202, 184, and a width of 1025 still gives 202.
  const float x = static_cast<float>((client.right - client.left - static_cast<LONG>(kPanelWidth)) / 2);
  const float y = static_cast<float>((client.bottom - client.top - static_cast<LONG>(kPanelHeight)) / 2);
  zyvUIComponent* panel = MakePicture(x, y, kPanelWidth, kPanelHeight, kChoicePicture, __KZRECT{0, 0, 620, 400});
  ownedWidgets.push_back(panel);
  const float left = panel->m_fX, top = panel->m_fY;
  // The highlighted button images lie to the right of the 620 wide panel in the same picture. Each
  // rectangle is 113 x 30, the size of the button, so nothing is stretched.
  ownedWidgets.push_back(
      MakeChoiceButton(left + 110, top + 319, __KZRECT{628, 0, 741, 30}, __KZRECT{628, 30, 741, 60}));
  ownedWidgets.push_back(
      MakeChoiceButton(left + 390, top + 319, __KZRECT{628, 60, 741, 90}, __KZRECT{628, 90, 741, 120}));
}

// Hiding the panel also shuts off the choice, because OnPress and OnRelease return at once while
// it is not visible.
void AvatarSelectScene::ShowChoicePanel(bool show) {
  for (size_t index : {kChoicePanel, kFirstAvatarButton, kSecondAvatarButton})
    if (Control(index) != nullptr) Control(index)->m_bVisible = show ? 1 : 0;
}

// Starts the sequence for avatar 0 or 1. OnRelease calls it after hiding the panel; it ends by
// resetting step and timer and entering kArriving, from where OnUpdate takes over.
void AvatarSelectScene::LoadAvatar(int index) {
  zyvUICModelView* view = View(kAvatarView);
  // After a refused choice the view still holds the previous avatar and helmet, which would
  // otherwise stay beside the new ones.
  view->ClearModels();
  zyvActor* body = view->LoadModel(AvatarArchive, AvatarIdleMeshNames(index).c_str(), CharacterMeshFolder,
                                   kAvatarMotions, kAvatarMotionFile, kAvatarScale, 0, 0, 0);
  auto* helmet = new HelmetModel();
  helmet->Load(index, 0, 0, 0);
  // The helmet gets the same motion file as the body, so the same clip numbers apply to both.
  LoadPartMotion(helmet, kAvatarMotions, kAvatarMotionFile);
  view->AddModel(helmet, kAvatarScale, 0, 0, 0);
  view->AttachPart(body, "avatar_Bip01_HeadNub", helmet, "avatar_Bone01", 1);
  m_nChoice = index;
  view->m_bVisible = 1;
  // Clips come in pairs: 0 or 2 while arriving, and 1 or 3 for the same avatar in UpdateHatching.
  view->SetAnimation(index == 0 ? 0 : 2, 0, 1);
  m_nStep = 0;
  m_fTimer = 0;
  m_nState = kArriving;
}

void AvatarSelectScene::OnUpdate(float dt) {
  // While the player is choosing or the server's answer is awaited the clock stands still.
  if (m_nState != kArriving && m_nState != kHatching) return;
  // A frame of 0.4 s counts in full, one of 0.5 s adds nothing: a long stall delays the sequence
  // instead of skipping part of it.
  if (dt < kLongFrame) m_fTimer += dt;
  if (m_nState == kArriving)
    UpdateArrival();
  else
    UpdateHatching();
}

// Positions are computed from the clock rather than added up frame by frame, so the path does not
// depend on the frame rate. At 2 s the view is at 660 and the plate at 720.
void AvatarSelectScene::UpdateArrival() {
  const float t = m_fTimer;
  zyvUICModelView* avatar = View(kAvatarView);
  zyvUIComponent* plate = Control(kPlate);
  if (t > 0 && t < 5) {
    avatar->MoveAxis(static_cast<int>(kAvatarStartY - 70 * t), 0);
    plate->SetPosition(kPlateX, kPlateStartY - 70 * t);
  } else if (t > 5 && t < 5.2f) {
    // A short settling of 10 units in 0.2 s, from 450 to 460 and from 510 to 520. The plate's 520
    // is the height that UpdateHatching keeps using. Then everything rests until 6 s.
    avatar->MoveAxis(static_cast<int>(450 + 50 * (t - 5)), 0);
    plate->SetPosition(kPlateX, 510 + 50 * (t - 5));
  } else if (t > 6) {
    // The server counts avatars from 1, so choices 0 and 1 are sent as 1 and 2.
    if (g_pGameClient != nullptr)
      g_pGameClient->Lobby().SendAvatarSelect("NotUsed", 1, static_cast<WORD>(m_nChoice + 1));
    // The timer is zeroed here because the hatching reads the same clock and OnNetEvent does not
    // reset it. Leaving kArriving keeps the choice from being sent again on the next frame.
    m_fTimer = 0;
    m_nStep = 0;
    m_nState = kWaiting;
  }
}

// Moves follow the clock, while m_nStep makes the one-time actions happen once: it goes to 1 after
// 1 s, to 2 after 5.2 s and to 3 after 7.8 s.
void AvatarSelectScene::UpdateHatching() {
  const float t = m_fTimer;
  zyvUICModelView* avatar = View(kAvatarView);
  zyvUIComponent* plate = Control(kPlate);
  if (t > 1 && m_nStep == 0) {
    m_nStep = 1;
    avatar->SetAnimation(m_nChoice == 0 ? 1 : m_nChoice == 1 ? 3 : 5, 0, 1);
    return;
  }
  if (t > 3 && t < 4) {
    // The avatar and its plate leave to the left, from x 405 towards -595 within a second.
    // MoveAxis is given 1 with an x value here, and 0 with a y value in UpdateArrival.
    avatar->MoveAxis(static_cast<int>(kViewX - 1000 * (t - 3)), 1);
    plate->SetPosition(kPlateX - 1000 * (t - 3), 520);
  }
  if (t > 4.2f && t < 5.2f) {
    zyvUICModelView* egg = View(kEggView);
    egg->m_bVisible = 1;
    // The egg comes in from the right on the same plate. After the full second 1205 - 800 gives
    // 405 and 1095 - 800 gives 295, the places where the avatar and plate stood.
    egg->MoveAxis(static_cast<int>(1205 - 800 * (t - 4.2f)), 1);
    plate->SetPosition(1095 - 800 * (t - 4.2f), 520);
  }
  // Must come before the burst test below, which waits for the step that StartCracking sets.
  if (t > 5.2f && m_nStep == 1) StartCracking();
  if (t > 7.8f && t <= 9.8f) {
    if (m_nStep == 2) StartBurst();
    FadeEffects();
  }
  // Keeps the result of ChangeModule, so a zero result means asking again on the next frame and
  // any other ends the asking.
  if (t > 11 && !m_bSwitchAsked && app != nullptr) m_bSwitchAsked = app->ChangeModule(MODULE_TUTORIAL, 1);
}

// The egg stops and cracks: the clouds puff out of it.
void AvatarSelectScene::StartCracking() {
  m_nStep = 2;
  View(kEggView)->SetAnimation(0, 0, 1);
  zyvUICModelView* effects = View(kEffectView);
  // The whole view gets clip 1 first, then each cloud its own: cloud k plays clip 3 + k, so the
  // third one plays 5.
  effects->SetAnimation(1, 0, 1);
  effects->m_bVisible = 1;
  for (DWORD k = 0; k < kCloudCount; ++k) {
    zyvMeshEffect* cloud = Effect(kFirstCloud + k);
    cloud->m_bVisible = 1;
    cloud->SetScale(kFigureScale, kFigureScale, kFigureScale);
    cloud->SetAnimation(3 + k, 1, 0, 1);
  }
  if (g_pSoundManager != nullptr) {
    const __KZVECTOR origin{};
    g_pSoundManager->Play(kBurstSound, &origin, &origin, 0);
  }
}

// The egg gives way to the Eggro in a burst, with the shell flying apart.
void AvatarSelectScene::StartBurst() {
  m_nStep = 3;
  View(kEggView)->m_bVisible = 0;
  View(kEggroView)->m_bVisible = 1;
  // The shell was added with scale 0 and becomes visible through this call.
  Effect(kShell)->SetScale(kFigureScale, kFigureScale, kFigureScale);
  for (DWORD k = 0; k < kCloudCount; ++k) {
    zyvMeshEffect* cloud = Effect(kFirstCloud + k);
    cloud->m_bVisible = 1;
    // The clouds move from depth 600 to 550 and shrink from scale 200 to 150 for the burst.
    cloud->SetPosition(0, -100, 550);
    cloud->SetScale(kCloudScale, kCloudScale, kCloudScale);
  }
  zyvMeshEffect* burst = Effect(kBurst);
  burst->m_bVisible = 1;
  burst->SetAnimation(2, 0, 0, 1);
}

void AvatarSelectScene::FadeEffects() {
  const float t = m_fTimer;
  for (const Fade& fade : kFades) {
    // An inclusive end matches the caller's own limit of 9.8 s, so the longest cloud fade can
    // reach alpha 0 on that exact time.
    const bool inside = t > fade.from && (fade.through_end ? t <= fade.end : t < fade.end);
    if (inside) Effect(fade.model)->SetAlpha(0, static_cast<int>((fade.end - t) * fade.factor), 0);
  }
}

int AvatarSelectScene::OnMove(float x, float y) {
  int taken = 0;
  // Joined with |= rather than ||, so both buttons hear of the move even when one has taken it,
  // and the one just left can drop its hover state.
  for (zyvUIComponent* control : ownedWidgets)
    if (control->IsKindOf(&classzyvUICButton)) taken |= control->OnMouseMove(x, y);
  return taken;
}

int AvatarSelectScene::OnPress(float x, float y) {
  if (!Control(kChoicePanel)->IsVisible()) return 0;
  // The second button is not asked when the first takes the press.
  return Button(kFirstAvatarButton)->OnLButtonDown(x, y) || Button(kSecondAvatarButton)->OnLButtonDown(x, y);
}

int AvatarSelectScene::OnRelease(float x, float y) {
  if (!Control(kChoicePanel)->IsVisible()) return 0;
  zyvUICButton* first = Button(kFirstAvatarButton);
  // Hits are tested before the buttons process the release, so the decision rests on the pointer's
  // position alone.
  zyvUICButton* second = Button(kSecondAvatarButton);
  // The release decides, wherever the press was: both buttons let go of it first.
  const int on_first = first->HitTest(x, y), on_second = second->HitTest(x, y);
  first->OnLButtonUp(x, y);
  second->OnLButtonUp(x, y);
  // A release beside the buttons leaves the panel open for another try.
  if (!on_first && !on_second) return 0;
  // Hidden before loading, so that a further release cannot choose a second time.
  ShowChoicePanel(false);
  LoadAvatar(on_first ? 0 : 1);
  return 1;
}

int AvatarSelectScene::OnNetEvent(int code) {
  GameClient* client = g_pGameClient;
  if (client == nullptr) return 0;
  if (code == MSG_AVATAR_RESULT) {
    client->Lobby().SendMsg8150();
    client->LogInMessenger();
    // Starts from the clock that UpdateArrival left at zero; OnUpdate then runs the hatching.
    m_nState = kHatching;
  } else if (code == MSG_RESULT && client->Session().resultCode != 0 && texts != nullptr) {
    // The state stays as it is until the player confirms this box; kRefusedCommand then brings the
    // answer to OnCommand.
    ShowMessage(texts->GetText(kTextSection, "BeName").text, 1, kRefusedCommand);
  }
  return 0;
}

void AvatarSelectScene::OnCommand(int command_id, int confirmed) {
  if (!confirmed) return;
  if (command_id == kQuitCommand) {
    QuitGame();
    return;
  }
  // A refused choice leaves the player free to choose again, unless the server has
  // confirmed a choice meanwhile.
  if (command_id != kRefusedCommand || m_nState == kHatching) return;
  // Undoes what LoadAvatar and UpdateArrival changed, so the next choice rises from the starting
  // place again. The old models stay loaded but hidden until LoadAvatar clears them.
  m_nState = kChoosing;
  m_nStep = 0;
  m_fTimer = 0;
  zyvUICModelView* avatar = View(kAvatarView);
  avatar->MoveTo(kViewX, kAvatarStartY);
  avatar->m_bVisible = 0;
  Control(kPlate)->SetPosition(kPlateX, kPlateStartY);
  ShowChoicePanel(true);
}

void AvatarSelectScene::OnRender(float dt) {
  VYRSetBackgroundColor(0xFF000000u);
  VYRTurnLighting(0);
  VYRTurnFog(0);
  VYRSetDefaultTransform();
  // In index order, so a later picture covers an earlier view; the pictures leave the
  // depth buffer alone, so the views always show over the backdrop.
  for (size_t index = 0; index < ownedWidgets.size(); ++index) {
    if (IsModelView(index)) {
      View(index)->Render3D(dt, 1);
    } else {
      VYRTurnZBuffer(0);
      ownedWidgets[index]->Render(dt);
    }
    // Turned back on after each control, so a view drawn after a picture has the depth buffer
    // again.
    VYRTurnZBuffer(1);
  }
}

void AvatarSelectScene::OnUnload() {
  if (g_pSoundManager != nullptr) g_pSoundManager->Stop(kMusic);
  if (texts != nullptr) texts->Clear();
  delete texts;
  // Deleting null does nothing, and with the pointer cleared OnNetEvent skips its refusal message
  // instead of reading freed texts.
  texts = nullptr;
}
