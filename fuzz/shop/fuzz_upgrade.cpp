// The bean factory's reading of what the server sends: any upgrade table (any count, any
// steps), any process report, any quote and any typed text give levels, pages, quotes,
// checks, a bar and a countdown within their bounds: no record past the table's 18, no
// count below 0 or wrapped, no beans sent beyond what the process needs.
#include <cstdint>
#include <cstring>
#include <string>

#include "shop/upgradeprocess.h"
#include "shop/upgradetable.h"

namespace {

// Byte 1 of a step is skipped: the attribute is at 0, the level at 2 and three 16-bit values at 3,
// 5 and 7.
const size_t kStepBytes = 9;
// Covers the fixed fields read at offsets 0 to 23; the table records start right after them.
const size_t kHeadBytes = 24;

template <typename T>
T Read(const uint8_t* at) {
  // Copied rather than cast, since the offsets used (1, 6, 19) are not aligned for the type.
  T value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// The table as the client keeps it: the count as sent, records filled from the bytes.
void FillTable(FactoryRecords* factory, const uint8_t* data, size_t size, size_t* at) {
  // Stored unclamped, so a count of 255 can stand over a table of 18 records; UpgradeRecordsHeld
  // has to bound it.
  factory->upgradeRecordCount = data[0];
  for (int r = 0; r < FactoryRecords::kUpgradeRecords; ++r) {
    MechroUpgradeRecord& record = factory->upgradeTable[r];
    // Input that ends early leaves the remaining records as the constructor made them, while the
    // count still stands.
    if (*at + 4 > size) return;
    // Only six codes, 12001 to 12006, are possible, so duplicates occur: byte 7 gives 12002 and
    // number 2.
    record.mechro = 12001 + data[*at] % 6;
    record.mechroNumber = static_cast<BYTE>(record.mechro - 12000);
    *at += 4;
    for (UpgradeStep& step : record.steps) {
      if (*at + kStepBytes > size) return;
      step.attribute = data[*at] % 10;
      step.level = data[*at + 2] % 12;
      step.stepValue = Read<uint16_t>(data + *at + 3);
      step.stepCountA = Read<uint16_t>(data + *at + 5);
      step.stepCountB = Read<uint16_t>(data + *at + 7);
      *at += kStepBytes;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeadBytes) return 0;
  FactoryState state = {};
  state.mechro = Read<INT>(data + 1);
  state.attribute = data[5];
  state.beansInserted = Read<INT>(data + 6);
  state.stateValue = Read<INT>(data + 10);
  state.beansRequired = Read<INT>(data + 14);
  state.mode = data[18];
  const DWORD quoted = Read<uint16_t>(data + 19);
  const int attribute = data[21] % 9;
  // Signed, so byte 255 tests a limit of -1.
  const int limit = static_cast<int8_t>(data[22]);
  const float dt = static_cast<float>(data[23]) / 100.0f;

  FactoryRecords* factory = new FactoryRecords();
  size_t at = kHeadBytes;
  FillTable(factory, data, size, &at);
  const int held = UpgradeRecordsHeld(*factory);
  Check(held >= 0 && held <= FactoryRecords::kUpgradeRecords);
  for (int page = 0; page < 6; ++page) {
    const UpgradePage shown = UpgradePageRecords(page, held);
    // A page beyond the held records must be an empty range; only then may its end exceed the held
    // count.
    Check(shown.first <= shown.end && (shown.end <= held || shown.first == shown.end));
    UpgradeHasNextPage(page, held);
  }
  for (int i = 0; i < held; ++i) {
    const INT mechro = factory->upgradeTable[i].mechro;
    int levels[kUpgradeAttributes];
    UpgradeRowLevels(factory->upgradeTable[i], levels);
    UpgradeTotalLevel(factory->upgradeTable[i]);
    // With duplicate codes the search may return an earlier record, but not a later one.
    Check(FindUpgradeRecord(*factory, mechro) <= i);
    UpgradeQuoteLevel(*factory, mechro, attribute);
    const UpgradeQuote quote = ReadUpgradeQuote(*factory, mechro, attribute, quoted);
    // The quoted value has 16 bits, so a larger result would betray an unsigned subtraction that
    // wrapped.
    Check(quote.beansNeeded <= 0xFFFFu);
    CheckUpgradeSetup(*factory, mechro, attribute, limit);
    // Starts invalid, so a confirmed removal that leaves it unset fails the check below.
    int record = -1;
    if (CheckUpgradeRemoval(*factory, mechro, attribute, limit, &record) == UPGRADEREMOVAL_CONFIRM)
      Check(record >= 0 && record < held);
  }

  // Taken before the countdown changes the state; a count that wrapped below 0 would show up as
  // larger than these.
  const DWORD before_beans = UpgradeBeans(state), before_left = UpgradeRemainingSeconds(state);
  ClassifyUpgrade(state);
  const float progress = UpgradeProgress(UpgradeTotalSeconds(state), before_left);
  Check(progress >= 0.0f && progress <= 1.0f);
  float x = 0;
  BeanMarkX(state, &x);
  const DWORD needed = UpgradeBeansNeeded(state);
  Check(needed <= before_left);
  float clock = 0.99f;
  const UpgradeTick tick = AdvanceUpgradeCountdown(&state, &clock, dt);
  Check(UpgradeBeans(state) <= before_beans && UpgradeRemainingSeconds(state) <= before_left);
  Check(tick.nTimerEndSends <= 2);

  std::string typed(reinterpret_cast<const char*>(data + kHeadBytes), size - kHeadBytes);
  // The table bytes serve again as typed text, which c_str() ends at the first zero byte.
  const BeanLoad load = DecideBeanLoad(ReadTypedBeans(typed.c_str()), quoted, false, state);
  // The need is computed anew because the countdown may have changed the state since `needed` was
  // taken.
  Check(load.beans <= UpgradeBeansNeeded(state) || load.action == BEANLOAD_ADD_TO_SETUP);
  Check(UpgradeQuoteText(typed.c_str()).size() <= 127);
  delete factory;
  return 0;
}
