/*
 * Sends the inventory's requests and turns the replies into session and record state.
 * OnMyEquipment fills the player's own profile, and OnEquipChanged alters one part of it or of a
 * room member's profile; that equipment lives in the session, not in m_Records. OnItemList and
 * OnPresentList rebuild their lists in m_Records and set itemListFlag to 0 or 1, which tells the
 * screen which of the two views to show. The last methods reach through the client to the shop,
 * the factory and the room, so that the inventory screen can use them from here.
 */
#include "net/msginventory.h"

#include <cstring>

#include "net/gameclient.h"
#include "net/messages.h"
#include "net/msgfactory.h"
#include "net/msglobby.h"
#include "net/msgmatch.h"
#include "net/msgroom.h"
#include "net/msgshop.h"
#include "net/netframework.h"
#include "net/shoprecords.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

// Sent as the last byte of each item list request, behind the page number.
constexpr BYTE kItemsPerPage = 5;
// The entries begin right behind the counts: one byte for the items, a four-byte DWORD for the
// presents.
constexpr UINT kItemListHead = 1;
constexpr UINT kPresentListHead = 4;

// The values of subType in MSG_EQUIP_CHANGED, which pick the case in ChangeOwnEquipment and
// ChangeMemberEquipment. They come from the wire, so renumbering them would apply changes to the
// wrong part.
enum EquipKind : BYTE { kAvatar = 1, kMechro = 2, kItemSlot = 3, kHelmet = 4, kGoggles = 5, kBag = 6, kChatTag = 7 };

// Keeps the first slot and follows it with zeroed slots up to `count` (at least the
// first); an empty list starts from a zeroed slot.
void RebuildSlots(std::vector<ItemSlotEntry>* slots, INT count) {
  // Copied out first, since assign replaces all the entries. With slots {A, B}, a count of 3 gives
  // {A, zeroed, zeroed} and a count of 0 gives {A}.
  ItemSlotEntry first = slots->empty() ? ItemSlotEntry{} : slots->front();
  slots->assign(count > 1 ? static_cast<size_t>(count) : 1, ItemSlotEntry{});
  slots->front() = first;
}

// Present codes the list never shows, and the codes that do not raise the present flag.
bool SkippedPresent(INT code) { return code >= 14002 && code <= 14007; }
// Both ends of each range belong to it: 14808 is plain, 14809 is not.
bool PlainPresent(INT code) { return (code >= 14801 && code <= 14808) || (code >= 16801 && code <= 16808); }

// Makes the dispatch entry for one member handler, with GameClient::Inventory as the way from the
// client to this family's object.
template <void (InventoryMessages::*Handler)(const BYTE*, UINT)>
constexpr MessageDispatch<GameClient>::Handler kInventoryHandler =
    &GameClient::HandleInFamily<InventoryMessages, &GameClient::Inventory, Handler>;

}  // namespace

void InventoryMessages::RegisterHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_MY_EQUIPMENT, kInventoryHandler<&InventoryMessages::OnMyEquipment>);
  handlers.Register(MSG_EQUIP_CHANGED, kInventoryHandler<&InventoryMessages::OnEquipChanged>);
  handlers.Register(MSG_ITEM_LIST, kInventoryHandler<&InventoryMessages::OnItemList>);
  handlers.Register(MSG_PRESENT_LIST, kInventoryHandler<&InventoryMessages::OnPresentList>);
}

// ---- builders ----

void InventoryMessages::SendMsg8134(BYTE itemType, BYTE page) {
  if (itemType == 0) return;
  WireWriter message(MSG_ITEM_LIST_REQ);
  message.Byte(0, itemType).Byte(1, page).Byte(2, kItemsPerPage);
  m_pFramework->SendGame(message.Packet());
}

// The item stays in itemList here; the list changes when OnItemList receives a new one.
void InventoryMessages::SendMsg8136(INT itemValue) {
  WireWriter message(MSG_ITEM_DELETE);
  message.Int(0, itemValue);
  m_pFramework->SendGame(message.Packet());
}

// Only asks: the profile stays as it is until OnEquipChanged applies a change. The first three
// parameters are all BYTE, so the compiler does not notice a wrong order.
void InventoryMessages::SendMsg8137(BYTE on, BYTE kind, BYTE slot, INT value) {
  WireWriter message(MSG_EQUIP_REQ);
  message.Byte(ZYV_AT(EquipRequestPayload, on), on).Byte(ZYV_AT(EquipRequestPayload, kind), kind);
  message.Byte(ZYV_AT(EquipRequestPayload, slot), slot).Int(ZYV_AT(EquipRequestPayload, value), value);
  m_pFramework->SendGame(message.Packet());
}

