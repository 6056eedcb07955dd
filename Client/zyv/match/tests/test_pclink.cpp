// The protocol client's match handlers driving real characters through the match
// world's link: each message arrives through the client's own route and changes the
// character it names, and only that one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "match/matchrules.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "net/msgmatch.h"
#include "shell/uicomponent.h"
#include "testsupport/match_messages_support.h"

namespace {

// Checks both directions between the network client and the characters. The fixture lists three
// characters in a MatchWorld, wraps that in a MatchWorldLink and gives the client a MatchRules on
// top as its match sink, so a delivered packet runs from the client's handler through rules and
// link into a character's fields. The last test also goes the other way: a pose is read and
// broadcast, and the captured packet is fed back in. The session's records, such as room mode and
// team, steer the results, and Fresh() rebuilds the characters where earlier changes would disturb
// a check.
constexpr INT kPal = 5151;
constexpr INT kMate = 6161;

// The local character 4242 (team 0) and the remote list: an empty entry, 5151 (team 1)
// and 6161 (team 0), all of them real characters, not loaded.
class PcLink : public GameMessages {
 protected:
  void SetUp() override {
    // The base fixture runs first because the lines below use its client_.
    GameMessages::SetUp();
    InRoom({kPal, kMate});
    // Room mode 2 is the team room; the name tag test also tries 1, each for himself.
    client_->Session().ownRecord.room.roomMode = 2;
    client_->Match().Records().matchRunning = 1;
    Fresh();
    rules_ = std::make_unique<MatchRules>(link_, client_->Session(), client_->Match());
    client_->Match().SetMatchSink(rules_.get());
  }
  void TearDown() override {
    // The client was handed a plain pointer to rules_, so it is taken back here while rules_ still
    // exists.
    client_->Match().SetMatchSink(nullptr);
    GameMessages::TearDown();
  }
  // New characters in the world, as a match starts.
  void Fresh() {
    // Replacing the characters destroys the earlier ones, so world_'s plain pointers to them are
    // stale until the end of this method sets them again. link_ and rules_ stay as they are,
    // because they reach the characters through world_.
    local_ = std::make_unique<zyvPC>(kOwnId);
    pal_ = std::make_unique<zyvPC>(kPal);
    mate_ = std::make_unique<zyvPC>(kMate);
    pal_->m_nTeam = 1;
    for (zyvPC* pc : {local_.get(), pal_.get(), mate_.get()}) pc->m_pMatchWorld = &world_;
    world_.m_pLocalPlayer = local_.get();
    // The empty first entry makes a search for 5151 or 6161 step over a null before it finds its
    // character.
    world_.m_vRemotePlayers = {nullptr, pal_.get(), mate_.get()};
  }
  // An id other than 4242 and 5151 falls through to 6161's character, so pass one of the three
  // known ids.
  zyvPC* ById(INT id) { return id == kOwnId ? local_.get() : id == kPal ? pal_.get() : mate_.get(); }
  void Deliver(int id, const Bytes& payload) {
    BuiltPacket packet(id, payload);
    const UINT length = static_cast<UINT>(kNetHeaderSize + payload.size());
    // 8035 and 8037 come in by the relay route; 8036, though also about a peer, goes to the game
    // handler with the rest.
    if (id == MSG_PEER_STATE || id == MSG_PEER_POSITION) {
      client_->HandleRelayMessage(static_cast<WORD>(id), packet.bytes, length);
    } else {
      client_->HandleGameMessage(static_cast<WORD>(id), packet.bytes, length);
    }
  }

