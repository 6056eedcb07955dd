// The upload's request sent on its own thread against a loopback server: the answer's
// status read once the send ends, and a server that never answers let go by closing the
// request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/photoupload.h"
#include "httptestserver.h"

namespace {

// A request on the loopback server, under a root of its own.
struct UploadRequest {
  explicit UploadRequest(const HttpTestServer& server) {
    root = InternetOpenA(kPhotoUploadAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    connection = InternetConnectA(root, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "", "",
                                  INTERNET_SERVICE_HTTP, 0, 0);
    request = HttpOpenRequestA(connection, "POST", kPhotoUploadObject, "HTTP/1.0", "", nullptr, 0, 0);
  }
  ~UploadRequest() { InternetCloseHandle(root); }
  HINTERNET root, connection, request;
};

// The sender's result once it is no longer sending (a generous bound).
PhotoUploadSender::Outcome Ended(const PhotoUploadSender& sender) {
  for (int round = 0; round < 3000 && sender.Result() == PhotoUploadSender::kSending; ++round) Sleep(10);
  return sender.Result();
}

TEST(PhotoUploadSender, TheAnswersStatusDecidesOnceTheSendEnds) {
  const struct {
    int status;
    PhotoUploadSender::Outcome outcome;
  } cases[] = {{200, PhotoUploadSender::kAccepted},
               {204, PhotoUploadSender::kAccepted},
               {302, PhotoUploadSender::kRefused},
               {500, PhotoUploadSender::kRefused}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    HttpTestServer server;
    server.SetReply(kPhotoUploadObject, HttpTestReply::Text("", c.status, "Status"));
    UploadRequest open(server);
    PhotoUploadSender sender;
    EXPECT_EQ(sender.Result(), PhotoUploadSender::kNotStarted);
    ASSERT_EQ(sender.Start(open.request, std::vector<BYTE>{'p', 'i', 'c'}), 1);
    EXPECT_EQ(sender.Start(open.request, std::vector<BYTE>{'x'}), 0) << "once only";
    EXPECT_EQ(Ended(sender), c.outcome);
    sender.Wait();
    std::vector<HttpTestRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "pic");
  }
}

TEST(PhotoUploadSender, ClosingTheRequestLetsASendToASilentServerGo) {
  HttpTestServer server;
  server.SetReply(kPhotoUploadObject, HttpTestReply::Silent());
  UploadRequest open(server);
  PhotoUploadSender sender;
  ASSERT_EQ(sender.Start(open.request, std::vector<BYTE>{'p'}), 1);
  for (int round = 0; round < 3000 && server.Requests().empty(); ++round) Sleep(10);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(sender.Result(), PhotoUploadSender::kSending);
  EXPECT_TRUE(InternetCloseHandle(open.request));
  sender.Wait();
  EXPECT_EQ(sender.Result(), PhotoUploadSender::kRefused);
}

}  // namespace
