// The shop, inventory, present and factory records their message families keep for the
// screens, and the wire layouts of the messages that fill them (packed, little-endian,
// each tied to its message's size; handlers read them field by field through
// WireReader at these offsets).
#pragma once

#include <windows.h>

#include <type_traits>
#include <vector>

#include "net/lobbywire.h"

// ---- records kept for the screens ----

// One row of the shop's price list.
struct ShopPriceEntry {
  INT listByte;
  INT listValue;
  INT itemCode;
  INT basePriceId;
  INT priceKind;
  INT price;
  INT days;  // 0 = unlimited
};

// One item of the player.
struct OwnedItem {
  INT itemCode;
  BYTE itemBytes[4];
  char expiry[24];
  BYTE stateBytes[3];
  BYTE unsent[105];  // not carried by the message: 0
  WORD abilityA;
  WORD abilityB;
  BYTE unnamedByteA;
  WORD abilityC;
  BYTE unnamedByteB;
  BYTE lastFlag;
};

// One received present.
struct ReceivedPresent {
  INT firstValue;
  INT secondValue;
  BYTE keptFlag;
  WORD shortValue;
  INT itemCode;
  INT thirdValue;
  INT fourthValue;
  char sender[21];
  char message[60];
  INT openedValue;
  INT fifthValue;
  INT sixthValue;
  WORD words[5];
};

// The running upgrade of the bean factory.
struct FactoryState {
  INT mechro;  // mechro item code
  BYTE attribute;
  INT beansInserted;
  INT stateValue;
  INT beansRequired;
  BYTE stateByte;
  BYTE mode;  // 1: the factory sends MSG_BEANS_ADD, else MSG_BEANS_ADD_NEW
};

// One upgrade step of a mechro.
struct UpgradeStep {
  BYTE attribute;  // 1 to 7; 0 = an empty step
  BYTE stepByte;
  BYTE level;
  INT stepValue;
  WORD stepCountA;
  WORD stepCountB;
};

// One mechro's upgrade state.
struct MechroUpgradeRecord {
  static constexpr int kSteps = 20;
  INT mechro;         // mechro item code
  BYTE mechroNumber;  // item code - 12000, modulo 256
  WORD headValueA;
  WORD headValueB;
  WORD headValueC;
  UpgradeStep steps[kSteps];
};

static_assert(std::is_trivially_copyable<MechroUpgradeRecord>::value, "the upgrade table is plain values");
static_assert(std::is_trivially_copyable<FactoryState>::value, "the factory state is plain values");

// What the shop's messages leave for the screens; all 0 and empty at start.
struct ShopRecords {
  std::vector<ShopPriceEntry> shopPriceList;
  INT shopPage = 0;
  INT shopCount = 0;
  char purchaseText1[24] = {};
  char purchaseText2[24] = {};
  char confirmText[20] = {};
  INT beansGained = 0;
  INT lastMoneyKind = 0;
};

// What the inventory's messages leave for the screens; all 0 and empty at start.
struct InventoryRecords {
  std::vector<OwnedItem> itemList;
  std::vector<ReceivedPresent> presentList;
  INT itemCount = 0;
  INT presentKindFlag = 0;
  INT itemListFlag = 0;
  INT equipmentChanged = 0;
  INT lastEquipmentUser = 0;
};

// What the bean factory's messages leave for the screens; all 0 at start.
struct FactoryRecords {
  static constexpr int kUpgradeRecords = 18;

  FactoryState factoryState = {};
  MechroUpgradeRecord upgradeTable[kUpgradeRecords] = {};
  INT upgradeRecordCount = 0;
  INT upgradeCountKind = 0;
  INT upgradeResult[3] = {};
  INT factoryValues[2] = {};
  // An upgrade table, a quote or a removal answer arrived. These messages go on within a
  // frame's drain, so the factory acts on the flags and clears them, not on the event.
  INT upgradeTableArrived = 0;
  INT upgradeQuoteArrived = 0;
  INT upgradeRemoveArrived = 0;
};

// ---- wire layouts ----
#pragma pack(push, 1)

// MSG_SHOP_LIST: page and count bytes, then `count` of these.
struct ShopListEntry {
  INT itemCode;
  BYTE listByte;
  INT listValue;
  INT basePriceId;
  BYTE priceKind;
  INT price;
  WORD days;
  BYTE unread20[6];
};

// MSG_ITEM_LIST: a count byte, then `count` of these.
struct ItemListEntry {
  INT itemCode;
  BYTE itemBytes[4];
  char expiry[24];
  BYTE stateBytes[3];
  WORD abilityA;
  WORD abilityB;
  BYTE unread39;
  WORD abilityC;
  BYTE unread42;
  BYTE lastFlag;
};

