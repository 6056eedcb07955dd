// The match traffic's dispatch overhead: GameClient::ProcessMessages draining 100,000
// queued remote moves (8035 and 8037 in turn, from seven other players, as the relay
// delivers them) through the match's rules into a match world whose characters keep what
// they get, beside the same work done plainly: a loop that pops the same queue in place,
// reads each move's fields, drops one whose position is not a number and writes the rest
// into the plain record of the player it names. The queue holds 499 packets, so both
// drain it in rounds of 499; only the draining is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "interleaved.h"
#include "match/matchrules.h"
#include "net/gameclient.h"
#include "match/matchlink.h"
#include "net/messages.h"
#include "net/msgmatch.h"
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
  MatchRules rules(world, client.Session(), client.Match());
  client.Match().SetMatchSink(&rules);
  for (auto _ : state) {
    state.SetIterationTime(bench.Run([&] { benchmark::DoNotOptimize(client.ProcessMessages()); }));
  }
  client.Match().SetMatchSink(nullptr);
  if (world.callCount < static_cast<size_t>(kMessages)) state.SkipWithError("the moves did not reach the world");
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// A remote player as plain data: what its moves and places last said.
struct PlainPlayer {
  INT id;
  BYTE previous_state, state, move_bits, flags;
  float x, y, z;
  float heading, rotation_x, rotation_z;
};

template <typename Value>
Value Read(const BYTE* payload, size_t offset) {
  Value value;
  std::memcpy(&value, payload + offset, sizeof(value));
  return value;
}

bool Finite(std::initializer_list<float> values) {
  for (float value : values)
    if (!std::isfinite(value)) return false;
  return true;
}

PlainPlayer* FindPlain(std::vector<PlainPlayer>& players, INT id) {
  for (PlainPlayer& player : players)
    if (player.id == id) return &player;
  return nullptr;
}

// One packet of the relay: a move or a place of a remote player written into its record.
void ApplyPlain(std::vector<PlainPlayer>& players, const BYTE* packet, int length) {
  const DWORD word = Read<DWORD>(packet, 0);
  const size_t size = std::min<size_t>(word & 0xFFFu, static_cast<size_t>(length) - 4);
  const BYTE* payload = packet + 4;
  const int id = static_cast<int>(word >> 16);
  if (id == MSG_PEER_STATE && size >= 24) {
    const float x = Read<float>(payload, 8), y = Read<float>(payload, 12), z = Read<float>(payload, 16);
    PlainPlayer* player = FindPlain(players, Read<INT>(payload, 0));
    if (player == nullptr || !Finite({x, y, z})) return;
    player->previous_state = payload[4];
    player->state = payload[5];
    player->move_bits = payload[6];
    player->flags = payload[7];
    player->x = x, player->y = y, player->z = z;
  } else if (id == MSG_PEER_POSITION && size >= 34) {
    const float x = Read<float>(payload, 6), y = Read<float>(payload, 10), z = Read<float>(payload, 14);
    const float heading = Read<float>(payload, 18), rotation_x = Read<float>(payload, 22);
    const float rotation_z = Read<float>(payload, 26);
    PlainPlayer* player = FindPlain(players, Read<INT>(payload, 0));
    if (player == nullptr || !Finite({x, y, z, heading, rotation_x, rotation_z})) return;
    player->x = x, player->y = y, player->z = z;
    player->heading = heading, player->rotation_x = rotation_x, player->rotation_z = rotation_z;
  }
}

void BM_DecodeIntoPlainRecords(benchmark::State& state) {
  Bench bench;
  std::vector<PlainPlayer> players(kPlayers);
  for (int player = 0; player < kPlayers; ++player) players[player].id = kFirstPlayer + player;
  int id = 0;
  int length = 0;
  for (auto _ : state) {
    state.SetIterationTime(bench.Run([&] {
      while (const BYTE* packet = bench.relay->PopPacketInPlace(&id, &length)) ApplyPlain(players, packet, length);
    }));
    benchmark::DoNotOptimize(players.data());
  }
  // Every player's last place was the one its last position message gave.
  for (const PlainPlayer& player : players)
    if (player.rotation_z != 2.5f) state.SkipWithError("the moves did not reach the plain records");
  state.SetItemsProcessed(state.iterations() * kMessages);
}

// Both run in many short repetitions taken in turn (bench::RunInterleaved), and the
// least disturbed repetition of each, its minimum, gives the ratio.
void Repeated(benchmark::internal::Benchmark* run) { bench::LeastOfShortTurns(run, 0.2)->UseManualTime(); }

}  // namespace

BENCHMARK(BM_ProcessMatchMoves)->Apply(Repeated);
BENCHMARK(BM_DecodeIntoPlainRecords)->Apply(Repeated);

BX_BENCHMARK_MAIN_INTERLEAVED()
