// The avatar picture screen on the screens' bench against a loopback picture server:
// the body's bytes as the server receives them, the answer's status deciding between the
// inventory and one failure box, servers that never answer or never end, the picture's file name kept inside its
// folder, and the JPEG of the framed area.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "d3d9.h"
#include "frontend/photoupload.h"
#include "frontend/zyvwebpicture.h"
#include "httptestserver.h"
#include "jpeg_reader.h"
#include "net/loginserver.h"
#include "scratch_folder.h"
#include "shell/module.h"
#include "shell/photopartflags.h"
#include "testsupport/screenbench.h"

namespace {

const char kBoundary[] = "-----------------------------7d13a23b368";

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string HeaderOf(const HttpTestRequest& request, const std::string& name) {
  for (const auto& header : request.headers)
    if (header.first == name) return header.second;
  return "<none>";
}

class WebPictureTest : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    host_.photoParts = &flags_;
    UsePictureServer(server_.Port());
  }
  void TearDown() override {
    if (scene_ != nullptr) scene_->Release();
    scene_ = nullptr;
    shots_.reset();
    SetPictureServerSettings(DefaultPictureServerSettings());
    ScreenBench::TearDown();
  }

  // Makes the screen in the game folder (its pictures), then works in a scratch folder
  // of its own, where the picture lands.
  void Open(const char* account) {
    strcpy(client_->Session().ownRecord.user.accountName, account);
    scene_ = static_cast<AvatarPhotoScene*>(CreateAvatarPhotoScene());
    ASSERT_NE(scene_, nullptr);
    shots_ = std::make_unique<ScratchFolder>(ScratchFolder::kEnter);
  }
  void Event(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    scene_->OnEvent(&event);
  }
  void Click(const zyvUIComponent* control) {
    const float x = control->m_fX + control->m_fWidth / 2, y = control->m_fY + control->m_fHeight / 2;
    Event(WM_MOUSEMOVE, x, y);
    Event(WM_LBUTTONDOWN, x, y);
    Event(WM_LBUTTONUP, x, y);
  }
  // Frames until the upload has ended one way or the other, the send's thread given
  // time between them (a generous bound).
  void RunUpload() {
    for (int frame = 0; frame < 3000; ++frame) {
      ASSERT_TRUE(RunFrame(scene_));
      if (scene_->m_nUploadState == AvatarPhotoScene::kUploadLeft ||
          scene_->m_nUploadState == AvatarPhotoScene::kUploadFailed)
        return;
      if (scene_->m_nUploadState == AvatarPhotoScene::kUploadSend) Sleep(10);
    }
    FAIL() << "the upload neither ended nor failed: state " << scene_->m_nUploadState;
  }
  // Frames until the request is out and the server holds it.
  void RunUntilTheServerHasTheRequest(const HttpTestServer& server) {
    for (int frame = 0; frame < 3000 && server.Requests().empty(); ++frame) {
      ASSERT_TRUE(RunFrame(scene_));
      if (scene_->m_nUploadState == AvatarPhotoScene::kUploadSend) Sleep(10);
    }
    ASSERT_EQ(server.Requests().size(), 1u);
  }
  std::u16string ShownText() const {
    std::u16string shown(scene_->messageText->m_strText.text);
    shown.erase(std::remove(shown.begin(), shown.end(), u'\n'), shown.end());
    return shown;
  }
  // The item list requests (type 1, page 0, five a page) the game server received,
  // waiting a while for `expected` of them.
  int ItemListRequests(int expected) {
    int count = 0;
    for (int round = 0; round < 250 && count < expected; ++round) {
      if (round > 0) Sleep(20);
      count = 0;
      for (const FramedPacket& packet : Received(NET_GAME, 0))
        if (packet.id == MSG_ITEM_LIST_REQ) {
          EXPECT_EQ(packet.payload, (Bytes{1, 0, 5}));
          ++count;
        }
    }
    return count;
  }
  // Points the screen at a picture server on `port`.
  static void UsePictureServer(int port) {
    PictureServerSettings settings = DefaultPictureServerSettings();
    settings.port = static_cast<WORD>(port);
    SetPictureServerSettings(settings);
  }
  void Close() {
    scene_->Release();
    scene_ = nullptr;
    shots_.reset();
    host_.changes.clear();
  }

  HttpTestServer server_;
  PhotoPartFlags flags_;
  AvatarPhotoScene* scene_ = nullptr;
  std::unique_ptr<ScratchFolder> shots_;
};

