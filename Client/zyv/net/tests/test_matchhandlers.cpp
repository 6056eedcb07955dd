// The match handlers: the record each message hands to a recording sink, which messages
// act while no match runs, and hostile payloads.
#include <cmath>
#include <limits>
#include <sstream>

#include "net/matchsink.h"
#include "net/msgmatch.h"
#include "testsupport/match_messages_support.h"

namespace {

using Calls = std::vector<std::string>;

TEST_F(MatchMessageTest, EveryMatchMessageHasAHandler) {
  // Looks each id up in the handler table without running anything. An id whose registration gets
  // lost is named in the failure.
  for (int id : {8033, 8035, 8036, 8037, 8040, 8041, 8042, 8043, 8044, 8045, 8048, 8049, 8091, 8093, 8095, 8096,
                 8101, 8103, 8113, 8116, 8117, 8118, 8119, 8121, 8123, 8124, 8125, 8139, 8151, 8153, 8155, 8156,
                 8159, 8161, 8170, 8172, 8173, 8192, 8193, 8195, 8198, 8201, 8202, 9301, 9302, 9303}) {
    EXPECT_NE(GameClient::Handlers().Find(static_cast<WORD>(id)), nullptr) << id;
  }
}

// ---- the records handed to the match's rules ----

// Writes down each record it gets, one line each.
class RecordingSink final : public MatchSink {
 public:
  // The three counter messages share one record type, so the name written here is what tells their
  // calls apart.
  void OnCountersA(const MatchCountersRecord& counters) override { Note("CountersA", counters.first, counters.second); }
  void OnCountersB(const MatchCountersRecord& counters) override { Note("CountersB", counters.first, counters.second); }
  void OnTeamCounters(const MatchCountersRecord& counters) override {
    Note("TeamCounters", counters.first, counters.second);
  }
  // The update value tells the two stats messages apart: 0 comes with 8155 and 1 with 8195.
  void OnStats(const StatsRecord& stats, INT update) override {
    Note("Stats", stats.playerId, stats.statA, stats.hpMax, stats.bpMax, update);
  }
  void OnSpecialState(const PlayerValueRecord& state) override { Note("SpecialState", state.playerId, state.value); }
  void OnSpecialGauge(INT value) override { Note("SpecialGauge", value); }
  void OnRadarAlert(const PlayerValueRecord& alert) override { Note("RadarAlert", alert.playerId, alert.value); }
  void OnPeerMove(const PeerMoveRecord& m) override {
    Note("PeerMove", m.playerId, m.previousState, m.state, m.moveBits, m.flags, m.x, m.y, m.z);
  }
  void OnPeerPlace(const PeerPlaceRecord& p) override {
    Note("PeerPlace", p.playerId, p.x, p.y, p.z, p.heading, p.rotationX, p.rotationZ);
  }
  void OnShot(const ShotRecord& shot) override { Note("Shot", shot.playerId, shot.x, shot.y, shot.z, shot.pitch); }
  void OnRocketFire(const RocketFireRecord& f) override {
    Note("RocketFire", f.playerId, f.values[0], f.values[1], f.values[2], f.values[3], f.values[4], f.values[5],
         f.value);
  }
  void OnRocketHit(const RocketHitRecord& h) override {
    Note("RocketHit", h.playerId, h.value, h.armNumber, h.secondValue, h.x, h.y, h.z);
  }
  // Kill lines and flattened players use the same pair record. For 8041 the ids are noted in the
  // reverse of the order the KillLine helper takes them; for 8117 they keep the order given.
  void OnKillLine(const PlayerPairRecord& kill) override { Note("KillLine", kill.firstId, kill.secondId, kill.cause); }
  void OnFlattened(const PlayerPairRecord& hit) override { Note("Flattened", hit.firstId, hit.secondId, hit.cause); }
  void OnHitPoints(const HitPointsRecord& hit) override { Note("HitPoints", hit.playerId, hit.hitPoints, hit.kind); }
  void OnItemUsed(const PlayerValueRecord& used) override { Note("ItemUsed", used.playerId, used.value); }
  void OnItemEnd(const PlayerValueRecord& ended) override { Note("ItemEnd", ended.playerId, ended.value); }
  void OnArmChange(const ArmChangeRecord& c) override { Note("ArmChange", c.playerId, c.weapon, c.armSlot); }
  void OnArmSelect(INT playerId) override { Note("ArmSelect", playerId); }
  // Status and Scale share a record and are noted as kind, flag, second value, whatever order the
  // message used. 8121 sends the flag first, so its bytes 1, 2 are noted as 2, 1, with 0 for the
  // second value it lacks.
  void OnStatus(const PlayerStatusRecord& s) override { Note("Status", s.playerId, s.kind, s.flag, s.second); }
  void OnScale(const PlayerStatusRecord& s) override { Note("Scale", s.playerId, s.kind, s.flag, s.second); }
  void OnContactFlagOff(INT playerId) override { Note("ContactFlagOff", playerId); }
  void OnDisguiseEnd(INT playerId) override { Note("DisguiseEnd", playerId); }
  void OnFreeze(const PlayerValueRecord& freeze) override { Note("Freeze", freeze.playerId, freeze.value); }
  void OnZoom(const PlayerValueRecord& zoom) override { Note("Zoom", zoom.playerId, zoom.value); }
  void OnAmmo(INT rounds) override { Note("Ammo", rounds); }
  // A newly created item has no taker yet, so takerId is 0 in the 8091 rows. In 8093 it is the
  // player who took the item.
  void OnItemCreate(const WorldItemRecord& i) override { Note("ItemCreate", i.takerId, i.kind, i.id, i.x, i.y, i.z); }
  void OnItemTaken(const WorldItemRecord& i) override { Note("ItemTaken", i.takerId, i.kind, i.id, i.x, i.y, i.z); }
  void OnEventObject(const EventObjectRecord& e) override { Note("EventObject", e.playerId, e.index, e.crackCount); }
  void OnCubePush(const CubePushRecord& p) override {
    Note("CubePush", p.ownerId, p.cubeKey, p.cubeId, p.hit[0], p.hit[1], p.hit[2], p.direction[0], p.direction[1],
         p.direction[2]);
  }
  void OnCubePlace(const CubePlaceRecord& p) override {
    Note("CubePlace", p.playerId, p.cubeKey, p.cubeId, p.x, p.y, p.z, p.value);
  }
  void OnBombChain(INT playerId) override { Note("BombChain", playerId); }
  void OnMatchStart() override { Note("MatchStart"); }
  void OnPlayerLeft(INT playerId) override { Note("PlayerLeft", playerId); }

