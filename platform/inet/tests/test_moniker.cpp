// URL monikers against the loopback test server: the order of the notifications a
// bind-status callback hears, where and when they arrive, aborts, failures and the
// start-up of the component library.
#include <gtest/gtest.h>
#include <objbase.h>
#include <urlmon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "httptestserver.h"
#include "inet/bxinet.h"

namespace {

// Records every notification as a short line, reading the stream as a real callback
// does: until it answers anything but S_OK.
class RecordingCallback : public IBindStatusCallback, public IHttpNegotiate {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    // Both bases derive from IUnknown, so a request for IUnknown is answered through one fixed
    // base; COM identity needs the same pointer each time.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindStatusCallback)) {
      *object = static_cast<IBindStatusCallback*>(this);
    } else if (IsEqualIID(riid, IID_IHttpNegotiate)) {
      *object = static_cast<IHttpNegotiate*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  // Reaching zero deletes nothing, because the tests keep the callback on their stack. The count
  // is there to be compared with its starting value of 1.
  ULONG Release() override { return --references; }

  HRESULT OnStartBinding(DWORD, IBinding* pBinding) override {
    steps.push_back("start");
    binding = pBinding;
    // The pointer is kept beyond this call, for Abort and QueryInterface in later notifications,
    // so it needs a reference of its own; OnStopBinding gives it back.
    binding->AddRef();
    return start_result;
  }
  HRESULT GetPriority(LONG*) override { return E_NOTIMPL; }
  HRESULT OnLowResource(DWORD) override { return E_NOTIMPL; }
  HRESULT OnProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR) override {
    const char* names[] = {"begin", "downloading", "end"};
    // The three download statuses are consecutive, so the distance from the first indexes names:
    // the end status is 2 past the begin status and gives "end". Other statuses leave no step and
    // do not touch the last figures.
    if (status >= BINDSTATUS_BEGINDOWNLOADDATA && status <= BINDSTATUS_ENDDOWNLOADDATA) {
      steps.push_back(std::string("progress ") + names[status - BINDSTATUS_BEGINDOWNLOADDATA]);
      last_progress = progress;
      last_maximum = maximum;
    }
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT hr, LPCWSTR) override {
    steps.push_back("stop");
    result = hr;
    stopped = true;
    threads.push_back(std::this_thread::get_id());
    // The check covers a stop that comes without a start before it, when there is no reference to
    // give back.
    if (binding != nullptr) binding->Release();
    binding = nullptr;
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* flags, BINDINFO* info) override {
    steps.push_back("bindinfo");
    EXPECT_EQ(info->cbSize, sizeof(BINDINFO));
    *flags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD flags, DWORD, FORMATETC*, STGMEDIUM* medium) override {
    threads.push_back(std::this_thread::get_id());
    std::string step = "data";
    if (flags & BSCF_FIRSTDATANOTIFICATION) step += " first";
    if (flags & BSCF_LASTDATANOTIFICATION) step += " last";
    steps.push_back(step);
    EXPECT_EQ(medium->tymed, TYMED_ISTREAM);
    // Smaller than the bodies served, so that one notification takes several reads: the 13 bytes
    // of "one,two,three" need at least three.
    char buffer[5];
    HRESULT hr;
    do {
      ULONG read = 0;
      hr = medium->pstm->Read(buffer, sizeof buffer, &read);
      // The bytes are appended before hr is looked at, since a read may deliver some and still
      // answer something other than S_OK.
      body.append(buffer, read);
      // Returns straight after the abort without draining the stream, so body shows exactly what
      // had been read when the binding was aborted.
      if (read > 0 && abort_after_bytes >= 0 && body.size() >= static_cast<size_t>(abort_after_bytes)) {
        EXPECT_EQ(binding->Abort(), S_OK);
        return S_OK;
      }
    } while (hr == S_OK);
    // The loop may end in two ways: S_FALSE at the end of the data, or E_PENDING when nothing more
    // has arrived yet and a later notification will go on.
    EXPECT_TRUE(hr == S_FALSE || hr == E_PENDING) << std::hex << hr;
    return S_OK;
  }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }

  HRESULT BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR*) override {
    steps.push_back("request");
    return S_OK;
  }
  HRESULT OnResponse(DWORD status, LPCWSTR, LPCWSTR, LPWSTR*) override {
    threads.push_back(std::this_thread::get_id());
    IWinInetHttpInfo* info = nullptr;
    EXPECT_EQ(binding->QueryInterface(IID_IWinInetHttpInfo, reinterpret_cast<void**>(&info)), S_OK);
    DWORD length = 0;
    DWORD size = sizeof length;
    // HTTP_QUERY_FLAG_NUMBER has the value written into length as a DWORD instead of text. A query
    // that does not answer S_OK, as for a reply without the header, is recorded as -1.
    content_length =
        info->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr, nullptr) == S_OK
            ? static_cast<int>(length)
            : -1;
    info->Release();
    steps.push_back("response " + std::to_string(status));
    return S_OK;
  }

  std::vector<std::string> steps;
  std::vector<std::thread::id> threads;
  std::string body;
  // Holds -2 until a response is heard, then -1 if it announced no length, otherwise the announced
  // length; a test can so tell a missing response from a missing header.
  int content_length = -2;
  ULONG last_progress = 0;
  ULONG last_maximum = 0;
  HRESULT result = S_OK;
  HRESULT start_result = S_OK;
  // A negative value turns the abort off; otherwise OnDataAvailable aborts once body holds at
  // least this many bytes.
  int abort_after_bytes = -1;
  bool stopped = false;
  IBinding* binding = nullptr;
  ULONG references = 1;
};

class MonikerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SUCCEEDED also accepts S_FALSE, the answer on a thread that is initialised already; that
    // call counts too and is matched by the one in TearDown.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    BxInetOptions options;
    // Time-outs no busy machine meets: a binding that ends within half a minute ended
    // for its own reason.
    options.nConnectTimeoutMs = 60000;
    options.nStallTimeoutSeconds = 60;
    BxInetSetOptions(options);
  }
  void TearDown() override { CoUninitialize(); }

  static HRESULT Bind(const std::string& url, RecordingCallback* callback) {
    // Widens byte by byte, which is right for ASCII URLs such as those used here.
    std::u16string wide(url.begin(), url.end());
    IMoniker* moniker = nullptr;
    IBindCtx* context = nullptr;
    EXPECT_EQ(CreateURLMoniker(nullptr, wide.c_str(), &moniker), S_OK);
    EXPECT_EQ(CreateAsyncBindCtx(0, callback, nullptr, &context), S_OK);
    IStream* stream = nullptr;
    HRESULT hr = moniker->BindToStorage(context, nullptr, IID_IStream, reinterpret_cast<void**>(&stream));
    // The binding is asynchronous, so no stream comes back from the call itself; the data reaches
    // the callback through OnDataAvailable.
    EXPECT_EQ(stream, nullptr);
    // Both are released while the transfer may still be running: a binding under way has to hold
    // its own references to what it needs.
    context->Release();
    moniker->Release();
    return hr;
  }

  // Runs the calls posted to this thread, as a message loop does, until the binding stopped.
  static void PumpUntilStopped(RecordingCallback* callback) {
    // Longer than either 60-second time-out set in SetUp, so a binding that times out can still
    // report its stop before the wait gives up.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!callback->stopped && std::chrono::steady_clock::now() < give_up) {
      if (BxRunThreadCalls() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on to its
    // own checks.
    ASSERT_TRUE(callback->stopped) << "the binding never stopped";
  }
};

TEST_F(MonikerTest, NotificationsComeInOrderOnTheBoundThreadOnlyWhenItPumps) {
  HttpTestServer server;
  HttpTestReply reply;
  reply.parts = {"one,", "two,", "three"};
  reply.pause = std::chrono::milliseconds(30);
  server.SetReply("/list", reply);
  RecordingCallback callback;

  // The waker counts the news the transfer posts to this thread.
  static std::atomic<int> posts;
  // Static storage lets the lambda reach the counter without a capture, but it also keeps the
  // value when the test is repeated in one process, hence the reset.
  posts = 0;
  BxSetThreadCallWaker([] { ++posts; });
  EXPECT_EQ(Bind(server.Url("/list"), &callback), MK_S_ASYNCHRONOUS);
  // News is waiting, yet until the thread looks for work the callback has heard only
  // the bind's own steps.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (posts == 0 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Taken away before the assertion below, which leaves the test on failure and would otherwise
  // leave the waker installed for later tests.
  BxSetThreadCallWaker(nullptr);
  ASSERT_GT(posts, 0) << "the transfer posted nothing";
  EXPECT_EQ(callback.steps, (std::vector<std::string>{"bindinfo", "start", "request"}));
  PumpUntilStopped(&callback);

  // The response, then each data notification after its progress reports: begin before
  // the first, end before the last, downloading before those between; then the stop.
  const std::vector<std::string>& steps = callback.steps;
  ASSERT_GE(steps.size(), 7u);
  EXPECT_EQ(steps[3], "response 200");
  std::vector<std::string> reports;  // the progress reports since the last data
  int data_notifications = 0;
  // Skips the four steps checked above and stops short of the last one, which must be the stop.
  // Each data step is compared with the reports gathered since the one before it, and the list is
  // then emptied.
  for (size_t i = 4; i + 1 < steps.size(); ++i) {
    if (steps[i].rfind("progress", 0) == 0) {
      reports.push_back(steps[i]);
      continue;
    }
    ASSERT_EQ(steps[i].rfind("data", 0), 0u) << steps[i];
    bool first = data_notifications++ == 0;
    bool last = steps[i].find("last") != std::string::npos;
    // A body that arrives in a single notification is both first and last, and so expects begin
    // and end together, in that order, with no downloading report.
    std::vector<std::string> expected;
    if (first) expected.push_back("progress begin");
    if (last) expected.push_back("progress end");
    if (!first && !last) expected.push_back("progress downloading");
    EXPECT_EQ(reports, expected) << "before " << steps[i];
    EXPECT_EQ(steps[i].find("first") != std::string::npos, first);
    reports.clear();
  }
  // Anything left here would be a progress report between the last data and the stop.
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(steps.back(), "stop");
  // The parts hold 4, 4 and 5 bytes, 13 together, which is also the length announced in the
  // response.
  EXPECT_EQ(callback.last_progress, 13u);
  EXPECT_EQ(callback.last_maximum, 13u);
  EXPECT_EQ(callback.result, S_OK);
  EXPECT_EQ(callback.body, "one,two,three");
  EXPECT_EQ(callback.content_length, 13);
  for (std::thread::id thread : callback.threads) EXPECT_EQ(thread, std::this_thread::get_id());
  EXPECT_EQ(callback.references, 1u) << "the binding let go of the callback";
}

