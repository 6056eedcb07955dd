/*
 * Builds the inventory screen and runs it: widgets are laid out at load time, filled later from
 * OnUpdate, drawn in a fixed order, and fed pointer and network events. Controls passed to Add are
 * reached by index, while cells, slots, the marker and the tooltip are held in members and torn
 * down in OnUnload. Pointer input is arbitrated between an open dialog, the messenger window, the
 * robot preview, an open panel and the browsing controls. Filling is deferred through pending
 * flags, so a request made in one view waits until that view is the one being shown.
 */
#include "shop/zyvinventory.h"

#include "avatar/itemcodes.h"
#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"
#include "net/gameclient.h"
#include "net/msginventory.h"
#include "shell/soundmanager.h"
#include "shell/texttable.h"
#include "shop/zyvtooltip.h"

namespace {

const char kArchive[] = ".\\Textures\\inventory.zga";
const char kBackgroundPicture[] = ".\\Textures\\Inven_bg.png";
const char kBackHover[] = ".\\Textures\\Inven_Inven_bgbtn.png";
const char kButtons[] = ".\\Textures\\Inven_btn.png";
const char kPresentPicture[] = ".\\Textures\\P_Present.png";
const char kUsePicture[] = ".\\Textures\\P_Consumable.png";
const char kShopArchive[] = ".\\Textures\\shop.zga";
const char kMarkerPicture[] = ".\\Textures\\Shop_btn.png";
const int kMusic = 36;
const int kClickSound = 45;
const D3DCOLOR kLabelColor = 0xFFF5F5F5;
const DWORD kCentred = 5;

__KZRECT Rect(LONG left, LONG top, LONG right, LONG bottom) { return __KZRECT{left, top, right, bottom}; }

}  // namespace

// Widget pointers start out null and are created in OnLoad. m_nPendingDelete starts at -1 because
// OnUpdate reads any other value, 0 included, as a deletion awaiting its answer.
InventoryScene::InventoryScene()
    : BaseModule(MODULE_INVENTORY, "Inventory"),
      m_pToolTip(nullptr),
      m_aCells(),
      m_aSlots(),
      m_pMarker(nullptr),
      m_nItemType(1),
      m_bItemFillPending(0),
      m_nItemFillCell(0),
      m_bPresentFillPending(0),
      m_nPresentFillCell(0),
      m_nPresentPage(0),
      m_nHoverCell(0),
      m_bHovering(0),
      m_fHoverSpin(0),
      m_bToolTipShown(0),
      m_nSelectedIndex(0),
      m_nSelectedCode(0),
      m_nLastEquipCell(inventory::kNoEquipCell),
      m_nPendingDelete(-1),
      m_nConsumableCell(0),
      m_nPresentCell(0),
      m_bChoiceMode(0),
      m_nChoice(0),
      m_nPresentA(0),
      m_nPresentB(0),
      m_nPresentC(0),
      m_OpenPresent() {}

InventoryScene::~InventoryScene() = default;

// Enter can fail, in which case the half-started scene is let go through Release and the caller
// gets null, so the result has to be checked before use.
Module* CreateInventoryScene() {
  Module* inventory = new InventoryScene();
  if (!inventory->Enter()) {
    inventory->Release();
    return nullptr;
  }
  return inventory;
}

GameClient* InventoryScene::Client() { return g_pGameClient; }

// Points into the live session record rather than at a copy, so the pointer must not be kept
// beyond the client's lifetime. It is null when there is no client.
const UserProfile* InventoryScene::OwnProfile() const {
  return Client() != nullptr ? &Client()->Session().ownRecord.user.profile : nullptr;
}

