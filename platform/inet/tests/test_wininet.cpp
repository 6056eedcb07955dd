// WinINet handles against the loopback test server: a POST as the avatar upload makes
// it, reading the answer, failures and handle checks, a send closed from another thread,
// and the limit on the answer kept.
#include <gtest/gtest.h>
#include <wininet.h>

#include <string>
#include <thread>

#include "httptestserver.h"
#include "inet/bxinet.h"
#include "testcertificate.h"

namespace {

// Header names are compared without regard to case, and the first match wins. The placeholder lets
// a check tell an absent header from one with an empty value.
std::string HeaderOf(const HttpTestRequest& request, const std::string& name) {
  for (const auto& header : request.headers)
    if (_stricmp(header.first.c_str(), name.c_str()) == 0) return header.second;
  return "<none>";
}

TEST(WinInet, PostsTheBodyWithTheAddedHeadersAndReadsTheAnswer) {
  HttpTestServer server;
  server.SetReply("/avatar/avatarupload.aspx", HttpTestReply::Text("stored"));
  HINTERNET root = InternetOpenW(u"ZyvImageUpload", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_NE(root, nullptr);
  HINTERNET connection = InternetConnectW(root, u"127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), u"", u"",
                                          INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(connection, nullptr);
  HINTERNET request = HttpOpenRequestW(connection, u"POST", u"/avatar/avatarupload.aspx", u"HTTP/1.0", u"", nullptr,
                                       INTERNET_FLAG_KEEP_CONNECTION, 0);
  ASSERT_NE(request, nullptr);
  // A length of -1 stands for a NUL-terminated block; each header in it ends with CRLF. The
  // headers stay with the request, so the send below passes none.
  ASSERT_TRUE(HttpAddRequestHeadersW(request,
                                     u"Accept: text/*\r\nContent-Type: multipart/form-data; boundary=xyz\r\n"
                                     u"User-Agent: DIVud\r\n",
                                     static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD));
  std::string body = "--xyz\r\npicture bytes\r\n--xyz--\r\n";
  // The body parameter is a pointer to non-const data, so the address comes from a std::string and
  // not from a literal.
  ASSERT_TRUE(HttpSendRequestW(request, nullptr, 0, &body[0], static_cast<DWORD>(body.size())));

  std::string answer;
  char buffer[4];
  // Starts at 1 only to enter the loop. The end of the answer is a successful read of zero bytes:
  // "stored" takes at least two reads of the 4-byte buffer and one more that finds nothing.
  for (DWORD read = 1; read > 0;) {
    ASSERT_TRUE(InternetReadFile(request, buffer, sizeof buffer, &read));
    answer.append(buffer, read);
  }
  EXPECT_EQ(answer, "stored");

  std::vector<HttpTestRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/avatar/avatarupload.aspx");
  EXPECT_EQ(HeaderOf(requests[0], "Accept"), "text/*");
  EXPECT_EQ(HeaderOf(requests[0], "Content-Type"), "multipart/form-data; boundary=xyz");
  EXPECT_EQ(HeaderOf(requests[0], "User-Agent"), "DIVud");
  // No such header was added by hand; it is derived from the length given to the send.
  EXPECT_EQ(HeaderOf(requests[0], "Content-Length"), std::to_string(body.size()));
  EXPECT_EQ(requests[0].body, body);

  // The root takes the handles under it along.
  EXPECT_TRUE(InternetCloseHandle(root));
  // The handles under the root are closed with it, so using or closing them afterwards fails
  // instead of reaching a dead object.
  DWORD read = 0;
  EXPECT_FALSE(InternetReadFile(request, buffer, sizeof buffer, &read));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(InternetCloseHandle(connection));
}

// The upload as the game makes it: 8-bit forms, a body with every byte value, and the
// answer's status read back in both of its forms.
TEST(WinInet, EightBitFormsSendTheBodyAndReportTheStatus) {
  struct Case {
    const char* name;
    int status;
    const char* reason;
  };
  const Case cases[] = {{"accepted", 200, "OK"}, {"refused", 500, "Internal Server Error"}, {"missing", 404, "Nope"}};
  std::string body = "\r\n--7d13a23b368\r\nfilename=\"C:\\\xC7\xD1\\a.jpg\"\r\n\r\n";
  // The values include 0, so the body has to travel by its length; treated as a string it would be
  // cut at the first NUL.
  for (int value = 0; value < 256; ++value) body += static_cast<char>(value);
  body += "\r\n--7d13a23b368--\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, so that its list of requests starts empty and must hold exactly
    // one at the end.
    HttpTestServer server;
    server.SetReply("/avatar/avatarupload.aspx", HttpTestReply::Text("", c.status, c.reason));
    HINTERNET root = InternetOpenA("ZyvImageUpload", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(root, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), "", "",
                                            INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "POST", "/avatar/avatarupload.aspx", "HTTP/1.0", "", nullptr,
                                         INTERNET_FLAG_KEEP_CONNECTION, 0);
    ASSERT_NE(request, nullptr);
    DWORD status = 0, length = sizeof status;
    // Before the send there is no status to report: the handle is of the right kind but in the
    // wrong state, which has an error of its own.
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);

    const char headers[] = "Accept: text/*\r\nContent-Type: multipart/form-data; boundary=7d13a23b368\r\n";
    ASSERT_TRUE(HttpAddRequestHeadersA(request, headers, static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD));
    // Here the header length is explicit: "User-Agent: " is 12 characters, "DIVud" 5 and the CRLF
    // 2, which makes 19 without the NUL.
    ASSERT_TRUE(HttpSendRequestA(request, "User-Agent: DIVud\r\n", 19, &body[0], static_cast<DWORD>(body.size())));

    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
    EXPECT_EQ(status, static_cast<DWORD>(c.status));
    EXPECT_EQ(length, sizeof(DWORD));
    char text[8];
    length = 3;  // no room for the NUL
    EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // On failure the length becomes the size needed, with the NUL: 4 for a three-digit status. The
    // next call passes that very value as its buffer size, and on success gets back 3, the length
    // without the NUL.
    EXPECT_EQ(length, 4u);
    ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE, text, &length, nullptr));
    EXPECT_EQ(std::string(text), std::to_string(c.status));
    EXPECT_EQ(length, 3u);
    EXPECT_FALSE(HttpQueryInfoA(request, 5u /* content length */, text, &length, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
    EXPECT_TRUE(InternetCloseHandle(root));

    std::vector<HttpTestRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(HeaderOf(requests[0], "User-Agent"), "DIVud");
    EXPECT_EQ(HeaderOf(requests[0], "Content-Type"), "multipart/form-data; boundary=7d13a23b368");
  }
}

// A body of many reads over HTTP/1.1, where the client may first ask leave to send it.
TEST(WinInet, ALargeBodyArrivesWhole) {
  HttpTestServer server;
  server.SetReply("/upload", HttpTestReply::Text("", 201, "Created"));
  // The odd 7 bytes keep the size, 3145735, from being a multiple of a usual block size, so the
  // last piece is a short one.
  std::string body(3 * 1024 * 1024 + 7, '\0');
  // The first term repeats every 256 bytes; the second shifts the pattern by one every 4096.
  // Offset 0 holds 0 and offset 4096 holds 1, so a lost or swapped block of 4096 bytes shows in
  // the comparison.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + i / 4096);
  HINTERNET root = InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectA(root, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  // The null entry ends the list; the 8-bit form walks it to that point and converts each type.
  LPCSTR accept[] = {"text/*", nullptr};
  HINTERNET request = HttpOpenRequestA(connection, "POST", "/upload", nullptr, nullptr, accept, 0, 0);
  ASSERT_NE(request, nullptr);
  ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, &body[0], static_cast<DWORD>(body.size())));
  DWORD status = 0, length = sizeof status;
  ASSERT_TRUE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
  EXPECT_EQ(status, 201u);
  EXPECT_TRUE(InternetCloseHandle(root));
  std::vector<HttpTestRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both bodies of three megabytes on
  // failure; the sizes are enough to tell a cut body from a changed one.
  EXPECT_TRUE(requests[0].body == body) << requests[0].body.size() << " bytes of " << body.size();
}

