/*
 * Builds, draws and takes down the bean factory screen. Loading appends the controls to a numbered
 * list in a fixed order, and drawing and the later methods reach them by those numbers, so a
 * control added in the middle shifts the ones behind it. The digit strips, the equipped mark and
 * the two preview actors live outside that list and are drawn and released by hand. The preview is
 * a body with a hand linked to its head frame, and the two are loaded, animated and drawn as a
 * pair. The running process and the upgrade records are not copied: they are read in place from
 * the global game client, which may be absent.
 */
#include "shop/zyvbeanfactory.h"

#include "avatar/itemcodes.h"
#include "avatar/partloading.h"
#include "avatar/parttables.h"
#include "frontend/frontcontrols.h"
#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"
#include "fx/zyvmesheffect.h"
#include "net/gameclient.h"
#include "net/msgfactory.h"
#include "shell/soundmanager.h"
#include "shell/texttable.h"
#include "shell/uiprogress.h"
#include "shop/factoryframe.h"
#include "shop/upgradeprocess.h"
#include "shop/upgradetable.h"

namespace {

const char kArchive[] = ".\\Textures\\factory.zga";
const char kCommonArchive[] = ".\\Textures\\commons.zga";
const char kFigureArchive[] = ".\\avatar_idle1.zga";
const char kBackgroundPicture[] = ".\\Textures\\Factory_bg.png";
// One sheet supplies the bottom panel, its buttons, the progress bar and the strips' digits, so a
// Cell used with it is a pixel place in this picture and must move with the artwork.
const char kButtons[] = ".\\Textures\\Factory_btn.png";
const char kMarkPicture[] = ".\\Textures\\ui_factory_btn1.png";
const char kSparkSheet[] = ".\\Textures\\eggro_spark.png";
const char kEffectSheet[] = ".\\Textures\\factory_ef.png";
const char kPanelPicture[] = ".\\Textures\\Factory_pop.png";
const char kRemovalPicture[] = ".\\Textures\\P_useRemove.png";
const char kBeanPicture[] = ".\\Textures\\P_insertBean.png";
const char kTipPicture[] = ".\\Textures\\ui_tip_factory.png";
const char kPopButtons[] = ".\\Textures\\ui_pop_button.png";
const char kInventoryArchive[] = ".\\Textures\\inventory.zga";
const char kInventoryButtons[] = ".\\Textures\\Inven_btn.png";
const char kMachineMeshes[] = ".\\Meshs\\Character\\BeanFactory.zga";
const char kMachineMesh[] = ".\\Meshs\\Character\\BeanFactory.vmh";
const char kBeanMesh[] = ".\\Meshs\\Character\\Bean.vmh";
const char kArmMesh[] = ".\\Meshs\\Character\\arm.vmh";
const char kMotions[] = ".\\Animations\\bean_factory.zga";
const char kMachineMotion[] = ".\\Animations\\BeanFactory_motions.van";
const char kBeanMotion[] = ".\\Animations\\Bean.van";
const char kArmMotion[] = ".\\Animations\\arm.van";
const char kEggroMotion[] = ".\\Animations\\bean_factory_motions.van";
const char kEggroHandMotion[] = ".\\Animations\\bean_factory_motions_hand.van";

const int kMusic = 37;
// The last entry is also kCompletionSound, so DressPreview can play it without loading it first.
const int kEffectSounds[] = {42, 43, 44};
const int kCompletionSound = 44;
const int k2D = 1, k3D = 0;
const D3DCOLOR kWhite = 0xFFFDFDFD, kLight = 0xFFF5F5F5, kPanelText = 0xFFF3F3F3, kPink = 0xFFFFF6FE;
const D3DCOLOR kYellow = 0xFFFFDC00, kBlack = 0xFF000000;
const DWORD kLeftMiddle = 4;

// In a button's cell list this empty rectangle means that the state has no picture; AddButton
// tests for it by width.
const __KZRECT kNone{0, 0, 0, 0};

__KZRECT Cell(LONG left, LONG top, LONG right, LONG bottom) { return __KZRECT{left, top, right, bottom}; }

// Where each bean stands in its view: scale, rotation, position.
struct BeanPlace {
  float scale;
  float rx, ry, rz;
  float x, y, z;
};
// One row for each bean: CreateMachineViews reads it with the same index as m_pBeans, and
// SetMachineRunning picks beans by that index too.
const BeanPlace kBeanPlaces[BeanFactoryScene::kBeans] = {
    {40, -0.5f, -0.58f, 0.2f, -117, -35, 335},
    {35, -0.3f, -6.589f, 0.2f, -87, -10, 395},
    {35, -0.2f, -0.02f, 0.1f, 63, -5, 404},
    {45, -0.2f, 0.18f, -0.3f, 138, -30, 445},
};

// Machine and beans share the two archives, so just the mesh and motion names differ. The effect
// comes back already launched, ready to be added to a view.
zyvMeshEffect* LoadMeshEffect(const char* mesh, const char* motion) {
  auto* effect = new zyvMeshEffect();
  LoadPartMesh(effect, kMachineMeshes, mesh);
  LoadPartMotion(effect, kMotions, motion);
  effect->SetAlpha(0, 255, 0);
  effect->Launch(0, 0, 0, 0, 0, 0, 0, 0, 0);
  return effect;
}

}  // namespace

