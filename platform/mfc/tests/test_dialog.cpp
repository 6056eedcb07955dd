// Dialogs: layout in dialog units, the modal run and its keys, nested dialogs, timers
// and message delivery.
#include <afxcmn.h>

#include <algorithm>
#include <string>
#include <utility>

#include "mfctest.h"

namespace {

using mfctest::Script;

// Runs modal dialogs built from in-memory templates and checks what they do and return. Each test
// makes a CProbeDlg for a template id, fills in its callbacks and calls DoModal, which blocks
// until something ends the dialog. Input during a run comes from a Script, which has to exist
// before DoModal is called; its steps receive the active dialog, and a step that returns false is
// tried again. Handlers leave traces in the dialog's events or in captured locals, which are
// mostly checked after the run.
constexpr UINT IDD_LAYOUT = 900;
constexpr UINT IDD_PLAIN = 901;
constexpr UINT IDD_BROKEN = 902;
// One above WM_APP (0x8000), in the range Windows leaves to applications, so it cannot clash with
// a system message.
constexpr UINT WM_PROBE = 0x8001;
constexpr int IDC_GO = 7;

// Row order is tab order: the edit box comes first, then Go, OK and Cancel. The key cases count
// Tab presses on this, so moving a row changes which button they reach.
const BxDialogItemTemplate kLayoutItems[] = {
    {WC_STATICA, "Account", IDC_STATIC, WS_VISIBLE | SS_LEFT, 10, 12, 60, 8, 0},
    {WC_EDITA, "", 1000, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 102, 233, 101, 15, 0},
    {WC_BUTTONA, "Go", IDC_GO, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 214, 232, 50, 16, 0},
    {WC_BUTTONA, "OK", IDOK, WS_VISIBLE | WS_TABSTOP, 110, 278, 65, 15, 0},
    {WC_BUTTONA, "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 190, 278, 65, 15, 0},
    {PROGRESS_CLASSA, "", 1005, WS_VISIBLE | PBS_SMOOTH, 7, 40, 172, 9, 0},
};
// Neither button is BS_DEFPUSHBUTTON, which the case for Enter without a default needs.
const BxDialogItemTemplate kPlainItems[] = {
    {WC_BUTTONA, "OK", IDOK, WS_VISIBLE | WS_TABSTOP, 10, 10, 50, 14, 0},
    {WC_BUTTONA, "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 70, 10, 50, 14, 0},
};
const BxDialogItemTemplate kBrokenItems[] = {
    {"SysListView32", "", 1, WS_VISIBLE, 0, 0, 10, 10, 0},
};
// Only the layout dialog has WS_SYSMENU; the close box cases depend on the plain one lacking it.
const BxDialogTemplate kDialogTemplates[] = {
    {IDD_LAYOUT, "Layout", WS_POPUP | WS_CAPTION | WS_SYSMENU, 300, 308, 8, "MS Shell Dlg", kLayoutItems,
     std::size(kLayoutItems)},
    {IDD_PLAIN, "Plain", WS_POPUP | WS_CAPTION, 130, 34, 8, "MS Shell Dlg", kPlainItems, std::size(kPlainItems)},
    {IDD_BROKEN, "Broken", WS_POPUP, 50, 50, 8, "MS Shell Dlg", kBrokenItems, std::size(kBrokenItems)},
};
// Nothing names this object again, yet it must stay: dialogs are given only an id, and this is
// what ties the ids to the templates.
const BxResourceScript kScript(kDialogTemplates, std::size(kDialogTemplates));

class CProbeDlg : public CDialog {
 public:
  explicit CProbeDlg(UINT nIDTemplate) : CDialog(nIDTemplate) {}

  std::function<BOOL(CProbeDlg*)> onInit;
  std::function<void(CProbeDlg*)> onGo;
  std::function<void(CProbeDlg*, UINT_PTR)> onTimer;
  std::vector<std::string> events;

  // The base class runs first, so the hook sees a dialog it has already set up. Returning TRUE
  // leaves the initial focus to the framework.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    return onInit ? onInit(this) : TRUE;
  }

 protected:
  // The event is recorded before the hook because the hook may run a whole inner dialog before it
  // returns.
  afx_msg void OnGo() {
    events.push_back("go");
    if (onGo) onGo(this);
  }
  afx_msg void OnTimer(UINT_PTR nIDEvent) {
    if (onTimer) onTimer(this, nIDEvent);
  }
  // lParam labels the message in the events, and the doubled wParam gives the sender an answer to
  // check.
  afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM lParam) {
    events.push_back("probe " + std::to_string(lParam));
    return static_cast<LRESULT>(wParam * 2);
  }
  DECLARE_MESSAGE_MAP()
};

// OK and Cancel are not mapped here, so CDialog handles them and they leave no event.
BEGIN_MESSAGE_MAP(CProbeDlg, CDialog)
  ON_BN_CLICKED(IDC_GO, &CProbeDlg::OnGo)
  ON_WM_TIMER()
  ON_MESSAGE(WM_PROBE, &CProbeDlg::OnProbe)
END_MESSAGE_MAP()

// Waits until the dialog is the one running and shown.
Script::Step WaitShown(CDialog* pDialog) {
  // Captures only the pointer, so the dialog must outlive the script.
  return [pDialog](CDialog* pActive) { return pActive == pDialog && pDialog->IsWindowVisible(); };
}

// The places below are worked out by hand for the base units of DejaVu Sans at 8
// points, 7 x 14 pixels: x and width times 7/4, y and height times 14/8, halves
// rounded up.
TEST(DialogLayout, ItemsArePlacedInTheBaseUnitsOfTheDialogFont) {
  SIZE units{};
  // The places below hold only for these base units, so another font stops the test here instead
  // of failing at every item.
  ASSERT_TRUE(BxGetDialogBaseUnits("MS Shell Dlg", 8, &units));
  ASSERT_EQ(units.cx, 7);
  ASSERT_EQ(units.cy, 14);
  struct Place {
    int nID;
    RECT rect;  // left, top, width, height in pixels
  };
  // For item 1000, x is 102 * 7 / 4 = 178.5, so 179, and the width is 101 * 7 / 4 = 176.75, so
  // 177.
  const Place places[] = {
      {1000, {179, 408, 177, 26}}, {IDC_GO, {375, 406, 88, 28}},  {IDOK, {193, 487, 114, 26}},
      {IDCANCEL, {333, 487, 114, 26}}, {1005, {12, 70, 301, 16}},
  };

  CProbeDlg dialog(IDD_LAYOUT);
  // The checks run inside the hook because the windows exist only during DoModal.
  dialog.onInit = [&](CProbeDlg* pDialog) {
    EXPECT_FALSE(pDialog->IsWindowVisible()) << "a dialog is shown once it is initialised";
    CRect client;
    pDialog->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 525);
    EXPECT_EQ(client.Height(), 539);
    for (const Place& place : places) {
      CWnd* pItem = pDialog->GetDlgItem(place.nID);
      // An ASSERT would return without a value, which a lambda returning TRUE cannot do, so a
      // missing item is reported and skipped by hand.
      if (pItem == nullptr) {
        ADD_FAILURE() << "no item " << place.nID;
        continue;
      }
      CRect rect;
      pItem->GetWindowRect(&rect);
      pDialog->ScreenToClient(&rect);
      EXPECT_EQ(rect.left, place.rect.left) << place.nID;
      EXPECT_EQ(rect.top, place.rect.top) << place.nID;
      EXPECT_EQ(rect.Width(), place.rect.right) << place.nID;
      EXPECT_EQ(rect.Height(), place.rect.bottom) << place.nID;
      EXPECT_EQ(pItem->GetParent(), pDialog);
      EXPECT_EQ(pItem->GetDlgCtrlID(), place.nID);
    }
    // One base unit is 4 dialog units wide and 8 high, so 4, 8 maps to exactly 7, 14.
    CRect dialogUnits(4, 8, 8, 16);
    pDialog->MapDialogRect(&dialogUnits);
    EXPECT_EQ(dialogUnits, CRect(7, 14, 14, 28));
    EXPECT_EQ(mfctest::TextOf(pDialog->GetDlgItem(IDC_GO)), "Go");
    // 77 is no item's id, so this result can only come from this call.
    pDialog->EndDialog(77);
    return TRUE;
  };
  EXPECT_EQ(dialog.DoModal(), 77);
  EXPECT_EQ(dialog.m_hWnd, nullptr) << "the window is gone after the run";
}

