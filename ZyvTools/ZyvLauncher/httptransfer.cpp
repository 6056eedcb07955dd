#include "httptransfer.h"

#include <strings.h>

#include <climits>
#include <system_error>

namespace {

// Consecutive chunks are joined while they wait, up to this size, so a fast transfer
// reaches its owner in few steps.
constexpr size_t kMaxJoinedChunk = 64 * 1024;
constexpr long kMaxRedirects = 5;

bool IsHttps(const std::string& url) { return strncasecmp(url.c_str(), "https://", 8) == 0; }

}  // namespace

HttpTransfer::HttpTransfer(const HttpRequest& request, const HttpTransferOptions& options)
    : m_Request(request), m_Options(options) {}

HttpTransfer::~HttpTransfer() {
  m_bCancel = true;
  if (m_Worker.joinable()) m_Worker.join();
}

bool HttpTransfer::Start() {
  try {
    m_Worker = std::thread(&HttpTransfer::Run, this);
    return true;
  } catch (const std::system_error&) {
    Post(HTTP_PROGRESS_END, CURLE_FAILED_INIT, nullptr, 0);
    return false;
  }
}

void HttpTransfer::Configure(CURL* pCurl) {
  curl_easy_setopt(pCurl, CURLOPT_URL, m_Request.strUrl.c_str());
  curl_easy_setopt(pCurl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
  // Web addresses only: a list from the server must not make the launcher read local
  // files or speak other protocols.
  curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed as the platform's web client does, but a secure request
  // never continues in the clear, where its query (a password) could be read.
  curl_easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(pCurl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(pCurl, CURLOPT_REDIR_PROTOCOLS_STR, IsHttps(m_Request.strUrl) ? "https" : "http,https");
  curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT_MS, m_Options.nConnectTimeoutMs);
  curl_easy_setopt(pCurl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(pCurl, CURLOPT_LOW_SPEED_TIME, m_Options.nStallTimeoutSeconds);
  if (!m_Options.strCaFile.empty()) curl_easy_setopt(pCurl, CURLOPT_CAINFO, m_Options.strCaFile.c_str());
  curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnCurlWrite);
  curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnCurlProgress);
  curl_easy_setopt(pCurl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L);
}

void HttpTransfer::Run() {
  CURLcode result = CURLE_FAILED_INIT;
  m_pCurl = curl_easy_init();
  if (m_pCurl != nullptr) {
    Configure(m_pCurl);
    result = curl_easy_perform(m_pCurl);
    // A response without a body still begins; a request nobody answered does not.
    long status = 0;
    curl_easy_getinfo(m_pCurl, CURLINFO_RESPONSE_CODE, &status);
    if (!m_bBeginPosted && status != 0) PostBegin(m_pCurl);
    curl_easy_cleanup(m_pCurl);
    m_pCurl = nullptr;
  }
  Post(HTTP_PROGRESS_END, result, nullptr, 0);
}

void HttpTransfer::PostBegin(CURL* pCurl) {
  curl_off_t length = -1;
  curl_easy_getinfo(pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  int announced = length < 0 ? 0 : length > INT_MAX ? INT_MAX : static_cast<int>(length);
  Post(HTTP_PROGRESS_BEGIN, announced, nullptr, 0);
  m_bBeginPosted = true;
}

void HttpTransfer::Post(int nKind, int nValue, const char* pData, size_t nBytes) {
  std::lock_guard<std::mutex> lock(m_QueueLock);
  if (nKind == HTTP_PROGRESS_DATA && !m_vecQueue.empty() && m_vecQueue.back().nKind == HTTP_PROGRESS_DATA &&
      m_vecQueue.back().strData.size() + nBytes <= kMaxJoinedChunk) {
    m_vecQueue.back().strData.append(pData, nBytes);
    return;
  }
  m_vecQueue.push_back(Notification{nKind, nValue, pData != nullptr ? std::string(pData, nBytes) : std::string()});
}

size_t HttpTransfer::OnCurlWrite(char* pData, size_t nSize, size_t nCount, void* pSelf) {
  auto* self = static_cast<HttpTransfer*>(pSelf);
  if (self->m_bCancel) return 0;  // ends the transfer with a write error
  if (!self->m_bBeginPosted) self->PostBegin(self->m_pCurl);
  size_t bytes = nSize * nCount;
  // Chunks travel in pieces the completion record's int length can carry.
  for (size_t done = 0; done < bytes; done += kMaxJoinedChunk) {
    size_t piece = bytes - done < kMaxJoinedChunk ? bytes - done : kMaxJoinedChunk;
    self->Post(HTTP_PROGRESS_DATA, 0, pData + done, piece);
  }
  return bytes;
}

int HttpTransfer::OnCurlProgress(void* pSelf, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<HttpTransfer*>(pSelf)->m_bCancel ? 1 : 0;
}

bool HttpTransfer::Deliver() {
  std::vector<Notification> arrived;
  {
    std::lock_guard<std::mutex> lock(m_QueueLock);
    arrived.swap(m_vecQueue);
  }
  for (const Notification& notification : arrived) {
    if (m_bEnded) break;
    // After an abort only the end step is still of interest.
    if (m_bAborted && notification.nKind != HTTP_PROGRESS_END) continue;
    HttpProgress progress{};
    progress.nTag = m_Request.nTag;
    progress.nKind = notification.nKind;
    if (notification.nKind == HTTP_PROGRESS_BEGIN) progress.nContentLength = notification.nValue;
    if (notification.nKind == HTTP_PROGRESS_END) progress.nResult = notification.nValue;
    if (notification.nKind == HTTP_PROGRESS_DATA) {
      progress.nOffset = m_nDelivered < INT_MAX ? static_cast<int>(m_nDelivered) : INT_MAX;
      progress.pData = notification.strData.data();
      progress.nLength = static_cast<int>(notification.strData.size());
      m_nDelivered += progress.nLength;
    }
    int goOn = m_Request.pfnComplete(&progress);
    if (notification.nKind == HTTP_PROGRESS_END) {
      m_bEnded = true;
    } else if (goOn == 0) {
      m_bAborted = true;
      m_bCancel = true;
    }
  }
  if (m_bEnded && m_Worker.joinable()) m_Worker.join();
  return m_bEnded;
}
