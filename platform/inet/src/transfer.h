// One HTTP request carried out by libcurl on a worker thread of its own. What the
// worker learns goes to a sink, on the worker thread; the owner decides where it is
// delivered. The hardening every request of the layer shares lives here: web
// addresses only, redirects that never leave HTTPS for plain HTTP, certificate checks,
// connection and stall time-outs, and nothing of the address in any log.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "inet/bxinet.h"

namespace bxinet {

struct Request {
  std::string url;
  std::string method = "GET";
  std::string body;                  // sent when not empty, or when the method is POST
  std::vector<std::string> headers;  // "Name: value" lines
  std::string agent;
  bool http10 = false;
  BxInetOptions options;
};

class TransferSink {
 public:
  // The response began: its status and announced length (-1 when none).
  virtual void OnResponse(long status, long long content_length) = 0;
  virtual void OnData(const char* data, size_t size) = 0;
  // The last report: 0 when the transfer completed, else libcurl's code.
  virtual void OnEnd(CURLcode result) = 0;

 protected:
  ~TransferSink() = default;
};

// Carries out `request` on the calling thread; setting `cancel` ends it early.
void Perform(const Request& request, TransferSink* sink, const std::atomic<bool>& cancel);

// A transfer on a worker thread. The destructor cancels one still running and waits.
class Transfer {
 public:
  Transfer(Request request, TransferSink* sink);
  ~Transfer();
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  // False when no thread could be made; the sink has then heard OnEnd.
  bool Start();
  void Cancel() { cancel_ = true; }
  void Join();

 private:
  Request request_;
  TransferSink* sink_;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

// Process-wide start of the HTTP library, counted; the last Stop cancels and waits for
// the transfers still registered.
bool StartLibrary();
void StopLibrary();
void Register(Transfer* transfer);
void Unregister(Transfer* transfer);

}  // namespace bxinet
