// One HTTP GET carried out on a worker thread with libcurl. What the worker learns
// (the response began, a chunk of body arrived, the transfer ended) waits in a queue
// until the thread that owns the request asks for it; the completion function then
// runs on that thread, never on the worker.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum HttpProgressKind {
  HTTP_PROGRESS_BEGIN = 0,  // the response began: nContentLength
  HTTP_PROGRESS_DATA = 1,   // a chunk of the body: nOffset, pData, nLength
  HTTP_PROGRESS_END = 2,    // the transfer ended: nResult
};

// The record handed to a request's completion function.
struct HttpProgress {
  int nTag;
  int nKind;
  int nContentLength;  // 0 when the response announced none
  int nOffset;         // body bytes delivered before this chunk
  const char* pData;
  int nLength;
  int nResult;  // 0 when the transfer completed, otherwise libcurl's error code
};

// Returns 1 to go on with the transfer, 0 to abort it (the end step still follows).
typedef int (*HttpCompletionFunction)(const HttpProgress* pProgress);

struct HttpRequest {
  std::string strUrl;
  HttpCompletionFunction pfnComplete;
  int nTag;
};

struct HttpTransferOptions {
  // A server that does not accept the connection within this time ends the request.
  long nConnectTimeoutMs = 20000;
  // A transfer whose speed, averaged over the last few seconds, stays below one byte
  // a second for this long ends with what it received.
  long nStallTimeoutSeconds = 30;
  // Certificates to trust instead of the system's (PEM); empty for the system's.
  std::string strCaFile;
};

class HttpTransfer {
 public:
  HttpTransfer(const HttpRequest& request, const HttpTransferOptions& options);
  // Stops a transfer still running and waits for its worker.
  ~HttpTransfer();

  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Starts the worker. When no thread can be made, the end step is queued at once
  // and false returned.
  bool Start();

  // Hands every step that arrived since the last call to the completion function, on
  // the calling thread; true once the end step has been handed over.
  bool Deliver();

 private:
  struct Notification {
    int nKind;
    int nValue;  // begin: Content-Length; end: result
    std::string strData;
  };

  void Run();
  void Configure(CURL* pCurl);
  void PostBegin(CURL* pCurl);
  void Post(int nKind, int nValue, const char* pData, size_t nBytes);
  static size_t OnCurlWrite(char* pData, size_t nSize, size_t nCount, void* pSelf);
  static int OnCurlProgress(void* pSelf, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  const HttpRequest m_Request;
  const HttpTransferOptions m_Options;
  std::thread m_Worker;
  std::atomic<bool> m_bCancel{false};

  std::mutex m_QueueLock;
  std::vector<Notification> m_vecQueue;

  // Worker side.
  CURL* m_pCurl = nullptr;
  bool m_bBeginPosted = false;

  // Owner side.
  long long m_nDelivered = 0;
  bool m_bAborted = false;
  bool m_bEnded = false;
};
