/*
 * Runs the shop screen: pages of goods under category tabs, a preview robot that can be turned,
 * and the panels that lead through buying or sending a present. OnLoad creates the controls in the
 * order of their indexes, and the rest of the code finds them by index, so a new control must be
 * created in its right place. An open panel takes the pointer before the browsing controls do. A
 * press selects a cell or begins a drag; the other actions follow on release. Server messages
 * refresh the cells and the money and open the confirmation.
 */
#include "shop/zyvshop.h"

#include <cstring>

#include "avatar/itemcodes.h"
#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"
#include "net/gameclient.h"
#include "shell/soundmanager.h"
#include "shell/texttable.h"
#include "shop/zyvtooltip.h"

namespace {

const char kShopArchive[] = ".\\Textures\\shop.zga";
const char kButtonSheet[] = ".\\Textures\\Shop_btn.png";
const char kBuyPicture[] = ".\\Textures\\P_buy.png";
const char kQuestionPicture[] = ".\\Textures\\P_itemConfirm.png";
const char kConfirmPicture[] = ".\\Textures\\P_itemConflict.png";
const char kShopPanels[] = ".\\Textures\\P_shop.png";
const int kShopMusic = 36;
const int kClickSound = 45;
const int kEntrySound = 250;
const DWORD kCentred = 5, kLeft = 4, kRight = 6;
const D3DCOLOR kLight = 0xFFF5F5F5;
const D3DCOLOR kGameMoneyColor = 0xFF3CFF00;
const D3DCOLOR kRealMoneyColor = 0xFFFFFF00;
const D3DCOLOR kYellow = 0xFFFFDC00;
const D3DCOLOR kBalanceColor = 0xFF00C8B9;
const D3DCOLOR kAfterColor = 0xFFFF6E96;
const D3DCOLOR kComboColor = 0xFFFF9B2B;
const int k2D = 1, k3D = 0;

// Takes edges, not sizes: 780, 0, 959, 185 is a cell 179 wide and 185 high.
__KZRECT Cell(LONG left, LONG top, LONG right, LONG bottom) { return __KZRECT{left, top, right, bottom}; }

void SetNumber(zyvUIComponent* control, int value) {
  WideString text;
  text.Format("%d", value);
  control->SetWrappedText(text.text, 0);
}

// The panels, in the order input reaches them.
const size_t kPanels[] = {ShopScene::kResult, ShopScene::kConfirm, ShopScene::kQuestion, ShopScene::kPresentPanel,
                          ShopScene::kBuyWindow};

}  // namespace

// Category 1 matches the first tab, which CreateBrowsingControls marks as current. The empty
// parentheses set the cell arrays to null or zero.
ShopScene::ShopScene()
    : BaseModule(MODULE_SHOP, "Shop"),
      m_pToolTip(nullptr),
      m_pComboFont(nullptr),
      m_apCellView(),
      m_apCellName(),
      m_apCellPrice(),
      m_apCellButton(),
      m_apCellIcon(),
      m_pOptionCombo(nullptr),
      m_pSelectFrame(nullptr),
      m_bStartSoundPlayed(0),
      m_bRefreshCells(0),
      m_bNoMorePages(0),
      m_anCellItem(),
      m_anCellPrice(),
      m_anCellValue(),
      m_anCellDays(),
      m_anCellKind(),
      m_nCellsFilled(0),
      m_nSelectedItem(0),
      m_anCellBasePrice(),
      m_nSelBasePrice(0),
      m_nSelPrice(0),
      m_nPage(0),
      m_nCategory(1),
      m_nHoverItem(0),
      m_nHoverCell(0),
      m_bHovering(0),
      m_fHoverTime(0),
      m_bToolTipShown(0),
      m_nBuyMode(0),
      m_bHoverAnimStart(0),
      m_bHoverAnimOn(0),
      m_nOption(0) {}

ShopScene::~ShopScene() = default;

Module* NewShopScene() { return new ShopScene(); }

