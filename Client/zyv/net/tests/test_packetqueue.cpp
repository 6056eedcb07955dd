#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "net/packetqueue.h"
#include "testsupport/net_test_support.h"

namespace {

class NetQueue : public ::testing::Test {
 protected:
  // A queue is over 2 MB: kept on the heap.
  std::unique_ptr<PacketQueue> queue_ = std::make_unique<PacketQueue>();
  NetSocket* owner_ = reinterpret_cast<NetSocket*>(uintptr_t{0x1000});

  BYTE* Push(const Bytes& bytes, int tag = 0) {
    return queue_->Push(owner_, bytes.data(), static_cast<int>(bytes.size()), tag);
  }
  bool Pop(Bytes* bytes, int* tag, NetSocket** owner = nullptr) {
    BYTE out[kNetPacketSize];
    memset(out, 0xEE, sizeof(out));
    NetSocket* popped_owner = nullptr;
    int length = -1;
    if (!queue_->Pop(&popped_owner, out, &length, tag)) return false;
    bytes->assign(out, out + length);
    if (owner != nullptr) *owner = popped_owner;
    return true;
  }
};

TEST_F(NetQueue, HoldsAtMost499PacketsInOrder) {
  for (int i = 0; i < PacketQueue::kSlotCount - 1; ++i) {
    ASSERT_NE(Push(Payload(1 + i % 40, i), i), nullptr) << i;
  }
  EXPECT_EQ(Push(Payload(8, 999), 999), nullptr) << "the 500th push finds the ring full";
  for (int i = 0; i < PacketQueue::kSlotCount - 1; ++i) {
    Bytes bytes;
    int tag = -1;
    NetSocket* owner = nullptr;
    ASSERT_TRUE(Pop(&bytes, &tag, &owner)) << i;
    EXPECT_EQ(bytes, Payload(1 + i % 40, i));
    EXPECT_EQ(tag, i);
    EXPECT_EQ(owner, owner_);
  }
  Bytes bytes;
  int tag;
  EXPECT_FALSE(Pop(&bytes, &tag));
}

TEST_F(NetQueue, WrapsAroundTheRing) {
  for (int round = 0; round < 3 * PacketQueue::kSlotCount; ++round) {
    ASSERT_NE(Push(Payload(16, round), round), nullptr);
    ASSERT_NE(Push(Payload(16, round + 1), round + 1), nullptr);
    Bytes bytes;
    int tag;
    ASSERT_TRUE(Pop(&bytes, &tag));
    EXPECT_EQ(tag, round);
    ASSERT_TRUE(Pop(&bytes, &tag));
    EXPECT_EQ(tag, round + 1);
    EXPECT_EQ(bytes, Payload(16, round + 1));
  }
}

TEST_F(NetQueue, RefusesWhatItCannotHold) {
  Bytes full(kNetPacketSize, 0x5A);
  EXPECT_EQ(queue_->Push(nullptr, full.data(), 4, 0), nullptr);
  EXPECT_EQ(queue_->Push(owner_, nullptr, 4, 0), nullptr);
  EXPECT_EQ(queue_->Push(owner_, full.data(), -1, 0), nullptr);
  EXPECT_EQ(queue_->Push(owner_, full.data(), kNetPacketSize + 1, 0), nullptr);
  EXPECT_NE(queue_->Push(owner_, full.data(), kNetPacketSize, 0), nullptr) << "a whole slot";

  BYTE out[kNetPacketSize];
  NetSocket* owner;
  int length;
  int tag;
  EXPECT_FALSE(queue_->Pop(nullptr, out, &length, &tag));
  EXPECT_FALSE(queue_->Pop(&owner, nullptr, &length, &tag));
  EXPECT_FALSE(queue_->Pop(&owner, out, nullptr, &tag));
  EXPECT_FALSE(queue_->Pop(&owner, out, &length, nullptr));
  ASSERT_TRUE(queue_->Pop(&owner, out, &length, &tag)) << "failed pops take nothing";
  EXPECT_EQ(length, kNetPacketSize);
}

TEST_F(NetQueue, DropOldestKeepsTheBytesOfTheDroppedCopy) {
  EXPECT_FALSE(queue_->DropOldest());
  BYTE* first = Push(Payload(32, 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(Push(Payload(32, 2)), nullptr);
  EXPECT_TRUE(queue_->DropOldest());
  EXPECT_EQ(Bytes(first, first + 32), Payload(32, 1)) << "a dropped copy stays until its room is reused";
  Bytes bytes;
  int tag;
  ASSERT_TRUE(Pop(&bytes, &tag));
  EXPECT_EQ(bytes, Payload(32, 2));
  EXPECT_FALSE(queue_->DropOldest());
}

TEST_F(NetQueue, ClearEmptiesAndRestarts) {
  for (int i = 0; i < 10; ++i) Push(Payload(20, i), i);
  queue_->Clear();
  Bytes bytes;
  int tag;
  EXPECT_FALSE(Pop(&bytes, &tag));
  EXPECT_FALSE(queue_->DropOldest());
  for (int i = 0; i < PacketQueue::kSlotCount - 1; ++i) ASSERT_NE(Push(Payload(4, i), i), nullptr);
  EXPECT_EQ(Push(Payload(4, 0)), nullptr);
}

// Packets lie one after another in the ring, each record rounded up to its alignment;
// where the largest packet would not fit before the ring's end, the next one starts the
// ring again, whatever its size.
class NetQueueLayout : public NetQueue {
 protected:
  struct Run {
    int count;  // packets of `length` bytes passed through, moving both sides on
    int length;
  };

  void SetUp() override { Restart({}); }
  // Empties the queue, passes the largest packet through (its bytes mark where the ring
  // starts) and then the runs.
  void Restart(std::initializer_list<Run> runs) {
    queue_->Clear();
    start_ = Push(Payload(kNetPacketSize, 0));
    ASSERT_NE(start_, nullptr);
    ASSERT_TRUE(queue_->DropOldest());
    for (const Run& run : runs) {
      // A packet of no bytes still names its bytes.
      Bytes bytes = Payload(static_cast<size_t>(std::max(run.length, 1)), 0);
      for (int i = 0; i < run.count; ++i) {
        ASSERT_NE(queue_->Push(owner_, bytes.data(), run.length, i), nullptr);
        ASSERT_TRUE(queue_->DropOldest());
      }
    }
  }
  static ptrdiff_t Record(int length) {
    constexpr int kAlign = PacketQueue::kRecordAlign;
    return static_cast<ptrdiff_t>(sizeof(PacketRecord) + (length + kAlign - 1) / kAlign * kAlign);
  }

  const BYTE* start_ = nullptr;
};

constexpr ptrdiff_t kLargest = PacketQueue::kLargestRecord;
// Where the last record of the largest size that fits before the ring's end starts.
constexpr ptrdiff_t kLastFit = PacketQueue::kRingSize - PacketQueue::kLargestRecord;
static_assert(kLastFit == PacketQueue::kSlotCount * kLargest, "the first packet and 499 more of the largest reach it");

TEST_F(NetQueueLayout, RecordsFollowEachOtherAndStartTheRingAgainNearItsEnd) {
  struct Case {
    const char* name;
    std::initializer_list<Run> runs;
    int length;    // the packet pushed then
    ptrdiff_t at;  // where its bytes go, from the ring's start
  } cases[] = {
      {"right behind the first", {}, 5, kLargest},
      {"behind one of 1 byte", {{1, 1}}, 7, kLargest + Record(1)},
      {"behind one of 16 bytes", {{1, 16}}, 7, kLargest + Record(16)},
      {"behind one of 17 bytes", {{1, 17}}, 7, kLargest + Record(17)},
      {"behind one of no bytes", {{1, 0}}, 7, kLargest + Record(0)},
      {"the largest, ending the ring exactly", {{499, kNetPacketSize}}, kNetPacketSize, kLastFit},
      {"a small one where the largest still fits", {{499, kNetPacketSize}}, 1, kLastFit},
      {"the one after a record that ended the ring", {{500, kNetPacketSize}}, 3, 0},
      {"a small one where the largest no longer fits", {{499, kNetPacketSize}, {1, 0}}, 1, 0},
      {"the largest where it no longer fits", {{499, kNetPacketSize}, {1, 4000}}, kNetPacketSize, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(c.runs);
    BYTE* stored = Push(Payload(static_cast<size_t>(c.length), 9), 9);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored - start_, c.at);
    // The popping side finds it, past the end the pushing side skipped.
    Bytes bytes;
    int tag = -1;
    ASSERT_TRUE(Pop(&bytes, &tag));
    EXPECT_EQ(bytes, Payload(static_cast<size_t>(c.length), 9));
    EXPECT_EQ(tag, 9);
    EXPECT_FALSE(Pop(&bytes, &tag));
  }
}

// However far round the ring both sides stand, the queue takes 499 packets of the largest
// size, and they come out whole and in order.
TEST_F(NetQueueLayout, Holds499OfTheLargestWhereverTheRingStands) {
  struct Case {
    const char* name;
    std::initializer_list<Run> runs;
  } cases[] = {
      {"at the start", {}},
      {"one small record on", {{1, 0}}},
      {"halfway", {{250, kNetPacketSize}}},
      {"the largest fits last", {{498, kNetPacketSize}}},
      {"past the last fit", {{499, kNetPacketSize}, {1, 1}}},
      {"mixed sizes, twice round", {{700, 1000}, {900, 3000}, {3, 77}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(c.runs);
    for (int i = 0; i < PacketQueue::kSlotCount - 1; ++i) {
      ASSERT_NE(Push(Payload(kNetPacketSize, 100 + i), i), nullptr) << i;
    }
    EXPECT_EQ(Push(Payload(1, 0)), nullptr) << "full";
    for (int i = 0; i < PacketQueue::kSlotCount - 1; ++i) {
      Bytes bytes;
      int tag = -1;
      ASSERT_TRUE(Pop(&bytes, &tag)) << i;
      ASSERT_EQ(tag, i);
      ASSERT_EQ(bytes, Payload(kNetPacketSize, 100 + i)) << i;
    }
    Bytes bytes;
    int tag;
    EXPECT_FALSE(Pop(&bytes, &tag)) << "empty";
  }
}

}  // namespace

namespace {

// One thread pushes while another pops, as the network thread and the main thread do:
// every packet that was accepted comes out once, whole and in order, of every size up to
// the largest and so many times round the ring.
TEST_F(NetQueue, OnePusherAndOnePopperRunConcurrently) {
  constexpr int kPackets = 20000;
  auto size = [](int i) { return static_cast<size_t>(1 + i * 263 % kNetPacketSize); };
  std::vector<bool> accepted(kPackets, false);
  std::atomic<bool> done{false};
  std::thread pusher([&] {
    for (int i = 0; i < kPackets; ++i) accepted[i] = Push(Payload(size(i), i), i) != nullptr;
    done = true;
  });
  int last_tag = -1;
  int popped = 0;
  for (;;) {
    bool finished = done;  // read before popping: after it, nothing more is pushed
    Bytes bytes;
    int tag = -1;
    if (Pop(&bytes, &tag)) {
      EXPECT_GT(tag, last_tag) << "packets come out in order";
      EXPECT_EQ(bytes, Payload(size(tag), tag));
      last_tag = tag;
      ++popped;
    } else if (finished) {
      break;
    } else {
      std::this_thread::yield();
    }
  }
  pusher.join();
  EXPECT_EQ(popped, static_cast<int>(std::count(accepted.begin(), accepted.end(), true)));
}

}  // namespace
