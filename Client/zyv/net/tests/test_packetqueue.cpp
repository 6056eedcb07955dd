#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

TEST_F(NetQueue, DropOldestKeepsTheBytesOfTheDroppedSlot) {
  EXPECT_FALSE(queue_->DropOldest());
  BYTE* first = Push(Payload(32, 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(Push(Payload(32, 2)), nullptr);
  EXPECT_TRUE(queue_->DropOldest());
  EXPECT_EQ(Bytes(first, first + 32), Payload(32, 1)) << "a dropped copy stays until its slot is reused";
  Bytes bytes;
  int tag;
  ASSERT_TRUE(Pop(&bytes, &tag));
  EXPECT_EQ(bytes, Payload(32, 2));
  EXPECT_FALSE(queue_->DropOldest());
}

TEST_F(NetQueue, SlotsHoldNothingBeyondTheirPacket) {
  // Fill every slot with a long packet, then pass short ones through the same slots.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < PacketQueue::kSlotCount - 1; ++i) {
      BYTE* stored = Push(round == 0 ? Bytes(3000, 0xAB) : Payload(10, i), i);
      ASSERT_NE(stored, nullptr);
      if (round == 1) {
        EXPECT_EQ(Bytes(stored + 10, stored + kNetPacketSize), Bytes(kNetPacketSize - 10, 0)) << i;
      }
      ASSERT_TRUE(queue_->DropOldest());
    }
  }
}

TEST_F(NetQueue, APacketPoppedInPlaceStaysWholeUntilTheNextPop) {
  ASSERT_NE(Push(Payload(40, 7), 7), nullptr);
  const PacketSlot* slot = queue_->PopInPlace();
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->tag, 7);
  EXPECT_EQ(slot->owner, owner_);
  // The pushing side fills the ring again without touching the popped slot.
  int pushed = 0;
  while (Push(Payload(300, 100 + pushed), pushed) != nullptr) ++pushed;
  EXPECT_EQ(pushed, PacketQueue::kSlotCount - 1);
  EXPECT_EQ(slot->length, 40);
  Bytes expected = Payload(40, 7);
  expected.resize(300, 0);
  EXPECT_EQ(Bytes(slot->bytes, slot->bytes + 300), expected) << "its bytes, and zero beyond them";
  const PacketSlot* next = queue_->PopInPlace();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->tag, 0);
  EXPECT_EQ(Bytes(next->bytes, next->bytes + next->length), Payload(300, 100));
}

TEST_F(NetQueue, DropThroughKeepsWhatCameAfterTheMark) {
  for (int i = 0; i < 5; ++i) ASSERT_NE(Push(Payload(10, i), i), nullptr);
  int newest = queue_->Newest();
  ASSERT_NE(Push(Payload(10, 5), 5), nullptr);
  queue_->DropThrough(newest);
  Bytes bytes;
  int tag = -1;
  ASSERT_TRUE(Pop(&bytes, &tag));
  EXPECT_EQ(tag, 5);
  EXPECT_FALSE(Pop(&bytes, &tag));
  queue_->DropThrough(queue_->Newest());
  EXPECT_FALSE(queue_->DropOldest()) << "an empty ring stays empty";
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

}  // namespace

namespace {

// One thread pushes while another pops, as the network thread and the main thread do:
// every packet that was accepted comes out once, whole and in order.
TEST_F(NetQueue, OnePusherAndOnePopperRunConcurrently) {
  constexpr int kPackets = 20000;
  std::vector<bool> accepted(kPackets, false);
  std::atomic<bool> done{false};
  std::thread pusher([&] {
    for (int i = 0; i < kPackets; ++i) accepted[i] = Push(Payload(1 + i % 300, i), i) != nullptr;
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
      EXPECT_EQ(bytes, Payload(1 + tag % 300, tag));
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
