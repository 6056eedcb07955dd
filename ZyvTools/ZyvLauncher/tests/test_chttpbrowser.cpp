// The downloader against the loopback test server: replies of every shape, requests
// that fail or stall, one request at a time, redirects, and HTTPS verification. The
// tests poll the busy flag as the dialogs' timers do, running the calls posted to the
// thread between polls as the dialogs' message loop does.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "chttpbrowser.h"
#include "httptestserver.h"
#include "inet/bxinet.h"
#include "testcertificate.h"

namespace {

using Clock = std::chrono::steady_clock;

// Fetch copies the browser's state into this before a later request can replace it. An empty body
// has length 1, because the downloader counts the terminating NUL; "hello" gives 6. The expected
// size is 0 when the server announced none or no answer came, so 0 does not by itself mean an
// empty reply.
struct Reply {
  std::string body;  // without the terminating NUL
  int length;        // as the downloader counts it
  int expected;
  double seconds;
};

// These tests share the one CHTTPBrowser that GetSingleton hands out, so a test must leave it
// idle; SetUp stops the next test if a request is still running.
class HttpBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    browser_ = CHTTPBrowser::GetSingleton();
    ASSERT_NE(browser_, nullptr);
    ASSERT_EQ(browser_->IsBusy(), 0);
    // The options are set through a free function and outlast a test, so this undoes the CA file
    // that an HTTPS test may have set. Without it the outcome would depend on the order of the
    // tests.
    BxInetSetOptions(Options(""));
  }

  static BxInetOptions Options(const std::string& ca_file) {
    BxInetOptions options;
    // A second's stall ends a request; a connect may take a minute, so anything that
    // ends within half of that did not wait for a time-out, however busy the machine.
    options.nConnectTimeoutMs = 60000;
    options.nStallTimeoutSeconds = 1;
    options.strCaFile = ca_file;
    return options;
  }

  // Polls until the downloader is idle, as a window timer would.
  void WaitUntilIdle() {
    // The limit is twice the connect time-out, so even a request that waits out its full 60
    // seconds still ends by itself before the test gives up on it.
    Clock::time_point give_up = Clock::now() + std::chrono::seconds(120);
    while (browser_->IsBusy() && Clock::now() < give_up) {
      // Sleeping only when no posted call was run lets a queue of calls be worked off without a 5
      // ms gap after each one.
      if (BxRunThreadCalls() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(browser_->IsBusy(), 0) << "the request never ended";
  }

  // Turns the asynchronous download into one blocking call. It returns a value, so it uses EXPECT
  // checks: the fatal ASSERT forms compile only in functions that return void. The start must give
  // 1 even for an address that will fail, since such failures show in the reply and not in the
  // start.
  Reply Fetch(const std::string& url) {
    Clock::time_point start = Clock::now();
    EXPECT_EQ(StartHttpGet(browser_, url.c_str()), 1);
    WaitUntilIdle();
    Reply reply;
    reply.length = browser_->GetReplyLength();
    EXPECT_GE(reply.length, 1);
    EXPECT_EQ(browser_->GetReply()[reply.length - 1], '\0');
    // The length is passed explicitly so that NUL bytes inside a body survive: the four bytes of
    // the /binary case come back as four, where reading up to the first NUL would give none.
    reply.body.assign(browser_->GetReply(), static_cast<size_t>(reply.length - 1));
    reply.expected = browser_->GetExpectedSize();
    reply.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return reply;
  }

  // The server announces the sum of all the parts, including any it later holds back. The pause
  // lies between parts, which keeps a transfer running long enough to be watched.
  static HttpTestReply Parts(std::vector<std::string> parts, int pause_ms = 0) {
    HttpTestReply reply;
    reply.parts = std::move(parts);
    reply.pause = std::chrono::milliseconds(pause_ms);
    return reply;
  }

  CHTTPBrowser* browser_ = nullptr;
};

// ---- replies ----

TEST_F(HttpBrowserTest, HoldsTheWholeReplyWithItsAnnouncedSize) {
  // The first two replies make the announced size disagree with the body. Without a length the
  // expected size is 0 though 5 bytes arrive; with a chosen length of 100 it stays 100 though only
  // "short" comes, so the expected size is no measure of what was received.
  HttpTestServer server;
  HttpTestReply unannounced = HttpTestReply::Text("hello");
  unannounced.length = HttpTestReply::Length::kOmitted;
  HttpTestReply overannounced = HttpTestReply::Text("short");
  overannounced.length = HttpTestReply::Length::kChosen;
  overannounced.chosen_length = 100;
  struct Case {
    const char* path;
    HttpTestReply reply;
    std::string body;
    int expected;
  };
  // This must match, byte for byte, the page the test server sends for a path that has no reply
  // set.
  const std::string page_not_found = "<html><body><h1>The page cannot be found</h1></body></html>";
  const Case cases[] = {
      {"/note1.asp", HttpTestReply::Text("UP\nWelcome"), "UP\nWelcome", 10},
      {"/unannounced", unannounced, "hello", 0},
      {"/empty", HttpTestReply::Text(""), "", 0},
      {"/parts", Parts({"a,b,dir,", "0123456789abcdef\n", "last"}, 30), "a,b,dir,0123456789abcdef\nlast", 29},
      {"/binary", HttpTestReply::Text(std::string("\0a\xff\0", 4)), std::string("\0a\xff\0", 4), 4},
      // An error page is an ordinary reply; callers know it by its text.
      {"/missing", HttpTestReply(), page_not_found, static_cast<int>(page_not_found.size())},
      // A connection that closes early leaves what arrived.
      {"/overannounced", overannounced, "short", 100},
  };
  for (const Case& c : cases) {
    // The path is left unset so that the server answers with its own not-found page; the reply in
    // that row of the table is only a filler.
    if (std::string(c.path) != "/missing") server.SetReply(c.path, c.reply);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Reply reply = Fetch(server.Url(c.path));
    EXPECT_EQ(reply.body, c.body);
    EXPECT_EQ(reply.length, static_cast<int>(c.body.size()) + 1);
    EXPECT_EQ(reply.expected, c.expected);
  }
}

// The 48 parts hold 65536 to 65583 bytes, 3146856 in all, so the reply has to grow well past one
// read, and the part borders do not fall on multiples of 64 KiB.
TEST_F(HttpBrowserTest, ALargeBodyArrivesInOrder) {
  HttpTestServer server;
  std::vector<std::string> parts;
  std::string whole;
  for (int i = 0; i < 48; ++i) {
    std::string part(64 * 1024 + i, static_cast<char>('A' + i % 26));
    // The letters repeat after 26 parts, so parts 0 and 26 are both filled with 'A'; the index in
    // the first byte tells them apart if pieces are swapped. Part 0 also starts the body with a
    // NUL.
    part[0] = static_cast<char>(i);
    parts.push_back(part);
    whole += part;
  }
  server.SetReply("/Brallox.exe", Parts(parts));
  Reply reply = Fetch(server.Url("/Brallox.exe"));
  EXPECT_EQ(reply.expected, static_cast<int>(whole.size()));
  ASSERT_EQ(reply.body.size(), whole.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both 3 MB strings, as EXPECT_EQ
  // would.
  EXPECT_TRUE(reply.body == whole);
}

// The query must reach the server exactly as the caller encoded it: %40 is neither decoded to @
// nor encoded again to %2540. Replies are set by path alone, while the recorded target includes
// the query.
TEST_F(HttpBrowserTest, SendsAPlainGetOfTheWholeAddress) {
  HttpTestServer server;
  server.SetReply("/wendral1/LauncherLogin.aspx", HttpTestReply::Text("OK:0:"));
  Fetch(server.Url("/wendral1/LauncherLogin.aspx?svr=2&id=abcd&pwd=p%40ss"));
  std::vector<HttpTestRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/wendral1/LauncherLogin.aspx?svr=2&id=abcd&pwd=p%40ss");
}

TEST_F(HttpBrowserTest, LogsEachStepButNeverTheAddress) {
  HttpTestServer server;
  server.SetReply("/wendral1/LauncherProfile.aspx", HttpTestReply::Text("OK:token,1"));
  // Both streams are captured around the fetch alone, and both are searched below, so it does not
  // matter which of them a log line goes to.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Fetch(server.Url("/wendral1/LauncherProfile.aspx?svr=3&id=abcd&pwd=s3cretPass&char=Alpha"));
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("RequestCallback[15]\n"), std::string::npos) << "each call's line is ended";
  // The password stands for the query and the page name for the path; neither may appear in the
  // log, because login addresses carry the account's password.
  EXPECT_EQ((out + err).find("s3cretPass"), std::string::npos);
  EXPECT_EQ((out + err).find("LauncherProfile"), std::string::npos);
}

// ---- requests that fail ----

TEST_F(HttpBrowserTest, ARequestWithoutAnAnswerEndsWithAnEmptyReply) {
  HttpTestServer server;
  server.SetReply("/ok", HttpTestReply::Text("previous reply"));
  HttpTestReply drop;
  drop.behaviour = HttpTestReply::Behaviour::kDrop;
  server.SetReply("/drop", drop);
  int closed_port;
  {
    // The server takes a port and gives it up when the block ends. The number is then a valid port
    // with no listener, so the connection is refused at once.
    HttpTestServer gone;
    closed_port = gone.Port();
  }
  // The failures arise at different stages: on connecting, after the request, on the scheme, and
  // on reading the address. Callers see the same result for all four, an empty reply of length 1
  // with an expected size of 0.
  const std::string cases[] = {
      "http://127.0.0.1:" + std::to_string(closed_port) + "/note1.asp",  // nobody listens
      server.Url("/drop"),                                              // closed without a word
      "file:///etc/hostname",                                           // not a web address
      "http://",                                                        // not an address at all
  };
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    // A successful fetch comes before each failing one so that there is something to be left over:
    // a stale buffer would show up as length 15 instead of 1.
    ASSERT_EQ(Fetch(server.Url("/ok")).body, "previous reply");
    // The reply of the request before never passes for this one's.
    Reply reply = Fetch(url);
    EXPECT_EQ(reply.body, "");
    EXPECT_EQ(reply.length, 1);
    EXPECT_EQ(reply.expected, 0);
    EXPECT_LT(reply.seconds, 30.0) << "no time-out was waited for";
  }
}