  // Calls in the order they came. Tests compare the whole list, so an extra call fails as surely
  // as a missing one, and they clear it between messages.
  Calls lines;

 private:
  // Bytes print as numbers, floats as the shortest text that reads back.
  template <typename... Values>
  void Note(const char* name, Values... values) {
    // The stream's default format writes 1.0f as 1 and 0.5f as 0.5, which is how the expected
    // lines below spell them.
    std::ostringstream line;
    line << name << "(";
    // Empty before the first value and a comma from then on. The unary plus in the fold turns a
    // byte into an int, since a stream would write the byte 9 as a tab character. With no values
    // the fold does nothing, which gives "MatchStart()".
    const char* separator = "";
    ((line << separator << +values, separator = ","), ...);
    line << ")";
    lines.push_back(line.str());
  }
};

// Each row has a label, the message id, the payload and the lines the sink must get. Some values
// are shifted on the way: in 8101 weapon 13005 less 13000 gives 5 and slot 2 becomes 1, while
// 12999 and slot 0 both give -1. Item kinds in 8093, 8095 and 8096 come out one lower, and the
// lowest INT wraps to 2147483647. Stats for an unlisted player are still handed on by 8155, but
// not by 8195.
const MatchCallRow kSinkRows[] = {
    {"8173 two words", 8173, Cat({Le(300, 2), Le(2, 2)}), {"CountersA(300,2)"}},
    {"8172 two bytes", 8172, {9, 4}, {"CountersB(9,4)"}},
    {"8192 in team order", 8192, {7, 3}, {"TeamCounters(7,3)"}},
    {"8155 of another", 8155, Stats(5151, 200, 300, 80), {"Stats(5151,200,300,80,0)"}},
    {"8155 of a player the room does not list", 8155, Stats(999, 200, 300, 80), {"Stats(999,200,300,80,0)"}},
    {"8195 of the player", 8195, StatsUpdate(4242, 150, 300, 80), {"Stats(4242,150,300,80,1)"}},
    {"8195 of a player the room does not list", 8195, StatsUpdate(999, 150, 300, 80), {}},
    {"8201", 8201, Who(5151, {2}), {"SpecialState(5151,2)"}},
    {"8202", 8202, Le(500, 2), {"SpecialGauge(500)"}},
    {"8119", 8119, Who(6161, {1}), {"RadarAlert(6161,1)"}},
    {"8035 with its receiver id after", 8035, PeerState(5151, 1), {"PeerMove(5151,1,2,3,4,1,2,3)"}},
    {"8037 ignores the trailing receiver id", 8037, PeerPlace(5151), {"PeerPlace(5151,1,2,3,4,5,6)"}},
    {"8036", 8036, Shot(6161), {"Shot(6161,1,2,3,0.5)"}},
    {"8041 killed first, credited second", 8041, KillLine(5151, 4242, 17), {"KillLine(4242,5151,17)"}},
    {"8042", 8042, RocketFire(5151), {"RocketFire(5151,1,2,3,4,5,6,77)"}},
    {"8043", 8043, RocketHit(5151), {"RocketHit(5151,9,2,500,1,2,3)"}},
    {"8091 as sent", 8091, ItemCreate(3, 11), {"ItemCreate(0,3,11,1,2,3)"}},
    {"8091 kind 0 goes on", 8091, ItemCreate(0, 11), {"ItemCreate(0,0,11,1,2,3)"}},
    {"8093 the bar's kind, one less", 8093, ItemTaken(5151), {"ItemTaken(5151,2,11,1,2,3)"}},
    {"8095 one less", 8095, Cat({{0}, Le(4242, 4), Le(3, 4)}), {"ItemUsed(4242,2)"}},
    {"8095 wraps as the server's ints",
     8095,
     Cat({{0}, Le(4242, 4), Le(-0x7FFFFFFF - 1, 4)}),
     {"ItemUsed(4242,2147483647)"}},
    {"8096 one less", 8096, Cat({Le(6161, 4), Le(4, 4)}), {"ItemEnd(6161,3)"}},
    {"8101 the weapon past the first code, the slot from 0",
     8101,
     Cat({Le(4242, 4), Le(13005, 4), {2}}),
     {"ArmChange(4242,5,1)"}},
    {"8101 slot 0 is before the first", 8101, Cat({Le(4242, 4), Le(12999, 4), {0}}), {"ArmChange(4242,-1,-1)"}},
    {"8103", 8103, Who(5151), {"ArmSelect(5151)"}},
    {"8117 attacker, victim, cause", 8117, Flattened(4242, 5151, 2), {"Flattened(4242,5151,2)"}},
    {"8121 the flag before the kind", 8121, Who(5151, {1, 2}), {"Scale(5151,2,1,0)"}},
    {"8123", 8123, Hp(6161, 300, 12), {"HitPoints(6161,300,12)"}},
    {"8124", 8124, Who(5151), {"ContactFlagOff(5151)"}},
    {"8139", 8139, Who(4242), {"DisguiseEnd(4242)"}},
    {"8156", 8156, Who(7171, {1}), {"Freeze(7171,1)"}},
    {"8159 kind, flag, second value", 8159, Status(5151, 8, 1, 2), {"Status(5151,8,1,2)"}},
    {"8161", 8161, Who(5151, {3, 2}), {"EventObject(5151,3,2)"}},
    {"8193", 8193, Who(6161, {1}), {"Zoom(6161,1)"}},
    {"8198", 8198, {7}, {"Ammo(7)"}},
    {"8044 the hit, then the direction", 8044, CubeImpact(4242, 7, 1), {"CubePush(4242,7,300,1,2,3,4,5,6)"}},
    {"8040 as 8044", 8040, CubeImpact(5151, 8, 1.5f), {"CubePush(5151,8,300,1.5,2,3,4,5,6)"}},
    {"8045", 8045, CubePosition(5151), {"CubePlace(5151,7,9,1,2,3,5)"}},
    {"8125", 8125, Who(5151), {"BombChain(5151)"}},
    {"8048 goes nowhere", 8048, Who(5151, {1}), {}},
};

// The client hands the match messages on decoded and decides nothing of them itself.
TEST_F(MatchMessageTest, RuleMessagesReachTheSinkDecoded) {
  RecordingSink sink;
  client_->Match().SetMatchSink(&sink);
  // The table runs twice, with and without a match. In the second round a row expects its lines
  // only if ActsAnyTime names its id; otherwise the sink must stay empty.
  for (INT running : {1, 0}) {
    client_->Match().Records().matchRunning = running;
    for (const MatchCallRow& row : kSinkRows) {
      // Cleared before each message, so a row is judged by its own lines alone.
      sink.lines.clear();
      EXPECT_EQ(CallsOf(row.id, row.payload), Calls{}) << row.what;
      EXPECT_EQ(sink.lines, running == 1 || ActsAnyTime(row.id) ? row.calls : Calls{})
          << row.what << (running == 1 ? "" : " while no match runs");
    }
  }
  // The sink is a local of this test while the client belongs to the fixture and outlives it, so
  // the pointer must be taken back before the sink goes.
  client_->Match().SetMatchSink(nullptr);
}

// The match's start and a member leaving it reach the sink after the client's records.
TEST_F(MatchMessageTest, TheMatchStartAndALeavingMember) {
  GameClient& c = *client_;
  RecordingSink sink;
  c.Match().SetMatchSink(&sink);
  c.Match().Records().matchRunning = 0;
  // Location 8 is what starts the match here: it turns matchRunning from 0 to 1 and calls
  // OnMatchStart.
  Handle(MSG_LOCATION, {8});
  EXPECT_EQ(c.Match().Records().matchRunning, 1);
  // The fixture lists three members, 5151, 6161 and 7171, so two remain once this one has left.
  Handle(MSG_ROOM_USER_LEFT, Le(7171, 4));
  EXPECT_EQ(c.Session().members.size(), 2u);
  EXPECT_EQ(sink.lines, (Calls{"MatchStart()", "PlayerLeft(7171)"}));
  sink.lines.clear();
  // With the match off the member still leaves the list, but the sink hears nothing of it.
  c.Match().Records().matchRunning = 0;
  Handle(MSG_ROOM_USER_LEFT, Le(5151, 4));
  EXPECT_EQ(c.Session().members.size(), 1u);
  EXPECT_EQ(sink.lines, Calls{}) << "outside a match nothing is handed on";
  // Removing members must not depend on a sink, so the last one leaves during a running match with
  // none set.
  c.Match().SetMatchSink(nullptr);
  c.Match().Records().matchRunning = 1;
  Handle(MSG_ROOM_USER_LEFT, Le(6161, 4));
  EXPECT_TRUE(c.Session().members.empty()) << "without a sink the client keeps its records";
}

// ---- hostile payloads ----

// Every received match message, cut short, with huge counts, and with every float slot
// not a number: nothing is called or handed on for a non-finite position, nothing reads
// past the packet (AddressSanitizer watches the reads).
TEST_F(MatchMessageTest, HostilePayloadsCallNothingUnsafe) {
  RecordingSink sink;
  client_->Match().SetMatchSink(&sink);
  // Both infinities are tried beside NaN, because a test for NaN alone would let them through.
  const float kBad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()};
  // A well-formed message and the byte offset of the float to spoil. In 8044 the floats begin at
  // 7, after a four-byte id, one byte and a two-byte id, so 27 is the sixth and last of them.
  struct FloatMessage {
    int id;
    Bytes payload;
    size_t at;
  } floatMessages[] = {
      {8035, PeerState(5151, 1), 8},
      {8035, PeerState(5151, 1), 16},
      {8037, At(34, {{0, Le(5151, 4)}}), 26},
      {8036, At(24, {{0, Le(5151, 4)}}), 20},
      {8042, At(32, {{0, Le(5151, 4)}}), 24},
      {8043, At(23, {{0, Le(5151, 4)}}), 19},
      {8044, CubeImpact(4242, 7, 1), 27},
      {8040, CubeImpact(4242, 7, 1), 7},
      {8045, CubePosition(4242), 15},
      {8091, ItemCreate(3, 11), 8},
      {8093, ItemTaken(4242), 16},
  };
  for (const FloatMessage& message : floatMessages) {
    for (float bad : kBad) {
      // A fresh copy for each bad value, so the table's payload stays whole for the next one.
      Bytes payload = message.payload;
      Bytes bits = Fl(bad);
      // Overwrites four bytes in place, so the offset must leave room for a whole float. The cast
      // is there because iterator arithmetic takes a signed distance.
      std::copy(bits.begin(), bits.end(), payload.begin() + static_cast<std::ptrdiff_t>(message.at));
      sink.lines.clear();
      EXPECT_EQ(CallsOf(message.id, payload), Calls{}) << message.id << " at " << message.at;
      EXPECT_EQ(sink.lines, Calls{}) << message.id << " at " << message.at;
    }
  }
  // Counts far beyond what arrived or what the stores hold.
  GameClient& c = *client_;
  Handle(8195, {255, 1, 2});
  // The count byte says 255 but no entry follows. The count is stored as sent, while the member
  // list is built from entries that arrived and so ends up empty.
  Handle(8033, {255});
  EXPECT_EQ(c.Session().ownRecord.room.memberCount, 255);
  EXPECT_TRUE(c.Session().members.empty()) << "no entry arrived: nobody is listed";
  // The side, two team totals of two bytes each, and then a count of 255 with nothing after it.
  Handle(8113, {1, 0, 0, 0, 0, 255});
  // Byte 28 is the count of bonus pairs, after two floats, three four-byte values and eight bytes
  // of money. The packet ends at 30, so none of the 255 pairs is there.
  Handle(8153, At(30, {{28, {255}}}));
  // A count of 26 is one above what the event table takes, and a single pair follows it.
  Handle(9301, {26, 1, 2});
  // 255 ranks announced, but the packet ends halfway through the first id: 0x92, 0x10 are the low
  // two bytes of 4242.
  Handle(8118, {255, 1, 0x92, 0x10});
  Handle(8155, At(14, {{0, Le(4242, 4)}}));
  // The profile now claims 100 slots, while the next packet carries 14 leading bytes and five arm
  // entries of 16 bytes. The slot count must not lead the reader past those five.
  c.Session().ownRecord.user.profile.slotCount = 100;
  Handle(8155, At(14 + 16 * 5, {{0, Le(4242, 4)}}));
  // Item kinds and weapon codes at the ends of the int range.
  Handle(8096, Cat({Le(4242, 4), Le(-0x7FFFFFFF - 1, 4)}));
  // Taking 13000 from the lowest INT passes the end of the range, which plain signed arithmetic
  // leaves undefined in C++. The item kinds beside it meet the same limit when one is taken off.
  Handle(8101, Cat({Le(4242, 4), Le(-0x7FFFFFFF - 1, 4), {0}}));
  Handle(8095, Cat({{0}, Le(4242, 4), Le(-0x7FFFFFFF - 1, 4)}));
  // Every match message cut to each length, and with no link and no sink.
  for (int pass = 0; pass < 2; ++pass) {
    // The first round cuts the messages with the sink set, the second after it has been removed
    // below, so short packets are also met with nobody to hand them to.
    HandleEveryCut(std::vector<MatchCallRow>(std::begin(kSinkRows), std::end(kSinkRows)));
    c.Match().SetMatchSink(nullptr);
  }
}