// The two preview actors are created here and stay allocated for the scene's life, holding no
// model until DressPreview loads one. The strips stay null until CreateStrips. m_nEntryMessage
// starts at -1 because 0 is already a valid message code to OnCommand.
BeanFactoryScene::BeanFactoryScene()
    : BaseModule(MODULE_FACTORY, "Factory"),
      m_pMinuteDigits(nullptr),
      m_pSecondDigits(nullptr),
      m_pBeanDigits(nullptr),
      m_pEquippedMark(nullptr),
      m_pEggro(new zyvDynamicObject()),
      m_pEggroHand(new HandModel()),
      m_nPreviewIndex(0),
      m_nSetupCode(0),
      m_nSetupAttribute(0),
      m_nSetupBeans(0),
      m_nPickedCode(0),
      m_nPickedAttribute(0),
      m_nBeansNeeded(0),
      m_nRecordCount(0),
      m_nPage(0),
      m_nLoadedBeans(0),
      m_nBeansInMachine(0),
      m_fSecondClock(0),
      m_bRunning(0),
      m_bMechroChosen(0),
      m_bSetupPending(0),
      m_bStartBlink(0),
      m_bBeanStagger(0),
      m_fBeanStaggerTime(0),
      m_pBeans(),
      m_nRemovalRecord(0),
      m_bLimitShown(0),
      m_bTypingBeans(0),
      m_nEntryMessage(-1),
      m_nMinutesShown(0),
      m_nSecondsShown(0),
      m_nBeansShown(0) {
  dialogPointer = kDialogTakesPointer;
  m_pEggro->SetName("Eggro");
  m_pEggroHand->SetName("EggroHand");
}

// The hand hangs on the body's frame: it goes first.
BeanFactoryScene::~BeanFactoryScene() {
  m_pEggroHand.reset();
  m_pEggro.reset();
}

Module* NewBeanFactoryScene() { return new BeanFactoryScene(); }

// Gives back a scene that has been entered, or null. A scene that fails to enter is released here,
// so the caller has nothing to clean up.
Module* CreateBeanFactoryScene() {
  Module* factory = NewBeanFactoryScene();
  if (!factory->Enter()) {
    factory->Release();
    return nullptr;
  }
  return factory;
}

void BeanFactoryScene::OnLoad() {
  texts = new TextTable();
  texts->LoadCommons();
  texts->LoadSection(ItemTextSection);
  texts->LoadSection("Factory");
  // A failed messenger ends the load before any control of this screen is created.
  if (!OpenMessenger()) {
    FailLoad();
    return;
  }
  if (messenger->cursor != nullptr) messenger->cursor->m_bVisible = 0;

  __KZRECT client{};
  VYRGetClientRect(&client);
  // This call, CreateMechroPanel and CreatePopups must run in this order: they fill control
  // numbers 0 to 17, 18 to 62 and 63 to 72. CreateStrips adds nothing to that list.
  CreateMainControls();
  // Halving in whole numbers keeps the panel on whole pixels: a client of 1024 by 768 gives (1024
  // - 715) / 2 = 154 and (768 - 450) / 2 = 159.
  const float panel_x = static_cast<float>((client.right - client.left - 715) / 2);
  const float panel_y = static_cast<float>((client.bottom - client.top - 450) / 2);
  CreateMechroPanel(panel_x, panel_y);
  CreatePopups(client);
  CreateStrips();

  // Sound is optional: without a manager the screen loads in silence.
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(kMusic, 0, 0, 1);
    g_pSoundManager->Play(kMusic, nullptr, nullptr, 1);
    for (int sound : kEffectSounds) g_pSoundManager->Load(sound, 0, 0, 0);
  }
  // Comes last, when the controls, the beans and the strips all exist.
  RestoreProcess();
}