// Returns a module that has been entered, or null after releasing one that could not enter.
Module* CreateShopScene() {
  Module* shop = NewShopScene();
  if (!shop->Enter()) {
    shop->Release();
    return nullptr;
  }
  return shop;
}

// The order matters: the texts must exist before the tooltip gets them, and the combo font before
// CreatePanels builds the buy window.
void ShopScene::OnLoad() {
  texts = new TextTable();
  texts->LoadCommons();
  texts->LoadSection(ItemTextSection);
  texts->LoadSection("Shop");
  m_pComboFont = app != nullptr ? app->VerdanaFont(11) : nullptr;
  // The shop cannot run without the messenger it embeds.
  if (!OpenMessenger()) FailLoad();
  m_pToolTip = new ShopToolTip();
  m_pToolTip->Create(app);
  m_pToolTip->SetTexts(texts, app != nullptr ? app->TooltipTexts() : nullptr);

  __KZRECT client{};
  VYRGetClientRect(&client);
  DressPreview(PREVIEW_OWN_EQUIPMENT);

  // The browsing controls take the first indexes and the panels the following ones. CreateCells
  // may stand between them because it adds nothing to ownedWidgets.
  CreateBrowsingControls();
  CreateCells();
  CreatePanels(client);
  // Kept outside ownedWidgets, so OnUnload has to destroy it.
  m_pSelectFrame = new zyvUIComponent();
  const __KZRECT frame = Cell(780, 0, 959, 185);
  m_pSelectFrame->CreateFrame(0, 147, 179, 185, 1.0f, kShopArchive, kButtonSheet, &frame, k2D);
  m_pSelectFrame->m_bBlend = 1;
  m_pSelectFrame->m_bVisible = 0;
  ShowMoney(0);

  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(kShopMusic, 0, 0, 1);
    g_pSoundManager->Play(kShopMusic, nullptr, nullptr, 1);
    g_pSoundManager->Load(kClickSound, 0, 0, 0);
  }
  // The cells are not filled here; the first OnUpdate does it.
  m_bRefreshCells = 1;
}

// The control's index is its place in ownedWidgets, so the order of the Add calls decides which
// index it gets. This holds for AddText and AddButton too.
zyvUIComponent* ShopScene::AddPicture(const char* picture, float x, float y, float width, float height, float depth,
                                      const __KZRECT& cell, int flat2D) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(x, y, width, height, depth, kShopArchive, picture, &cell, flat2D);
  control->m_bBlend = 1;
  control->m_bVisible = 1;
  ownedWidgets.push_back(control);
  return control;
}

zyvUIComponent* ShopScene::AddText(float x, float y, float width, float height, float depth, D3DCOLOR color,
                                   DWORD format) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(x, y, width, height, depth, kShopArchive, WideString(), nullptr, k2D);
  // Only the text is drawn, without a surface behind it.
  control->m_bDrawQuad = 0;
  control->m_bBlend = 1;
  control->SetFont(font, color, 0, 0);
  control->SetTextFormat(format);
  control->m_bVisible = 1;
  ownedWidgets.push_back(control);
  return control;
}

// The normal state has neither a picture nor a cell, so what lies behind the button shows through.
// Without a disabled cell that state is empty as well.
zyvUICButton* ShopScene::AddButton(const char* picture, float x, float y, float width, float height, float depth,
                                   const __KZRECT& hover, const __KZRECT& pressed, const __KZRECT* disabled,
                                   int flat2D) {
  auto* button = new zyvUICButton();
  const __KZRECT none{0, 0, 0, 0};
  button->CreateFrame(x, y, width, height, depth, kShopArchive, picture != nullptr ? picture : "", &none, flat2D);
  button->m_bBlend = 1;
  if (picture != nullptr) {
    button->LoadTextures(kShopArchive, "", picture, picture, disabled != nullptr ? picture : "", "");
    button->SetStateRects(none, hover, pressed, disabled != nullptr ? *disabled : none, none);
  }
  button->SetState(kButtonNormal);
  button->m_bVisible = 1;
  ownedWidgets.push_back(button);
  return button;
}