// ---- records ----

Bytes Result(INT id, uint8_t value, int score, uint8_t beans, INT profile, unsigned long long money) {
  // One result entry, 27 bytes long. The tail is always 21, 22, 24, 25, 26, distinct numbers that
  // let a test tell which field each one lands in.
  return Cat({Le(id, 4),
              {value},
              Le(score, 2),
              {beans},
              Le(profile, 4),
              Le(static_cast<long long>(money), 8),
              Le(21, 2),
              Le(22, 2),
              {24, 25, 26}});
}

TEST_F(MatchMessageTest, MatchResultsAddMoneyWithCarryAndDropAbsentMembers) {
  GameClient& c = *client_;
  // All low 32 bits are set, so adding 1 must carry into the upper half and give 0x100000000.
  // Adding the halves apart without the carry would give 0.
  c.Session().ownRecord.user.money3 = 0xFFFFFFFFll;
  c.Session().ownRecord.user.beans = 10;
  c.Session().ownRecord.user.profileValue = 100;
  // Entries for the player and 5151 alone: 6161 and 7171 are missing from the results and so drop
  // out of the member list.
  Handle(8033, Cat({{2}, Result(4242, 1, 300, 4, 50, 1), Result(5151, 2, 100, 1, 7, 0x100000002ull)}));
  const UserRecord& own = c.Session().ownRecord.user;
  EXPECT_EQ(own.money3, 0x100000000ll);
  EXPECT_EQ(own.results2[1], 1);
  EXPECT_EQ(own.beans, 14);
  EXPECT_EQ(own.results1[0], 4);
  // The score of 300 is stored twice, here and in results1[2]. Team results write just the second
  // of these.
  EXPECT_EQ(own.results1[1], 300);
  EXPECT_EQ(own.results1[2], 300);
  EXPECT_EQ(own.resultValue, 1);
  EXPECT_EQ(own.profileValue, 150);
  EXPECT_EQ(own.results2[0], 50);
  EXPECT_EQ(own.results3[0], 21);
  EXPECT_EQ(own.results3[1], 22);
  EXPECT_EQ(own.results3[2], 24);
  // The last two bytes change places: 25 and 26 arrive in that order but are stored as 26 and then
  // 25.
  EXPECT_EQ(own.results3[3], 26);
  EXPECT_EQ(own.results3[4], 25);
  ASSERT_EQ(c.Session().members.size(), 1u);
  EXPECT_EQ(c.Session().members[0].user.playerId, 5151);
  // An amount above 32 bits must arrive whole, so both halves of the eight bytes count.
  EXPECT_EQ(c.Session().members[0].user.money3, 0x100000002ll);
  EXPECT_EQ(c.Session().members[0].user.resultValue, 2);
  // The count includes the player, so it is one more than the size of the member list.
  EXPECT_EQ(c.Session().ownRecord.room.memberCount, 2);
  // Receiving the results also ends the match.
  EXPECT_EQ(c.Match().Records().matchRunning, 0);

  Handle(8033, Cat({{1}, Result(4242, 1, 300, 0, 0, 0)}));
  EXPECT_TRUE(c.Session().members.empty()) << "only the player listed";

  // Totals wrap as the server's 32-bit values do.
  c.Session().ownRecord.user.profileValue = 0x7FFFFFFF;
  Handle(8033, Cat({{1}, Result(4242, 1, 300, 0, 2, 0)}));
  EXPECT_EQ(c.Session().ownRecord.user.profileValue, -0x7FFFFFFF);
}

