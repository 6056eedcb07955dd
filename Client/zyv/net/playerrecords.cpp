/*
 * Sets up the player records, finds members by id and fills fixed text fields. Each constructor
 * zeroes its own plain fields and leaves nested records to their constructors.
 */
#include "net/playerrecords.h"

#include <cstring>
#include <type_traits>

#include "shell/bytetext.h"

// Records with lists are not plain bytes: only the fixed fields before the lists are
// zeroed in one go.
static_assert(std::is_standard_layout<UserProfile>::value, "profile fields stay in their order");
static_assert(std::is_trivially_copyable<RoomPart>::value, "the room part is plain values");

// Stops at listA: the vectors are already constructed here, and zeroing must not overwrite them.
UserProfile::UserProfile() { memset(static_cast<void*>(this), 0, offsetof(UserProfile, listA)); }

void UserProfile::FreeLists() {
  // Swapping with an empty temporary releases the storage too, which clear() need not do.
  std::vector<ItemSlotEntry>().swap(itemSlots);
  std::vector<WORD>().swap(listB);
  std::vector<WORD>().swap(listA);
}

UserRecord::UserRecord() {
  memset(static_cast<void*>(this), 0, offsetof(UserRecord, profile));
  lastByte = 0;
}

MemberRecord::MemberRecord() { ClearRoom(); }

void MemberRecord::ClearRoom() { memset(&room, 0, sizeof(room)); }

std::vector<size_t> FindMembers(const MemberList& members, INT playerId) {
  std::vector<size_t> found;
  for (size_t i = 0; i < members.size(); ++i) {
    if (members[i].user.playerId == playerId) found.push_back(i);
  }
  return found;
}

void CopyField(char* field, const char* text, size_t width) {
  if (field == nullptr || width == 0) return;
  memset(field, 0, width);
  if (text == nullptr) return;
  // With width 21, a two-byte character starting at the 20th byte is left out whole.
  memcpy(field, text, WholeCharacterBytes(text, width - 1));
}
