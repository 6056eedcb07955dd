// URL monikers over the HTTP worker: the worker fills a channel, and every report is
// handed to the thread that bound, which tells the bind-status callback.
#include <urlmon.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "inet/bxinet.h"
#include "transfer.h"

namespace bxinet {
std::string Utf8FromWide(LPCWSTR text);
}

namespace {

// Channel points to its binding and the binding creates its Channel, so this name has to come
// first; Channel::Tell is defined further down, where the class is complete.
class UrlBinding;

// The reference count every object here keeps; the object goes when it reaches 0.
template <class Interface>
class Counted : public Interface {
 public:
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The result of the decrement is judged from a local, because another thread may drop the last
    // reference and delete the object before the member could be read again.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Counted() = default;

 private:
  // Starts at 1: whoever creates an object owns a reference and has to release it.
  std::atomic<ULONG> references_{1};
};

// What the worker has learnt and the bound thread not yet read. Shared by both.
struct Channel final : bxinet::TransferSink {
  // Set before the worker starts and not changed afterwards.
  DWORD owner = 0;
  std::mutex lock;
  bool responded = false;
  long status = 0;
  long long content_length = -1;
  std::string data;  // unread bytes from `read` on
  size_t read = 0;
  // Goes on counting when Read empties `data`, so progress reports the total and not what is
  // waiting.
  long long received = 0;  // every body byte so far
  bool ended = false;
  CURLcode result = CURLE_OK;
  bool tell_posted = false;
  // Weak, since a strong pointer to itself would keep the channel alive for good. PostTell makes a
  // strong one for the report it posts, so a waiting report can outlive the binding.
  std::weak_ptr<Channel> self;
  // Only on the bound thread: the binding to tell, cleared when it goes.
  UrlBinding* binding = nullptr;

  void OnResponse(long response_status, long long length) override {
    std::lock_guard<std::mutex> hold(lock);
    responded = true;
    status = response_status;
    content_length = length;
    PostTell();
  }
  void OnData(const char* bytes, size_t size) override {
    std::lock_guard<std::mutex> hold(lock);
    data.append(bytes, size);
    received += static_cast<long long>(size);
    PostTell();
  }
  void OnEnd(CURLcode code) override {
    std::lock_guard<std::mutex> hold(lock);
    ended = true;
    result = code;
    PostTell();
  }

  // Under the lock. One report waits at a time; it reads everything there is then.
  void PostTell() {
    // Three chunks of 100 bytes that arrive before the bound thread runs leave one report, which
    // then finds 300 bytes.
    if (tell_posted) return;
    tell_posted = true;
    // The shared pointer on the heap belongs to the report; Channel::Tell takes it over and frees
    // it.
    BxPostThreadCall(owner, &Channel::Tell, new std::shared_ptr<Channel>(self.lock()));
  }
  static void Tell(void* context);
};

HRESULT ResultOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return S_OK;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return INET_E_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return INET_E_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return INET_E_CONNECTION_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return INET_E_SECURITY_PROBLEM;
    case CURLE_TOO_MANY_REDIRECTS:
      return INET_E_REDIRECT_FAILED;
    // Codes caused by a cancel land here too, but UrlBinding::Tell reports E_ABORT for an aborted
    // binding without asking this function.
    default:
      return INET_E_DOWNLOAD_FAILURE;
  }
}

// The bound data as the callback reads it.
class ChannelStream : public Counted<IStream> {
 public:
  explicit ChannelStream(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IStream)) return E_NOINTERFACE;
    *object = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  // Takes what is there and does not wait. With 10 unread bytes and a count of 4 it copies 4 and
  // returns S_OK; with nothing unread and the transfer still running it returns E_PENDING. S_FALSE
  // means the end was reached and can come together with the last bytes, so a caller must look at
  // `read` as well as the result.
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    Channel& channel = *channel_;
    std::lock_guard<std::mutex> hold(channel.lock);
    size_t available = channel.data.size() - channel.read;
    size_t taken = available < count ? available : count;
    memcpy(buffer, channel.data.data() + channel.read, taken);
    channel.read += taken;
    // Bytes already read stay at the front of the string until all are taken; then the buffer
    // starts afresh, and both positions are 0 for the `drained` test below.
    if (channel.read == channel.data.size()) {
      channel.data.clear();
      channel.read = 0;
    }
    if (read != nullptr) *read = static_cast<ULONG>(taken);
    bool drained = channel.read == channel.data.size();
    if (channel.ended && drained) return S_FALSE;
    return taken > 0 ? S_OK : E_PENDING;
  }

 private:
  // Shared, so a stream the callback has kept stays readable after the binding is gone.
  std::shared_ptr<Channel> channel_;
};