TEST(WinInet, FailuresSetTheirErrors) {
  int closed_port;
  {
    HttpTestServer gone;
    // The server is gone once this block ends, which leaves a port number that nothing should be
    // listening on.
    closed_port = gone.Port();
  }
  BxInetOptions options;
  options.nConnectTimeoutMs = 5000;
  BxInetSetOptions(options);
  HINTERNET root = InternetOpenW(u"test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  HINTERNET connection = InternetConnectW(root, u"127.0.0.1", static_cast<INTERNET_PORT>(closed_port), u"", u"",
                                          INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestW(connection, u"POST", u"/x", nullptr, nullptr, nullptr, 0, 0);
  // Opening the three handles makes no connection, so all of this succeeds with a closed port; the
  // failure shows up at the send.
  ASSERT_NE(request, nullptr);
  char body[] = "x";
  EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, body, 1));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
  DWORD status = 0, length = sizeof status;
  // A failed send leaves the request without an answer, so the status query fails as it does
  // before a send.
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);

  // A handle of the wrong kind, or none, is refused.
  EXPECT_EQ(HttpOpenRequestW(root, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  EXPECT_EQ(InternetConnectW(nullptr, u"host", 80, u"", u"", INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(InternetCloseHandle(root));
}

TEST(WinInet, SecureRequestsNeedATrustedCertificate) {
  TestCertificate certificate;
  HttpTestServer server(certificate);
  server.SetReply("/avatar/avatarupload.aspx", HttpTestReply::Text("stored"));
  struct Case {
    const char* name;
    std::string trusted;  // CA file; empty for the system's certificates
    bool sent;
  };
  const Case cases[] = {
      {"trusted", certificate.CertificateFile(), true},
      {"unknown issuer", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BxInetOptions options;
    // Set before the handles are opened. The second case leaves the file empty and so falls back
    // on the system's certificates, which do not know the issuer of the test certificate.
    options.strCaFile = c.trusted;
    BxInetSetOptions(options);
    HINTERNET root = InternetOpenW(u"ZyvImageUpload", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectW(root, u"127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), u"", u"",
                                            INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestW(connection, u"POST", u"/avatar/avatarupload.aspx", u"HTTP/1.0", u"", nullptr,
                                         INTERNET_FLAG_SECURE, 0);
    char body[] = "picture";
    // The array includes the NUL, so one is taken off: 7 bytes of "picture" are sent.
    EXPECT_EQ(HttpSendRequestW(request, nullptr, 0, body, sizeof body - 1), c.sent ? TRUE : FALSE);
    if (!c.sent) {
      EXPECT_EQ(GetLastError(), ERROR_INTERNET_SEC_CERT_ERRORS);
    }
    EXPECT_TRUE(InternetCloseHandle(root));
  }
  // The options are shared by the whole process; without this the later tests would run with those
  // of the last case.
  BxInetSetOptions(BxInetOptions());
  // A refused certificate ends the connection before the request is sent.
  EXPECT_EQ(server.Requests().size(), 1u);
}

// A request to `path` on the loopback server, under a root of its own.
struct OpenRequest {
  // Results are not checked here, since a constructor has no way to end the test; a test that
  // depends on the request handle asserts on it itself.
  explicit OpenRequest(const HttpTestServer& server, LPCSTR path = "/upload") {
    root = InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    connection = InternetConnectA(root, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr, nullptr,
                                  INTERNET_SERVICE_HTTP, 0, 0);
    request = HttpOpenRequestA(connection, "POST", path, nullptr, nullptr, nullptr, 0, 0);
  }
  // Closing the root takes the connection and the request with it, and it also works when a test
  // has closed the request already.
  ~OpenRequest() { InternetCloseHandle(root); }
  HINTERNET root, connection, request;
};

// A server that never answers, or answers a byte at a time without end, holds a send
// until another thread closes the request: the send then fails as cancelled, and the
// handle is gone.
TEST(WinInet, ClosingARequestFromAnotherThreadCancelsItsSend) {
  const struct {
    const char* name;
    HttpTestReply reply;
  } cases[] = {{"no answer", HttpTestReply::Silent()},
               {"a byte at a time", HttpTestReply::Trickle(std::chrono::milliseconds(300))}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server;
    server.SetReply("/upload", c.reply);
    OpenRequest open(server);
    ASSERT_NE(open.request, nullptr);
    // Starts as TRUE so that the FALSE checked at the end can come only from the send itself.
    BOOL sent = TRUE;
    DWORD error = 0;
    char body[] = "picture";
    std::thread sender([&] {
      sent = HttpSendRequestA(open.request, nullptr, 0, body, sizeof body - 1);
      // The last error belongs to the thread that made the call, so it has to be fetched here and
      // carried out in a variable.
      error = GetLastError();
    });
    // Waits up to 1000 rounds of 10 ms, about ten seconds, for the server to record the request.
    // Closing earlier could hit a send that has not begun, which would be a different case.
    for (int round = 0; round < 1000 && server.Requests().empty(); ++round) Sleep(10);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(InternetCloseHandle(open.request));
    // The join comes before sent and error are read: it makes the sender's writes visible here,
    // and it shows that the close really released the blocked send.
    sender.join();
    EXPECT_FALSE(sent);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    DWORD status = 0, length = sizeof status;
    EXPECT_FALSE(
        HttpQueryInfoA(open.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
}

// The layer keeps an answer up to its limit; a longer one, an endless one included,
// fails the send instead of growing without end.
TEST(WinInet, AnAnswerLongerThanTheLimitFailsTheSend) {
  BxInetOptions options;
  options.nAnswerLimitBytes = 64 * 1024;
  BxInetSetOptions(options);
  const struct {
    const char* name;
    HttpTestReply reply;
    bool kept;
  } cases[] = {{"at the limit", HttpTestReply::Text(std::string(64 * 1024, 'a')), true},
               {"one byte more", HttpTestReply::Text(std::string(64 * 1024 + 1, 'b')), false},
               {"no length, far past it", HttpTestReply::Unbounded(256), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server;
    server.SetReply("/upload", c.reply);
    OpenRequest open(server);
    char body[] = "picture";
    // The send itself fails, not a later read, because the answer is taken in before the send
    // returns.
    ASSERT_EQ(HttpSendRequestA(open.request, nullptr, 0, body, sizeof body - 1), c.kept ? TRUE : FALSE);
    if (!c.kept) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
      continue;
    }
    // The buffer has 16 bytes more than the limit, so a read of exactly 65536 shows where the
    // answer ends and not where the buffer does.
    std::string answer(64 * 1024 + 16, '\0');
    DWORD read = 0;
    ASSERT_TRUE(InternetReadFile(open.request, &answer[0], static_cast<DWORD>(answer.size()), &read));
    EXPECT_EQ(read, 64u * 1024);
  }
  // Puts the defaults back, so that the small limit does not reach tests that run later in the
  // same process.
  BxInetSetOptions(BxInetOptions());
}

}  // namespace
