// A loopback HTTP or HTTPS server for tests. It listens on 127.0.0.1 on a port the
// kernel picks, answers every request by the reply set for its path (a page that
// cannot be found otherwise), and records what it was asked, the body included. A reply can come in
// parts with pauses, announce any Content-Length or none, stall, or drop the
// connection. Each connection gets one reply and is then closed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TestCertificate;

struct HttpTestReply {
  enum class Length {
    kExact,    // the size of all parts
    kOmitted,  // no Content-Length: the body ends when the connection closes
    kChosen,   // `chosen_length`, whatever the parts hold
  };
  enum class Behaviour {
    kAnswer,  // send the reply
    kStall,   // read the request, then send nothing and keep the connection open
    kDrop,    // read the request, then close the connection without a word
  };

  // A complete reply of one part.
  static HttpTestReply Text(std::string body, int status = 200, std::string reason = "OK");
  // Reads the request and never answers.
  static HttpTestReply Silent();
  // Announces a body of 1 GiB and sends one byte of it every `pause`.
  static HttpTestReply Trickle(std::chrono::milliseconds pause);
  // A body of `parts` parts of 16 KiB without a Content-Length, as if it had no end.
  static HttpTestReply Unbounded(size_t parts);

  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> parts;      // the body, written one part at a time
  std::chrono::milliseconds pause{0};  // before each part
  Length length = Length::kExact;
  long long chosen_length = 0;
  Behaviour behaviour = Behaviour::kAnswer;
  // When 0 or more: after the headers and this many parts, fall silent and keep the
  // connection open until the client goes or the server stops.
  int stall_after_parts = -1;
};

struct HttpTestRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;
  std::string query;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  // The bytes its Content-Length announced (none without one); a body larger than the
  // server takes ends the connection unanswered.
  std::string body;
};

class HttpTestServer {
 public:
  // Plain HTTP, on `port` or (0) one the kernel picks.
  explicit HttpTestServer(int port = 0);
  // HTTPS with `certificate`, which must outlive the server.
  explicit HttpTestServer(const TestCertificate& certificate, int port = 0);
  // Stops listening, ends every connection (stalled ones too) and waits for them.
  ~HttpTestServer();

  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" or "https://..." followed by `target`.
  std::string Url(const std::string& target) const;

  void SetReply(const std::string& path, HttpTestReply reply);
  // A reply made for each request of `path`, on the connection's thread.
  using Handler = std::function<HttpTestReply(const HttpTestRequest&)>;
  void SetHandler(const std::string& path, Handler handler);
  // A server that runs for long keeps no record of its requests.
  void SetRecording(bool record);
  std::vector<HttpTestRequest> Requests() const;

 private:
  class Connection;

  void Listen(int port);
  void AcceptLoop();
  void Serve(int socket);
  bool ReadBody(Connection& connection, std::string rest, HttpTestRequest* request);
  void Answer(Connection& connection, const HttpTestReply& reply);
  void HoldUntilClosed(Connection& connection);
  bool PauseFor(std::chrono::milliseconds pause);

  struct TlsContext;
  std::unique_ptr<TlsContext> tls_;
  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;

  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::map<std::string, HttpTestReply> replies_;
  std::map<std::string, Handler> handlers_;
  bool recording_ = true;
  std::vector<HttpTestRequest> requests_;
  std::set<int> open_sockets_;
  std::vector<std::thread> connections_;
};
