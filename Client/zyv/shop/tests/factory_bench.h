// The bean factory's bench: the screen made on the screens' bench with a hidden edit
// window, a fake frame clock, the factory packets a server sends (process reports, upgrade
// tables, quotes, removal answers), pointer events on controls, the message box's text and
// the factory requests the game server received.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/gameclient.h"
#include "net/messagelist.h"
#include "net/msgroom.h"
#include "shop/zyvbeanfactory.h"
#include "testsupport/screenbench.h"

// One step of an upgrade table entry as the server sends it.
struct StepRow {
  int attribute;
  int level;
  int loadedBeans;
  int remainingSeconds;
  int totalSeconds;
};

// An upgrade table entry: 192 bytes, the steps from byte 12, 9 bytes each.
inline Bytes TableEntry(int code, const std::vector<StepRow>& steps) {
  Bytes entry(192, 0);
  const Bytes head = Le(code, 4);
  std::copy(head.begin(), head.end(), entry.begin());
  for (size_t s = 0; s < steps.size() && s < 20; ++s) {
    const StepRow& step = steps[s];
    const Bytes bytes = Cat({Le(step.attribute, 1), Le(0, 1), Le(step.level, 1), Le(step.loadedBeans, 2),
                             Le(step.remainingSeconds, 2), Le(step.totalSeconds, 2)});
    std::copy(bytes.begin(), bytes.end(), entry.begin() + static_cast<long>(12 + 9 * s));
  }
  return entry;
}

inline Bytes Table(const std::vector<Bytes>& entries, int count = -1) {
  Bytes payload = {static_cast<uint8_t>(count < 0 ? entries.size() : static_cast<size_t>(count))};
  for (const Bytes& entry : entries) payload.insert(payload.end(), entry.begin(), entry.end());
  return payload;
}

// A process report: code, attribute, beans B, total seconds T, remaining seconds R, mode.
inline Bytes Report(int code, int attribute, int beans, int total, int remaining, int mode) {
  return Cat({Le(code, 4), Le(attribute, 1), Le(beans, 2), Le(total, 4), Le(remaining, 4), Le(0, 1), Le(mode, 1)});
}

// A quote naming the beans the level needs.
inline Bytes Quote(int beans) { return Cat({Le(0, 5), Le(0, 2), Le(beans, 2)}); }

// A removal answer: the mechro, the attribute, its new level and the removals left.
inline Bytes Removal(int code, int attribute, int level, int removalsLeft) {
  return Cat({Le(4242, 4), Le(code, 4), Le(attribute, 1), Le(level, 4), Le(removalsLeft, 4)});
}

// The text a control shows, without the line feed that ends a wrapped line.
inline std::u16string TextOf(const zyvUIComponent* control) {
  std::u16string text = control->m_strText.text != nullptr ? std::u16string(control->m_strText.text) : u"";
  while (!text.empty() && text.back() == u'\n') text.pop_back();
  return text;
}

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class FactoryBench : public ScreenBench {
 protected:
  using F = BeanFactoryScene;

  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    UserRecord& own = client_->Session().ownRecord.user;
    own.playerId = 4242;
    own.beans = 10000;
    own.status = 3;  // the player's level
    own.upgradesPerMechro = 5;
    own.upgradeRemovals = 2;
    own.profile.mechroIndex = 1;  // 12001 is equipped
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    host_.editWindow = edit_;
    host_.elapsed = 0.1f;
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    // The shared effect goes with the device.
    zyvActor::CloseCellShading();
    ScreenBench::TearDown();
  }
  // Opens the screen and runs its first frame, closing the limit notice it shows.
  void Open() {
    screen = static_cast<BeanFactoryScene*>(CreateBeanFactoryScene());
    ASSERT_NE(screen, nullptr);
    Frame();
    ASSERT_TRUE(screen->dialogOpen);
    screen->HideMessage();
  }
  void Frame(float dt = 0.1f) {
    host_.elapsed = dt;
    ASSERT_TRUE(RunFrame(screen));
  }
  void Receive(int id, const Bytes& payload) {
    Inject(NET_GAME, id, payload);
    Frame();
  }
  int Send(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return screen->OnEvent(&event);
  }
  static void Centre(const zyvUIComponent* control, float* x, float* y) {
    *x = control->m_fX + control->m_fWidth / 2;
    *y = control->m_fY + control->m_fHeight / 2;
  }
  int Press(size_t index) {
    float x, y;
    Centre(screen->Control(index), &x, &y);
    return Send(WM_LBUTTONDOWN, x, y);
  }
  int Release(size_t index) {
    float x, y;
    Centre(screen->Control(index), &x, &y);
    return Send(WM_LBUTTONUP, x, y);
  }
  int Move(size_t index) {
    float x, y;
    Centre(screen->Control(index), &x, &y);
    return Send(WM_MOUSEMOVE, x, y);
  }
  void Click(size_t index) {
    Move(index);
    Press(index);
    Release(index);
  }
  // The message box's text, empty when it is closed; the box is closed after reading.
  std::u16string TakeMessage() {
    if (!screen->dialogOpen) return u"";
    std::u16string text = TextOf(screen->messageText);
    screen->HideMessage();
    return text;
  }
  // Types into the hidden edit window and presses the bean panel's OK.
  void LoadBeans(const char16_t* typed) {
    SetWindowTextW(edit_, typed);
    Click(F::kBeanOk);
  }
  // The factory's requests the game server received since the last call, waiting for a
  // quit request sent as the marker that all of them arrived.
  std::vector<FramedPacket> FactoryRequests() {
    client_->Room().SendQuit();
    ++markers_;
    std::vector<FramedPacket> factory;
    WaitUntil([&] {
      int quits = 0;
      for (const FramedPacket& p : servers_[NET_GAME].Packets()) quits += p.id == MSG_QUIT;
      return quits >= markers_;
    });
    for (const FramedPacket& p : servers_[NET_GAME].Packets())
      if ((p.id >= 9401 && p.id <= 9406) || p.id == 9421 || p.id == 8302) factory.push_back(p);
    factory.erase(factory.begin(), factory.begin() + static_cast<long>(std::min(seen_, factory.size())));
    seen_ += factory.size();
    return factory;
  }
  // The strips as "mm:ss beans".
  std::string Strips() const {
    char text[32];
    snprintf(text, sizeof(text), "%02u:%02u %03u", static_cast<unsigned>(screen->m_nMinutesShown),
             static_cast<unsigned>(screen->m_nSecondsShown), static_cast<unsigned>(screen->m_nBeansShown));
    return text;
  }

  BeanFactoryScene* screen = nullptr;
  HWND edit_ = nullptr;
  int markers_ = 0;
  size_t seen_ = 0;
};