// MSG_PRESENT_LIST: an int32 count, then `count` of these.
struct PresentEntry {
  INT firstValue;
  INT secondValue;
  BYTE keptFlag;
  WORD shortValue;
  INT itemCode;
  INT thirdValue;
  INT fourthValue;
  char sender[21];
  char message[60];
  INT openedValue;  // not 0: already opened
  INT fifthValue;
  INT sixthValue;
  BYTE unread116[4];
  WORD words[5];
};

struct PurchaseInfoPayload {
  BYTE unread0[15];
  char periodText1[24];
  char periodText2[24];
  char confirmText[20];
};
ZYV_RECEIVED_RECORD(MSG_PURCHASE_INFO, PurchaseInfoPayload);

struct ItemConfirmPayload {
  INT firstValue;
  INT zero;
  INT id;
  BYTE mode;  // 1 shop, 2 inventory
  char confirmText[20];
};
ZYV_SENT_RECORD(MSG_ITEM_CONFIRM, ItemConfirmPayload);

struct EquipRequestPayload {
  BYTE on;
  BYTE kind;
  BYTE slot;
  INT value;
};
ZYV_SENT_RECORD(MSG_EQUIP_REQ, EquipRequestPayload);

struct PresentRequestPayload {
  char recipient[21];
  BYTE zero21[69];
  INT priceId;
  BYTE option;
};
ZYV_SENT_RECORD(MSG_PRESENT_REQ, PresentRequestPayload);

struct EquipChangedPayload {
  BYTE on;
  INT playerId;
  BYTE subType;  // 1 avatar, 2 mechro, 3 item slot, 4 helmet, 5 goggles, 6 bag, 7 chat tag
  BYTE slot;     // slot number or slot count
  BYTE unread7;
  INT itemCode;
  WORD value;
  BYTE slotFlag;
  BYTE chatTag;
};
ZYV_RECEIVED_RECORD(MSG_EQUIP_CHANGED, EquipChangedPayload);

struct MoneyPayload {
  BYTE kind;  // 1 to 4
  DWORD low;
  DWORD high;
};
ZYV_RECEIVED_RECORD(MSG_MONEY, MoneyPayload);

// Both directions; the client sends the first three fields and zeros.
struct UpgradeRemovePayload {
  INT playerId;
  INT mechro;
  BYTE attribute;
  INT newLevel;  // 0 = the step is gone
  INT removalsLeft;
};
ZYV_SENT_RECORD(MSG_UPGRADE_REMOVE, UpgradeRemovePayload);
ZYV_RECEIVED_RECORD(MSG_UPGRADE_REMOVE, UpgradeRemovePayload);

struct BeansAddPayload {
  INT mechro;
  BYTE attribute;
  WORD beans;
};
ZYV_SENT_RECORD(MSG_BEANS_ADD, BeansAddPayload);
ZYV_SENT_RECORD(MSG_BEANS_ADD_NEW, BeansAddPayload);

struct UpgradeSelectPayload {
  INT mechro;
  BYTE level;
  BYTE attribute;
};
ZYV_SENT_RECORD(MSG_UPGRADE_SELECT, UpgradeSelectPayload);

struct UpgradeStatePayload {
  INT mechro;
  BYTE attribute;
  WORD beansInserted;
  INT stateValue;
  INT beansRequired;
  BYTE stateByte;
  BYTE mode;
};
ZYV_RECEIVED_RECORD(MSG_UPGRADE_STATE, UpgradeStatePayload);

struct UpgradeStepResultPayload {
  BYTE unread0[5];
  WORD firstValue;
  WORD secondValue;
};
ZYV_RECEIVED_RECORD(MSG_UPGRADE_STEP_RESULT, UpgradeStepResultPayload);

// One step of an upgrade table entry.
struct UpgradeStepEntry {
  BYTE attribute;
  BYTE stepByte;
  BYTE level;
  WORD stepValue;
  WORD stepCountA;
  WORD stepCountB;
};
static_assert(sizeof(UpgradeStepEntry) == 9, "an upgrade step entry is 9 bytes");

// MSG_UPGRADE_TABLE: a count byte, then `count` of these.
struct UpgradeTableEntry {
  INT mechro;
  BYTE unread4;
  WORD headValueC;
  WORD headValueA;
  WORD headValueB;
  BYTE unread11;
  UpgradeStepEntry steps[MechroUpgradeRecord::kSteps];
};

#pragma pack(pop)

ZYV_ITEM_RECORD(MSG_SHOP_LIST, ShopListEntry);
ZYV_ITEM_RECORD(MSG_ITEM_LIST, ItemListEntry);
ZYV_ITEM_RECORD(MSG_PRESENT_LIST, PresentEntry);
ZYV_ITEM_RECORD(MSG_UPGRADE_TABLE, UpgradeTableEntry);
