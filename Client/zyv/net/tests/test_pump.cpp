/*
 * Checks what one frame's call of ProcessMessages drains from the connections' receive queues and
 * which code it returns. The tests inject messages as if a server had sent them, run one or more
 * frames, and compare the returned ids and the client's records. Some ids end the frame right
 * after their handler and leave the rest queued, while others let the drain go on until nothing
 * waits. A harmless marker queued behind the tested id tells the two apart by the frame in which
 * it comes out. The last test covers the quit countdown, which runs on frame times instead of
 * messages.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/messages.h"
#include "net/msglogin.h"
#include "testsupport/client_test_support.h"

namespace {

// The game-server ids after which the frame's drain ends, and those it goes on after.
const int kEndingIds[] = {8004, 8006, 8010, 8013, 8016, 8017, 8020, 8021, 8022, 8027, 8028, 8029, 8030, 8032, 8033,
                          8034, 8053, 8056, 8060, 8101, 8104, 8111, 8113, 8116, 8128, 8130, 8132, 8135, 8138, 8151,
                          8153, 8154, 8155, 8194, 8197, 8199, 8201, 8202, 8301, 8705, 9302, 9303, 9405};
const int kContinuingIds[] = {8001, 8002, 8005, 8014, 8019, 8024, 8036, 8040, 8041, 8042, 8043, 8044, 8045,
                              8048, 8049, 8055, 8058, 8061, 8062, 8091, 8093, 8095, 8096, 8103, 8117, 8118,
                              8119, 8121, 8123, 8124, 8125, 8139, 8143, 8156, 8159, 8161, 8170, 8172, 8173,
                              8175, 8187, 8192, 8193, 8195, 8198, 8200, 8302, 9035, 9301, 9407, 9422, 9424};
// The messenger's: 9002 and 9050 go on, the others end the call.
const int kMessengerEndingIds[] = {9005, 9007, 9020, 9022, 9024, 9031};
const int kMessengerContinuingIds[] = {9002, 9050};

class Pump : public ClientBench {
 protected:
  void SetUp() override {
    ClientBench::SetUp();
    ConnectAll();
  }
  // A message with no effect on the tests' state: the game server's value byte.
  void InjectMarker() { Inject(NET_GAME, MSG_SERVER_VALUE, {7}); }
};

// The code of an empty frame depends on the game connection, so a caller can tell a quiet server
// (-1) from a lost one (0).
TEST_F(Pump, NothingReceivedGivesMinusOneWhileTheGameConnectionIsUpAndZeroWhileDown) {
  EXPECT_EQ(client_->ProcessMessages(), -1);
  DropServer(NET_GAME);
  EXPECT_EQ(client_->ProcessMessages(), 0);
}

TEST_F(Pump, EveryDrainEndingGameIdEndsTheFrameAndLeavesTheRestQueued) {
  for (int id : kEndingIds) {
    // An id handled in an earlier round may have left the game connection down, so it is brought
    // up again before the next injection.
    if (Connection(NET_GAME)->m_nConnected == 0) Connect(NET_GAME);
    Inject(NET_GAME, id, {});
    InjectMarker();
    EXPECT_EQ(client_->ProcessMessages(), id) << id;
    EXPECT_EQ(client_->ProcessMessages(), MSG_SERVER_VALUE) << "the marker after " << id << " waited a frame";
  }
}

TEST_F(Pump, EveryContinuingGameIdLetsTheDrainGoOn) {
  for (int id : kContinuingIds) {
    // The -1 expected below needs the game connection up, because an empty frame returns 0 while
    // it is down.
    if (Connection(NET_GAME)->m_nConnected == 0) Connect(NET_GAME);
    Inject(NET_GAME, id, {});
    InjectMarker();
    // Getting the marker's id from the first call proves that both messages were popped in the
    // same frame.
    EXPECT_EQ(client_->ProcessMessages(), MSG_SERVER_VALUE) << id;
    EXPECT_EQ(client_->ProcessMessages(), -1) << "nothing left after " << id;
  }
}

TEST_F(Pump, MessengerIdsEndOrContinueTheCallBeforeTheGameQueueIsRead) {
  for (int id : kMessengerEndingIds) {
    Inject(NET_MESSENGER, id, {});
    InjectMarker();
    EXPECT_EQ(client_->ProcessMessages(), id) << id;
    EXPECT_EQ(client_->Login().Records().serverValue, 0) << "the game queue waited after " << id;
    EXPECT_EQ(client_->ProcessMessages(), MSG_SERVER_VALUE) << id;
    // Clears what the marker stored, or the zero check would fail for the next id.
    client_->Login().Records().serverValue = 0;
  }
  for (int id : kMessengerContinuingIds) {
    Inject(NET_MESSENGER, id, {1});
    InjectMarker();
    EXPECT_EQ(client_->ProcessMessages(), MSG_SERVER_VALUE) << id;
  }
}

TEST_F(Pump, TheFrameReturnsTheEndingIdAfterItsHandlerOrTheLastIdPopped) {
  Inject(NET_GAME, MSG_GAME_LOGIN_RESULT, {1});
  Inject(NET_GAME, MSG_STAGE_CHANGED, {6});
  Inject(NET_GAME, MSG_GAME_LOGIN_RESULT, {1});
  // The first login result lets the drain go on and the stage change stops it, so the second login
  // result waits. It is then the last id popped in the next frame and becomes that frame's code,
  // although it ends nothing.
  EXPECT_EQ(client_->ProcessMessages(), MSG_STAGE_CHANGED);
  EXPECT_EQ(client_->Session().ownRecord.room.mapIndex, 6) << "the handler ran before the frame ended";
  EXPECT_EQ(client_->ProcessMessages(), MSG_GAME_LOGIN_RESULT);

  // Only continuing messages of other queues: the last one popped from any queue.
  Inject(NET_RELAY, MSG_RELAY_LOGIN_RESULT, {1});
  Inject(NET_LOGIN, MSG_SERVER_VALUE, {1});  // not a login-server message: dropped
  // A dropped message still counts as popped, so its id is returned, while the untouched
  // serverValue shows that no handler stored it.
  EXPECT_EQ(client_->ProcessMessages(), MSG_SERVER_VALUE);
  EXPECT_EQ(client_->IsRelayLoggedIn(), 1);
  EXPECT_EQ(client_->Login().Records().serverValue, 0);
}

TEST_F(Pump, NothingQueuedIsDroppedAcrossFrames) {
  // Heartbeats are answered one for one, so the game server counts the ones handled.
  const int sequence[] = {8058, 8004, 8058, 8058, 8020, 8013, 8058, 8056, 8058, 8058, 8058, 8030, 8058};
  int heartbeats = 0;
  std::vector<int> ending;
  for (int id : sequence) {
    Inject(NET_GAME, id, id == MSG_HEARTBEAT ? Le(0, 4) : Bytes{});
    if (id == MSG_HEARTBEAT) {
      ++heartbeats;
    } else {
      ending.push_back(id);
    }
  }
  std::vector<int> codes;
  // Five ending ids give five frames, and a sixth drains the last heartbeat. The other 14 of the
  // 20 frames return -1 and are skipped, so they would reveal leftovers.
  for (int frame = 0; frame < 20; ++frame) {
    int code = client_->ProcessMessages();
    if (code != -1) codes.push_back(code);
  }
  std::vector<int> expected = ending;
  expected.push_back(MSG_HEARTBEAT);  // the frame that drains the last heartbeat
  EXPECT_EQ(codes, expected);
  std::vector<FramedPacket> got = Got(NET_GAME, static_cast<size_t>(heartbeats));
  EXPECT_EQ(got.size(), static_cast<size_t>(heartbeats));
}

TEST_F(Pump, PeerQueueBroadcastsGoToTheirHandlersAndOtherPeerIdsAreDropped) {
  Inject(-1, MSG_PEER_PONG, Le(5, 4));
  Inject(-1, MSG_UNNAMED_8072, {});
  // Both peer messages come out in one frame, and the dropped one, being last, supplies the code.
  EXPECT_EQ(client_->ProcessMessages(), MSG_UNNAMED_8072);
  EXPECT_EQ(client_->ProcessMessages(), -1);
}

TEST_F(Pump, QuitCountdownReachesExactlyZeroWhenTheFrameTimesAddUp) {
  client_->SetQuitCountdown(5);
  // Nine steps of 0.5 take 4.5 off the 5 and leave 0.5. The 0.75 that follows overshoots, and the
  // result must stop at 0 instead of reaching -0.25.
  for (int frame = 0; frame < 9; ++frame) client_->UpdateTimers(0.5f);
  EXPECT_GT(client_->QuitCountdown(), 0);
  client_->UpdateTimers(0.75f);
  EXPECT_EQ(client_->QuitCountdown(), 0.0f);
  client_->UpdateTimers(1);
  EXPECT_EQ(client_->QuitCountdown(), 0.0f);

  // A client whose countdown was never set stays at -1 however much time passes, which keeps "not
  // started" distinct from "run out" at 0.
  GameClient idle(framework_);
  for (int frame = 0; frame < 100; ++frame) idle.UpdateTimers(1);
  EXPECT_EQ(idle.QuitCountdown(), -1.0f);
}

}  // namespace
