/*
 * Runs a small HTTP/1.1 server on the loopback address, with TLS when a certificate is given and
 * one thread per accepted connection. Listen binds the socket and starts AcceptLoop, which
 * registers each client socket and hands it to Serve; that reads one request, picks a reply and
 * sends, stalls or drops it. mutex_ guards the reply tables, the recorded requests, the open
 * sockets and the stop flag, while handlers and socket traffic run without it. The destructor sets
 * the flag and shuts the sockets down, so blocked threads return and can be joined.
 */
#include "httptestserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "testcertificate.h"

namespace {

// Tested before each read, so a head may pass it by up to 4095 bytes: with 65535 held, one more
// read of 4096 still runs.
constexpr size_t kMaxRequestHead = 64 * 1024;
constexpr size_t kMaxRequestBody = 16 * 1024 * 1024;
constexpr const char* kNotFoundPage = "<html><body><h1>The page cannot be found</h1></body></html>";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Needs a head that still has its closing blank line. "GET /a?b=1 HTTP/1.1" gives method "GET",
// target "/a?b=1", path "/a" and query "b=1"; the version is not checked.
bool ParseRequest(const std::string& head, HttpTestRequest* request) {
  size_t line_end = head.find("\r\n");
  std::string line = head.substr(0, line_end);
  size_t first_space = line.find(' ');
  // Without any space, first_space + 1 wraps to 0 and this search fails too, so one test covers
  // both cases.
  size_t second_space = line.find(' ', first_space + 1);
  if (first_space == std::string::npos || second_space == std::string::npos) return false;
  request->method = line.substr(0, first_space);
  request->target = line.substr(first_space + 1, second_space - first_space - 1);
  size_t question = request->target.find('?');
  request->path = request->target.substr(0, question);
  request->query = question == std::string::npos ? std::string() : request->target.substr(question + 1);
  for (size_t start = line_end + 2; start < head.size();) {
    size_t end = head.find("\r\n", start);
    if (end == std::string::npos || end == start) break;
    std::string field = head.substr(start, end - start);
    size_t colon = field.find(':');
    // Only the first colon splits, so "Host: a:80" becomes "host" and "a:80". A line without a
    // colon is skipped.
    if (colon != std::string::npos)
      request->headers.emplace_back(Lower(field.substr(0, colon)), TrimBlanks(field.substr(colon + 1)));
    start = end + 2;
  }
  return true;
}

// Compares exactly, so `name` must be in lower case, as ParseRequest stores it. The first of
// several equal headers wins, and the pointer lasts only while the request's headers stay
// unchanged.
const std::string* FindHeader(const HttpTestRequest& request, const char* name) {
  for (const auto& header : request.headers)
    if (header.first == name) return &header.second;
  return nullptr;
}

std::string ReplyHead(const HttpTestReply& reply) {
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  if (reply.length == HttpTestReply::Length::kExact) {
    size_t total = 0;
    for (const std::string& part : reply.parts) total += part.size();
    head += "Content-Length: " + std::to_string(total) + "\r\n";
  } else if (reply.length == HttpTestReply::Length::kChosen) {
    head += "Content-Length: " + std::to_string(reply.chosen_length) + "\r\n";
  }
  return head + "Connection: close\r\n\r\n";
}

}  // namespace

HttpTestReply HttpTestReply::Text(std::string body, int status, std::string reason) {
  HttpTestReply reply;
  reply.status = status;
  reply.reason = std::move(reason);
  reply.parts.push_back(std::move(body));
  return reply;
}

HttpTestReply HttpTestReply::Silent() {
  HttpTestReply reply;
  reply.behaviour = Behaviour::kStall;
  return reply;
}

HttpTestReply HttpTestReply::Trickle(std::chrono::milliseconds pause) {
  HttpTestReply reply;
  reply.length = Length::kChosen;
  // 1073741824 bytes are announced but the parts hold 100000, so the body never completes. With a
  // pause of 10 ms the parts last about 1000 seconds.
  reply.chosen_length = 1LL << 30;
  reply.parts.assign(100000, "x");
  reply.pause = pause;
  return reply;
}

HttpTestReply HttpTestReply::Unbounded(size_t parts) {
  HttpTestReply reply;
  reply.length = Length::kOmitted;
  reply.parts.assign(parts, std::string(16 * 1024, 'e'));
  return reply;
}

struct HttpTestServer::TlsContext {
  // SSL_CTX_free accepts null, so this also holds when SSL_CTX_new failed and the constructor
  // throws.
  ~TlsContext() { SSL_CTX_free(context); }
  SSL_CTX* context = nullptr;
};

