/*
 * Builds the bean factory's requests and stores its replies. RegisterHandlers ties the received
 * ids to the private handlers through kFactoryHandler, and each handler decodes its packet with a
 * WireReader into m_Records; the upgrade counts and removals also go to the session's own user
 * record. The senders write a packet, pass it to SendGame and store nothing, so the records change
 * when a message arrives. The handlers for a removal, a step result and the table also set an
 * arrival mark, which nothing here clears.
 */
#include "net/msgfactory.h"

#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/shoprecords.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

// Bytes before the first table entry, the count byte alone: entry 2 starts at 1 + 2 *
// sizeof(UpgradeTableEntry).
constexpr UINT kUpgradeTableHead = 1;

// Shared by SendFactoryMsg9401 and SendFactoryMsg9404, whose messages have the same payload layout
// and differ in the id alone.
void SendBeans(NetFramework* framework, WORD id, INT mechro, BYTE attribute, WORD beans) {
  WireWriter message(id);
  message.Int(ZYV_AT(BeansAddPayload, mechro), mechro).Byte(ZYV_AT(BeansAddPayload, attribute), attribute);
  message.Word(ZYV_AT(BeansAddPayload, beans), beans);
  framework->SendGame(message.Packet());
}

// `at` is the step's own offset from the start of the payload, so the caller adds up the table
// head, the entry and the step before calling.
UpgradeStep ReadStep(const WireReader& reader, UINT at) {
  UpgradeStep step{};
  step.attribute = reader.Byte(at + ZYV_AT(UpgradeStepEntry, attribute));
  step.stepByte = reader.Byte(at + ZYV_AT(UpgradeStepEntry, stepByte));
  step.level = reader.Byte(at + ZYV_AT(UpgradeStepEntry, level));
  step.stepValue = reader.Word(at + ZYV_AT(UpgradeStepEntry, stepValue));
  step.stepCountA = reader.Word(at + ZYV_AT(UpgradeStepEntry, stepCountA));
  step.stepCountB = reader.Word(at + ZYV_AT(UpgradeStepEntry, stepCountB));
  return step;
}

// Makes the dispatch entry for one member handler at compile time. RegisterHandlers is a member,
// so it may name the private handlers as arguments here.
template <void (FactoryMessages::*Handler)(const BYTE*, UINT)>
constexpr MessageDispatch<GameClient>::Handler kFactoryHandler =
    &GameClient::HandleInFamily<FactoryMessages, &GameClient::Factory, Handler>;

}  // namespace

void FactoryMessages::RegisterHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_UPGRADE_COUNTS, kFactoryHandler<&FactoryMessages::OnUpgradeCounts>);
  handlers.Register(MSG_UPGRADE_REMOVE, kFactoryHandler<&FactoryMessages::OnUpgradeRemove>);
  handlers.Register(MSG_UPGRADE_STATE, kFactoryHandler<&FactoryMessages::OnUpgradeState>);
  handlers.Register(MSG_UPGRADE_STEP_RESULT, kFactoryHandler<&FactoryMessages::OnUpgradeStepResult>);
  handlers.Register(MSG_UPGRADE_TABLE, kFactoryHandler<&FactoryMessages::OnUpgradeTable>);
}

// ---- builders ----

void FactoryMessages::SendFactoryMsg8302(INT mechro, BYTE attribute) {
  WireWriter message(MSG_UPGRADE_REMOVE);
  // The reply comes back under this same id and layout, and OnUpgradeRemove reads it; nothing is
  // removed from the table here.
  message.Int(ZYV_AT(UpgradeRemovePayload, playerId), m_pClient->Session().ownRecord.user.playerId);
  message.Int(ZYV_AT(UpgradeRemovePayload, mechro), mechro).Byte(ZYV_AT(UpgradeRemovePayload, attribute), attribute);
  m_pFramework->SendGame(message.Packet());
}

void FactoryMessages::SendFactoryMsg9401(INT mechro, BYTE attribute, WORD beans) {
  SendBeans(m_pFramework, MSG_BEANS_ADD, mechro, attribute, beans);
}

// The offsets are literal: the mechro takes bytes 0 to 3 and the attribute follows at 4.
void FactoryMessages::SendFactoryMsg9402(INT mechro, BYTE attribute) {
  WireWriter message(MSG_UPGRADE_PAUSE);
  message.Int(0, mechro).Byte(4, attribute);
  m_pFramework->SendGame(message.Packet());
}

void FactoryMessages::SendFactoryMsg9403() {
  WireWriter message(MSG_FACTORY_REQ);
  message.Byte(0, 1);
  m_pFramework->SendGame(message.Packet());
}

void FactoryMessages::SendFactoryMsg9404(INT mechro, BYTE attribute, WORD beans) {
  SendBeans(m_pFramework, MSG_BEANS_ADD_NEW, mechro, attribute, beans);
}

// The level comes before the attribute here and both are BYTE, so swapped arguments would compile
// without a word.
void FactoryMessages::SendFactoryMsg9406(INT mechro, BYTE level, BYTE attribute) {
  WireWriter message(MSG_UPGRADE_SELECT);
  message.Int(ZYV_AT(UpgradeSelectPayload, mechro), mechro).Byte(ZYV_AT(UpgradeSelectPayload, level), level);
  message.Byte(ZYV_AT(UpgradeSelectPayload, attribute), attribute);
  m_pFramework->SendGame(message.Packet());
}

void FactoryMessages::SendFactoryMsg9421() {
  WireWriter message(MSG_FACTORY_BUTTON);
  m_pFramework->SendGame(message.Packet());
}