// The control starts hidden and its place in ownedWidgets becomes its number. The returned pointer
// is for further setup; the list keeps the control.
zyvUIComponent* BeanFactoryScene::AddPicture(const char* archive, const char* picture, float x, float y, float width,
                                             float height, float depth, const __KZRECT& cell, int flat2D) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(x, y, width, height, depth, archive, picture, &cell, flat2D);
  control->m_bBlend = 1;
  control->m_bVisible = 0;
  ownedWidgets.push_back(control);
  return control;
}

zyvUIComponent* BeanFactoryScene::AddLabel(float x, float y, float width, float height, float depth, D3DCOLOR color) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(x, y, width, height, depth, kArchive, WideString(), nullptr, k2D);
  // A label has no picture, so its quad is switched off and just the text is drawn.
  control->m_bDrawQuad = 0;
  control->m_bBlend = 1;
  control->SetFont(font, color, 0, 0);
  control->SetTextFormat(5);
  control->m_bVisible = 0;
  ownedWidgets.push_back(control);
  return control;
}

// The cells are given in the order normal, hover, pressed, disabled, all taken from the same
// picture.
zyvUICButton* BeanFactoryScene::AddButton(const char* archive, const char* picture, float x, float y, float width,
                                          float height, float depth, const __KZRECT (&cells)[4], int flat2D) {
  auto* button = new zyvUICButton();
  // A cell without width gets an empty picture name. kNone runs from 0 to 0 and loads nothing,
  // while Cell(0, 200, 110, 290) has 110 > 0 and loads the sheet.
  const auto drawn = [&](int state) { return cells[state].right > cells[state].left ? picture : ""; };
  button->CreateFrame(x, y, width, height, depth, archive, drawn(kButtonNormal), &cells[kButtonNormal], flat2D);
  button->m_bBlend = 1;
  button->LoadTextures(archive, drawn(kButtonNormal), drawn(kButtonHover), drawn(kButtonPressed),
                       drawn(kButtonDisabled), "");
  button->SetStateRects(cells[0], cells[1], cells[2], cells[3], kNone);
  button->SetState(kButtonNormal);
  button->m_bVisible = 0;
  ownedWidgets.push_back(button);
  return button;
}

// The view gets neither picture nor cell, since its content is the models added to it afterwards.
zyvUICModelView* BeanFactoryScene::AddView(const char* archive, float x, float y, float width, float height,
                                           float depth, int flat2D) {
  auto* view = new zyvUICModelView();
  view->CreateFrame(x, y, width, height, depth, archive, WideString(), nullptr, flat2D);
  view->m_bBlend = 1;
  view->m_bVisible = 0;
  ownedWidgets.push_back(view);
  return view;
}

