// The bean factory's reading of the upgrade table the protocol client keeps: the seven
// attributes and their rows, lookups of a mechro's record and of an attribute's step,
// levels and totals, the level a quote asks for, the beans a quote leaves to load, the
// checks before an upgrade is set up or removed, and the pages of the mechro list. Every
// walk stops at the records the table holds, never past its 18.
#pragma once

#include <windows.h>

#include <string>

#include "net/shoprecords.h"

constexpr int kUpgradeAttributes = 7;
constexpr int kMaxUpgradeLevel = 10;
constexpr int kMechrosPerPage = 4;

// One attribute as the panel shows it.
struct UpgradeAttribute {
  BYTE id;               // 1 to 7
  const char* name;      // shown as the process's attribute
  const char* quoteKey;  // its "Factory" text of a quote
  int row;               // 0 to 6, top down
  int markX, markY;      // the attribute mark's place from the panel's corner
};
// The attribute of an id; null outside 1..7.
const UpgradeAttribute* FindUpgradeAttribute(int id);
// The attribute shown in a row; null outside 0..6.
const UpgradeAttribute* UpgradeAttributeOfRow(int row);

// The records the table holds: its count, never above 18.
int UpgradeRecordsHeld(const FactoryRecords& records);
// The index of the first record of a mechro code; -1 when none.
int FindUpgradeRecord(const FactoryRecords& records, INT mechro);
// The first step of an attribute in a record; null when none.
const UpgradeStep* FindUpgradeStep(const MechroUpgradeRecord& record, int attribute);

// The levels of the steps up to the first step at level 0.
int UpgradeTotalLevel(const MechroUpgradeRecord& record);
// The level shown in each row (index = row); a later step of an attribute overwrites an
// earlier one, steps of no attribute are skipped.
void UpgradeRowLevels(const MechroUpgradeRecord& record, int levels[kUpgradeAttributes]);

// The level a quote asks for: 1 without a step, the level in progress while the step
// still has work time, else the next level.
int UpgradeQuoteLevel(const FactoryRecords& records, INT mechro, int attribute);

// What a quote leaves to load: the beans the step already holds and the beans still needed,
// never below 0.
struct UpgradeQuote {
  DWORD loadedBeans;
  DWORD beansNeeded;
};
UpgradeQuote ReadUpgradeQuote(const FactoryRecords& records, INT mechro, int attribute, DWORD quotedBeans);

// A quote's text as it is shown: the text table's text of at most 127 bytes, "%%" standing
// for one "%".
std::string UpgradeQuoteText(const char* text);

// The most levels a mechro may hold.
int UpgradeLimit(int playerLevel, int upgradesPerMechro);

enum UpgradeSetupCheck : int {
  UPGRADESETUP_ACCEPTED,
  UPGRADESETUP_NO_ATTRIBUTE,  // "Factory"/"CheckUpgrade"
  UPGRADESETUP_LEVEL_TEN,     // the attribute is at the top level
  UPGRADESETUP_AT_LIMIT,      // the mechro holds its most levels
};
extern const char kUpgradeLevelTenText[];
extern const char kUpgradeAtLimitText[];
// The walk stops at the first step at level 0; what lies behind it is not seen.
UpgradeSetupCheck CheckUpgradeSetup(const FactoryRecords& records, INT mechro, int attribute, int limit);

enum UpgradeRemovalCheck : int {
  UPGRADEREMOVAL_CONFIRM,
  UPGRADEREMOVAL_NO_ATTRIBUTE,  // "Factory"/"CheckUpgrade"
  UPGRADEREMOVAL_NONE_LEFT,     // no removals left
  UPGRADEREMOVAL_NOT_UPGRADED,  // the mechro has no record or no step of the attribute
};
extern const char kUpgradeNoRemovalsText[];
extern const char kUpgradeNotUpgradedText[];
// On a confirm, *record is the index of the mechro's record.
UpgradeRemovalCheck CheckUpgradeRemoval(const FactoryRecords& records, INT mechro, int attribute, int removalsLeft,
                                        int* record);

// ---- the mechro list's pages ----
struct UpgradePage {
  int first;  // the first record on the page
  int end;    // one past the last
};
UpgradePage UpgradePageRecords(int page, int recordCount);
bool UpgradeHasNextPage(int page, int recordCount);