void ShopScene::CreateBrowsingControls() {
  AddPicture(".\\Textures\\Shop_bg.png", 0, 0, 1024, 768, 1.0f, Cell(0, 0, 1024, 767), k3D);
  AddText(140, 482, 142, 26, 0.8f, kGameMoneyColor, kCentred);
  AddText(140, 522, 142, 26, 0.8f, kRealMoneyColor, kCentred);
  AddButton(kButtonSheet, 651, 604, 51, 51, 0.9f, Cell(280, 160, 331, 211), Cell(340, 160, 391, 211), nullptr, k2D);
  const __KZRECT buy_off = Cell(80, 90, 194, 120), present_off = Cell(200, 90, 314, 120);
  // Hover and disabled use the same cell of the sheet.
  AddButton(kButtonSheet, 388, 331, 114, 30, 0.9f, buy_off, Cell(80, 120, 194, 150), &buy_off, k2D);
  AddButton(kButtonSheet, 524, 331, 114, 30, 0.9f, present_off, Cell(200, 120, 314, 150), &present_off, k2D);
  // Without a picture this is an area that takes the pointer and draws nothing of its own.
  AddButton(nullptr, 457, 472, 100, 130, 0.9f, Cell(0, 0, 0, 0), Cell(0, 0, 0, 0), nullptr, k2D);
  const float tab_x[kTabs] = {123, 253, 383, 514, 644, 774};
  for (int k = 0; k < kTabs; ++k) {
    // Each tab is 129 wide on the sheet, with the lit row above the current one: tab 2 uses 258 to
    // 387, from 0 to 42 when lit and from 42 to 84 when current.
    const LONG left = 129 * k;
    const __KZRECT lit = Cell(left, 0, left + 129, 42), current = Cell(left, 42, left + 129, 84);
    AddButton(kButtonSheet, tab_x[k], 111, 129, 42, 0.8f, lit, lit, &current, k3D);
  }
  Button(kFirstTab)->SetState(kButtonDisabled);
  AddButton(kButtonSheet, 342, 328, 36, 32, 0.9f, Cell(0, 90, 36, 122), Cell(0, 122, 36, 154), nullptr, k2D);
  AddButton(kButtonSheet, 647, 328, 36, 32, 0.9f, Cell(36, 90, 72, 122), Cell(36, 122, 72, 154), nullptr, k2D);
}

// Builds the parts of each cell in their own arrays, outside ownedWidgets, so OnRender draws them
// and OnUnload destroys them separately. All start hidden.
void ShopScene::CreateCells() {
  for (int k = 0; k < kShopCells; ++k) {
    // Name, icon and price step by 196 and the model and its button by 193: for cell 1 the column
    // is 237 and the model stands at 276.
    const float column = static_cast<float>(41 + 196 * k);
    m_apCellView[k] = new zyvUICModelView();
    m_apCellView[k]->CreateFrame(static_cast<float>(83 + 193 * k), 177, 73, 172, 0.7f, kShopArchive, WideString(),
                                 nullptr, k3D);
    m_apCellButton[k] = new zyvUICButton();
    const __KZRECT none{0, 0, 0, 0};
    // Almost covers the model, with the same size but 5 higher, and takes the clicks for it.
    m_apCellButton[k]->CreateFrame(static_cast<float>(83 + 193 * k), 172, 73, 172, 0.7f, kShopArchive, WideString(),
                                   &none, k2D);
    m_apCellName[k] = new zyvUIComponent();
    m_apCellName[k]->CreateFrame(column, 154, 165, 20, 0.7f, kShopArchive, WideString(), nullptr, k2D);
    m_apCellName[k]->m_bDrawQuad = 0;
    m_apCellName[k]->SetFont(font, 0xFFFDFDFD, 0, 0);
    m_apCellName[k]->SetTextFormat(kCentred);
    m_apCellIcon[k] = new zyvUIComponent();
    const __KZRECT icon = Cell(560, 90, 578, 109);
    m_apCellIcon[k]->CreateFrame(column, 306, 18, 19, 0.85f, kShopArchive, kButtonSheet, &icon, k3D);
    m_apCellPrice[k] = new zyvUIComponent();
    m_apCellPrice[k]->CreateFrame(column + 19, 306, 140, 19, 0.85f, kShopArchive, WideString(), nullptr, k3D);
    m_apCellPrice[k]->m_bDrawQuad = 0;
    m_apCellPrice[k]->SetFont(font, kGameMoneyColor, 0, 0);
    m_apCellPrice[k]->SetTextFormat(kCentred);
    for (zyvUIComponent* part : {static_cast<zyvUIComponent*>(m_apCellView[k]), m_apCellName[k], m_apCellPrice[k],
                                 static_cast<zyvUIComponent*>(m_apCellButton[k]), m_apCellIcon[k]}) {
      part->m_bBlend = 1;
      part->m_bVisible = 0;
    }
  }
}