void InventoryMessages::SendMsg8180(BYTE action, INT presentValue) {
  WireWriter message(MSG_PRESENT_ACTION);
  message.Byte(0, action).Int(1, presentValue);
  m_pFramework->SendGame(message.Packet());
}

void InventoryMessages::SendMsg8182() {
  WireWriter message(MSG_PRESENT_LIST_REQ);
  m_pFramework->SendGame(message.Packet());
}

void InventoryMessages::SendMsg8300(INT value) {
  WireWriter message(MSG_INVENTORY_BUTTON);
  message.Int(0, value);
  m_pFramework->SendGame(message.Packet());
}

// ---- handlers ----

void InventoryMessages::OnMyEquipment(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  GameClient& client = *m_pClient;
  // Another player's equipment is not stored, but the message still reaches the pending join
  // below.
  if (reader.Int(ZYV_AT(EquipmentHead, playerId)) == client.Session().ownRecord.user.playerId) {
    client.Session().chatTag = reader.Byte(ZYV_AT(EquipmentHead, chatTag));
    // The chat tag is taken even when no equipment follows. The return leaves the whole method, so
    // the pending join is not looked at either.
    if (reader.Byte(ZYV_AT(EquipmentHead, equipmentFlag)) == 0) return;
    UserProfile& profile = client.Session().ownRecord.user.profile;
    // EquipmentSlotCount converts the sent byte here and in ChangeOwnEquipment, so the two counts
    // can be compared there.
    profile.slotCount = EquipmentSlotCount(reader.Byte(ZYV_AT(EquipmentHead, slotCount)));
    profile.avatarValue = reader.Byte(ZYV_AT(EquipmentHead, avatarValue));
    profile.avatarCode = reader.Int(ZYV_AT(EquipmentHead, avatarCode));
    profile.mechroIndex = MechroIndexOf(reader.Int(ZYV_AT(EquipmentHead, mechroCode)));
    profile.helmetValue = reader.Byte(ZYV_AT(EquipmentHead, helmetValue));
    profile.helmetCode = reader.Int(ZYV_AT(EquipmentHead, helmetCode));
    profile.bagValue = reader.Byte(ZYV_AT(EquipmentHead, bagValue));
    profile.bagCode = reader.Int(ZYV_AT(EquipmentHead, bagCode));
    profile.gogglesValue = reader.Byte(ZYV_AT(EquipmentHead, gogglesValue));
    profile.gogglesCode = reader.Int(ZYV_AT(EquipmentHead, gogglesCode));
    // Cleared and then filled with one entry per slot, so that the list's size matches slotCount
    // for the range check in ChangeOwnEquipment.
    profile.itemSlots.clear();
    for (INT i = 0; i < profile.slotCount; ++i) {
      UINT at = ZYV_AT(EquipmentBlock, slots) + static_cast<UINT>(i) * sizeof(EquipmentSlot);
      ItemSlotEntry slot;
      slot.code = reader.Int(at + ZYV_AT(EquipmentSlot, itemCode));
      // Sent one higher than it is kept: 1 becomes icon 0, and a sent 0 becomes -1.
      slot.icon = reader.Byte(at + ZYV_AT(EquipmentSlot, iconPlusOne)) - 1;
      slot.flag = reader.Byte(at + ZYV_AT(EquipmentSlot, slotFlag));
      profile.itemSlots.push_back(slot);
    }
  }
  // The room the messenger or an invitation chose on this server.
  if (client.Session().pendingJoin != 0 && client.Match().Records().matchRunning == 0) {
    // Joins without a password and with join value 0. The mark is cleared whether or not
    // SendJoinRoom sends anything (it does not for room 0), so a join is tried once.
    client.Lobby().SendJoinRoom(client.Session().pendingJoinRoom, nullptr, 0);
    client.Session().pendingJoin = 0;
  }
}

void InventoryMessages::OnEquipChanged(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  INT playerId = reader.Int(ZYV_AT(EquipChangedPayload, playerId));
  if (playerId == m_pClient->Session().ownRecord.user.playerId) {
    ChangeOwnEquipment(reader);
    m_Records.lastEquipmentUser = playerId;
    return;
  }
  MemberList& members = m_pClient->Session().members;
  // With no member of that id the loop does not run, and lastEquipmentUser keeps its earlier
  // value.
  for (size_t i : FindMembers(members, playerId)) {
    ChangeMemberEquipment(&members[i].user.profile, reader);
    m_Records.lastEquipmentUser = playerId;
  }
}