TEST_F(HttpBrowserTest, AStalledServerIsGivenUpAfterTheTimeOut) {
  HttpTestServer server;
  HttpTestReply silent;
  silent.behaviour = HttpTestReply::Behaviour::kStall;
  server.SetReply("/silent", silent);
  HttpTestReply halfway = Parts({"partial", "never sent"});
  // One part goes out and then the connection stays open in silence. The announced size still
  // counts both parts, 7 + 10 = 17, so the test sees 7 bytes of an expected 17.
  halfway.stall_after_parts = 1;
  server.SetReply("/halfway", halfway);
  struct Case {
    const char* path;
    std::string body;
    int expected;
  };
  const Case cases[] = {
      {"/silent", "", 0},
      {"/halfway", "partial", 17},  // the reply so far is kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The time is bounded on both sides. At least 0.9 seconds shows that the 1 second stall limit
    // was really waited for, and less than 30 that the 60 second connect limit played no part.
    Reply reply = Fetch(server.Url(c.path));
    EXPECT_EQ(reply.body, c.body);
    EXPECT_EQ(reply.expected, c.expected);
    // The speed is averaged over the last few seconds, so a stall after data is
    // noticed a little later than one before it.
    EXPECT_GE(reply.seconds, 0.9);
    EXPECT_LT(reply.seconds, 30.0) << "the stall time-out ended it, not the connect time-out";
  }
}

