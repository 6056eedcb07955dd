// The receive pump's dispatch overhead: GameClient::ProcessMessages draining 100,000
// queued small messages (a one-byte game-server value, which goes on with the drain),
// beside a loop that only pops the same queue. The queue holds 499 packets, so both
// drain it in rounds of 499; only the draining is timed.
#include <benchmark/benchmark.h>

#include <chrono>

#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 100000;
constexpr int kRound = 499;

// Reaches a connection's receive queue as the network thread does.
struct ReceiveQueueAccess : NetConnection {
  static ReceiveQueue& Of(NetConnection* connection) { return connection->*(&ReceiveQueueAccess::m_RecvQueue); }
};

struct Bench {
  Bench() : framework(GetFramework()), game(framework->GetConnection(NET_GAME)) {
    // Marked up without a socket: nothing is sent, only the queue is drained.
    game->m_nConnected = 1;
    ShortHeader::Build(packet, MSG_SERVER_VALUE, 1);
    packet[4] = 7;
  }
  ~Bench() { DestroyFramework(); }
  void Fill(int count) {
    ReceiveQueue& queue = ReceiveQueueAccess::Of(game);
    for (int i = 0; i < count; ++i) queue.Push(packet, 5);
  }
  // Runs `drain` over kMessages messages and returns the seconds spent draining.
  template <typename Drain>
  double Run(Drain drain) {
    Clock::duration spent{};
    for (int done = 0; done < kMessages; done += kRound) {
      Fill(kMessages - done < kRound ? kMessages - done : kRound);
      Clock::time_point start = Clock::now();
      drain();
      spent += Clock::now() - start;
    }
    return std::chrono::duration<double>(spent).count();
  }

  NetFramework* framework;
  NetConnection* game;
  BYTE packet[16] = {};
};

void BM_ProcessMessages(benchmark::State& state) {
  Bench bench;
  GameClient client(bench.framework);
  for (auto _ : state) {
    state.SetIterationTime(bench.Run([&] { benchmark::DoNotOptimize(client.ProcessMessages()); }));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_PopOnly(benchmark::State& state) {
  Bench bench;
  BYTE packet[kNetPacketSize];
  int id = 0;
  int length = 0;
  for (auto _ : state) {
    state.SetIterationTime(bench.Run([&] {
      while (bench.game->PopPacket(&id, packet, &length)) benchmark::DoNotOptimize(packet[4]);
    }));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

}  // namespace

BENCHMARK(BM_ProcessMessages)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopOnly)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
