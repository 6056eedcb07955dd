// The room's slots: who sits where, and the marks at each slot (ready plate, master
// label, away icon, closed marker, kick and info buttons) kept in line with the room.
#include "frontend/roomcontrols.h"
#include "frontend/zyvroom.h"
#include "frontend/zyvsetupuser.h"
#include "net/gameclient.h"
#include "net/msgroom.h"

namespace {

// Ready plate and master label places; slots 6 and 7 sit at the origin.
const float kPlatePlace[kRoomSlots][2] = {{122, 193}, {22, 365},  {130, 537}, {732, 193},
                                          {832, 365}, {724, 537}, {0, 0},     {0, 0}};
// Each icon lies 87 above its slot's plate, and 25 to the right of the plate's left edge in the
// left half or 35 in the right half; moving a plate means moving its icon too.
const float kAwayPlace[kPlacedSlots][2] = {{147, 106}, {47, 278}, {155, 450}, {767, 106}, {867, 278}, {759, 450}};
// Closed markers of slots 1, 2, 4 and 5 (those of 0 and 3 are never shown).
const float kMarkerPlace[kPlacedSlots][2] = {{0, 0}, {64, 287}, {166, 460}, {0, 0}, {883, 287}, {776, 460}};
// Same size as the master label, since both are drawn at the same place of a slot.
const __KZRECT kReadyPlate = {270, 382, 440, 414};
const __KZRECT kMasterLabel = {270, 350, 440, 382};

// Cells are 110 wide in one row: the closed marker's three frames start at 0 and the away icon's
// at 330, so away frame 2 begins at 550.
__KZRECT Frame(LONG left, int frame) { return __KZRECT{left + 110 * frame, 0, left + 110 * frame + 110, 110}; }

// The info (column 810) or kick (830) button beside a plate.
zyvUICButton* SlotButton(int slot, LONG column) {
  const __KZRECT normal = {column, 0, column + 19, 18};
  // The disabled state reuses the normal cell, so a disabled button looks like one at rest.
  const ButtonCells cells = {&normal, {column, 20, column + 19, 38}, {column, 40, column + 19, 58}, normal};
  float x = 0, y = 0;
  if (slot < kPlacedSlots) {
    const bool info = column == 810;
    // Slot 0 has its plate at x 122, which puts info at 250 and kick at 272; slot 3 at 732 gives
    // 733 and 755.
    x = kPlatePlace[slot][0] + (SlotHalf(slot) == 0 ? (info ? 128 : 150) : (info ? 1 : 23));
    y = kPlatePlace[slot][1] + 34;
  }
  zyvUICButton* button = RoomButton(x, y, 19, 18, 0.8f, kRoom3D, kRoomButtons, &cells);
  ShowControl(button, false);
  return button;
}

}  // namespace

void RoomScene::CreateSlotMarks() {
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    // kAwayPlace has six entries, so slots 6 and 7 must not index it and get the origin.
    const bool placed = slot < kPlacedSlots;
    m_pReadyPlate[slot] =
        RoomPicture(kPlatePlace[slot][0], kPlatePlace[slot][1], 170, 32, 0.9f, kRoom2D, kRoomButtons, &kReadyPlate);
    const __KZRECT away = Frame(330, 0);
    m_pAwayIcon[slot] = RoomPicture(placed ? kAwayPlace[slot][0] : 0, placed ? kAwayPlace[slot][1] : 0, 110, 110, 0.9f,
                                    kRoom2D, kRoomButtons, &away);
  }
  // One label serves the whole room; RefreshSlots moves it to the master's slot.
  m_pMasterLabel = RoomPicture(0, 0, 170, 32, 0.9f, kRoom2D, kRoomButtons, &kMasterLabel);
}