// Reads the common fields first, then lets subType decide what they mean: for an item slot, `slot`
// is a position in the list, while for a mechro or a bag it gives the new number of slots through
// EquipmentSlotCount.
void InventoryMessages::ChangeOwnEquipment(const WireReader& reader) {
  UserProfile& profile = m_pClient->Session().ownRecord.user.profile;
  BYTE on = reader.Byte(ZYV_AT(EquipChangedPayload, on));
  BYTE slot = reader.Byte(ZYV_AT(EquipChangedPayload, slot));
  INT code = reader.Int(ZYV_AT(EquipChangedPayload, itemCode));
  INT value = reader.Word(ZYV_AT(EquipChangedPayload, value));
  switch (reader.Byte(ZYV_AT(EquipChangedPayload, subType))) {
    case kAvatar:
      // A new avatar starts without a helmet, so the old helmet's code and value go with the
      // change; `on` is not looked at.
      profile.avatarCode = code;
      profile.avatarValue = value;
      profile.helmetCode = 0;
      profile.helmetValue = 0;
      break;
    case kMechro:
      profile.mechroCode = code;
      profile.mechroIndex = MechroIndexOf(code);
      profile.slotCount = EquipmentSlotCount(slot);
      // The item in the first slot survives the change of mechro and the others are emptied.
      // slotCount must be set before this call, which sizes the list by it.
      RebuildSlots(&profile.itemSlots, profile.slotCount);
      m_Records.equipmentChanged = 1;
      break;
    case kItemSlot:
      // A slot beyond the list is not the player's: nothing changes.
      if (slot >= profile.itemSlots.size() || on > 1) break;
      // The icon is shifted as in OnMyEquipment: a value of 5 is kept as icon 4. Taking the item
      // off zeroes code and icon but leaves the flag.
      profile.itemSlots[slot].code = on == 1 ? code : 0;
      profile.itemSlots[slot].icon = on == 1 ? value - 1 : 0;
      if (on == 1) profile.itemSlots[slot].flag = reader.Byte(ZYV_AT(EquipChangedPayload, slotFlag));
      break;
    case kHelmet:
      profile.helmetCode = on != 0 ? code : 0;
      profile.helmetValue = on != 0 ? value : 0;
      break;
    case kGoggles:
      profile.gogglesCode = on == 1 ? code : 0;
      profile.gogglesValue = on == 1 ? value : 0;
      break;
    case kBag:
      profile.bagCode = on == 1 ? code : 0;
      profile.bagValue = on == 1 ? value : 0;
      // Rebuilding empties the slots behind the first, so it is done only when the number really
      // changes; a bag with the same number keeps the items in place.
      if (EquipmentSlotCount(slot) != profile.slotCount) {
        profile.slotCount = EquipmentSlotCount(slot);
        RebuildSlots(&profile.itemSlots, profile.slotCount);
      }
      break;
    case kChatTag:
      m_pClient->Session().chatTag = reader.Byte(ZYV_AT(EquipChangedPayload, chatTag));
      break;
    default:
      break;
  }
}

// Applies a change to the profile of another player in the room, which follows less than the own
// one: item slots and chat tags fall to the default and change nothing.
void InventoryMessages::ChangeMemberEquipment(UserProfile* profile, const WireReader& reader) {
  BYTE on = reader.Byte(ZYV_AT(EquipChangedPayload, on));
  INT code = reader.Int(ZYV_AT(EquipChangedPayload, itemCode));
  INT value = reader.Word(ZYV_AT(EquipChangedPayload, value));
  switch (reader.Byte(ZYV_AT(EquipChangedPayload, subType))) {
    case kAvatar:
      profile->avatarValue = value;
      profile->helmetValue = 0;
      break;
    case kMechro:
      profile->mechroIndex = MechroIndexOf(code);
      // Only the index is kept for a member; the own profile stores the code as well.
      break;
    case kHelmet:
      profile->helmetValue = value;
      break;
    case kGoggles:
      profile->gogglesCode = on == 1 ? code : 0;
      profile->gogglesValue = on == 1 ? value : 0;
      break;
    case kBag:
      profile->bagCode = on == 1 ? code : 0;
      profile->bagValue = on == 1 ? value : 0;
      break;
    default:
      break;
  }
}

void InventoryMessages::OnItemList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  InventoryRecords& records = m_Records;
  // Back to the item view, the opposite of the 1 that OnPresentList sets, and done even for an
  // empty list.
  records.itemListFlag = 0;
  records.itemCount = reader.Byte(0);
  // The old entries stay in itemList, so it is itemCount, not the list's size, that says there are
  // no items.
  if (records.itemCount == 0) return;
  // As many items as the count says, so the screens can index the list by it; items
  // the server did not send read as 0.
  records.itemList.clear();
  for (INT i = 0; i < records.itemCount; ++i) {
    // The first item starts at 1, behind the count byte, and each further one a whole entry later.
    UINT at = kItemListHead + static_cast<UINT>(i) * sizeof(ItemListEntry);
    OwnedItem item{};
    item.itemCode = reader.Int(at + ZYV_AT(ItemListEntry, itemCode));
    for (UINT b = 0; b < sizeof(item.itemBytes); ++b)
      item.itemBytes[b] = reader.Byte(at + ZYV_AT(ItemListEntry, itemBytes) + b);
    reader.Text(at + ZYV_AT(ItemListEntry, expiry), item.expiry, sizeof(item.expiry));
    for (UINT b = 0; b < sizeof(item.stateBytes); ++b) {
      item.stateBytes[b] = reader.Byte(at + ZYV_AT(ItemListEntry, stateBytes) + b);
    }
    item.abilityA = reader.Word(at + ZYV_AT(ItemListEntry, abilityA));
    item.abilityB = reader.Word(at + ZYV_AT(ItemListEntry, abilityB));
    item.abilityC = reader.Word(at + ZYV_AT(ItemListEntry, abilityC));
    item.lastFlag = reader.Byte(at + ZYV_AT(ItemListEntry, lastFlag));
    records.itemList.push_back(item);
  }
}

