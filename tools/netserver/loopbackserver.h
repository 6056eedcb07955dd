// A TCP server on 127.0.0.1 with a kernel-chosen port that speaks the game's packet
// framing, for the tests and benchmarks of the network layer. It serves one client at a
// time (a new connection replaces the old one), records every byte and every whole
// packet it receives, and sends packets or raw bytes on request: in one write, cut at
// chosen byte offsets with pauses between the pieces, or many packets at once. It can
// close the client's connection gracefully or abortively.
//
// With a header mask set, the word of every packet it frames is masked and the word of
// every packet it receives is unmasked, as the game server does on the game connection.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct FramedPacket {
  uint32_t word;  // unmasked
  int id;
  int counter;
  Bytes payload;  // as many bytes as the word declares
};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Binds 127.0.0.1 (port 0 unless SetPort chose one), listens and starts serving; false
  // when that fails.
  bool Start();
  // Before Start: the port to listen on instead of one the kernel chooses.
  void SetPort(uint16_t port) { port_ = port; }
  // Before Start: called on the serving thread for each accepted client and for each
  // whole packet received, after the packet is recorded; they may send.
  void SetOnAccept(std::function<void()> call) { on_accept_ = std::move(call); }
  void SetOnPacket(std::function<void(const FramedPacket&)> call) { on_packet_ = std::move(call); }
  // Before Start: the kernel's receive buffer of every accepted connection, in bytes, so
  // that a server that stops reading soon stops taking the client's bytes.
  void SetReceiveBuffer(int bytes) { receive_buffer_ = bytes; }
  // Stops reading from the client (its bytes wait in the kernel) and starts again.
  void PauseReading();
  void ResumeReading();
  uint16_t Port() const { return port_; }
  static const char* Address() { return "127.0.0.1"; }
  void SetHeaderMask(uint32_t mask);

  // One packet as it travels: the word (id, payload length, counter; XORed with `mask`),
  // then the payload.
  static Bytes Frame(int id, const Bytes& payload, uint32_t mask = 0, int counter = 0);
  // A packet framed with this server's mask.
  Bytes FramePacket(int id, const Bytes& payload) const;

  // Connections accepted since the start, and a wait until there are `count` of them.
  int Accepted();
  bool WaitForAccepted(int count, int timeout_ms);
  // Waits until the current client has closed its connection (or none is left).
  bool WaitForDisconnect(int timeout_ms);
  bool HasClient();

  // Writes to the current client; false when there is none or the write failed.
  bool Send(const Bytes& bytes);
  bool SendPacket(int id, const Bytes& payload);
  // Writes bytes[0, cuts[0]), bytes[cuts[0], cuts[1]), ... and the rest, pausing
  // `pause_ms` between pieces so each arrives in a read of its own.
  bool SendSplit(const Bytes& bytes, const std::vector<size_t>& cuts, int pause_ms = 3);
  // Waits until the client's side has acknowledged every byte written to it, so a reset
  // that follows cannot overtake them.
  bool WaitUntilAcknowledged(int timeout_ms);
  // Closes the client's connection: Drop with an orderly close, Abort with a reset.
  void Drop();
  void Abort();

  bool WaitForPackets(size_t count, int timeout_ms);
  std::vector<FramedPacket> Packets();
  Bytes ReceivedBytes();
  // Empties the records and gives their storage back: how much a record grew depends on
  // how the kernel cut the client's bytes into reads, so a test that counts the process's
  // memory around a stretch of traffic finds the server holding nothing from before.
  void ClearReceived();

 private:
  struct Session;

  void Serve();
  void Accept();
  void Read(const std::shared_ptr<Session>& session);
  void ParseLocked();
  std::shared_ptr<Session> TakeClient();
  void Wake();

  int listen_fd_ = -1;
  int wake_fd_ = -1;
  uint16_t port_ = 0;
  int receive_buffer_ = 0;  // 0: the kernel's default
  std::thread thread_;
  bool stopping_ = false;
  bool paused_ = false;

  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::shared_ptr<Session> client_;
  int accepted_ = 0;
  uint32_t mask_ = 0;
  std::function<void()> on_accept_;
  std::function<void(const FramedPacket&)> on_packet_;
  Bytes received_;
  Bytes unparsed_;
  std::vector<FramedPacket> packets_;
};
