/*
 * Runs one HTTP GET through URL monikers and turns their COM callbacks into progress reports for
 * the request's pfnComplete. BindHttpRequest starts the binding; OnStartBinding then prepares the
 * buffer, OnResponse reports the length, OnDataAvailable the data and OnStopBinding the end. The
 * reports share m_Progress and pass through Complete(), which aborts the binding when the receiver
 * returns 0. The caller owns one reference to the returned object and must release it.
 */
#include "urlmoncallback.h"

#include <climits>
#include <new>
#include <string>

namespace {

// With asynchronous storage, Read() returns E_PENDING instead of blocking when no data is there
// yet; OnDataAvailable relies on that.
constexpr DWORD kBindFlags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;

std::u16string WideFromSystemText(const char* text) {
  // The length -1 makes the count include the final NUL: "abc" gives 4, and the resize below cuts
  // the string back to 3.
  int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (chars <= 0) return std::u16string();
  std::u16string wide(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], chars);
  wide.resize(static_cast<size_t>(chars - 1));
  return wide;
}

}  // namespace

CUrlmonCallback::CUrlmonCallback(const HttpRequest& request)
    : m_Request(request),
      m_nReferences(0),
      m_pBinding(nullptr),
      m_pStream(nullptr),
      m_pReadBuffer(nullptr),
      m_nTotalRead(0),
      m_Progress{},
      m_bCancelled(false) {
  m_Progress.nSize = sizeof(HttpProgress);
  m_Progress.nTag = request.nTag;
}

CUrlmonCallback::~CUrlmonCallback() {
  if (m_pStream != nullptr) m_pStream->Release();
  if (m_pBinding != nullptr) m_pBinding->Release();
  delete[] m_pReadBuffer;
}

HRESULT CUrlmonCallback::QueryInterface(REFIID riid, void** ppObject) {
  if (ppObject == nullptr) return E_POINTER;
  *ppObject = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindStatusCallback)) {
    *ppObject = static_cast<IBindStatusCallback*>(this);
  } else if (IsEqualIID(riid, IID_IHttpNegotiate)) {
    *ppObject = static_cast<IHttpNegotiate*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG CUrlmonCallback::AddRef() { return ++m_nReferences; }

ULONG CUrlmonCallback::Release() {
  // The count is kept in a local because the member is gone after the delete.
  ULONG nLeft = --m_nReferences;
  if (nLeft == 0) delete this;
  return nLeft;
}

HRESULT CUrlmonCallback::OnStartBinding(DWORD, IBinding* pBinding) {
  m_pBinding = pBinding;
  m_pBinding->AddRef();
  m_pReadBuffer = new (std::nothrow) char[kReadBufferSize];
  return m_pReadBuffer != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CUrlmonCallback::GetPriority(LONG*) { return E_NOTIMPL; }

HRESULT CUrlmonCallback::OnLowResource(DWORD) { return E_NOTIMPL; }

HRESULT CUrlmonCallback::OnProgress(ULONG, ULONG, ULONG, LPCWSTR) { return S_OK; }

HRESULT CUrlmonCallback::OnStopBinding(HRESULT hresult, LPCWSTR) {
  // The binding is let go before the last report, so a Cancel() from within that report has
  // nothing left to abort. It is null when BindHttpRequest calls this without a binding.
  if (m_pBinding != nullptr) {
    m_pBinding->Release();
    m_pBinding = nullptr;
  }
  m_Progress.nKind = HTTP_PROGRESS_END;
  m_Progress.nResult = hresult;
  Complete();
  return S_OK;
}

HRESULT CUrlmonCallback::GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) {
  *grfBINDF = kBindFlags;
  *pbindinfo = BINDINFO{};
  pbindinfo->cbSize = sizeof(BINDINFO);
  pbindinfo->dwBindVerb = BINDVERB_GET;
  return S_OK;
}

HRESULT CUrlmonCallback::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* pstgmed) {
  // The stream is taken once and held; later calls go on reading from it.
  if (m_pStream == nullptr && pstgmed != nullptr && pstgmed->tymed == TYMED_ISTREAM) {
    m_pStream = pstgmed->pstm;
    m_pStream->AddRef();
    m_Progress.nKind = HTTP_PROGRESS_DATA;
  }
  if (m_pStream == nullptr || m_pReadBuffer == nullptr) return S_OK;
  HRESULT hr;
  do {
    ULONG nRead = 0;
    hr = m_pStream->Read(m_pReadBuffer, kReadBufferSize, &nRead);
    // Bytes are reported before the result is looked at, as a read can deliver some and still
    // return S_FALSE or E_PENDING.
    if (nRead > 0) {
      m_Progress.nKind = HTTP_PROGRESS_DATA;
      // Offsets past INT_MAX are held at that value instead of overflowing.
      m_Progress.nOffset = m_nTotalRead < INT_MAX ? static_cast<int>(m_nTotalRead) : INT_MAX;
      m_Progress.pData = m_pReadBuffer;
      m_Progress.nLength = static_cast<int>(nRead);
      if (!Complete()) return S_OK;
      m_nTotalRead += nRead;
    }
  } while (hr == S_OK);
  return hr == S_FALSE || hr == E_PENDING ? S_OK : hr;
}

