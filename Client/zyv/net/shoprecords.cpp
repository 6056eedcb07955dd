/*
 * Starts the stores empty: initialisers zero the factory state and counters, and memset clears the
 * texts and the upgrade table, whose record type the assertion keeps trivially copyable.
 */
#include "net/shoprecords.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable<MechroUpgradeRecord>::value, "the upgrade table is plain values");
static_assert(std::is_trivially_copyable<FactoryState>::value, "the factory state is plain values");

ShopStores::ShopStores() : factoryState(), upgradeRecordCount(0), beansGained(0), lastMoneyKind(0) {
  memset(purchaseText1, 0, sizeof(purchaseText1));
  memset(purchaseText2, 0, sizeof(purchaseText2));
  memset(confirmText, 0, sizeof(confirmText));
  memset(upgradeTable, 0, sizeof(upgradeTable));
}