// One accepted socket, plain or with TLS on top.
class HttpTestServer::Connection {
 public:
  // Borrows the socket: Serve closes it after this object is gone.
  Connection(int socket, SSL_CTX* tls) : socket_(socket) {
    if (tls == nullptr) return;
    ssl_ = SSL_new(tls);
    if (ssl_ != nullptr) SSL_set_fd(ssl_, socket);
  }
  ~Connection() {
    if (ssl_ != nullptr) {
      // Sends the TLS closing alert, which makes sense only after a finished handshake and needs
      // the socket still open.
      if (handshaken_) SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
  }
  // The TLS handshake; a client that refuses the certificate ends it here.
  bool Open() {
    if (ssl_ == nullptr) return true;
    handshaken_ = SSL_accept(ssl_) == 1;
    return handshaken_;
  }
  long Read(char* buffer, size_t size) {
    if (ssl_ != nullptr) return SSL_read(ssl_, buffer, static_cast<int>(size));
    ssize_t count;
    do {
      count = recv(socket_, buffer, size, 0);
    } while (count < 0 && errno == EINTR);
    return count;
  }
  // One call may take only part of the data, so the loop goes on from `done`: if 10000 of 16384
  // bytes went out, the next call offers 6384. Empty data succeeds without a call.
  bool Write(const std::string& data) {
    for (size_t done = 0; done < data.size();) {
      long count = ssl_ != nullptr ? SSL_write(ssl_, data.data() + done, static_cast<int>(data.size() - done))
                                   : send(socket_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (count <= 0) {
        if (ssl_ == nullptr && count < 0 && errno == EINTR) continue;
        return false;
      }
      done += static_cast<size_t>(count);
    }
    return true;
  }

 private:
  int socket_;
  SSL* ssl_ = nullptr;
  bool handshaken_ = false;
};

HttpTestServer::HttpTestServer(int port) { Listen(port); }

HttpTestServer::HttpTestServer(const TestCertificate& certificate, int port) : tls_(std::make_unique<TlsContext>()) {
  tls_->context = SSL_CTX_new(TLS_server_method());
  if (tls_->context == nullptr ||
      SSL_CTX_use_certificate_file(tls_->context, certificate.CertificateFile().c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(tls_->context, certificate.KeyFile().c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("test server: the certificate cannot be used");
  // Comes last because the connection threads read tls_ without a lock; it must be complete before
  // the acceptor starts.
  Listen(port);
}

// SIGPIPE is ignored for the whole process, since SSL_write takes no flag like the MSG_NOSIGNAL
// used for plain sockets.
void HttpTestServer::Listen(int port) {
  // A client that goes away mid-reply must not end the test program.
  signal(SIGPIPE, SIG_IGN);
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("test server: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (port != 0) {
    int reuse = 1;  // a server restarted at once finds its port free
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
  }
  socklen_t size = sizeof(address);
  // getsockname overwrites `address` with the bound one, which is how port_ learns the kernel's
  // choice when `port` is 0.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // The destructor does not run when a constructor throws, so the listener is closed here.
    close(listener_);
    throw std::runtime_error("test server: cannot listen on 127.0.0.1" +
                             (port != 0 ? ":" + std::to_string(port) : std::string()));
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread(&HttpTestServer::AcceptLoop, this);
}

HttpTestServer::~HttpTestServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Wakes every connection blocked in a read, stalled ones included.
    for (int socket : open_sockets_) shutdown(socket, SHUT_RDWR);
  }
  stopped_.notify_all();
  shutdown(listener_, SHUT_RDWR);
  // Once the acceptor has ended, connections_ no longer grows and can be walked without the lock.
  // Holding mutex_ during the joins would deadlock, because Serve takes it to finish.
  acceptor_.join();
  close(listener_);
  for (std::thread& connection : connections_) connection.join();
}

std::string HttpTestServer::Url(const std::string& target) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + target;
}

void HttpTestServer::SetReply(const std::string& path, HttpTestReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_[path] = std::move(reply);
}

void HttpTestServer::SetHandler(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[path] = std::move(handler);
}

void HttpTestServer::SetRecording(bool record) {
  std::lock_guard<std::mutex> lock(mutex_);
  recording_ = record;
}

std::vector<HttpTestRequest> HttpTestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void HttpTestServer::AcceptLoop() {
  for (;;) {
    int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // Taken before the stop flag is read: a socket accepted around the stop is either already in
    // open_sockets_ when the destructor walks it, or is closed here.
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) {
      if (socket >= 0) close(socket);
      return;
    }
    if (socket < 0) continue;
    open_sockets_.insert(socket);
    connections_.emplace_back(&HttpTestServer::Serve, this, socket);
  }
}

// The inner block destroys the Connection, and with it the TLS session, before the socket is
// closed at the end.
void HttpTestServer::Serve(int socket) {
  {
    Connection connection(socket, tls_ ? tls_->context : nullptr);
    std::string head;
    bool complete = false;
    if (connection.Open()) {
      char buffer[4096];
      while (!complete && head.size() < kMaxRequestHead) {
        long count = connection.Read(buffer, sizeof(buffer));
        if (count <= 0) break;
        head.append(buffer, static_cast<size_t>(count));
        // Searches the whole head again, since the blank line may be split between two reads.
        complete = head.find("\r\n\r\n") != std::string::npos;
      }
    }
    HttpTestRequest request;
    size_t head_end = complete ? head.find("\r\n\r\n") + 4 : 0;
    // A head that is incomplete or malformed, or a body that fails, skips all of this, and the
    // client sees the connection close without a reply.
    if (complete && ParseRequest(head.substr(0, head_end), &request) &&
        ReadBody(connection, head.substr(head_end), &request)) {
      HttpTestReply reply = HttpTestReply::Text(kNotFoundPage, 404, "Not Found");
      Handler handler;
      {
        // Reply and handler are copied under the lock, so a handler runs unlocked and may itself
        // call SetReply or Requests.
        std::lock_guard<std::mutex> lock(mutex_);
        if (recording_) requests_.push_back(request);
        auto found = replies_.find(request.path);
        if (found != replies_.end()) reply = found->second;
        auto handled = handlers_.find(request.path);
        if (handled != handlers_.end()) handler = handled->second;
      }
      // A handler wins over a reply set for the same path.
      if (handler) reply = handler(request);
      // kDrop matches neither test and falls through to the close.
      if (reply.behaviour == HttpTestReply::Behaviour::kAnswer) Answer(connection, reply);
      if (reply.behaviour == HttpTestReply::Behaviour::kStall) HoldUntilClosed(connection);
    }
  }
  // Erasing and closing under one lock keeps the destructor from shutting down a descriptor number
  // that has since been reused.
  std::lock_guard<std::mutex> lock(mutex_);
  open_sockets_.erase(socket);
  close(socket);
}

// Reads the body its Content-Length announces after `rest`, the bytes that came with the
// head. A client waiting for leave to send it hears "100 Continue" first.
bool HttpTestServer::ReadBody(Connection& connection, std::string rest, HttpTestRequest* request) {
  const std::string* length_text = FindHeader(*request, "content-length");
  if (length_text == nullptr) return true;
  char* end = nullptr;
  unsigned long long length = strtoull(length_text->c_str(), &end, 10);
  // Refuses an empty value and trailing text such as "12abc". A number too large for the type
  // becomes the largest value and fails the limit.
  if (end == length_text->c_str() || *end != '\0' || length > kMaxRequestBody) return false;
  const std::string* expect = FindHeader(*request, "expect");
  if (expect != nullptr && strcasecmp(expect->c_str(), "100-continue") == 0 && rest.size() < length &&
      !connection.Write("HTTP/1.1 100 Continue\r\n\r\n"))
    return false;
  char buffer[4096];
  while (rest.size() < length) {
    long count = connection.Read(buffer, sizeof(buffer));
    if (count <= 0) return false;
    rest.append(buffer, static_cast<size_t>(count));
  }
  // Cuts off bytes beyond the announced length; as a connection gets one reply, they are not
  // needed.
  rest.resize(length);
  request->body = std::move(rest);
  return true;
}

void HttpTestServer::Answer(Connection& connection, const HttpTestReply& reply) {
  if (!connection.Write(ReplyHead(reply))) return;
  for (size_t i = 0; i < reply.parts.size(); ++i) {
    // With three parts, a value of 1 sends the first and stalls before the second; 3 is caught
    // after the loop, and -1 matches nowhere.
    if (reply.stall_after_parts == static_cast<int>(i)) return HoldUntilClosed(connection);
    if (!PauseFor(reply.pause) || !connection.Write(reply.parts[i])) return;
  }
  if (reply.stall_after_parts == static_cast<int>(reply.parts.size())) HoldUntilClosed(connection);
}

// Discards what the client still sends, until it closes or the destructor's shutdown ends the
// read.
void HttpTestServer::HoldUntilClosed(Connection& connection) {
  char buffer[256];
  while (connection.Read(buffer, sizeof(buffer)) > 0) {
  }
}

// Returns false once the server is stopping, which cuts a pause short. The wait releases mutex_,
// so other connections carry on meanwhile.
bool HttpTestServer::PauseFor(std::chrono::milliseconds pause) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !stopped_.wait_for(lock, pause, [this] { return stopping_; });
}
