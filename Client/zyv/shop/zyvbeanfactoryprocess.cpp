// The bean factory's frames and its timed upgrade: the limit notice, the blinking
// buttons, the sparks and the countdown, the server's process reports and refusals, the
// view restored on entry, and loading beans through the hidden edit window.
#include <cstdlib>

#include "avatar/itemcodes.h"
#include "frontend/frontcontrols.h"
#include "frontend/messengerhost.h"
#include "frontend/zyvmessenger.h"
#include "fx/zyvmesheffect.h"
#include "net/gameclient.h"
#include "net/messages.h"
#include "net/msgfactory.h"
#include "shell/soundmanager.h"
#include "shell/textentry.h"
#include "shell/texttable.h"
#include "shell/uiprogress.h"
#include "shop/factoryframe.h"
#include "shop/upgradeprocess.h"
#include "shop/upgradetable.h"
#include "shop/zyvbeanfactory.h"

namespace {

const int kCompletionSound = 44;
// The most characters taken from the edit window, both for the mirrored text and for the number
// that is read at the end. kBeanLimit is the limit handed to the edit window as typing begins.
const int kTypedCharacters = 9;
const int kBeanLimit = 4;

// SetTextureRect is given a __KZRECT, while the frame helpers return a RECT, so their cells are
// passed through here side by side.
__KZRECT Cell(LONG left, LONG top, LONG right, LONG bottom) { return __KZRECT{left, top, right, bottom}; }

// A random alpha of a spark, 100 to 199.
int SparkAlpha() { return 100 + std::rand() % 100; }

}  // namespace

// The frame's order matters: the clock advances before the blinking and the sparks read it, and
// arrivals are handled before the countdown. m_bRunning decides whether the machine works this
// frame, so clearing it anywhere stops the countdown and hides the sparks on a later update.
void BeanFactoryScene::OnUpdate(float dt) {
  // Shown once, on the first update. Without a client the limit counts as 0.
  if (!m_bLimitShown) {
    const UserRecord* own = g_pGameClient != nullptr ? &g_pGameClient->Session().ownRecord.user : nullptr;
    const int limit = own != nullptr ? UpgradeLimit(own->status, own->upgradesPerMechro) : 0;
    ShowPlainText(UpgradeLimitNotice(limit).c_str());
    m_bLimitShown = 1;
  }
  bool staggering = m_bBeanStagger != 0;
  // Beans 1 and 3 start their animation when the stagger time has run out, so the four do not move
  // in step. The flag goes through a local bool because the member is an INT.
  if (AdvanceBeanStagger(&staggering, &m_fBeanStaggerTime, dt)) {
    m_pBeans[1]->SetAnimation(1, 1, 1, 1);
    m_pBeans[3]->SetAnimation(1, 1, 1, 1);
  }
  m_bBeanStagger = staggering ? 1 : 0;
  AdvanceFactoryClock(&screenClock, dt);
  const int phase = FactoryBlinkPhase(screenClock);
  if (m_bStartBlink) {
    frontui::ShowAll({Control(kStartButton), Control(kStartLook)}, 1);
    // The two looks lie one above the other in the texture, each 180 by 70, so a phase change only
    // moves the cell down by 70.
    Control(kStartLook)->SetTextureRect(phase == 0 ? Cell(220, 200, 400, 270) : Cell(220, 270, 400, 340));
  }
  if (!m_bMechroChosen && !Shown(kMechroPanel))
    Control(kChooseLook)->SetTextureRect(phase == 0 ? Cell(0, 200, 110, 290) : Cell(0, 290, 110, 380));
  PopPendingNote(*this);
  ActOnArrivals();
  if (m_bRunning) {
    // Each time the clock completes a work cycle, the working animation is started again to stay
    // in step with the sparks, which are placed by the same clock.
    if (WrapFactoryWorkCycle(&screenClock)) PlayIdleAnimation(1);
    AnimateSparks();
    CountDown(dt);
  } else if (Shown(kFirstSpark)) {
    // The three sparks are shown and hidden together, so the first one stands for all of them.
    HideSparks();
  }
}