// The results mark a gained level by entry (the player, then the members the results
// keep, in their order) where the experience added reached the next level's start:
// level 3 runs to 1122, level 2 to 675.
TEST_F(MatchMessageTest, ResultsMarkTheLevelsTheirExperienceGained) {
  GameClient& c = *client_;
  // The status field is what the level check reads as the level, and profileValue as the
  // experience.
  c.Session().ownRecord.user.status = 3;
  c.Session().ownRecord.user.profileValue = 800;
  const struct { INT id, level, experience; } members[] = {{5151, 2, 600}, {6161, 3, 1000}, {7171, 31, 300000}};
  for (const auto& m : members) {
    // Finds the member by id, so the starting values do not rely on the order in which the fixture
    // lists them.
    for (MemberRecord& member : c.Session().members) {
      if (member.user.playerId != m.id) continue;
      member.user.status = m.level;
      member.user.profileValue = m.experience;
    }
  }
  // A mark left at an index that these four entries do not reach. It must be gone afterwards,
  // which shows that the whole array is reset and not just the entries in use.
  c.Match().Records().levelUpFlags[4] = 1;
  // 800 + 323 reaches 1123; 600 + 76 reaches 676; 1000 + 122 stays at 1122; the highest
  // level has none to reach.
  Handle(8033, Cat({{4},
                    Result(4242, 1, 300, 0, 323, 0),
                    Result(5151, 2, 100, 0, 76, 0),
                    Result(6161, 3, 50, 0, 122, 0),
                    Result(7171, 4, 20, 0, 90000, 0)}));
  ASSERT_EQ(c.Session().members.size(), 3u);
  // Index 0 is the player, then come 5151, 6161 and 7171. The first two passed their limits; 6161
  // stopped exactly on 1122 and 7171 is at the highest level.
  EXPECT_EQ(std::vector<INT>(std::begin(c.Match().Records().levelUpFlags), std::end(c.Match().Records().levelUpFlags)),
            (std::vector<INT>{1, 1, 0, 0, 0, 0, 0, 0}))
      << "the last match's flags go";

  // Experience already past the next start before the match gains nothing more.
  Handle(8033, Cat({{2}, Result(4242, 1, 300, 0, 10, 0), Result(6161, 2, 50, 0, 1, 0)}));
  ASSERT_EQ(c.Session().members.size(), 1u);
  // The player stood at 1123 before this match and 1133 after it. The start was already passed, so
  // the 10 points mark nothing although the status is still 3.
  EXPECT_EQ(c.Match().Records().levelUpFlags[0], 0);
  EXPECT_EQ(c.Match().Records().levelUpFlags[1], 1) << "6161, now the first member, reached 1123";
}

