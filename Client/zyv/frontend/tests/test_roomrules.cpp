// The room's rules without a screen: seating, closed markers, the start button, team
// moves, the map codes and pictures, and the parts and emotes of the slot figures.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/roomrules.h"
#include "frontend/zyvsetupuser.h"
#include "net/playerrecords.h"

namespace {

struct Joiner {
  INT id;
  int team;
};

struct SeatingCase {
  const char* what;
  int mode;
  int maxPlayers;
  std::vector<Joiner> seated;  // the local player first, in the order they sit
  std::vector<int> slots;      // the slot each one gets, -1 for none
};

TEST(RoomSeating, PlayersSitInTheLowestOpenSlotOfTheirHalfAndNeverUnderAClosedMarker) {
  const SeatingCase cases[] = {
      {"each for himself, room of 3: the second joiner passes the closed slot 2",
       kRoomIndividual,
       3,
       {{1, 0}, {2, 0}, {3, 0}},
       {0, 1, 3}},
      {"each for himself, room of 2 with its master: the master takes the open slot 3",
       kRoomIndividual,
       2,
       {{1, 0}, {2, 0}, {3, 0}},
       {0, 3, -1}},
      {"room of 6: slots in order, teams mean nothing",
       kRoomIndividual,
       6,
       {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {7, 0}},
       {0, 1, 2, 3, 4, 5, -1}},
      {"teams: each team in its half", kRoomTeams, 6, {{1, 1}, {2, 0}, {3, 1}, {4, 0}}, {3, 0, 4, 1}},
      {"teams: a full left half seats no fourth team-0 player",
       kRoomTeams,
       6,
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}},
       {0, 1, 2, -1, 3}},
      {"teams, room of 4: slots 2 and 5 stay closed",
       kRoomTeams,
       4,
       {{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}},
       {0, 1, -1, 3, 4, -1}},
  };
  for (const SeatingCase& c : cases) {
    SCOPED_TRACE(c.what);
    bool closed[kPlacedSlots];
    ClosedSlotMarkers(c.maxPlayers, closed);
    INT slots[kRoomSlots] = {};
    for (size_t i = 0; i < c.seated.size(); ++i) {
      const int slot = FreeSlotFor(slots, closed, c.mode, c.seated[i].team);
      EXPECT_EQ(slot, c.slots[i]) << "player " << i;
      if (slot < 0) continue;
      EXPECT_FALSE(closed[slot]) << "seated under a closed marker";
      slots[slot] = c.seated[i].id;
    }
  }
}

TEST(RoomSeating, ClosedMarkersFollowTheRoomSize) {
  const struct {
    int maxPlayers;
    std::vector<int> closed;
  } cases[] = {{2, {1, 2, 4, 5}}, {3, {2, 4}}, {4, {2, 5}}, {5, {5}}, {6, {}}, {0, {}}, {9, {}}};
  for (const auto& c : cases) {
    bool closed[kPlacedSlots];
    ClosedSlotMarkers(c.maxPlayers, closed);
    std::vector<int> shown;
    for (int slot = 0; slot < kPlacedSlots; ++slot)
      if (closed[slot]) shown.push_back(slot);
    EXPECT_EQ(shown, c.closed) << c.maxPlayers;
  }
}

TEST(RoomStart, TheMasterStartsWhenAllAreReadyAndTheTeamsAreEven) {
  const struct {
    const char* what;
    int mode;
    int ownTeam;
    std::vector<MemberState> members;
    bool allowed;
  } cases[] = {
      {"alone", kRoomIndividual, 0, {}, true},
      {"one of two not ready", kRoomIndividual, 0, {{1, 0}, {0, 0}}, false},
      {"both ready", kRoomIndividual, 0, {{1, 0}, {1, 0}}, true},
      {"teams 2 against 1, all ready", kRoomTeams, 0, {{1, 0}, {1, 1}}, false},
      {"teams 2 against 2, all ready", kRoomTeams, 0, {{1, 0}, {1, 1}, {1, 1}}, true},
      {"teams 2 against 2, one not ready", kRoomTeams, 1, {{1, 0}, {0, 0}, {1, 1}}, false},
      {"teams 3 against 1, all ready", kRoomTeams, 0, {{1, 0}, {1, 0}, {1, 1}}, false},
      {"teams: the master counts in its own team", kRoomTeams, 1, {{1, 0}}, true},
  };
  for (const auto& c : cases) {
    const int players = 1 + static_cast<int>(c.members.size());
    EXPECT_EQ(StartAllowed(c.mode, players, c.ownTeam, c.members), c.allowed) << c.what;
  }
}