void BeanFactoryScene::HideSparks() {
  for (size_t i : {kFirstSpark, kSecondSpark, kPreviewSpark}) Control(i)->m_bVisible = 0;
}

void BeanFactoryScene::AnimateSparks() {
  // Hiding comes first, so that in the parts of the cycle without a spark the early return below
  // leaves all three dark.
  HideSparks();
  for (size_t i : {kPreviewSpark, kFirstSpark, kSecondSpark}) Control(i)->m_nAlpha = SparkAlpha();
  for (size_t i : {kFirstSpark, kSecondSpark}) {
    const RECT cell = FactoryEffectCell(std::rand() % 8);
    Control(i)->SetTextureRect(Cell(cell.left, cell.top, cell.right, cell.bottom));
  }
  const FactorySpark spark = FactorySparkAt(screenClock, std::rand() % 3);
  if (!spark.bShown) return;
  Control(kPreviewSpark)->SetTextureRect(Cell(spark.cell.left, spark.cell.top, spark.cell.right, spark.cell.bottom));
  Control(kFirstSpark)->SetPosition(static_cast<float>(spark.first.x), static_cast<float>(spark.first.y));
  Control(kSecondSpark)->SetPosition(static_cast<float>(spark.second.x), static_cast<float>(spark.second.y));
  for (size_t i : {kPreviewSpark, kFirstSpark, kSecondSpark}) Control(i)->m_bVisible = 1;
}

// The local second between the server's reports. Either count reaching 0 stops it and
// tells the server, which answers with a report.
void BeanFactoryScene::CountDown(float dt) {
  FactoryState* state = Process();
  if (state == nullptr) return;
  // Works on the client's own process state, so the beans and seconds read afterwards are already
  // the lowered ones. Frames in which no full second passes return without touching the strips.
  const UpgradeTick tick = AdvanceUpgradeCountdown(state, &m_fSecondClock, dt);
  if (!tick.bSecond) return;
  // Kept in step with the strip because OnBeanCancel reads it to tell whether the machine holds
  // beans.
  m_nBeansInMachine = static_cast<INT>(UpgradeBeans(*state));
  ShowBeanStrip(UpgradeBeans(*state));
  if (!tick.bBeansOut) ShowTimer(UpgradeRemainingSeconds(*state));
  if (tick.bBeansOut) {
    ShowCountdown(0, 0);
    g_pGameClient->Factory().SendFactoryMsg9403();
  }
  if (tick.bTimeOut) {
    // Only running out of time fills the bar. When the beans run out first, the bar keeps the
    // progress it had and just the countdown drops to 0.
    ShowCountdown(0, 0);
    g_pGameClient->Factory().SendFactoryMsg9403();
    m_fSecondClock = 0;
    ShowProgress(1.0f);
  }
  // Stops the local count without choosing what comes next. The server's report does that in
  // OnProcessReport, which shows the upgrade as finished or as waiting for beans.
  if (tick.Stops()) m_bRunning = 0;
}

// The members hold the value each strip can display with its digits, while the strips themselves
// are given the full number. ShowBeanStrip does the same for the beans.
void BeanFactoryScene::ShowCountdown(DWORD minutes, DWORD seconds) {
  m_nMinutesShown = StripValue(minutes, kTimeStripDigits);
  m_nSecondsShown = StripValue(seconds, kTimeStripDigits);
  m_pMinuteDigits->SetNumber(minutes);
  m_pSecondDigits->SetNumber(seconds);
}

void BeanFactoryScene::ShowBeanStrip(DWORD beans) {
  m_nBeansShown = StripValue(beans, kBeanStripDigits);
  m_pBeanDigits->SetNumber(beans);
}