// Reads m_abClosed once, while creating the markers, so the flags must be set before this call. It
// also makes the info and kick buttons, hidden until RefreshSlots shows them.
void RoomScene::SetClosedMarkers() {
  for (int slot = 0; slot < kPlacedSlots; ++slot) {
    const __KZRECT marker = Frame(0, 0);
    m_pClosedMarker[slot] =
        RoomPicture(kMarkerPlace[slot][0], kMarkerPlace[slot][1], 102, 93, 0.8f, kRoom2D, kRoomButtons, &marker);
    ShowControl(m_pClosedMarker[slot], m_abClosed[slot]);
  }
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    m_pInfoButton[slot] = SlotButton(slot, 810);
    m_pKickButton[slot] = SlotButton(slot, 830);
  }
}

// Undoes both CreateSlotMarks and SetClosedMarkers. The closed markers have a loop of their own
// because they are not counted by the eight slots of the table.
void RoomScene::DestroySlotMarks() {
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    UIDestroy(&m_pReadyPlate[slot]);
    UIDestroy(&m_pAwayIcon[slot]);
    UIDestroy(&m_pInfoButton[slot]);
    UIDestroy(&m_pKickButton[slot]);
  }
  for (zyvUIComponent*& marker : m_pClosedMarker) UIDestroy(&marker);
  UIDestroy(&m_pMasterLabel);
}

int RoomScene::SlotOf(INT userId) const {
  // 0 marks an empty slot, so looking it up would otherwise find the first free place.
  if (userId == 0) return -1;
  for (int slot = 0; slot < kRoomSlots; ++slot)
    if (m_anSlot[slot] == userId) return slot;
  return -1;
}

// Seats the local player first, so he gets the lowest open slot of his range, then the members in
// session order. He is seated without a check for a slot he already holds, so the table must not
// contain him yet.
void RoomScene::AssignSlots() {
  GameClient* client = g_pGameClient;
  if (client == nullptr) return;
  const int mode = client->Session().ownRecord.room.roomMode;
  const INT own = client->Session().ownRecord.user.playerId;
  const int slot = FreeSlotFor(m_anSlot, m_abClosed, mode, client->Session().ownRecord.user.team);
  if (slot >= 0) {
    m_anSlot[slot] = own;
    if (m_pAvatars != nullptr) m_pAvatars->Load(own, slot, RoomSlotAvatars::kOwnPlayer);
  }
  for (size_t i = 0; i < client->Session().members.size(); ++i) SeatMember(i);
}

// Does nothing for a member who already has a slot, so going through the whole list again is
// harmless. The caller must have a client and a valid index.
void RoomScene::SeatMember(size_t memberIndex) {
  GameClient* client = g_pGameClient;
  const UserRecord& member = client->Session().members[memberIndex].user;
  if (member.playerId == 0 || SlotOf(member.playerId) >= 0) return;
  const int slot = FreeSlotFor(m_anSlot, m_abClosed, client->Session().ownRecord.room.roomMode, member.team);
  // With no free slot the member stays out of the table; RefreshSlots then skips him because
  // SlotOf gives -1.
  if (slot < 0) return;
  m_anSlot[slot] = member.playerId;
  if (m_pAvatars != nullptr) m_pAvatars->Load(member.playerId, slot, static_cast<int>(memberIndex));
}

// Moves a figure that is already loaded and loads it only when Find knows none. `memberIndex`
// matters only for loading and is kOwnPlayer for the local player.
void RoomScene::PlaceFigure(INT userId, int slot, int memberIndex) {
  if (m_pAvatars == nullptr) return;
  if (m_pAvatars->Find(userId) != nullptr)
    m_pAvatars->Move(userId, slot);
  else
    m_pAvatars->Load(userId, slot, memberIndex);
}

// Hides what belongs to the player who sat here and stops his bubble's timer. The away icon is not
// touched, so callers that empty a slot for good hide it themselves.
void RoomScene::HideSlotMarks(int slot, bool kickAndInfo) {
  for (zyvUIComponent* mark : {m_pBubbleFrame[slot], m_pBubbleText[slot], m_pReadyPlate[slot]})
    ShowControl(mark, false);
  m_afBubbleTimer[slot] = 0;
  if (!kickAndInfo) return;
  ShowControl(m_pKickButton[slot], false);
  ShowControl(m_pInfoButton[slot], false);
}

