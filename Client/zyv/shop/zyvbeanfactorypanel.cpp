// The bean factory's input and its mechro panel: the three pop-ups take the pointer
// before the main buttons, the panel lists the mechros of the upgrade table four to a
// page, shows the picked one's levels, asks for quotes, checks the limits at OK and
// removes upgrades after its question. The table, the quote and the removal answer are
// acted on by their arrival flags, which are cleared once used.
#include <algorithm>
#include <string>

#include "avatar/accessorymodels.h"
#include "avatar/itemcodes.h"
#include "avatar/parttables.h"
#include "frontend/frontcontrols.h"
#include "frontend/zyvmessenger.h"
#include "net/gameclient.h"
#include "net/msgfactory.h"
#include "shell/texttable.h"
#include "shell/uiprogress.h"
#include "shop/factoryframe.h"
#include "shop/upgradeprocess.h"
#include "shop/upgradetable.h"
#include "shop/zyvbeanfactory.h"

namespace {

const char kListMotions[] = ".\\Animations\\eggro_result_body.zga";
const char kListMotion[] = ".\\Animations\\eggro_result_body.van";
// The item code that belongs to model 0. Models count from 0 while mechroNumber counts from 1, so
// mechro number 5 is model 4 and its name is looked up under 12005.
const int kFirstMechroCode = 12001;

// The buttons of the mechro panel, in the order they are offered the pointer.
const size_t kPanelButtons[] = {BeanFactoryScene::kPanelOk, BeanFactoryScene::kPanelClose,
                                BeanFactoryScene::kPanelRemove, BeanFactoryScene::kPreviousPage,
                                BeanFactoryScene::kNextPage};

}  // namespace

// Offers a press to one layer only. While a pop-up is routed to, the press ends there and 1 is
// returned even if it hit nothing, so the main buttons behind cannot be pressed through it. A
// press only arms a button; the action follows in OnRelease.
int BeanFactoryScene::OnPress(float x, float y) {
  switch (RouteFactoryEvent(WM_LBUTTONDOWN, Shown(kBeanPanel), Shown(kRemoval), Shown(kMechroPanel))) {
    case FACTORYPANEL_BEANS:
      PressInBeanPanel(x, y);
      return 1;
    case FACTORYPANEL_REMOVAL:
      PressInRemoval(x, y);
      return 1;
    case FACTORYPANEL_MECHRO:
      PressInMechroPanel(x, y);
      return 1;
    default:
      break;
  }
  // The first button that takes the press ends the search, so one press arms at most one of the
  // four.
  for (size_t i : {kStartButton, kPauseButton, kBeanButton, kChooseButton})
    if (frontui::Down(Control(i), x, y)) return 1;
  return 0;
}

// Carries out what OnPress armed, with the same routing by visible pop-up. The pop-up flags are
// read afresh here, so a release goes to the panel that is open now, even if another was open at
// the press.
int BeanFactoryScene::OnRelease(float x, float y) {
  switch (RouteFactoryEvent(WM_LBUTTONUP, Shown(kBeanPanel), Shown(kRemoval), Shown(kMechroPanel))) {
    case FACTORYPANEL_BEANS:
      ReleaseInBeanPanel(x, y);
      return 1;
    case FACTORYPANEL_REMOVAL:
      ReleaseInRemoval(x, y);
      return 1;
    case FACTORYPANEL_MECHRO:
      ReleaseInMechroPanel(x, y);
      return 1;
    default:
      break;
  }
  // The chain runs one action per release. It returns 0 only when none of the four buttons takes
  // the release, which leaves the event to the caller.
  if (frontui::Up(Control(kStartButton), x, y)) {
    OnStart();
  } else if (frontui::Up(Control(kPauseButton), x, y)) {
    OnPause();
  } else if (frontui::Up(Control(kBeanButton), x, y)) {
    OnBeanButton();
  } else if (frontui::Up(Control(kChooseButton), x, y)) {
    OnChooseButton();
  } else {
    return 0;
  }
  return 1;
}