// Controls 0 to 17: the background, the machine's views, the bottom panel and its buttons,
// the bar and the sparks.
void BeanFactoryScene::CreateMainControls() {
  // The Add helpers leave a control hidden, so a chained m_bVisible = 1 marks what the screen
  // opens with.
  AddPicture(kArchive, kBackgroundPicture, 0, 0, 1024, 768, 2.0f, Cell(0, 0, 1024, 768), k3D)->m_bVisible = 1;
  CreateMachineViews();
  AddPicture(kArchive, kButtons, 0, 488, 1024, 190, 0.9f, Cell(0, 0, 1024, 190), k2D)->m_bVisible = 1;
  // The normal state has no picture, so the bottom panel shows through until the pointer is on the
  // button.
  AddButton(kArchive, kButtons, 248, 511, 110, 90, 0.9f, {kNone, Cell(0, 200, 110, 290), Cell(0, 290, 110, 380), kNone},
            k2D)
      ->m_bVisible = 1;
  // Same place and same cell as the button's hover state, so the lit look can stand there without
  // the pointer.
  AddPicture(kArchive, kButtons, 248, 511, 110, 90, 0.9f, Cell(0, 200, 110, 290), k2D)->m_bVisible = 1;
  auto* bar = new zyvUIProgress();
  const __KZRECT bar_cell = Cell(410, 200, 613, 224);
  // The bar is as long as its cell is wide, 613 - 410 = 203, so the picture is not stretched.
  // BeanMarkX measures along the same left edge and length, so these constants must be shared.
  bar->CreateFrame(kUpgradeBarLeft, kBeanMarkY, kUpgradeBarLength, 24, 0.8f, kArchive, kButtons, &bar_cell, k2D);
  bar->SetDirection(0);
  bar->SetLength(kUpgradeBarLength);
  bar->m_bBlend = 1;
  bar->m_bVisible = 0;
  ownedWidgets.push_back(bar);
  const __KZRECT mark = Cell(620, 200, 624, 224);
  // The mark's own picture, its states out of the button sheet.
  auto* bean_mark = new zyvUICButton();
  bean_mark->CreateFrame(kUpgradeBarLeft, kBeanMarkY, 4, 24, 0.9f, kArchive, kMarkPicture, &mark, k2D);
  bean_mark->LoadTextures(kArchive, kButtons, kButtons, kButtons, kButtons, "");
  bean_mark->SetStateRects(mark, mark, mark, mark, kNone);
  bean_mark->m_bBlend = 1;
  bean_mark->m_bVisible = 0;
  ownedWidgets.push_back(bean_mark);
  AddLabel(480, 625, 75, 24, 0.8f, kWhite);
  AddButton(kArchive, kButtons, 421, 532, 180, 70, 0.8f,
            {kNone, Cell(220, 200, 400, 270), Cell(220, 270, 400, 340), kNone}, k2D)
      ->m_bVisible = 1;
  AddPicture(kArchive, kButtons, 421, 532, 180, 70, 0.8f, Cell(220, 200, 400, 270), k2D);
  // Lies on the same spot as the button two controls before it and starts hidden. Its pressed and
  // disabled states use one cell.
  AddButton(kArchive, kButtons, 421, 532, 180, 70, 0.8f,
            {Cell(630, 200, 810, 270), Cell(630, 270, 810, 340), Cell(630, 340, 810, 410), Cell(630, 340, 810, 410)},
            k2D);
  AddButton(kArchive, kButtons, 669, 511, 110, 90, 0.8f,
            {kNone, Cell(110, 200, 220, 290), Cell(110, 290, 220, 380), kNone}, k2D)
      ->m_bVisible = 1;
  AddLabel(235, 602, 133, 27, 0.7f, kLight);
  AddPicture(kArchive, kSparkSheet, 370, 202, 300, 250, 0.8f, Cell(0, 0, 300, 250), k2D);
  AddPicture(kArchive, kEffectSheet, 385, 151, 128, 128, 0.8f, Cell(0, 0, 128, 128), k2D);
  AddPicture(kArchive, kEffectSheet, 600, 151, 128, 128, 0.8f, Cell(0, 0, 128, 128), k2D);
}

// Controls 1 to 3: the machine, its four beans and its arm, looping their idle motions.
void BeanFactoryScene::CreateMachineViews() {
  zyvUICModelView* machine = AddView(kArchive, 0, 220, 1024, 468, 0.6f, k3D);
  machine->AddModel(LoadMeshEffect(kMachineMesh, kMachineMotion), 65, -0.2f, 0, 0);
  machine->SetAnimation(1, 1, 1);
  machine->m_bVisible = 1;

  zyvUICModelView* beans = AddView(kArchive, 0, 300, 300, 468, 0.6f, k3D);
  // The view draws the beans, but their pointers are kept as well, because SetMachineRunning
  // animates each one separately.
  for (int k = 0; k < kBeans; ++k) {
    const BeanPlace& place = kBeanPlaces[k];
    m_pBeans[k] = LoadMeshEffect(kBeanMesh, kBeanMotion);
    m_pBeans[k]->m_bVisible = 1;
    beans->AddModel(m_pBeans[k], place.scale, place.rx, place.ry, place.rz);
    // AddModel takes just scale and rotation, so the position has to be set on the bean itself.
    m_pBeans[k]->SetPosition(place.x, place.y, place.z);
    m_pBeans[k]->SetAnimation(0, 1, 1, 1);
  }
  beans->m_bVisible = 1;

  // Left hidden here; PlayIdleAnimation shows the arm while the factory works and hides it
  // otherwise.
  zyvUICModelView* arm = AddView(kArchive, 0, 185, 1024, 468, 0.1f, k3D);
  arm->LoadModel(kMachineMeshes, kArmMesh, CharacterMeshFolder, kMotions, kArmMotion, 7.5f, -0.2f, 0, 0);
  arm->SetAnimation(0, 1, 0);
}