class UrlBinding : public Counted<IBinding>, public IWinInetHttpInfo {
 public:
  UrlBinding(IBindStatusCallback* callback, bxinet::Request request)
      : callback_(callback), channel_(std::make_shared<Channel>()) {
    callback_->AddRef();
    channel_->self = channel_;
    // The constructing thread becomes the bound thread, on which the reports are delivered.
    channel_->owner = GetCurrentThreadId();
    channel_->binding = this;
    // The transfer gets a plain pointer to the channel, so the channel has to outlive the worker;
    // the destructor sees to that.
    transfer_ = std::make_unique<bxinet::Transfer>(std::move(request), channel_.get());
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBinding)) {
      *object = static_cast<IBinding*>(this);
    } else if (IsEqualIID(riid, IID_IWinInetHttpInfo)) {
      *object = static_cast<IWinInetHttpInfo*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // Both interfaces declare the counting methods; these overriders lead them to the one count.
  ULONG AddRef() override { return Counted<IBinding>::AddRef(); }
  ULONG Release() override { return Counted<IBinding>::Release(); }

  // Only asks the worker to end. OnStopBinding follows later, with E_ABORT, when the worker's last
  // report reaches Tell; until then no further data is told.
  HRESULT Abort() override {
    if (stopped_ || aborted_) return S_FALSE;
    aborted_ = true;
    transfer_->Cancel();
    return S_OK;
  }

  HRESULT QueryInfo(DWORD option, LPVOID buffer, DWORD* size, DWORD*, DWORD*) override {
    if (buffer == nullptr || size == nullptr) return E_INVALIDARG;
    long long value;
    {
      std::lock_guard<std::mutex> hold(channel_->lock);
      if (!channel_->responded) return E_FAIL;
      switch (option & ~HTTP_QUERY_FLAG_NUMBER) {
        case HTTP_QUERY_CONTENT_LENGTH:
          value = channel_->content_length;
          break;
        case HTTP_QUERY_STATUS_CODE:
          value = channel_->status;
          break;
        default:
          return E_INVALIDARG;
      }
    }
    // An unannounced length is held as -1 and counts as a missing header.
    if (value < 0) return HRESULT_FROM_WIN32(ERROR_HTTP_HEADER_NOT_FOUND);
    if ((option & HTTP_QUERY_FLAG_NUMBER) != 0) {
      if (*size < sizeof(DWORD)) return E_INVALIDARG;
      DWORD number = value > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<DWORD>(value);
      memcpy(buffer, &number, sizeof number);
      *size = sizeof number;
      return S_OK;
    }
    std::string text = std::to_string(value);
    // The buffer needs room for the closing zero, but the size handed back leaves it out: status
    // 200 needs 4 characters and reports 3.
    if (*size < text.size() + 1) return E_INVALIDARG;
    memcpy(buffer, text.c_str(), text.size() + 1);
    *size = static_cast<DWORD>(text.size());
    return S_OK;
  }

  // Asks the callback for the bind information and starts: the steps a bind runs on
  // the calling thread before BindToStorage returns.
  HRESULT Start() {
    DWORD flags = 0;
    BINDINFO info{};
    info.cbSize = sizeof info;
    callback_->GetBindInfo(&flags, &info);
    HRESULT started = callback_->OnStartBinding(0, this);
    // A callback that refuses still hears OnStopBinding, with its own code, and no worker is
    // started.
    if (FAILED(started)) {
      Stop(started);
      return started;
    }
    IHttpNegotiate* negotiate = nullptr;
    if (SUCCEEDED(callback_->QueryInterface(IID_IHttpNegotiate, reinterpret_cast<void**>(&negotiate)))) {
      LPWSTR additional = nullptr;
      negotiate->BeginningTransaction(url_.c_str(), u"", 0, &additional);
      negotiate->Release();
    }
    AddRef();  // the binding lives until it has stopped
    // The result can be ignored: when no thread could be made, the channel has already heard
    // OnEnd, and the failure reaches the callback as a posted report like any other.
    transfer_->Start();
    return MK_S_ASYNCHRONOUS;
  }

  // To be called before Start, which shows this text to the callback; the transfer has its own
  // UTF-8 copy.
  void SetUrl(std::u16string url) { url_ = std::move(url); }

  // On the bound thread: hands the callback what arrived.
  void Tell() {
    // Callbacks below may release the binding; this reference keeps it until the method is done.
    AddRef();
    // The end is read once: the binding stops only after the data it told went out as
    // the last. An end the worker reports later posts another report.
    bool ended;
    CURLcode result;
    {
      std::lock_guard<std::mutex> hold(channel_->lock);
      ended = channel_->ended;
      result = channel_->result;
    }
    TellResponse();
    TellData(ended);
    // A callback that runs a message loop can let a nested Tell finish the binding first; the test
    // keeps Stop and the Release below from happening twice.
    if (ended && !stopped_) {
      // The worker has reported its end but may still be returning, so it is waited for before the
      // callback hears the stop.
      transfer_->Join();
      Stop(aborted_ ? E_ABORT : ResultOf(result));
      Release();  // the reference Start took
    }
    Release();
  }

 private:
  ~UrlBinding() override {
    // Reports still waiting find null here and do nothing. It has to precede the release of the
    // members they would use.
    channel_->binding = nullptr;
    // Cancels and joins the worker while the channel it writes to still exists.
    transfer_.reset();
    if (stream_ != nullptr) stream_->Release();
    callback_->Release();
  }

  void TellResponse() {
    long status;
    {
      std::lock_guard<std::mutex> hold(channel_->lock);
      if (!channel_->responded || response_told_) return;
      status = channel_->status;
    }
    // Set before the callback is entered, so a nested report does not tell the response again.
    response_told_ = true;
    if (aborted_) return;
    IHttpNegotiate* negotiate = nullptr;
    if (FAILED(callback_->QueryInterface(IID_IHttpNegotiate, reinterpret_cast<void**>(&negotiate)))) return;
    LPWSTR additional = nullptr;
    negotiate->OnResponse(static_cast<DWORD>(status), u"", u"", &additional);
    negotiate->Release();
  }

  void TellData(bool ended) {
    if (aborted_ || stopped_) return;
    bool unread;
    long long received;
    long long length;
    {
      std::lock_guard<std::mutex> hold(channel_->lock);
      unread = channel_->read < channel_->data.size();
      received = channel_->received;
      length = channel_->content_length;
    }
    // Without unread bytes there is something to tell only when the end follows data told earlier.
    // A response with an empty body therefore goes straight to OnStopBinding.
    if (!unread && !(ended && data_told_)) return;
    ULONG progress = received > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<ULONG>(received);
    ULONG maximum = length < 0 ? 0 : length > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<ULONG>(length);
    // A body that arrives in one report with its end gives BEGIN and END progress and the flags
    // FIRST and LAST together. Spread over three reports it gives BEGIN with FIRST, DOWNLOADING
    // with INTERMEDIATE, then END with INTERMEDIATE and LAST.
    if (!data_told_) callback_->OnProgress(progress, maximum, BINDSTATUS_BEGINDOWNLOADDATA, u"");
    if (data_told_ && !ended) callback_->OnProgress(progress, maximum, BINDSTATUS_DOWNLOADINGDATA, u"");
    if (ended) callback_->OnProgress(progress, maximum, BINDSTATUS_ENDDOWNLOADDATA, u"");
    if (aborted_) return;  // the progress report may have ended the binding
    DWORD flags = !data_told_ ? BSCF_FIRSTDATANOTIFICATION : BSCF_INTERMEDIATEDATANOTIFICATION;
    if (ended) flags |= BSCF_LASTDATANOTIFICATION;
    // One stream serves all notifications, so reading goes on where it stopped; the reference from
    // its creation is released in the destructor.
    if (stream_ == nullptr) stream_ = new ChannelStream(channel_);
    data_told_ = true;
    FORMATETC format{0, nullptr, 1, -1, TYMED_ISTREAM};
    STGMEDIUM medium{TYMED_ISTREAM, stream_, nullptr};
    // The size argument is 0, so the callback has to read until E_PENDING or S_FALSE to learn how
    // much there is.
    callback_->OnDataAvailable(flags, 0, &format, &medium);
  }

  void Stop(HRESULT result) {
    // Set first, so that an Abort from inside OnStopBinding gets S_FALSE.
    stopped_ = true;
    callback_->OnStopBinding(result, nullptr);
  }

  IBindStatusCallback* callback_;
  std::shared_ptr<Channel> channel_;
  std::unique_ptr<bxinet::Transfer> transfer_;
  std::u16string url_;
  ChannelStream* stream_ = nullptr;
  // These four flags have no lock: Abort and Tell have to run on the bound thread.
  bool response_told_ = false;
  bool data_told_ = false;
  bool aborted_ = false;
  bool stopped_ = false;
};