void InventoryScene::OnLoad() {
  texts = new TextTable();
  texts->LoadCommons();
  texts->LoadSection(ItemTextSection);
  texts->LoadSection("Inventory");
  // The inventory cannot run without the messenger it embeds.
  if (!OpenMessenger()) FailLoad();
  m_pToolTip = new InventoryToolTip();
  m_pToolTip->Create(app);
  m_pToolTip->SetTexts(texts, app != nullptr ? app->TooltipTexts() : nullptr);
  DressPreview();

  __KZRECT client{};
  VYRGetClientRect(&client);
  // CreateListControls must come before CreatePanels: both append through Add, and the index
  // constants depend on that sequence. CreateCells and CreateSlots fill their own arrays and do
  // not shift the indices.
  CreateListControls();
  CreateCells();
  CreateSlots();
  CreatePanels(client);
  // The source cell is 179 by 185 (959 - 780 and 185 - 0), the same as the frame size below, so
  // the picture is not stretched.
  const __KZRECT marker = Rect(780, 0, 959, 185);
  m_pMarker = new zyvUIComponent();
  m_pMarker->CreateFrame(33, 147, 179, 185, 0.8f, kShopArchive, kMarkerPicture, &marker, 1);
  m_pMarker->m_bBlend = 1;
  m_pMarker->m_bVisible = 0;

  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Load(kMusic, 0, 0, 1);
    g_pSoundManager->Play(kMusic, nullptr, nullptr, 1);
    g_pSoundManager->Load(kClickSound, 0, 0, 0);
  }
  // Only requests the fill; OnUpdate performs it on a later pass, once PresentView() is false.
  m_bItemFillPending = 1;
  ShowSlots();
  // The way back is offered only to a player who came from a room.
  Control(kBackToRoom)->m_bVisible = VisitingFromRoom() ? 1 : 0;
}

// The location message that brings the player here clears the room's visit flag; the
// room the player stays in while visiting tells the visit as well.
bool InventoryScene::VisitingFromRoom() const {
  const GameClient* client = Client();
  if (client == nullptr) return false;
  return client->Session().screenFlags[SessionRecords::kRoomVisitFlag] != 0 ||
         client->Session().ownRecord.room.roomNumber != 0;
}

// The new control is not registered anywhere. The caller either hands it to Add or stores it in a
// member that OnUnload destroys. It comes back visible, so callers that need it hidden must clear
// m_bVisible themselves.
zyvUIComponent* InventoryScene::NewPicture(const char* archive, const char* picture, float x, float y, float width,
                                           float height, float depth, const __KZRECT& cell) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(x, y, width, height, depth, archive, picture, &cell, 1);
  control->m_bBlend = 1;
  control->m_bVisible = 1;
  return control;
}

// The frame has no picture and its quad is switched off, so just the text is drawn and whatever
// lies behind the label stays visible. Ownership passes to the caller, as with NewPicture.
zyvUIComponent* InventoryScene::NewLabel(float x, float y, float width, float height, float depth, D3DCOLOR color) {
  auto* control = new zyvUIComponent();
  control->CreateFrame(x, y, width, height, depth, kArchive, WideString(), nullptr, 1);
  control->m_bDrawQuad = 0;
  control->m_bBlend = 1;
  control->SetFont(font, color, 0, 0);
  control->SetTextFormat(kCentred);
  control->m_bVisible = 1;
  return control;
}

// `rects` holds the normal, hover, pressed and selected cells; a picture of null or an
// empty cell leaves that state without a look, so the background shows through.
zyvUICButton* InventoryScene::NewButton(const char* archive, const char* normal, const char* hover, const char* pressed,
                                        float x, float y, float width, float height, float depth,
                                        const __KZRECT* rects) {
  auto* button = new zyvUICButton();
  const __KZRECT none{0, 0, 0, 0};
  button->CreateFrame(x, y, width, height, depth, archive, "", &none, 1);
  button->m_bBlend = 1;
  // Null rects give a button with no look at all that still has a frame to hit, as used for the
  // drag area. Otherwise the array must hold four entries, since rects[3] is read below.
  if (rects != nullptr) {
    // A fourth cell whose right edge is 0 means there is no selected look. When there is one, its
    // texture is taken from the hover picture, so a button whose selected art lies elsewhere has
    // to call LoadTextures itself, as the tick boxes in CreatePanels do.
    const bool selected = rects[3].right != 0;
    button->LoadTextures(archive, normal != nullptr ? normal : "", hover, pressed, selected ? hover : "", "");
    button->SetStateRects(rects[0], rects[1], rects[2], rects[3], none);
  }
  button->SetState(kButtonNormal);
  button->m_bVisible = 1;
  return button;
}