int BeanFactoryScene::OnMove(float x, float y) {
  // An open messenger window keeps the pointer's hover from the screen.
  if (Messenger() != nullptr && Messenger()->m_bWindowOpen) return 1;
  switch (RouteFactoryEvent(WM_MOUSEMOVE, Shown(kBeanPanel), Shown(kRemoval), Shown(kMechroPanel))) {
    case FACTORYPANEL_BEANS:
      if (!Control(kBeanOk)->OnMouseMove(x, y)) Control(kBeanCancel)->OnMouseMove(x, y);
      return 1;
    case FACTORYPANEL_REMOVAL:
      if (!Control(kRemovalConfirm)->OnMouseMove(x, y)) Control(kRemovalCancel)->OnMouseMove(x, y);
      return 1;
    case FACTORYPANEL_MECHRO:
      // Unlike the two-button pop-ups above, all five buttons see the move whatever the others
      // answer, so the one being left can drop its hover as the next one gains it.
      for (size_t i : kPanelButtons) Control(i)->OnMouseMove(x, y);
      return 1;
    default:
      return MoveWithoutPanel(x, y);
  }
}

// Over a main button its tooltip shows; elsewhere the buttons see the move.
int BeanFactoryScene::MoveWithoutPanel(float x, float y) {
  // Pairs each control with the kind number ShowTip expects. The bean mark on the progress bar is
  // listed too, although it is a picture and not one of the pressable buttons. The first control
  // under the pointer wins.
  const struct {
    size_t button;
    int tip;
  } tips[] = {{kChooseButton, 1}, {kBeanButton, 4}, {kBeanMark, 5}, {kStartButton, 2}, {kPauseButton, 3}};
  for (const auto& tip : tips) {
    if (frontui::Inside(Control(tip.button), x, y)) {
      ShowTip(1, tip.tip);
      return 1;
    }
  }
  int inside = 0;
  // The |= makes the call for each visible button even after one has answered; a short-circuiting
  // test would leave later buttons with a stale hover. Hidden controls and other kinds of control
  // are skipped.
  for (zyvUIComponent* control : ownedWidgets)
    if (control->m_bVisible && control->IsKindOf(&classzyvUICButton)) inside |= control->OnMouseMove(x, y);
  ShowTip(0, 0);
  return inside;
}

void BeanFactoryScene::PressInBeanPanel(float x, float y) {
  if (!Control(kBeanOk)->OnLButtonDown(x, y)) Control(kBeanCancel)->OnLButtonDown(x, y);
}

void BeanFactoryScene::ReleaseInBeanPanel(float x, float y) {
  // The confirm button is asked first and cancel only if it declines, so a single release cannot
  // both load the typed beans and cancel them.
  if (Control(kBeanOk)->OnLButtonUp(x, y)) {
    LoadTypedBeans();
  } else if (Control(kBeanCancel)->OnLButtonUp(x, y)) {
    OnBeanCancel();
  }
}

void BeanFactoryScene::PressInRemoval(float x, float y) {
  if (!Control(kRemovalConfirm)->OnLButtonDown(x, y)) Control(kRemovalCancel)->OnLButtonDown(x, y);
}

void BeanFactoryScene::ReleaseInRemoval(float x, float y) {
  if (Control(kRemovalConfirm)->HitTest(x, y)) {
    const FactoryRecords* records = Records();
    // The index was stored when the question opened, so it is checked again against the records
    // held now before it is used. If it no longer fits, nothing is sent, and the question closes
    // all the same.
    if (records != nullptr && m_nRemovalRecord >= 0 && m_nRemovalRecord < UpgradeRecordsHeld(*records))
      g_pGameClient->Factory().SendFactoryMsg8302(records->upgradeTable[m_nRemovalRecord].mechro,
                                                  static_cast<BYTE>(m_nPickedAttribute));
    ShowRemovalPanel(0);
  } else if (Control(kRemovalCancel)->HitTest(x, y)) {
    ShowRemovalPanel(0);
  }
}

// Looks for the press in a fixed order: the four list entries, then the attribute rows, then the
// buttons. Entries and rows act at once on the press, while the buttons wait for
// ReleaseInMechroPanel.
void BeanFactoryScene::PressInMechroPanel(float x, float y) {
  for (int k = 0; k < kListEntries; ++k) {
    if (!frontui::Inside(Control(kFirstEntryArea + k), x, y)) continue;
    // Turns the slot into a table index. With four mechros to a page, slot 2 on page 1 is record
    // 6. An empty slot on a short last page gives an index at or past m_nRecordCount and is
    // ignored.
    const int record = m_nPage * kMechrosPerPage + k;
    const FactoryRecords* records = Records();
    if (records == nullptr || record >= m_nRecordCount) return;
    // The mechro now equipped cannot be picked. The message is shown and the earlier pick, if
    // there is one, stays as it was.
    if (IsMechroOfNumber(records->upgradeTable[record].mechro, EquippedMechroNumber())) {
      ShowText("CantUpgrade");
      return;
    }
    PickListEntry(k);
    return;
  }
  for (int row = 0; row < kUpgradeAttributes; ++row) {
    if (frontui::Inside(Control(kFirstRow + row), x, y)) {
      PickAttributeRow(row);
      return;
    }
  }
  for (size_t i : kPanelButtons)
    if (frontui::Down(Control(i), x, y)) return;
}