TEST(DialogLayout, DialogsThatCannotBeBuiltFail) {
  // The first id has a template with an item that cannot be created; the second has no template at
  // all.
  for (UINT nID : {IDD_BROKEN, 12345u}) {
    CProbeDlg dialog(nID);
    bool bInitialised = false;
    dialog.onInit = [&](CProbeDlg*) { return bInitialised = true; };
    EXPECT_EQ(dialog.DoModal(), -1) << nID;
    EXPECT_FALSE(bInitialised) << nID;
  }
}

TEST(ModalRun, KeysAndTheCloseBoxEndTheDialogAsItsButtonsDo) {
  struct Case {
    const char* name;
    UINT nTemplate;
    std::vector<std::function<void(CDialog*)>> actions;
    INT_PTR nResult;
    std::vector<std::string> events;
  };
  auto key = [](int nVirtKey) { return [nVirtKey](CDialog* p) { BxTestPressKey(p, nVirtKey); }; };
  auto click = [](int nID) { return [nID](CDialog* p) { BxTestClick(p->GetDlgItem(nID)); }; };
  auto close = [](CDialog* p) { BxTestClose(p); };
  auto disable = [](int nID) { return [nID](CDialog* p) { p->GetDlgItem(nID)->EnableWindow(FALSE); }; };
  // Where an action should not end the dialog, a later one ends it with a different result. Enter
  // on Go only records "go", so Escape must follow; an ignored close box is followed by OK, and
  // IDCANCEL would reveal that it had worked.
  const Case cases[] = {
      {"Enter sends the default button's command", IDD_LAYOUT, {key(VK_RETURN), key(VK_ESCAPE)}, IDCANCEL, {"go"}},
      {"Enter without a default button is OK", IDD_PLAIN, {key(VK_RETURN)}, IDOK, {}},
      {"Enter on a focused button presses it", IDD_LAYOUT, {key(VK_TAB), key(VK_TAB), key(VK_RETURN)}, IDOK, {}},
      {"Shift+Tab goes back round", IDD_PLAIN, {[](CDialog* p) { BxTestPressKey(p, VK_TAB, true); }, key(VK_SPACE)},
       IDCANCEL, {}},
      {"Escape is Cancel", IDD_LAYOUT, {key(VK_ESCAPE)}, IDCANCEL, {}},
      {"the close box is Cancel", IDD_LAYOUT, {close}, IDCANCEL, {}},
      {"no close box without WS_SYSMENU", IDD_PLAIN, {close, click(IDOK)}, IDOK, {}},
      {"a disabled Cancel takes no Escape", IDD_PLAIN, {disable(IDCANCEL), key(VK_ESCAPE), click(IDOK)}, IDOK, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeDlg dialog(c.nTemplate);
    std::vector<Script::Step> steps{WaitShown(&dialog)};
    for (const auto& action : c.actions) steps.push_back(Script::Do(action));
    Script script(steps);
    EXPECT_EQ(dialog.DoModal(), c.nResult);
    EXPECT_EQ(dialog.events, c.events);
  }
}

TEST(ModalRun, AnInnerDialogDisablesItsOwnerUntilItEnds) {
  CProbeDlg outer(IDD_LAYOUT);
  INT_PTR nInnerResult = 0;
  outer.onGo = [&](CProbeDlg*) {
    CProbeDlg inner(IDD_PLAIN);
    nInnerResult = inner.DoModal();
  };
  // The inner dialog is local to the handler, so the script recognises it as an active dialog
  // other than the outer one.
  Script script({
      WaitShown(&outer),
      Script::Do([](CDialog* p) { BxTestClick(p->GetDlgItem(IDC_GO)); }),
      [&](CDialog* pActive) { return pActive != &outer; },
      Script::Do([&](CDialog* pInner) {
        EXPECT_FALSE(outer.IsWindowEnabled());
        // Clicks on the owner are dropped while the inner dialog runs.
        BxTestClick(outer.GetDlgItem(IDOK));
        // Had this key got through, it would have pressed Go and added a second "go"; the click on
        // OK would have made the outer result IDOK.
        BxTestPressKey(&outer, VK_RETURN);
        BxTestPressKey(pInner, VK_ESCAPE);
      }),
      [&](CDialog* pActive) { return pActive == &outer; },
      Script::Do([&](CDialog* p) {
        EXPECT_TRUE(outer.IsWindowEnabled());
        BxTestPressKey(p, VK_ESCAPE);
      }),
  });
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_EQ(nInnerResult, IDCANCEL);
  EXPECT_EQ(outer.events, std::vector<std::string>{"go"});
  EXPECT_TRUE(script.Finished());
}

// Timers are checked by the order of their ticks, not by how soon they come: the loop
// paints before it runs timers, and a busy machine may hold it up for seconds, but of
// two due timers the one due first always fires first.
TEST(Timers, FireEveryPeriodUntilKilledAndRestartWhenSetAgain) {
  constexpr UINT_PTR kFast = 1, kReset = 2, kReference = 3;
  CProbeDlg dialog(IDD_PLAIN);
  std::vector<UINT_PTR> ticks;
  std::vector<Uint64> fastTicks;
  Uint64 nStart = 0;
  size_t nKilledAt = 0;
  dialog.onInit = [&](CProbeDlg* p) {
    // Taken before any timer is set, so the earliest allowed tick times count from no later than
    // the real start.
    nStart = SDL_GetTicks64();
    EXPECT_EQ(p->SetTimer(kFast, 15, nullptr), kFast);
    // If the next call did not replace this period, the first kReset tick would come after the 400
    // ms reference.
    p->SetTimer(kReset, 5000, nullptr);
    p->SetTimer(kReset, 40, nullptr);
    p->SetTimer(kReference, 400, nullptr);
    return TRUE;
  };
  dialog.onTimer = [&](CProbeDlg* p, UINT_PTR nID) {
    ticks.push_back(nID);
    if (nID != kFast) return;
    fastTicks.push_back(SDL_GetTicks64());
    if (fastTicks.size() == 4) {
      EXPECT_TRUE(p->KillTimer(kFast));
      EXPECT_FALSE(p->KillTimer(kFast));
      // The fourth fast tick is already in the list, so this index marks the first tick after the
      // kill. It is at least 4, which lets 0 mean not killed yet.
      nKilledAt = ticks.size();
    }
  };
  // A live 15 ms timer would come due before the 40 ms one ticks twice more.
  auto resetTicksSinceKill = [&] {
    return nKilledAt == 0 ? 0 : std::count(ticks.begin() + nKilledAt, ticks.end(), kReset);
  };
  Script script({[&](CDialog* p) {
    // Waiting for both conditions keeps the later checks from passing merely because the run was
    // too short.
    if (resetTicksSinceKill() < 2 || std::count(ticks.begin(), ticks.end(), kReference) == 0) return false;
    p->EndDialog(IDOK);
    return true;
  }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_NE(nKilledAt, 0u);
  EXPECT_EQ(std::count(ticks.begin() + nKilledAt, ticks.end(), kFast), 0) << "no tick after KillTimer";
  ASSERT_EQ(fastTicks.size(), 4u);
  // Each tick comes a whole period after the one before; how late is up to the machine.
  for (size_t i = 0; i < fastTicks.size(); ++i) EXPECT_GE(fastTicks[i], nStart + 15 * (i + 1)) << i;
  auto firstReset = std::find(ticks.begin(), ticks.end(), kReset) - ticks.begin();
  auto firstReference = std::find(ticks.begin(), ticks.end(), kReference) - ticks.begin();
  EXPECT_LT(firstReset, firstReference) << "setting the id again replaced its period";
}

TEST(Messages, PostedMessagesArriveInOrderAndSentOnesAnswer) {
  CProbeDlg dialog(IDD_PLAIN);
  dialog.onInit = [](CProbeDlg* p) {
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(p->PostMessage(WM_PROBE, 0, i));
    EXPECT_TRUE(p->events.empty()) << "posting does not deliver at once";
    // Sending runs the handler before it returns, so "probe 0" comes ahead of the three messages
    // posted earlier.
    EXPECT_EQ(p->SendMessage(WM_PROBE, 21, 0), 42);
    return TRUE;
  };
  Script script({[](CDialog* p) {
    p->EndDialog(IDOK);
    return true;
  }});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"probe 0", "probe 1", "probe 2", "probe 3"}));
}

}  // namespace
