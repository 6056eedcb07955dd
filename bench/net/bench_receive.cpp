// Packets per second from a loopback server through the network thread (completion,
// reassembly, queueing) and popped by the main thread, for 64-byte and 1 KiB payloads;
// the baseline is a bare blocking recv loop reading the same stream in 4096-byte reads.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <kzoutput.h>

#include "loopbackserver.h"
#include "net/netframework.h"
#include "raw_client.h"

namespace {

using Clock = std::chrono::steady_clock;

size_t PacketCount(size_t payload) { return payload <= 64 ? 200000 : 40000; }

Bytes MakeStream(size_t payload, size_t count) {
  Bytes stream;
  stream.reserve(count * (payload + 4));
  Bytes body(payload);
  for (size_t i = 0; i < count; ++i) {
    for (size_t j = 0; j < payload; ++j) body[j] = static_cast<uint8_t>(i + j);
    Bytes packet = LoopbackServer::Frame(static_cast<int>(8000 + i % 500), body);
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  return stream;
}

// Pops until every packet has come or nothing more has come for a while (a full queue
// drops packets, which are then counted as dropped).
size_t PopAll(NetConnection* connection, size_t count, const std::atomic<bool>& sending_done) {
  BYTE packet[kNetPacketSize];
  int id = 0;
  int length = 0;
  size_t popped = 0;
  unsigned misses = 0;
  Clock::time_point idle_since = Clock::now();
  while (popped < count) {
    if (connection->PopPacket(&id, packet, &length)) {
      ++popped;
      misses = 0;
      continue;
    }
    // Nothing queued: the main thread lets the network thread run.
    std::this_thread::yield();
    if (++misses % 256 != 0) continue;
    if (misses == 256) idle_since = Clock::now();
    if (sending_done && Clock::now() - idle_since > std::chrono::milliseconds(200)) break;
  }
  return popped;
}

void NetworkThreadToQueue(benchmark::State& state) {
  const size_t payload = static_cast<size_t>(state.range(0));
  const size_t count = PacketCount(payload);
  const Bytes stream = MakeStream(payload, count);
  KZOutputSetLevel(0);  // no log line per dropped packet
  NetFramework* framework = GetFramework();
  if (framework == nullptr || framework->Startup() != 1) {
    state.SkipWithError("no network framework");
    return;
  }
  LoopbackServer server;
  server.Start();
  NetConnection* connection = framework->GetConnection(NET_LOGIN);
  int64_t delivered = 0;
  int64_t dropped = 0;
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WORD port = server.Port();
    if (framework->ConnectServer(connection, LoopbackServer::Address(), &port) != 1 ||
        !server.WaitForAccepted(++accepted, 5000)) {
      state.SkipWithError("connect failed");
      break;
    }
    state.ResumeTiming();
    std::atomic<bool> done{false};
    std::thread sender([&] {
      server.Send(stream);
      done = true;
    });
    size_t popped = PopAll(connection, count, done);
    sender.join();
    state.PauseTiming();
    framework->DisconnectServer(connection);
    state.ResumeTiming();
    delivered += static_cast<int64_t>(popped);
    dropped += static_cast<int64_t>(count - popped);
  }
  state.SetItemsProcessed(delivered);
  state.counters["dropped"] = static_cast<double>(dropped);
  DestroyFramework();
}

void BareRecvLoop(benchmark::State& state) {
  const size_t payload = static_cast<size_t>(state.range(0));
  const size_t count = PacketCount(payload);
  const Bytes stream = MakeStream(payload, count);
  LoopbackServer server;
  server.Start();
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int fd = ConnectRaw(server, ++accepted);
    if (fd < 0) {
      state.SkipWithError("connect failed");
      break;
    }
    state.ResumeTiming();
    std::thread sender([&] { server.Send(stream); });
    char buffer[kNetPacketSize];
    size_t received = 0;
    while (received < stream.size()) {
      ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      received += static_cast<size_t>(got);
    }
    sender.join();
    state.PauseTiming();
    close(fd);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

}  // namespace

BENCHMARK(NetworkThreadToQueue)->Arg(64)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareRecvLoop)->Arg(64)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