  std::unique_ptr<zyvPC> local_, pal_, mate_;
  MatchWorld world_;
  // Declared after world_, which it is built on, and before rules_, which uses it. Destruction
  // runs the other way round: rules_, link_, world_, then the characters.
  MatchWorldLink link_{world_};
  std::unique_ptr<MatchRules> rules_;
};

TEST_F(PcLink, TheWorldHandsOutItsCharactersUnderTheirPlayerIds) {
  EXPECT_EQ(link_.LocalCharacter(), static_cast<MatchCharacter*>(local_.get()));
  EXPECT_EQ(link_.LocalCharacter()->GetPlayerId(), kOwnId);
  INT count = 0;
  MatchCharacter* const* remotes = link_.RemoteCharacters(&count);
  // The count is of entries, not of players: the null, 5151 and 6161 make 3.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(remotes[0], nullptr) << "an empty entry stays empty";
  EXPECT_EQ(remotes[1], static_cast<MatchCharacter*>(pal_.get()));
  EXPECT_EQ(remotes[2]->GetPlayerId(), kMate);
  EXPECT_EQ(pal_->GetPlayerId(), kPal) << "the character's own id and the link's agree";

  world_.m_vRemotePlayers.pop_back();
  link_.RemoteCharacters(&count);
  EXPECT_EQ(count, 2) << "every read sees the world's list as it is now";
}

// One message, the character it should change, what that one reads afterwards; every
// other character must stay as it was.
struct Delivery {
  const char* what;
  int id;
  Bytes payload;
  // The id whose character is handed to both before and check.
  INT target;
  // May be empty. Rows that expect a value to be cleared set it here first, since a new character
  // would otherwise pass the check without the message doing anything.
  std::function<void(zyvPC&)> before;
  std::function<void(const zyvPC&)> check;
};

// What none of the messages below may change on a character it does not name.
void ExpectUntouched(const zyvPC& pc, const char* what) {
  // The yardstick is a default character, so this works only on characters straight from Fresh().
  // The team is not compared, because Fresh() itself gives 5151 team 1.
  const zyvPC fresh;
  EXPECT_EQ(pc.m_nState, fresh.m_nState) << what;
  EXPECT_EQ(pc.m_nRequestedState, fresh.m_nRequestedState) << what;
  EXPECT_EQ(pc.m_fHp, fresh.m_fHp) << what;
  EXPECT_EQ(pc.m_fHpBase, fresh.m_fHpBase) << what;
  EXPECT_EQ(pc.m_fSpeedFactor, fresh.m_fSpeedFactor) << what;
  EXPECT_EQ(pc.m_bInvisible + pc.m_bFlattened + pc.m_nSpecialGauge, 0) << what;
  // One sum stands for three coordinates: the position row sends 1, 2 and 3, so a leak onto the
  // wrong character would read 6.
  EXPECT_EQ(pc.m_vPosition.x + pc.m_vPosition.y + pc.m_vPosition.z, 0.0f) << what;
}

TEST_F(PcLink, EachMessageChangesTheCharacterItNames) {
  // In 8095 and 8096 the number after the player id picks the effect: 3 is invisibility, 4 the
  // shield. In 8155 the 150 at offset 4 is a percentage and becomes a speed factor of 1.5. In 8195
  // the player id starts at offset 1, and the 300 at offset 7 becomes the HP base.
  const Delivery rows[] = {
      {"8035 a peer's state change", MSG_PEER_STATE,
       At(24, {{0, Le(kPal, 4)}, {4, {1, 2, 3, 4}}, {8, Fl(1)}, {12, Fl(2)}, {16, Fl(3)}, {20, Le(kOwnId, 4)}}), kPal,
       nullptr,
       [](const zyvPC& pc) {
         // The four bytes at offset 4 differ, so a mix-up shows: 1 is the state, 2 the requested
         // state, 3 the move flags, 4 the pending move bits.
         EXPECT_EQ(pc.m_nState, 1);
         EXPECT_EQ(pc.m_nRequestedState, 2);
         EXPECT_EQ(pc.m_nMoveFlags, 3);
         EXPECT_EQ(pc.m_nPendingMoveBits, 4);
       }},
      {"8037 a peer's position", MSG_PEER_POSITION,
       At(34, {{0, Le(kMate, 4)}, {6, Fl(1)}, {10, Fl(2)}, {14, Fl(3)}, {18, Fl(4)}, {22, Fl(5)}, {26, Fl(6)}}), kMate,
       nullptr,
       [](const zyvPC& pc) {
         EXPECT_FLOAT_EQ(pc.m_vPosition.x, 1.0f);
         EXPECT_FLOAT_EQ(pc.m_vPosition.z, 3.0f);
         // The heading comes first on the wire: 4 at offset 18 goes to y, then 5 at offset 22 to x
         // and 6 at offset 26 to z.
         EXPECT_FLOAT_EQ(pc.m_vRotation.x, 5.0f);
         EXPECT_FLOAT_EQ(pc.m_vRotation.y, 4.0f) << "the heading turns about y";
         EXPECT_FLOAT_EQ(pc.m_vRotation.z, 6.0f);
       }},
      {"8036 a peer's shot", 8036, At(24, {{0, Le(kPal, 4)}, {8, Fl(1)}, {12, Fl(2)}, {16, Fl(3)}, {20, Fl(0.5f)}}),
       kPal, nullptr,
       [](const zyvPC& pc) {
         EXPECT_EQ(pc.m_nRequestedState, PC_STATE_ATTACK);
         EXPECT_FLOAT_EQ(pc.m_fAimPitch, 0.5f);
       }},
      {"8095 invisibility used by a peer", 8095, Cat({{0}, Le(kPal, 4), Le(3, 4)}), kPal, nullptr,
       [](const zyvPC& pc) { EXPECT_EQ(pc.m_bInvisible, 1); }},
      {"8096 the shield ends", 8096, Cat({Le(kMate, 4), Le(4, 4)}), kMate, [](zyvPC& pc) { pc.m_bShield = 1; },
       [](const zyvPC& pc) { EXPECT_EQ(pc.m_bShield, 0); }},
      {"8096 invisibility ends", 8096, Cat({Le(kOwnId, 4), Le(3, 4)}), kOwnId, [](zyvPC& pc) { pc.m_bInvisible = 1; },
       [](const zyvPC& pc) { EXPECT_EQ(pc.m_bInvisible, 0); }},
      {"8117 flattened by an event object", 8117, Cat({Le(kMate, 4), Le(kPal, 4), {2}}), kPal,
       [](zyvPC& pc) { pc.m_fStateTime = 0.7f; },
       [](const zyvPC& pc) {
         // The payload names 6161 and then 5151; the second id is the one flattened.
         EXPECT_EQ(pc.m_bFlattened, 1);
         EXPECT_EQ(pc.m_fStateTime, 0.0f) << "the squash clock restarts";
       }},
      {"8123 hit points", 8123, Cat({Le(kPal, 4), Le(30, 2), {1}}), kPal, nullptr,
       [](const zyvPC& pc) { EXPECT_EQ(pc.m_fHp, 30.0f); }},
      {"8123 no hit points left", 8123, Cat({Le(kOwnId, 4), Le(0, 2), {1}}), kOwnId, nullptr,
       [](const zyvPC& pc) {
         // Reaching 0 does two things in one message: it stores the hit points and requests the
         // down state.
         EXPECT_EQ(pc.m_fHp, 0.0f);
         EXPECT_EQ(pc.m_nRequestedState, PC_STATE_DOWN);
       }},
      {"8124 the contact flag", 8124, Who(kOwnId), kOwnId, [](zyvPC& pc) { pc.m_bContact = 1; },
       [](const zyvPC& pc) { EXPECT_EQ(pc.m_bContact, 0); }},
      {"8155 a peer's stats", 8155,
       At(30, {{0, Le(kPal, 4)}, {4, Le(150, 2)}, {6, Le(300, 2)}, {8, Le(80, 2)}, {14, Le(13001, 4)}}), kPal, nullptr,
       [](const zyvPC& pc) { EXPECT_FLOAT_EQ(pc.m_fSpeedFactor, 1.5f); }},
      {"8195 a peer's new HP maximum", 8195,
       At(95, {{0, {1}}, {1, Le(kMate, 4)}, {5, Le(150, 2)}, {7, Le(300, 2)}, {9, Le(80, 2)}}), kMate, nullptr,
       [](const zyvPC& pc) { EXPECT_EQ(pc.m_fHpBase, 300.0f); }},
      {"8202 the own special gauge", 8202, Le(120, 2), kOwnId, nullptr,
       [](const zyvPC& pc) { EXPECT_EQ(pc.m_nSpecialGauge, 120); }},
  };
  for (const Delivery& row : rows) {
    // New characters for each row, so that one row's changes cannot fail or hide the next row's
    // checks.
    Fresh();
    if (row.before) row.before(*ById(row.target));
    Deliver(row.id, row.payload);
    row.check(*ById(row.target));
    for (INT other : {kOwnId, kPal, kMate}) {
      if (other != row.target) ExpectUntouched(*ById(other), row.what);
    }
  }
}

TEST_F(PcLink, CountersArriveOnTheLocalCharacterByItsTeam) {
  // 8192: the two teams' counters in team order.
  Deliver(8192, {7, 9});
  EXPECT_EQ(local_->GetOwnCounter(), 7);
  EXPECT_EQ(local_->GetOtherCounter(), 9);
  EXPECT_EQ(local_->m_nTeamCount1, 7) << "the own counter is the character's first";
  // Only the session's team changes, not local_->m_nTeam, so the swap below shows that the
  // counters are sorted by the session's record.
  client_->Session().ownRecord.user.team = 1;
  Deliver(8192, {7, 9});
  EXPECT_EQ(local_->GetOwnCounter(), 9);
  EXPECT_EQ(local_->GetOtherCounter(), 7);
}

TEST_F(PcLink, TheWorldsOutletHidesTheOpponentsNameTags) {
  struct Row {
    const char* what;
    // Whether the world gets the client's session. The row without it has room mode 1, which would
    // hide both tags if it were still read.
    bool session;
    INT roomMode;
    INT palVisible, mateVisible;
  };
  const Row rows[] = {
      {"a team room hides the other team's tag", true, 2, 0, 1},
      {"each for himself hides every tag", true, 1, 0, 0},
      {"without the client's records nothing is hidden", false, 1, 1, 1},
  };
  CharacterOutlet outlet(&world_);
  for (const Row& row : rows) {
    zyvUIComponent pal_tag, mate_tag;
    // Both tags start visible, so a 0 afterwards comes from the outlet's call.
    pal_tag.m_bVisible = mate_tag.m_bVisible = 1;
    pal_->m_pNameTag = &pal_tag;
    mate_->m_pNameTag = &mate_tag;
    client_->Session().ownRecord.room.roomMode = row.roomMode;
    world_.m_pSession = row.session ? &client_->Session() : nullptr;
    outlet.ClearOpponentAttachedFlags();
    EXPECT_EQ(pal_tag.m_bVisible, row.palVisible) << row.what;
    EXPECT_EQ(mate_tag.m_bVisible, row.mateVisible) << row.what;
    // The tags live for one pass of the loop while the characters live on, so the pointers are
    // cleared before the tags go.
    pal_->m_pNameTag = mate_->m_pNameTag = nullptr;
  }
  world_.m_pSession = nullptr;
}

TEST_F(PcLink, ALeavingMemberMarksItsCharacter) {
  EXPECT_EQ(pal_->IsLeft(), 0);
  pal_->SetLeft(1);
  EXPECT_EQ(pal_->m_bLeft, 1);
}

TEST_F(PcLink, ThePoseIsWhereTheCharacterStandsAndFaces) {
  local_->SetPosition(1.0f, 2.0f, 3.0f);
  local_->SetRotation(0.1f, 0.2f, 0.3f);
  local_->m_nState = PC_STATE_BOOST_TOP;
  local_->m_nMoveFlags = PC_MOVE_FORWARD | PC_MOVE_BOOST;
  PoseRecord pose{};
  static_cast<MatchCharacter*>(local_.get())->GetPose(&pose);
  EXPECT_EQ(pose.state, PC_STATE_BOOST_TOP);
  EXPECT_EQ(pose.flags, PC_MOVE_FORWARD | PC_MOVE_BOOST);
  // The weights give each axis its own digit: 1 + 20 + 300 = 321, so swapped axes would give
  // another number.
  EXPECT_EQ(pose.x + pose.y * 10 + pose.z * 100, 321.0f);
  EXPECT_FLOAT_EQ(pose.heading, 0.2f);
  EXPECT_FLOAT_EQ(pose.rotationX, 0.1f);
  EXPECT_FLOAT_EQ(pose.rotationZ, 0.3f);
}

// A character in a match stands half a turn round by its rotation offset. Its pose message
// tells where it faces, that half turn in it, and the message adds another; the receiver's
// own offset turns it once more, so the others draw it facing the sender's way.
TEST_F(PcLink, ThePoseMessageTellsWhereTheCharacterFacesAndTheOthersDrawItSo) {
  constexpr float kHalfTurn = 3.14159265f;
  // A list of one peer, 5151, makes the broadcast a single packet; that peer's id closes the
  // expected payload.
  const Bytes peers = Cat({{1}, Le(kPal, 4), Bytes(32, 0)});
  BuiltPacket list(MSG_PEER_LIST, peers);
  framework_->GetPeer()->SetPeers(list.bytes, static_cast<UINT>(kNetHeaderSize + peers.size()), kOwnId);
  // 4242 is the sender, and 6161 plays the sender's character as another player's client holds it,
  // so both get the offset.
  for (zyvPC* pc : {local_.get(), mate_.get()}) pc->SetRotationOffset(0.0f, kHalfTurn, 0.0f);
  local_->SetPosition(10.0f, 20.0f, 30.0f);
  local_->SetRotation(0.25f, 1.0f, 0.5f);
  local_->m_nState = PC_STATE_IDLE;
  local_->m_nMoveFlags = 0;

  PoseRecord pose{};
  static_cast<MatchCharacter*>(local_.get())->GetPose(&pose);
  client_->Match().BroadcastPosition(pose);
  const std::vector<FramedPacket> relayed = Got(NET_RELAY, 1);
  ASSERT_EQ(relayed.size(), 1u);
  ASSERT_EQ(relayed[0].id, MSG_PEER_POSITION);
  // The payload is compared byte for byte, so the sum is built as two float additions. It comes to
  // about 7.2832 and is not wrapped into one turn.
  const float heading = (kHalfTurn + 1.0f) + 3.14159265358979f;
  const Bytes place = Cat({Le(kOwnId, 4), {0, PC_STATE_IDLE}, Fl(10), Fl(20), Fl(30)});
  EXPECT_EQ(relayed[0].payload, Cat({place, Fl(heading), Fl(0.25f), Fl(0.5f), Le(kPal, 4)}))
      << "the heading set, the offset's half turn and the message's";

  Bytes received = relayed[0].payload;
  const Bytes mate = Le(kMate, 4);
  // Writes 6161 over the sender's id in the first four bytes, so the client takes its own message
  // for one from that peer.
  std::copy(mate.begin(), mate.end(), received.begin());
  Deliver(MSG_PEER_POSITION, received);
  Vec3 sent, shown;
  local_->GetDrawnRotation(&sent);
  mate_->GetDrawnRotation(&shown);
  // The sender is drawn at 1 plus a half turn and the receiver at 1 plus three half turns. They
  // differ by a full turn, which remainder brings to 0.
  EXPECT_NEAR(std::remainder(shown.y - sent.y, 2.0f * kHalfTurn), 0.0f, 1e-5f) << "drawn facing the sender's way";
  EXPECT_FLOAT_EQ(shown.x, sent.x);
  EXPECT_FLOAT_EQ(shown.z, sent.z);
}

}  // namespace