TEST_F(WebPictureTest, AnAcceptedUploadSendsHeadPictureAndTailThenOpensTheInventory) {
  struct Case {
    const char* name;
    const char* account;    // as the server sent it (system code page)
    const char* file_name;  // the picture's name on disk (UTF-8)
    const char* path_name;  // the same in the body (system code page)
  };
  const Case cases[] = {
      {"plain", "Hero", "Hero.jpg", "Hero.jpg"},
      {"outside ASCII", "\xC7\xD1\xB1\xDB", "\xED\x95\x9C\xEA\xB8\x80.jpg", "\xC7\xD1\xB1\xDB.jpg"},
      {"separators and a drive colon", "..\\..\\C:x/y", "....Cxy.jpg", "....Cxy.jpg"},
  };
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server;
    server.SetReply("/avatar/avatarupload.aspx", HttpTestReply::Text("ok"));
    UsePictureServer(server.Port());
    Open(c.account);
    Click(scene_->Control(AvatarPhotoScene::kSendButton));
    // Once started, a second send and a cancel are not heard.
    Click(scene_->Control(AvatarPhotoScene::kSendButton));
    Click(scene_->Control(AvatarPhotoScene::kCancelButton));
    EXPECT_TRUE(scene_->Control(AvatarPhotoScene::kProgressBar)->IsVisible());
    RunUpload();
    ASSERT_EQ(scene_->m_nUploadState, AvatarPhotoScene::kUploadLeft);
    EXPECT_FLOAT_EQ(scene_->m_fProgress, 1.0f);

    // The picture is in the shot folder, under the account's name.
    const std::string picture = FileBytes(shots_->path() + "/ScreenShot/" + c.file_name);
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shots_->path()), {}), 1) << "nothing beside it";

    std::vector<HttpTestRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const HttpTestRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/avatar/avatarupload.aspx");
    EXPECT_EQ(HeaderOf(request, "content-type"), std::string("multipart/form-data; boundary=") + (kBoundary + 2));
    EXPECT_EQ(HeaderOf(request, "user-agent"), "DIVud");
    EXPECT_EQ(HeaderOf(request, "accept"), "text/*");
    char folder[512];
    ASSERT_GT(GetCurrentDirectoryA(sizeof folder, folder), 0u);
    const std::string head = std::string("\r\n") + kBoundary +
                             "\r\nContent-Disposition: form-data; name=\"upfile1\"; filename=\"" + folder +
                             "\\ScreenShot\\" + c.path_name + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
    const std::string tail = std::string("\r\n\r\n") + kBoundary + "--\r\n";
    EXPECT_EQ(request.body.size(), head.size() + picture.size() + tail.size());
    EXPECT_EQ(request.body, head + picture + tail);

    EXPECT_EQ(ItemListRequests(++sent), sent);
    ASSERT_EQ(host_.changes.size(), 1u);
    EXPECT_EQ(host_.changes[0], std::make_pair(static_cast<int>(MODULE_INVENTORY), 1));
    EXPECT_TRUE(scene_->m_Body.empty() && scene_->m_SendCopy.empty());
    EXPECT_EQ(scene_->m_hInternet, nullptr);
    Close();
  }
}