// All places are offsets from the window's corner, so the window moves as a whole with x and y.
void ShopScene::CreateBuyWindow(float x, float y) {
  AddPicture(kBuyPicture, x, y, 338, 512, 0.9f, Cell(0, 0, 338, 512), k3D);
  AddPicture(kBuyPicture, x + 120, y, 100, 36, 0.9f, Cell(360, 160, 460, 196), k2D);
  AddText(x + 47, y + 190, 247, 66, 0.8f, kLight, kCentred);
  AddButton(kBuyPicture, x + 48, y + 439, 113, 30, 0.79f, Cell(360, 0, 473, 30), Cell(360, 30, 473, 60), nullptr, k2D);
  AddButton(kBuyPicture, x + 179, y + 439, 113, 30, 0.79f, Cell(360, 60, 473, 90), Cell(360, 90, 473, 120), nullptr,
            k2D);
  AddText(x + 187, y + 90, 119, 19, 0.8f, kLight, kCentred);
  AddPicture(kBuyPicture, x + 287, y + 149, 20, 21, 0.7f, Cell(0, 0, 0, 0), k2D);
  // Rows lie 25 apart: the first three at 273, 298 and 323 below the corner, the next three at
  // 353, 378 and 403.
  for (int i = 0; i < 3; ++i) SetNumber(AddText(x + 132, y + 273 + 25 * i, 168, 19, 0.8f, kBalanceColor, kCentred), 0);
  for (int i = 0; i < 3; ++i) SetNumber(AddText(x + 132, y + 353 + 25 * i, 168, 19, 0.8f, kAfterColor, kCentred), 0);
  // The combo box gets no index in ownedWidgets. It is therefore hidden here by itself, drawn
  // after the window in OnRender and destroyed in OnUnload.
  m_pOptionCombo = new zyvUICCombo();
  const __KZRECT none{0, 0, 0, 0};
  m_pOptionCombo->CreateFrame(x + 186, y + 149, 97, 22, 0.6f, kShopArchive, WideString(), &none, k2D);
  m_pOptionCombo->SetFont(m_pComboFont, kComboColor, 0, 0);
  m_pOptionCombo->SetTextFormat(kRight);
  m_pOptionCombo->Create(102, 22, 5);
  m_pOptionCombo->m_bBlend = 1;
  m_pOptionCombo->SetShown(0);
  auto* model = new zyvUICModelView();
  model->CreateFrame(x + 37, y + 63, 130, 130, 0.6f, kShopArchive, WideString(), nullptr, k3D);
  model->m_bBlend = 1;
  ownedWidgets.push_back(model);
}

