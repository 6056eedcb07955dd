// WinINet handles over the HTTP worker, run on the calling thread. Closing a request
// while another thread sends it cancels the send, which then fails and lets the handle
// go.
#include <wininet.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "transfer.h"

namespace bxinet {
std::string Utf8FromWide(LPCWSTR text);
std::string Utf8FromWide(LPCWSTR text, size_t length);
}  // namespace bxinet

namespace {

enum class Kind { kRoot, kConnection, kRequest };

// One type serves all three levels: a request points to its connection and a connection to its
// root. The notes behind the fields name the level that uses them.
struct Handle {
  Kind kind;
  Handle* parent = nullptr;
  std::string agent;       // root
  std::string server;      // connection
  INTERNET_PORT port = 0;  // connection
  std::string verb;        // request
  std::string object;      // request: path and query
  bool http10 = false;     // request
  bool secure = false;     // request
  std::vector<std::string> headers;
  std::string answer;  // request: the body received
  long status = 0;     // request: the answer's status, 0 before one
  // How far InternetReadFile has got in `answer`.
  size_t read = 0;
  // True only after a send that completed within the size limit.
  bool sent = false;
  // A send in progress keeps the request alive past its close; `cancel` ends it.
  bool sending = false;
  bool closed = false;
  // Atomic, because the sending thread reads it without the lock while another thread sets it in
  // InternetCloseHandle.
  std::atomic<bool> cancel{false};
};

struct Handles {
  std::mutex lock;
  std::set<Handle*> live;
};

Handles& AllHandles() {
  static Handles handles;
  return handles;
}

// The live handle of that kind, or null with the last error set; the handles' lock is
// held.
Handle* FindHeld(HINTERNET raw, Kind kind) {
  Handles& handles = AllHandles();
  auto* handle = static_cast<Handle*>(raw);
  // The pointer is looked up before it is followed, so a closed or made-up handle is refused
  // without touching its memory.
  if (handles.live.count(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (handle->kind != kind) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return handle;
}

Handle* Find(HINTERNET raw, Kind kind) {
  std::lock_guard<std::mutex> hold(AllHandles().lock);
  return FindHeld(raw, kind);
}

HINTERNET Add(std::unique_ptr<Handle> handle) {
  Handles& handles = AllHandles();
  std::lock_guard<std::mutex> hold(handles.lock);
  // From here the set owns the handle, until InternetCloseHandle takes it out.
  Handle* raw = handle.release();
  handles.live.insert(raw);
  return raw;
}

std::string Text(LPCWSTR text) { return text != nullptr ? bxinet::Utf8FromWide(text) : std::string(); }

// Splits a block of "\r\n"-separated header lines.
void AddHeaderLines(Handle* request, const std::string& block, bool replace) {
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find("\r\n", start);
    // The last line needs no ending. In "A: 1\r\nB: 2", 10 characters long, the first line ends at
    // 4 and the next starts at 6; no further break is found, the end becomes 10, and the start
    // moves to 12, which ends the loop.
    if (end == std::string::npos) end = block.size();
    std::string line = block.substr(start, end - start);
    start = end + 2;
    size_t colon = line.find(':');
    if (line.empty() || colon == std::string::npos) continue;
    if (replace) {
      // The colon belongs to the compared name, so replacing "Accept:" leaves "Accept-Language:"
      // alone. Lines are handled in turn: if a block names a header twice, the later line replaces
      // the earlier one.
      std::string name = line.substr(0, colon + 1);
      for (auto it = request->headers.begin(); it != request->headers.end();)
        it = _strnicmp(it->c_str(), name.c_str(), name.size()) == 0 ? request->headers.erase(it) : it + 1;
    }
    request->headers.push_back(line);
  }
}

// Asked only for a failed transfer that was neither closed nor too long; HttpSendRequestW deals
// with those two cases first.
DWORD ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
      return ERROR_INTERNET_SEC_CERT_ERRORS;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return ERROR_INTERNET_CONNECTION_ABORTED;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// Keeps the answer up to the layer's limit; a longer one stops the transfer, so a
// server cannot make the program hold more than that.
struct Collect : bxinet::TransferSink {
  std::string answer;
  size_t limit = 0;
  // The same flag that Perform watches, so setting it ends the transfer from inside.
  std::atomic<bool>* stop = nullptr;
  bool too_long = false;
  long status = 0;
  CURLcode result = CURLE_OK;
  void OnResponse(long code, long long) override { status = code; }
  void OnData(const char* data, size_t size) override {
    // The stored size never exceeds the limit, so the subtraction cannot wrap. With a limit of 100
    // and 90 bytes held, a chunk of 20 is more than the 10 left and is dropped whole.
    if (too_long || size > limit - answer.size()) {
      too_long = true;
      stop->store(true);
      return;
    }
    answer.append(data, size);
  }
  void OnEnd(CURLcode code) override { result = code; }
};

// The transfer of a request; the handles' lock is held, since another thread may close
// the connection above it.
bxinet::Request TransferOf(const Handle& request, const void* optional, DWORD optional_length) {
  const Handle* connection = request.parent;
  bxinet::Request transfer;
  // The port is always written out, and `object` begins with a slash, as HttpOpenRequestW ensures:
  // port 80 and "/a?b" give an address ending in ":80/a?b".
  transfer.url = std::string(request.secure ? "https://" : "http://") + connection->server + ":" +
                 std::to_string(connection->port) + request.object;
  transfer.method = request.verb;
  if (optional != nullptr) transfer.body.assign(static_cast<const char*>(optional), optional_length);
  // Everything is copied, so the transfer can run without the lock and does not need the
  // connection or root to stay open.
  transfer.headers = request.headers;
  transfer.agent = connection->parent->agent;
  transfer.http10 = request.http10;
  transfer.options = BxInetGetOptions();
  return transfer;
}

// Marks the request as being sent and fills its transfer; null (last error set) when it
// is not a request or a send of it is already running.
Handle* BeginSend(HINTERNET raw, LPCWSTR headers, DWORD headers_length, const void* optional, DWORD optional_length,
                  bxinet::Request* transfer) {
  // A length of -1 means the text ends at its zero; the conversion is done before the lock is
  // taken.
  std::string block;
  if (headers != nullptr)
    block = headers_length == static_cast<DWORD>(-1) ? bxinet::Utf8FromWide(headers)
                                                     : bxinet::Utf8FromWide(headers, headers_length);
  std::lock_guard<std::mutex> hold(AllHandles().lock);
  Handle* request = FindHeld(raw, Kind::kRequest);
  if (request == nullptr) return nullptr;
  if (request->sending) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return nullptr;
  }
  // The lines join the request's own list and stay there for later sends.
  AddHeaderLines(request, block, false);
  // Set under the same lock as the lookup: from now on a close leaves the deletion to EndSend.
  request->sending = true;
  // An earlier answer that was too long left the flag set, which would end this send at once.
  request->cancel = false;
  // The previous answer is dropped before sending, so after a failure nothing old can be read or
  // queried.
  request->answer.clear();
  request->read = 0;
  request->status = 0;
  request->sent = false;
  *transfer = TransferOf(*request, optional, optional_length);
  return request;
}

// Keeps what the send learnt; false when the request was closed meanwhile, which ends it.
bool EndSend(Handle* request, Collect* collect) {
  std::lock_guard<std::mutex> hold(AllHandles().lock);
  request->sending = false;
  if (request->closed) {
    // The close has already taken the handle out of the live set, so the sender is its last user.
    delete request;
    return false;
  }
  // Both tests are needed: when the chunk that broke the limit was also the last one, libcurl may
  // still report success.
  request->sent = collect->result == CURLE_OK && !collect->too_long;
  if (request->sent) {
    request->status = collect->status;
    request->answer = std::move(collect->answer);
  }
  return true;
}

}  // namespace

