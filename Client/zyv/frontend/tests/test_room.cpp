// The room on the screens' bench: what it shows on load, the server's events as packets
// in the client's queue, the buttons and what they send, the clock, and unloading.
#include <gtest/gtest.h>

#include "avatar/accessorymodels.h"
#include "net/lobbywire.h"
#include "net/shoprecords.h"
#include "room_bench.h"
#include "testsupport/edge_codes.h"

namespace {

// Runs a room screen against packets and clicks, and checks what it shows, stores and sends. A
// test first shapes the session with Room and Member and only then loads the screen with Open,
// because the first picture is built from those records. Receive only queues a packet; Frame has
// the client handle it and the screen follow, so checks come after a frame. Sent empties the list
// of packets the server got, so a test calls it once before clicking to drop what the loading
// sent. Slots, avatars, marks and buttons are then compared with the session they must mirror.
class RoomScreen : public RoomBench {
 protected:
  // A member arriving, as the server announces it, in robot `mechro` and goggles `goggles`.
  void Arrive(INT id, int team, int ready = 0, INT mechro = 12002, INT goggles = 0) {
    // The payload is laid out by hand at the struct's offsets, and a field not set here reaches
    // the client as zero. The nickname comes from the id: 501 arrives as "P501".
    Bytes payload(sizeof(RoomMemberPayload), 0);
    const Bytes name = Field("P" + std::to_string(id), 21);
    std::copy(name.begin(), name.end(), payload.begin() + ZYV_AT(RoomMemberPayload, nickname));
    payload[ZYV_AT(RoomMemberPayload, ready)] = static_cast<uint8_t>(ready);
    payload[ZYV_AT(RoomMemberPayload, team)] = static_cast<uint8_t>(team);
    const size_t head = ZYV_AT(RoomMemberPayload, equipment);
    const Bytes worn = WornEquipment(id, mechro, 0, goggles);
    std::copy(worn.begin(), worn.end(), payload.begin() + head);
    // The offset inside the equipment block is added to where the block starts in the payload.
    // This must follow the copy above, which would overwrite it.
    payload[head + ZYV_AT(EquipmentHead, avatarValue)] = 2;
    Receive(MSG_ROOM_MEMBER, payload);
  }
  const zyvUIComponent* Control(int index) const { return screen_->Control(index); }
  // The top-left texel a control shows of its picture.
  static std::pair<float, float> Corner(const zyvUIComponent* control) {
    // The UV values are fractions of the texture, so they are scaled by its size: a u of 0.5 on a
    // texture 900 texels wide gives 450.
    return {control->m_fUV[0] * control->m_nTexWidth, control->m_fUV[1] * control->m_nTexHeight};
  }
  int State(int index) const { return screen_->Button(index)->m_nState; }
};

TEST_F(RoomScreen, TheMasterSeesTheMastersButtonsAndAMemberTheReadyButton) {
  Member(77, 0, 0);
  Open();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 77, 0, 0, 0, 0}));
  EXPECT_EQ(Shown(Control(RoomScene::kTitle)), u"Den");
  EXPECT_FALSE(Visible(Control(RoomScene::kReadyButton)));
  for (int index :
       {RoomScene::kStartButton, RoomScene::kMapArea, RoomScene::kInventoryButton, RoomScene::kInviteButton})
    EXPECT_TRUE(Visible(Control(index))) << index;
  EXPECT_EQ(State(RoomScene::kStartButton), kButtonDisabled) << "the member is not ready";
  // The button of the mode the room already has is disabled; the master may press only the other
  // one.
  EXPECT_EQ(State(RoomScene::kIndividualButton), kButtonDisabled);
  EXPECT_EQ(State(RoomScene::kTeamButton), kButtonNormal);
  EXPECT_TRUE(Visible(screen_->m_pKickButton[1]));
  EXPECT_TRUE(Visible(screen_->m_pMasterLabel));
  // The label's x tells whose slot it marks: 122 on the plate of slot 0, 22 on that of slot 1.
  EXPECT_EQ(screen_->m_pMasterLabel->m_fX, 122) << "on the local player's plate";
  ASSERT_NE(screen_->m_pAvatars->Find(kOwnId), nullptr);
  ASSERT_NE(screen_->m_pAvatars->Find(77), nullptr);
  EXPECT_EQ(screen_->m_pAvatars->Find(77)->slot, 1);

  // The payload is the member's id in four bytes and then the ready state in one.
  Receive(MSG_READY, Cat({Le(77, 4), Le(1, 1)}));
  Frame();
  EXPECT_EQ(State(RoomScene::kStartButton), kButtonNormal) << "every member is ready";
  EXPECT_TRUE(Visible(screen_->m_pReadyPlate[1]));
  Close();

  // The same room from the other side: the local player is no longer the master and 77 is. The
  // screen was closed first, so that it loads again from the changed session.
  Room(kRoomIndividual, 0);
  Member(77, 0, 1, 1);
  Open();
  EXPECT_TRUE(Visible(Control(RoomScene::kReadyButton)));
  for (int index : {RoomScene::kStartButton, RoomScene::kMapArea, RoomScene::kInviteButton})
    EXPECT_FALSE(Visible(Control(index))) << index;
  EXPECT_TRUE(Visible(Control(RoomScene::kInventoryButton)));
  EXPECT_EQ(State(RoomScene::kIndividualButton), kButtonDisabled);
  // A plain member can change the mode neither way, so the other mode's button is disabled as
  // well.
  EXPECT_EQ(State(RoomScene::kTeamButton), kButtonDisabled);
  EXPECT_FALSE(Visible(screen_->m_pKickButton[1]));
  EXPECT_EQ(screen_->m_pMasterLabel->m_fX, 22) << "on the master's plate";
}