void ShopScene::CreatePanels(const __KZRECT& client) {
  const LONG width = client.right - client.left, height = client.bottom - client.top;
  // Half of the space left over, in whole numbers: a client width of 1024 puts a panel of 338 at
  // 343. A negative offset moves a panel up, so at a height of 768 a panel of 350 with -80 starts
  // at 129.
  const auto centred_x = [&](LONG panel) { return static_cast<float>((width - panel) / 2); };
  const auto centred_y = [&](LONG panel, int offset) { return static_cast<float>((height - panel) / 2 + offset); };
  CreateBuyWindow(centred_x(338), centred_y(512, 0));

  float x = centred_x(350), y = centred_y(350, -80);
  AddPicture(kQuestionPicture, x, y, 350, 350, 0.9f, Cell(0, 0, 350, 350), k2D);
  AddText(x + 190, y + 99, 129, 19, 0.8f, kLight, kCentred);
  AddText(x + 190, y + 161, 129, 19, 0.8f, kYellow, kCentred);
  AddButton(kQuestionPicture, x + 52, y + 257, 113, 30, 0.79f, Cell(360, 0, 473, 30), Cell(360, 30, 473, 60), nullptr,
            k2D);
  AddButton(kQuestionPicture, x + 182, y + 257, 113, 30, 0.79f, Cell(360, 60, 473, 90), Cell(360, 90, 473, 120),
            nullptr, k2D);

  // x is kept, since this panel is as wide as the one before.
  y = centred_y(350, -100);
  AddPicture(kConfirmPicture, x, y, 350, 350, 0.9f, Cell(0, 0, 350, 350), k2D);
  AddText(x + 187, y + 130, 119, 19, 0.8f, kLight, kCentred);
  AddText(x + 187, y + 195, 119, 19, 0.8f, kAfterColor, kCentred);
  AddButton(kConfirmPicture, x + 48, y + 277, 113, 30, 0.79f, Cell(360, 0, 473, 30), Cell(360, 30, 473, 60), nullptr,
            k2D);
  AddButton(kConfirmPicture, x + 178, y + 277, 113, 30, 0.79f, Cell(360, 60, 473, 90), Cell(360, 90, 473, 120), nullptr,
            k2D);

  // The last two panels stand at a fixed place, whatever the client size.
  AddPicture(kShopPanels, 338, 194, 350, 200, 0.9f, Cell(500, 600, 850, 800), k2D);
  AddText(338 + 165, 194 + 76, 110, 19, 0.8f, kYellow, kLeft);
  AddButton(kShopPanels, 338 + 118, 194 + 130, 113, 30, 0.79f, Cell(360, 0, 473, 30), Cell(360, 30, 473, 60), nullptr,
            k2D);
  AddPicture(kShopPanels, 338, 194, 350, 200, 0.9f, Cell(0, 0, 350, 200), k2D);
  AddButton(kShopPanels, 338 + 118, 194 + 130, 113, 30, 0.79f, Cell(360, 0, 473, 30), Cell(360, 30, 473, 60), nullptr,
            k2D);
  // Relies on every panel control having an index from kBuyWindow on.
  for (size_t i = kBuyWindow; i < kControlCount; ++i) ownedWidgets[i]->m_bVisible = 0;
}

// Destroys what ownedWidgets does not hold, so a part added to the cells or kept apart from the
// list needs its line here.
void ShopScene::OnUnload() {
  if (g_pSoundManager != nullptr) g_pSoundManager->Stop(kShopMusic);
  UIDestroy(&m_pSelectFrame);
  if (m_pToolTip != nullptr) {
    m_pToolTip->Release();
    delete m_pToolTip;
    m_pToolTip = nullptr;
  }
  UIDestroy(&m_pOptionCombo);
  for (int k = 0; k < kShopCells; ++k) {
    UIDestroy(&m_apCellPrice[k]);
    UIDestroy(&m_apCellButton[k]);
    UIDestroy(&m_apCellName[k]);
    UIDestroy(&m_apCellIcon[k]);
    UIDestroy(&m_apCellView[k]);
  }
}

void ShopScene::OnUpdate(float dt) {
  if (!m_bStartSoundPlayed) {
    if (g_pSoundManager != nullptr) g_pSoundManager->Play(kEntrySound, nullptr, nullptr, 0);
    // Set even without a sound manager, so the entry sound gets a single try.
    m_bStartSoundPlayed = 1;
  }
  PopPendingNote(*this);
  AnimateHover(dt);
  // Goes on calling FillCells in each update for as long as the flag is up.
  if (m_bRefreshCells) FillCells();
  m_Preview.SpringBack(dt);
}

