// One asynchronous GET on the platform's URL monikers. The bind-status callback turns
// the moniker's notifications (the response, each piece of data, the stop) into the
// steps of the request's completion function; they all run on the thread that bound,
// from its message loop.
#pragma once

#include <urlmon.h>

enum HttpProgressKind {
  HTTP_PROGRESS_BEGIN = 0,  // the response began: nContentLength
  HTTP_PROGRESS_DATA = 1,   // a chunk of the body: nOffset, pData, nLength
  HTTP_PROGRESS_END = 2,    // the binding stopped: nResult
};

// The record handed to a request's completion function.
struct HttpProgress {
  int nSize;  // sizeof(HttpProgress)
  int nTag;
  int nKind;
  int nContentLength;  // 0 when the response announced none
  int nOffset;         // body bytes delivered before this chunk
  const char* pData;
  int nLength;
  HRESULT nResult;  // S_OK when the transfer completed
};

// Returns 1 to go on with the transfer, 0 to abort it (the end step still follows).
typedef int (*HttpCompletionFunction)(const HttpProgress* pProgress);

struct HttpRequest {
  DWORD cbSize;        // sizeof(HttpRequest)
  void* pContainer;    // always none
  const char* pszUrl;  // in the system code page
  HttpCompletionFunction pfnComplete;
  int nTag;
};

class CUrlmonCallback final : public IBindStatusCallback, public IHttpNegotiate {
 public:
  // Bytes read from the stream at a time.
  static constexpr ULONG kReadBufferSize = 8192;

  explicit CUrlmonCallback(const HttpRequest& request);

  // IUnknown, shared by both interfaces; the object goes when the count returns to 0.
  HRESULT QueryInterface(REFIID riid, void** ppObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IBindStatusCallback
  HRESULT OnStartBinding(DWORD dwReserved, IBinding* pBinding) override;
  HRESULT GetPriority(LONG* pnPriority) override;
  HRESULT OnLowResource(DWORD dwReserved) override;
  HRESULT OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR szStatusText) override;
  HRESULT OnStopBinding(HRESULT hresult, LPCWSTR szError) override;
  HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override;
  HRESULT OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC* pformatetc, STGMEDIUM* pstgmed) override;
  HRESULT OnObjectAvailable(REFIID riid, IUnknown* punk) override;

  // IHttpNegotiate
  HRESULT BeginningTransaction(LPCWSTR szURL, LPCWSTR szHeaders, DWORD dwReserved,
                               LPWSTR* pszAdditionalHeaders) override;
  HRESULT OnResponse(DWORD dwResponseCode, LPCWSTR szResponseHeaders, LPCWSTR szRequestHeaders,
                     LPWSTR* pszAdditionalRequestHeaders) override;

  // Stops the binding and tells the completion function nothing more, not even the end.
  void Cancel();

 private:
  ~CUrlmonCallback();
  // Calls the completion function; aborts the binding and answers false when it
  // answers 0 (or the request was cancelled).
  bool Complete();

  HttpRequest m_Request;
  ULONG m_nReferences;
  IBinding* m_pBinding;
  IStream* m_pStream;
  char* m_pReadBuffer;
  long long m_nTotalRead;
  HttpProgress m_Progress;
  bool m_bCancelled;
};

// The bind step: creates the callback, a URL moniker of the address and an
// asynchronous bind context, and binds the moniker to a stream. Returns the callback
// with one reference for the caller (who may cancel it), or null when it could not be
// created; the result of the bind itself reaches the completion function.
CUrlmonCallback* BindHttpRequest(const HttpRequest& request);
