// The bean factory's messages: the mechros' upgrade table and upgrade counts, the running
// upgrade, putting beans in, pausing, choosing and removing upgrades. The protocol client
// owns the one object and hands it the messages it registers; the factory and the
// inventory read its records.
#pragma once

#include <windows.h>

#include "net/messagedispatch.h"
#include "net/messagefamily.h"
#include "net/shoprecords.h"

class GameClient;

class FactoryMessages : public MessageFamily<FactoryRecords> {
 public:
  using MessageFamily::MessageFamily;

  static void RegisterHandlers(MessageDispatch<GameClient>& handlers);

  void SendFactoryMsg8302(INT mechro, BYTE attribute);
  void SendFactoryMsg9401(INT mechro, BYTE attribute, WORD beans);
  void SendFactoryMsg9402(INT mechro, BYTE attribute);
  void SendFactoryMsg9403();
  void SendFactoryMsg9404(INT mechro, BYTE attribute, WORD beans);
  void SendFactoryMsg9406(INT mechro, BYTE level, BYTE attribute);
  void SendFactoryMsg9421();

 private:
  void OnUpgradeCounts(const BYTE* packet, UINT length);
  void OnUpgradeRemove(const BYTE* packet, UINT length);
  void OnUpgradeState(const BYTE* packet, UINT length);
  void OnUpgradeStepResult(const BYTE* packet, UINT length);
  void OnUpgradeTable(const BYTE* packet, UINT length);
};
