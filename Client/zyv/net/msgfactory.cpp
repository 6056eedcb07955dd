// Messages of the bean factory: the mechros' upgrade table, the running upgrade, putting
// beans in, pausing, choosing and removing upgrades.
#include "net/gameclient.h"
#include "net/messages.h"
#include "net/netframework.h"
#include "net/shoprecords.h"
#include "net/wirereader.h"
#include "net/wirewriter.h"

namespace {

constexpr UINT kUpgradeTableHead = 1;

void SendBeans(NetFramework* framework, WORD id, INT mechro, BYTE attribute, WORD beans) {
  WireWriter message(id);
  message.Int(WireAt(BeansAddPayload, mechro), mechro).Byte(WireAt(BeansAddPayload, attribute), attribute);
  message.Word(WireAt(BeansAddPayload, beans), beans);
  framework->SendGame(message.Packet());
}

UpgradeStep ReadStep(const WireReader& reader, UINT at) {
  UpgradeStep step{};
  step.attribute = reader.Byte(at + WireAt(UpgradeStepEntry, attribute));
  step.stepByte = reader.Byte(at + WireAt(UpgradeStepEntry, stepByte));
  step.level = reader.Byte(at + WireAt(UpgradeStepEntry, level));
  step.stepValue = reader.Word(at + WireAt(UpgradeStepEntry, stepValue));
  step.stepCountA = reader.Word(at + WireAt(UpgradeStepEntry, stepCountA));
  step.stepCountB = reader.Word(at + WireAt(UpgradeStepEntry, stepCountB));
  return step;
}

}  // namespace

void GameClient::RegisterFactoryHandlers(MessageDispatch<GameClient>& handlers) {
  handlers.Register(MSG_UPGRADE_REMOVE, &GameClient::OnUpgradeRemove);
  handlers.Register(MSG_UPGRADE_STATE, &GameClient::OnUpgradeState);
  handlers.Register(MSG_UPGRADE_STEP_RESULT, &GameClient::OnUpgradeStepResult);
  handlers.Register(MSG_UPGRADE_TABLE, &GameClient::OnUpgradeTable);
}

// ---- builders ----

void GameClient::SendFactoryMsg8302(INT mechro, BYTE attribute) {
  WireWriter message(MSG_UPGRADE_REMOVE);
  message.Int(WireAt(UpgradeRemovePayload, playerId), ownRecord.user.playerId);
  message.Int(WireAt(UpgradeRemovePayload, mechro), mechro).Byte(WireAt(UpgradeRemovePayload, attribute), attribute);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendFactoryMsg9401(INT mechro, BYTE attribute, WORD beans) {
  SendBeans(m_pFramework, MSG_BEANS_ADD, mechro, attribute, beans);
}

void GameClient::SendFactoryMsg9402(INT mechro, BYTE attribute) {
  WireWriter message(MSG_UPGRADE_PAUSE);
  message.Int(0, mechro).Byte(4, attribute);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendFactoryMsg9403() {
  WireWriter message(MSG_FACTORY_REQ);
  message.Byte(0, 1);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendFactoryMsg9404(INT mechro, BYTE attribute, WORD beans) {
  SendBeans(m_pFramework, MSG_BEANS_ADD_NEW, mechro, attribute, beans);
}

void GameClient::SendFactoryMsg9406(INT mechro, BYTE level, BYTE attribute) {
  WireWriter message(MSG_UPGRADE_SELECT);
  message.Int(WireAt(UpgradeSelectPayload, mechro), mechro).Byte(WireAt(UpgradeSelectPayload, level), level);
  message.Byte(WireAt(UpgradeSelectPayload, attribute), attribute);
  m_pFramework->SendGame(message.Packet());
}

void GameClient::SendFactoryMsg9421() {
  WireWriter message(MSG_FACTORY_BUTTON);
  m_pFramework->SendGame(message.Packet());
}

// ---- handlers ----

void GameClient::OnUpgradeRemove(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  ownRecord.user.upgradeRemovals = reader.Int(WireAt(UpgradeRemovePayload, removalsLeft));
  INT mechro = reader.Int(WireAt(UpgradeRemovePayload, mechro));
  BYTE attribute = reader.Byte(WireAt(UpgradeRemovePayload, attribute));
  // Only the mechro's own record and a step it holds may change: no match changes nothing.
  for (INT r = 0; r < kUpgradeRecords; ++r) {
    MechroUpgradeRecord& record = upgradeTable[r];
    if (record.mechro != mechro) continue;
    for (INT s = 0; s < MechroUpgradeRecord::kSteps; ++s) {
      UpgradeStep& step = record.steps[s];
      if (step.attribute != attribute) continue;
      upgradeResult[0] = r;
      upgradeResult[1] = s;
      upgradeResult[2] = attribute;
      INT level = reader.Int(WireAt(UpgradeRemovePayload, newLevel));
      if (level == 0) {
        step = UpgradeStep{};
      } else {
        step.level = static_cast<BYTE>(level);
      }
      return;
    }
    return;
  }
}

void GameClient::OnUpgradeState(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  factoryState.mechro = reader.Int(WireAt(UpgradeStatePayload, mechro));
  factoryState.attribute = reader.Byte(WireAt(UpgradeStatePayload, attribute));
  factoryState.beansInserted = reader.Word(WireAt(UpgradeStatePayload, beansInserted));
  factoryState.stateValue = reader.Int(WireAt(UpgradeStatePayload, stateValue));
  factoryState.beansRequired = reader.Int(WireAt(UpgradeStatePayload, beansRequired));
  factoryState.stateByte = reader.Byte(WireAt(UpgradeStatePayload, stateByte));
  factoryState.mode = reader.Byte(WireAt(UpgradeStatePayload, mode));
}

void GameClient::OnUpgradeStepResult(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  factoryValues[0] = reader.Word(WireAt(UpgradeStepResultPayload, firstValue));
  factoryValues[1] = reader.Word(WireAt(UpgradeStepResultPayload, secondValue));
}

void GameClient::OnUpgradeTable(const BYTE* packet, UINT length) {
  WireReader reader(packet, length);
  INT count = reader.Byte(0);
  // The table holds 18 records: the first 18 entries are kept.
  if (count > kUpgradeRecords) count = kUpgradeRecords;
  for (INT r = 0; r < count; ++r) {
    UINT at = kUpgradeTableHead + static_cast<UINT>(r) * sizeof(UpgradeTableEntry);
    MechroUpgradeRecord& record = upgradeTable[r];
    record.mechro = reader.Int(at + WireAt(UpgradeTableEntry, mechro));
    record.mechroNumber = static_cast<BYTE>(MechroIndexOf(record.mechro));
    record.headValueA = reader.Word(at + WireAt(UpgradeTableEntry, headValueA));
    record.headValueB = reader.Word(at + WireAt(UpgradeTableEntry, headValueB));
    record.headValueC = reader.Word(at + WireAt(UpgradeTableEntry, headValueC));
    for (INT s = 0; s < MechroUpgradeRecord::kSteps; ++s) {
      record.steps[s] = ReadStep(reader, at + WireAt(UpgradeTableEntry, steps) + static_cast<UINT>(s) * sizeof(UpgradeStepEntry));
    }
  }
  upgradeRecordCount = count;
}