TEST_F(HttpBrowserTest, ASecondRequestIsRefusedWhileOneRuns) {
  HttpTestServer server;
  // The 300 ms between the two parts keeps this request running while the second one is tried.
  server.SetReply("/slow", Parts({"first ", "reply"}, 300));
  server.SetReply("/other", HttpTestReply::Text("second reply"));

  ASSERT_EQ(StartHttpGet(browser_, server.Url("/slow").c_str()), 1);
  EXPECT_EQ(browser_->IsBusy(), 1);
  // A refused start returns 0 and leaves the running transfer and its reply alone. It is not
  // queued either: the server has seen only /slow once the browser is idle.
  EXPECT_EQ(StartHttpGet(browser_, server.Url("/other").c_str()), 0);
  WaitUntilIdle();

  EXPECT_STREQ(browser_->GetReply(), "first reply");
  std::vector<HttpTestRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/slow");
  // Once idle, the next request runs.
  EXPECT_EQ(Fetch(server.Url("/other")).body, "second reply");
}

// ---- redirects and HTTPS ----

TEST_F(HttpBrowserTest, FollowsRedirectsButNeverFromHttpsToPlainHttp) {
  TestCertificate certificate;
  HttpTestServer secure(certificate);
  HttpTestServer plain;
  // The secure server's certificate has to be accepted here. Otherwise the HTTPS fetch would end
  // at the handshake, and the test would pass without a redirect ever being met.
  BxInetSetOptions(Options(certificate.CertificateFile()));
  auto redirect = [](const std::string& location) {
    HttpTestReply reply = HttpTestReply::Text("moved", 302, "Found");
    reply.headers.emplace_back("Location", location);
    return reply;
  };
  // A relative location stays on the same server and is followed; the one below is a full plain
  // HTTP address given out by the HTTPS server.
  plain.SetReply("/old", redirect("/new"));
  plain.SetReply("/new", HttpTestReply::Text("new place"));
  secure.SetReply("/login", redirect(plain.Url("/capture")));

  EXPECT_EQ(Fetch(plain.Url("/old")).body, "new place");

  // The body is not looked at. What counts is that the plain server, which records every request
  // made to it, was not asked for /capture.
  Fetch(secure.Url("/login?pwd=s3cretPass"));
  for (const HttpTestRequest& request : plain.Requests()) EXPECT_NE(request.path, "/capture");
}