// Controls are later found by index, so the order of the Add calls here has to agree with the
// index constants. Inserting or moving one shifts those after it, and the ranges walked by
// OnRender, OnPress and OnMove with them.
void InventoryScene::CreateListControls() {
  const __KZRECT none{0, 0, 0, 0};
  // The background stands at the back of the 3D pass, behind the cells' models and the robot.
  zyvUIComponent* background = Add(new zyvUIComponent());
  const __KZRECT whole = Rect(0, 0, 1024, 768);
  background->CreateFrame(0, 0, 1024, 768, 1.0f, kArchive, kBackgroundPicture, &whole, 0);
  background->m_bBlend = 1;
  background->m_bVisible = 1;
  Add(NewButton(kShopArchive, nullptr, nullptr, nullptr, 457, 472, 100, 130, 0.9f, nullptr));
  for (LONG k = 0; k < 5; ++k) {
    // Each tab has its own 129-pixel column, with the hover look in the top row and the pressed
    // look below it. For k = 1, left is 258, so hover is (258, 0)-(387, 42) and pressed is (258,
    // 42)-(387, 84). The selected look reuses the hover cell.
    const LONG left = 129 * (k + 1);
    const __KZRECT rects[4] = {none, Rect(left, 0, left + 129, 42), Rect(left, 42, left + 129, 84),
                               Rect(left, 0, left + 129, 42)};
    Add(NewButton(kArchive, nullptr, kButtons, kButtons, static_cast<float>(127 + 130 * k), 111, 129, 42, 0.8f, rects));
  }
  // The sixth tab keeps the row's spacing on screen (127 + 130 * 5 = 777), but its art sits lower
  // in the picture, at y 110, so it cannot be made by the loop above.
  const __KZRECT present[4] = {none, Rect(645, 110, 774, 152), Rect(645, 152, 774, 194), Rect(645, 110, 774, 152)};
  Add(NewButton(kArchive, nullptr, kButtons, kButtons, 777, 111, 129, 42, 0.8f, present));
  const __KZRECT remove[4] = {none, Rect(80, 90, 194, 120), Rect(80, 120, 194, 150), none};
  Add(NewButton(kArchive, nullptr, kButtons, kButtons, 456, 331, 114, 30, 0.9f, remove));
  // The normal and pressed cells come from the background picture itself, below the 768 rows shown
  // as the backdrop. The hover cell is cut from a separate picture, hence the two different file
  // names in the call.
  const __KZRECT back[4] = {Rect(0, 800, 190, 922), Rect(190, 800, 380, 922), Rect(380, 800, 570, 922), none};
  zyvUICButton* back_button =
      Add(NewButton(kArchive, kBackgroundPicture, kBackHover, kBackgroundPicture, 62, 404, 190, 122, 0.9f, back));
  // NewButton returns a visible button; this one stays hidden until OnLoad has checked
  // VisitingFromRoom.
  back_button->m_bVisible = 0;
  const __KZRECT previous[4] = {none, Rect(0, 90, 36, 122), Rect(0, 122, 36, 154), none};
  Add(NewButton(kArchive, nullptr, kButtons, kButtons, 402, 328, 36, 32, 0.9f, previous));
  const __KZRECT next[4] = {none, Rect(36, 90, 72, 122), Rect(36, 122, 72, 154), none};
  Add(NewButton(kArchive, nullptr, kButtons, kButtons, 587, 328, 36, 32, 0.9f, next));
  Button(kFirstTab)->SetState(kButtonDisabled);
}

