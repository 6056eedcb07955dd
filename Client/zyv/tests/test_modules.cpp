// The module framework: the factory table, the switch at the next frame, the frame's
// order of steps with test modules (with a protocol client whose connections are up to
// loopback servers), the loading progress, and the heap trimmed when a match's screens
// are left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gameapplication.h"
#include "net/messages.h"
#include "shell/module.h"
#include "testsupport/client_test_support.h"
#include "win32/bxplatform.h"

namespace {

std::vector<std::string> g_log;
std::u16string g_sMessage;
int g_nFailCreate = 0;
int g_nLoading = 0;
unsigned g_nTotal = 0, g_nRemaining = 0;
DWORD g_dwTrimsWhenDeleted = 0;  // the heap's trims when the last screen was deleted

// A screen that records every step it is given.
class TestModule : public Module {
 public:
  explicit TestModule(DWORD id) : Module(id, "TEST") {}
  ~TestModule() override {
    g_log.push_back(Tag("delete"));
    g_dwTrimsWhenDeleted = BxTestHeapTrims();
  }
  int Create() override {
    g_log.push_back(Tag("create"));
    return g_nFailCreate ? 0 : 1;
  }
  int Close() override {
    g_log.push_back(Tag("close"));
    return 0;
  }
  int Update() override {
    g_log.push_back(Tag("update"));
    return 1;
  }
  int Render() override {
    g_log.push_back(Tag("render"));
    return 1;
  }
  int OnEvent(VYREVENT* event) override {
    g_log.push_back(Tag("event " + std::to_string(event->code)));
    return 1;
  }
  int IsLoading() override { return m_dwTypeId == MODULE_GAME ? g_nLoading : 0; }
  unsigned LoadTotal() override { return g_nTotal; }
  unsigned LoadRemaining() override { return g_nRemaining; }
  int OnNetEvent(int code) override {
    g_log.push_back(Tag("net " + std::to_string(code)));
    return 1;
  }
  void ShowMessage(const WCHAR* text, int type, int command_id) override {
    g_sMessage = text != nullptr ? text : u"";
    g_log.push_back(Tag("message " + std::to_string(type) + " " + std::to_string(command_id)));
  }

 private:
  std::string Tag(const std::string& step) const { return step + " " + std::to_string(m_dwTypeId); }
};

template <int Id>
Module* MakeTestModule() {
  Module* module = new TestModule(Id);
  if (!module->Enter()) {
    module->Release();
    return nullptr;
  }
  return module;
}

class ModuleFramework : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_nFailCreate = 0;
    g_nLoading = 0;
    RegisterModuleFactory(MODULE_SPLASH, MakeTestModule<MODULE_SPLASH>);
    RegisterModuleFactory(MODULE_LOBBY, MakeTestModule<MODULE_LOBBY>);
    RegisterModuleFactory(MODULE_ROOM, MakeTestModule<MODULE_ROOM>);
    RegisterModuleFactory(MODULE_GAME, MakeTestModule<MODULE_GAME>);
    app_.moduleManager = ModuleManager::GetInstance();
    first_ = MakeTestModule<MODULE_SPLASH>();
    app_.moduleManager->modules.push_back(first_);
    app_.moduleManager->current = first_;
    g_log.clear();
  }
  void TearDown() override {
    app_.moduleManager->ReleaseAll();
    ModuleManager::FreeInstance();
  }

  GameApplication app_;
  Module* first_ = nullptr;
};

TEST_F(ModuleFramework, IdsWithoutAScreenChangeNothing) {
  EXPECT_FALSE(RegisterModuleFactory(12, MakeTestModule<12>)) << "the messenger is never made by id";
  for (int id : {0, 12, 13, 14, 17, -1, 7}) {
    EXPECT_EQ(app_.ChangeModule(id, 1), 0) << id;
    EXPECT_EQ(app_.moduleManager->next, nullptr) << id;
    EXPECT_EQ(app_.currentModuleId, 0) << id;
  }
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(app_.moduleManager->modules.size(), 1u);
}

TEST_F(ModuleFramework, AFailedScreenIsReleasedAndTheCurrentOneStays) {
  g_nFailCreate = 1;
  EXPECT_EQ(app_.ChangeModule(MODULE_LOBBY, 1), 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"create 3", "close 3", "delete 3"}));
  EXPECT_EQ(app_.moduleManager->current, first_);
  EXPECT_EQ(app_.currentModuleId, 0);
}

