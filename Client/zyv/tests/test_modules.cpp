// The module framework: the factory table, the switch at the next frame, the frame's
// order of steps with test modules, and the loading progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameapplication.h"
#include "shell/module.h"

namespace {

std::vector<std::string> g_log;
int g_nFailCreate = 0;
int g_nLoading = 0;
unsigned g_nTotal = 0, g_nRemaining = 0;

// A screen that records every step it is given.
class TestModule : public Module {
 public:
  explicit TestModule(DWORD id) : Module(id, "TEST") {}
  ~TestModule() override { g_log.push_back(Tag("delete")); }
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
  int IsLoading() override { return m_dwTypeId == MODULE_GAME ? g_nLoading : 0; }
  unsigned LoadTotal() override { return g_nTotal; }
  unsigned LoadRemaining() override { return g_nRemaining; }
  int OnNetEvent(int code) override {
    g_log.push_back(Tag("net " + std::to_string(code)));
    return 1;
  }
  void ShowMessage(const WCHAR* text, int type, int command_id) override {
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

}  // namespace