TEST_F(RoomScreen, AnEmptyTitleIsReplacedInTheRoomToo) {
  client_->Session().ownRecord.room.roomTitle[0] = 0;
  Open();
  EXPECT_EQ(Shown(Control(RoomScene::kTitle)), u"방정보오류");
  // The replacement must also land in the session's record and not just on the title control. The
  // record holds it in ANSI bytes, so it is widened for the comparison.
  WideString stored;
  stored.AssignAnsi(client_->Session().ownRecord.room.roomTitle);
  EXPECT_EQ(std::u16string(stored.text), u"방정보오류");
}

TEST_F(RoomScreen, TheServersEventsChangeTheSlots) {
  Room(kRoomIndividual, 1, 3);
  Open();
  EXPECT_TRUE(Visible(screen_->m_pClosedMarker[2]));
  EXPECT_TRUE(Visible(screen_->m_pClosedMarker[4]));

  // In this room for three, slots 0, 1 and 3 are open. The local player has 0, so 501 gets 1 and
  // 502 passes over the closed slot 2 to 3.
  Arrive(501, 0);
  Frame();
  Arrive(502, 0);
  Frame();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 501, 0, 502, 0, 0})) << "slot 2 is closed";
  EXPECT_NE(screen_->m_pAvatars->Find(502), nullptr);
  EXPECT_TRUE(Visible(screen_->m_pKickButton[3]));

  // The id in four bytes, then a byte of 1, which puts the away icon on that member's slot.
  Receive(MSG_MEMBER_BYTE, Cat({Le(502, 4), Le(1, 1)}));
  Frame();
  EXPECT_TRUE(Visible(screen_->m_pAwayIcon[3])) << "away";

  Receive(MSG_ROOM_USER_LEFT, Le(999, 4));
  Frame();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 501, 0, 502, 0, 0})) << "an unknown id changes no slot";

  // Leaving must clear the figure, the away icon and the kick button together with the slot. A
  // mark left on slot 3 would show on whoever is seated there next.
  Receive(MSG_ROOM_USER_LEFT, Le(502, 4));
  Frame();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 501, 0, 0, 0, 0}));
  EXPECT_EQ(screen_->m_pAvatars->Find(502), nullptr);
  EXPECT_FALSE(Visible(screen_->m_pAwayIcon[3]));
  EXPECT_FALSE(Visible(screen_->m_pKickButton[3]));

  // The master's place passes to 501 in slot 1, so the local player loses the start button and
  // gets the ready button in its place.
  Receive(MSG_ROOM_HOST, Le(501, 4));
  Frame();
  EXPECT_EQ(screen_->m_pMasterLabel->m_fX, 22) << "the label follows the new master";
  EXPECT_FALSE(Visible(Control(RoomScene::kStartButton)));
  EXPECT_TRUE(Visible(Control(RoomScene::kReadyButton)));

  Receive(MSG_STAGE_CHANGED, Le(11, 1));
  Frame();
  EXPECT_EQ(Corner(Control(RoomScene::kMapPicture)), std::make_pair(0.0f, 174.0f)) << "Ice Planet's first map";
}