TEST_F(MonikerTest, RepliesWithoutBodyOrWithoutAnswer) {
  HttpTestServer server;
  server.SetReply("/empty", HttpTestReply::Text(""));
  HttpTestReply unannounced = HttpTestReply::Text("abc");
  unannounced.length = HttpTestReply::Length::kOmitted;
  server.SetReply("/unannounced", unannounced);
  int closed_port;
  {
    HttpTestServer gone;
    // The port was in use a moment ago and its server is gone at the end of this block, so a
    // connection to it should be refused.
    closed_port = gone.Port();
  }
  struct Case {
    std::string url;
    std::vector<std::string> steps;
    HRESULT result;
    int content_length;
  };
  // An empty body brings no data notification at all yet ends in S_OK. The two failures still hear
  // "request" but no response, so their content length keeps its initial -2.
  const Case cases[] = {
      {server.Url("/empty"), {"bindinfo", "start", "request", "response 200", "stop"}, S_OK, 0},
      {server.Url("/unannounced"),
       {"bindinfo", "start", "request", "response 200", "data first last", "stop"},
       S_OK,
       -1},
      {"http://127.0.0.1:" + std::to_string(closed_port) + "/x",
       {"bindinfo", "start", "request", "stop"},
       INET_E_CANNOT_CONNECT,
       -2},
      {"file:///etc/hostname", {"bindinfo", "start", "request", "stop"}, INET_E_INVALID_URL, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    RecordingCallback callback;
    Bind(c.url, &callback);
    PumpUntilStopped(&callback);
    // Data may come in one notification or several; fold them, and leave out the
    // progress reports (their order has a test of its own).
    std::vector<std::string> steps;
    for (const std::string& step : callback.steps) {
      if (step.rfind("progress", 0) == 0) continue;
      // "data first" and "data first last" are added as they stand, and later pieces turn that
      // entry into "data first last". Thus "data first", "data", "data last" ends as one step,
      // while a lone "data first" stays and fails the comparison.
      if (step != "data" && step != "data last") {
        steps.push_back(step);
      } else if (!steps.empty() && steps.back().rfind("data", 0) == 0) {
        steps.back() = "data first last";
      }
    }
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(callback.result, c.result);
    EXPECT_EQ(callback.content_length, c.content_length);
  }
}

TEST_F(MonikerTest, AnAbortEndsTheBindingWithNoMoreData) {
  HttpTestServer server;
  HttpTestReply reply;
  reply.parts = {"first", "second"};
  reply.stall_after_parts = 1;  // only an abort ends this one before the time-out
  server.SetReply("/abort", reply);
  RecordingCallback callback;
  // The length of "first", so the abort comes as soon as the one part sent before the stall has
  // been read whole.
  callback.abort_after_bytes = 5;
  auto start = std::chrono::steady_clock::now();
  Bind(server.Url("/abort"), &callback);
  PumpUntilStopped(&callback);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "ended before the time-out";
  EXPECT_EQ(callback.body, "first");
  EXPECT_EQ(callback.result, E_ABORT);
  EXPECT_EQ(callback.steps.back(), "stop");
  EXPECT_EQ(std::count(callback.steps.begin(), callback.steps.end(), "stop"), 1);
}

TEST_F(MonikerTest, AFailedStartEndsTheBindAtOnce) {
  HttpTestServer server;
  RecordingCallback callback;
  callback.start_result = E_OUTOFMEMORY;
  // Nothing is pumped in this test: the error returned by OnStartBinding comes back from the bind
  // itself, and the stop has been heard by then. No "request" step follows the start.
  EXPECT_EQ(Bind(server.Url("/never"), &callback), E_OUTOFMEMORY);
  EXPECT_EQ(callback.steps, (std::vector<std::string>{"bindinfo", "start", "stop"}));
  EXPECT_EQ(callback.result, E_OUTOFMEMORY);
  EXPECT_TRUE(server.Requests().empty());
}

// Uses no fixture, since MonikerTest would have initialised the thread already and the first call
// would then answer S_FALSE.
TEST(ComStartUp, CountsPerThreadAndCanBeMadeToFail) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  BxInetTestFailNextCoInitialize(E_OUTOFMEMORY);
  EXPECT_EQ(CoInitialize(nullptr), E_OUTOFMEMORY);
  // The failure was for one call only.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  // One call is enough here: the failed CoInitialize added nothing to the count, so only the
  // successful one after it needs its match.
  CoUninitialize();
}

}  // namespace
