// URL monikers: a web address bound asynchronously to a stream, with a bind-status
// callback that hears the response, the data and the end on the thread that bound
// it. Only HTTP and HTTPS addresses bind. Reports reach that thread through its
// message loop (see BxRunThreadCalls).
#pragma once

#include <objbase.h>

struct IBindCtx;
struct IBinding;
struct IMoniker;
struct IStream;

// ---- identifiers ----
#define BX_URLMON_IID(d1)                                                  \
  {                                                                        \
    d1, 0xBAF9, 0x11CE, { 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B } \
  }
inline constexpr IID IID_IBinding = BX_URLMON_IID(0x79EAC9C0);
inline constexpr IID IID_IBindStatusCallback = BX_URLMON_IID(0x79EAC9C1);
inline constexpr IID IID_IHttpNegotiate = BX_URLMON_IID(0x79EAC9D2);
inline constexpr IID IID_IWinInetHttpInfo = BX_URLMON_IID(0x79EAC9D8);
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
#undef BX_URLMON_IID

// ---- results ----
#define E_PENDING (static_cast<HRESULT>(0x8000000Au))
#define MK_S_ASYNCHRONOUS (static_cast<HRESULT>(0x000401E8))
#define INET_E_INVALID_URL (static_cast<HRESULT>(0x800C0002u))
#define INET_E_CANNOT_CONNECT (static_cast<HRESULT>(0x800C0004u))
#define INET_E_RESOURCE_NOT_FOUND (static_cast<HRESULT>(0x800C0005u))
#define INET_E_DOWNLOAD_FAILURE (static_cast<HRESULT>(0x800C0008u))
#define INET_E_CONNECTION_TIMEOUT (static_cast<HRESULT>(0x800C000Bu))
#define INET_E_SECURITY_PROBLEM (static_cast<HRESULT>(0x800C000Eu))
#define INET_E_REDIRECT_FAILED (static_cast<HRESULT>(0x800C0014u))

// ---- bind information ----
#define BINDF_ASYNCHRONOUS 0x00000001u
#define BINDF_ASYNCSTORAGE 0x00000002u
#define BINDF_GETNEWESTVERSION 0x00000010u
#define BINDF_NOWRITECACHE 0x00000080u
#define BINDVERB_GET 0u

#define BSCF_FIRSTDATANOTIFICATION 0x01u
#define BSCF_INTERMEDIATEDATANOTIFICATION 0x02u
#define BSCF_LASTDATANOTIFICATION 0x04u

// The download statuses of OnProgress, which comes before each OnDataAvailable: the
// bytes received so far and the announced length (0 when none).
#define BINDSTATUS_BEGINDOWNLOADDATA 4u
#define BINDSTATUS_DOWNLOADINGDATA 5u
#define BINDSTATUS_ENDDOWNLOADDATA 6u

struct BINDINFO {
  ULONG cbSize;
  LPWSTR szExtraInfo;
  DWORD grfBindInfoF;
  DWORD dwBindVerb;
  LPWSTR szCustomVerb;
  DWORD cbstgmedData;
  DWORD dwOptions;
  DWORD dwOptionsFlags;
  DWORD dwCodePage;
  DWORD dwReserved;
};

#define TYMED_ISTREAM 4u
struct FORMATETC {
  WORD cfFormat;
  void* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
struct STGMEDIUM {
  DWORD tymed;
  IStream* pstm;
  IUnknown* pUnkForRelease;
};

// ---- interfaces ----
// Read gives up to `count` bytes: S_OK while more may follow, S_FALSE once the data
// is at its end (with what was left), E_PENDING when nothing has arrived yet.
struct IStream : IUnknown {
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
};

// One running binding. Abort ends it: the callback then hears OnStopBinding with
// E_ABORT and nothing else.
struct IBinding : IUnknown {
  virtual HRESULT Abort() = 0;
};

#define HTTP_QUERY_CONTENT_LENGTH 5u
#define HTTP_QUERY_STATUS_CODE 19u
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u
#define ERROR_HTTP_HEADER_NOT_FOUND 12150u
// The HTTP answer of a binding, reached through IBinding::QueryInterface.
struct IWinInetHttpInfo : IUnknown {
  // With HTTP_QUERY_FLAG_NUMBER the value is a DWORD; otherwise 8-bit text with a NUL,
  // `size` the bytes given in and written out.
  virtual HRESULT QueryInfo(DWORD option, LPVOID buffer, DWORD* size, DWORD* flags, DWORD* reserved) = 0;
};

struct IBindStatusCallback : IUnknown {
  virtual HRESULT OnStartBinding(DWORD reserved, IBinding* binding) = 0;
  virtual HRESULT GetPriority(LONG* priority) = 0;
  virtual HRESULT OnLowResource(DWORD reserved) = 0;
  virtual HRESULT OnProgress(ULONG progress, ULONG progress_max, ULONG status_code, LPCWSTR status_text) = 0;
  virtual HRESULT OnStopBinding(HRESULT result, LPCWSTR error) = 0;
  virtual HRESULT GetBindInfo(DWORD* bind_flags, BINDINFO* info) = 0;
  virtual HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT OnObjectAvailable(REFIID riid, IUnknown* object) = 0;
};

// Asked for through the callback's QueryInterface when the request goes out and when
// the response headers have come.
struct IHttpNegotiate : IUnknown {
  virtual HRESULT BeginningTransaction(LPCWSTR url, LPCWSTR headers, DWORD reserved, LPWSTR* additional) = 0;
  virtual HRESULT OnResponse(DWORD status, LPCWSTR response_headers, LPCWSTR request_headers, LPWSTR* additional) = 0;
};

// Holds the bind-status callback of a bind.
struct IBindCtx : IUnknown {};

struct IMoniker : IUnknown {
  // Starts the asynchronous download of the address into a stream: answers
  // MK_S_ASYNCHRONOUS and leaves null in `object`; the data reaches the callback's
  // OnDataAvailable. A bind that cannot start answers an error after the callback has
  // heard OnStopBinding with it.
  virtual HRESULT BindToStorage(IBindCtx* context, IMoniker* left, REFIID riid, void** object) = 0;
};

HRESULT CreateURLMoniker(IMoniker* context, LPCWSTR url, IMoniker** moniker);
HRESULT CreateAsyncBindCtx(DWORD reserved, IBindStatusCallback* callback, void* formats, IBindCtx** context);