TEST_F(RoomScreen, TheRoomsStateAndEquipmentListsRefreshTheMarks) {
  Member(77, 0, 0);
  Open();
  ASSERT_FALSE(Visible(screen_->m_pReadyPlate[1]));
  // The room's state again: the member is ready now.
  auto entry = [](INT id, const char* name, int ready, int host) {
    // One member's entry, zeroed first, so its remaining fields, the team among them, are zero.
    Bytes bytes(sizeof(MemberEntry), 0);
    const Bytes player = Le(id, 4), nickname = Field(name, 21);
    std::copy(player.begin(), player.end(), bytes.begin() + ZYV_AT(MemberEntry, playerId));
    std::copy(nickname.begin(), nickname.end(), bytes.begin() + ZYV_AT(MemberEntry, nickname));
    bytes[ZYV_AT(MemberEntry, ready)] = static_cast<uint8_t>(ready);
    bytes[ZYV_AT(MemberEntry, isHost)] = static_cast<uint8_t>(host);
    return bytes;
  };
  Bytes head(sizeof(RoomInfoHead), 0);
  const Bytes number = Le(3, 4);
  std::copy(number.begin(), number.end(), head.begin() + ZYV_AT(RoomInfoHead, roomNumber));
  head[ZYV_AT(RoomInfoHead, gameKind)] = kNormalKind;
  head[ZYV_AT(RoomInfoHead, roomMode)] = kRoomIndividual;
  // The count must match the entries that follow the head: here the local player and 77.
  head[ZYV_AT(RoomInfoHead, memberCount)] = 2;
  Receive(MSG_ROOM_INFO, Cat({head, entry(kOwnId, "Hero", 1, 1), entry(77, "P77", 1, 0)}));
  Frame();
  EXPECT_TRUE(Visible(screen_->m_pReadyPlate[1]));
  EXPECT_EQ(State(RoomScene::kStartButton), kButtonNormal);
  // The stored state is changed behind the screen's back, and then a packet that has nothing to do
  // with readiness arrives. The plate goes only if the refresh reads the session again. The member
  // list leaves out the local player, so index 0 is 77.
  client_->Session().members[0].user.ready = 0;
  Receive(MSG_EQUIPMENT_LIST, Le(0, 1));
  Frame();
  EXPECT_FALSE(Visible(screen_->m_pReadyPlate[1])) << "any refreshing event shows the stored state";
}

TEST_F(RoomScreen, ATeamChangeReseatsTheMemberInItsHalf) {
  Room(kRoomTeams, 1);
  Member(77, 0, 1);
  Open();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 77, 0, 0, 0, 0}));
  // In a team room slots 0 to 2 belong to team 0 and 3 to 5 to team 1. The member leaves slot 1
  // for the first free slot of the other half, 3, and the figure moves with it.
  Receive(MSG_TEAM_CHANGED, Cat({Le(77, 4), Le(1, 1)}));
  Frame();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 0, 0, 77, 0, 0}));
  EXPECT_EQ(screen_->m_pAvatars->Find(77)->slot, 3);
  EXPECT_EQ(State(RoomScene::kStartButton), kButtonNormal) << "one against one, all ready";
  Receive(MSG_TEAM_CHANGED, Cat({Le(999, 4), Le(1, 1)}));
  Frame();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 0, 0, 77, 0, 0})) << "a member without a slot changes nothing";
}

TEST_F(RoomScreen, AModeChangeBehindAHeartbeatStillShows) {
  // The member carries team 1 from the start, but a room without teams ignores it and seats him in
  // the next free slot, 1. Only the change to teams moves him to 3.
  Member(77, 1, 1);
  Open();
  ASSERT_EQ(Slots(), (std::vector<INT>{kOwnId, 77, 0, 0, 0, 0}));
  EXPECT_EQ(Corner(Control(RoomScene::kSlotPanel)).first, 450.0f) << "the panel of a room each for himself";
  // Both packets are queued before the single frame, so a heartbeat is handled after the mode
  // change. The new seats, panel and box must show all the same, and so cannot depend on the
  // screen being handed the MSG_ROOM_MODE code.
  Receive(MSG_ROOM_MODE, Le(kRoomTeams, 1));
  Receive(MSG_HEARTBEAT, Le(0, 4));
  Frame();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 0, 0, 77, 0, 0})) << "seated again by team";
  EXPECT_EQ(State(RoomScene::kTeamButton), kButtonDisabled);
  EXPECT_EQ(State(RoomScene::kIndividualButton), kButtonNormal);
  EXPECT_EQ(Corner(Control(RoomScene::kSlotPanel)).first, 0.0f) << "the team panel";
  EXPECT_EQ(Box(), Text("Room", "ChangeGame2"));
  EXPECT_EQ(screen_->OnNetEvent(MSG_ROOM_MODE), 0) << "the code itself does nothing more";
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 0, 0, 77, 0, 0}));

  // The first box is put away, so that the text checked below comes from the second change.
  screen_->HideMessage();
  Receive(MSG_ROOM_MODE, Le(kRoomIndividual, 1));
  Frame();
  EXPECT_EQ(State(RoomScene::kTeamButton), kButtonNormal);
  EXPECT_EQ(Box(), Text("Room", "ChangeGame1"));
}