// Brings buttons and marks in line with the session's records; the methods that change the table
// call it last. It leaves early until the screen's own controls exist, because they are reached by
// index.
void RoomScene::RefreshSlots() {
  GameClient* client = g_pGameClient;
  if (client == nullptr || ownedWidgets.size() < kControlCount) return;
  const RoomPart& room = client->Session().ownRecord.room;
  const UserRecord& own = client->Session().ownRecord.user;
  const bool master = room.isHost != 0;
  ShowControl(Control(kReadyButton), true);
  if (master) {
    ApplyModeButtons(room.roomMode);
    ShowControl(Control(kMapArea), true);
    ShowControl(Control(kReadyButton), false);
    for (int index : {kStartButton, kInventoryButton, kInviteButton}) ShowControl(Control(index), true);
    // Members only: StartAllowed counts the local player itself.
    std::vector<MemberState> states;
    for (const MemberRecord& member : client->Session().members)
      states.push_back({member.user.ready, member.user.team});
    Button(kStartButton)
        ->SetState(StartAllowed(room.roomMode, room.memberCount, own.team, states) ? kButtonNormal : kButtonDisabled);
  } else {
    ShowControl(Control(kInviteButton), false);
    ShowControl(Control(kReadyButton), true);
    ShowControl(Control(kStartButton), false);
    // The inventory button is there only while the player is not ready.
    ShowControl(Control(kInventoryButton), own.ready == 0);
  }
  const int ownSlot = SlotOf(own.playerId);
  if (ownSlot >= 0) {
    ShowControl(m_pMasterLabel, master);
    m_pMasterLabel->SetPosition(kPlatePlace[ownSlot][0], kPlatePlace[ownSlot][1]);
    // The master has the label at this place instead of a ready plate.
    if (!master) ShowControl(m_pReadyPlate[ownSlot], own.ready != 0);
  }
  for (const MemberRecord& member : client->Session().members) {
    const int slot = SlotOf(member.user.playerId);
    if (slot < 0) continue;
    const bool away = member.user.lastByte != 0;
    if (master) {
      // A player who became master can remove members again.
      SetButtonState(m_pKickButton[slot], kButtonNormal);
      ShowControl(m_pKickButton[slot], true);
    } else {
      SetButtonState(m_pKickButton[slot], kButtonDisabled);
    }
    ShowControl(m_pInfoButton[slot], true);
    ShowControl(m_pAwayIcon[slot], away);
    if (member.room.isHost) {
      m_pMasterLabel->SetPosition(kPlatePlace[slot][0], kPlatePlace[slot][1]);
      // The label is hidden while the master is away, when the slot shows the away icon.
      ShowControl(m_pMasterLabel, !away);
    } else {
      ShowControl(m_pReadyPlate[slot], member.user.ready != 0);
    }
  }
}

// Moves the player at once on this side and then tells the server if the move changes his team.
// Only the slot's range is checked here, not whether it is taken or closed.
void RoomScene::MoveToSlot(int slot) {
  GameClient* client = g_pGameClient;
  if (client == nullptr || slot < 0 || slot >= kPlacedSlots) return;
  const INT own = client->Session().ownRecord.user.playerId;
  if (m_pAvatars != nullptr) m_pAvatars->Move(own, slot);
  // Old places are cleared before the new one is set; the other way round, a move to the slot he
  // already holds would erase him from the table.
  for (int held = 0; held < kRoomSlots; ++held) {
    if (m_anSlot[held] != own) continue;
    m_anSlot[held] = 0;
    // The own slot's kick and info buttons are left as they are.
    HideSlotMarks(held, false);
  }
  m_anSlot[slot] = own;
  RefreshSlots();
  // Uses the team still in the session: team 0 moving to slot 4 sends 1, while a move to slot 1
  // sends nothing.
  const int team = TeamForMove(client->Session().ownRecord.room.roomMode, client->Session().ownRecord.user.team, slot);
  if (team >= 0) client->Room().SendTeamSelect(static_cast<BYTE>(team));
}