// ---- handlers ----

void FactoryMessages::OnUpgradeCounts(const BYTE* packet, UINT length) {
  // The first byte says which count the INT behind it replaces: 1 the upgrades per mechro, 2 the
  // removals. Another kind is stored but changes neither count. The kind stays set until
  // InventoryMessages::TakeUpgradeCounts takes it.
  WireReader reader(packet, length);
  m_Records.upgradeCountKind = reader.Byte(0);
  UserRecord& own = m_pClient->Session().ownRecord.user;
  if (m_Records.upgradeCountKind == 1) own.upgradesPerMechro = reader.Int(1);
  if (m_Records.upgradeCountKind == 2) own.upgradeRemovals = reader.Int(1);
}

void FactoryMessages::OnUpgradeRemove(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  FactoryRecords& records = m_Records;
  records.upgradeRemoveArrived = 1;
  // Stored before the search, as is the arrival mark, so both hold even when no record or step
  // matches.
  m_pClient->Session().ownRecord.user.upgradeRemovals = reader.Int(ZYV_AT(UpgradeRemovePayload, removalsLeft));
  INT mechro = reader.Int(ZYV_AT(UpgradeRemovePayload, mechro));
  BYTE attribute = reader.Byte(ZYV_AT(UpgradeRemovePayload, attribute));
  // Only the mechro's own record and a step it holds may change: no match changes nothing.
  for (INT r = 0; r < FactoryRecords::kUpgradeRecords; ++r) {
    MechroUpgradeRecord& record = records.upgradeTable[r];
    if (record.mechro != mechro) continue;
    for (INT s = 0; s < MechroUpgradeRecord::kSteps; ++s) {
      UpgradeStep& step = record.steps[s];
      if (step.attribute != attribute) continue;
      // Where the change happened: the record's position, the step's position and the attribute.
      // Without a match the earlier values stay.
      records.upgradeResult[0] = r;
      records.upgradeResult[1] = s;
      records.upgradeResult[2] = attribute;
      INT level = reader.Int(ZYV_AT(UpgradeRemovePayload, newLevel));
      // Level 0 puts the whole step back to its default values; another level, say 3, replaces the
      // level and leaves the step's values and counts alone.
      if (level == 0) {
        step = UpgradeStep{};
      } else {
        step.level = static_cast<BYTE>(level);
      }
      return;
    }
    // The first record with this mechro decides: when it lacks the attribute, the records behind
    // it are not searched.
    return;
  }
}

// Overwrites the running upgrade's state in place and sets no arrival mark, unlike the removal,
// the step result and the table.
void FactoryMessages::OnUpgradeState(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  FactoryState& factoryState = m_Records.factoryState;
  factoryState.mechro = reader.Int(ZYV_AT(UpgradeStatePayload, mechro));
  factoryState.attribute = reader.Byte(ZYV_AT(UpgradeStatePayload, attribute));
  factoryState.beansInserted = reader.Word(ZYV_AT(UpgradeStatePayload, beansInserted));
  factoryState.stateValue = reader.Int(ZYV_AT(UpgradeStatePayload, stateValue));
  factoryState.beansRequired = reader.Int(ZYV_AT(UpgradeStatePayload, beansRequired));
  factoryState.stateByte = reader.Byte(ZYV_AT(UpgradeStatePayload, stateByte));
  factoryState.mode = reader.Byte(ZYV_AT(UpgradeStatePayload, mode));
}

void FactoryMessages::OnUpgradeStepResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  m_Records.factoryValues[0] = reader.Word(ZYV_AT(UpgradeStepResultPayload, firstValue));
  m_Records.factoryValues[1] = reader.Word(ZYV_AT(UpgradeStepResultPayload, secondValue));
  m_Records.upgradeQuoteArrived = 1;
}

void FactoryMessages::OnUpgradeTable(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  FactoryRecords& records = m_Records;
  INT count = reader.Byte(0);
  // The table holds 18 records: the first 18 entries are kept.
  if (count > FactoryRecords::kUpgradeRecords) count = FactoryRecords::kUpgradeRecords;
  for (INT r = 0; r < count; ++r) {
    UINT at = kUpgradeTableHead + static_cast<UINT>(r) * sizeof(UpgradeTableEntry);
    MechroUpgradeRecord& record = records.upgradeTable[r];
    record.mechro = reader.Int(at + ZYV_AT(UpgradeTableEntry, mechro));
    // Derived from the code just read, not sent in the entry.
    record.mechroNumber = static_cast<BYTE>(MechroIndexOf(record.mechro));
    record.headValueA = reader.Word(at + ZYV_AT(UpgradeTableEntry, headValueA));
    record.headValueB = reader.Word(at + ZYV_AT(UpgradeTableEntry, headValueB));
    record.headValueC = reader.Word(at + ZYV_AT(UpgradeTableEntry, headValueC));
    // An entry has no step count of its own: all kSteps steps are read each time.
    for (INT s = 0; s < MechroUpgradeRecord::kSteps; ++s) {
      record.steps[s] =
          ReadStep(reader, at + ZYV_AT(UpgradeTableEntry, steps) + static_cast<UINT>(s) * sizeof(UpgradeStepEntry));
    }
  }
  // The count after the cut, so a sent 20 is stored as 18. Records past it are not rewritten by
  // this message, so readers of the table must stop at this count.
  records.upgradeRecordCount = count;
  records.upgradeTableArrived = 1;
}
