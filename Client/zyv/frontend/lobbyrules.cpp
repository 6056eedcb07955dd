/*
 * Turns plain values the lobby holds into what it shows or does, touching no control and sending
 * nothing. Room records become row texts and the answer to a double click, and typed lines are
 * classified before NoticeLineText strips the command. The functions keep no state between calls,
 * so each result depends on the arguments alone.
 */
#include "frontend/lobbyrules.h"

#include <cstdio>

#include "frontend/messengertext.h"

namespace {

const WCHAR kPatchCommand[] = u"/gox@";
const WCHAR kNoticeCommand[] = u"/phu@ ";
// Counts the command's closing space, so a line without that space is plain chat.
const DWORD kNoticeCommandLength = 6;
const DWORD kNoticePrefixLength = 8;
const int kNormal = 1, kPush = 2;

std::string MapKey(int n) { return "MapName" + std::to_string(n); }

// Reads `length` units without looking for a terminator, so the caller must check the length of
// `text` first, as ClassifyChatLine does.
bool SameUnits(const WCHAR* text, const WCHAR* command, DWORD length) {
  for (DWORD i = 0; i < length; ++i)
    if (text[i] != command[i]) return false;
  return true;
}

}  // namespace

RoomRowTexts RoomRowTextsFor(int mode, int kind, int players, int maxPlayers, int state, int map) {
  RoomRowTexts texts;
  if (mode == 1) texts.typeKey = kind == kPush ? "Type2" : kind == kNormal ? "Type1" : "";
  if (mode == 2) texts.typeKey = kind == kPush ? "Type4" : kind == kNormal ? "Type3" : "";
  if (kind == kNormal) {
    if (map >= 1 && map <= 15)
      texts.mapKey = MapKey(map);
    else
      texts.mapLiteral = "? ? ?";
  } else if (kind == kPush) {
    // Push rooms number their maps from 1 on their own: map 2 reads entry 1, which is 16, and
    // shows "MapName16". A map outside 1 to 4 leaves both map texts empty.
    static const int kPushMaps[4] = {1, 16, 17, 18};
    if (map >= 1 && map <= 4) texts.mapKey = MapKey(kPushMaps[map - 1]);
  }
  // One plausible value is enough to show both as given; with 0 players and a limit of 0 the row
  // shows "1 / 8".
  const bool counted = (maxPlayers >= 1 && maxPlayers <= 8) || (players >= 2 && players <= 8);
  char line[32];
  snprintf(line, sizeof(line), "%d / %d", counted ? players : 1, counted ? maxPlayers : 8);
  texts.players = line;
  static const char* const kStates[4] = {"", "Waitting", "Playing", "Full"};
  if (state >= 1 && state <= 3) texts.stateKey = kStates[state];
  return texts;
}

// Page 41 is shown as 42 and gives 0, 4, 2.
void PageDigits(int page, int digits[3]) {
  const int shown = page + 1;
  digits[0] = (shown / 100) % 10;
  digits[1] = (shown / 10) % 10;
  digits[2] = shown % 10;
  // The remainder of a negative number is negative in C++, so -4 becomes 6 and each digit stays
  // within 0 to 9.
  for (int i = 0; i < 3; ++i)
    if (digits[i] < 0) digits[i] += 10;
}

JoinAction DecideJoin(const std::vector<RoomRecord>& rooms, int row, int kindTab) {
  if (row < 0 || static_cast<size_t>(row) >= rooms.size()) return JoinAction::kRoomInfo;
  const RoomRecord& room = rooms[static_cast<size_t>(row)];
  if (room.kind != kindTab) return JoinAction::kRoomInfo;
  switch (room.state) {
    case 1:
      // The lock is looked at before the room number, so a locked room asks for its password even
      // when its number is 0.
      if (room.locked != 0) return JoinAction::kAskPassword;
      return room.number == 0 ? JoinAction::kRoomNumber : JoinAction::kSend;
    case 2:
      return JoinAction::kPlaying;
    case 3:
      return JoinAction::kFull;
    default:
      return JoinAction::kRoomInfo;
  }
}

bool ShowsInvitation(const InvitationView& view) {
  if (view.inviteKind != view.lastRoomKind || view.createDialogOpen) return false;
  // With an empty friend list inviterIsFriend is not consulted.
  if (view.friendListEmpty) return !view.refuseInvites;
  return !view.refuseInvites || view.inviterIsFriend;
}

std::vector<std::string> UserListNames(const char* buffer, size_t size, int count) {
  std::vector<std::string> names;
  size_t at = 0;
  while (static_cast<int>(names.size()) < count && at < size) {
    // Read as unsigned, so a length above 127 does not turn into a huge size_t.
    const size_t length = static_cast<unsigned char>(buffer[at]);
    // `at` is below `size` here, so the subtraction cannot wrap. For the bytes 3 'A' 'n' 'a' 2 'B'
    // 'o' 0, `at` goes 0, 4, 7 and the zero ends the list.
    if (length == 0 || length > size - at - 1) break;
    names.push_back(BoundedBytes(buffer + at + 1, length));
    at += 1 + length;
  }
  return names;
}

WideString UserListText(int count, const std::vector<std::string>& names) {
  std::string text = "Users: " + std::to_string(count);
  for (const std::string& name : names) text += "\n" + name;
  return WideString(text.c_str());
}

int ChatFontIndex(int index) { return index >= 0 && index < kChatFonts ? index : 0; }

std::string RoomNameBytes(const std::string& name) { return BoundedBytes(name.c_str(), kRoomNameBytes); }

ChatCommand ClassifyChatLine(const WideString& line) {
  if (line.IsEmpty()) return ChatCommand::kNone;
  // This command must be the whole line, while the notice command only has to start it.
  if (line.Equals(kPatchCommand)) return ChatCommand::kPatchDate;
  if (line.GetLength() >= kNoticeCommandLength && SameUnits(line.text, kNoticeCommand, kNoticeCommandLength))
    return ChatCommand::kNotice;
  return ChatCommand::kPlain;
}

WideString NoticeLineText(const WideString& line, const WideString& prefix) {
  WideString text = prefix.Left(kNoticePrefixLength);
  const DWORD length = line.GetLength();
  // "/phu@ hello" has 11 characters, so the last 5 are appended; a bare command leaves just the
  // prefix.
  if (length > kNoticeCommandLength) text.AppendWide(line.Right(length - kNoticeCommandLength).text);
  return text;
}