// Empties the table and seats everyone again by team halves, whatever the room's mode. With all
// slots open, an own team of 0 and members of teams 1 and 0 give slots 0, 3 and 1 in that order.
void RoomScene::ClearSlots() {
  GameClient* client = g_pGameClient;
  if (client == nullptr) return;
  // The whole table must be empty before the first FreeSlotFor, or old entries would block places.
  for (int slot = 0; slot < kRoomSlots; ++slot) {
    m_anSlot[slot] = 0;
    HideSlotMarks(slot, true);
  }
  const INT own = client->Session().ownRecord.user.playerId;
  const int ownSlot = FreeSlotFor(m_anSlot, m_abClosed, kRoomTeams, client->Session().ownRecord.user.team);
  if (ownSlot >= 0) {
    m_anSlot[ownSlot] = own;
    PlaceFigure(own, ownSlot, RoomSlotAvatars::kOwnPlayer);
  }
  for (size_t i = 0; i < client->Session().members.size(); ++i) {
    const INT id = client->Session().members[i].user.playerId;
    const int slot = FreeSlotFor(m_anSlot, m_abClosed, kRoomTeams, client->Session().members[i].user.team);
    if (slot < 0) {
      // No place in its half: no figure until it is seated again.
      if (m_pAvatars != nullptr) m_pAvatars->Remove(id);
      continue;
    }
    m_anSlot[slot] = id;
    PlaceFigure(id, slot, static_cast<int>(i));
  }
  RefreshSlots();
}

// Frees the slot of the user last recorded as having left. The figure is removed even if he had no
// slot, and the refresh works out the start button anew.
void RoomScene::OnUserLeft() {
  GameClient* client = g_pGameClient;
  const INT left = client->Room().Records().lastLeftUser;
  const int slot = SlotOf(left);
  if (slot >= 0) {
    m_anSlot[slot] = 0;
    HideSlotMarks(slot, true);
    ShowControl(m_pAwayIcon[slot], false);
  }
  if (m_pAvatars != nullptr) m_pAvatars->Remove(left);
  RefreshSlots();
}

void RoomScene::OnTeamChanged() {
  GameClient* client = g_pGameClient;
  const INT changed = client->Room().Records().lastTeamUser;
  // MoveToSlot has already changed the local player's seat, so only the marks need an update.
  if (changed == client->Session().ownRecord.user.playerId) {
    RefreshSlots();
    return;
  }
  const int slot = SlotOf(changed);
  const std::vector<size_t> found = FindMembers(client->Session().members, changed);
  if (slot < 0 || found.empty()) return;
  // Cleared before the search, so that his old place counts as free too.
  m_anSlot[slot] = 0;
  HideSlotMarks(slot, true);
  // Searches by the team in the member's record, which must already be the new one. A player going
  // from slot 1 to team 1 gets slot 4 if 3 is taken and 4 is open.
  const int seat = FreeSlotFor(m_anSlot, m_abClosed, client->Session().ownRecord.room.roomMode,
                               client->Session().members[found.front()].user.team);
  if (seat < 0) {
    // Without a free place he stays out of the table, so his figure goes as well.
    if (m_pAvatars != nullptr) m_pAvatars->Remove(changed);
  } else {
    m_anSlot[seat] = changed;
    PlaceFigure(changed, seat, static_cast<int>(found.front()));
  }
  RefreshSlots();
}

// Steps the away icons four times a second and the closed markers twice, each through three
// frames. At a clock of 1.3 the products 5.2 and 2.6 are cut to 5 and 2, and both give frame 2.
void RoomScene::AnimateMarks() {
  const int away = static_cast<int>(screenClock * 4) % 3;
  const int closed = static_cast<int>(screenClock * 2) % 3;
  for (zyvUIComponent* icon : m_pAwayIcon)
    if (ControlShown(icon)) icon->SetTextureRect(Frame(330, away));
  for (zyvUIComponent* marker : m_pClosedMarker)
    if (ControlShown(marker)) marker->SetTextureRect(Frame(0, closed));
}