void BeanFactoryScene::ReleaseInMechroPanel(float x, float y) {
  if (frontui::Up(Control(kPanelOk), x, y)) {
    OnPanelOk();
  } else if (frontui::Up(Control(kPanelClose), x, y)) {
    OnPanelClose();
  } else if (frontui::Up(Control(kPanelRemove), x, y)) {
    OnPanelRemove();
  } else if (frontui::Up(Control(kPreviousPage), x, y)) {
    // Pages count from 0 and stop at both ends without wrapping; at an end the release is still
    // consumed. Turning a page redraws only the four entries and keeps the picked mechro.
    if (m_nPage > 0) {
      --m_nPage;
      ShowMechroPage();
    }
  } else if (frontui::Up(Control(kNextPage), x, y)) {
    if (UpgradeHasNextPage(m_nPage, m_nRecordCount)) {
      ++m_nPage;
      ShowMechroPage();
    }
  }
}

// Only asks the server. The mechro panel opens later, when ActOnArrivals finds the table's arrival
// flag and calls OnTableArrived. With m_bMechroChosen cleared, OnUpdate blinks the choose picture
// until the panel is visible.
void BeanFactoryScene::OnChooseButton() {
  m_bMechroChosen = 0;
  if (g_pGameClient != nullptr) g_pGameClient->Factory().SendFactoryMsg9421();
}

// Opens or closes the whole panel. Both directions refresh the limits and the record count from
// the client's records. Opening then draws the current page and forgets the last pick; closing
// also empties the model views and hides what a pick had made visible.
void BeanFactoryScene::ShowMechroPanel(int on) {
  if (on) {
    static_cast<zyvUIProgress*>(Control(kProgressBar))->SetValue(0, 1);
    frontui::SetText(Control(kPercent), WideString("0%"));
  }
  ShowTip(0, 0);
  // The visibility loops rely on the Control enum being contiguous: 18 to 24 for the panel and its
  // buttons, 38 to 44 for the rows, 27 to 34 for the levels and their total. A control inserted
  // inside one of these ranges would be switched along with them.
  for (size_t i = kMechroPanel; i <= kPageNumber; ++i) Control(i)->m_bVisible = on;
  for (size_t i = kFirstRow; i < kFirstRow + kUpgradeAttributes; ++i) Control(i)->m_bVisible = on;
  for (size_t i = kFirstLevel; i <= kTotalLevel; ++i) {
    // The level texts are emptied in both directions, so a reopened panel does not show the levels
    // of the mechro picked last time.
    frontui::SetText(Control(i), WideString());
    Control(i)->m_bVisible = on;
  }
  const UserRecord* own = g_pGameClient != nullptr ? &g_pGameClient->Session().ownRecord.user : nullptr;
  if (own != nullptr) {
    frontui::SetNumber(Control(kUpgradeLimit), UpgradeLimit(own->status, own->upgradesPerMechro));
    frontui::SetNumber(Control(kUpgradesPerMechro), own->upgradesPerMechro);
    frontui::SetNumber(Control(kRemovalsLeft), own->upgradeRemovals);
  }
  for (size_t i = kUpgradeLimit; i <= kRemovalsLeft; ++i) Control(i)->m_bVisible = on;
  const FactoryRecords* records = Records();
  // Taken before the page is drawn because ShowMechroPage, the paging and the hit test all measure
  // against this count. Without records it is 0 and the list stays empty.
  m_nRecordCount = records != nullptr ? UpgradeRecordsHeld(*records) : 0;
  if (on) {
    ShowMechroPage();
    // Zero means nothing is picked. PickAttributeRow tests the code for it, so after opening a
    // mechro has to be chosen before an attribute.
    m_nPickedCode = 0;
    m_nPickedAttribute = 0;
    m_nBeansNeeded = 0;
    Control(kArmView)->m_bVisible = 0;
    return;
  }
  View(kPickedView)->ClearModels();
  frontui::ShowAll(
      {Control(kPickedView), Control(kPickedName), Control(kQuoteText), Control(kAttributeMark), m_pEquippedMark}, 0);
  // Only slots that could have been filled need hiding: two records give slots 0 and 1, nine
  // records give all four.
  for (int k = 0; k < std::min(m_nRecordCount, kListEntries); ++k) {
    View(kFirstEntryView + k)->ClearModels();
    frontui::ShowAll({Control(kFirstEntryView + k), Control(kFirstEntryArea + k), Control(kFirstEntryName + k)}, 0);
  }
}