TEST_F(ModuleFramework, TheNewScreenTakesOverAtTheNextFrameAndTheOldOneIsClosedTwiceAndDeleted) {
  ASSERT_EQ(app_.ChangeModule(MODULE_LOBBY, 1), 1);
  EXPECT_EQ(app_.currentModuleId, MODULE_LOBBY);
  EXPECT_EQ(app_.moduleManager->current, first_) << "the rest of this frame still runs the old screen";
  EXPECT_EQ(g_log, (std::vector<std::string>{"create 3"}));
  g_log.clear();
  app_.OnRenderFrame(0, 0.016f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"close 1", "close 1", "delete 1", "update 3"}));
  EXPECT_EQ(app_.moduleManager->modules.size(), 1u);
}

TEST_F(ModuleFramework, ASupersededPendingScreenIsReleased) {
  ASSERT_EQ(app_.ChangeModule(MODULE_LOBBY, 1), 1);
  ASSERT_EQ(app_.ChangeModule(MODULE_ROOM, 1), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"create 3", "create 4", "close 3", "close 3", "delete 3"}));
  EXPECT_EQ(app_.moduleManager->modules.size(), 2u);
  EXPECT_EQ(app_.moduleManager->next->m_dwTypeId, static_cast<DWORD>(MODULE_ROOM));
}

TEST_F(ModuleFramework, RemovingAnUnlistedModuleDoesNothing) {
  TestModule stray(9);
  EXPECT_EQ(app_.moduleManager->Remove(&stray, 1), 0);
  EXPECT_EQ(app_.moduleManager->current, first_);
  EXPECT_EQ(app_.moduleManager->FindById(MODULE_SPLASH), first_);
  EXPECT_EQ(app_.moduleManager->FindById(9), nullptr);
}

TEST_F(ModuleFramework, WithDeleteOldZeroTheOldScreenStaysListedUntilClose) {
  ASSERT_EQ(app_.ChangeModule(MODULE_LOBBY, 0), 1);
  app_.moduleManager->Switch();
  EXPECT_EQ(app_.moduleManager->modules.size(), 2u);
  EXPECT_EQ(app_.moduleManager->current->m_dwTypeId, static_cast<DWORD>(MODULE_LOBBY));
  g_log.clear();
  app_.moduleManager->ReleaseAll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"close 1", "delete 1", "close 3", "delete 3"}));
}

TEST_F(ModuleFramework, LosingTheFocusFreesTheCursorUnlessAMatchLoadsAndRefocusesTextEntryOutsideMatches) {
  const RECT confined = {0, 0, 1024, 768};
  RECT clip;
  auto Confined = [&] { return GetClipCursor(&clip) && memcmp(&clip, &confined, sizeof(RECT)) == 0; };

  // In a match that is still loading: the cursor stays confined, the screen never hears of it.
  ClipCursor(&confined);
  app_.currentModuleId = MODULE_GAME;
  app_.matchLoading = 1;
  EXPECT_EQ(app_.OnEvent({2, 0, 0, 0, 0}), 0);
  EXPECT_TRUE(Confined());
  EXPECT_EQ(app_.OnEvent({2, 0, 0, 0, 0}), 0) << "still away";
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(app_.OnEvent({WM_MOUSEMOVE, 5, 5, 0, 0}), 1);
  EXPECT_EQ(app_.refocusIme, 0) << "a match takes no typed text";
  EXPECT_EQ(g_log, (std::vector<std::string>{"event 512 1"}));

  // In the lobby: the cursor goes free and the text entry is made again on return.
  g_log.clear();
  app_.currentModuleId = MODULE_LOBBY;
  app_.matchLoading = 0;
  app_.editCreated = 1;
  EXPECT_EQ(app_.OnEvent({2, 0, 0, 0, 0}), 1);
  EXPECT_FALSE(Confined());
  EXPECT_EQ(app_.editCreated, 0);
  EXPECT_EQ(app_.OnEvent({WM_KEYDOWN, 'A' << 16, 0, 0, 0}), 1);
  EXPECT_EQ(app_.refocusIme, 1);
  EXPECT_EQ(app_.editCreated, 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"event 2 1", "event 256 1"}));
  ClipCursor(nullptr);
}