// The parts of a cell live in m_aCells and not among the added controls, so drawing, hit testing
// and destruction each walk this array explicitly.
void InventoryScene::CreateCells() {
  const __KZRECT none{0, 0, 0, 0};
  for (int i = 0; i < kCells; ++i) {
    Cell& cell = m_aCells[i];
    // The model and button step by 193 pixels, the name by 196 and the marks by 195, so the
    // offsets change slightly from cell to cell. The name starts 42 pixels left of the model in
    // cell 0 (41 against 83) and 39 in cell 1 (237 against 276).
    const float x = static_cast<float>(83 + 193 * i);
    cell.view = new zyvUICModelView();
    cell.view->CreateFrame(x, 172, 73, 172, 0.7f, ".\\avatar_idle1.zga", WideString(), nullptr, 0);
    cell.button = new zyvUICButton();
    cell.button->CreateFrame(x, 172, 73, 172, 0.7f, kArchive, WideString(), &none, 1);
    cell.name = NewLabel(static_cast<float>(41 + 196 * i), 153, 165, 20, 0.7f, 0xFFFFF6FC);
    const float mark_x = static_cast<float>(71 + 195 * i);
    // The three marks share one position and size and differ in art alone, so showing more than
    // one at a time would stack them.
    cell.equipped = NewPicture(kArchive, kButtons, mark_x, 266, 100, 34, 0.85f, Rect(340, 90, 440, 124));
    cell.upgrading = NewPicture(kArchive, kButtons, mark_x, 266, 100, 34, 0.85f, Rect(340, 124, 440, 158));
    cell.expired = NewPicture(kArchive, kButtons, mark_x, 266, 100, 34, 0.85f, Rect(340, 158, 440, 192));
    // Hides the parts until a cell has something to show, undoing the visible state set by
    // NewPicture and NewLabel. The casts give the braced list a single element type, without which
    // the loop would not compile.
    for (zyvUIComponent* part : {static_cast<zyvUIComponent*>(cell.view), static_cast<zyvUIComponent*>(cell.button),
                                 cell.name, cell.equipped, cell.upgrading, cell.expired}) {
      part->m_bBlend = 1;
      part->m_bVisible = 0;
    }
  }
}

void InventoryScene::CreateSlots() {
  const __KZRECT none{0, 0, 0, 0};
  for (int k = 0; k < kSlots; ++k) {
    Slot& slot = m_aSlots[k];
    const float x = static_cast<float>(645 + 70 * k), y = 527;
    // Slot art repeats every 70 pixels and is 65 wide: slot 0 uses columns 70 to 135 and slot 1
    // uses 140 to 205. The icon is inset by (8, 5) and starts with an empty source cell.
    slot.frame = NewPicture(kArchive, kButtons, x, y, 65, 52, 0.7f, Rect(70 + 70 * k, 160, 135 + 70 * k, 212));
    slot.icon = NewPicture(kArchive, ItemIconTexture, x + 8, y + 5, 54, 47, 0.7f, none);
    slot.button = new zyvUICButton();
    slot.button->CreateFrame(x, y, 65, 52, 0.7f, kArchive, WideString(), &none, 1);
    for (zyvUIComponent* part : {slot.frame, slot.icon, static_cast<zyvUIComponent*>(slot.button)}) {
      part->m_bBlend = 1;
      part->m_bVisible = 0;
    }
  }
}

