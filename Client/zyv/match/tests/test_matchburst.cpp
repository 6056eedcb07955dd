// The match handlers and the match's rules behind them allocate nothing: a burst of every
// match message, as a running match sends them, decoded by the protocol client and
// decided by the rules, between two allocations of this thread. The game's operator
// new takes its blocks from the tracked allocator, which numbers each thread's blocks in
// runs of 1024: two blocks of the same run whose numbers follow each other had nothing
// allocated between them on this thread.
#include "kzmemory.h"
#include "match_rule_messages.h"

namespace {

constexpr DWORD kIdRun = 1024;

// The number of a fresh block of this thread.
DWORD NextBlockId() {
  std::unique_ptr<char> probe(new char(0));
  return KZMemoryGetID(probe.get());
}

struct Message {
  int id;
  Bytes payload;
};

Bytes Floats(std::initializer_list<float> values) {
  Bytes out;
  for (float value : values) out = Cat({out, Fl(value)});
  return out;
}

TEST_F(MatchRuleMessages, HandlersAndRulesAllocateNothing) {
  link_.countOnly = true;
  client_->Session().ownRecord.room.roomMode = 2;
  client_->Session().members[0].user.profile.slotCount = 5;
  const std::vector<Message> burst = {
      {8035, Cat({Le(kPal, 4), {1, 2, 3, 4}, Floats({1, 2, 3}), Le(4242, 4)})},
      {8037, Cat({Le(kPal, 4), {1, 2}, Floats({1, 2, 3, 4, 5, 6}), Le(4242, 4)})},
      {8036, Cat({Le(kPal, 4), Le(0, 4), Floats({1, 2, 3, 4})})},
      {8044, Cat({Le(kPal, 4), {7}, Le(3, 2), Floats({1, 2, 3, 4, 5, 6})})},
      {8040, Cat({Le(4242, 4), {7}, Le(3, 2), Floats({1, 2, 3, 4, 5, 6})})},
      {8045, Cat({Le(4242, 4), {7}, Le(3, 2), Floats({1, 2, 3}), {1}})},
      {8041, Cat({Le(kPal, 4), Le(4242, 4), {17}})},
      {8042, Cat({Le(kPal, 4), Floats({1, 2, 3, 4, 5, 6}), Le(1, 4)})},
      {8043, Cat({Le(kPal, 4), Le(1, 4), {1}, Le(2, 2), Floats({1, 2, 3})})},
      {8049, Cat({{50}, Le(kMate, 4)})},
      {8091, Cat({Le(3, 4), Le(11, 4), Floats({1, 2, 3})})},
      {8093, Cat({Le(3, 4), Le(11, 4), Floats({1, 2, 3}), {0, 0}, Le(4242, 4)})},
      {8095, Cat({{0}, Le(4242, 4), Le(3, 4)})},
      {8095, Cat({{0}, Le(kPal, 4), Le(3, 4)})},
      {8096, Cat({Le(kPal, 4), Le(3, 4)})},
      {8101, Cat({Le(kPal, 4), Le(13002, 4), {2}})},
      {8103, Le(kPal, 4)},
      {8116, Le(60000, 2)},
      {8117, Cat({Le(4242, 4), Le(kPal, 4), {2}})},
      {8117, Cat({Le(4242, 4), Le(kPal, 4), {1}})},
      {8118, Cat({{2}, {1}, Le(4242, 4), {2}, Le(kPal, 4)})},
      {8119, Cat({Le(kMate, 4), {1}})},
      {8121, Cat({Le(kPal, 4), {1, 1}})},
      {8123, Cat({Le(4242, 4), Le(30, 2), {12}})},
      {8123, Cat({Le(kMate, 4), Le(30, 2), {1}})},
      {8124, Le(kPal, 4)},
      {8125, Le(kPal, 4)},
      {8139, Le(kPal, 4)},
      {8151, {1, 5, 1, 2, 3}},
      {8153, Cat({Floats({1, 2}), Bytes(20, 1), {3, 0}, Bytes(24, 1)})},
      {8155, Cat({Le(kPal, 4), Le(100, 2), Le(300, 2), Le(80, 2), {1, 2, 3, 4}, Bytes(80, 1)})},
      {8155, Cat({Le(4242, 4), Le(100, 2), Le(300, 2), Le(80, 2), {1, 2, 3, 4}, Bytes(80, 1)})},
      {8156, Cat({Le(kPal, 4), {1}})},
      {8159, Cat({Le(kPal, 4), {15, 1, 0}})},
      {8161, Cat({Le(kPal, 4), {1, 2}})},
      {8170, Bytes(8, 1)},
      {8172, {3, 1}},
      {8173, Cat({Le(3, 2), Le(1, 2)})},
      {8192, {3, 1}},
      {8193, Cat({Le(kMate, 4), {1}})},
      {8195, Cat({{2}, Le(kPal, 4), Bytes(90, 1), Le(4242, 4), Bytes(90, 1)})},
      {8198, {5}},
      {8201, Cat({Le(kPal, 4), {1}})},
      {8201, Cat({Le(4242, 4), {2}})},
      {8202, Le(499, 2)},
      {9301, {2, 1, 2, 3, 4}},
      {9302, {1, 2}},
      {9303, Bytes(17, 1)},
  };
  std::vector<std::unique_ptr<BuiltPacket>> packets;
  for (const Message& message : burst) packets.push_back(std::make_unique<BuiltPacket>(message.id, message.payload));
  auto run = [&] {
    for (size_t i = 0; i < burst.size(); ++i) {
      Route(burst[i].id, packets[i]->bytes, static_cast<UINT>(kNetHeaderSize + burst[i].payload.size()));
    }
  };
  run();  // first use of anything the handlers reach
  size_t calls = link_.callCount;
  DWORD before = NextBlockId();
  // Far enough from the end of a run that the next block number follows.
  while (before % kIdRun > kIdRun - 8) before = NextBlockId();
  for (int round = 0; round < 10; ++round) run();
  DWORD after = NextBlockId();
  EXPECT_EQ(after - before, 1u) << "blocks allocated by the handlers";
  EXPECT_GT(link_.callCount, calls + 10 * 40) << "the burst reached the match world";
}

}  // namespace
