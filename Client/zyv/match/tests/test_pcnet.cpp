// What the player character sends through the match world's sender, the protocol
// client: the rocket arms' hits through the match's arm link and the revival through the
// world's outlet, each seen arriving at the loopback game server; and what the arm link
// answers about players.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/pcrocketarmlink.h"
#include "match/zyvpc.h"
#include "net/matchwire.h"
#include "net/msgmatch.h"
#include "testsupport/game_messages_support.h"
#include "testsupport/stand_ins.h"

namespace {

// Checks what leaves the client when a character acts. The fixture makes the client's match the
// world's sender and its session the world's session; a rocket arm link or a character outlet
// built on that world is then called inside SentBy, which returns the packets that arrived. Read
// picks single fields out of a payload by their struct offset. Tests take the sender, the session
// or the local character away from world_ midway to see what the link and the outlet do without
// them.
template <typename T>
T Read(const FramedPacket& packet, size_t offset) {
  T value{};
  // A payload too short for the field gives zero instead of a read past its end, so a cut-off
  // message fails wherever the expected value is not 0. memcpy is used because a field may sit at
  // an unaligned offset.
  if (offset + sizeof(T) <= packet.payload.size()) memcpy(&value, packet.payload.data() + offset, sizeof(T));
  return value;
}

class PcNet : public GameMessages {
 protected:
  void SetUp() override {
    GameMessages::SetUp();
    client_->Match().Records().matchRunning = 1;
    // Both pointers lead into the base fixture's client_, so they are set after its SetUp.
    world_.m_pSender = &client_->Match();
    world_.m_pSession = &client_->Session();
  }
  MatchWorld world_;
  PlayerRocketArmLink link_{world_};
};

TEST_F(PcNet, TheArmLinkKnowsTheLocalCharacterAndHowAStruckOneLooks) {
  zyvPC local, remote;
  PlayerLike stand_in;
  EXPECT_EQ(link_.IsLocalPlayer(&local), 0) << "no local character yet";
  // Here both the argument and the world's local character are null; a bare comparison of the two
  // would answer 1.
  EXPECT_EQ(link_.IsLocalPlayer(nullptr), 0);
  world_.m_pLocalPlayer = &local;
  EXPECT_EQ(link_.IsLocalPlayer(&local), 1);
  EXPECT_EQ(link_.IsLocalPlayer(&remote), 0);
  EXPECT_EQ(link_.IsLocalPlayer(nullptr), 0);

  remote.m_bShield = 1;
  // Shield and shrunk are set and grown is not, so fields swapped on the way out would show.
  remote.m_bShrunk = 1;
  StruckPlayer look = link_.DescribePlayer(&remote);
  EXPECT_EQ(look.bShield, 1);
  EXPECT_EQ(look.bGrown, 0);
  EXPECT_EQ(look.bShrunk, 1);
  local.m_bGrown = 1;
  EXPECT_EQ(link_.DescribePlayer(&local).bGrown, 1);
  // The link accepts any PlayerLike, but only a real character has these statuses to report.
  look = link_.DescribePlayer(&stand_in);
  EXPECT_EQ(look.bShield + look.bGrown + look.bShrunk, 0) << "not a character: bare";
  look = link_.DescribePlayer(nullptr);
  EXPECT_EQ(look.bShield + look.bGrown + look.bShrunk, 0);
}

// Another player's hit names a character by player id: the local one first, then the
// remote ones, never past the room's members (at most seven); a cube key reaches the
// field (covered with the field's own tests), any other key nothing.
TEST_F(PcNet, TheArmLinkFindsTheCharacterAHitNames) {
  zyvPC local(100);
  std::vector<std::unique_ptr<zyvPC>> remotes;
  for (INT id : {200, 300, 400, 500, 600, 700, 800, 900}) remotes.push_back(std::make_unique<zyvPC>(id));
  world_.m_pLocalPlayer = &local;
  // The null takes up an index: 200 sits at 0 and 300 at 2, so three members are needed to reach
  // 300.
  world_.m_vRemotePlayers = {remotes[0].get(), nullptr, remotes[1].get()};
  client_->Session().members.resize(3);
  const struct {
    INT key, id;
    // 100 is the local character's id, so the nulls under keys 4, 17 and 6 come from the key and
    // not from an unknown player.
    zyvActor* found;
  } cases[] = {{5, 100, &local},  {5, 200, remotes[0].get()}, {5, 300, remotes[1].get()}, {5, 999, nullptr},
               {4, 100, nullptr}, {17, 100, nullptr},         {6, 100, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(link_.FindTarget(c.key, c.id), c.found) << c.key << "/" << c.id;

  // Two members allow indices 0 and 1, and 300 is at index 2.
  client_->Session().members.resize(2);
  EXPECT_EQ(link_.FindTarget(5, 300), nullptr) << "past the members";
  world_.m_pSession = nullptr;
  EXPECT_EQ(link_.FindTarget(5, 300), remotes[1].get()) << "no session: the whole list";
  world_.m_pSession = &client_->Session();
  // With eight members the fixed limit of seven decides: 800 at index 6 is found, 900 at index 7
  // is not, although the member count would allow it.
  client_->Session().members.resize(8);
  world_.m_vRemotePlayers.clear();
  for (const auto& remote : remotes) world_.m_vRemotePlayers.push_back(remote.get());
  EXPECT_EQ(link_.FindTarget(5, 800), remotes[6].get());
  EXPECT_EQ(link_.FindTarget(5, 900), nullptr) << "an eighth other is past any room";
  // The characters go out of scope before world_, a fixture member, so its pointers to them are
  // dropped.
  world_.m_pLocalPlayer = nullptr;
  world_.m_vRemotePlayers.clear();
}

TEST_F(PcNet, AHitIsOneRocketHitMessageToTheGameServer) {
  const Vec3 point(1.5f, -2.0f, 30.25f);
  // The numbers all differ, so exchanged fields show, and 517 is 2 x 256 + 5, too big for one
  // byte, so both bytes of the second value have to arrive.
  const auto sent = SentBy([&] { link_.SendHit(4242, 9, 3, 517, point); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, MSG_ROCKET_HIT);
  EXPECT_EQ(Read<INT>(sent[0], offsetof(RocketHitPayload, playerId)), 4242);
  EXPECT_EQ(Read<INT>(sent[0], offsetof(RocketHitPayload, value)), 9);
  EXPECT_EQ(Read<BYTE>(sent[0], offsetof(RocketHitPayload, armNumber)), 3);
  EXPECT_EQ(Read<WORD>(sent[0], offsetof(RocketHitPayload, secondValue)), 517);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(RocketHitPayload, x)), 1.5f);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(RocketHitPayload, y)), -2.0f);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(RocketHitPayload, z)), 30.25f);

  world_.m_pSender = nullptr;
  EXPECT_TRUE(SentBy([&] { link_.SendHit(4242, 9, 3, 517, point); }, 0).empty()) << "no sender, nothing sent";
}

