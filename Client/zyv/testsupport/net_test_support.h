// Helpers shared by the network layer's tests: building packets, waiting for a
// condition, and draining a connection's queue.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <kzoutput.h>

#include "log_capture.h"
#include "loopbackserver.h"
#include "net/netconnection.h"
#include "net/shortheader.h"

// Payload bytes that differ from packet to packet.
inline Bytes Payload(size_t size, int seed) {
  Bytes payload(size);
  for (size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(seed * 31 + i * 7 + 1);
  return payload;
}

// A packet as a message builder leaves it: a zeroed 4096-byte buffer with the word and
// the payload.
struct BuiltPacket {
  BuiltPacket(int id, const Bytes& payload) {
    memset(bytes, 0, sizeof(bytes));
    ShortHeader::Build(bytes, id, static_cast<int>(payload.size()));
    if (!payload.empty()) memcpy(bytes + kNetHeaderSize, payload.data(), payload.size());
  }
  ShortHeader Header() const { return ShortHeader::Read(bytes); }
  BYTE bytes[kNetPacketSize];
};

struct Received {
  int id;
  Bytes packet;  // word included
};

// How long the tests wait for a condition: far beyond what any of them takes, so only
// a condition that never comes runs it out, however loaded the machine is.
constexpr int kPatienceMs = 20000;

template <typename Condition>
bool WaitUntil(Condition condition, int timeout_ms = kPatienceMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Game seconds a frame loop gives what the game's clock brings: past the slowest rule a
// test waits for (a watchdog's ten seconds, an empty booster's refill), played in frames.
constexpr float kGameClockBudget = 60.0f;

// Plays frames until `done` holds after one; `frame` plays one and returns how much of the
// game's clock it took. It gives up only once the frames have played `game_seconds` and
// `patience_ms` of wall time have passed too: what the game's clock brings comes in the
// same frames however slowly they run, and what another thread brings (a server's reply)
// has the wall clock's patience. A clock that stands still leaves only the latter.
template <typename Frame, typename Condition>
bool FramesUntil(Frame frame, Condition done, float game_seconds = kGameClockBudget, int patience_ms = kPatienceMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms);
  float played = 0;
  for (;;) {
    const float step = frame();
    if (done()) return true;
    played += step;
    const bool budget_played = played >= game_seconds || step <= 0;
    if (budget_played && std::chrono::steady_clock::now() > deadline) return false;
    // Other threads (the servers) get the processor between frames, even on one core.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

inline std::vector<Received> PopAll(NetConnection* connection) {
  std::vector<Received> popped;
  BYTE packet[kNetPacketSize];
  int id = 0;
  int length = 0;
  while (connection->PopPacket(&id, packet, &length)) popped.push_back({id, Bytes(packet, packet + length)});
  return popped;
}

// Pops until `count` packets have arrived or the time is up.
inline std::vector<Received> PopCount(NetConnection* connection, size_t count, int timeout_ms = kPatienceMs) {
  std::vector<Received> popped;
  WaitUntil(
      [&] {
        for (Received& packet : PopAll(connection)) popped.push_back(std::move(packet));
        return popped.size() >= count;
      },
      timeout_ms);
  return popped;
}