TEST_F(MatchMessageTest, TeamResultsKeepTheTeamsAndTheWinningSide) {
  GameClient& c = *client_;
  // A marker value: 8033 writes the score here, the team results must leave it alone.
  c.Session().ownRecord.user.results1[1] = 77;
  // The winning side, the two team totals and the count come before the entries, which have the
  // same layout as in 8033.
  Handle(8113, Cat({{1}, Le(30, 2), Le(40, 2), {2}, Result(4242, 5, 300, 0, 0, 9), Result(6161, 5, 100, 0, 0, 0)}));
  const UserRecord& own = c.Session().ownRecord.user;
  EXPECT_EQ(c.Match().Records().teamResultSide, 1);
  // The 5 in the entry does not become the result value, as the same byte does in 8033.
  EXPECT_EQ(own.resultValue, 0);
  EXPECT_EQ(own.results1[1], 77) << "kept by the team results";
  EXPECT_EQ(own.results1[2], 300);
  // Totals and side are copied into the user record, at 3 to 5 of results2, beside the side kept
  // in the match records. Listed members get the side too.
  EXPECT_EQ(own.results2[3], 30);
  EXPECT_EQ(own.results2[4], 40);
  EXPECT_EQ(own.results2[5], 1);
  ASSERT_EQ(c.Session().members.size(), 1u);
  EXPECT_EQ(c.Session().members[0].user.results2[5], 1);
  EXPECT_EQ(c.Match().Records().matchRunning, 0);
}