// Panels are centred in the actual client area, whereas the list controls use fixed coordinates.
// The Add order matters here too, and it continues the indices begun in CreateListControls.
void InventoryScene::CreatePanels(const __KZRECT& client) {
  const LONG width = client.right - client.left, height = client.bottom - client.top;
  const __KZRECT none{0, 0, 0, 0};
  // Integer division happens before the conversion to float. With a 1024 by 768 client area this
  // gives x = 337 and y = 159 - 30 = 129.
  float x = static_cast<float>((width - 350) / 2), y = static_cast<float>((height - 450) / 2 - 30);
  Add(NewPicture(kArchive, kPresentPicture, x, y, 350, 450, 0.9f, Rect(0, 500, 350, 950)));
  for (LONG j = 0; j < 2; ++j) {
    // Each button takes two 30-pixel rows: the first uses 0-30 for hover and 30-60 for pressed,
    // the second 60-90 and 90-120.
    const __KZRECT rects[4] = {none, Rect(360, 60 * j, 473, 60 * j + 30), Rect(360, 60 * j + 30, 473, 60 * j + 60),
                               none};
    Add(NewButton(kArchive, nullptr, kPresentPicture, kPresentPicture, x + 45 + 135 * j, y + 325, 113, 30, 0.79f,
                  rects));
  }
  Add(NewLabel(x + 187, y + 90, 119, 19, 0.8f, kLabelColor));
  Add(NewLabel(x + 103, y + 197, 196, 20, 0.8f, kLabelColor));
  Add(NewLabel(x + 47, y + 236, 248, 67, 0.8f, kLabelColor));
  Add(NewLabel(x + 187, y + 155, 119, 19, 0.8f, kLabelColor));
  for (int j = 0; j < 2; ++j) Add(NewLabel(x + 85, y + 231 + 26 * j, 184, 21, 0.8f, kLabelColor));
  for (int j = 0; j < 2; ++j) {
    const __KZRECT rects[4] = {none, none, none, Rect(480, 0, 504, 23)};
    // A tick box has art for its selected state alone; in the others the empty box painted on the
    // panel shows through. NewButton would use the same picture for hover, so it gets null rects
    // and the textures and cells are set by hand afterwards.
    Add(NewButton(kArchive, nullptr, nullptr, nullptr, x + 275, y + 231 + 26 * j, 24, 23, 0.79f, nullptr));
    Button(kFirstBox + j)->LoadTextures(kArchive, "", "", "", kPresentPicture, "");
    Button(kFirstBox + j)->SetStateRects(rects[0], rects[1], rects[2], rects[3], none);
  }
  auto* model = Add(new zyvUICModelView());
  model->CreateFrame(x + 37, y + 63, 130, 130, 0.6f, kArchive, WideString(), nullptr, 0);

  // Only y is worked out again, because this panel is 375 high instead of 450; x carries over
  // since both panels are 350 wide.
  y = static_cast<float>((height - 375) / 2 - 30);
  Add(NewPicture(kArchive, kUsePicture, x, y, 350, 375, 0.9f, Rect(0, 0, 350, 375)));
  Add(NewLabel(x + 187, y + 90, 119, 19, 0.8f, kLabelColor));
  Add(NewLabel(x + 47, y + 200, 248, 67, 0.8f, kLabelColor));
  for (LONG j = 0; j < 2; ++j) {
    const __KZRECT rects[4] = {none, Rect(360, 60 * j, 473, 60 * j + 30), Rect(360, 60 * j + 30, 473, 60 * j + 60),
                               none};
    Add(NewButton(kArchive, nullptr, kUsePicture, kUsePicture, x + 45 + 135 * j, y + 325, 113, 30, 0.79f, rects));
  }
  model = Add(new zyvUICModelView());
  model->CreateFrame(x + 37, y + 63, 130, 130, 0.6f, kArchive, WideString(), nullptr, 0);
  // Closes both panels by hiding everything from kPresentPanel to the end. This relies on the
  // panel controls being the last ones added: a browsing control added after them would be hidden
  // as well.
  for (size_t i = kPresentPanel; i < kControlCount; ++i) {
    Control(i)->m_bBlend = 1;
    Control(i)->m_bVisible = 0;
  }
}

// Frees what was never handed to Add: the marker, tooltip, slots and cells. A new widget kept in a
// member needs its own line here. The tooltip is released before it is deleted, and the null test
// covers a scene that never got as far as creating it.
void InventoryScene::OnUnload() {
  if (g_pSoundManager != nullptr) g_pSoundManager->Stop(kMusic);
  UIDestroy(&m_pMarker);
  if (m_pToolTip != nullptr) {
    m_pToolTip->Release();
    delete m_pToolTip;
    m_pToolTip = nullptr;
  }
  for (Slot& slot : m_aSlots) {
    UIDestroy(&slot.frame);
    UIDestroy(&slot.button);
    UIDestroy(&slot.icon);
  }
  for (Cell& cell : m_aCells) {
    UIDestroy(&cell.view);
    UIDestroy(&cell.name);
    UIDestroy(&cell.button);
    UIDestroy(&cell.equipped);
    UIDestroy(&cell.upgrading);
    UIDestroy(&cell.expired);
  }
}

