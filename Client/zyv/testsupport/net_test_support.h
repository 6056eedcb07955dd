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
