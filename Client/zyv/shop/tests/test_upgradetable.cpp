// The mechro panel's reading of the upgrade table: pages, the level a quote asks for and
// the beans it leaves, the checks at OK and at removal, the rows' levels and totals, and
// tables whose count or steps the server got wrong.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "shop/upgradetable.h"

namespace {

// remainingSeconds tells an idle step from a running one: 0 means no work is under way.
struct StepSpec {
  BYTE attribute;
  BYTE level;
  INT loadedBeans;
  WORD remainingSeconds;
};

// A table of mechros 12001, 12002, ... each with the given steps.
class UpgradeTable : public ::testing::Test {
 protected:
  // Appends the next record and advances the count, so the order of calls gives the indexes: the
  // second call makes record 1. A test adds at most kUpgradeRecords records, the table's size.
  void Record(INT mechro, std::initializer_list<StepSpec> steps) {
    MechroUpgradeRecord& record = records_.upgradeTable[records_.upgradeRecordCount++];
    record.mechro = mechro;
    record.mechroNumber = static_cast<BYTE>(mechro - 12000);
    int i = 0;
    for (const StepSpec& spec : steps) {
      UpgradeStep& step = record.steps[i++];
      step.attribute = spec.attribute;
      step.level = spec.level;
      step.stepValue = spec.loadedBeans;
      step.stepCountA = spec.remainingSeconds;
      step.stepCountB = spec.remainingSeconds ? 600 : 0;
    }
  }
  FactoryRecords records_;
};

// end is one past the last record shown: page 1 of 9 records holds 4 to 7, with end 8, and record
// 8 makes a next page. With 8 records the same page is the last.
TEST_F(UpgradeTable, PagesFourMechrosAtATime) {
  const struct {
    int records, page;
    int first, end;
    bool next;
  } cases[] = {
      {4, 0, 0, 4, false}, {5, 0, 0, 4, true},  {5, 1, 4, 5, false},    {8, 1, 4, 8, false},
      {9, 1, 4, 8, true},  {0, 0, 0, 0, false}, {18, 4, 16, 18, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " records, page " << c.page);
    const UpgradePage page = UpgradePageRecords(c.page, c.records);
    EXPECT_EQ(page.first, c.first);
    EXPECT_EQ(page.end, c.end);
    EXPECT_EQ(UpgradeHasNextPage(c.page, c.records), c.next);
  }
}

// A step with time left is quoted at its own level, an idle one at the level after, and a missing
// step or record at level 1. Attribute 3 stands in both records, at 3 and 5, so the answer 6 shows
// that the mechro picks the record.
TEST_F(UpgradeTable, AsksForTheLevelInProgressOrTheNext) {
  Record(12001, {{3, 3, 0, 0}, {2, 3, 40, 120}});
  Record(12002, {{3, 5, 0, 0}});
  const struct {
    const char* name;
    INT mechro;
    int attribute;
    int level;
  } cases[] = {
      {"no step", 12001, 1, 1},
      {"no record", 12009, 3, 1},
      {"level 3 idle", 12001, 3, 4},
      {"level 3 running", 12001, 2, 3},
      {"another mechro's step", 12002, 3, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UpgradeQuoteLevel(records_, c.mechro, c.attribute), c.level);
  }
}

// The quote counts only while no work runs: 250 - 30 = 220 for the idle step. Once a step runs,
// its own time takes the quote's place, 120 - 40 = 80, and the 250 has no effect.
TEST_F(UpgradeTable, LeavesTheBeansAQuoteStillNeeds) {
  Record(12001, {{3, 3, 30, 0}, {2, 3, 40, 120}, {1, 2, 500, 120}});
  const struct {
    const char* name;
    int attribute;
    DWORD quoted;
    DWORD loaded, needed;
  } cases[] = {
      {"no step: the quote", 4, 250, 0, 250},
      {"idle step: the quote less its beans", 3, 250, 30, 220},
      {"running step: its time less its beans", 2, 250, 40, 80},
      // More beans loaded than the time left: nothing needed, not a wrapped count.
      {"beans beyond the time", 1, 250, 500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UpgradeQuote quote = ReadUpgradeQuote(records_, 12001, c.attribute, c.quoted);
    EXPECT_EQ(quote.loadedBeans, c.loaded);
    EXPECT_EQ(quote.beansNeeded, c.needed);
  }
}

// The limit is held against the sum of the mechro's levels, so 4 + 3 = 7 is refused at 7 already.
// Mechro 12002 sums to 11, well under 50, so its refusal comes from the level 10 alone. Without a
// record the sum is 0, which a limit of 0 still refuses.
TEST_F(UpgradeTable, ChecksTheLimitsAtOk) {
  Record(12001, {{3, 4, 0, 0}, {2, 3, 0, 0}, {1, 0, 0, 0}, {4, 10, 0, 0}});
  Record(12002, {{3, 10, 0, 0}, {2, 1, 0, 0}});
  const struct {
    const char* name;
    INT mechro;
    int attribute, limit;
    UpgradeSetupCheck check;
  } cases[] = {
      {"levels 4 + 3 at limit 7", 12001, 1, 7, UPGRADESETUP_AT_LIMIT},
      {"levels 4 + 3 under limit 8", 12001, 1, 8, UPGRADESETUP_ACCEPTED},
      // The level-10 step lies behind the level-0 step: the walk never reaches it.
      {"level 10 behind a level-0 step", 12001, 4, 8, UPGRADESETUP_ACCEPTED},
      {"level 10 in the attribute", 12002, 3, 50, UPGRADESETUP_LEVEL_TEN},
      {"no attribute", 12002, 0, 50, UPGRADESETUP_NO_ATTRIBUTE},
      {"no record", 12009, 1, 1, UPGRADESETUP_ACCEPTED},
      {"no record, no room", 12009, 1, 0, UPGRADESETUP_AT_LIMIT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckUpgradeSetup(records_, c.mechro, c.attribute, c.limit), c.check);
  }
  EXPECT_EQ(UpgradeLimit(5, 3), 7);
}

// Only an accepted removal yields an index; 12002 was recorded second, so its index is 1. Mechro
// 12001 holds a step for attribute 3 alone, so attribute 2 counts as not upgraded there.
TEST_F(UpgradeTable, ChecksARemoval) {
  Record(12001, {{3, 4, 0, 0}});
  Record(12002, {{2, 1, 0, 0}});
  const struct {
    const char* name;
    INT mechro;
    int attribute, removalsLeft;
    UpgradeRemovalCheck check;
    int record;
  } cases[] = {
      {"an upgraded attribute", 12002, 2, 1, UPGRADEREMOVAL_CONFIRM, 1},
      {"no attribute", 12002, 0, 1, UPGRADEREMOVAL_NO_ATTRIBUTE, -1},
      {"no removals left", 12002, 2, 0, UPGRADEREMOVAL_NONE_LEFT, -1},
      {"an attribute without a step", 12001, 2, 1, UPGRADEREMOVAL_NOT_UPGRADED, -1},
      {"a mechro without a record", 12009, 2, 1, UPGRADEREMOVAL_NOT_UPGRADED, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int record = -1;
    EXPECT_EQ(CheckUpgradeRemoval(records_, c.mechro, c.attribute, c.removalsLeft, &record), c.check);
    EXPECT_EQ(record, c.record);
  }
}

// The two readings treat a level-0 step differently. The rows go on past it, so Booster shows 9;
// the total stops there, giving 17, with both HP steps and the unknown attribute 9 counted in.
TEST_F(UpgradeTable, ShowsRowLevelsAndTotals) {
  // Attribute 9 is no attribute; the later step of HP overwrites the earlier one.
  Record(12001, {{3, 2, 0, 0}, {1, 5, 0, 0}, {9, 4, 0, 0}, {3, 6, 0, 0}, {7, 0, 0, 0}, {2, 9, 0, 0}});
  // UpgradeRowLevels has to write every row, also those without a step: the array starts unset and
  // four rows are expected to be 0.
  int levels[kUpgradeAttributes];
  UpgradeRowLevels(records_.upgradeTable[0], levels);
  const int expected[kUpgradeAttributes] = {6, 9, 5, 0, 0, 0, 0};  // HP, Booster, Speed, ...
  for (int row = 0; row < kUpgradeAttributes; ++row) EXPECT_EQ(levels[row], expected[row]) << "row " << row;
  EXPECT_EQ(UpgradeTotalLevel(records_.upgradeTable[0]), 2 + 5 + 4 + 6);
}

TEST_F(UpgradeTable, MapsAttributesToRows) {
  const struct {
    int id, row;
    const char* name;
    const char* quoteKey;
    int markY;
  } cases[] = {
      {1, 2, "Speed", "Speedup", 124},       {2, 1, "Booster", "Boostup", 98},     {3, 0, "HP", "HPup", 72},
      {4, 3, "Critical", "Criticalup", 149}, {7, 6, "Fire Resist", "Fireup", 224},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const UpgradeAttribute* attribute = FindUpgradeAttribute(c.id);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->row, c.row);
    EXPECT_STREQ(attribute->name, c.name);
    EXPECT_STREQ(attribute->quoteKey, c.quoteKey);
    EXPECT_EQ(attribute->markX, 398);
    EXPECT_EQ(attribute->markY, c.markY);
    // Compares addresses: both lookups must hand out the same table entry, not equal copies.
    EXPECT_EQ(UpgradeAttributeOfRow(c.row), attribute);
  }
  for (int id : {0, 8, 9, 255, -1}) EXPECT_EQ(FindUpgradeAttribute(id), nullptr) << id;
  EXPECT_EQ(UpgradeAttributeOfRow(7), nullptr);
}

// The table is filled to its 18 records, so mechro 12018 lies at index 17. A count of 255 is held
// to 18 and still finds it; a count of 3 hides it, though the record is still in memory.
TEST_F(UpgradeTable, NeverLooksPastTheRecordsHeld) {
  for (int i = 0; i < FactoryRecords::kUpgradeRecords; ++i) Record(12001 + i, {{3, 1, 0, 0}});
  const INT last = 12000 + FactoryRecords::kUpgradeRecords;
  const struct {
    INT count;
    int held;
    int lastFound;
  } cases[] = {
      {255, 18, 17},  // a count beyond the table
      {18, 18, 17},
      {3, 3, -1},  // stale records behind the count are not seen
      {-4, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    records_.upgradeRecordCount = c.count;
    EXPECT_EQ(UpgradeRecordsHeld(records_), c.held);
    EXPECT_EQ(FindUpgradeRecord(records_, last), c.lastFound);
  }
}

// Each pair of percent signs becomes one in a single pass, so four leave two and a lone one stays.
// Nothing is formatted: %s and %d come through as text. The result is held to 127 characters.
TEST_F(UpgradeTable, ShowsTheQuoteTextAsItStands) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"Speed +5%%", "Speed +5%"}, {"%s and %d stay", "%s and %d stay"},           {"100%%%%", "100%%"},
      {"ends in %", "ends in %"},  {std::string(200, 'a'), std::string(127, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UpgradeQuoteText(c.text.c_str()), c.shown);
  }
}

}  // namespace
