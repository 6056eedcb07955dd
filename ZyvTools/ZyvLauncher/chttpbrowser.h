// The launcher's one downloader. A caller starts a GET, then polls IsBusy from a
// window timer; once it answers 0 the whole reply lies in memory, NUL-terminated.
// Everything here runs on the launcher's UI thread: the transfer's steps reach the
// reply only while IsBusy is asked.
#pragma once

#include <memory>
#include <vector>

#include "csingletonbase.h"
#include "httptransfer.h"

// The tag every request of the launcher carries.
constexpr int kHttpRequestTag = 15;

class CHTTPBrowser : public CSingletonBase<CHTTPBrowser> {
 public:
  CHTTPBrowser();
  ~CHTTPBrowser();

  // Hands the steps of the running request that arrived since the last call to its
  // completion function, then answers 1 while the request runs and 0 once it ended.
  int IsBusy();

  // The reply so far, always NUL-terminated. Its length counts the bytes received;
  // once the request ended it also counts the terminating NUL, so the body proper is
  // GetReplyLength() - 1 bytes.
  const char* GetReply() const { return m_vecReply.data(); }
  int GetReplyLength() const { return m_nReplyLength; }
  // The Content-Length of the current response, 0 when it has none.
  int GetExpectedSize() const { return m_nExpectedSize; }

  // Ends the running request at once, as one that failed: the reply is empty and the
  // downloader idle. Nothing happens when no request runs.
  void Abort();

  // Applies to the requests started afterwards.
  void SetTransferOptions(const HttpTransferOptions& options) { m_Options = options; }

  // The steps of OnHttpComplete.
  void BeginReply(int nContentLength);
  bool AppendReply(const char* pData, int nLength);
  void EndReply();

 private:
  friend int StartHttpGet(CHTTPBrowser* pBrowser, const char* pszUrl);

  void ClearReply();

  std::vector<char> m_vecReply;
  int m_nReplyLength;
  int m_nBusy;
  int m_nExpectedSize;
  HttpTransferOptions m_Options;
  std::unique_ptr<HttpTransfer> m_pTransfer;
};

// Starts a GET of `pszUrl` with OnHttpComplete as its completion function. The reply
// of the previous request is cleared first. Returns 1 when the request runs; 0 when
// it was refused because another one is still running (nothing changes then), or when
// it could not start (it has then already ended with an empty reply).
int StartHttpGet(CHTTPBrowser* pBrowser, const char* pszUrl);

// The launcher's completion function: builds the reply of the singleton. Writes
// "RequestCallback[<tag>] " to standard output at every step; returns 1 to go on, 0
// (abort) for an unknown step or a reply that cannot be held.
int OnHttpComplete(const HttpProgress* pProgress);