TEST_F(HttpBrowserTest, HttpsNeedsATrustedCertificateForTheHost) {
  TestCertificate for_loopback;
  // This certificate is later named as its own CA file, so its issuer is accepted and the host
  // name is the only thing left to refuse it for.
  TestCertificate for_other_host({"other.invalid"});
  struct Case {
    const char* name;
    const TestCertificate& served;
    std::string trusted;  // CA file; empty for the system's certificates
    std::string body;
  };
  const Case cases[] = {
      {"trusted", for_loopback, for_loopback.CertificateFile(), "secure reply"},
      {"unknown issuer", for_loopback, "", ""},
      {"another host's certificate", for_other_host, for_other_host.CertificateFile(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A server is built with its certificate, so each case gets a new one, and its list of
    // requests starts empty.
    HttpTestServer server(c.served);
    server.SetReply("/wendral1/LauncherLogin.aspx", HttpTestReply::Text("secure reply"));
    BxInetSetOptions(Options(c.trusted));
    Reply reply = Fetch(server.Url("/wendral1/LauncherLogin.aspx?pwd=s3cretPass"));
    EXPECT_EQ(reply.body, c.body);
    // A refused certificate ends the connection before the request is sent.
    EXPECT_EQ(server.Requests().size(), c.body.empty() ? 0u : 1u);
  }
}

// ---- one transfer and its completion steps ----

std::vector<HttpProgress> g_steps;
// The bytes are gathered here as they come, because a recorded step holds only a pointer to its
// data.
std::string g_received;
// Number of the data step, counted from 1, at which RecordStep asks for an abort. The count never
// reaches -1, so that value lets the transfer run to its end.
int g_abort_at_data = -1;

// The completion function is handed over as a plain function pointer, so its records live in
// globals. It returns 1 to go on and 0 to abort. The step is stored before the data steps are
// counted, so with g_abort_at_data at 1 the first data step gives a count of 1 and returns 0.
int RecordStep(const HttpProgress* progress) {
  g_steps.push_back(*progress);
  if (progress->nKind == HTTP_PROGRESS_DATA) g_received.append(progress->pData, progress->nLength);
  int data_steps = 0;
  for (const HttpProgress& step : g_steps) data_steps += step.nKind == HTTP_PROGRESS_DATA;
  return progress->nKind == HTTP_PROGRESS_DATA && data_steps == g_abort_at_data ? 0 : 1;
}

// Drives BindHttpRequest directly, without CHTTPBrowser, to see the steps that a transfer reports
// to its completion function. SetUp clears the globals because they outlive each test.
class HttpTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_steps.clear();
    g_received.clear();
    g_abort_at_data = -1;
  }
  static bool Ended() { return !g_steps.empty() && g_steps.back().nKind == HTTP_PROGRESS_END; }
  static void Run(const std::string& url, long stall_seconds) {
    BxInetOptions options;
    options.nStallTimeoutSeconds = stall_seconds;
    BxInetSetOptions(options);
    // The request only points at the characters of url, which the caller's string keeps alive
    // until Run returns. The 7 is an arbitrary tag that must come back in every step.
    HttpRequest request{sizeof(HttpRequest), nullptr, url.c_str(), &RecordStep, 7};
    CUrlmonCallback* callback = BindHttpRequest(request);
    ASSERT_NE(callback, nullptr);
    // This is longer than the largest stall limit used here, 120 seconds, so a transfer that
    // stalls out still ends and can be told by its steps and its time.
    Clock::time_point give_up = Clock::now() + std::chrono::seconds(180);
    while (!Ended() && Clock::now() < give_up) {
      if (BxRunThreadCalls() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The reference is given back before the assertion, since a failing ASSERT returns from the
    // function at once and would skip it.
    callback->Release();
    ASSERT_TRUE(Ended()) << "the request never ended";
  }
};

TEST_F(HttpTransferTest, StepsComeAsBeginThenDataInOrderThenEnd) {
  HttpTestServer server;
  HttpTestReply reply;
  reply.parts = {"one,", "two,", "three"};
  reply.pause = std::chrono::milliseconds(50);
  server.SetReply("/list", reply);
  Run(server.Url("/list"), 5);

  // With fewer than three steps the checks on the first, the last and those between would prove
  // nothing, and front() on an empty list is undefined.
  ASSERT_GE(g_steps.size(), 3u);
  EXPECT_EQ(g_steps.front().nKind, HTTP_PROGRESS_BEGIN);
  EXPECT_EQ(g_steps.front().nContentLength, 13);
  EXPECT_EQ(g_steps.back().nKind, HTTP_PROGRESS_END);
  EXPECT_EQ(g_steps.back().nResult, S_OK);
  int offset = 0;
  // The number of data steps is left open, because the network may join or split parts. Only their
  // offsets must follow without a gap: steps of 4, 4 and 5 bytes have offsets 0, 4 and 8 and add
  // up to the announced 13.
  for (size_t i = 1; i + 1 < g_steps.size(); ++i) {
    EXPECT_EQ(g_steps[i].nKind, HTTP_PROGRESS_DATA);
    EXPECT_EQ(g_steps[i].nOffset, offset);
    offset += g_steps[i].nLength;
  }
  EXPECT_EQ(g_received, "one,two,three");
  for (const HttpProgress& step : g_steps) {
    EXPECT_EQ(step.nTag, 7);
    EXPECT_EQ(step.nSize, static_cast<int>(sizeof(HttpProgress)));
  }
}

TEST_F(HttpTransferTest, ACompletionFunctionCanAbortTheTransfer) {
  HttpTestServer server;
  HttpTestReply reply;
  reply.parts = {"first", "second"};
  reply.stall_after_parts = 1;  // only an abort ends this one before the time-out
  server.SetReply("/abort", reply);
  g_abort_at_data = 1;
  Clock::time_point start = Clock::now();
  Run(server.Url("/abort"), 120);

  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 60.0) << "ended before the time-out";
  // An abort still delivers the end step, so a caller can do its clean-up there in every case. The
  // result E_ABORT sets it apart from the S_OK of a finished transfer, and the data received
  // before the abort is kept.
  ASSERT_EQ(g_steps.size(), 3u);
  EXPECT_EQ(g_steps[1].nKind, HTTP_PROGRESS_DATA);
  EXPECT_EQ(g_steps[2].nKind, HTTP_PROGRESS_END);
  EXPECT_EQ(g_steps[2].nResult, E_ABORT);
  EXPECT_EQ(g_received, "first");
}

// ---- start-up ----

TEST(HttpBrowserStartUp, EndsTheProcessWhenTheComponentLibraryCannotStart) {
  // In this style the child process starts the test program afresh and runs only this test,
  // instead of forking a process in which other threads may hold locks.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child, so neither the forced failure nor the exit touches the test
  // process. The constructor itself must end the process with code 1; returning normally would
  // fail the test.
  EXPECT_EXIT(
      {
        BxInetTestFailNextCoInitialize(E_OUTOFMEMORY);
        CHTTPBrowser another;
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