TEST_F(ModuleFramework, ALoadingScreenGetsNoStepsAndItsProgressIsClamped) {
  g_nLoading = 1;
  ASSERT_EQ(app_.ChangeModule(MODULE_GAME, 1), 1);
  g_log.clear();
  g_nTotal = 40;
  g_nRemaining = 30;
  EXPECT_EQ(app_.OnRenderFrame(0, 0.016f), 0) << "the loading screen ends the frame";
  EXPECT_EQ(g_log, (std::vector<std::string>{"close 1", "close 1", "delete 1"}));
  EXPECT_FLOAT_EQ(app_.LoadingProgress(), 0.25f);

  struct {
    unsigned total, remaining;
    float progress;
  } cases[] = {{0, 0, 0.0f}, {10, 0, 1.0f}, {10, 20, 0.0f}, {4, 1, 0.75f}};
  for (const auto& c : cases) {
    g_nTotal = c.total;
    g_nRemaining = c.remaining;
    EXPECT_FLOAT_EQ(app_.LoadingProgress(), c.progress) << c.total << " " << c.remaining;
  }

  g_nLoading = 0;
  g_log.clear();
  EXPECT_EQ(app_.OnRenderFrame(0, 0.016f), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update 5"}));
}

// A switch into or out of a match's screens trims the heap once, after the frame's switch
// has released the screen left (a trim before would give back nothing of it): the game
// screen left for the result or any other (a match left early), the result screen for
// any other, and any screen left for the game screen. No other change trims.
TEST_F(ModuleFramework, TheHeapIsTrimmedOnceWhenTheSwitchEntersOrLeavesAMatchsScreens) {
  RegisterModuleFactory(MODULE_RESULT, MakeTestModule<MODULE_RESULT>);
  const struct {
    int from, to;
    DWORD trims;
  } cases[] = {
      {MODULE_GAME, MODULE_RESULT, 1}, {MODULE_RESULT, MODULE_ROOM, 1}, {MODULE_RESULT, MODULE_LOBBY, 1},
      {MODULE_GAME, MODULE_ROOM, 1},   {MODULE_GAME, MODULE_LOBBY, 1},  {MODULE_LOBBY, MODULE_ROOM, 0},
      {MODULE_ROOM, MODULE_GAME, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    ASSERT_EQ(app_.ChangeModule(c.from, 1), 1);
    app_.OnRenderFrame(0, 0.016f);
    const DWORD before = BxTestHeapTrims();
    g_dwTrimsWhenDeleted = ~0u;
    ASSERT_EQ(app_.ChangeModule(c.to, 1), 1);
    EXPECT_EQ(BxTestHeapTrims(), before) << "the old screen still runs this frame";
    app_.OnRenderFrame(0, 0.016f);
    EXPECT_EQ(app_.moduleManager->current->m_dwTypeId, static_cast<DWORD>(c.to));
    EXPECT_EQ(g_dwTrimsWhenDeleted, before) << "the screen left is released before the trim";
    EXPECT_EQ(BxTestHeapTrims() - before, c.trims);
  }
}

// A step-by-step load trims the heap once, at the first frame that finds it ended (what
// its steps made and dropped is freed by then); frames while it loads and after it do
// not, and neither do the frames of a screen that loads nothing.
TEST_F(ModuleFramework, TheHeapIsTrimmedOnceWhenAStepByStepLoadEnds) {
  ASSERT_EQ(app_.ChangeModule(MODULE_ROOM, 1), 1);
  app_.OnRenderFrame(0, 0.016f);
  DWORD before = BxTestHeapTrims();
  for (int frame = 0; frame < 3; ++frame) app_.OnRenderFrame(0, 0.016f);
  EXPECT_EQ(BxTestHeapTrims(), before) << "a screen that loads nothing";
  g_nLoading = 1;
  ASSERT_EQ(app_.ChangeModule(MODULE_GAME, 1), 1);
  EXPECT_EQ(app_.OnRenderFrame(0, 0.016f), 0) << "the switch to the game screen, which loads";
  before = BxTestHeapTrims();
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(app_.OnRenderFrame(0, 0.016f), 0) << "loading, frame " << frame;
  EXPECT_EQ(BxTestHeapTrims(), before) << "while the load runs";
  g_nLoading = 0;
  app_.OnRenderFrame(0, 0.016f);
  EXPECT_EQ(BxTestHeapTrims() - before, 1u) << "the frame that finds the load ended";
  for (int frame = 0; frame < 3; ++frame) app_.OnRenderFrame(0, 0.016f);
  EXPECT_EQ(BxTestHeapTrims() - before, 1u) << "the frames of the loaded match";
}

// Runs the current screen for `seconds` of the game's clock in uneven frames (a long
// frame of 0.3 s, then three of 0.07 s, over and over) and returns the seconds into the run at
// which the heap was trimmed.
std::vector<float> TrimsOverFrames(GameApplication* app, float seconds) {
  const float frames[] = {0.3f, 0.07f, 0.07f, 0.07f};
  std::vector<float> trims;
  float run = 0.0f;
  for (int frame = 0; run < seconds; ++frame) {
    app->elapsed = frames[frame % 4];
    run += app->elapsed;
    const DWORD before = BxTestHeapTrims();
    app->OnRenderFrame(0, app->elapsed);
    if (BxTestHeapTrims() != before) trims.push_back(run);
  }
  return trims;
}

void ExpectTrimsAt(const std::vector<float>& trims, const std::vector<float>& expected, const char* where) {
  ASSERT_EQ(trims.size(), expected.size()) << where;
  for (size_t i = 0; i < trims.size(); ++i) EXPECT_NEAR(trims[i], expected[i], 1e-3f) << where << ", trim " << i;
}

// A trim at a switch or at a load's end is followed by one more once the screen has run
// two seconds of the game's clock (what it makes for its first frames is in place by
// then); while a loaded match is played, the heap is trimmed again each time twenty
// seconds have passed since the last trim; no other screen's frames and no load's
// frames trim. Each trim lands on the first frame past its time, however the frames are
// cut.
TEST_F(ModuleFramework, TheHeapIsTrimmedAgainAsTheScreenRuns) {
  RegisterModuleFactory(MODULE_RESULT, MakeTestModule<MODULE_RESULT>);
  ASSERT_EQ(app_.ChangeModule(MODULE_RESULT, 1), 1);
  app_.OnRenderFrame(0, 0.016f);
  TrimsOverFrames(&app_, 5.0f);
  ASSERT_EQ(app_.ChangeModule(MODULE_ROOM, 1), 1);
  // The switch's frame trims and counts as the first of the room's frames.
  ExpectTrimsAt(TrimsOverFrames(&app_, 30.0f), {0.3f, 2.04f}, "the room");
  g_nLoading = 1;
  ASSERT_EQ(app_.ChangeModule(MODULE_GAME, 1), 1);
  app_.elapsed = 1.0f;
  DWORD before = BxTestHeapTrims();
  for (int frame = 0; frame < 30; ++frame) app_.OnRenderFrame(0, app_.elapsed);
  EXPECT_EQ(BxTestHeapTrims() - before, 1u) << "the switch into the loading match alone";
  g_nLoading = 0;
  // The load's end at the first frame, then two seconds on, then every twenty.
  ExpectTrimsAt(TrimsOverFrames(&app_, 65.0f), {0.3f, 2.04f, 22.23f, 42.26f, 62.52f}, "the loaded match");
}

// The frame with the protocol client: the logo screen current, the client's
// connections up to loopback servers, and the engine's close recorded.
class FrameWithClient : public ClientBench {
 protected:
  void SetUp() override {
    ClientBench::SetUp();
    ConnectAll();
    g_pGameClient = client_.get();
    g_log.clear();
    g_sMessage.clear();
    g_nFailCreate = 0;
    g_nLoading = 0;
    RegisterModuleFactory(MODULE_SPLASH, MakeTestModule<MODULE_SPLASH>);
    RegisterModuleFactory(MODULE_GAME, MakeTestModule<MODULE_GAME>);
    app_.moduleManager = ModuleManager::GetInstance();
    Module* first = MakeTestModule<MODULE_SPLASH>();
    app_.moduleManager->modules.push_back(first);
    app_.moduleManager->current = first;
    g_log.clear();
  }
  void TearDown() override {
    VYRClose();
    app_.moduleManager->ReleaseAll();
    ModuleManager::FreeInstance();
    g_pGameClient = nullptr;
    ClientBench::TearDown();
  }
  static void RecordClose() { g_log.push_back("engine closed"); }
  // An engine with a window and a device, whose close runs the recorded close step.
  void OpenEngine() {
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"frame test", 1, 320, 240, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    VYRSetCallbackClose(RecordClose);
  }
  // One frame's log; the frame time is stored first, as the engine's callback does.
  std::vector<std::string> Frame(float elapsed = 0.016f, int* result = nullptr) {
    g_log.clear();
    app_.elapsed = elapsed;
    int returned = app_.OnRenderFrame(0, elapsed);
    if (result != nullptr) *result = returned;
    return g_log;
  }

  GameApplication app_;
};

TEST_F(FrameWithClient, AFailureOfTheClientIsShownOnceOnTheCurrentScreenBeforeItsUpdate) {
  client_->ReportFailure(u"Lost the game server", GameClient::kNoQuit);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"message 1 100 1", "update 1"}));
  EXPECT_EQ(g_sMessage, u"Lost the game server");
  EXPECT_EQ(client_->HasFailureNotice(), 0);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"update 1"})) << "shown once";
}