void InventoryScene::OnUpdate(float dt) {
  // Both conditions are needed: the recorded deletion says that something is waiting, and
  // messageCommand says that the answer belongs to the delete question and not to some other
  // message.
  if (m_nPendingDelete != -1 && messageCommand == kDeleteQuestion) ConfirmDelete();
  SpinHovered(dt);
  PopPendingNote(*this);
  // A fill requested while the other view is open is not lost: its flag stays set and is tested
  // again on every update until the matching view is shown.
  if (m_bItemFillPending && !PresentView()) FillItems();
  if (m_bPresentFillPending && PresentView()) FillPresents();
  m_Preview.SpringBack(dt);
}

// Drawing order and depth work together here. The slots go first although the background follows
// them; what puts them in front is their depth, 0.7 against 1.0. Later layers switch the z-buffer
// off where they must cover what is already painted, so moving a block also means checking the
// z-buffer state it inherits.
void InventoryScene::OnRender(float dt) {
  for (const Slot& slot : m_aSlots) {
    slot.frame->Render(dt);
    slot.button->Render(dt);
    slot.icon->Render(dt);
  }
  for (size_t i = 0; i <= kNextPage; ++i) {
    Control(i)->Render(dt);
    VYRTurnZBuffer(1);
  }
  VYRTurnZBuffer(0);
  m_pMarker->Render(dt);
  for (const Cell& cell : m_aCells) {
    // The model, button and upgrading mark are drawn with the z-buffer on. The name and the other
    // two marks follow with it off, so they land on top of the model whatever its depth.
    VYRTurnZBuffer(1);
    cell.view->Render3D(dt, 1);
    cell.button->Render(dt);
    cell.upgrading->Render(dt);
    VYRTurnZBuffer(0);
    cell.name->Render(dt);
    cell.equipped->Render(dt);
    cell.expired->Render(dt);
  }
  // Background colour, lighting, fog and transform are set explicitly before the robot is drawn,
  // so the preview does not depend on what the cell models left behind.
  VYRSetBackgroundColor(0xFF000000u);
  VYRTurnLighting(0);
  VYRTurnFog(0);
  VYRSetDefaultTransform();
  VYRTurnZBuffer(1);
  m_Preview.Render(dt);
  // Panels come after the preview and are painted in index order without the z-buffer, which makes
  // them cover the scene. The two model views need it for their own geometry, so it is switched
  // per control.
  for (size_t i = kPresentPanel; i < kControlCount; ++i) {
    if (i == kPresentModel || i == kUseModel) {
      VYRTurnZBuffer(1);
      View(i)->Render3D(dt, 1);
      continue;
    }
    VYRTurnZBuffer(0);
    Control(i)->Render(dt);
  }
  VYRTurnZBuffer(0);
  // Drawn last with the z-buffer off so that it lies over the panels too. The calls after it leave
  // the z-buffer on and lighting and fog off for whatever is drawn next.
  m_pToolTip->Render(dt);
  VYRTurnLighting(0);
  VYRTurnFog(0);
  VYRTurnZBuffer(1);
}

MessengerWindow* InventoryScene::Messenger() const { return HostedMessenger(*this); }

void InventoryScene::OnCommand(int id, int confirmed) {
  if (id != kQuitCommand || !confirmed) return;
  QuitGame();
}

// The base class sees each code first, and a nonzero result from it ends the handling.
// MSG_PRESENT_LIST and MSG_PURCHASE_INFO return 0 even though they are acted on, so the caller
// gets the same result as for a code this scene ignores.
int InventoryScene::OnNetEvent(int code) {
  if (BaseModule::OnNetEvent(code)) return 1;
  switch (code) {
    case MSG_ITEM_LIST:
      OnItemListArrived();
      return 1;
    case MSG_PRESENT_LIST:
      OnPresentListArrived();
      return 0;
    case MSG_MY_EQUIPMENT:
    case MSG_EQUIP_CHANGED:
      OnEquipment();
      return 1;
    case MSG_PURCHASE_INFO:
      SendPurchaseConfirmation();
      return 0;
    case MSG_UPGRADE_COUNTS:
      ShowUpgradeCounts();
      return 1;
    default:
      return 0;
  }
}