TEST(RoomStart, AMoveAsksForTheOtherTeamOnlyAcrossTheHalves) {
  EXPECT_EQ(TeamForMove(kRoomTeams, 0, 4), 1);
  EXPECT_EQ(TeamForMove(kRoomTeams, 1, 2), 0);
  EXPECT_EQ(TeamForMove(kRoomTeams, 0, 2), -1);
  EXPECT_EQ(TeamForMove(kRoomTeams, 1, 3), -1);
  EXPECT_EQ(TeamForMove(kRoomIndividual, 0, 4), -1);
}

TEST(RoomMaps, TheCodeOfACategoryAndPicture) {
  const struct {
    int kind, category, picture, code;
  } cases[] = {
      {kNormalKind, 0, 1, 1},  {kNormalKind, 1, 1, 2}, {kNormalKind, 1, 2, 4},  {kNormalKind, 1, 3, 0},
      {kNormalKind, 2, 3, 13}, {kNormalKind, 3, 2, 6}, {kNormalKind, 4, 1, 8},  {kNormalKind, 5, 2, 15},
      {kNormalKind, 5, 3, 0},  {kNormalKind, 6, 1, 0}, {kNormalKind, -1, 1, 0}, {kNormalKind, 2, 0, 0},
      {kPushKind, 0, 1, 1},    {kPushKind, 1, 1, 2},   {kPushKind, 2, 1, 3},    {kPushKind, 3, 1, 4},
      {kPushKind, 4, 1, 0},    {kPushKind, -1, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MapCodeOf(c.kind, c.category, c.picture), c.code) << c.kind << " " << c.category << " " << c.picture;
  int count = 0;
  EXPECT_STREQ(reinterpret_cast<const char*>(MapCategories(kPushKind, &count)[2].text),
               reinterpret_cast<const char*>(u"Treasure"));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::u16string(MapCategories(kNormalKind, &count)[0].text), u" Random");
  EXPECT_EQ(count, 6);
}

