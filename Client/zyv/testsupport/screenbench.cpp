#include "testsupport/screenbench.h"

#include "frontend/messengerhost.h"
#include "net/messagelist.h"
#include "net/msglogin.h"
#include "shell/widestring.h"
#include "shell/zyvactor.h"
#include "vyr.h"

namespace {

// The command id the application gives the box that shows a failure text.
const int kFailureCommand = 100;

}  // namespace

int FieldHost::ChangeModule(int id, int delete_old) {
  changes.emplace_back(id, delete_old);
  return changeResult;
}

FontResource* FieldHost::VerdanaFont(int height) {
  switch (height) {
    case 11:
      return verdana11;
    case 12:
      return verdana12;
    case 13:
      return verdana13;
    default:
      return nullptr;
  }
}

int FieldHost::SplitTextAtWidth(WideString& text, int, int, WideString& rest) {
  const int length = static_cast<int>(text.GetLength());
  if (splitAfter < 0 || length <= splitAfter) return 0;
  rest = text.Right(static_cast<DWORD>(length - splitAfter));
  text = text.Left(static_cast<DWORD>(splitAfter));
  return 1;
}

FontResource* FieldHost::FontAt(const std::vector<FontResource*>& fonts, int index) {
  return index >= 0 && static_cast<size_t>(index) < fonts.size() ? fonts[index] : nullptr;
}

void ScreenBench::SetUp() {
  ClientBench::SetUp();
  if (HasFatalFailure()) return;
  ConnectAll();
  g_pGameClient = client_.get();
  ASSERT_TRUE(VYRCreate(0));
  ASSERT_TRUE(VYRCreateWindowFrame(u"screen test", 1, 1024, 768, nullptr, nullptr, 0));
  ASSERT_TRUE(VYRCreateDevice(32));
  SetScreenHost(&host_);
  // The screens carry the front-end's messenger window, as in the program.
  SetMessengerMaker(MakeEmbeddedMessenger);
}

void ScreenBench::TearDown() {
  SetMessengerMaker(nullptr);
  SetScreenHost(nullptr);
  // The shared cell-shading effect belongs to this device: the next test's device must
  // load its own, not draw with the closed one.
  zyvActor::CloseCellShading();
  VYRClose();
  g_pGameClient = nullptr;
  ClientBench::TearDown();
}

int ScreenBench::RunFrame(Module* screen) {
  const int code = client_->ProcessMessages();
  if (const WCHAR* failure = client_->TakeFailureNotice()) screen->ShowMessage(failure, 1, kFailureCommand);
  if (code != 0 && code != -1) screen->OnNetEvent(code);
  if (!screen->Update()) return 0;
  if (!VYRBeginRender()) return 0;
  const int drawn = screen->Render();
  return VYREndRender() && drawn;
}

std::vector<FramedPacket> ScreenBench::Sent() {
  client_->Login().SendHeartbeat();
  std::vector<FramedPacket> got;
  for (size_t want = 1; want < 100; ++want) {
    got = Received(NET_GAME, want);
    if (!got.empty() && got.back().id == MSG_HEARTBEAT) break;
  }
  servers_[NET_GAME].ClearReceived();
  if (!got.empty()) got.pop_back();
  return got;
}

std::vector<int> ScreenBench::Ids(const std::vector<FramedPacket>& packets) {
  std::vector<int> ids;
  for (const FramedPacket& packet : packets) ids.push_back(packet.id);
  return ids;
}