// Controls 18 to 62 at the panel's corner (x, y).
void BeanFactoryScene::CreateMechroPanel(float x, float y) {
  // Everything below is placed relative to this corner, so the panel moves as one piece.
  AddPicture(kArchive, kPanelPicture, x, y, 715, 450, 0.9f, Cell(0, 0, 714, 456), k2D);
  // These buttons keep their three states stacked 30 pixels apart: a top of 90 gives 90 to 120,
  // 120 to 150 and 150 to 180. There is no disabled picture.
  const auto common = [&](float dx, float dy, LONG top) {
    AddButton(
        kCommonArchive, "Factory_pop.png", x + dx, y + dy, 113, 30, 0.79f,
        {Cell(720, top, 833, top + 30), Cell(720, top + 30, 833, top + 60), Cell(720, top + 60, 833, top + 90), kNone},
        k2D);
  };
  common(213, 290, 90);
  common(503, 389, 180);
  common(330, 288, 381);
  AddButton(kArchive, kPanelPicture, x + 486, y + 354, 28, 30, 0.79f,
            {kNone, Cell(720, 290, 748, 320), Cell(720, 320, 748, 350), kNone}, k2D);
  AddButton(kArchive, kPanelPicture, x + 604, y + 354, 28, 30, 0.79f,
            {kNone, Cell(748, 290, 776, 320), Cell(748, 320, 776, 350), kNone}, k2D);
  AddLabel(x + 530, y + 355, 59, 25, 0.8f, kPanelText);
  AddView(kFigureArchive, x + 37, y + 63, 130, 130, 0.6f, k2D);
  AddLabel(x + 192, y + 99, 112, 24, 0.8f, 0xFFFFF600);
  for (int i = 0; i < 8; ++i) AddLabel(x + 317, y + 73 + 25 * i, 59, 25, 0.8f, kPanelText);
  for (int i = 0; i < 3; ++i) AddLabel(x + 379, y + 330 + 25 * i, 59, 25, 0.8f, kPanelText);
  const __KZRECT none[4] = {kNone, kNone, kNone, kNone};
  // With four empty cells these buttons draw nothing and serve as click areas over the panel
  // picture, as do the list entry buttons below.
  for (int i = 0; i < kUpgradeAttributes; ++i)
    AddButton(kArchive, "", x + 398, y + 72 + 24 * i, 21, 21, 0.7f, none, k3D);
  AddPicture(kArchive, kPanelPicture, x + 398, y + 98, 21, 21, 0.8f, Cell(720, 60, 741, 81), k2D);
  // The list is a grid of two columns filled row by row: entry 3 has 3 % 2 = 1 and 3 / 2 = 1, so
  // it stands 120 to the right in the second row.
  const auto column = [](int k) { return static_cast<float>(120 * (k % 2)); };
  const auto row = [](int k, float step) { return step * static_cast<float>(k / 2); };
  for (int k = 0; k < kListEntries; ++k) AddLabel(x + 440 + column(k), y + 186 + row(k, 143), 114, 23, 0.8f, kPink);
  for (int k = 0; k < kListEntries; ++k)
    AddButton(kArchive, "", x + 440 + column(k), y + 75 + row(k, 142), 112, 136, 0.79f, none, k3D);
  AddLabel(x + 71, y + 228, 108, 26, 0.8f, kPink);
  AddLabel(x + 46, y + 281, 163, 109, 0.8f, kPink);
  const __KZRECT pop[4] = {Cell(0, 0, 91, 42), Cell(0, 42, 91, 84), Cell(0, 84, 91, 126), kNone};
  // Both buttons share one place, so showing them together would lay one over the other.
  for (int k = 0; k < 2; ++k) AddButton(kArchive, kPopButtons, x + 83, y + 270, 91, 42, 0.79f, pop, k2D);
  // The figure views are created last so that they form one unbroken run of numbers, which
  // OnRender leaves out of its flat pass and draws in 3D.
  for (int k = 0; k < kListEntries; ++k)
    AddView(kFigureArchive, x + 442 + column(k), y + 100 + row(k, 142), 112, 136, 0.6f, k3D);
  AddView(kFigureArchive, x + 38, y + 130, 180, 168, 0.5f, k3D);
}