TEST(RoomMaps, TheRoomsMapPictureByMapIndex) {
  const struct {
    int kind, map;
    __KZRECT rect;
  } cases[] = {{kNormalKind, 1, {0, 0, 183, 58}},     {kNormalKind, 4, {0, 116, 183, 174}},
               {kNormalKind, 11, {0, 174, 183, 232}}, {kNormalKind, 5, {0, 348, 183, 406}},
               {kNormalKind, 15, {0, 696, 183, 754}}, {kNormalKind, 3, {0, 0, 0, 0}},
               {kNormalKind, 7, {0, 0, 0, 0}},        {kNormalKind, 16, {0, 0, 0, 0}},
               {kNormalKind, 0, {0, 0, 0, 0}},        {kPushKind, 1, {0, 0, 183, 58}},
               {kPushKind, 3, {244, 116, 427, 174}},  {kPushKind, 5, {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    __KZRECT rect{1, 1, 1, 1};
    EXPECT_EQ(RoomMapRect(c.kind, c.map, &rect), c.rect.right != 0) << c.kind << " " << c.map;
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.right, c.rect.right);
    EXPECT_EQ(rect.bottom, c.rect.bottom) << c.kind << " " << c.map;
  }
}

TEST(RoomFigures, PartsComeFromTheEquipmentAndValuesOutsideTheTablesShowNone) {
  const struct {
    const char* what;
    int mechro, avatar, helmet, goggles, bag;
    SlotFigureParts parts;
  } cases[] = {
      {"bare", 3, 2, 0, 0, 0, {2, 1, 1, 0, -1, -1}},
      {"helmet item 4 with goggles and a back item", 1, 15, 4, 15003, 7, {0, 14, 4, 1, 2, 6}},
      {"robot and avatar out of range", 0, 16, 0, 0, 0, {-1, -1, -1, 0, -1, -1}},
      {"helmet, goggles and back item out of range", 50, 1, 99, 15006, 54, {-1, 0, -1, 1, -1, -1}},
      {"goggles below the first code", 2, 1, 0, 15000, 0, {1, 0, 0, 0, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UserProfile profile;
    profile.mechroIndex = c.mechro;
    profile.avatarValue = c.avatar;
    profile.helmetValue = c.helmet;
    profile.gogglesCode = c.goggles;
    profile.bagValue = c.bag;
    const SlotFigureParts parts = FigurePartsOf(profile);
    EXPECT_EQ(parts.robot, c.parts.robot);
    EXPECT_EQ(parts.avatar, c.parts.avatar);
    EXPECT_EQ(parts.helmet, c.parts.helmet);
    EXPECT_EQ(parts.helmetItem, c.parts.helmetItem);
    EXPECT_EQ(parts.goggle, c.parts.goggle);
    EXPECT_EQ(parts.back, c.parts.back);
  }
}

TEST(RoomFigures, EmotesPlayTheirMotionFaceAndVoice) {
  const struct {
    int emotion;
    bool second;
    int motion, face, sound;  // the sound for avatar kind 4
  } cases[] = {
      {1, false, 6, 1, 0},    {2, false, 7, 2, 71},   {3, false, 8, 3, 86},   {3, true, 9, 3, 101},
      {4, false, 10, 4, 0},   {5, false, 11, 5, 0},   {6, false, 12, 6, 116}, {7, false, 13, 7, 0},
      {8, false, 14, 8, 131}, {9, false, 15, 9, 146}, {10, false, 16, 10, 0}, {11, false, 17, 11, 0},
      {12, false, 18, 8, 0},  {13, false, 19, 2, 0},  {14, false, 20, 2, 0},
  };
  for (const auto& c : cases) {
    EmoteForm form{};
    ASSERT_TRUE(EmoteFormOf(c.emotion, c.second, &form)) << c.emotion;
    EXPECT_EQ(form.motion, c.motion) << c.emotion;
    EXPECT_EQ(form.face, c.face) << c.emotion;
    EXPECT_EQ(EmoteSound(form, 4), c.sound) << c.emotion;
  }
  EmoteForm form{};
  EXPECT_FALSE(EmoteFormOf(0, false, &form));
  EXPECT_FALSE(EmoteFormOf(15, false, &form));
  ASSERT_TRUE(EmoteFormOf(2, false, &form));
  EXPECT_EQ(EmoteSound(form, 1), 68);
  EXPECT_EQ(EmoteSound(form, 15), 82);
  for (int kind : {0, 16, -1}) EXPECT_EQ(EmoteSound(form, kind), 0) << "no voice for avatar kind " << kind;
}

TEST(RoomFigures, ARightHalfSlotMovesTheLabelAndTheView) {
  for (int slot = 0; slot < 3; ++slot) {
    float lx = 0, ly = 0, rx = 0, ry = 0, vlx = 0, vly = 0, vrx = 0, vry = 0;
    RoomSlotAvatars::LabelPlace(slot, &lx, &ly);
    RoomSlotAvatars::LabelPlace(slot + 3, &rx, &ry);
    RoomSlotAvatars::ViewPlace(slot, &vlx, &vly);
    RoomSlotAvatars::ViewPlace(slot + 3, &vrx, &vry);
    // Left: click-area x, and x + 10 for the view; right: 47 and 37 pixels more.
    const float area_left[3] = {119, 22, 131}, area_right[3] = {733, 832, 723};
    EXPECT_EQ(lx, area_left[slot]);
    EXPECT_EQ(rx, area_right[slot] + 47);
    EXPECT_EQ(vlx, area_left[slot] + 10);
    EXPECT_EQ(vrx, area_right[slot] + 37 + 10);
    EXPECT_EQ(ly, vly + 90) << "labels sit 118 and views 28 pixels below the click area";
    EXPECT_EQ(ry, vry + 90);
    EXPECT_EQ(ly, ry);
  }
}

}  // namespace