void BeanFactoryScene::ShowProgress(float progress) {
  static_cast<zyvUIProgress*>(Control(kProgressBar))->SetValue(progress, 1);
  Control(kProgressBar)->m_bVisible = 1;
  WideString text;
  // The doubled sign prints a single percent sign, so a result of 45 reads 45%.
  text.Format("%d%%", UpgradePercent(progress));
  frontui::SetText(Control(kPercent), text);
  Control(kPercent)->m_bVisible = 1;
}

void BeanFactoryScene::ShowTimer(DWORD seconds) {
  const CountdownDigits digits = SplitCountdown(seconds);
  ShowCountdown(digits.minutes, digits.seconds);
  const FactoryState* state = Process();
  // The time is shown in any case, but the bar needs the process's total and is left alone when
  // there is none.
  if (state != nullptr) ShowProgress(UpgradeProgress(UpgradeTotalSeconds(*state), UpgradeRemainingSeconds(*state)));
}

// Without work time to place it on, the mark is hidden.
void BeanFactoryScene::PlaceBeanMark() {
  float x = 0;
  const FactoryState* state = Process();
  const bool placed = state != nullptr && BeanMarkX(*state, &x);
  if (placed) Control(kBeanMark)->SetPosition(x, kBeanMarkY);
  Control(kBeanMark)->m_bVisible = placed ? 1 : 0;
}

void BeanFactoryScene::ShowAttributeName(int attribute) {
  const UpgradeAttribute* shown = FindUpgradeAttribute(attribute);
  frontui::SetText(Control(kAttributeName), WideString(shown != nullptr ? shown->name : ""));
  Control(kAttributeName)->m_bVisible = 1;
}

void BeanFactoryScene::ShowStartInsteadOfPause(int start) {
  Control(kStartButton)->m_bVisible = start ? 1 : 0;
  Control(kPauseButton)->m_bVisible = start ? 0 : 1;
}

void BeanFactoryScene::SetButtonState(size_t index, int state) { Button(index)->SetState(state); }

void BeanFactoryScene::ShowText(const char* key) { ShowMessage(FactoryText(key).text, 1, kMessageCommand); }

void BeanFactoryScene::ShowPlainText(const char* text) { ShowMessage(WideString(text).text, 1, kMessageCommand); }

// A code without a text key shows nothing and changes no button. Code 9 brings the start button
// back in place of pause; 19 and 33 disable start.
void BeanFactoryScene::ShowFactoryMessage(int code) {
  const char* key = FactoryMessageKey(code);
  if (key == nullptr) return;
  ShowText(key);
  if (code == 9) ShowStartInsteadOfPause(1);
  if (code == 19 || code == 33) SetButtonState(kStartButton, kButtonDisabled);
}

// The completion sound started just before is left to play out.
void BeanFactoryScene::ResetUpgradeState() {
  // Clears the client's shared process state as well as the screen's own fields. Callers must
  // therefore take what they need from the state first, as RestoreProcess does with its code and
  // attribute. Afterwards only choosing a mechro is offered, as the bean button is disabled.
  FactoryState* state = Process();
  if (state != nullptr) {
    state->mechro = 0;
    state->attribute = 0;
    state->beansInserted = 0;
    state->stateValue = 0;
    state->beansRequired = 0;
    state->mode = 0;
  }
  m_nBeansNeeded = 0;
  m_nSetupCode = 0;
  m_nSetupAttribute = 0;
  m_nSetupBeans = 0;
  SetButtonState(kChooseButton, kButtonNormal);
  SetButtonState(kBeanButton, kButtonDisabled);
}