// Body n with its hand hung on its head, `dx`, `dy` and 300 nearer than the view's centre.
void BeanFactoryScene::LoadMechroModel(zyvUICModelView* view, int model, float scale, float rx, float dx, float dy,
                                       const char* motionArchive, const char* motionFile) {
  zyvActor* body = view->LoadModel(BodyArchive, MechroBodyMeshNames(model).c_str(), CharacterMeshFolder, motionArchive,
                                   motionFile, scale, rx, 0, 0);
  // Without a body there is no head to hang the hand on and no position to work from, so the view
  // is left without a hand as well.
  if (body == nullptr) return;
  body->LoadCellShading();
  auto* hand = new HandModel();
  hand->Load(model, kListMotions, "");
  view->AddModel(hand, scale, rx, 0, 0);
  view->AttachPart(body, "Head", hand, "Head", 1);
  __KZVECTOR at{};
  body->GetPosition(&at);
  // Body and hand get the same target, worked out from the body's position alone, so the offset
  // moves the figure as one piece.
  for (zyvActor* part : {body, static_cast<zyvActor*>(hand)}) part->SetPosition(at.x + dx, at.y + dy, at.z - 300);
}

// Rebuilds the four slots for m_nPage. All of them are emptied first, so a short last page shows
// no entries from the page before, and the equipped mark stays hidden unless its mechro is on this
// page. The page number is shown counting from 1.
void BeanFactoryScene::ShowMechroPage() {
  m_pEquippedMark->m_bVisible = 0;
  frontui::SetNumber(Control(kPageNumber), m_nPage + 1);
  for (int k = 0; k < kListEntries; ++k) {
    View(kFirstEntryView + k)->ClearModels();
    frontui::ShowAll({Control(kFirstEntryView + k), Control(kFirstEntryArea + k), Control(kFirstEntryName + k)}, 0);
  }
  const FactoryRecords* records = Records();
  if (records == nullptr) return;
  const UpgradePage page = UpgradePageRecords(m_nPage, m_nRecordCount);
  const zyvUIComponent* panel = Control(kMechroPanel);
  for (int i = page.first; i < page.end; ++i) {
    const MechroUpgradeRecord& record = records->upgradeTable[i];
    // The slot is the record's place within its page: record 6 falls in slot 2. Slots fill two to
    // a row, so the column is k % 2 and the line is k / 2, which the offsets and the mark's
    // position below both use.
    const int k = i % kListEntries;
    const float dx = k % 2 == 0 ? -45.0f : -85.0f, dy = k < 2 ? -20.0f : 25.0f;
    LoadMechroModel(View(kFirstEntryView + k), record.mechroNumber - 1, 25, 0.05f, dx, dy, kListMotions, kListMotion);
    frontui::ShowAll({Control(kFirstEntryView + k), Control(kFirstEntryArea + k)}, 1);
    frontui::SetText(Control(kFirstEntryName + k), ItemName(record.mechro));
    Control(kFirstEntryName + k)->m_bVisible = 1;
    if (record.mechroNumber == EquippedMechroNumber()) {
      // The mark steps 119 across and 143 down per slot. Slot 3 puts it at 457 + 119 = 576 and 150
      // + 143 = 293 from the panel's corner.
      m_pEquippedMark->SetPosition(panel->m_fX + 457 + 119 * (k % 2), panel->m_fY + 150 + 143 * (k / 2));
      m_pEquippedMark->m_bVisible = 1;
    }
  }
}

// Makes slot k the picked mechro: its total and row levels, its model and name, and the code that
// quotes, OK and removal work with. The attribute mark is hidden because it belonged to the row
// chosen for the former pick.
void BeanFactoryScene::PickListEntry(int k) {
  const FactoryRecords* records = Records();
  const int index = m_nPage * kMechrosPerPage + k;
  if (records == nullptr || index >= m_nRecordCount) return;
  const MechroUpgradeRecord& record = records->upgradeTable[index];
  frontui::SetNumber(Control(kTotalLevel), UpgradeTotalLevel(record));
  Control(kAttributeMark)->m_bVisible = 0;
  ShowPickedMechro(record.mechroNumber - 1);
  m_nPickedCode = record.mechro;
  int levels[kUpgradeAttributes];
  UpgradeRowLevels(record, levels);
  for (int row = 0; row < kUpgradeAttributes; ++row) frontui::SetNumber(Control(kFirstLevel + row), levels[row]);
}

