// What the servers tell the game about the player, the room, its members, the room list
// and the friends. The message handlers fill these records; the screens and the match
// read them directly. Texts are zero-terminated CP949 in fixed fields whose last byte is
// always 0; integers are 32-bit unless a width is given.
#pragma once

#include <windows.h>

#include <vector>

// One weapon entry of a profile, filled by the stats messages.
struct ArmInfo {
  INT code;
  INT kind;
  INT valueA;
  INT valueB;
  INT valueC;
  INT valueD;
  INT valueE;
  INT unused;
};

// One slot of the item bar.
struct ItemSlotEntry {
  INT code;  // item code, 0 = empty
  INT icon;  // icon number (the wire carries icon + 1)
  INT flag;
};

// The profile of one player: nickname, equipment, abilities, weapons and item slots.
// Copies are deep: every list is copied element by element.
struct UserProfile {
  static constexpr int kArmCount = 5;

  UserProfile();

  // Releases the lists and leaves each one empty.
  void FreeLists();

  char nickname[21];
  char unnamed21[11];
  INT unnamedValues[3];
  INT mechroCode;
  INT mechroIndex;  // mechro item code - 12000
  INT slotCount;
  INT avatarCode;
  INT avatarValue;
  INT helmetCode;
  INT helmetValue;
  INT bagCode;
  INT bagValue;
  INT gogglesCode;
  INT gogglesValue;
  INT statsPlayerId;
  INT statA;
  INT hpMax;
  INT bpMax;
  INT statB;
  INT statC;
  INT statD;
  INT statE;
  ArmInfo arms[kArmCount];
  std::vector<WORD> listA;
  std::vector<WORD> listB;
  std::vector<ItemSlotEntry> itemSlots;
};

// The server's view of one player.
struct UserRecord {
  UserRecord();
  // Copies the fixed fields and the profile (lists included).
  void Assign(const UserRecord& other) { *this = other; }

  char accountName[50];
  BYTE unnamed50[2];
  char unnamed52[21];
  char unnamed73[11];
  char gameServerAddress[21];  // own record: the current game server
  char unnamed105[11];
  INT gameServerPort;
  INT userInfoValue;
  INT beans;
  INT upgradesPerMechro;
  INT upgradeRemovals;
  INT results1[3];
  INT resultValue;
  INT status;
  INT money2;
  INT profileValue;
  INT results2[6];
  INT roomListKind;
  INT results3[5];
  INT value16;
  INT unnamedValue;
  INT order;
  LONGLONG money3;
  LONGLONG money1;
  INT ready;
  float floats[9];
  INT team;
  INT playerId;  // the key of every lookup
  INT unnamedAfterId;
  INT recordValueA;
  INT recordValueB;
  INT unnamedAfterValues;
  UserProfile profile;
  BYTE lastByte;
};

// The room part of a member record: for the own record the current room; for other
// members only isHost is used.
struct RoomPart {
  char roomTitle[25];
  BYTE unnamed25[3];
  char creatorName[21];  // own record only: the own account name when it created the room
  BYTE unnamed49[15];
  INT roomNumber;
  INT gameKind;  // 1 normal, 2 push
  INT roomMode;  // 1 each player for himself, 2 teams
  INT mapIndex;
  INT roomValue1;
  INT roomValue2;
  INT isHost;  // 1 for the room's master
  INT memberCount;
};

// One player of a room: the room part followed by the player's record.
struct MemberRecord {
  MemberRecord();
  // Copies the room part unchanged, then the record.
  void Assign(const MemberRecord& other) { *this = other; }
  // Clears the whole room part.
  void ClearRoom();

  RoomPart room;
  UserRecord user;
};

// One row of the lobby's room list.
struct RoomRecord {
  char title[25];
  INT locked;  // 1 = password
  INT number;
  INT map;
  INT players;
  INT state;  // 1 waiting, 2 playing, 3 full, 0 otherwise
  INT mode;
  INT kind;
  INT maxPlayers;
};

// One friend of the messenger.
struct FriendRecord {
  char name[21];
  char serverAddress[21];  // dotted address of the game server the friend is on
  INT status;
  INT flag;
  INT roomNumber;
  INT value;
  INT serverPort;
};

// A queued messenger note.
struct NoteRecord {
  char name[21];
  char text[129];
  INT unused;
};

// The answer to a user search, as the messenger's information panel shows it.
struct UserInfo {
  INT infoValueA;  // sent back in the friend-add message
  INT infoValueB;
  char name[21];
  INT infoByte50;
  INT grade;
  INT infoValue59;
  INT infoValue67;
  INT infoValue71;
  INT infoValue75;
  INT infoByte79;
  INT infoValue80;
  INT infoByte84;
  char text[21];
  INT infoValue106;
};

// Members of the current room other than the player, in the order announced.
using MemberList = std::vector<MemberRecord>;

// Positions of every member whose player id is `playerId` (the list holds one record per
// id, but every match is updated).
std::vector<size_t> FindMembers(const MemberList& members, INT playerId);

// Copies a zero-terminated text into a fixed field of `width` bytes: at most width - 1
// bytes ending on a whole character, the rest zeroed. A null text empties the field.
void CopyField(char* field, const char* text, size_t width);
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  CopyField(field, text, N);
}