// After the mechro panel's OK: the picked step's time and beans so far, and the bean panel
// when it holds none.
void BeanFactoryScene::BeginSetup() {
  // Marks that beans typed from now on belong to a setup that has not started. DecideBeanLoad is
  // given this flag, and OnStart clears it.
  m_bSetupPending = 1;
  const FactoryRecords* records = Records();
  const int record = records != nullptr ? FindUpgradeRecord(*records, m_nSetupCode) : -1;
  const UpgradeStep* step = record >= 0 ? FindUpgradeStep(records->upgradeTable[record], m_nSetupAttribute) : nullptr;
  // A step that was begun earlier still has time left, so the screen picks up from there: 135
  // seconds left show as 2 minutes and 15 seconds. Without such a step the countdown and bar are
  // not touched.
  if (step != nullptr && StepRemainingSeconds(*step) > 0) {
    const DWORD left = StepRemainingSeconds(*step);
    ShowCountdown(left / 60, left % 60);
    ShowProgress(UpgradeProgress(StepTotalSeconds(*step), left));
  }
  if (record >= 0) Control(kBeanMark)->m_bVisible = 0;
  ShowBeanStrip(static_cast<DWORD>(m_nLoadedBeans));
  // With beans already loaded the start button blinks as the next thing to press. With none the
  // bean panel opens instead, and LoadTypedBeans sets the blink once beans are added.
  m_bStartBlink = m_nLoadedBeans != 0 ? 1 : 0;
  if (m_nLoadedBeans == 0) ShowBeanInput(1);
  ShowAttributeName(m_nSetupAttribute);
}

void BeanFactoryScene::ShowBeanInput(int show) {
  for (size_t i = kBeanPanel; i <= kTypedBeans; ++i) Control(i)->m_bVisible = show ? 1 : 0;
  WideString needed;
  needed.Format("%d pcs.", m_nBeansNeeded);
  frontui::SetText(Control(kBeansNeededText), needed);
  // While set, the typed number mirrors the edit window. LoadTypedBeans also tests it, so it has
  // to read the number before it closes the panel.
  m_bTypingBeans = show ? 1 : 0;
  HWND edit = app != nullptr ? app->EditWindow() : nullptr;
  if (show) {
    frontui::SetText(Control(kTypedBeans), WideString());
    BeginTextEntry(edit, kBeanLimit);
    caret.Restart();
    return;
  }
  // Typing went to the edit window while the panel was open, so closing it hands the keyboard back
  // to the main window.
  SetAlphanumericInput(VYRGetHWND());
  SetFocus(VYRGetHWND());
}

void BeanFactoryScene::RenderTypedBeans(float dt) {
  frontui::SetText(Control(kTypedBeans),
                   caret.Mirror(app != nullptr ? app->EditWindow() : nullptr, kTypedCharacters, dt));
}

void BeanFactoryScene::LoadTypedBeans() {
  // Stays 0 when no edit window is there to read, and the decision below is still made with that
  // 0.
  DWORD typed = 0;
  HWND edit = app != nullptr ? app->EditWindow() : nullptr;
  if (m_bTypingBeans && edit != nullptr) {
    WideString wide = EditWindowText(edit, kTypedCharacters);
    typed = ReadTypedBeans(wide.UpdateAnsi(wide.text));
  }
  ShowBeanInput(0);
  const FactoryState* state = Process();
  if (state == nullptr) return;
  // Decides from the number typed, the beans the user owns, whether a setup is pending and the
  // process itself. The outcome is a refusal, a local addition before the start, or a message to
  // the server.
  const BeanLoad load = DecideBeanLoad(typed, static_cast<DWORD>(g_pGameClient->Session().ownRecord.user.beans),
                                       m_bSetupPending != 0, *state);
  switch (load.action) {
    case BEANLOAD_REFUSED_TOO_MANY:
      m_nSetupBeans = 0;
      ShowText("CheckBean");
      return;
    case BEANLOAD_REFUSED_NONE:
      m_nSetupBeans = 0;
      ShowText("BeanNumber");
      return;
    case BEANLOAD_ADD_TO_SETUP:
      // Before the start, beans only add up on the screen: typing 120 and later 30 makes the strip
      // show 150, and OnStart sends that total. Nothing goes to the server here.
      m_nLoadedBeans += static_cast<INT>(load.beans);
      ShowBeanStrip(static_cast<DWORD>(m_nLoadedBeans));
      m_nSetupBeans = m_nLoadedBeans;
      SetButtonState(kStartButton, kButtonNormal);
      m_bStartBlink = 1;
      return;
    case BEANLOAD_SEND_START:
    case BEANLOAD_SEND_ADD:
      m_nBeansNeeded = static_cast<INT>(UpgradeBeansNeeded(*state));
      if (load.action == BEANLOAD_SEND_START)
        g_pGameClient->Factory().SendFactoryMsg9401(state->mechro, state->attribute, static_cast<WORD>(load.beans));
      else
        g_pGameClient->Factory().SendFactoryMsg9404(state->mechro, state->attribute, static_cast<WORD>(load.beans));
      ShowText("AddBean");
      return;
  }
}