TEST_F(RoomScreen, TheStartLeavesTheRoomOnlyWhenTheMatchScreenExists) {
  Member(77, 0, 1);
  Open();
  // The host now refuses every change of screen, as if the match screen could not be made.
  host_.changeResult = 0;
  Receive(MSG_GAME_START, Le(180, 2));
  host_.elapsed = 0.02f;
  // The two steps are run by hand here instead of through Frame, so that the code the client
  // reports and the screen's answer to it can both be checked.
  EXPECT_EQ(client_->ProcessMessages(), MSG_GAME_START);
  EXPECT_EQ(screen_->OnNetEvent(MSG_GAME_START), 1) << "consumed";
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_GAME, 1}}));
  EXPECT_FALSE(Visible(screen_->m_pChatInput));
  // The ready flags are cleared and the chat input is hidden even though the change of screen
  // failed.
  EXPECT_EQ(client_->Session().members[0].user.ready, 0);
  EXPECT_EQ(client_->Session().ownRecord.user.ready, 0);
  Frame();
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 77, 0, 0, 0, 0})) << "no match screen: the room stays";
}

TEST_F(RoomScreen, TheItemListOpensTheInventoryExceptFromTheInventory) {
  Open();
  Receive(MSG_ITEM_LIST, Le(0, 1));
  Frame();
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_INVENTORY, 1}}));
  // With the location set to 12, the same packet asks for no further screen, so the list of
  // changes keeps its single entry.
  client_->Session().clientLocation = 12;
  Receive(MSG_ITEM_LIST, Le(0, 1));
  Frame();
  EXPECT_EQ(host_.changes.size(), 1u);
}

TEST_F(RoomScreen, AnEquipmentChangeRebuildsTheMembersFigureInItsSlot) {
  Member(77, 0, 0);
  Open();
  // Only the label is kept for comparison. The entry is looked up again after the frame, because
  // the figure has been rebuilt by then.
  const zyvUIComponent* label = screen_->m_pAvatars->Find(77)->label;
  Bytes payload(sizeof(EquipChangedPayload), 0);
  payload[ZYV_AT(EquipChangedPayload, on)] = 1;
  // Code 15002 lies in the goggles' range, which starts at 15001 and has five places.
  const Bytes id = Le(77, 4), code = Le(15002, 4), value = Le(2, 2);
  std::copy(id.begin(), id.end(), payload.begin() + ZYV_AT(EquipChangedPayload, playerId));
  payload[ZYV_AT(EquipChangedPayload, subType)] = 5;
  std::copy(code.begin(), code.end(), payload.begin() + ZYV_AT(EquipChangedPayload, itemCode));
  std::copy(value.begin(), value.end(), payload.begin() + ZYV_AT(EquipChangedPayload, value));
  Receive(MSG_EQUIP_CHANGED, payload);
  Frame();
  const SlotAvatarEntry* entry = screen_->m_pAvatars->Find(77);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->slot, 1);
  EXPECT_EQ(entry->label, label) << "the label stays";
  // The parts are held in arrays parallel to the entries, so a part is found by the entry's place
  // in the array and not by its room slot.
  const int index = static_cast<int>(entry - screen_->m_pAvatars->m_Entries);
  EXPECT_NE(screen_->m_pAvatars->m_pGoggle[index], nullptr) << "the goggles now worn";
}

