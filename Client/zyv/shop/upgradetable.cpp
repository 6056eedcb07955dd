/*
 * Answers questions about the upgrade table by walking its records and steps without changing
 * them. A mechro code leads to its first record and an attribute id to the first step in it, and
 * the quote, setup and removal readings start from those lookups. Nothing is kept between calls,
 * so an answer holds just as long as the records stay as they were passed in.
 */
#include "shop/upgradetable.h"

#include <algorithm>
#include <cstring>

namespace {

// Entries must stay in id order, because FindUpgradeAttribute indexes with id - 1. Rows follow
// another order: id 1 sits in row 2 and id 3 in row 0.
constexpr UpgradeAttribute kAttributes[kUpgradeAttributes] = {
    {1, "Speed", "Speedup", 2, 398, 124},
    {2, "Booster", "Boostup", 1, 398, 98},
    {3, "HP", "HPup", 0, 398, 72},
    {4, "Critical", "Criticalup", 3, 398, 149},
    {5, "Scale Time", "Scaleup", 4, 398, 174},
    {6, "Ice Time", "Iceup", 5, 398, 199},
    {7, "Fire Resist", "Fireup", 6, 398, 224},
};

constexpr size_t kQuoteTextBytes = 127;

// A mechro without a record and a record without the attribute both come back as null, so callers
// treat them alike.
const UpgradeStep* StepOf(const FactoryRecords& records, INT mechro, int attribute) {
  const int record = FindUpgradeRecord(records, mechro);
  return record < 0 ? nullptr : FindUpgradeStep(records.upgradeTable[record], attribute);
}

}  // namespace

const char kUpgradeLevelTenText[] = "Mechro already level 10 in this stat.";
const char kUpgradeAtLimitText[] = "Mechro upgraded to current maximum.";
const char kUpgradeNoRemovalsText[] = "You do not have any upgrade removals.";
const char kUpgradeNotUpgradedText[] = "Attribute to remove must be upgraded.";

const UpgradeAttribute* FindUpgradeAttribute(int id) {
  return id >= 1 && id <= kUpgradeAttributes ? &kAttributes[id - 1] : nullptr;
}

const UpgradeAttribute* UpgradeAttributeOfRow(int row) {
  for (const UpgradeAttribute& attribute : kAttributes)
    if (attribute.row == row) return &attribute;
  return nullptr;
}

int UpgradeRecordsHeld(const FactoryRecords& records) {
  // The count is clamped before it bounds a loop: 25 reads as 18, a negative count as 0.
  return std::max(0, std::min<int>(records.upgradeRecordCount, FactoryRecords::kUpgradeRecords));
}

int FindUpgradeRecord(const FactoryRecords& records, INT mechro) {
  const int held = UpgradeRecordsHeld(records);
  for (int i = 0; i < held; ++i)
    if (records.upgradeTable[i].mechro == mechro) return i;
  return -1;
}

const UpgradeStep* FindUpgradeStep(const MechroUpgradeRecord& record, int attribute) {
  for (const UpgradeStep& step : record.steps)
    if (step.attribute == attribute) return &step;
  return nullptr;
}

int UpgradeTotalLevel(const MechroUpgradeRecord& record) {
  int total = 0;
  for (const UpgradeStep& step : record.steps) {
    // Levels 3, 2, 0, 4 add up to 5; the 4 behind the gap does not count.
    if (step.level == 0) break;
    total += step.level;
  }
  return total;
}

void UpgradeRowLevels(const MechroUpgradeRecord& record, int levels[kUpgradeAttributes]) {
  std::fill(levels, levels + kUpgradeAttributes, 0);
  for (const UpgradeStep& step : record.steps) {
    const UpgradeAttribute* attribute = FindUpgradeAttribute(step.attribute);
    if (attribute != nullptr) levels[attribute->row] = step.level;
  }
}

int UpgradeQuoteLevel(const FactoryRecords& records, INT mechro, int attribute) {
  const UpgradeStep* step = StepOf(records, mechro, attribute);
  if (step == nullptr) return 1;
  return step->stepCountA > 0 ? step->level : step->level + 1;
}

UpgradeQuote ReadUpgradeQuote(const FactoryRecords& records, INT mechro, int attribute, DWORD quotedBeans) {
  const UpgradeStep* step = StepOf(records, mechro, attribute);
  if (step == nullptr) return {0, quotedBeans};
  const DWORD loaded = static_cast<DWORD>(step->stepValue);
  // Signed 64-bit arithmetic lets the difference go below zero instead of wrapping: 50 quoted with
  // 80 loaded gives -30, returned as 0.
  const long long basis = step->stepCountA > 0 ? step->stepCountA : quotedBeans;
  const long long needed = basis - static_cast<long long>(loaded);
  return {loaded, needed > 0 ? static_cast<DWORD>(needed) : 0};
}

std::string UpgradeQuoteText(const char* text) {
  const std::string held(text, strnlen(text, kQuoteTextBytes));
  std::string shown;
  for (size_t i = 0; i < held.size(); ++i) {
    shown += held[i];
    // Skipping the second sign of a pair turns "5%%" into "5%" and "%%%%" into "%%"; a lone "%"
    // stays.
    if (held[i] == '%' && i + 1 < held.size() && held[i + 1] == '%') ++i;
  }
  return shown;
}

int UpgradeLimit(int playerLevel, int upgradesPerMechro) { return playerLevel + upgradesPerMechro - 1; }

UpgradeSetupCheck CheckUpgradeSetup(const FactoryRecords& records, INT mechro, int attribute, int limit) {
  if (attribute == 0) return UPGRADESETUP_NO_ATTRIBUTE;
  const int record = FindUpgradeRecord(records, mechro);
  int total = 0;
  if (record >= 0) {
    for (const UpgradeStep& step : records.upgradeTable[record].steps) {
      // Tested before the level joins the total, so a level ten attribute gets its own answer even
      // when the mechro is also at its limit.
      if (step.attribute == attribute && step.level == kMaxUpgradeLevel) return UPGRADESETUP_LEVEL_TEN;
      if (step.level == 0) break;
      total += step.level;
    }
  }
  // With a limit of 12, a total of 11 is accepted and 12 refused.
  return total >= limit ? UPGRADESETUP_AT_LIMIT : UPGRADESETUP_ACCEPTED;
}

UpgradeRemovalCheck CheckUpgradeRemoval(const FactoryRecords& records, INT mechro, int attribute, int removalsLeft,
                                        int* record) {
  if (attribute == 0) return UPGRADEREMOVAL_NO_ATTRIBUTE;
  // Checked before the table is searched, so having no removals wins over a missing step.
  if (removalsLeft <= 0) return UPGRADEREMOVAL_NONE_LEFT;
  const int found = FindUpgradeRecord(records, mechro);
  if (found < 0 || FindUpgradeStep(records.upgradeTable[found], attribute) == nullptr)
    return UPGRADEREMOVAL_NOT_UPGRADED;
  *record = found;
  return UPGRADEREMOVAL_CONFIRM;
}

UpgradePage UpgradePageRecords(int page, int recordCount) {
  const int first = page * kMechrosPerPage;
  // Six records put 4 to 6 on page 1; page 2 gives 8 to 8, an empty range rather than a backward
  // one.
  return {first, std::max(first, std::min(recordCount, first + kMechrosPerPage))};
}

bool UpgradeHasNextPage(int page, int recordCount) {
  // Nine records give a next page after pages 0 and 1 (4 < 5) but not after 2 (8 < 5).
  return recordCount >= kMechrosPerPage + 1 && page * kMechrosPerPage < recordCount - kMechrosPerPage;
}