// Controls 63 to 72: the removal confirmation, the bean-loading panel and the tooltip.
void BeanFactoryScene::CreatePopups(const __KZRECT& client) {
  const LONG width = client.right - client.left, height = client.bottom - client.top;
  // A client of 1024 by 768 puts the removal window at 337, 284.
  float x = static_cast<float>((width - 350) / 2), y = static_cast<float>((height - 200) / 2);
  AddPicture(kArchive, kRemovalPicture, x, y, 350, 200, 0.8f, Cell(0, 0, 350, 200), k2D);
  AddButton(kArchive, kRemovalPicture, x + 54, y + 141, 113, 30, 0.8f,
            {kNone, Cell(360, 0, 473, 30), Cell(360, 30, 473, 60), kNone}, k2D);
  AddButton(kArchive, kRemovalPicture, x + 184, y + 141, 113, 30, 0.8f,
            {kNone, Cell(360, 60, 473, 90), Cell(360, 90, 473, 120), kNone}, k2D);
  // Only y is worked out again: the bean panel is also 350 wide but 350 high, which gives 209 at a
  // height of 768.
  y = static_cast<float>((height - 350) / 2);
  AddPicture(kArchive, kBeanPicture, x, y, 350, 350, 0.9f, Cell(0, 0, 350, 350), k2D);
  AddButton(kArchive, kBeanPicture, x + 54, y + 257, 113, 30, 0.79f,
            {kNone, Cell(360, 0, 473, 30), Cell(360, 30, 473, 60), kNone}, k2D);
  AddButton(kArchive, kBeanPicture, x + 184, y + 257, 113, 30, 0.79f,
            {kNone, Cell(360, 60, 473, 90), Cell(360, 90, 473, 120), kNone}, k2D);
  AddLabel(x + 190, y + 133, 129, 19, 0.8f, kLight);
  AddLabel(x + 190, y + 191, 129, 19, 0.8f, kYellow);
  // The tooltip's place here does not matter, since ShowTip moves frame and text each time it
  // shows them.
  AddPicture(kArchive, kTipPicture, 0, 0, 180, 70, 0.8f, Cell(0, 0, 180, 70), k2D);
  // The format AddLabel sets is replaced for this one text.
  AddLabel(0, 0, 160, 66, 0.7f, kBlack)->SetTextFormat(kLeftMiddle);
}

// The minutes, seconds and bean strips, and the equipped mechro's mark.
void BeanFactoryScene::CreateStrips() {
  // Strips are not put into ownedWidgets, so OnRender has to draw them and OnUnload has to destroy
  // them. The first digit's cell starts at x 410 of the button sheet; minutes and seconds share
  // the row at 260, the larger bean digits use the one at 230.
  const auto strip = [&](float x, float y, float width, float height, float spacing, LONG cellTop, float step,
                         DWORD digits) {
    auto* numbers = new zyvUICNumbers();
    const __KZRECT first = Cell(410, cellTop, 410 + static_cast<LONG>(width), cellTop + static_cast<LONG>(height));
    numbers->CreateFrame(x, y, width, height, 0.8f, kArchive, kButtons, &first, k2D);
    numbers->Create(spacing, 410, static_cast<float>(cellTop), step, height, step, digits);
    numbers->m_bBlend = 1;
    numbers->m_bVisible = 1;
    numbers->SetNumber(0);
    return numbers;
  };
  m_pMinuteDigits = strip(430, 599, 13, 19, 13, 260, 14, kTimeStripDigits);
  m_pSecondDigits = strip(495, 599, 13, 19, 13, 260, 14, kTimeStripDigits);
  m_pBeanDigits = strip(718, 604, 18, 22, 20, 230, 18, kBeanStripDigits);
  // Also kept outside the control list, with the same duty to draw and destroy it by hand.
  m_pEquippedMark = new zyvUIComponent();
  const __KZRECT mark = Cell(340, 90, 440, 124);
  m_pEquippedMark->CreateFrame(0, 0, 100, 34, 0.85f, kInventoryArchive, kInventoryButtons, &mark, k2D);
  m_pEquippedMark->m_bBlend = 1;
  m_pEquippedMark->m_bVisible = 0;
}

MessengerWindow* BeanFactoryScene::Messenger() const { return HostedMessenger(*this); }

// Takes down what the control list does not hold. The sound manager is global and outlives the
// scene, so the looping music and the effects must be stopped here or they could play on in the
// next screen.
void BeanFactoryScene::OnUnload() {
  UIDestroy(&m_pMinuteDigits);
  UIDestroy(&m_pSecondDigits);
  UIDestroy(&m_pBeanDigits);
  UIDestroy(&m_pEquippedMark);
  DropPreview();
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Stop(kMusic);
    for (int sound : kEffectSounds) g_pSoundManager->Stop(sound);
  }
}

// Empties the actors but keeps the objects, so DressPreview can fill them again. The hand goes
// before the body because it is linked to the body's frame.
void BeanFactoryScene::DropPreview() {
  for (zyvActor* part : {static_cast<zyvActor*>(m_pEggroHand.get()), static_cast<zyvActor*>(m_pEggro.get())}) {
    part->Release();
    LoadPartMesh(part, nullptr, nullptr);
  }
}