// The kind picks which counter is announced: 1 reports upgradesPerMechro and 2 reports
// upgradeRemovals, so kind 1 with a counter of 3 reads "You now have 3 extra upgrades!". For other
// kinds the text stays empty and no message is shown.
void InventoryScene::ShowUpgradeCounts() {
  GameClient* client = Client();
  if (client == nullptr) return;
  const UserRecord& own = client->Session().ownRecord.user;
  const INT kind = client->Inventory().TakeUpgradeCounts();
  WideString text;
  if (kind == 1) text.Format("You now have %d extra upgrades!", own.upgradesPerMechro);
  if (kind == 2) text.Format("You now have %d remove upgrades!", own.upgradeRemovals);
  if (kind == 1 || kind == 2) ShowMessage(text.text, 1, 1);
}

// ---- input ----

int InventoryScene::OnScreenEvent(const VYREVENT& event) {
  const int busy = Messenger() != nullptr && Messenger()->m_bWindowOpen;
  if (m_Preview.OnPointerEvent(event, dialogOpen || busy)) return 1;
  return BaseModule::OnScreenEvent(event);
}

// If both panels were visible the present panel would win, and the use panel would get no clicks.
zyvUIComponent* InventoryScene::OpenPanel() const {
  if (Control(kPresentPanel)->IsVisible()) return Control(kPresentPanel);
  if (Control(kUsePanel)->IsVisible()) return Control(kUsePanel);
  return nullptr;
}

// Any argument other than the present panel, null included, yields the use panel's buttons, so
// callers check for an open panel first.
std::vector<zyvUIComponent*> InventoryScene::PanelButtons(const zyvUIComponent* panel) const {
  if (panel == Control(kPresentPanel))
    return {Control(kAccept), Control(kDecline), Control(kFirstBox), Control(kFirstBox + 1)};
  return {Control(kUseButton), Control(kUseClose)};
}

// A release outside the open panel still reaches the browsing controls, whereas OnPress swallows a
// press made there.
int InventoryScene::OnRelease(float x, float y) {
  if (dialogOpen) return 0;
  zyvUIComponent* panel = OpenPanel();
  if (panel != nullptr && panel->HitTest(x, y)) {
    ReleaseInPanel(panel, x, y);
    return 1;
  }
  ReleaseWhileBrowsing(x, y);
  return 1;
}

// At most one control acts on a release: each branch returns at once, because a handler may change
// the page or tab that the remaining tests would look at.
void InventoryScene::ReleaseWhileBrowsing(float x, float y) {
  if (Control(kPreviousPage)->OnLButtonUp(x, y)) {
    PreviousPage();
    return;
  }
  if (Control(kBackToRoom)->IsVisible() && Control(kBackToRoom)->OnLButtonUp(x, y)) {
    BackToRoom();
    return;
  }
  if (Control(kNextPage)->OnLButtonUp(x, y)) {
    NextPage();
    return;
  }
  for (int i = 0; i < kCells; ++i) {
    // Visibility is tested first so that a hidden cell is never offered the release.
    if (m_aCells[i].button->IsVisible() && m_aCells[i].button->OnLButtonUp(x, y)) {
      ClickCell(i);
      return;
    }
  }
  if (Control(kDeleteButton)->OnLButtonUp(x, y)) {
    AskDelete();
    return;
  }
  // Counts the five tabs from the loop in CreateListControls plus the present tab, which is number
  // 5. Their indices must stay consecutive from kFirstTab.
  for (int tab = 0; tab < 6; ++tab) {
    if (Control(kFirstTab + tab)->OnLButtonUp(x, y)) {
      ChooseTab(tab);
      return;
    }
  }
}