TEST_F(MatchMessageTest, RecordsOfTheMatchAndTheEventBoard) {
  GameClient& c = *client_;
  c.Match().Records().matchRunning = 0;
  Handle(8049, Cat({{50}, Le(6161, 4)}));
  Handle(8049, Cat({{70}, Le(4242, 4)}));
  // The index is the place in the member list, so 6161 is 1. The player's own 70 has no place
  // there and must not land on 5151 at index 0.
  EXPECT_EQ(c.Match().Records().memberLoading[1], 50);
  EXPECT_EQ(c.Match().Records().memberLoading[0], 0);

  c.Match().Records().matchRunning = 1;
  Handle(8116, Le(65000, 2));
  // The message carries thousandths: 65000 is divided by 1000.
  EXPECT_EQ(c.Match().Records().matchTime, 65);
  Handle(8170, {0, 1, 2, 3, 4, 5, 6, 7});
  // The leading 0 is skipped. The next four bytes form one number, low byte first, and the last
  // byte stands alone in matchValues[3].
  EXPECT_EQ(c.Match().Records().matchValues[0], 0x04030201);
  EXPECT_EQ(c.Match().Records().matchValues[3], 7);
  // Three pairs of rank and id, the rank first. A rank off the table leaves that member's value as
  // it was without stopping the pairs after it.
  Handle(8118, Cat({{3}, {3}, Le(4242, 4), {9}, Le(5151, 4), {2}, Le(6161, 4)}));
  EXPECT_EQ(c.Session().ownRecord.user.resultValue, 3);
  EXPECT_EQ(c.Session().members[0].user.resultValue, 0) << "rank 9 is off the table";
  EXPECT_EQ(c.Session().members[1].user.resultValue, 2);

  c.Match().Records().matchRunning = 0;
  Handle(9301, {2, 10, 1, 20, 2});
  // A pair is stored the other way round: 10, 1 on the wire becomes 1, 10 in the row.
  EXPECT_EQ(c.Match().Records().eventTable[0][0], 1);
  EXPECT_EQ(c.Match().Records().eventTable[0][1], 10);
  EXPECT_EQ(c.Match().Records().eventTable[1][0], 2);
  Handle(9301, Cat({{26}, Bytes(52, 1)}));
  EXPECT_EQ(c.Match().Records().eventTable[0][0], 1) << "a count above 25 is ignored whole";
  Handle(9303, {1, 2, 0, 0, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  // The values are not stored in wire order. The last two bytes go to the front, the run from 3 to
  // 12 fills indexes 2 to 11, and the first two end up at 13 and 12.
  EXPECT_EQ(c.Match().Records().eventValues[0], 13);
  EXPECT_EQ(c.Match().Records().eventValues[1], 14);
  EXPECT_EQ(c.Match().Records().eventValues[2], 3);
  EXPECT_EQ(c.Match().Records().eventValues[11], 12);
  EXPECT_EQ(c.Match().Records().eventValues[12], 2);
  EXPECT_EQ(c.Match().Records().eventValues[13], 1);
  Handle(9302, {5, 6});
  EXPECT_EQ(c.Match().Records().eventValues[0], 5);
  EXPECT_EQ(c.Match().Records().eventValues[1], 6);
  // 9302 carries two values, and the 3 that 9303 left here is cleared.
  EXPECT_EQ(c.Match().Records().eventValues[2], 0);
}

TEST_F(MatchMessageTest, StatsFillTheProfiles) {
  GameClient& c = *client_;
  // Stats fill the profiles with no match running as well.
  c.Match().Records().matchRunning = 0;
  // A reference into the member list, good only while no message changes that list. The stats
  // messages below leave it alone.
  UserProfile& pal = c.Session().members[0].user.profile;
  // The profile's slot count, not the packet, limits how many arms are copied: three entries are
  // sent and two are stored.
  pal.slotCount = 2;
  Bytes arms = Cat({Le(13001, 4),
                    {1},
                    Le(2, 2),
                    Le(3, 2),
                    Le(4, 2),
                    {5},
                    Le(6, 2),
                    {0, 0},
                    Bytes(16, 0),
                    Le(13009, 4),
                    Bytes(12, 0)});
  Handle(8155, Cat({Le(5151, 4), Le(120, 2), Le(300, 2), Le(80, 2), {7, 8, 9, 10}, arms}));
  EXPECT_EQ(pal.statsPlayerId, 5151);
  EXPECT_EQ(pal.statA, 120);
  EXPECT_EQ(pal.hpMax, 300);
  EXPECT_EQ(pal.statC, 7);
  EXPECT_EQ(pal.statB, 8);
  EXPECT_EQ(pal.arms[0].code, 13001);
  EXPECT_EQ(pal.arms[0].valueE, 6);
  EXPECT_EQ(pal.arms[1].code, 12999) << "an empty entry";
  EXPECT_EQ(pal.arms[2].code, 0) << "beyond the slot count";
  EXPECT_EQ(c.Match().Records().lastStats.playerId, 5151);
  // The last stats record keeps the third entry that the profile left out, so it is not bound by
  // the slot count.
  EXPECT_EQ(c.Match().Records().lastStats.arms[2].code, 13009);

  Handle(8195, Cat({{1}, Le(5151, 4), Le(120, 2), Le(300, 2), Le(80, 2), {10, 8, 9, 10}, Bytes(80, 0)}));
  // The byte sent is 10, so the 7 from the earlier 8155 must survive.
  EXPECT_EQ(pal.statC, 7) << "8195 keeps a statC outside 1..9";
  // An entry of zeros gives code 0 here, where 8155 gave 12999 for one.
  EXPECT_EQ(pal.arms[1].code, 0);
}

TEST_F(MatchMessageTest, TutorialStartAndResult) {
  GameClient& c = *client_;
  c.Match().Records().matchRunning = 0;
  // This record is a global that other tests write as well, so it is reset before the page is
  // checked.
  g_TutorialProgress = TutorialProgressRecord{};
  // The first byte marks a start. The second is kept whole as tutorialFlag5 and also picks the
  // page: 5 opens page 3, and the 2 sent below opens page 1.
  Handle(8151, {1, 5, 7, 8, 9});
  EXPECT_EQ(c.Match().Records().tutorialStarted, 1);
  EXPECT_EQ(g_TutorialProgress.tutorialPage, 3);
  EXPECT_EQ(c.Match().Records().tutorialFlag5, 5);
  EXPECT_EQ(g_TutorialProgress.tutorialBytes[2], 9);
  Handle(8151, {1, 2, 0, 0, 0});
  EXPECT_EQ(g_TutorialProgress.tutorialPage, 1);
  // With a first byte of 0 the 4 must not move the page.
  Handle(8151, {0, 4, 0, 0, 0});
  EXPECT_EQ(g_TutorialProgress.tutorialPage, 1) << "not a start";

  c.Session().ownRecord.user.money3 = 999;
  Bytes pairs;
  // Pair i holds 100 + i and 1.5 + i, so the third one is 102 with a time of 3.5.
  for (int i = 0; i < 4; ++i) pairs = Cat({pairs, Le(100 + i, 4), Fl(1.5f + i)});
  Handle(8153, Cat({Fl(2), Fl(1), Le(7, 4), Le(8, 4), Le(9, 4), Le(0x100000005ll, 8), {4, 0}, pairs}));
  // The two times are stored in the reverse of their wire order: 2 is sent first and lands at
  // index 1.
  EXPECT_EQ(g_TutorialProgress.tutorialTimes[0], 1.0f);
  EXPECT_EQ(g_TutorialProgress.tutorialTimes[1], 2.0f);
  EXPECT_EQ(g_TutorialProgress.tutorialResultFirst, 7);
  EXPECT_EQ(g_TutorialProgress.tutorialResultsRest[1], 9);
  // The tutorial sends a new total, so the old 999 is overwritten, whereas match results add to
  // the money.
  EXPECT_EQ(c.Session().ownRecord.user.money3, 0x100000005ll) << "replaced";
  EXPECT_EQ(g_TutorialProgress.tutorialBonus[2].value, 102);
  EXPECT_EQ(g_TutorialProgress.tutorialBonus[2].time, 3.5f);
  EXPECT_EQ(c.Match().Records().tutorialResultSeen, 1);
}

}  // namespace
