// The match's messages: its loading, start, run and end, and the tutorial. The own
// character's actions go out; the other players' actions and the server's decisions are
// decoded, kept in the family's records where the screens read them, and handed to the
// registered MatchSink. The protocol client owns the one object and hands it the
// messages it registers.
#pragma once

#include <windows.h>

#include "net/lobbyrecords.h"
#include "net/matchrecords.h"
#include "net/matchsender.h"
#include "net/messagedispatch.h"
#include "net/messagefamily.h"
#include "shell/widestring.h"

class GameClient;
class MatchSink;
class WireReader;

class MatchMessages final : public MessageFamily<MatchRecords>, public MatchSender {
 public:
  using MessageFamily::MessageFamily;

  static void RegisterHandlers(MessageDispatch<GameClient>& handlers);

  // ---- builders (those marked send only while matchRunning is 1) ----
  void SendMsg8031();
  void SendMsg8049(BYTE progress);
  void SendTutorialProgress(float time, BYTE result);
  void SendMsg9304(BYTE value);
  // The room's chat, which goes on through the match and its result: its last line as
  // the room family keeps it, and a line sent (the text is taken over).
  const RoomRecords& Chat() const;
  void SendChat(BYTE kind, WideString text);
  // What the match sends (net/matchsender.h).
  void BroadcastState(BYTE previousState, BYTE state, BYTE moveBits, BYTE flags, float x, float y, float z) override;
  void BroadcastPosition(const PoseRecord& pose) override;
  void SendMsg8042(float a, float b, float c, float d, float e, float last, INT value) override;
  void SendMsg8043(INT playerId, INT value, BYTE armNumber, WORD secondValue, float x, float y, float z) override;
  void SendCubeImpact(INT ownerId, BYTE cubeKey, WORD cubeId, float hitX, float hitY, float hitZ, float directionX,
                      float directionY, float directionZ) override;
  void SendCubePosition(BYTE cubeKey, WORD cubeId, float x, float y, float z, BYTE value) override;
  void SendMsg8048(BYTE state) override;
  void SendMsg8090(float x, float y, float z, BYTE value) override;
  void SendMsg8092(INT itemId, BYTE value) override;
  void SendMsg8094(INT value) override;
  void SendMsg8098() override;
  void SendMsg8100(BYTE value) override;
  void SendFlattened(WORD attackerId, WORD victimId, BYTE cause) override;
  void SendMsg8119(BYTE flag) override;
  void SendMsg8122(BYTE first, INT second) override;
  void SendMsg8139() override;
  void SendMsg8161(BYTE first, BYTE second) override;
  void SendMsg8191(INT teamOne, INT teamTwo) override;
  void SendMsg8193(BYTE flag) override;
  void SendMsg8201(BYTE state) override;

  // ---- the match ----
  // The match's rules for the decoded match messages, registered by the game screen
  // while its match lives and cleared (null) first when it closes.
  void SetMatchSink(MatchSink* sink) { m_pMatchSink = sink; }
  MatchSink* GetMatchSink() const { return m_pMatchSink; }

 private:
  // The two remote moves, the bulk of a match's traffic, check that the match runs
  // themselves; the other match handlers are registered through WhileMatchRuns.
  void OnPeerState(const BYTE* packet, UINT length);
  void OnPeerPosition(const BYTE* packet, UINT length);
  void OnShot(const BYTE* packet, UINT length);
  void OnCubePush(const BYTE* packet, UINT length);
  void OnKillLine(const BYTE* packet, UINT length);
  void OnFire(const BYTE* packet, UINT length);
  void OnRocketHit(const BYTE* packet, UINT length);
  void OnCubePosition(const BYTE* packet, UINT length);
  void OnLoadProgress(const BYTE* packet, UINT length);
  void OnItemCreate(const BYTE* packet, UINT length);
  void OnItemTaken(const BYTE* packet, UINT length);
  void OnItemUsed(const BYTE* packet, UINT length);
  void OnItemEnd(const BYTE* packet, UINT length);
  void OnArmChange(const BYTE* packet, UINT length);
  void OnArmSelect(const BYTE* packet, UINT length);
  void OnMatchResult(const BYTE* packet, UINT length);
  void OnTeamMatchResult(const BYTE* packet, UINT length);
  void OnTime(const BYTE* packet, UINT length);
  void OnFlattened(const BYTE* packet, UINT length);
  void OnResultValues(const BYTE* packet, UINT length);
  void OnRadarAlert(const BYTE* packet, UINT length);
  void OnScale(const BYTE* packet, UINT length);
  void OnHp(const BYTE* packet, UINT length);
  void OnPlayerFlagOff(const BYTE* packet, UINT length);
  void OnBombChain(const BYTE* packet, UINT length);
  void OnDisguiseEnd(const BYTE* packet, UINT length);
  void OnTutorialStart(const BYTE* packet, UINT length);
  void OnTutorialResult(const BYTE* packet, UINT length);
  void OnStats(const BYTE* packet, UINT length);
  void OnFreeze(const BYTE* packet, UINT length);
  void OnStatus(const BYTE* packet, UINT length);
  void OnEventObject(const BYTE* packet, UINT length);
  void OnMatchValues(const BYTE* packet, UINT length);
  void OnCountersB(const BYTE* packet, UINT length);
  void OnCountersA(const BYTE* packet, UINT length);
  void OnTeamCounters(const BYTE* packet, UINT length);
  void OnZoom(const BYTE* packet, UINT length);
  void OnStatsUpdate(const BYTE* packet, UINT length);
  void OnAmmo(const BYTE* packet, UINT length);
  void OnSpecialState(const BYTE* packet, UINT length);
  void OnSpecialGauge(const BYTE* packet, UINT length);
  void OnEventTable(const BYTE* packet, UINT length);
  void OnEventInfo(const BYTE* packet, UINT length);
  void OnEventInfoLong(const BYTE* packet, UINT length);

  // Runs the match handler only while matchRunning is 1.
  template <void (MatchMessages::*Handler)(const BYTE*, UINT)>
  void WhileMatchRuns(const BYTE* packet, UINT length);
  // Match steps.
  void TakeResults(const WireReader& reader, UINT first, UINT count, bool team);
  void TakeResultEntry(UserRecord* user, const WireReader& reader, UINT at, bool team);
  // The stats of one player at `at` (a StatsHead and its ArmEntry records, of which
  // `armsSent` arrived); `update` for MSG_STATS_UPDATE.
  void TakeStats(const WireReader& reader, UINT at, UINT armsSent, bool update);
  static StatsRecord ReadStats(const WireReader& reader, UINT at, UINT armsSent);
  static void TakeProfileStats(UserProfile* profile, const StatsRecord& stats, UINT armsSent, bool update);
  void SendOwnFlag(WORD id, BYTE flag);

  MatchSink* m_pMatchSink = nullptr;
};
