// What the player character sends through the protocol client: the rocket arms' hits
// through the match's arm link and the revival through the game's outlet, each seen
// arriving at the loopback game server; and what the arm link answers about players.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/pcrocketarmlink.h"
#include "match/zyvpc.h"
#include "net/matchwire.h"
#include "testsupport/game_messages_support.h"
#include "testsupport/stand_ins.h"

namespace {

template <typename T>
T Read(const FramedPacket& packet, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= packet.payload.size()) memcpy(&value, packet.payload.data() + offset, sizeof(T));
  return value;
}

class PcNet : public GameMessages {
 protected:
  void SetUp() override {
    GameMessages::SetUp();
    client_->Match().Records().matchRunning = 1;
    g_pGameClient = client_.get();
  }
  void TearDown() override {
    g_pGameClient = nullptr;
    GameMessages::TearDown();
  }
  MatchWorld world_;
  PlayerRocketArmLink link_{world_};
};

TEST_F(PcNet, TheArmLinkKnowsTheLocalCharacterAndHowAStruckOneLooks) {
  zyvPC local, remote;
  PlayerLike stand_in;
  EXPECT_EQ(link_.IsLocalPlayer(&local), 0) << "no local character yet";
  EXPECT_EQ(link_.IsLocalPlayer(nullptr), 0);
  world_.m_pLocalPlayer = &local;
  EXPECT_EQ(link_.IsLocalPlayer(&local), 1);
  EXPECT_EQ(link_.IsLocalPlayer(&remote), 0);
  EXPECT_EQ(link_.IsLocalPlayer(nullptr), 0);

  remote.m_bShield = 1;
  remote.m_bShrunk = 1;
  StruckPlayer look = link_.DescribePlayer(&remote);
  EXPECT_EQ(look.bShield, 1);
  EXPECT_EQ(look.bGrown, 0);
  EXPECT_EQ(look.bShrunk, 1);
  local.m_bGrown = 1;
  EXPECT_EQ(link_.DescribePlayer(&local).bGrown, 1);
  look = link_.DescribePlayer(&stand_in);
  EXPECT_EQ(look.bShield + look.bGrown + look.bShrunk, 0) << "not a character: bare";
  look = link_.DescribePlayer(nullptr);
  EXPECT_EQ(look.bShield + look.bGrown + look.bShrunk, 0);
}

TEST_F(PcNet, AHitIsOneRocketHitMessageToTheGameServer) {
  const Vec3 point(1.5f, -2.0f, 30.25f);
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

  g_pGameClient = nullptr;
  EXPECT_TRUE(SentBy([&] { link_.SendHit(4242, 9, 3, 517, point); }, 0).empty()) << "no client, nothing sent";
}

TEST_F(PcNet, TheGameOutletSendsTheRevivalAndReadsTheRoomMode) {
  CharacterOutlet* outlet = GameCharacterOutlet();
  const Vec3 at(4.0f, 6.5f, -8.0f);
  const auto sent = SentBy([&] { outlet->SendRevival(at); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, MSG_STATE_POINT);
  EXPECT_EQ(Read<BYTE>(sent[0], offsetof(StatePointPayload, value)), 1);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(StatePointPayload, x)), 4.0f);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(StatePointPayload, y)), 6.5f);
  EXPECT_FLOAT_EQ(Read<float>(sent[0], offsetof(StatePointPayload, z)), -8.0f);

  client_->Session().ownRecord.room.roomMode = 1;
  EXPECT_EQ(outlet->RoomMode(), 1);
  g_pGameClient = nullptr;
  EXPECT_EQ(outlet->RoomMode(), 0);
  EXPECT_EQ(outlet->IsSoundPlaying(55), 0) << "no sound manager: nothing plays";
}

}  // namespace
