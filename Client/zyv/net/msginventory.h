// The inventory's messages: the player's item list, equipping and taking off items, the
// equipment of the player and of the room's members, deleting items, and the received
// presents. The protocol client owns the one object and hands it the messages it
// registers; the inventory screen reads its records, the room, the shop and the lobby
// what of them they need through their own families.
#pragma once

#include <windows.h>

#include <vector>

#include "net/messagedispatch.h"
#include "net/messagefamily.h"
#include "net/shoprecords.h"

class GameClient;
class WireReader;
struct UserProfile;

class InventoryMessages : public MessageFamily<InventoryRecords> {
 public:
  using MessageFamily::MessageFamily;

  static void RegisterHandlers(MessageDispatch<GameClient>& handlers);

  void SendMsg8134(BYTE itemType, BYTE page);  // nothing for item type 0
  void SendMsg8136(INT itemValue);
  void SendMsg8137(BYTE on, BYTE kind, BYTE slot, INT value);
  void SendMsg8180(BYTE action, INT presentValue);
  void SendMsg8182();
  void SendMsg8300(INT value);

  // Fresh copies for the screens; the family's own lists stay as they are.
  std::vector<OwnedItem> CopyItemList() const { return m_Records.itemList; }
  std::vector<ReceivedPresent> CopyPresentList() const { return m_Records.presentList; }

  // ---- what the inventory screen reads and sends of the other families ----
  // The shop's records, which the item tooltips read beside the inventory's.
  const ShopRecords& Catalogue() const;
  // The bean factory's new upgrade counts (1: extra upgrades, 2: removals, 0: none),
  // taken once: the factory's mark is cleared.
  INT TakeUpgradeCounts();
  // Confirms the purchase of a present with the shop's confirmation text.
  void SendPurchaseConfirmation(INT id, INT firstValue);
  // Tells the room the player is back from the inventory.
  void SendBackInRoom();

 private:
  void OnMyEquipment(const BYTE* packet, UINT length);
  void OnEquipChanged(const BYTE* packet, UINT length);
  void OnItemList(const BYTE* packet, UINT length);
  void OnPresentList(const BYTE* packet, UINT length);
  // Applies MSG_EQUIP_CHANGED to the own profile or to a member's.
  void ChangeOwnEquipment(const WireReader& reader);
  static void ChangeMemberEquipment(UserProfile* profile, const WireReader& reader);
};
