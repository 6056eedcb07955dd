// Packets per second from the main thread's sends to a loopback server that has read
// them all, for 64-byte and 1 KiB payloads: through the framework (framing, staging copy,
// send buffer, overlapped send, the network thread taking up completions) beside a bare
// blocking send loop writing the same packets one send call each. Packets go in bursts
// of 64, each burst read by the server before the next, as a game sends a frame's worth
// at a time (an unpaced flood would only measure the send buffer overflowing).
//
// The raw baseline speaks the system's sockets: their headers come before <winsock2.h>.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include <kzoutput.h>

#include "loopbackserver.h"
#include "net/netframework.h"
#include "raw_client.h"

namespace {

size_t PacketCount(size_t payload) { return payload <= 64 ? 25000 : 5000; }
constexpr size_t kBurst = 64;

// Built packets as a message builder leaves them: 4096-byte buffers, word then payload.
// Built once for each payload, shared by both sides and every repetition.
const std::vector<std::vector<BYTE>>& BuiltPackets(size_t payload) {
  static std::map<size_t, std::vector<std::vector<BYTE>>> built;
  auto found = built.find(payload);
  if (found != built.end()) return found->second;
  const size_t count = PacketCount(payload);
  std::vector<std::vector<BYTE>> packets(count, std::vector<BYTE>(kNetPacketSize, 0));
  for (size_t i = 0; i < count; ++i) {
    ShortHeader::Build(packets[i].data(), static_cast<int>(1000 + i % 500), static_cast<int>(payload));
    for (size_t j = 0; j < payload; ++j) packets[i][kNetHeaderSize + j] = static_cast<BYTE>(i + j);
  }
  return built.emplace(payload, std::move(packets)).first->second;
}

void FrameworkSends(benchmark::State& state) {
  const size_t payload = static_cast<size_t>(state.range(0));
  const size_t count = PacketCount(payload);
  const std::vector<std::vector<BYTE>>& packets = BuiltPackets(payload);
  KZOutputSetLevel(0);
  NetFramework* framework = GetFramework();
  if (framework == nullptr || framework->Startup() != 1) {
    state.SkipWithError("no network framework");
    return;
  }
  LoopbackServer server;
  server.Start();
  NetConnection* connection = framework->GetConnection(NET_LOGIN);
  int accepted = 0;
  int64_t refused = 0;
  for (auto _ : state) {
    state.PauseTiming();
    server.ClearReceived();
    WORD port = server.Port();
    if (framework->ConnectServer(connection, LoopbackServer::Address(), &port) != 1 ||
        !server.WaitForAccepted(++accepted, 5000)) {
      state.SkipWithError("connect failed");
      break;
    }
    // The builder's buffers are stamped by each send; fresh copies every round.
    std::vector<std::vector<BYTE>> round = packets;
    state.ResumeTiming();
    bool complete = true;
    for (size_t first = 0; first < count && complete; first += kBurst) {
      size_t end = std::min(count, first + kBurst);
      for (size_t i = first; i < end; ++i) refused += framework->SendLogin(round[i].data()) == 1 ? 0 : 1;
      complete = refused == 0 && server.WaitForPackets(end, 60000);
    }
    if (!complete) {
      state.SkipWithError("the server did not get every packet");
      break;
    }
    state.PauseTiming();
    framework->DisconnectServer(connection);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.counters["refused"] = static_cast<double>(refused);
  DestroyFramework();
}

void BareSendLoop(benchmark::State& state) {
  const size_t payload = static_cast<size_t>(state.range(0));
  const size_t count = PacketCount(payload);
  const std::vector<std::vector<BYTE>>& packets = BuiltPackets(payload);
  LoopbackServer server;
  server.Start();
  int accepted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    server.ClearReceived();
    int fd = ConnectRaw(server, ++accepted);
    if (fd < 0) {
      state.SkipWithError("connect failed");
      break;
    }
    state.ResumeTiming();
    const size_t length = payload + kNetHeaderSize;
    bool complete = true;
    for (size_t first = 0; first < count && complete; first += kBurst) {
      size_t end = std::min(count, first + kBurst);
      for (size_t i = first; i < end && complete; ++i) {
        complete = ::send(fd, packets[i].data(), length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
      }
      complete = complete && server.WaitForPackets(end, 60000);
    }
    state.PauseTiming();
    close(fd);
    state.ResumeTiming();
    if (!complete) {
      state.SkipWithError("the server did not get every packet");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

}  // namespace

BENCHMARK(FrameworkSends)->Arg(64)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BareSendLoop)->Arg(64)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
