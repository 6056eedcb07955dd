// Wire layouts of the lobby and room messages: packed, little-endian on the wire, each
// tied to its message's size in net/messagelist.h. Handlers read them field by field
// through WireReader at these offsets (ZYV_AT), so a field the server did not send
// reads as 0.
#pragma once

#include <windows.h>

#include <cstddef>

#include "net/messages.h"

// The payload offset of a field of a wire record.
#define ZYV_AT(Record, field) static_cast<UINT>(offsetof(Record, field))

// Placed after the record of one entry of a counted list: checks it against the entry
// size the message list gives.
#define ZYV_ITEM_RECORD(id, Record)                                                                                   \
  static_assert(                                                                                                      \
      message::IndexOf(id) >= 0 && sizeof(Record) == static_cast<size_t>(message::kTable[message::IndexOf(id)].item), \
      #Record " is an entry of " #id)

// Mechro item codes start at 12000; the index wraps as 32-bit arithmetic does.
constexpr INT kMechroBase = 12000;
inline INT MechroIndexOf(INT code) {
  return static_cast<INT>(static_cast<DWORD>(code) - static_cast<DWORD>(kMechroBase));
}

#pragma pack(push, 1)

// MSG_ROOM_LIST: the head, then `count` RoomEntry records.
struct RoomListHead {
  BYTE gameKind;
  BYTE page;
  BYTE count;
};
ZYV_RECEIVED_RECORD(MSG_ROOM_LIST, RoomListHead);

// One room of MSG_ROOM_LIST.
struct RoomEntry {
  char title[25];
  INT number;
  BYTE players;
  BYTE state;  // 0 waiting, 1 playing
  BYTE roomMode;
  BYTE locked;  // 1 = password
  BYTE maxPlayers;
  BYTE gameKind;
  BYTE map;
};
ZYV_ITEM_RECORD(MSG_ROOM_LIST, RoomEntry);

struct RoomCreatePayload {
  char title[25];
  char password[9];  // all 0 for a room without one
  BYTE lobbyValueA;
  BYTE gameKind;  // 1 normal, 2 push
  BYTE roomMode;  // 1 each for himself, 2 teams
  BYTE option;
  BYTE maxPlayers;
  BYTE lobbyValueB;
};
ZYV_SENT_RECORD(MSG_ROOM_CREATE, RoomCreatePayload);

struct RoomEnterResultPayload {
  char title[25];
  BYTE unread25[9];
  BYTE isHost;
  INT roomNumber;
  BYTE unread39;
  BYTE roomValue2;
  BYTE roomMode;
  BYTE gameKind;
  BYTE mapIndex;
  BYTE unread44;
  BYTE result;  // 1 = created
  BYTE roomValue1;
};
ZYV_RECEIVED_RECORD(MSG_ROOM_ENTER_RESULT, RoomEnterResultPayload);

struct RoomJoinPayload {
  INT roomNumber;
  char password[9];
  BYTE joinValue;
};
ZYV_SENT_RECORD(MSG_ROOM_JOIN, RoomJoinPayload);

// MSG_ROOM_INFO: the head, then `memberCount` MemberEntry records.
struct RoomInfoHead {
  char title[25];
  INT roomNumber;
  BYTE gameKind;
  BYTE roomMode;
  BYTE mapIndex;
  BYTE memberCount;
  BYTE roomValue1;
  BYTE roomValue2;
  BYTE unread35;
};
ZYV_RECEIVED_RECORD(MSG_ROOM_INFO, RoomInfoHead);

// One player of MSG_ROOM_INFO.
struct MemberEntry {
  INT playerId;
  char nickname[21];
  BYTE ready;
  BYTE order;
  BYTE isHost;
  WORD status;
  BYTE team;
  BYTE observer;
  SHORT value16;
  BYTE lastByte;
};
ZYV_ITEM_RECORD(MSG_ROOM_INFO, MemberEntry);

// The first 31 bytes of an EquipmentBlock: all that MSG_ROOM_MEMBER carries of it.
struct EquipmentHead {
  INT playerId;
  BYTE chatTag;
  INT avatarCode;
  BYTE avatarValue;
  INT mechroCode;
  BYTE equipmentFlag;  // in MSG_MY_EQUIPMENT: 0 = only the chat tag is taken
  BYTE slotCount;      // item-bar slots of the mechro, at most 5
  INT helmetCode;
  BYTE helmetValue;
  INT bagCode;
  BYTE bagValue;
  INT gogglesCode;
  BYTE gogglesValue;
};
static_assert(sizeof(EquipmentHead) == 31, "EquipmentHead is 31 bytes");

// One item-bar slot of an EquipmentBlock.
struct EquipmentSlot {
  INT itemCode;
  BYTE iconPlusOne;
  BYTE slotFlag;
};

// One player's equipment.
struct EquipmentBlock {
  static constexpr int kSlots = 5;
  EquipmentHead head;
  EquipmentSlot slots[kSlots];
};
ZYV_RECEIVED_RECORD(MSG_MY_EQUIPMENT, EquipmentBlock);
#pragma pack(pop)

// A slot count as a server sends it, held to the five slots an equipment block carries.
inline INT EquipmentSlotCount(BYTE sent) {
  return sent < EquipmentBlock::kSlots ? sent : static_cast<INT>(EquipmentBlock::kSlots);
}

#pragma pack(push, 1)
ZYV_ITEM_RECORD(MSG_EQUIPMENT_LIST, EquipmentBlock);

// A member that joined the room.
struct RoomMemberPayload {
  char accountName[50];
  char nickname[21];
  BYTE unread71;
  BYTE ready;
  WORD status;
  BYTE team;
  BYTE skip;  // 1 = ignore the message
  SHORT value16;
  EquipmentHead equipment;
};
ZYV_RECEIVED_RECORD(MSG_ROOM_MEMBER, RoomMemberPayload);

struct ChatSentPayload {
  BYTE kind;
  BYTE chatTag;
  char text[161];
};
ZYV_SENT_RECORD(MSG_CHAT, ChatSentPayload);

struct ChatReceivedPayload {
  BYTE kind;
  BYTE value;
  char text[161];
  INT senderValue;
};
ZYV_RECEIVED_RECORD(MSG_CHAT, ChatReceivedPayload);

struct AvatarSelectPayload {
  char name[21];
  BYTE firstValue;
  BYTE unread22[4];
  WORD secondValue;
};
ZYV_SENT_RECORD(MSG_AVATAR_SELECT, AvatarSelectPayload);

struct AvatarResultPayload {
  BYTE unread0[4];
  BYTE avatarValue;
  char nickname[21];
};
ZYV_RECEIVED_RECORD(MSG_AVATAR_RESULT, AvatarResultPayload);

struct RoomChangedPayload {
  INT roomNumber;
  BYTE state;
  BYTE unread5;
  BYTE map;
  BYTE maxPlayers;
  BYTE players;
  BYTE gameKind;
};
ZYV_RECEIVED_RECORD(MSG_ROOM_CHANGED, RoomChangedPayload);

#pragma pack(pop)
