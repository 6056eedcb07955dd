// The match traffic's dispatch overhead: GameClient::ProcessMessages draining 100,000
// queued remote moves (8035 and 8037 in turn, from seven other players, as the relay
// delivers them) through the match's rules into a match world whose characters keep what
// they get, beside a loop
// that only pops the same queue. The queue holds 499 packets, so both drain it in rounds
// of 499; only the draining is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "interleaved.h"
#include "match/matchrules.h"
#include "net/gameclient.h"
#include "net/matchlink.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "recording_match_link.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 100000;
constexpr int kRound = 499;
constexpr int kPlayers = 7;
constexpr INT kOwnId = 4242;
constexpr INT kFirstPlayer = 5001;

// Reaches a connection's receive queue as the network thread does.
struct ReceiveQueueAccess : NetConnection {
  static ReceiveQueue& Of(NetConnection* connection) { return connection->*(&ReceiveQueueAccess::m_RecvQueue); }
};

void PutFloat(BYTE* at, float value) { std::memcpy(at, &value, sizeof(value)); }
void PutInt(BYTE* at, INT value) { std::memcpy(at, &value, sizeof(value)); }

struct Bench {
  Bench() : framework(GetFramework()), relay(framework->GetConnection(NET_RELAY)) {
    // Marked up without a socket: nothing is sent, only the queue is drained.
    relay->m_nConnected = 1;
    for (int player = 0; player < kPlayers; ++player) {
      BYTE* state = states[player];
      ShortHeader::Build(state, MSG_PEER_STATE, 24);
      PutInt(state + 4, kFirstPlayer + player);
      state[9] = 1;
      for (int axis = 0; axis < 3; ++axis) PutFloat(state + 12 + 4 * axis, 1.0f + axis);
      PutInt(state + 24, kOwnId);
      BYTE* position = positions[player];
      ShortHeader::Build(position, MSG_PEER_POSITION, 34);
      PutInt(position + 4, kFirstPlayer + player);
      for (int value = 0; value < 6; ++value) PutFloat(position + 10 + 4 * value, 0.5f * value);
      PutInt(position + 34, kOwnId);
    }
  }
  ~Bench() { DestroyFramework(); }
  void Fill(int first, int count) {
    ReceiveQueue& queue = ReceiveQueueAccess::Of(relay);
    for (int i = first; i < first + count; ++i) {
      int player = (i / 2) % kPlayers;
      if (i % 2 == 0) {
        queue.Push(states[player], 4 + 24);
      } else {
        queue.Push(positions[player], 4 + 34);
      }
    }
  }
  // Runs `drain` over kMessages messages and returns the seconds spent draining.
  template <typename Drain>
  double Run(Drain drain) {
    Clock::duration spent{};
    for (int done = 0; done < kMessages; done += kRound) {
      Fill(done, kMessages - done < kRound ? kMessages - done : kRound);
      Clock::time_point start = Clock::now();
      drain();
      spent += Clock::now() - start;
    }
    return std::chrono::duration<double>(spent).count();
  }

  NetFramework* framework;
  NetConnection* relay;
  BYTE states[kPlayers][4 + 24] = {};
  BYTE positions[kPlayers][4 + 34] = {};
};

void BM_ProcessMatchMoves(benchmark::State& state) {
  Bench bench;
  GameClient client(bench.framework);
  client.Session().ownRecord.user.playerId = kOwnId;
  client.Match().Records().matchRunning = 1;
  RecordingLink world;
  world.countOnly = true;
  world.SetLocal(kOwnId, 0);
  for (int player = 0; player < kPlayers; ++player) world.AddRemote(kFirstPlayer + player, player % 2);
  MatchRules rules(client);
  client.Match().SetMatchLink(&world);
  client.Match().SetMatchSink(&rules);
  for (auto _ : state) {
    state.SetIterationTime(bench.Run([&] { benchmark::DoNotOptimize(client.ProcessMessages()); }));
  }
  client.Match().SetMatchSink(nullptr);
  client.Match().SetMatchLink(nullptr);
  if (world.callCount < static_cast<size_t>(kMessages)) state.SkipWithError("the moves did not reach the world");
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_PopOnly(benchmark::State& state) {
  Bench bench;
  BYTE packet[kNetPacketSize];
  int id = 0;
  int length = 0;
  for (auto _ : state) {
    state.SetIterationTime(bench.Run([&] {
      while (bench.relay->PopPacket(&id, packet, &length)) benchmark::DoNotOptimize(packet[4]);
    }));
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// Both run in many short repetitions taken in turn (bench::RunInterleaved), and the
// least disturbed repetition of each, its minimum, gives the ratio.
void Repeated(benchmark::internal::Benchmark* run) { bench::LeastOfShortTurns(run, 0.2)->UseManualTime(); }

}  // namespace

BENCHMARK(BM_ProcessMatchMoves)->Apply(Repeated);
BENCHMARK(BM_PopOnly)->Apply(Repeated);

BX_BENCHMARK_MAIN_INTERLEAVED()