void BeanFactoryScene::ShowPickedMechro(int model) {
  View(kPickedView)->ClearModels();
  LoadMechroModel(View(kPickedView), model, 24, -0.4f, 75, -3, nullptr, nullptr);
  Control(kPickedView)->m_bVisible = 1;
  frontui::SetText(Control(kPickedName), ItemName(model + kFirstMechroCode));
  Control(kPickedName)->m_bVisible = 1;
  // Remembered beyond the pop-up: OnPanelOk passes this model to DressPreview after the panel's
  // own view has been emptied.
  m_nPreviewIndex = model;
}

// Needs a picked mechro, then marks the row and asks the server for a quote. The answer is shown
// by OnQuoteArrived, which reads the code and attribute stored here, so they must be set before
// the request goes out.
void BeanFactoryScene::PickAttributeRow(int row) {
  if (m_nPickedCode == 0) {
    ShowText("SelectEggro");
    return;
  }
  const UpgradeAttribute* attribute = UpgradeAttributeOfRow(row);
  m_nPickedAttribute = attribute->id;
  const zyvUIComponent* panel = Control(kMechroPanel);
  Control(kAttributeMark)->SetPosition(panel->m_fX + attribute->markX, panel->m_fY + attribute->markY);
  Control(kAttributeMark)->m_bVisible = 1;
  const FactoryRecords* records = Records();
  if (records == nullptr) return;
  const int level = UpgradeQuoteLevel(*records, m_nPickedCode, attribute->id);
  g_pGameClient->Factory().SendFactoryMsg9406(m_nPickedCode, static_cast<BYTE>(level), attribute->id);
}

// Checks the pick against the table and the user's limit, and a refusal leaves the panel open with
// the pick intact. When accepted, the pick moves to the setup fields, the panel closes and
// BeginSetup takes over.
void BeanFactoryScene::OnPanelOk() {
  const FactoryRecords* records = Records();
  if (records == nullptr) return;
  const UserRecord& own = g_pGameClient->Session().ownRecord.user;
  const int limit = UpgradeLimit(own.status, own.upgradesPerMechro);
  switch (CheckUpgradeSetup(*records, m_nPickedCode, m_nPickedAttribute, limit)) {
    case UPGRADESETUP_NO_ATTRIBUTE:
      ShowText("CheckUpgrade");
      return;
    case UPGRADESETUP_LEVEL_TEN:
      ShowPlainText(kUpgradeLevelTenText);
      return;
    case UPGRADESETUP_AT_LIMIT:
      ShowPlainText(kUpgradeAtLimitText);
      return;
    case UPGRADESETUP_ACCEPTED:
      break;
  }
  // The pick is copied before it is cleared just below. BeginSetup and OnStart read only the setup
  // fields, so the chosen upgrade outlives the panel.
  m_nSetupCode = m_nPickedCode;
  m_nSetupAttribute = m_nPickedAttribute;
  m_nSetupBeans = 0;
  m_nPickedCode = 0;
  m_nPickedAttribute = 0;
  m_bMechroChosen = 1;
  m_nPage = 0;
  ShowMechroPanel(0);
  SetButtonState(kStartButton, kButtonNormal);
  SetButtonState(kBeanButton, kButtonNormal);
  DressPreview(m_nPreviewIndex, 0);
  BeginSetup();
}

// Leaves without a setup: pick, preview index and page go back to 0. Setting m_bMechroChosen stops
// the choose picture's blinking in OnUpdate.
void BeanFactoryScene::OnPanelClose() {
  m_bMechroChosen = 1;
  ShowMechroPanel(0);
  m_nPreviewIndex = 0;
  m_nPickedCode = 0;
  m_nPickedAttribute = 0;
  m_nPage = 0;
}

