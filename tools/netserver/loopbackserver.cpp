#include "loopbackserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

struct LoopbackServer::Session {
  explicit Session(int descriptor) : fd(descriptor) {}
  ~Session() { close(fd); }
  const int fd;
};

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stopping_ = true;
    }
    Wake();
    thread_.join();
  }
  client_.reset();
  if (listen_fd_ >= 0) close(listen_fd_);
  if (wake_fd_ >= 0) close(wake_fd_);
}

bool LoopbackServer::Start() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (listen_fd_ < 0 || wake_fd_ < 0) return false;
  // Set on the listening socket, so the window the connection opens with already fits it.
  if (receive_buffer_ > 0 &&
      setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer_, sizeof(receive_buffer_)) != 0) {
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_);
  int reuse = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
  socklen_t length = sizeof(address);
  if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listen_fd_, 8) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return false;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&LoopbackServer::Serve, this);
  return true;
}

void LoopbackServer::PauseReading() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    paused_ = true;
  }
  Wake();
}

void LoopbackServer::ResumeReading() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    paused_ = false;
  }
  Wake();
}

void LoopbackServer::SetHeaderMask(uint32_t mask) {
  std::lock_guard<std::mutex> guard(lock_);
  mask_ = mask;
}

Bytes LoopbackServer::Frame(int id, const Bytes& payload, uint32_t mask, int counter) {
  uint32_t word = (static_cast<uint32_t>(id) << 16) | ((static_cast<uint32_t>(counter) & 0xFu) << 12) |
                  (static_cast<uint32_t>(payload.size()) & 0xFFFu);
  word ^= mask;
  Bytes packet(4 + payload.size());
  for (int i = 0; i < 4; ++i) packet[i] = static_cast<uint8_t>(word >> (8 * i));
  std::copy(payload.begin(), payload.end(), packet.begin() + 4);
  return packet;
}

Bytes LoopbackServer::FramePacket(int id, const Bytes& payload) const {
  uint32_t mask;
  {
    std::lock_guard<std::mutex> guard(lock_);
    mask = mask_;
  }
  return Frame(id, payload, mask);
}

int LoopbackServer::Accepted() {
  std::lock_guard<std::mutex> guard(lock_);
  return accepted_;
}

bool LoopbackServer::WaitForAccepted(int count, int timeout_ms) {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] { return accepted_ >= count; });
}

bool LoopbackServer::WaitForDisconnect(int timeout_ms) {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] { return client_ == nullptr; });
}

bool LoopbackServer::HasClient() {
  std::lock_guard<std::mutex> guard(lock_);
  return client_ != nullptr;
}

bool LoopbackServer::Send(const Bytes& bytes) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard<std::mutex> guard(lock_);
    session = client_;
  }
  if (!session) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = send(session->fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

bool LoopbackServer::SendPacket(int id, const Bytes& payload) { return Send(FramePacket(id, payload)); }

bool LoopbackServer::SendSplit(const Bytes& bytes, const std::vector<size_t>& cuts, int pause_ms) {
  size_t from = 0;
  for (size_t i = 0; i <= cuts.size(); ++i) {
    size_t to = i < cuts.size() ? cuts[i] : bytes.size();
    if (to < from || to > bytes.size()) return false;
    if (to == from) continue;
    if (from > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    if (!Send(Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)))) return false;
    from = to;
  }
  return true;
}

bool LoopbackServer::WaitUntilAcknowledged(int timeout_ms) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard<std::mutex> guard(lock_);
    session = client_;
  }
  if (!session) return false;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int unacknowledged = 0;
    if (ioctl(session->fd, SIOCOUTQ, &unacknowledged) != 0) return false;
    if (unacknowledged == 0) return true;
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void LoopbackServer::Drop() {
  std::shared_ptr<Session> session = TakeClient();
  if (session) shutdown(session->fd, SHUT_RDWR);
}