TEST_F(RoomScreen, LongFramesDoNotAdvanceTheClock) {
  Open();
  // Only 0.25 and 0.5 are counted, which gives 0.75. The frames of 1 and 3 seconds are left out
  // whole, not cut down to a limit.
  for (float dt : {0.25f, 1.0f, 3.0f, 0.5f}) Frame(dt);
  EXPECT_FLOAT_EQ(screen_->screenClock, 0.75f);
}

TEST_F(RoomScreen, AnUnloadTwiceReleasesEverythingOnce) {
  Member(77, 0, 0);
  Open();
  screen_->Close();
  EXPECT_EQ(screen_->m_pAvatars, nullptr);
  EXPECT_EQ(screen_->messenger, nullptr);
  // Close has already released the figures and the window and set their pointers to null. The
  // second unload must find nothing left, or it would release them twice.
  screen_->OnUnload();
  EXPECT_TRUE(screen_->ownedWidgets.empty());
}

TEST_F(RoomScreen, TheButtonsSendTheirRequests) {
  Member(77, 0, 1);
  Open();
  Sent();
  ASSERT_EQ(Click(Control(RoomScene::kStartButton)), 1);
  ASSERT_EQ(Click(screen_->m_pKickButton[1], 3, 3), 1);
  ASSERT_EQ(Click(Control(RoomScene::kTeamButton)), 1);
  ASSERT_EQ(Click(Control(RoomScene::kInventoryButton)), 1);
  const std::vector<FramedPacket> sent = Sent();
  // Four clicks make five packets. The inventory button sends its request and then MSG_MEMBER_BYTE
  // with the player's own id and 1, the message that shows a member as away.
  EXPECT_EQ(Ids(sent), (std::vector<int>{MSG_GAME_START, MSG_KICK, MSG_ROOM_MODE, MSG_MENU_BUTTON_3, MSG_MEMBER_BYTE}));
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[1].payload, Le(77, 4));
  EXPECT_EQ(sent[2].payload, Le(kRoomTeams, 1));
  EXPECT_EQ(sent[3].payload, Cat({Le(0, 1), Le(3, 4)})) << "the room number, to come back";
  EXPECT_EQ(sent[4].payload, Cat({Le(kOwnId, 4), Le(1, 1)}));
  EXPECT_EQ(client_->Session().screenFlags[SessionRecords::kRoomVisitFlag], 1);
  EXPECT_EQ(Click(Control(RoomScene::kIndividualButton)), 0) << "the current mode's button is disabled";

  ASSERT_EQ(Click(screen_->m_pInfoButton[1], 3, 3), 1);
  ASSERT_EQ(Click(Control(RoomScene::kInviteButton)), 1);
  EXPECT_EQ(Box(), Text("Room", "SendInvite"));
  // The info and invite buttons send nothing to the game server; their requests go out on the
  // messenger's connection, read next.
  EXPECT_EQ(Ids(Sent()), (std::vector<int>{}));
  const std::vector<FramedPacket> messenger = Received(NET_MESSENGER, 2);
  std::vector<int> ids;
  for (const FramedPacket& packet : messenger) ids.push_back(packet.id);
  // Only the presence of the two requests is checked, because the messenger's connection may carry
  // other packets too.
  EXPECT_NE(std::find(ids.begin(), ids.end(), MSG_FIND_USER), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), MSG_ROOM_INVITE_ANY), ids.end());
  Close();
  Open();
  EXPECT_EQ(client_->Session().screenFlags[SessionRecords::kRoomVisitFlag], 0) << "cleared when the room loads";
}