// Only checks and asks. The request itself is sent from ReleaseInRemoval, which is why the record
// found by the check is kept in m_nRemovalRecord until the question is answered.
void BeanFactoryScene::OnPanelRemove() {
  const FactoryRecords* records = Records();
  if (records == nullptr) return;
  int record = -1;
  const int removals = g_pGameClient->Session().ownRecord.user.upgradeRemovals;
  switch (CheckUpgradeRemoval(*records, m_nPickedCode, m_nPickedAttribute, removals, &record)) {
    case UPGRADEREMOVAL_NO_ATTRIBUTE:
      ShowText("CheckUpgrade");
      return;
    case UPGRADEREMOVAL_NONE_LEFT:
      ShowPlainText(kUpgradeNoRemovalsText);
      return;
    case UPGRADEREMOVAL_NOT_UPGRADED:
      ShowPlainText(kUpgradeNotUpgradedText);
      return;
    case UPGRADEREMOVAL_CONFIRM:
      m_nRemovalRecord = record;
      ShowRemovalPanel(1);
      return;
  }
}

void BeanFactoryScene::ShowRemovalPanel(int show) {
  for (size_t i = kRemoval; i <= kRemovalCancel; ++i) Control(i)->m_bVisible = show;
}

// Runs once a frame from OnUpdate. Each flag is lowered before its handler, so an arrival is acted
// on once even when the handler returns early. The table comes before the quote because opening
// the panel zeroes m_nBeansNeeded, which a quote in the same frame then fills.
void BeanFactoryScene::ActOnArrivals() {
  FactoryRecords* records = Records();
  if (records == nullptr) return;
  if (records->upgradeTableArrived) {
    records->upgradeTableArrived = 0;
    OnTableArrived();
  }
  if (records->upgradeQuoteArrived) {
    records->upgradeQuoteArrived = 0;
    OnQuoteArrived();
  }
  if (records->upgradeRemoveArrived) {
    records->upgradeRemoveArrived = 0;
    OnRemovalArrived();
  }
}

// Opens the panel that OnChooseButton asked for. An empty table brings a message instead, and the
// panel's visibility is left alone. Records() can be used directly since ActOnArrivals has already
// checked it.
void BeanFactoryScene::OnTableArrived() {
  if (UpgradeRecordsHeld(*Records()) == 0) {
    ShowText("InvalidItem");
    return;
  }
  ShowMechroPanel(1);
}

void BeanFactoryScene::OnQuoteArrived() {
  const FactoryRecords& records = *Records();
  const DWORD quoted = static_cast<DWORD>(records.factoryValues[1]);
  const UpgradeQuote quote = ReadUpgradeQuote(records, m_nPickedCode, m_nPickedAttribute, quoted);
  // Both numbers outlive the panel: BeginSetup shows the loaded beans and opens the bean panel
  // when there are none, and ShowBeanInput prints the beans needed.
  m_nLoadedBeans = static_cast<INT>(quote.loadedBeans);
  m_nBeansNeeded = static_cast<INT>(quote.beansNeeded);
  const UpgradeAttribute* attribute = FindUpgradeAttribute(m_nPickedAttribute);
  // Stays empty when the picked attribute is unknown, which clears the text of an earlier quote
  // instead of leaving it on view.
  std::string shown;
  if (attribute != nullptr) {
    WideString text = FactoryText(attribute->quoteKey);
    shown = UpgradeQuoteText(text.UpdateAnsi(text.text));
  }
  frontui::SetText(Control(kQuoteText), WideString(shown.c_str()));
  Control(kQuoteText)->m_bVisible = 1;
}

// The client has changed the step and remembered which record, step and attribute; a
// removal that matched no step changed only the removals left.
void BeanFactoryScene::OnRemovalArrived() {
  FactoryRecords& records = *Records();
  INT* touched = records.upgradeResult;
  frontui::SetNumber(Control(kRemovalsLeft), g_pGameClient->Session().ownRecord.user.upgradeRemovals);
  const UpgradeAttribute* attribute = FindUpgradeAttribute(touched[2]);
  // The three values are used as array indices and a row below, so each is checked first. If one
  // does not fit, only the count of removals left is refreshed.
  const bool matched = attribute != nullptr && touched[0] >= 0 && touched[0] < FactoryRecords::kUpgradeRecords &&
                       touched[1] >= 0 && touched[1] < MechroUpgradeRecord::kSteps;
  if (matched) {
    const MechroUpgradeRecord& record = records.upgradeTable[touched[0]];
    frontui::SetNumber(Control(kTotalLevel), UpgradeTotalLevel(record));
    frontui::SetNumber(Control(kFirstLevel + attribute->row), record.steps[touched[1]].level);
  }
  touched[0] = touched[1] = touched[2] = 0;
}