// Replaces whatever the preview showed. Body and hand are both loaded before they are linked,
// since the link joins a frame of one to a frame of the other.
void BeanFactoryScene::DressPreview(int model, int celebrate) {
  DropPreview();
  m_pEggro->SetName("Eggro");
  LoadPartMesh(m_pEggro.get(), BodyArchive, MechroBodyMeshNames(model).c_str());
  LoadPartMotion(m_pEggro.get(), kMotions, kEggroMotion);
  m_pEggroHand->SetName("EggroHand");
  m_pEggroHand->Load(model, kMotions, kEggroHandMotion);
  LinkPartFrame(m_pEggroHand.get(), "Head", m_pEggro.get(), "Head");
  // Both parts get the same scale, position and rotation, and below the same motion number, or the
  // hand would drift off the body.
  for (zyvActor* part : {static_cast<zyvActor*>(m_pEggro.get()), static_cast<zyvActor*>(m_pEggroHand.get())}) {
    part->SetScale(21, 21, 21);
    part->SetPosition(0, -4, 100);
    part->SetRotation(-0.2f, 0.2f, 0);
  }
  m_pEggro->LoadCellShading();
  // Motion 1 is the celebration, accompanied by the completion sound; 3 is the plain entrance
  // without sound.
  const DWORD motion = celebrate ? 1 : 3;
  m_pEggro->SetAnimation(motion, 1, 1, 1);
  m_pEggroHand->SetAnimation(motion, 1, 1, 1);
  if (celebrate && g_pSoundManager != nullptr) g_pSoundManager->Play(kCompletionSound, nullptr, nullptr, 0);
}

// Switches the preview between motion 0 while working and motion 2 at rest, with the same
// arguments for body and hand to keep them in step. The arm's motion is started just when work
// begins.
void BeanFactoryScene::PlayIdleAnimation(int working) {
  const DWORD motion = working ? 0 : 2;
  m_pEggro->SetAnimation(motion, 1, working ? 0 : 1, 1);
  m_pEggroHand->SetAnimation(motion, 1, working ? 0 : 1, 1);
  if (working) View(kArmView)->SetAnimation(1, 1, 0);
  Control(kArmView)->m_bVisible = working ? 1 : 0;
}

void BeanFactoryScene::SetMachineRunning(int on) {
  View(kMachineView)->SetAnimation(on ? 0 : 1, 1, 1);
  for (int k = 0; k < kBeans; ++k) {
    // Beans 0 and 2 change to motion 1 at once, while 1 and 3 stay on motion 0 for now, so the
    // four do not move in unison.
    const bool leads = k == 0 || k == 2;
    m_pBeans[k]->SetAnimation(on && leads ? 1 : 0, 1, 1, 1);
  }
  if (on) {
    // Arms the stagger with its clock at zero, so the delay is measured from this start and not
    // from an earlier one.
    m_bBeanStagger = 1;
    m_fBeanStaggerTime = 0;
  }
}

void BeanFactoryScene::ShowTip(int show, int kind) {
  POINT frame{};
  // A kind that has no place turns the request into a hide instead of drawing the tip at 0, 0. The
  // bean mark's x is passed in because that mark moves along the bar.
  if (show && !FactoryTipPlace(kind, Control(kBeanMark)->m_fX, &frame)) show = 0;
  Control(kTipFrame)->m_bVisible = show ? 1 : 0;
  Control(kTipText)->m_bVisible = show ? 1 : 0;
  // Hiding stops here and leaves the old text and position, which the next show overwrites.
  if (!show) return;
  Control(kTipFrame)->SetPosition(static_cast<float>(frame.x), static_cast<float>(frame.y));
  Control(kTipText)->SetPosition(static_cast<float>(frame.x + kFactoryTipTextX),
                                 static_cast<float>(frame.y + kFactoryTipTextY));
  // Kind 3 reads the text "Tooltip3" of the "Factory" section.
  const std::string key = "Tooltip" + std::to_string(kind);
  frontui::SetText(Control(kTipText), FactoryText(key.c_str()));
}