TEST_F(PcNet, TheWorldsOutletSendsTheRevivalAndReadsTheRoomMode) {
  CharacterOutlet world_outlet(&world_);
  CharacterOutlet* outlet = &world_outlet;
  const Vec3 at(4.0f, 6.5f, -8.0f);
  const auto sent = SentBy([&] { outlet->SendRevival(at); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, MSG_STATE_POINT);
  // A revival goes out as a state point message with the value 1 and the place of revival.
  EXPECT_EQ(Read<BYTE>(sent[0], offsetof(StatePointPayload, value)), 1);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(StatePointPayload, x)), 4.0f);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(StatePointPayload, y)), 6.5f);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(StatePointPayload, z)), -8.0f);

  // Set after the outlet was built, so the mode is read from the session at the call and not kept
  // from construction. Without a session it falls back to 0.
  client_->Session().ownRecord.room.roomMode = 1;
  EXPECT_EQ(outlet->RoomMode(), 1);
  world_.m_pSession = nullptr;
  EXPECT_EQ(outlet->RoomMode(), 0);
  EXPECT_EQ(outlet->IsSoundPlaying(55), 0) << "no sound manager: nothing plays";
}

// Every message a character sends through the game's outlet, outside any world, goes
// nowhere; through a world's outlet each reaches the game server.
TEST_F(PcNet, OnlyAWorldsOutletSends) {
  CharacterOutlet world_outlet(&world_);
  const Vec3 at(1.0f, 2.0f, 3.0f);
  // A failure names only the index: send 0 is the revival, send 4 the end of a disguise. The loop
  // counts packets and leaves their contents alone, and a new send method has to be added here by
  // hand to be covered.
  const std::function<void(CharacterOutlet&)> sends[] = {
      [&](CharacterOutlet& o) { o.SendRevival(at); },
      [&](CharacterOutlet& o) { o.SendBoost(1); },
      [&](CharacterOutlet& o) { o.SendArmRequest(2); },
      [&](CharacterOutlet& o) { o.SendFire(at, 0.1f, 0.2f, 0.3f, 1); },
      [&](CharacterOutlet& o) { o.SendDisguiseEnd(); },
      [&](CharacterOutlet& o) { o.SendZoom(1); },
      [&](CharacterOutlet& o) { o.SendSpecialRequest(); },
      [&](CharacterOutlet& o) { o.SendItemUse(7); },
      [&](CharacterOutlet& o) { o.SendFlattened(4242, 5151, 1); },
      [&](CharacterOutlet& o) { o.SendInvisibleFlatten(); },
      [&](CharacterOutlet& o) { o.SendRadar(1); },
      [&](CharacterOutlet& o) { o.SendHitResult(3, 5151); },
  };
  for (size_t i = 0; i < std::size(sends); ++i) {
    EXPECT_TRUE(SentBy([&] { sends[i](*GameCharacterOutlet()); }, 0).empty()) << "send " << i;
    EXPECT_EQ(SentBy([&] { sends[i](world_outlet); }).size(), 1u) << "send " << i;
  }
}

}  // namespace
