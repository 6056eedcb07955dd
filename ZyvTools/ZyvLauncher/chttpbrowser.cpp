#include "chttpbrowser.h"

#include <objbase.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Room reserved up front for an announced body; a larger one still grows as it comes.
constexpr int kMaxReservedReply = 64 * 1024 * 1024;

}  // namespace

// The process's downloader, alive from start-up to exit.
static CHTTPBrowser s_HTTPBrowser;

CHTTPBrowser::CHTTPBrowser()
    : m_vecReply(1, '\0'), m_nReplyLength(0), m_nBusy(0), m_nExpectedSize(0), m_pRequest(nullptr) {
  if (FAILED(CoInitialize(nullptr))) exit(1);
}

CHTTPBrowser::~CHTTPBrowser() {
  if (m_pRequest != nullptr) m_pRequest->Cancel();
  ForgetRequest();
  CoUninitialize();
}

void CHTTPBrowser::ForgetRequest() {
  if (m_pRequest != nullptr) m_pRequest->Release();
  m_pRequest = nullptr;
}

void CHTTPBrowser::Abort() {
  // The request is silenced before the reply is touched.
  if (m_pRequest != nullptr) m_pRequest->Cancel();
  ForgetRequest();
  if (m_nBusy == 0) return;
  ClearReply();
  EndReply();
}

void CHTTPBrowser::ClearReply() {
  m_vecReply.assign(1, '\0');
  m_vecReply.shrink_to_fit();
  m_nReplyLength = 0;
  m_nExpectedSize = 0;
}

void CHTTPBrowser::BeginReply(int nContentLength) {
  ClearReply();
  m_nBusy = 1;
  m_nExpectedSize = nContentLength;
  try {
    m_vecReply.reserve(static_cast<size_t>(nContentLength < kMaxReservedReply ? nContentLength : kMaxReservedReply) +
                       1);
  } catch (const std::bad_alloc&) {
    // The reply still grows chunk by chunk.
  }
}

bool CHTTPBrowser::AppendReply(const char* pData, int nLength) {
  // The length, which later counts the NUL as well, must stay an int.
  bool fits = nLength >= 0 && nLength < INT_MAX - 1 - m_nReplyLength;
  if (fits) {
    try {
      m_vecReply.resize(static_cast<size_t>(m_nReplyLength) + static_cast<size_t>(nLength) + 1);
    } catch (const std::bad_alloc&) {
      fits = false;
    }
  }
  if (!fits) {
    // A reply that cannot be held whole is no reply: the request ends empty.
    ClearReply();
    return false;
  }
  memcpy(m_vecReply.data() + m_nReplyLength, pData, static_cast<size_t>(nLength));
  m_nReplyLength += nLength;
  m_vecReply[static_cast<size_t>(m_nReplyLength)] = '\0';
  return true;
}

void CHTTPBrowser::EndReply() {
  m_nReplyLength += 1;
  m_nBusy = 0;
}

int StartHttpGet(CHTTPBrowser* pBrowser, const char* pszUrl) {
  // One request at a time: a second would share the reply of the first.
  if (pBrowser->IsBusy()) return 0;
  pBrowser->ForgetRequest();
  pBrowser->ClearReply();
  pBrowser->m_nBusy = 1;
  HttpRequest request{sizeof(HttpRequest), nullptr, pszUrl, &OnHttpComplete, kHttpRequestTag};
  pBrowser->m_pRequest = BindHttpRequest(request);
  if (pBrowser->m_pRequest == nullptr) {
    pBrowser->EndReply();
    return 0;
  }
  return 1;
}

int OnHttpComplete(const HttpProgress* pProgress) {
  printf("RequestCallback[%d]\n", pProgress->nTag);
  CHTTPBrowser* browser = CHTTPBrowser::GetSingleton();
  switch (pProgress->nKind) {
    case HTTP_PROGRESS_BEGIN:
      browser->BeginReply(pProgress->nContentLength);
      return 1;
    case HTTP_PROGRESS_DATA:
      return browser->AppendReply(pProgress->pData, pProgress->nLength) ? 1 : 0;
    case HTTP_PROGRESS_END:
      browser->EndReply();
      return 1;
    default:
      return 0;
  }
}