// The order decides what covers what: cell models and background first, then names, preview,
// prices and the indexed controls, and last the frame, the combo box and the model in the buy
// window. The depth buffer is switched off for parts that must lie over what is already drawn.
void ShopScene::OnRender(float dt) {
  for (zyvUICModelView* view : m_apCellView) view->Render3D(dt, 1);
  Control(kBackground)->Render(dt);
  VYRTurnZBuffer(1);
  VYRSetBackgroundColor(0xFF000000u);
  VYRTurnLighting(0);
  VYRTurnFog(0);
  for (int k = 0; k < kShopCells; ++k) {
    m_apCellButton[k]->Render(dt);
    VYRTurnZBuffer(0);
    m_apCellName[k]->Render(dt);
    VYRTurnZBuffer(1);
  }
  m_Preview.Render(dt);
  VYRTurnLighting(0);
  VYRTurnFog(0);
  VYRTurnZBuffer(0);
  for (int k = 0; k < kShopCells; ++k) {
    m_apCellPrice[k]->Render(dt);
    m_apCellIcon[k]->Render(dt);
  }
  VYRTurnZBuffer(1);
  // Starts at 1 because the background is already drawn. The item model is left out because it is
  // drawn in 3D below.
  for (size_t i = 1; i < kControlCount; ++i) {
    if (i == kItemModel) continue;
    // The controls of the panels overlap by drawing order alone, so they go without the depth
    // buffer.
    const bool flat = (i >= kBuyWindow && i <= kBalanceAfter + 1) || i >= kQuestion;
    VYRTurnZBuffer(flat ? 0 : 1);
    ownedWidgets[i]->Render(dt);
  }
  VYRTurnZBuffer(0);
  // With a panel open the frame would be drawn over it.
  if (OpenPanel() == nullptr) m_pSelectFrame->Render(dt);
  if (Control(kRecipient)->IsVisible()) RenderRecipient(dt);
  // Comes after the window, so the combo box lies on top of it.
  m_pOptionCombo->Render(dt);
  ItemModel()->Render3D(dt, 1);
  VYRTurnZBuffer(0);
}

// The tooltip is left out of OnRender and drawn here, after which the depth buffer that OnRender
// left off is turned on again.
void ShopScene::OnRenderOverMessenger(float dt) {
  m_pToolTip->Render(dt);
  VYRTurnZBuffer(1);
}

MessengerWindow* ShopScene::Messenger() const { return HostedMessenger(*this); }

void ShopScene::OnCommand(int id, int confirmed) {
  if (id != kQuitCommand || !confirmed) return;
  QuitGame();
}

int ShopScene::OnNetEvent(int code) {
  // An event the base module has dealt with goes no further.
  if (BaseModule::OnNetEvent(code)) return 1;
  switch (code) {
    case MSG_RESULT:
    case MSG_MSGR_SESSION:
      OnResult();
      return 0;
    case MSG_SHOP_LIST:
      OnPageArrived();
      return 1;
    case MSG_PURCHASE_INFO:
      // The question has done its work once the purchase data arrive, so it closes before the
      // confirmation opens.
      ShowBuyPanel(0, 0);
      ShowConfirmPanel(1);
      return 0;
    case MSG_MONEY:
      ShowMoney(1);
      return 0;
    default:
      return 0;
  }
}

// The first visible panel in the order of kPanels wins, so a result is served before a
// confirmation still showing below it. Null means that the player is browsing.
zyvUIComponent* ShopScene::OpenPanel() const {
  for (size_t panel : kPanels)
    if (ownedWidgets[panel]->IsVisible()) return ownedWidgets[panel];
  return nullptr;
}