TEST_F(FrameWithClient, WhileTheScreenLoadsTheFailureAndTheEventWaitForItsFirstFullFrame) {
  g_nLoading = 1;
  g_nTotal = 4;
  g_nRemaining = 2;
  ASSERT_EQ(app_.ChangeModule(MODULE_GAME, 1), 1);
  Frame();
  client_->ReportFailure(u"Notice", GameClient::kNoQuit);
  Inject(NET_GAME, MSG_LOCATION, {5});
  EXPECT_TRUE(Frame().empty()) << "the loading screen takes the frame";
  EXPECT_EQ(client_->HasFailureNotice(), 1);
  g_nLoading = 0;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"message 1 100 5", "update 5"}))
      << "the event code of the loading frame is not kept";
  EXPECT_EQ(g_sMessage, u"Notice");
}

TEST_F(FrameWithClient, TheClientsEventCodeReachesTheScreenUnlessItIsZeroOrMinusOne) {
  EXPECT_EQ(Frame(), (std::vector<std::string>{"update 1"})) << "nothing received: -1";

  Inject(NET_GAME, MSG_LOCATION, {4});
  EXPECT_EQ(Frame(), (std::vector<std::string>{"net 8053 1", "update 1"})) << "a drain-ending id";
  EXPECT_EQ(client_->Session().clientLocation, 4) << "its handler ran first";

  Inject(NET_GAME, MSG_SERVER_VALUE, {7});
  EXPECT_EQ(Frame(), (std::vector<std::string>{"net 9035 1", "update 1"})) << "the last id of the drain";

  DropServer(NET_GAME);
  for (const std::string& step : Frame()) EXPECT_EQ(step.rfind("net ", 0), std::string::npos) << "code 0: " << step;
}

TEST_F(FrameWithClient, AQuitCountdownClosesTheEngineInTheFrameItReachesZero) {
  OpenEngine();
  client_->SetQuitCountdown(0.5f);
  int result = -1;
  EXPECT_EQ(Frame(0.25f, &result), (std::vector<std::string>{"update 1"}));
  EXPECT_EQ(result, 1);
  EXPECT_FLOAT_EQ(client_->QuitCountdown(), 0.25f);
  EXPECT_EQ(Frame(0.25f, &result), (std::vector<std::string>{"engine closed"})) << "no screen step after the close";
  EXPECT_EQ(result, 0);

  // A frame longer than what is left stops the countdown at 0 too.
  OpenEngine();
  client_->SetQuitCountdown(0.1f);
  EXPECT_EQ(Frame(0.25f, &result), (std::vector<std::string>{"engine closed"}));
  EXPECT_EQ(result, 0);

  // An inactive countdown never closes.
  OpenEngine();
  client_->SetQuitCountdown(-1.0f);
  EXPECT_EQ(Frame(5.0f, &result), (std::vector<std::string>{"update 1"}));
  EXPECT_EQ(result, 1);
}

}  // namespace