void InventoryScene::ReleaseInPanel(zyvUIComponent* panel, float x, float y) {
  if (panel == Control(kPresentPanel)) {
    if (Control(kFirstBox)->OnLButtonUp(x, y)) {
      TickOption(0);
    } else if (Control(kFirstBox + 1)->OnLButtonUp(x, y)) {
      TickOption(1);
    } else if (Control(kAccept)->OnLButtonUp(x, y)) {
      AnswerPresent(1);
    } else if (Control(kDecline)->OnLButtonUp(x, y)) {
      AnswerPresent(0);
    }
    return;
  }
  if (Control(kUseButton)->OnLButtonUp(x, y)) {
    UseItem();
  } else if (Control(kUseClose)->OnLButtonUp(x, y)) {
    ShowConsumablePanel(0);
  }
}

// Earlier tests take precedence: slots, then the drag area, then cells, then the remaining
// buttons. Cells are selected here on the press, while ClickCell waits for the release, so the
// selection is already set when the click is handled.
int InventoryScene::OnPress(float x, float y) {
  if (dialogOpen) return 0;
  zyvUIComponent* panel = OpenPanel();
  if (panel != nullptr) {
    // An open panel is modal for presses: one that falls outside it is reported as handled and
    // goes nowhere.
    if (!panel->HitTest(x, y)) return 1;
    for (zyvUIComponent* button : PanelButtons(panel))
      if (button->OnLButtonDown(x, y)) break;
    return 1;
  }
  if (PressSlots(x, y)) return 1;
  if (Control(kDragArea)->HitTest(x, y)) {
    m_Preview.BeginDrag(x, y);
    return 1;
  }
  for (int i = 0; i < kCells; ++i) {
    if (m_aCells[i].button->IsVisible() && m_aCells[i].button->OnLButtonDown(x, y)) {
      SelectCell(i);
      return 1;
    }
  }
  for (size_t i = kFirstTab; i <= kNextPage; ++i)
    if (Control(i)->IsVisible() && Control(i)->OnLButtonDown(x, y)) return 1;
  return 1;
}

int InventoryScene::OnMove(float x, float y) {
  if (dialogOpen || m_Preview.m_bDragging) return 0;
  if (Messenger() != nullptr && Messenger()->m_bWindowOpen) return 0;
  // The present panel blocks hovering across the whole screen, even when the pointer is outside
  // it. The use panel below blocks it only while the pointer is over the panel.
  if (Control(kPresentPanel)->IsVisible()) {
    if (Control(kPresentPanel)->HitTest(x, y))
      for (zyvUIComponent* button : PanelButtons(Control(kPresentPanel))) button->OnMouseMove(x, y);
    return 1;
  }
  if (Control(kUsePanel)->IsVisible() && Control(kUsePanel)->HitTest(x, y)) {
    for (zyvUIComponent* button : PanelButtons(Control(kUsePanel))) button->OnMouseMove(x, y);
    return 1;
  }
  // Starts at 1 to pass over the background. The list mixes buttons with labels, pictures and
  // models, hence the type check. Slots and cells are not in it and are handled separately below.
  for (size_t i = 1; i < kControlCount; ++i) {
    zyvUIComponent* control = ownedWidgets[i];
    if (control->IsKindOf(&classzyvUICButton)) control->OnMouseMove(x, y);
  }
  for (Slot& slot : m_aSlots) slot.button->OnMouseMove(x, y);
  HoverCells(x, y);
  return 1;
}

WideString InventoryScene::InventoryText(const char* key) const { return texts->GetText("Inventory", key); }

// Depends on the ItemTextSection loaded in OnLoad. The key is a temporary that lives until GetText
// returns, so its c_str() pointer is valid for the call.
WideString InventoryScene::ItemString(int code, ItemText text) const {
  return texts->GetText(ItemTextSection, ItemTextKey(code, text).c_str());
}

// The key must name an entry of the "Inventory" text section, not the message itself.
void InventoryScene::Refuse(const char* key) { ShowMessage(InventoryText(key).text, 1, 1); }