std::vector<zyvUIComponent*> ShopScene::PanelControls(zyvUIComponent* panel) const {
  if (panel == Control(kResult)) return {Control(kResultOk)};
  if (panel == Control(kConfirm)) return {Control(kConfirmOk), Control(kConfirmCancel)};
  if (panel == Control(kQuestion)) return {Control(kQuestionOk), Control(kQuestionCancel)};
  if (panel == Control(kPresentPanel)) return {Control(kSend)};
  // Reached for any other pointer, so callers must pass a panel that OpenPanel returned.
  return {Control(kBuyOk), Control(kBuyCancel), m_pOptionCombo};
}

int ShopScene::OnRelease(float x, float y) {
  // Comes before the dialog test, so a dialog that opens during a drag cannot leave the preview
  // attached to the pointer.
  if (m_Preview.m_bDragging) {
    m_Preview.EndDrag();
    return 1;
  }
  if (dialogOpen) return 0;
  zyvUIComponent* panel = OpenPanel();
  if (panel != nullptr) {
    // A release beside the panel is swallowed and does not reach the controls behind it.
    if (panel->HitTest(x, y)) ReleaseInPanel(panel, x, y);
    return 1;
  }
  ReleaseWhileBrowsing(x, y);
  return 1;
}

// Leads from panel to panel: the buy window goes on to the question or the present panel, and
// their buttons send the request. The first control that takes the release ends the search.
int ShopScene::ReleaseInPanel(zyvUIComponent* panel, float x, float y) {
  if (panel == Control(kResult)) {
    if (Control(kResultOk)->OnLButtonUp(x, y)) ShowResultPicture(0, __KZRECT{0, 0, 0, 0});
  } else if (panel == Control(kConfirm)) {
    if (Control(kConfirmOk)->OnLButtonUp(x, y)) {
      SendConfirmation();
    } else if (Control(kConfirmCancel)->OnLButtonUp(x, y)) {
      // Back to the first option, so the next purchase does not start with this one's choice.
      m_nOption = 0;
      ShowConfirmPanel(0);
    }
  } else if (panel == Control(kQuestion)) {
    if (Control(kQuestionOk)->OnLButtonUp(x, y)) {
      SendBuyRequest();
    } else if (Control(kQuestionCancel)->OnLButtonUp(x, y)) {
      ShowBuyPanel(0, 1);
      m_nOption = 0;
    }
  } else if (panel == Control(kPresentPanel)) {
    if (Control(kSend)->OnLButtonUp(x, y)) SendPresent();
  } else if (Control(kBuyOk)->OnLButtonUp(x, y)) {
    // Mode 0 asks the buying question; the other mode goes on to the panel for a present. The mode
    // is kept for the following steps and set back only on cancel.
    if (m_nBuyMode == 0)
      ShowBuyPanel(1, 0);
    else
      ShowPresentPanel(1);
    ShowBalancePanel(0, m_nBuyMode, 0);
  } else if (Control(kBuyCancel)->OnLButtonUp(x, y)) {
    ShowBalancePanel(0, 0, 1);
    m_nBuyMode = 0;
  } else if (m_pOptionCombo->OnLButtonUp(x, y)) {
    OnOptionChosen();
  }
  return 1;
}

void ShopScene::ReleaseWhileBrowsing(float x, float y) {
  if (Control(kOwnLookButton)->OnLButtonUp(x, y)) {
    // Dressing again is skipped while the preview still shows the own equipment.
    if (m_Preview.m_bPreviewChanged) DressPreview(PREVIEW_OWN_EQUIPMENT);
    return;
  }
  bool tab_released = false;
  // Every tab button gets the release, even after one has taken it. Categories count from 1, so
  // tab 0 chooses category 1.
  for (int t = 0; t < kTabs; ++t) {
    if (Control(kFirstTab + t)->OnLButtonUp(x, y)) {
      ChooseTab(t + 1);
      tab_released = true;
    }
  }
  if (tab_released) return;
  for (int k = 0; k < kShopCells; ++k) {
    // The press has already selected the cell; the release takes over its prices.
    if (m_apCellButton[k]->OnLButtonUp(x, y)) {
      m_nSelBasePrice = m_anCellBasePrice[k];
      m_nSelPrice = m_anCellPrice[k];
      return;
    }
  }
  if (Control(kBuyButton)->OnLButtonUp(x, y)) {
    OnBuyOrPresent(0);
  } else if (Control(kPresentButton)->OnLButtonUp(x, y)) {
    OnBuyOrPresent(1);
  } else if (Control(kPreviousPage)->OnLButtonUp(x, y)) {
    TurnPage(-1);
  } else if (Control(kNextPage)->OnLButtonUp(x, y)) {
    TurnPage(1);
  }
}