TEST_F(WebPictureTest, AFailedUploadShowsOneBoxUntilItsConfirmationOpensTheInventory) {
  const std::u16string kNotSent = u"사진 전송이 실패 되었습니다.  네트워크 연결 상태를 확인 후 다시 시도 하세요!";
  const std::u16string kNoPicture = u"사진이 찍히지 않았습니다.\n \n 잠시 후 다시 시도 하세요!";
  struct Case {
    const char* name;
    int status;    // 0: no server listens
    bool blocked;  // a file stands where the shot folder goes
    const std::u16string& text;
    size_t requests;
  };
  const Case cases[] = {{"refused", 500, false, kNotSent, 1},
                        {"not found", 404, false, kNotSent, 1},
                        {"no server", 0, false, kNotSent, 0},
                        {"no picture", 200, true, kNoPicture, 0}};
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<HttpTestServer> server;
    int port;
    if (c.status != 0) {
      server = std::make_unique<HttpTestServer>();
      server->SetReply("/avatar/avatarupload.aspx", HttpTestReply::Text("no", c.status, "No"));
      port = server->Port();
    } else {
      HttpTestServer gone;
      port = gone.Port();
    }
    UsePictureServer(port);
    Open("Hero");
    if (c.blocked) shots_->Write("ScreenShot", "not a folder");
    Click(scene_->Control(AvatarPhotoScene::kSendButton));
    RunUpload();
    ASSERT_EQ(scene_->m_nUploadState, AvatarPhotoScene::kUploadFailed);
    // Further frames behind the open box try nothing again.
    for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(RunFrame(scene_));
    if (server != nullptr) {
      EXPECT_EQ(server->Requests().size(), c.requests);
    }
    EXPECT_EQ(scene_->m_nUploadState, AvatarPhotoScene::kUploadFailed);
    EXPECT_TRUE(scene_->messagePanel->IsVisible());
    std::u16string expected = c.text;
    expected.erase(std::remove(expected.begin(), expected.end(), u'\n'), expected.end());
    EXPECT_EQ(ShownText(), expected);
    EXPECT_TRUE(scene_->m_Body.empty() && scene_->m_SendCopy.empty());
    EXPECT_EQ(scene_->m_hRequest, nullptr);
    EXPECT_EQ(scene_->m_hConnect, nullptr);
    EXPECT_EQ(scene_->m_hInternet, nullptr);
    EXPECT_TRUE(host_.changes.empty());

    Click(scene_->okButton);
    EXPECT_EQ(ItemListRequests(++sent), sent);
    ASSERT_EQ(host_.changes.size(), 1u);
    EXPECT_EQ(host_.changes[0].first, MODULE_INVENTORY);
    Close();
  }
}

