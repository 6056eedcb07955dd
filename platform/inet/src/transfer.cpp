/*
 * Runs HTTP requests through libcurl and keeps the process-wide state they share. Perform does a
 * whole request on the calling thread and feeds a sink: the response once, the body in pieces, and
 * the end last. Transfer wraps Perform in a thread and enters itself in a registry for as long as
 * that thread may run. StartLibrary and StopLibrary count users, and the last stop uses the
 * registry to cancel and join what is left before libcurl is shut down. One mutex guards the
 * count, the registry and the options.
 */
#include "transfer.h"

#include <climits>
#include <mutex>
#include <set>
#include <system_error>

#include <windows.h>

namespace bxinet {

namespace {

// Five redirects are followed; a sixth ends the transfer with CURLE_TOO_MANY_REDIRECTS.
constexpr long kMaxRedirects = 5;

struct Library {
  std::mutex lock;
  int users = 0;
  std::set<Transfer*> running;
  BxInetOptions options;
};

Library& TheLibrary() {
  static Library* library = new Library;  // transfers may end after static destruction begins
  return *library;
}

bool IsHttps(const std::string& url) { return _strnicmp(url.c_str(), "https://", 8) == 0; }

struct Easy {
  const Request& request;
  TransferSink* sink;
  const std::atomic<bool>& cancel;
  CURL* curl = nullptr;
  bool began = false;

  // Called when the first body bytes arrive or, without a body, after the transfer. By then
  // redirects have been followed, so the status is that of the final answer.
  void Begin() {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    sink->OnResponse(status, length);
    began = true;
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* self_pointer) {
    auto* self = static_cast<Easy*>(self_pointer);
    if (self->cancel) return 0;  // ends the transfer with a write error
    if (!self->began) self->Begin();
    self->sink->OnData(data, size * count);
    return size * count;
  }

  // Lets a cancel take effect while no bytes arrive, when OnWrite is not called; a value other
  // than 0 makes libcurl abort.
  static int OnProgress(void* self_pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Easy*>(self_pointer)->cancel ? 1 : 0;
  }

  void Configure(curl_slist* headers) {
    const BxInetOptions& options = request.options;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl from using signals for time-outs, which does not go with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (request.method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      // libcurl does not copy the body, so the request has to live until the transfer is over. The
      // size is given explicitly, so zero bytes inside the body are sent too.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    if (request.http10) curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    if (!request.agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.agent.c_str());
    if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Web addresses only: an address from a server must not make the program read
    // local files or speak other protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed as the platform's web client does, but a secure request
    // never continues in the clear, where its query (a password) could be read.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(request.url) ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.nConnectTimeoutMs);
    // Less than 1 byte per second over the stall time ends the transfer as timed out; a slow but
    // moving download goes on.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.nStallTimeoutSeconds);
    if (!options.strCaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.strCaFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Easy::OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Easy::OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Without this libcurl does not call the progress function, and a cancel would go unnoticed on
    // a silent connection.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  }

  void Run() {
    // Stands when no handle could be made, so the sink hears OnEnd in that case too.
    CURLcode result = CURLE_FAILED_INIT;
    curl_slist* headers = nullptr;
    for (const std::string& line : request.headers) headers = curl_slist_append(headers, line.c_str());
    curl = curl_easy_init();
    if (curl != nullptr) {
      Configure(headers);
      result = curl_easy_perform(curl);
      // A response without a body still begins; a request nobody answered does not.
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      if (!began && status != 0 && !cancel) Begin();
      curl_easy_cleanup(curl);
    }
    // libcurl uses the list without copying it, so it is freed after the handle.
    curl_slist_free_all(headers);
    sink->OnEnd(result);
  }
};

}  // namespace

void Perform(const Request& request, TransferSink* sink, const std::atomic<bool>& cancel) {
  Easy easy{request, sink, cancel};
  easy.Run();
}

Transfer::Transfer(Request request, TransferSink* sink) : request_(std::move(request)), sink_(sink) {}

Transfer::~Transfer() {
  Cancel();
  Join();
}

bool Transfer::Start() {
  // Entered before the thread exists, so that StopLibrary cannot miss a running worker.
  Register(this);
  try {
    worker_ = std::thread([this] { Perform(request_, sink_, cancel_); });
    return true;
  } catch (const std::system_error&) {
    Unregister(this);
    sink_->OnEnd(CURLE_FAILED_INIT);
    return false;
  }
}

void Transfer::Join() {
  // A transfer that never started or was already joined is passed over, so repeated calls do no
  // harm; a worker joining itself would wait forever.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) {
    worker_.join();
    Unregister(this);
  }
}

bool StartLibrary() {
  Library& library = TheLibrary();
  std::lock_guard<std::mutex> hold(library.lock);
  // A failed start leaves the count at 0, and the next caller tries again.
  if (library.users == 0 && curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return false;
  ++library.users;
  return true;
}

void StopLibrary() {
  Library& library = TheLibrary();
  std::unique_lock<std::mutex> hold(library.lock);
  if (library.users == 0 || --library.users > 0) return;
  // Join takes the same lock in Unregister and erases from the set, so the loops work on a copy
  // with the lock released.
  std::set<Transfer*> running = library.running;
  hold.unlock();
  // All are cancelled before the first is waited for, so they wind down at the same time.
  for (Transfer* transfer : running) transfer->Cancel();
  for (Transfer* transfer : running) transfer->Join();
  curl_global_cleanup();
}

void Register(Transfer* transfer) {
  Library& library = TheLibrary();
  std::lock_guard<std::mutex> hold(library.lock);
  library.running.insert(transfer);
}

void Unregister(Transfer* transfer) {
  Library& library = TheLibrary();
  std::lock_guard<std::mutex> hold(library.lock);
  library.running.erase(transfer);
}

}  // namespace bxinet

void BxInetSetOptions(const BxInetOptions& options) {
  bxinet::Library& library = bxinet::TheLibrary();
  std::lock_guard<std::mutex> hold(library.lock);
  library.options = options;
}

BxInetOptions BxInetGetOptions() {
  bxinet::Library& library = bxinet::TheLibrary();
  std::lock_guard<std::mutex> hold(library.lock);
  return library.options;
}