void BeanFactoryScene::OnBeanCancel() {
  // Start is disabled only when neither the machine nor the setup holds a bean. Otherwise
  // cancelling just closes the panel.
  if (m_nBeansInMachine + m_nLoadedBeans == 0) {
    ShowText("NeedBean");
    SetButtonState(kStartButton, kButtonDisabled);
  }
  ShowBeanInput(0);
}

void BeanFactoryScene::OnStart() {
  // Ends the setup, so beans typed later are no longer added up locally but sent. The swap to the
  // pause button is not made here; OnProcessReport does it when the server reports the process.
  m_bSetupPending = 0;
  if (g_pGameClient != nullptr)
    g_pGameClient->Factory().SendFactoryMsg9401(m_nSetupCode, static_cast<BYTE>(m_nSetupAttribute),
                                                static_cast<WORD>(m_nSetupBeans));
  SetButtonState(kBeanButton, kButtonNormal);
  m_bStartBlink = 0;
  // Hidden after the blink flag is cleared, because OnUpdate would otherwise make the picture
  // visible again on the next frame.
  Control(kStartLook)->m_bVisible = 0;
}

void BeanFactoryScene::OnPause() {
  ShowText("PauseUpgrade");
  ShowStartInsteadOfPause(1);
  SetButtonState(kBeanButton, kButtonDisabled);
  SetButtonState(kChooseButton, kButtonNormal);
  const FactoryState* state = Process();
  if (state != nullptr) {
    g_pGameClient->Factory().SendFactoryMsg9402(state->mechro, state->attribute);
    // The paused upgrade is kept as the setup, so pressing start again sends the same mechro and
    // attribute. m_nSetupBeans is set to 0 below, so that start adds no new beans.
    m_nSetupCode = state->mechro;
    m_nSetupAttribute = state->attribute;
  }
  m_bRunning = 0;
  m_nSetupBeans = 0;
  SetMachineRunning(0);
  PlayIdleAnimation(0);
}

void BeanFactoryScene::OnBeanButton() {
  // A need of 0 means no more beans can be used, so the panel stays closed. OnProcessReport and
  // RestoreProcess keep this number current.
  if (m_nBeansNeeded == 0) {
    ShowText("NeedlessBean");
    return;
  }
  ShowBeanInput(1);
}