void LoopbackServer::Abort() {
  std::shared_ptr<Session> session = TakeClient();
  if (!session) return;
  // Closing with a zero linger time resets the connection instead of closing it.
  linger reset{1, 0};
  setsockopt(session->fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
}

bool LoopbackServer::WaitForPackets(size_t count, int timeout_ms) {
  std::unique_lock<std::mutex> guard(lock_);
  return changed_.wait_for(guard, std::chrono::milliseconds(timeout_ms), [&] { return packets_.size() >= count; });
}

std::vector<FramedPacket> LoopbackServer::Packets() {
  std::lock_guard<std::mutex> guard(lock_);
  return packets_;
}

Bytes LoopbackServer::ReceivedBytes() {
  std::lock_guard<std::mutex> guard(lock_);
  return received_;
}

void LoopbackServer::ClearReceived() {
  std::lock_guard<std::mutex> guard(lock_);
  Bytes().swap(received_);
  Bytes().swap(unparsed_);
  std::vector<FramedPacket>().swap(packets_);
}

void LoopbackServer::Serve() {
  for (;;) {
    std::shared_ptr<Session> session;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (stopping_) return;
      if (!paused_) session = client_;
    }
    pollfd fds[3] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}, {session ? session->fd : -1, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      if (read(wake_fd_, &count, sizeof(count)) < 0) count = 0;
    }
    if (fds[0].revents & POLLIN) Accept();
    if (session && fds[2].revents != 0) Read(session);
  }
}

void LoopbackServer::Accept() {
  int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  {
    std::lock_guard<std::mutex> guard(lock_);
    client_ = std::make_shared<Session>(fd);
    ++accepted_;
    unparsed_.clear();
    changed_.notify_all();
  }
  if (on_accept_) on_accept_();
}

void LoopbackServer::Read(const std::shared_ptr<Session>& session) {
  uint8_t chunk[65536];
  ssize_t count = recv(session->fd, chunk, sizeof(chunk), MSG_DONTWAIT);
  if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
  std::vector<FramedPacket> fresh;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (client_ != session) return;
    if (count <= 0) {
      client_.reset();
    } else {
      received_.insert(received_.end(), chunk, chunk + count);
      unparsed_.insert(unparsed_.end(), chunk, chunk + count);
      size_t before = packets_.size();
      ParseLocked();
      if (on_packet_) fresh.assign(packets_.begin() + static_cast<long>(before), packets_.end());
    }
    changed_.notify_all();
  }
  for (const FramedPacket& packet : fresh) on_packet_(packet);
}

void LoopbackServer::ParseLocked() {
  size_t at = 0;
  while (unparsed_.size() - at >= 4) {
    uint32_t word = (static_cast<uint32_t>(unparsed_[at]) | (static_cast<uint32_t>(unparsed_[at + 1]) << 8) |
                     (static_cast<uint32_t>(unparsed_[at + 2]) << 16) | (static_cast<uint32_t>(unparsed_[at + 3]) << 24)) ^
                    mask_;
    size_t length = word & 0xFFFu;
    if (unparsed_.size() - at < 4 + length) break;
    auto payload = unparsed_.begin() + static_cast<long>(at + 4);
    packets_.push_back({word, static_cast<int>(word >> 16), static_cast<int>((word >> 12) & 0xFu),
                        Bytes(payload, payload + static_cast<long>(length))});
    at += 4 + length;
  }
  unparsed_.erase(unparsed_.begin(), unparsed_.begin() + static_cast<long>(at));
}

std::shared_ptr<LoopbackServer::Session> LoopbackServer::TakeClient() {
  std::shared_ptr<Session> session;
  {
    std::lock_guard<std::mutex> guard(lock_);
    session.swap(client_);
    changed_.notify_all();
  }
  // The serving thread lets go of the session once woken; the descriptor then closes.
  Wake();
  return session;
}

void LoopbackServer::Wake() {
  uint64_t one = 1;
  if (write(wake_fd_, &one, sizeof(one)) < 0) one = 0;
}
