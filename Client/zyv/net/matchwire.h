// Wire layouts of the match messages with more than a field or two: packed,
// little-endian, each tied to its message's size in net/messagelist.h. Handlers read
// them field by field through WireReader at these offsets (ZYV_AT).
#pragma once

#include <windows.h>

#include "net/lobbywire.h"
#include "net/messages.h"

#pragma pack(push, 1)

// MSG_PEER_STATE, both ways; the target is 0 when sent directly to a player.
struct PeerStatePayload {
  INT playerId;
  BYTE previousState;
  BYTE state;
  BYTE moveBits;
  BYTE flags;
  float x, y, z;
  INT targetId;
};
ZYV_SENT_RECORD(MSG_PEER_STATE, PeerStatePayload);
ZYV_RECEIVED_RECORD(MSG_PEER_STATE, PeerStatePayload);

// MSG_PEER_POSITION, both ways.
struct PeerPositionPayload {
  INT playerId;
  BYTE flags;
  BYTE state;
  float x, y, z;
  float heading;  // + pi
  float rotationX;
  float rotationZ;
  INT targetId;
};
ZYV_SENT_RECORD(MSG_PEER_POSITION, PeerPositionPayload);
ZYV_RECEIVED_RECORD(MSG_PEER_POSITION, PeerPositionPayload);

struct ShotPayload {
  INT playerId;
  BYTE unread4[4];
  float x, y, z;
  float pitch;
};
ZYV_RECEIVED_RECORD(MSG_SHOT, ShotPayload);

// MSG_FIRE, both ways: the six values of the rocket arm's launch and an int.
struct FirePayload {
  INT playerId;
  float values[6];  // the fifth carries the caller's value plus pi
  INT value;
};
ZYV_SENT_RECORD(MSG_FIRE, FirePayload);
ZYV_RECEIVED_RECORD(MSG_FIRE, FirePayload);

struct RocketHitPayload {
  INT playerId;
  INT value;
  BYTE armNumber;
  WORD secondValue;
  float x, y, z;
};
ZYV_SENT_RECORD(MSG_ROCKET_HIT, RocketHitPayload);
ZYV_RECEIVED_RECORD(MSG_ROCKET_HIT, RocketHitPayload);

// MSG_CUBE_IMPACT both ways, and MSG_CUBE_PUSH received.
struct CubeImpactPayload {
  INT ownerId;
  BYTE cubeKey;  // cube kind + 6
  WORD cubeId;
  float hit[3];
  float direction[3];
};
ZYV_SENT_RECORD(MSG_CUBE_IMPACT, CubeImpactPayload);
ZYV_RECEIVED_RECORD(MSG_CUBE_IMPACT, CubeImpactPayload);
ZYV_RECEIVED_RECORD(MSG_CUBE_PUSH, CubeImpactPayload);

struct CubePositionPayload {
  INT playerId;
  BYTE cubeKey;
  WORD cubeId;
  float x, y, z;
  BYTE value;
};
ZYV_SENT_RECORD(MSG_CUBE_POSITION, CubePositionPayload);
ZYV_RECEIVED_RECORD(MSG_CUBE_POSITION, CubePositionPayload);

struct StatePointPayload {
  BYTE value;
  float x, y, z;
};
ZYV_SENT_RECORD(MSG_STATE_POINT, StatePointPayload);

struct ItemCreatePayload {
  INT kind;
  INT id;
  float x, y, z;
};
ZYV_RECEIVED_RECORD(MSG_ITEM_CREATE, ItemCreatePayload);

struct ItemTakenPayload {
  INT kind;
  INT id;
  float x, y, z;
  BYTE unread20[2];
  INT takerId;
};
ZYV_RECEIVED_RECORD(MSG_ITEM_TAKEN, ItemTakenPayload);

struct ItemUsedPayload {
  BYTE unread0;
  INT playerId;
  INT kindPlusOne;
};
ZYV_RECEIVED_RECORD(MSG_ITEM_USED, ItemUsedPayload);

struct TutorialProgressPayload {
  BYTE lessonPlusOne;
  WORD value;
  float time;
  BYTE result;
};
ZYV_SENT_RECORD(MSG_TUTORIAL_PROGRESS, TutorialProgressPayload);

// MSG_TUTORIAL_RESULT: the head, then `count` bonus pairs.
struct TutorialResultHead {
  float secondTime;
  float firstTime;
  INT results[3];
  DWORD moneyLow;
  DWORD moneyHigh;
  BYTE count;
  BYTE unread29;
};
ZYV_RECEIVED_RECORD(MSG_TUTORIAL_RESULT, TutorialResultHead);

struct TutorialBonusEntry {
  INT value;
  float time;
};
ZYV_ITEM_RECORD(MSG_TUTORIAL_RESULT, TutorialBonusEntry);

// One weapon of a player's stats.
struct ArmEntry {
  INT code;  // 0 = empty
  BYTE kind;
  WORD valueA;
  WORD valueB;
  WORD valueC;
  BYTE valueD;
  WORD valueE;
  BYTE unread14[2];
};
ZYV_ITEM_RECORD(MSG_STATS, ArmEntry);

// MSG_STATS: one player's stats, then one ArmEntry per item-bar slot.
struct StatsHead {
  INT playerId;
  WORD statA;
  WORD hpMax;
  WORD bpMax;
  BYTE statC;
  BYTE statB;
  BYTE statD;
  BYTE statE;
};
ZYV_RECEIVED_RECORD(MSG_STATS, StatsHead);

// One player of MSG_STATS_UPDATE, after its count byte.
struct StatsUpdateEntry {
  StatsHead head;
  ArmEntry arms[5];
};
ZYV_ITEM_RECORD(MSG_STATS_UPDATE, StatsUpdateEntry);

// One player of the match results.
struct ResultEntry {
  INT playerId;
  BYTE resultValue;
  WORD score;
  BYTE beans;
  INT profileValue;
  DWORD moneyLow;
  DWORD moneyHigh;
  WORD valueA;
  WORD valueB;
  BYTE byte24;
  BYTE byte25;
  BYTE byte26;
};
ZYV_ITEM_RECORD(MSG_MATCH_RESULT, ResultEntry);
ZYV_ITEM_RECORD(MSG_TEAM_MATCH_RESULT, ResultEntry);

struct TeamResultHead {
  BYTE winningSide;
  WORD teamScoreA;
  WORD teamScoreB;
  BYTE count;
};
ZYV_RECEIVED_RECORD(MSG_TEAM_MATCH_RESULT, TeamResultHead);

struct EventInfoLongPayload {
  BYTE byte0;
  INT amount;
  BYTE line[10];
  BYTE byte15;
  BYTE byte16;
};
ZYV_RECEIVED_RECORD(MSG_EVENT_INFO_LONG, EventInfoLongPayload);

#pragma pack(pop)