HRESULT CUrlmonCallback::OnObjectAvailable(REFIID, IUnknown*) { return E_NOTIMPL; }

HRESULT CUrlmonCallback::BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR*) { return S_OK; }

HRESULT CUrlmonCallback::OnResponse(DWORD, LPCWSTR, LPCWSTR, LPWSTR*) {
  IWinInetHttpInfo* pInfo = nullptr;
  HRESULT hr = m_pBinding->QueryInterface(IID_IWinInetHttpInfo, reinterpret_cast<void**>(&pInfo));
  if (FAILED(hr)) return hr;
  DWORD dwLength = 0;
  DWORD dwSize = sizeof dwLength;
  // A reply without a content length is reported as 0, so 0 doesn't prove an empty body.
  if (FAILED(
          pInfo->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &dwLength, &dwSize, nullptr, nullptr)))
    dwLength = 0;
  pInfo->Release();
  m_Progress.nKind = HTTP_PROGRESS_BEGIN;
  m_Progress.nContentLength = dwLength > INT_MAX ? INT_MAX : static_cast<int>(dwLength);
  Complete();
  return S_OK;
}

bool CUrlmonCallback::Complete() {
  if (m_bCancelled) return false;
  // A receiver's 0 stops the transfer, except on the end report, where nothing is left to stop.
  if (m_Request.pfnComplete(&m_Progress) != 0 || m_Progress.nKind == HTTP_PROGRESS_END) return true;
  if (m_pBinding != nullptr) m_pBinding->Abort();
  return false;
}

void CUrlmonCallback::Cancel() {
  // Set before Abort(), so that callbacks caused by the abort, the end included, reach the
  // receiver no more.
  m_bCancelled = true;
  if (m_pBinding != nullptr) m_pBinding->Abort();
}

CUrlmonCallback* BindHttpRequest(const HttpRequest& request) {
  std::u16string strUrl = WideFromSystemText(request.pszUrl);
  CUrlmonCallback* pCallback = new (std::nothrow) CUrlmonCallback(request);
  if (pCallback == nullptr) return nullptr;
  pCallback->AddRef();  // the caller's reference
  IMoniker* pMoniker = nullptr;
  IBindCtx* pContext = nullptr;
  HRESULT hr = CreateURLMoniker(nullptr, strUrl.c_str(), &pMoniker);
  // Ties the callback to the bind context, through which the binding finds it.
  if (SUCCEEDED(hr)) hr = CreateAsyncBindCtx(0, pCallback, nullptr, &pContext);
  if (SUCCEEDED(hr)) {
    IStream* pStream = nullptr;
    pMoniker->BindToStorage(pContext, nullptr, IID_IStream, reinterpret_cast<void**>(&pStream));
  } else {
    // No binding will ever stop: the request ends here, so no caller waits for ever.
    pCallback->OnStopBinding(hr, nullptr);
  }
  if (pContext != nullptr) pContext->Release();
  if (pMoniker != nullptr) pMoniker->Release();
  return pCallback;
}
