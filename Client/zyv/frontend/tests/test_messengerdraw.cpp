// What a frame draws of the common layers when a screen embeds the messenger window:
// the host's bars, pointer and transition once, the window's own content and pop-ups,
// and none of the window's own bars, pointer or transition under the host's; the friend
// rows once, under the window's dialogs. The parts
// of the common layers are swapped for controls that record their draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontend/messengerhost.h"
#include "frontend/zyvintro.h"
#include "frontend/zyvlobby.h"
#include "frontend/zyvmessenger.h"
#include "frontend/zyvroom.h"
#include "net/msgmessenger.h"
#include "shell/scenetransition.h"
#include "testsupport/screenbench.h"

namespace {

using DrawLog = std::vector<std::string>;

// A shown control that only notes its draw: a bar, the pointer, a curtain panel or a box.
class RecordedPart : public zyvUIProgress {
 public:
  RecordedPart(DrawLog* log, std::string name) : log_(log), name_(std::move(name)) { m_bVisible = 1; }
  void Render(float /*seconds*/) override { log_->push_back(name_); }

 private:
  DrawLog* log_;
  std::string name_;
};

// The screens that embed the window.
struct EmbeddingHost {
  const char* host;
  Module* (*create)();
};
const EmbeddingHost kHosts[] = {{"intro", CreateIntroScene}, {"lobby", CreateLobbyScene}, {"room", CreateRoomScene}};

class MessengerDraw : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
    host_.editWindow = edit_;
    host_.elapsed = 1.0f / 60;
  }
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    ScreenBench::TearDown();
  }

  template <class Part>
  void Swap(Part** part, const std::string& name) {
    UIDestroy(part);
    *part = new RecordedPart(&drawn_, name);
  }
  // The module's bottom bar, pointer and upper curtain panel note their draws as
  // "<owner> bar", "<owner> pointer", "<owner> curtain".
  void Record(BaseModule* module, const std::string& owner) {
    ASSERT_NE(module->transition, nullptr);
    Swap(&module->bottomBar, owner + " bar");
    Swap(&module->cursor, owner + " pointer");
    Swap(&module->transition->m_pUpperPanel, owner + " curtain");
  }
  // Runs `body` on each host screen, made afresh, and the window it carries.
  void ForEachHost(const std::function<void(BaseModule* host, MessengerWindow* window)>& body) {
    for (const EmbeddingHost& h : kHosts) {
      SCOPED_TRACE(h.host);
      screen_ = h.create();
      ASSERT_NE(screen_, nullptr);
      auto* host = static_cast<BaseModule*>(screen_);
      MessengerWindow* window = HostedMessenger(*host);
      ASSERT_NE(window, nullptr);
      body(host, window);
      screen_->Release();
      screen_ = nullptr;
    }
  }
  // One frame's draws.
  DrawLog Frame(Module* module) {
    drawn_.clear();
    EXPECT_TRUE(RunFrame(module));
    return drawn_;
  }

  Module* screen_ = nullptr;
  HWND edit_ = nullptr;
  DrawLog drawn_;
};

TEST_F(MessengerDraw, AHostDrawsTheCommonLayerOnceAndTheWindowOnlyItsOwnBox) {
  ForEachHost([&](BaseModule* host, MessengerWindow* window) {
    Record(host, "host");
    Record(window, "messenger");
    // The window's own message box is its content: it stays drawn inside the host.
    window->ShowMessage(u"Not found", 1, 0);
    Swap(&window->messagePanel, "messenger box");
    for (int frame = 0; frame < 2; ++frame) {
      EXPECT_EQ(Frame(host), (DrawLog{"messenger box", "host bar", "host pointer", "host curtain"}))
          << "frame " << frame;
    }
  });
}

// The friend rows are drawn once a frame, by the window itself and under its find
// dialog, whichever screen hosts it.
TEST_F(MessengerDraw, TheFriendRowsAreDrawnOnceUnderTheFindDialog) {
  FriendRecord fellow{};
  CopyField(fellow.name, "Fellow");
  fellow.status = 1;
  client_->Messenger().Records().friends.assign(1, fellow);
  client_->Messenger().Records().friendCount = 1;
  ForEachHost([&](BaseModule* host, MessengerWindow* window) {
    Swap(&window->m_pRowNames[0], "row name");
    Swap(&window->m_pFindPanel, "find dialog");
    window->ShowPanel(1);
    window->ShowFindDialog(1);
    DrawLog drawn = Frame(host);
    const auto row = std::find(drawn.begin(), drawn.end(), "row name");
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "row name"), 1);
    EXPECT_LT(row, std::find(drawn.begin(), drawn.end(), "find dialog"));
  });
}

// A window that is a screen of its own draws its whole common layer.
TEST_F(MessengerDraw, AWindowOfItsOwnDrawsItsCommonLayer) {
  MessengerWindow* window = nullptr;
  ASSERT_EQ(NewMessengerWindow(&window), 1);
  screen_ = window;
  ASSERT_EQ(window->Create(), 1);
  Record(window, "messenger");
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(Frame(window), (DrawLog{"messenger bar", "messenger pointer", "messenger curtain"})) << "frame " << frame;
  }
}

}  // namespace