// Brings the screen in line with the server's view. Strips, name and pause button are set the same
// way for each phase first, and the phase then overrides what differs, so a paused process puts
// the start button back. Without a process nothing changes.
void BeanFactoryScene::OnProcessReport() {
  const FactoryState* state = Process();
  if (state == nullptr) return;
  const UpgradePhase phase = ClassifyUpgrade(*state);
  if (phase == UPGRADE_NONE) return;
  const DWORD beans = UpgradeBeans(*state), remaining = UpgradeRemainingSeconds(*state);
  ShowStartInsteadOfPause(0);
  ShowAttributeName(state->attribute);
  m_nBeansInMachine = static_cast<INT>(beans);
  ShowBeanStrip(beans);
  ShowTimer(remaining);
  switch (phase) {
    case UPGRADE_PAUSED:
      // A paused process burns nothing: the countdown stops with it.
      m_bRunning = 0;
      ShowText("PauseUpgrade");
      ShowStartInsteadOfPause(1);
      SetButtonState(kBeanButton, kButtonDisabled);
      return;
    case UPGRADE_FINISHED:
      OnUpgradeFinished();
      return;
    case UPGRADE_RUNNING:
      m_nBeansNeeded = static_cast<INT>(UpgradeBeansNeeded(*state));
      // Another mechro cannot be chosen while one is being upgraded. Pausing or ResetUpgradeState
      // makes the button usable again.
      SetButtonState(kChooseButton, kButtonDisabled);
      // Starts the work cycle from its beginning, so the sparks and the working animation set
      // going below begin together.
      screenClock = 0;
      m_bRunning = 1;
      SetButtonState(kBeanButton, kButtonNormal);
      PlaceBeanMark();
      SetMachineRunning(1);
      PlayIdleAnimation(1);
      ShowTimer(remaining);
      ShowBeanStrip(beans);
      return;
    default:
      PlayIdleAnimation(0);
      SetMachineRunning(0);
      ShowText("EmptyBean");
      m_bRunning = 0;
      // A need above 0 lets OnBeanButton open the bean panel, which is how a process that has run
      // dry gets more beans.
      m_nBeansNeeded = static_cast<INT>(remaining);
      ShowStartInsteadOfPause(0);
      return;
  }
}

void BeanFactoryScene::OnUpgradeFinished() {
  ShowText("UpgradeEnd");
  m_bRunning = 0;
  ShowProgress(1.0f);
  PlayIdleAnimation(0);
  // The idle animation and the stopped machine are set before the mechro's own animation is
  // started, so that start is the last word. Body and hand get the same call to move together.
  SetMachineRunning(0);
  m_pEggro->SetAnimation(1, 1, 1, 1);
  m_pEggroHand->SetAnimation(1, 1, 1, 1);
  if (g_pSoundManager != nullptr) g_pSoundManager->Play(kCompletionSound, nullptr, nullptr, 0);
  SetButtonState(kStartButton, kButtonDisabled);
  Control(kStartButton)->m_bVisible = 1;
  Control(kPauseButton)->m_bVisible = 0;
  HideSparks();
  m_nPickedCode = 0;
  // Comes last because it clears the process state and leaves the choose button as the way on to
  // the next upgrade.
  ResetUpgradeState();
}

