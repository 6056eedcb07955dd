#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "net/receivequeue.h"
#include "testsupport/net_test_support.h"

namespace {

// A packet of message id `id` with `payload` bytes after its word, the bytes telling
// packets apart.
Bytes Packet(int id, size_t payload) {
  Bytes bytes = Payload(payload, id);
  bytes.insert(bytes.begin(), kNetHeaderSize, 0);
  ShortHeader{(static_cast<DWORD>(id) << 16) | static_cast<DWORD>(payload)}.Write(bytes.data());
  return bytes;
}

class ReceiveQueueTest : public ::testing::Test {
 protected:
  // A queue is over 2 MB: kept on the heap.
  std::unique_ptr<ReceiveQueue> queue_ = std::make_unique<ReceiveQueue>();

  // Commits the packets as one run, as the network thread does; false when the queue
  // had no room for them.
  bool PushRun(const std::vector<Bytes>& packets) {
    if (queue_->Room() < static_cast<int>(packets.size())) return false;
    BYTE* run = queue_->BeginRun();
    if (run == nullptr) return false;
    int bytes = 0;
    for (const Bytes& packet : packets) {
      memcpy(run + bytes, packet.data(), packet.size());
      bytes += static_cast<int>(packet.size());
    }
    queue_->CommitRun(bytes, static_cast<int>(packets.size()));
    queue_->Publish();
    return true;
  }
  // The next packet, copied out; empty when none waits.
  Bytes Pop() {
    BYTE out[kNetPacketSize];
    int id = -1;
    int length = -1;
    if (!queue_->Pop(out, &length, &id)) return {};
    EXPECT_EQ(id, static_cast<int>(ShortHeader::Read(out).Id()));
    return Bytes(out, out + length);
  }
};

TEST_F(ReceiveQueueTest, RunsComeOutPacketByPacketInOrder) {
  const std::vector<Bytes> first = {Packet(8001, 1), Packet(8002, 60), Packet(8003, kNetMaxReceivePayload)};
  const std::vector<Bytes> second = {Packet(8004, 17)};
  ASSERT_TRUE(PushRun(first));
  ASSERT_TRUE(PushRun(second));
  EXPECT_EQ(queue_->Waiting(), 4);
  int id = 0;
  int length = 0;
  const BYTE* packet = queue_->PopInPlace(&id, &length);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(id, 8001);
  EXPECT_EQ(Bytes(packet, packet + length), first[0]);
  EXPECT_EQ(Pop(), first[1]);
  EXPECT_EQ(Pop(), first[2]);
  EXPECT_EQ(Pop(), second[0]);
  EXPECT_TRUE(Pop().empty());
  EXPECT_EQ(queue_->Waiting(), 0);
}

TEST_F(ReceiveQueueTest, PushTakesOneWholePacketAtATime) {
  const Bytes packet = Packet(8010, 9);
  ASSERT_NE(queue_->Push(packet.data(), static_cast<int>(packet.size())), nullptr);
  EXPECT_EQ(queue_->Push(packet.data(), static_cast<int>(packet.size()) - 1), nullptr) << "shorter than its word says";
  EXPECT_EQ(queue_->Push(packet.data(), 3), nullptr) << "no whole word";
  EXPECT_EQ(queue_->Push(nullptr, 13), nullptr);
  EXPECT_EQ(Pop(), packet);
  EXPECT_TRUE(Pop().empty());
}

TEST_F(ReceiveQueueTest, HoldsAtMost499Packets) {
  EXPECT_EQ(queue_->Room(), ReceiveQueue::kMostWaiting);
  std::vector<Bytes> run(100, Packet(8020, 4));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(PushRun(run)) << i;
  EXPECT_EQ(queue_->Room(), 99);
  run.resize(99);
  ASSERT_TRUE(PushRun(run));
  EXPECT_EQ(queue_->Room(), 0);
  const Bytes one = Packet(8021, 4);
  EXPECT_EQ(queue_->Push(one.data(), static_cast<int>(one.size())), nullptr) << "the 500th is refused";
  EXPECT_FALSE(Pop().empty());
  EXPECT_EQ(queue_->Room(), 1) << "a pop makes room for one";
}

TEST_F(ReceiveQueueTest, DropThroughKeepsWhatCameAfterTheMark) {
  ASSERT_TRUE(PushRun({Packet(1, 5), Packet(2, 5), Packet(3, 5)}));
  const uint32_t newest = queue_->Newest();
  ASSERT_TRUE(PushRun({Packet(4, 5)}));
  queue_->DropThrough(newest);
  EXPECT_EQ(Pop(), Packet(4, 5));
  EXPECT_TRUE(Pop().empty());
  queue_->DropThrough(queue_->Newest());
  EXPECT_TRUE(Pop().empty()) << "an empty queue stays empty";
}

TEST_F(ReceiveQueueTest, ClearEmptiesAndStartsAgain) {
  ASSERT_TRUE(PushRun({Packet(1, 5), Packet(2, 5)}));
  EXPECT_FALSE(Pop().empty());
  queue_->Clear();
  EXPECT_TRUE(Pop().empty());
  EXPECT_EQ(queue_->Room(), ReceiveQueue::kMostWaiting);
  ASSERT_TRUE(PushRun({Packet(3, 5)}));
  EXPECT_EQ(Pop(), Packet(3, 5));
}

// However far round the ring both sides stand, a packet popped in place stays whole
// while 499 packets of the largest size, each a run of its own, fill the queue behind
// it: the ring's bytes never run out before its slots.
TEST_F(ReceiveQueueTest, HoldsThe499LargestBehindOnePoppedInPlaceWhereverTheRingStands) {
  struct Case {
    const char* name;
    int runs;        // runs passed through first, moving both sides on
    size_t payload;  // each of `packets` packets of this payload
    int packets;
  } cases[] = {
      {"at the start", 0, 0, 0},
      {"one small run on", 1, 1, 1},
      {"halfway", 250, kNetMaxReceivePayload, 1},
      {"near the end", 499, kNetMaxReceivePayload, 1},
      {"runs of the largest, twice round", 400, 1019, 12},
      {"mixed, many times round", 3000, 700, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queue_->Clear();
    for (int r = 0; r < c.runs; ++r) {
      ASSERT_TRUE(PushRun(std::vector<Bytes>(static_cast<size_t>(c.packets), Packet(r & 0x7FFF, c.payload))));
      for (int p = 0; p < c.packets; ++p) ASSERT_FALSE(Pop().empty());
    }
    ASSERT_TRUE(PushRun({Packet(7, 40)}));
    int id = 0;
    int length = 0;
    const BYTE* held = queue_->PopInPlace(&id, &length);
    ASSERT_NE(held, nullptr);
    for (int i = 0; i < ReceiveQueue::kMostWaiting; ++i) {
      ASSERT_TRUE(PushRun({Packet(100 + i, kNetMaxReceivePayload)})) << i;
    }
    EXPECT_EQ(queue_->Room(), 0) << "full";
    EXPECT_EQ(Bytes(held, held + length), Packet(7, 40));
    for (int i = 0; i < ReceiveQueue::kMostWaiting; ++i) ASSERT_EQ(Pop(), Packet(100 + i, kNetMaxReceivePayload)) << i;
    EXPECT_TRUE(Pop().empty());
  }
}

// The bytes of the packet popped in place and of those waiting are never handed out
// again, even to a pushing side that commits past the count of packets.
TEST_F(ReceiveQueueTest, NeverHandsOutBytesInUse) {
  for (int lap = 0; lap < 3; ++lap) {
    SCOPED_TRACE(lap);
    ASSERT_TRUE(PushRun({Packet(7, 40)}));
    int id = 0;
    int length = 0;
    const BYTE* held = queue_->PopInPlace(&id, &length);
    ASSERT_NE(held, nullptr);
    const Bytes largest = Packet(9, kNetMaxReceivePayload);
    int committed = 0;
    while (BYTE* run = queue_->BeginRun()) {
      memcpy(run, largest.data(), largest.size());
      queue_->CommitRun(static_cast<int>(largest.size()), 1);
      ++committed;
    }
    queue_->Publish();
    EXPECT_GT(committed, ReceiveQueue::kMostWaiting);
    EXPECT_EQ(Bytes(held, held + length), Packet(7, 40));
    for (int i = 0; i < committed; ++i) ASSERT_EQ(Pop(), largest) << i;
    EXPECT_TRUE(Pop().empty());
  }
}

// The network thread cuts runs while the main thread pops: every packet comes out once,
// whole and in order, in runs of every size up to the largest, many times round the ring.
TEST_F(ReceiveQueueTest, OnePusherAndOnePopperRunConcurrently) {
  constexpr int kRuns = 6000;
  auto run_of = [](int r) {
    std::vector<Bytes> run;
    const int packets = 1 + r * 7 % 40;
    const int largest = std::min(kNetMaxReceivePayload, ReceiveQueue::kLargestRun / packets - kNetHeaderSize);
    const size_t payload = 1 + static_cast<size_t>(r * 263 % largest);
    for (int p = 0; p < packets; ++p) run.push_back(Packet((r * 40 + p) & 0xFFFF, payload));
    return run;
  };
  std::thread pusher([&] {
    for (int r = 0; r < kRuns; ++r) {
      const std::vector<Bytes> run = run_of(r);
      while (!PushRun(run)) std::this_thread::yield();
    }
  });
  for (int r = 0; r < kRuns; ++r) {
    for (const Bytes& expected : run_of(r)) {
      Bytes got;
      while ((got = Pop()).empty()) std::this_thread::yield();
      ASSERT_EQ(got, expected) << "run " << r;
    }
  }
  pusher.join();
  EXPECT_TRUE(Pop().empty());
}

}  // namespace