// A server that never answers or answers a byte at a time holds no frame: the frames go
// on while the request waits, and the upload gives up after its time with the send's
// failure box. An endless answer fails the send by itself.
TEST_F(WebPictureTest, ASlowOrEndlessServerNeverHoldsAFrameAndTheSendGivesUpInTime) {
  const std::u16string kNotSent = u"사진 전송이 실패 되었습니다.  네트워크 연결 상태를 확인 후 다시 시도 하세요!";
  const struct {
    const char* name;
    HttpTestReply reply;
    bool waits;  // until the upload gives up
  } cases[] = {{"no answer", HttpTestReply::Silent(), true},
               {"a byte at a time", HttpTestReply::Trickle(std::chrono::milliseconds(300)), true},
               {"endless", HttpTestReply::Unbounded(512), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server;
    server.SetReply("/avatar/avatarupload.aspx", c.reply);
    UsePictureServer(server.Port());
    Open("Hero");
    Click(scene_->Control(AvatarPhotoScene::kSendButton));
    if (c.waits) {
      RunUntilTheServerHasTheRequest(server);
      host_.elapsed = 1.0f;
      for (int second = 0; second < static_cast<int>(AvatarPhotoScene::kSendSeconds); ++second) {
        ASSERT_TRUE(RunFrame(scene_));
        ASSERT_EQ(scene_->m_nUploadState, AvatarPhotoScene::kUploadSend) << second << " s";
      }
      ASSERT_TRUE(RunFrame(scene_));
      host_.elapsed = 0;
    } else {
      RunUpload();
    }
    ASSERT_EQ(scene_->m_nUploadState, AvatarPhotoScene::kUploadFailed);
    EXPECT_TRUE(scene_->messagePanel->IsVisible());
    EXPECT_EQ(ShownText(), kNotSent);
    EXPECT_EQ(scene_->m_hRequest, nullptr);
    Click(scene_->okButton);
    ASSERT_EQ(host_.changes.size(), 1u);
    EXPECT_EQ(host_.changes[0].first, MODULE_INVENTORY);
    Close();
  }
}

TEST_F(WebPictureTest, CancelOpensTheInventoryWithoutAPicture) {
  Open("Hero");
  Click(scene_->Control(AvatarPhotoScene::kCancelButton));
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(RunFrame(scene_));
  EXPECT_EQ(ItemListRequests(1), 1);
  ASSERT_EQ(host_.changes.size(), 1u);
  EXPECT_EQ(host_.changes[0].first, MODULE_INVENTORY);
  EXPECT_EQ(scene_->hideBars, 0) << "the common bars come back";
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_FALSE(std::filesystem::exists(shots_->path() + "/ScreenShot"));
}

// The part values choose the models; the screen clears them when it goes.
TEST_F(WebPictureTest, BagAndGogglesAreLoadedOnlyWhenNamedAndTheValuesAreClearedAtUnload) {
  struct Case {
    const char* name;
    INT flags[5];  // mechro, bag, avatar, goggle, helmet
    bool bag, goggle;
  };
  const Case cases[] = {
      {"bare", {0, 0, 0, 0, 0}, false, false},
      {"dressed", {0, 1, 0, 1, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memcpy(flags_.flags, c.flags, sizeof(flags_.flags));
    Open("Hero");
    EXPECT_NE(scene_->m_pBody->Model(), nullptr);
    EXPECT_NE(scene_->m_pAvatar->Model(), nullptr);
    EXPECT_EQ(scene_->m_pBag->Model() != nullptr, c.bag);
    EXPECT_EQ(scene_->m_pGoggle->Model() != nullptr, c.goggle);
    ASSERT_TRUE(RunFrame(scene_));
    Close();
    for (INT value : flags_.flags) EXPECT_EQ(value, 0);
  }
}

TEST(PhotoUpload, TheFileNameValueAndTheAccountNameKeepToTheirPlaces) {
  EXPECT_EQ(PhotoUploadHead("C:\\shots\\a\"b\r\nc.jpg"),
            std::string("\r\n") + kBoundary +
                "\r\nContent-Disposition: form-data; name=\"upfile1\"; filename=\"C:\\shots\\abc.jpg\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n");
  struct Case {
    const char* account;
    const char* stem;
  } cases[] = {
      {"Hero", "Hero"},
      {"..\\..\\Windows\\x", "....Windowsx"},
      {"../up", "..up"},
      {"C:name", "Cname"},
      {"a*b?c\"d<e>f|g", "abcdefg"},
      {"tab\there\r\n", "tabhere"},
      {"\xC7\xD1\xB1\xDB", "\xC7\xD1\xB1\xDB"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PhotoFileStem(c.account), c.stem) << c.account;
}

// The framed area of a known frame: four colours in its quadrants, another outside.
TEST_F(WebPictureTest, ThePictureIsTheFramedAreaOfTheFrame) {
  Open("Hero");
  IDirect3DDevice9* device = VYRGetDeviceInterface();
  ASSERT_NE(device, nullptr);
  const RECT& area = AvatarPhotoScene::kPhotoArea;
  const LONG mid_x = (area.left + area.right) / 2, mid_y = (area.top + area.bottom) / 2;
  const D3DCOLOR outside = 0xFF000000u, colours[4] = {0xFFE02020u, 0xFF20C040u, 0xFF2040E0u, 0xFFE0E020u};
  const D3DRECT quadrants[4] = {{area.left, area.top, mid_x, mid_y},
                                {mid_x, area.top, area.right, mid_y},
                                {area.left, mid_y, mid_x, area.bottom},
                                {mid_x, mid_y, area.right, area.bottom}};
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, outside, 1.0f, 0), D3D_OK);
  for (int q = 0; q < 4; ++q) ASSERT_EQ(device->Clear(1, &quadrants[q], D3DCLEAR_TARGET, colours[q], 1.0f, 0), D3D_OK);

  ASSERT_EQ(scene_->CapturePhoto(), 1);
  JpegPicture jpeg = ReadJpegFile(shots_->path() + "/ScreenShot/Hero.jpg");
  ASSERT_TRUE(jpeg.ok);
  EXPECT_EQ(jpeg.width, 244u);
  EXPECT_EQ(jpeg.height, 256u);
  // Inside each quadrant, and at the picture's corners (no outside colour there).
  const unsigned points[][3] = {{61, 64, 0}, {183, 64, 1}, {61, 192, 2}, {183, 192, 3},
                                {1, 1, 0},   {242, 1, 1},  {1, 254, 2},  {242, 254, 3}};
  for (const auto& point : points) {
    const uint32_t got = jpeg.At(point[0], point[1]), want = colours[point[2]];
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF), static_cast<int>(want >> shift & 0xFF), 24)
          << point[0] << ", " << point[1] << ": " << std::hex << got;
  }
}

}  // namespace