// The view of the process the protocol client holds, as the screen opens.
void BeanFactoryScene::RestoreProcess() {
  // Differs from OnProcessReport in that no message box can be shown yet, so the message is left
  // in m_nEntryMessage, and the preview has to be dressed from the process's code.
  const FactoryState* state = Process();
  const UpgradePhase phase = state != nullptr ? ClassifyUpgrade(*state) : UPGRADE_NONE;
  if (phase == UPGRADE_NONE) {
    SetButtonState(kBeanButton, kButtonDisabled);
    SetButtonState(kStartButton, kButtonDisabled);
    return;
  }
  // Copied out at once, since the finished branch clears the state through ResetUpgradeState.
  const INT code = state->mechro, attribute = state->attribute;
  const int model = MechroModelOfNumber(MechroNumberOfCode(code));
  const DWORD beans = UpgradeBeans(*state), remaining = UpgradeRemainingSeconds(*state);
  ShowAttributeName(attribute);
  m_bMechroChosen = 1;
  if (phase == UPGRADE_FINISHED) {
    ShowStartInsteadOfPause(1);
    SetButtonState(kBeanButton, kButtonDisabled);
    SetButtonState(kStartButton, kButtonDisabled);
    DressPreview(model, 1);
    ShowProgress(1.0f);
    m_nEntryMessage = 6;
    ResetUpgradeState();
    m_pEggro->SetAnimation(1, 1, 1, 1);
    m_pEggroHand->SetAnimation(1, 1, 1, 1);
    return;
  }
  m_nBeansNeeded = static_cast<INT>(UpgradeBeansNeeded(*state));
  if (phase == UPGRADE_PAUSED) {
    ShowTimer(remaining);
    DressPreview(model, 0);
    m_nEntryMessage = 20;
    // A process that is paused or out of beans is carried into the setup fields with 0 beans, so
    // the start button can resume it without a new choice in the mechro panel.
    m_nSetupCode = code;
    m_nSetupAttribute = attribute;
    m_nSetupBeans = 0;
    ShowBeanStrip(beans);
    PlayIdleAnimation(0);
    Control(kStartButton)->m_bVisible = 1;
    Control(kBeanMark)->m_bVisible = 0;
    return;
  }
  PlaceBeanMark();
  SetButtonState(kBeanButton, m_nBeansNeeded == 0 ? kButtonDisabled : kButtonNormal);
  m_nBeansInMachine = static_cast<INT>(beans);
  ShowBeanStrip(beans);
  DressPreview(model, 0);
  ShowStartInsteadOfPause(0);
  if (phase == UPGRADE_OUT_OF_BEANS) {
    ShowTimer(remaining);
    m_nEntryMessage = 20;
    m_nSetupCode = code;
    m_nSetupAttribute = attribute;
    m_nSetupBeans = 0;
    PlayIdleAnimation(0);
    return;
  }
  // The strips and the bar are filled by the countdown's first second.
  m_bRunning = 1;
  SetMachineRunning(1);
  PlayIdleAnimation(1);
  SetButtonState(kChooseButton, kButtonDisabled);
}

void BeanFactoryScene::OnResultCode() {
  // A result code without a key is not the factory's to tell, so it is passed over, as is any
  // result when there is no client.
  const char* key = g_pGameClient != nullptr ? FactoryResultKey(g_pGameClient->Session().resultCode) : nullptr;
  if (key == nullptr) return;
  const int code = g_pGameClient->Session().resultCode;
  // Code 22 gives up the setup: the preview is dropped and the stored mechro and attribute are
  // cleared. Code 23 keeps them; both let the user choose again.
  if (code == 22) {
    DropPreview();
    m_nSetupCode = 0;
    m_nSetupAttribute = 0;
  }
  if (code == 22 || code == 23) SetButtonState(kChooseButton, kButtonNormal);
  // Uses its own command id, so OnCommand can tell the closing of this box from that of the
  // factory's other messages.
  ShowMessage(FactoryText(key).text, 1, kResultCommand);
}

void BeanFactoryScene::ShowMoney() {
  if (g_pGameClient == nullptr) return;
  const UserRecord& own = g_pGameClient->Session().ownRecord.user;
  const auto show = [](zyvUIComponent* text, long long value) {
    if (text == nullptr) return;
    WideString shown;
    // %d reads an int, so the wide amount is narrowed explicitly before it is passed to the
    // variable argument list.
    shown.Format("%d ", static_cast<int>(static_cast<uint32_t>(value)));
    frontui::SetText(text, shown);
  };
  show(money3Text, own.money3);
  show(beansText, own.beans);
  show(money1Text, own.money1);
}

int BeanFactoryScene::OnNetEvent(int code) {
  // The base module is asked first, and an event it takes is not looked at here. The factory's own
  // cases return 0 even after they have acted.
  if (BaseModule::OnNetEvent(code)) return 1;
  switch (code) {
    case MSG_RESULT:
    case MSG_MSGR_SESSION:
      OnResultCode();
      break;
    case MSG_MONEY:
      ShowMoney();
      break;
    case MSG_UPGRADE_STATE:
      OnProcessReport();
      break;
    default:
      // The table, the quote and the removal answer go on within the drain, so another
      // event may stand for their frame: the update acts on their arrival flags.
      break;
  }
  return 0;
}