// Tries tabs, page buttons, cells, drag area and buying buttons in this order, and the first to
// take the press ends it.
int ShopScene::OnPress(float x, float y) {
  if (dialogOpen) return 0;
  zyvUIComponent* panel = OpenPanel();
  if (panel != nullptr) return PressInPanel(panel, x, y);
  for (size_t i = kFirstTab; i < kFirstTab + kTabs; ++i)
    if (Control(i)->OnLButtonDown(x, y)) return 1;
  for (size_t i : {kPreviousPage, kNextPage, kOwnLookButton})
    if (Control(i)->OnLButtonDown(x, y)) return 1;
  for (int k = 0; k < kShopCells; ++k) {
    if (m_apCellButton[k]->OnLButtonDown(x, y)) {
      SelectCell(k);
      return 1;
    }
  }
  if (Control(kDragArea)->HitTest(x, y)) {
    m_Preview.BeginDrag(x, y);
    return 1;
  }
  if (Control(kBuyButton)->OnLButtonDown(x, y)) return 1;
  return Control(kPresentButton)->OnLButtonDown(x, y);
}

int ShopScene::PressInPanel(zyvUIComponent* panel, float x, float y) {
  // A press beside the panel counts as handled, so nothing behind an open panel can be pressed.
  if (!panel->HitTest(x, y)) return 1;
  for (zyvUIComponent* control : PanelControls(panel))
    if (control->OnLButtonDown(x, y)) break;
  return 1;
}

int ShopScene::OnMove(float x, float y) {
  if (dialogOpen) return 0;
  // Leaves the pointer to the messenger while its window is open.
  if (Messenger() != nullptr && Messenger()->m_bWindowOpen) return 0;
  zyvUIComponent* panel = OpenPanel();
  if (panel != nullptr) {
    MoveInPanel(panel, x, y);
    return 1;
  }
  if (m_Preview.m_bDragging) {
    m_Preview.DragTo(x, y);
    return 1;
  }
  HoverCells(x, y);
  for (size_t i = 1; i < kControlCount; ++i) {
    zyvUIComponent* control = ownedWidgets[i];
    // The list also holds pictures and texts; only the buttons need the pointer for their hover
    // state.
    if (control->IsKindOf(&classzyvUICButton)) control->OnMouseMove(x, y);
  }
  return 1;
}

void ShopScene::MoveInPanel(zyvUIComponent* panel, float x, float y) {
  if (!panel->HitTest(x, y)) return;
  for (zyvUIComponent* control : PanelControls(panel)) control->OnMouseMove(x, y);
}

// Besides an item index it takes PREVIEW_OWN_EQUIPMENT, which shows the player as equipped.
// Without a profile the preview stays as it is.
void ShopScene::DressPreview(int itemIndex) {
  const UserProfile* own = OwnProfile();
  if (own != nullptr) m_Preview.DressPreview(itemIndex, *own);
}

// Points into the client's session, so the caller does not own it; null without a client.
const UserProfile* ShopScene::OwnProfile() const {
  return g_pGameClient != nullptr ? &g_pGameClient->Session().ownRecord.user.profile : nullptr;
}

WideString ShopScene::ShopText(const char* key) const { return texts->GetText("Shop", key); }

// The texts are filed by item code, so the index is converted first. Needs the section that OnLoad
// loads.
WideString ShopScene::ItemName(int itemIndex) const {
  return texts->GetText(ItemTextSection, ItemTextKey(ItemCodeOfIndex(itemIndex), ITEM_TEXT_NAME).c_str());
}