void InventoryMessages::OnPresentList(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  InventoryRecords& records = m_Records;
  records.presentKindFlag = 0;
  // The inventory shows its present view from the list's arrival on.
  records.itemListFlag = 1;
  DWORD count = reader.Dword(0);
  // Returns before the clear, so an empty answer leaves the earlier presents in the list.
  if (count == 0) return;
  records.presentList.clear();
  // The count is the server's: only entries that arrived are examined.
  UINT sent = reader.WholeEntries(kPresentListHead, count, sizeof(PresentEntry));
  for (UINT i = 0; i < sent; ++i) {
    // `i` counts the entries as sent, including those skipped below, so the offset holds even
    // though a kept present may land at a lower position: with entry 0 skipped, entry 1 becomes
    // element 0.
    UINT at = kPresentListHead + i * static_cast<UINT>(sizeof(PresentEntry));
    ReceivedPresent present{};
    present.itemCode = reader.Int(at + ZYV_AT(PresentEntry, itemCode));
    if (SkippedPresent(present.itemCode)) continue;
    present.openedValue = reader.Int(at + ZYV_AT(PresentEntry, openedValue));
    present.keptFlag = reader.Byte(at + ZYV_AT(PresentEntry, keptFlag));
    // Both conditions must hold to stay in the list: openedValue 0 and keptFlag not 0. They are
    // tested before the rest of the entry is decoded.
    if (present.openedValue != 0 || present.keptFlag == 0) continue;
    records.presentKindFlag = PlainPresent(present.itemCode) ? 0 : 1;
    present.firstValue = reader.Int(at + ZYV_AT(PresentEntry, firstValue));
    present.secondValue = reader.Int(at + ZYV_AT(PresentEntry, secondValue));
    present.shortValue = reader.Word(at + ZYV_AT(PresentEntry, shortValue));
    present.thirdValue = reader.Int(at + ZYV_AT(PresentEntry, thirdValue));
    present.fourthValue = reader.Int(at + ZYV_AT(PresentEntry, fourthValue));
    reader.Text(at + ZYV_AT(PresentEntry, sender), present.sender, sizeof(present.sender));
    reader.Text(at + ZYV_AT(PresentEntry, message), present.message, sizeof(present.message));
    present.fifthValue = reader.Int(at + ZYV_AT(PresentEntry, fifthValue));
    present.sixthValue = reader.Int(at + ZYV_AT(PresentEntry, sixthValue));
    // Words are two bytes wide, so the five lie at 0, 2, 4, 6 and 8 past the field's start.
    for (UINT w = 0; w < 5; ++w) present.words[w] = reader.Word(at + ZYV_AT(PresentEntry, words) + 2 * w);
    records.presentList.push_back(present);
  }
}

// ---- what the inventory screen reads and sends of the other families ----

const ShopRecords& InventoryMessages::Catalogue() const { return m_pClient->Shop().Records(); }

// `kind` refers to the factory's own record, so setting it to 0 clears the mark there; the copy
// must be taken first. The new counts themselves are in the own user record, where OnUpgradeCounts
// put them.
INT InventoryMessages::TakeUpgradeCounts() {
  INT& kind = m_pClient->Factory().Records().upgradeCountKind;
  const INT taken = kind;
  kind = 0;
  return taken;
}

void InventoryMessages::SendPurchaseConfirmation(INT id, INT firstValue) {
  ShopMessages& shop = m_pClient->Shop();
  // One byte longer than the shop's text and zeroed, so the copy ends in a zero even when
  // confirmText fills its whole array.
  char text[sizeof(ShopRecords::confirmText) + 1] = {};
  std::memcpy(text, shop.Records().confirmText, sizeof(ShopRecords::confirmText));
  shop.SendMsg8131(id, 2, firstValue, text);
}

void InventoryMessages::SendBackInRoom() { m_pClient->Room().SendMsg8197(0); }