// Draws in layers from back to front. The z-buffer is on for meshes that must hide one another,
// and off for flat controls, where the later draw covers the earlier one. Moving a call therefore
// changes what lies on top.
void BeanFactoryScene::OnRender(float dt) {
  Control(kBackground)->Render(dt);
  View(kMachineView)->Render3D(dt, 0);
  View(kBeanView)->Render3D(dt, 0);
  VYRTurnZBuffer(1);
  RenderPreview(dt);
  View(kArmView)->Render3D(dt, 0);
  VYRTurnZBuffer(0);
  for (size_t i : {kPreviewSpark, kFirstSpark, kSecondSpark}) Control(i)->Render(dt);
  VYRTurnZBuffer(1);
  VYRTurnZBuffer(0);
  for (size_t i = kBottomPanel; i <= kPickedView; ++i) {
    // The sparks were drawn just above and would otherwise appear twice in the frame.
    if (i == kPreviewSpark || i == kFirstSpark || i == kSecondSpark) continue;
    // The figure views need Render3D and get it further down, over the flat controls.
    if (i == kUnusedView || (i >= kFirstEntryView && i <= kPickedView)) continue;
    Control(i)->Render(dt);
  }
  for (size_t i = kBeanPanel; i <= kTypedBeans; ++i) Control(i)->Render(dt);
  VYRTurnZBuffer(1);
  for (size_t i = kFirstEntryView; i <= kPickedView; ++i)
    if (Shown(i)) View(i)->Render3D(dt, 1);
  if (Shown(kTypedBeans)) RenderTypedBeans(dt);
  VYRTurnZBuffer(0);
  for (zyvUIComponent* strip : {m_pMinuteDigits, m_pSecondDigits, m_pBeanDigits}) strip->Render(dt);
  m_pEquippedMark->Render(dt);
  // Drawn last with the z-buffer off, so the removal window and the tooltip cover everything
  // before them, strips included.
  for (size_t i : {kRemoval, kRemovalConfirm, kRemovalCancel, kTipFrame, kTipText}) Control(i)->Render(dt);
  // Leaves the z-buffer on for whatever is drawn next.
  VYRTurnZBuffer(1);
}

void BeanFactoryScene::RenderPreview(float dt) {
  // Both models must be loaded, not just one, because the link and the shader pass below use the
  // pair.
  if (m_pEggro->Model() == nullptr || m_pEggroHand->Model() == nullptr || !m_bMechroChosen) return;
  m_pEggro->Draw(dt, nullptr);
  m_pEggroHand->Draw(dt, nullptr);
  // The body has moved: the hand's frame takes its matrices again.
  LinkPartFrame(m_pEggroHand.get(), "Head", m_pEggro.get(), "Head");
  // The cell shading pass comes after both draws and the new link, so it works with this frame's
  // pose.
  for (zyvActor* part : {static_cast<zyvActor*>(m_pEggro.get()), static_cast<zyvActor*>(m_pEggroHand.get())})
    VYRVMHDrawShader(part->Model(), CellShadingEffect, CellShadingTechnique, &zyvActor::CellShadingCallback);
  // Reached just when a preview was drawn. OnRender draws the flat controls afterwards, so the
  // change already shows in this frame.
  Control(kChooseLook)->m_bVisible = 0;
}

void BeanFactoryScene::OnCommand(int id, int confirmed) {
  if (id == kMessageCommand && m_nEntryMessage >= 0) {
    const int code = m_nEntryMessage;
    // Cleared before the message is shown, so a repeated command cannot show it a second time.
    // With nothing waiting, a message command falls through and is ignored below.
    m_nEntryMessage = -1;
    ShowFactoryMessage(code);
    return;
  }
  if (id != kQuitCommand || !confirmed) return;
  QuitGame();
}

WideString BeanFactoryScene::FactoryText(const char* key) const { return texts->GetText("Factory", key); }

// The key is built from the item code, so the name comes from the item texts and not from the
// "Factory" section.
WideString BeanFactoryScene::ItemName(int code) const {
  return texts->GetText(ItemTextSection, ItemTextKey(code, ITEM_TEXT_NAME).c_str());
}

// Points into the client's own records, so a write through it changes what every other reader of
// them sees. Callers must expect null when there is no client.
FactoryState* BeanFactoryScene::Process() const {
  FactoryRecords* records = Records();
  return records != nullptr ? &records->factoryState : nullptr;
}

FactoryRecords* BeanFactoryScene::Records() const {
  // The address of the client's live records, valid no longer than the client itself.
  return g_pGameClient != nullptr ? &g_pGameClient->Factory().Records() : nullptr;
}

int BeanFactoryScene::EquippedMechroNumber() const {
  // Without a client the answer is 0 rather than a failure.
  return g_pGameClient != nullptr ? g_pGameClient->Session().ownRecord.user.profile.mechroIndex : 0;
}