TEST_F(RoomScreen, TheIndividualButtonOfAPushRoomOnlyExplains) {
  Room(kRoomTeams, 1, 6, kPushKind);
  Open();
  Sent();
  // The click is taken and the button is not disabled, but all it does is open a box with the
  // reason: no mode request goes out.
  ASSERT_EQ(Click(Control(RoomScene::kIndividualButton)), 1);
  EXPECT_EQ(Box(), Text("Room", "GameType1"));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RoomScreen, APlayerMovesToAnEmptySlotOnlyWhileNotReady) {
  Room(kRoomTeams, 0);
  // The local player is a ready member here and 77 is the master. The flag is written straight
  // into the session, and each click reads it afresh.
  client_->Session().ownRecord.user.ready = 1;
  Member(77, 1, 1, 1);
  Open();
  Sent();
  ASSERT_EQ(Slots(), (std::vector<INT>{kOwnId, 0, 0, 77, 0, 0}));
  ASSERT_EQ(Click(Control(RoomScene::kFirstSlotArea + 4)), 1);
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, 0, 0, 77, 0, 0})) << "ready: no move";
  client_->Session().ownRecord.user.ready = 0;
  ASSERT_EQ(Click(Control(RoomScene::kFirstSlotArea + 1)), 1);
  EXPECT_EQ(Slots(), (std::vector<INT>{0, kOwnId, 0, 77, 0, 0}));
  EXPECT_TRUE(Sent().empty()) << "a move within the half sends nothing";
  ASSERT_EQ(Click(Control(RoomScene::kFirstSlotArea + 3)), 1);
  EXPECT_EQ(Slots(), (std::vector<INT>{0, kOwnId, 0, 77, 0, 0})) << "an occupied slot";
  // Crossing to the other half moves the player on the screen at once and asks the server for team
  // 1. The stored team stays 0 until the answer.
  ASSERT_EQ(Click(Control(RoomScene::kFirstSlotArea + 4)), 1);
  EXPECT_EQ(Slots(), (std::vector<INT>{0, 0, 0, 77, kOwnId, 0}));
  const std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), (std::vector<int>{MSG_TEAM_SELECT}));
  EXPECT_EQ(sent[0].payload, Le(1, 1));
  EXPECT_EQ(client_->Session().ownRecord.user.team, 0) << "until the server answers";
  EXPECT_EQ(screen_->m_pAvatars->Find(kOwnId)->slot, 4);
}

// Members arriving in equipment of edge codes (MSG_ROOM_MEMBER): the figure wears the
// robot and goggles the codes name, and no part for a code outside its table.
TEST_F(RoomScreen, EdgeCodesOfAnArrivingMemberDressItsFigure) {
  Room(kRoomIndividual, 1);
  Open();
  for (INT code : EdgeItemCodes()) {
    SCOPED_TRACE(code);
    // The same code is tried as robot and as goggles. The two ranges do not overlap, so a code
    // dresses at most one of the two.
    Arrive(501, 0, 0, code, code);
    Frame();
    RoomSlotAvatars* avatars = screen_->m_pAvatars;
    const SlotAvatarEntry* entry = avatars->Find(501);
    ASSERT_NE(entry, nullptr);
    const size_t k = static_cast<size_t>(entry - avatars->m_Entries);
    const bool robot = PlaceInRange(code, 12001, 49) >= 0;
    // The body and hand objects exist for any code and merely have no model when the code is
    // outside the table, while the goggles object itself is missing.
    EXPECT_EQ(avatars->m_pBody[k]->Model() != nullptr, robot);
    EXPECT_EQ(avatars->m_pHand[k]->Model() != nullptr, robot) << "no weapon for a mechro past the table";
    EXPECT_EQ(avatars->m_pGoggle[k] != nullptr, PlaceInRange(code, 15001, 5) >= 0);
    // The member leaves before the next code, so that 501 arrives each time as a new member with a
    // new figure.
    Receive(MSG_ROOM_USER_LEFT, Le(501, 4));
    Frame();
  }
}

// The master counts as ready from the start, and still moves and changes teams.
TEST_F(RoomScreen, TheMasterMovesAndChangesTeamsWhileFlaggedReady) {
  Room(kRoomTeams, 1);
  // Without the flag set the moves below would prove nothing, so the test stops here if the bench
  // ever changes it.
  ASSERT_EQ(client_->Session().ownRecord.user.ready, 1);
  Member(77, 1, 1);
  Open();
  Sent();
  ASSERT_EQ(Slots(), (std::vector<INT>{kOwnId, 0, 0, 77, 0, 0}));
  ASSERT_EQ(Click(Control(RoomScene::kFirstSlotArea + 2)), 1);
  EXPECT_EQ(Slots(), (std::vector<INT>{0, 0, kOwnId, 77, 0, 0})) << "within the half";
  // Slot 5 is in the other half, so this move also sends the request for team 1; the move to slot
  // 2 before it sent nothing.
  ASSERT_EQ(Click(Control(RoomScene::kFirstSlotArea + 5)), 1);
  EXPECT_EQ(Slots(), (std::vector<INT>{0, 0, 0, 77, 0, kOwnId})) << "to the other team";
  const std::vector<FramedPacket> sent = Sent();
  ASSERT_EQ(Ids(sent), (std::vector<int>{MSG_TEAM_SELECT}));
  EXPECT_EQ(sent[0].payload, Le(1, 1));
}

}  // namespace