void Channel::Tell(void* context) {
  std::unique_ptr<std::shared_ptr<Channel>> held(static_cast<std::shared_ptr<Channel>*>(context));
  Channel& channel = **held;
  {
    std::lock_guard<std::mutex> hold(channel.lock);
    // Cleared before the binding reads the channel. The other way round, bytes added just after
    // that reading would find the flag still set, post nothing and stay untold.
    channel.tell_posted = false;
  }
  if (channel.binding != nullptr) channel.binding->Tell();
}

class BindContext : public Counted<IBindCtx> {
 public:
  explicit BindContext(IBindStatusCallback* callback) : callback_(callback) { callback_->AddRef(); }
  IBindStatusCallback* Callback() const { return callback_; }

 private:
  ~BindContext() override { callback_->Release(); }
  IBindStatusCallback* callback_;
};

class UrlMoniker : public Counted<IMoniker> {
 public:
  explicit UrlMoniker(std::u16string url) : url_(std::move(url)) {}

  HRESULT BindToStorage(IBindCtx* context, IMoniker*, REFIID riid, void** object) override {
    if (object != nullptr) *object = nullptr;
    // Data is offered as a stream only, and `object` stays null: the stream comes with
    // OnDataAvailable.
    if (context == nullptr || !IsEqualIID(riid, IID_IStream)) return E_INVALIDARG;
    bxinet::Request request;
    request.url = bxinet::Utf8FromWide(url_.c_str());
    request.options = BxInetGetOptions();
    // The cast relies on the context having been made by CreateAsyncBindCtx.
    auto* binding = new UrlBinding(static_cast<BindContext*>(context)->Callback(), std::move(request));
    binding->SetUrl(url_);
    HRESULT result = binding->Start();
    // Gives up the creator's reference. After a refused start this deletes the binding; otherwise
    // the reference taken in Start carries it on.
    binding->Release();
    return result;
  }

 private:
  std::u16string url_;
};

}  // namespace

// The address is not checked here; a malformed one shows up when bound, as INET_E_INVALID_URL in
// OnStopBinding.
HRESULT CreateURLMoniker(IMoniker*, LPCWSTR url, IMoniker** moniker) {
  if (moniker == nullptr) return E_POINTER;
  *moniker = nullptr;
  if (url == nullptr) return E_INVALIDARG;
  *moniker = new UrlMoniker(url);
  return S_OK;
}

HRESULT CreateAsyncBindCtx(DWORD, IBindStatusCallback* callback, void*, IBindCtx** context) {
  if (context == nullptr) return E_POINTER;
  *context = nullptr;
  if (callback == nullptr) return E_INVALIDARG;
  *context = new BindContext(callback);
  return S_OK;
}