HINTERNET InternetOpenW(LPCWSTR agent, DWORD, LPCWSTR, LPCWSTR, DWORD) {
  auto root = std::make_unique<Handle>();
  root->kind = Kind::kRoot;
  root->agent = Text(agent);
  return Add(std::move(root));
}

HINTERNET InternetConnectW(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR, LPCWSTR, DWORD service,
                           DWORD, DWORD_PTR) {
  Handle* root = Find(internet, Kind::kRoot);
  if (root == nullptr) return nullptr;
  // HTTP is the one service offered, and a server name is required.
  if (server == nullptr || server[0] == 0 || service != INTERNET_SERVICE_HTTP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto connection = std::make_unique<Handle>();
  connection->kind = Kind::kConnection;
  connection->parent = root;
  connection->server = Text(server);
  connection->port = port != 0 ? port : INTERNET_DEFAULT_HTTP_PORT;
  return Add(std::move(connection));
}

HINTERNET HttpOpenRequestW(HINTERNET connection, LPCWSTR verb, LPCWSTR object, LPCWSTR version, LPCWSTR, LPCWSTR*,
                           DWORD flags, DWORD_PTR) {
  Handle* parent = Find(connection, Kind::kConnection);
  if (parent == nullptr) return nullptr;
  auto request = std::make_unique<Handle>();
  request->kind = Kind::kRequest;
  request->parent = parent;
  request->verb = verb != nullptr && verb[0] != 0 ? Text(verb) : "GET";
  request->object = object != nullptr && object[0] != 0 ? Text(object) : "/";
  // TransferOf puts this text directly behind the port, so "a" would otherwise turn ":80" into
  // ":80a".
  if (request->object[0] != '/') request->object.insert(0, "/");
  // Any other version text, or none, leaves the choice to libcurl.
  request->http10 = Text(version) == "HTTP/1.0";
  // The flag alone decides between https and http; the port plays no part.
  request->secure = (flags & INTERNET_FLAG_SECURE) != 0;
  return Add(std::move(request));
}

BOOL HttpAddRequestHeadersW(HINTERNET raw, LPCWSTR headers, DWORD length, DWORD modifiers) {
  Handle* request = Find(raw, Kind::kRequest);
  if (request == nullptr) return FALSE;
  if (headers == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string block =
      length == static_cast<DWORD>(-1) ? bxinet::Utf8FromWide(headers) : bxinet::Utf8FromWide(headers, length);
  AddHeaderLines(request, block, (modifiers & HTTP_ADDREQ_FLAG_REPLACE) != 0);
  return TRUE;
}

// Blocks until the whole answer is in memory; InternetReadFile later copies from there. BeginSend
// and EndSend take the lock briefly at either end, and the transfer between them runs without it,
// so another thread can close the handle.
BOOL HttpSendRequestW(HINTERNET raw, LPCWSTR headers, DWORD headers_length, LPVOID optional, DWORD optional_length) {
  bxinet::Request transfer;
  Handle* request = BeginSend(raw, headers, headers_length, optional, optional_length, &transfer);
  if (request == nullptr) return FALSE;
  Collect collect;
  collect.limit = transfer.options.nAnswerLimitBytes;
  collect.stop = &request->cancel;
  // The library is held for the length of the send, so this works whether or not the thread has
  // called CoInitialize.
  if (bxinet::StartLibrary()) {
    bxinet::Perform(transfer, &collect, request->cancel);
    bxinet::StopLibrary();
  } else {
    collect.result = CURLE_FAILED_INIT;
  }
  // When this is false the request has been deleted and must not be used again; `collect` is local
  // and still valid.
  if (!EndSend(request, &collect)) {
    SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
    return FALSE;
  }
  // Looked at before the result, which after such a stop would show just the write error or abort
  // it caused.
  if (collect.too_long) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (collect.result != CURLE_OK) {
    SetLastError(ErrorOf(collect.result));
    return FALSE;
  }
  return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET raw, DWORD info_level, LPVOID buffer, LPDWORD length, LPDWORD) {
  Handle* request = Find(raw, Kind::kRequest);
  if (request == nullptr) return FALSE;
  if (length == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((info_level & ~HTTP_QUERY_FLAG_NUMBER) != HTTP_QUERY_STATUS_CODE) {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  // A status can be queried only after a completed send; BeginSend resets both fields.
  if (!request->sent || request->status == 0) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  bool number = (info_level & HTTP_QUERY_FLAG_NUMBER) != 0;
  std::string text = std::to_string(request->status);
  // Status 200 needs 4 bytes either way: a DWORD, or three digits and the closing zero. On success
  // the text form reports 3, without the zero.
  DWORD needed = number ? sizeof(DWORD) : static_cast<DWORD>(text.size() + 1);
  // A null buffer is a way to ask for the size: the call fails, but `length` then holds what is
  // needed.
  if (buffer == nullptr || *length < needed) {
    *length = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (number) {
    DWORD status = static_cast<DWORD>(request->status);
    memcpy(buffer, &status, sizeof status);
  } else {
    memcpy(buffer, text.c_str(), text.size() + 1);
  }
  *length = number ? needed : needed - 1;
  return TRUE;
}

BOOL InternetReadFile(HINTERNET raw, LPVOID buffer, DWORD to_read, LPDWORD read) {
  Handle* request = Find(raw, Kind::kRequest);
  if (request == nullptr) return FALSE;
  if (read == nullptr || (buffer == nullptr && to_read > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // An answer of 10 bytes read 4 at a time gives 4, 4, 2 and then 0. The end is thus TRUE with 0
  // bytes, which is also what a request without a completed send gives.
  size_t left = request->answer.size() - request->read;
  size_t taken = left < to_read ? left : to_read;
  if (taken > 0) memcpy(buffer, request->answer.data() + request->read, taken);
  request->read += taken;
  *read = static_cast<DWORD>(taken);
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET raw) {
  Handles& handles = AllHandles();
  std::lock_guard<std::mutex> hold(handles.lock);
  auto* handle = static_cast<Handle*>(raw);
  if (handles.live.count(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The handles under it go with it, children before their parent.
  std::vector<Handle*> closing{handle};
  // The list grows while it is walked, so it goes by index; iterators would not survive the
  // growth. From a root it gathers the connections and then their requests.
  for (size_t i = 0; i < closing.size(); ++i)
    for (Handle* other : handles.live)
      if (other->parent == closing[i]) closing.push_back(other);
  for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
    handles.live.erase(*it);
    // A request being sent leaves the live set at once, so new calls refuse it, but its memory
    // stays until the cancelled send reaches EndSend. Its parents can be deleted now, since the
    // transfer holds copies.
    if ((*it)->sending) {
      (*it)->closed = true;  // its sender lets it go
      (*it)->cancel = true;
    } else {
      delete *it;
    }
  }
  return TRUE;
}
