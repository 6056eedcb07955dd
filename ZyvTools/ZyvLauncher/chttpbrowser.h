// The launcher's one downloader. A caller starts a GET, then polls IsBusy from a
// window timer; once it answers 0 the whole reply lies in memory, NUL-terminated.
// The transfer runs on the platform's URL monikers, whose notifications reach the
// reply on the launcher's UI thread while its dialogs run their message loops.
#pragma once

#include <vector>

#include "csingletonbase.h"
#include "urlmoncallback.h"

// The tag every request of the launcher carries.
constexpr int kHttpRequestTag = 15;

class CHTTPBrowser : public CSingletonBase<CHTTPBrowser> {
 public:
  // Starts the component library for the process; a process that cannot ends at once
  // with exit code 1, before any window opens.
  CHTTPBrowser();
  ~CHTTPBrowser();

  // 1 from the start of a request until its end step, 0 otherwise.
  int IsBusy() const { return m_nBusy; }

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

  // The steps of OnHttpComplete.
  void BeginReply(int nContentLength);
  bool AppendReply(const char* pData, int nLength);
  void EndReply();

 private:
  friend int StartHttpGet(CHTTPBrowser* pBrowser, const char* pszUrl);

  void ClearReply();
  void ForgetRequest();

  std::vector<char> m_vecReply;
  int m_nReplyLength;
  int m_nBusy;
  int m_nExpectedSize;
  CUrlmonCallback* m_pRequest;  // the running request, kept so that it can be cancelled
};

// Starts a GET of `pszUrl` with OnHttpComplete as its completion function. The reply
// of the previous request is cleared first. Returns 1 when the bind step ran; 0 when
// the request was refused because another one is still running (nothing changes
// then), or when the callback could not be made (the request has then ended empty).
int StartHttpGet(CHTTPBrowser* pBrowser, const char* pszUrl);

// The launcher's completion function: builds the reply of the singleton. Writes
// "RequestCallback[<tag>] " to standard output at every step; returns 1 to go on, 0
// (abort) for an unknown step or a reply that cannot be held.
int OnHttpComplete(const HttpProgress* pProgress);
