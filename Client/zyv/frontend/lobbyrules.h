// The lobby's rules that need no device: what a room row shows, the page digits, what a
// double click on a row does, whether an invitation pops up, the quick buttons' lock,
// the user list the messenger server sends, and the lobby chat's typed commands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "net/playerrecords.h"
#include "shell/widestring.h"

// The bytes of a room name on the wire and in the create dialog's saved name.
const size_t kRoomNameBytes = 24;
// The fonts of the application's regular list a chat line may name.
const int kChatFonts = 5;

// What a filled row shows: text-table keys of section "Lobby" (an empty key shows
// nothing) and the literal texts.
struct RoomRowTexts {
  std::string typeKey;
  std::string mapKey;
  std::string mapLiteral;  // shown when mapKey is empty
  std::string players;
  std::string stateKey;
};

// The texts of a row in state 1 to 3.
RoomRowTexts RoomRowTextsFor(int mode, int kind, int players, int maxPlayers, int state, int map);

// The hundreds, tens and units of the shown page number (page + 1, modulo 1000).
void PageDigits(int page, int digits[3]);

enum class JoinAction { kRoomInfo, kRoomNumber, kSend, kAskPassword, kPlaying, kFull };

// What a double click on `row` does with the list as the client holds it now. A row
// is taken only when the list has an entry there of the shown kind: rows of the other
// kind keep their old texts, and the list may be shorter than the page.
JoinAction DecideJoin(const std::vector<RoomRecord>& rooms, int row, int kindTab);

// Whether a pending invitation opens the pop-up now.
struct InvitationView {
  int inviteKind;
  int lastRoomKind;
  bool createDialogOpen;
  bool friendListEmpty;
  bool refuseInvites;
  bool inviterIsFriend;
};
bool ShowsInvitation(const InvitationView& view);

// The names of the messenger server's user list: length bytes each followed by that
// many bytes, ended by a zero length. At most `count` names are taken, every read stays
// inside the `size` bytes, and a length running past the end ends the list.
std::vector<std::string> UserListNames(const char* buffer, size_t size, int count);
// "Users: N" and one line per name.
WideString UserListText(int count, const std::vector<std::string>& names);

// A font index from a server, inside the chat font list (the default otherwise).
int ChatFontIndex(int index);

// A room name in at most 24 bytes, never cut inside a double-byte character.
std::string RoomNameBytes(const std::string& name);

// What a line typed into the lobby chat is.
enum class ChatCommand { kNone, kPatchDate, kNotice, kPlain };
ChatCommand ClassifyChatLine(const WideString& line);
// The text a notice line sends: the first 8 characters of `prefix`, then the line after
// its six-character command.
WideString NoticeLineText(const WideString& line, const WideString& prefix);
