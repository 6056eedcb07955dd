// make_seeds: writes the starting corpora of the fuzz targets from the project's own
// generators, so fuzzing begins at well-formed input instead of having to find the
// formats' magic numbers and structure by chance.
//   make_seeds stage <folder>    stage scripts
//   make_seeds packets <folder>  framed packet streams in the framing target's layout
//   make_seeds tree <folder>     a small folder tree for zgapack to pack
//   make_seeds texts <folder>    the game's text table, as the data kit writes it
//   make_seeds messages <folder> the stand-in servers' scripted messages, and one message
//                                of each kind the client receives, in the dispatch
//                                target's layout
//   make_seeds sounds <folder>   music and effect files as the data kit writes them, and
//                                the stereo and low-rate streams its encoder makes
//   make_seeds replies <folder>  what the web stand-in answers the launcher with its
//                                default script
//   make_seeds arenas <folder>   the data kit's stage scripts
//   make_seeds maps <folder>     maps of the kit's points and spawn frames under its
//                                stage scripts, in the map target's layout
//   make_seeds arenamessages <folder>  cube messages in the match world target's layout,
//                                a whole match's messages in each arena kind and a volley
//                                of rocket arms
//   make_seeds addresses <folder>  the stand-in servers' server and relay addresses,
//                                in the address target's layout
//   make_seeds screens <seeds>   the inputs of the screens' and the characters' targets,
//                                each in its own folder: the stand-in servers' user list,
//                                friend names, shop page, item and present lists, purchase
//                                periods and factory records, result screens of the
//                                stand-in's matches, the data kit's characters (also
//                                through a whole match's calls), server
//                                settings and the picture upload's path and account
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "gamearenas.h"
#include "gamesounds.h"
#include "gametexts.h"
#include "loopbackserver.h"
#include "net/matchrecords.h"
#include "net/messagelist.h"
#include "net/messages.h"
#include "net/receivequeue.h"
#include "net/shoprecords.h"
#include "net/shortheader.h"
#include "oggwriter.h"
#include "stagescriptwriter.h"
#include "standinreplies.h"
#include "standinscript.h"
#include "standinservers.h"

namespace {

namespace fs = std::filesystem;

template <typename T>
void Put(std::string* out, T value) {
  char bytes[sizeof(T)];
  memcpy(bytes, &value, sizeof(T));
  out->append(bytes, sizeof(T));
}

void Save(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteStageScripts(const fs::path& folder) {
  Save(folder / "full3.vst", WriteStageScript(MakeFullStageScript(3)));
  Save(folder / "full1.vst", WriteStageScript(MakeFullStageScript(1)));
  StageScriptText sparse = MakeFullStageScript(2);
  for (StageSectionText& section : sparse) {
    section.Type = 0;
    section.BGM.clear();
  }
  Save(folder / "typezero.vst", WriteStageScript(sparse));
}

// The framing target reads a flag byte (bit 0: scrambled headers), then pieces of one
// length byte (1 + byte * 17 % kFramingMostPiece stream bytes) and the bytes.
constexpr size_t kFramingMostPiece = 5 * (ReceiveQueue::kMostWaiting - 1);

std::string FuzzInput(bool scrambled, const Bytes& stream, uint8_t piece_byte) {
  std::string input(1, static_cast<char>(scrambled ? 1 : 0));
  const size_t piece = 1 + piece_byte * 17 % kFramingMostPiece;
  for (size_t at = 0; at < stream.size(); at += piece) {
    input.push_back(static_cast<char>(piece_byte));
    size_t count = std::min(piece, stream.size() - at);
    input.append(reinterpret_cast<const char*>(stream.data()) + at, count);
  }
  return input;
}

// Six packets of growing payloads, their headers masked or plain.
Bytes PacketStream(uint32_t mask) {
  Bytes stream;
  for (int i = 0; i < 6; ++i) {
    Bytes payload(static_cast<size_t>(i * 9), static_cast<uint8_t>(0x30 + i));
    Bytes packet = LoopbackServer::Frame(2000 + i, payload, mask, i);
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  return stream;
}

// A header declaring a payload no packet buffer holds (4093 to 4095 bytes: the length
// field reaches past the largest packet), after a whole packet and with bytes behind it.
Bytes OversizedStream(uint32_t mask, int declared) {
  Bytes stream = LoopbackServer::Frame(2100, Bytes(12, 0x41), mask, 0);
  const uint32_t word = ((2101u << 16) | static_cast<uint32_t>(declared)) ^ mask;
  for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(word >> (8 * i)));
  stream.insert(stream.end(), 64, 0x42);
  return stream;
}

void WritePacketStreams(const fs::path& folder) {
  const Bytes plain = PacketStream(0);
  Save(folder / "whole.bin", FuzzInput(false, plain, 240));
  Save(folder / "pieces.bin", FuzzInput(false, plain, 1));
  Save(folder / "scrambled.bin", FuzzInput(true, PacketStream(kNetHeaderMask), 2));
  Bytes large = LoopbackServer::Frame(9000, Bytes(4000, 0x5A));
  Save(folder / "large.bin", FuzzInput(false, large, 240));
  Save(folder / "oversized.bin", FuzzInput(false, OversizedStream(0, 0xFFF), 240));
  Save(folder / "oversizedscrambled.bin",
       FuzzInput(true, OversizedStream(kNetHeaderMask, kNetMaxReceivePayload + 1), 3));
}

// The dispatch target first reads the records' state: flags (in a room, a match
// running), two members (ids 9 and 10) of a room of three, two rooms, the page, three
// item slots and one upgrade record with its twenty step attributes; then the match
// world: every object and the local character, a remote character for member 9 (team 0)
// and one for member 10 (team 1).
std::string DispatchState() {
  std::string state = {3, 2, 9, 10, 3, 2, 1, 2, 0, 3, 1, 3};
  for (int step = 0; step < 20; ++step) state.push_back(static_cast<char>(step % 8));
  state += {static_cast<char>(0xFF), 0, 2};
  return state;
}

// The queue a message arrives on in the dispatch target's numbering.
int DispatchQueue(BYTE connections) {
  if (connections & message::Game) return 4;
  if (connections & message::Messenger) return 3;
  if (connections & message::Login) return 2;
  if (connections & message::Relay) return 1;
  return 0;
}

// Each message: queue, id, length (two bytes each after the queue), then a payload of
// its fixed part and two entries, counts small and ids naming the player (7) or a member.
void WriteMessages(const fs::path& folder) {
  for (const message::Info& info : message::kTable) {
    if (info.direction == message::ToServer) continue;
    size_t size = static_cast<size_t>(info.received > 0 ? info.received : 0) + 2 * static_cast<size_t>(info.item);
    Bytes payload(size);
    for (size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(i % 4 == 0 ? (i / 4) % 11 : 1);
    std::string input = DispatchState();
    input.push_back(static_cast<char>(DispatchQueue(info.connections)));
    input.push_back(static_cast<char>(info.id & 0xFF));
    input.push_back(static_cast<char>(info.id >> 8));
    input.push_back(static_cast<char>(size & 0xFF));
    input.push_back(static_cast<char>(size >> 8));
    input.append(reinterpret_cast<const char*>(payload.data()), payload.size());
    Save(folder / (std::to_string(info.id) + ".bin"), input);
  }
}

// Sound files are plain Ogg Vorbis streams (no header of the game's own before them);
// the kit writes mono at 44.1 kHz, the decoder also takes two channels and other rates.
void WriteSounds(const fs::path& folder) {
  Save(folder / "music.vmu", GameMusicFile(0));
  Save(folder / "effect.vsn", GameEffectFile(0));
  Save(folder / "stereo.vsn", OggEncode(ToneSamples(440.0, 0.2, 2, 22050, 0.5), 2, 22050));
  Save(folder / "lowrate.vsn", OggEncode(ToneSamples(300.0, 0.1, 1, 8000, 0.5), 1, 8000, 0.0f));
}

// The notice, both file lists, the login and profile replies of the script's first
// account, and the refusal of a wrong password. The listed files are written to a
// scratch folder first, as the lists carry their digests.
bool WriteLauncherReplies(const fs::path& folder) {
  StandInScript script;
  std::string error;
  if (!ParseStandInScript(DefaultStandInScript(), &script, &error) || script.accounts.empty()) return false;
  char scratch[] = "/tmp/bxrepliesXXXXXX";
  if (mkdtemp(scratch) == nullptr) return false;
  for (const std::vector<std::string>* list : {&script.core_files, &script.data_files})
    for (const std::string& relative : *list)
      Save(fs::path(scratch) / SplitListedName(relative).url_path, "the bytes of " + relative);
  const std::string mirror_server = "http://127.0.0.1:8080";
  Save(folder / "notice.txt", script.notice);
  Save(folder / "corefiles.txt", FileListReply(script.core_files, scratch, ""));
  Save(folder / "datafiles.txt", FileListReply(script.data_files, scratch, mirror_server));
  fs::remove_all(scratch);

  const StandInAccount& account = script.accounts.front();
  const std::string login = "id=" + account.id + "&pwd=" + account.password;
  Save(folder / "login.txt", LoginReply(script, login + "&svr=2"));
  Save(folder / "autherror.txt", LoginReply(script, "id=" + account.id + "&pwd=&svr=2"));
  if (!account.characters.empty())
    Save(folder / "profile.txt",
         ProfileReply(script, login + "&svr=3&char=" + account.characters.front(), "0123456789abcdef0123456789abcdef"));
  return true;
}

void WriteTree(const fs::path& folder) {
  Save(folder / "a.txt", "root a");
  Save(folder / "ten.bin", "0123456789");
  Save(folder / "Sub" / "inner.txt", "inner text, inner text, inner text");
  Save(folder / "Sub" / "Deep" / "d.txt", "deep");
  fs::create_directories(folder / "Empty");
}

}  // namespace

// Each server's scripted messages as one input of the dispatch target: the records'
// state, then per message the queue (1 relay, 2 login, 3 messenger, 4 game), the id,
// the payload length, the payload.
void WriteServerMessages(const fs::path& folder) {
  StandInServers servers;
  if (!servers.Load(STANDIN_SCRIPTS)) return;
  const std::pair<StandInServers::Role, uint8_t> queues[] = {{StandInServers::kLogin, 2},
                                                             {StandInServers::kGame, 4},
                                                             {StandInServers::kRelay, 1},
                                                             {StandInServers::kMessenger, 3}};
  for (const auto& queue : queues) {
    std::string input = DispatchState();
    for (const StandInServers::Message& message : servers.Messages(queue.first)) {
      size_t length = message.payload.size();
      const char head[] = {static_cast<char>(queue.second), static_cast<char>(message.id),
                           static_cast<char>(message.id >> 8), static_cast<char>(length),
                           static_cast<char>(length >> 8)};
      input.append(head, sizeof(head));
      input.append(message.payload.begin(), message.payload.end());
    }
    Save(folder / (std::string(StandInServers::RoleName(queue.first)) + ".bin"), input);
  }
}

namespace {

// The payload of the first message `id` the stand-in server `role` sends.
Bytes ScriptedPayload(const StandInServers& servers, StandInServers::Role role, int id) {
  for (const StandInServers::Message& message : servers.Messages(role))
    if (message.id == id) return message.payload;
  return {};
}

// The `index`th packed wire record of `Record` after `head` bytes; zeros past the payload.
template <typename Record>
Record WireEntry(const Bytes& payload, size_t head, size_t index) {
  Record record{};
  const size_t at = head + index * sizeof(Record);
  if (at < payload.size()) memcpy(&record, payload.data() + at, std::min(sizeof(Record), payload.size() - at));
  return record;
}

std::string Text(const void* bytes, size_t size) { return std::string(static_cast<const char*>(bytes), size); }

// The user list target: the count as an int32, then the names' bytes, as 9050 carries them.
void WriteUserListSeeds(const StandInServers& servers, const fs::path& folder) {
  const Bytes list = ScriptedPayload(servers, StandInServers::kMessenger, MSG_USER_LIST);
  Save(folder / "userlist.bin", Text(list.data(), list.size()));
}

// The messenger text target: a width byte, then a field of that width: the friend's name
// of 9005 and the nickname field of 8002.
void WriteMessengerTextSeeds(const StandInServers& servers, const fs::path& folder) {
  const Bytes friends = ScriptedPayload(servers, StandInServers::kMessenger, MSG_FRIEND_LIST);
  if (friends.size() >= 22) Save(folder / "friend.bin", std::string(1, 21) + Text(friends.data() + 1, 21));
  const std::string korean = "\xB0\xA1\xB3\xAA\xB4\xD9";  // three two-byte characters
  Save(folder / "cutcharacter.bin", std::string(1, 5) + korean.substr(0, 5));
  Save(folder / "lines.bin", std::string(1, 12) + "line\r\nline\n\x01\x02");
}

// The catalogue target: the page's count, an option, a balance, then rows of 20 bytes
// (code, base price, kind, price, days) from the stand-in's shop page.
void WriteShopCatalogueSeeds(const StandInServers& servers, const fs::path& folder) {
  const Bytes page = ScriptedPayload(servers, StandInServers::kGame, MSG_SHOP_LIST);
  if (page.size() < 2) return;
  for (int option : {0, 1, 2}) {
    std::string input = {static_cast<char>(page[1]), static_cast<char>(option)};
    Put(&input, int32_t{5000});
    for (size_t i = 0; i < page[1]; ++i) {
      const ShopListEntry entry = WireEntry<ShopListEntry>(page, 2, i);
      std::string row(20, '\0');
      row[0] = static_cast<char>(entry.itemCode - 14001);
      memcpy(&row[4], &entry.basePriceId, 4);
      row[8] = static_cast<char>(entry.priceKind - 100);
      memcpy(&row[12], &entry.price, 4);
      row[16] = static_cast<char>(entry.days == 0 ? 0 : 1);
      row[17] = static_cast<char>(entry.days);
      input += row;
    }
    input += "Pal";
    Save(folder / ("page" + std::to_string(option) + ".bin"), input);
  }
}

// The tooltip target: an item's bytes, expiry text and state bytes as 8135 carries them,
// then the second period text of 8132.
void WriteTooltipSeeds(const StandInServers& servers, const fs::path& folder) {
  const ItemListEntry item =
      WireEntry<ItemListEntry>(ScriptedPayload(servers, StandInServers::kGame, MSG_ITEM_LIST), 1, 0);
  const PurchaseInfoPayload periods =
      WireEntry<PurchaseInfoPayload>(ScriptedPayload(servers, StandInServers::kGame, MSG_PURCHASE_INFO), 0, 0);
  const std::string fields = Text(item.itemBytes, sizeof item.itemBytes) + Text(item.expiry, sizeof item.expiry) +
                             Text(item.stateBytes, sizeof item.stateBytes);
  Save(folder / "item.bin", fields + Text(periods.periodText2, sizeof periods.periodText2));
  Save(folder / "unterminated.bin", fields.substr(0, 4) + std::string(24, '9') + fields.substr(28));
}

// The factory target: a head of 24 bytes (the table's count, the running upgrade of 9405,
// a quote, an attribute, a limit and a frame), the upgrade table of 9422, then typed beans.
void WriteUpgradeSeeds(const StandInServers& servers, const fs::path& folder) {
  const Bytes table = ScriptedPayload(servers, StandInServers::kGame, MSG_UPGRADE_TABLE);
  const UpgradeStatePayload state =
      WireEntry<UpgradeStatePayload>(ScriptedPayload(servers, StandInServers::kGame, MSG_UPGRADE_STATE), 0, 0);
  const size_t records = table.empty() ? 0 : table[0];
  std::string head(1, static_cast<char>(records));
  Put(&head, state.mechro);
  head.push_back(static_cast<char>(state.attribute));
  Put(&head, static_cast<int32_t>(state.beansInserted));
  Put(&head, state.stateValue);
  Put(&head, state.beansRequired);
  head.push_back(static_cast<char>(state.mode));
  Put(&head, uint16_t{50});
  head += {2, 3, 10};
  std::string body;
  for (size_t r = 0; r < records; ++r) {
    const UpgradeTableEntry entry = WireEntry<UpgradeTableEntry>(table, 1, r);
    body.push_back(static_cast<char>(entry.mechro - 12001));
    body.append(3, '\0');
    for (const UpgradeStepEntry& step : entry.steps) body += Text(&step, sizeof step);
  }
  Save(folder / "factory.bin", head + body + "50");
  Save(folder / "typedbeans.bin", head + "120");
}

// The inventory target: a page, an answer's choices and values, the item count, then the
// item entries of 8135 and the present entries of 8154.
void WriteInventorySeeds(const StandInServers& servers, const fs::path& folder) {
  const Bytes items = ScriptedPayload(servers, StandInServers::kGame, MSG_ITEM_LIST);
  const Bytes presents = ScriptedPayload(servers, StandInServers::kGame, MSG_PRESENT_LIST);
  if (items.empty() || presents.size() < 4) return;
  const PresentEntry first = WireEntry<PresentEntry>(presents, 4, 0);
  for (int accept : {1, 3}) {
    std::string input = {0, static_cast<char>(accept), 1, 0};
    Put(&input, first.thirdValue);
    Put(&input, first.fourthValue);
    input.push_back(static_cast<char>(items[0]));
    input += Text(items.data() + 1, items.size() - 1);
    input += Text(presents.data() + 4, presents.size() - 4);
    Save(folder / (accept == 1 ? "accept.bin" : "choice.bin"), input);
  }
}

// The server settings as a run sets them, and the picture upload's path and account.
void WriteSettingSeeds(const fs::path& seeds) {
  Save(seeds / "net_fuzz_serversettings" / "login.txt", "127.0.0.1:9001");
  Save(seeds / "net_fuzz_serversettings" / "picture.txt", "pictures.example-host.net:8080");
  Save(seeds / "frontend_fuzz_photoupload" / "path.txt", "C:\\Pictures\\my \"avatar\".jpg");
  Save(seeds / "frontend_fuzz_photoupload" / "account.txt", "Eggbert/../:Robotina\xB0\xA1");
}

// The result target: the room (mode, kind, map, members), each player's figures, the
// level-up flags and the board, then steps (frames, clicks, answers, locations) as the
// stand-in's matches reach the result: three players each for himself, then in teams.
void WriteResultSeeds(const fs::path& folder) {
  // Rank, level, score, kills, experience and money gained, the teams' values, the
  // winning team, the team, the bonuses and icons, the avatar, the mechro, no goggles.
  auto player = [](int rank, int team) {
    const int figures[] = {rank, 3, 60, 2, 1, 1, 4, 7, team, team, 0, 0, 1, 0, 2, 3, rank, 0};
    std::string bytes;
    for (int figure : figures) bytes.push_back(static_cast<char>(figure));
    return bytes;
  };
  for (int mode : {1, 2}) {
    std::string input = {static_cast<char>(mode), 1, 7, 3};
    input += player(1, 1);
    input.push_back(2);
    input += player(2, 0) + player(3, 1);
    input += std::string(MatchRecords::kLevelUpEntries, '\0');
    input[input.size() - MatchRecords::kLevelUpEntries] = 1;
    for (int cell = 0; cell < MatchRecords::kEventTableSize; ++cell)
      input += {static_cast<char>(cell), cell % 3 == 0 ? '\1' : '\0'};
    // Frames through the reveal, a click on the board, a plain answer, a prize, a move.
    for (int frame = 0; frame < 100; ++frame) input += {0, 10};
    input += {2, 0, 60, 90, 2, 1, 60, 90, 2, 2, 60, 90};
    input += {3, 0, 4, 3};
    input += {3, 1, 5, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 100, 1};
    input += {4, 10};
    for (int frame = 0; frame < 50; ++frame) input += {1, 10};
    input += {5, 4, 5};
    Save(folder / (mode == 1 ? "individual.bin" : "teams.bin"), input);
  }
}

// A whole match's calls on two characters, in the character target's layout (per call:
// the character, the call's byte, its values): for each of the 180 seconds of a match a
// move of one of them and a second of frames, every three seconds a shot, every six a
// rocket arm launched and its hit, every thirty an arm changed, a reload and ammunition.
template <typename Vector>
std::string WholeMatchCalls(const Vector& vector) {
  std::string calls;
  for (int second = 0; second < 180; ++second) {
    const char pc = static_cast<char>(second % 2);
    const float x = static_cast<float>(second % 40) - 20.0f;
    calls += {pc, 0, 0, static_cast<char>(1 + second % 3), 0, 1};
    calls += vector(x, 0.0f, 1.0f);
    if (second % 3 == 0) calls += std::string{pc, 1} + vector(x, 1.0f, 5.0f) + std::string(4, '\0');
    if (second % 6 == 0) {
      calls += std::string{pc, 2} + vector(x, 2.0f, 0.0f) + vector(0.0f, 1.0f, 0.0f) + std::string(4, '\0');
      calls += {pc, 3};
      Put(&calls, int32_t{1});
      calls += {0, 1, 0};
      calls += vector(x, 0.0f, 1.0f);
    }
    if (second % 30 == 15) {
      calls += {pc, 4};
      Put(&calls, int32_t{13000 + second % 3});
      calls += {2, pc, 5, pc, 6, 9};
    }
    // Seven and eight frames, a second's thirty frames in four calls.
    for (int frames : {6, 7, 7, 6}) calls += {pc, 7, static_cast<char>(frames)};
  }
  return calls;
}

// The character target: how many characters, then each one's looks (back item, body
// colour, avatar, goggles, helmet, motion set, room slot), abilities and arm slots, then
// calls. The data kit's bodies, avatars and arms, as the stand-in's players wear them.
void WriteCharacterSeeds(const fs::path& folder) {
  auto dressed = [](std::initializer_list<int32_t> looks, int arms) {
    std::string bytes;
    for (int32_t look : looks) Put(&bytes, look);
    for (float ability : {500.0f, 400.0f, 300.0f}) Put(&bytes, ability);
    bytes.push_back(static_cast<char>(arms));
    for (int arm = 0; arm < arms; ++arm) {
      Put(&bytes, int32_t{arm});   // weapon
      Put(&bytes, uint16_t{500});  // interval, ms
      Put(&bytes, int32_t{1});     // value
      Put(&bytes, int32_t{30});    // most rounds
      Put(&bytes, int32_t{10});    // rounds a load
      Put(&bytes, uint16_t{500});  // HUD value, thousandths
      Put(&bytes, 150.0f);         // speed
      Put(&bytes, int32_t{10});    // rounds kept
      bytes += {static_cast<char>(arm == 2), static_cast<char>(arm)};
    }
    return bytes;
  };
  auto character = [&dressed](int32_t colour, int32_t avatar, int32_t slot, int arms) {
    return dressed({0, colour, avatar, 0, 0, 0, slot}, arms);
  };
  auto vector = [](float x, float y, float z) {
    std::string bytes;
    for (float value : {x, y, z}) Put(&bytes, value);
    return bytes;
  };
  std::string calls;
  // Per call: the character, the call's byte, its values.
  calls += {0, 0, 0, 1, 0, 1};
  calls += vector(0.0f, 0.0f, 1.0f);
  calls += {0, 7, 6};
  calls += {1, 1};
  calls += vector(5.0f, 1.0f, 5.0f) + std::string(4, '\0');
  calls += {0, 2};
  calls += vector(0.0f, 2.0f, 0.0f) + vector(0.0f, 1.0f, 0.0f) + std::string(4, '\0');
  calls += {0, 4};
  Put(&calls, int32_t{13002});
  calls += {2, 0, 5, 0, 6, 9, 0, 7, 7};
  calls += {1, 3};
  Put(&calls, int32_t{1});
  calls += {0, 1, 0};
  calls += vector(1.0f, 0.0f, 1.0f);
  calls += {0, 7, 7};
  Save(folder / "two.bin", std::string(1, 1) + character(2, 3, 0, 3) + character(12, 1, 1, 1) + calls);
  Save(folder / "whole_match.bin",
       std::string(1, 1) + character(2, 3, 0, 3) + character(12, 1, 1, 1) + WholeMatchCalls(vector));
  Save(folder / "one.bin", std::string(1, 0) + character(0, 0, 0, 0) + std::string{0, 7, 7, 0, 0, 0, 2, 1, 0});
  // A second character whose looks no model has: a back item and an avatar far past their
  // tables, goggles at the int's smallest value, a helmet and a motion set past theirs.
  Save(folder / "looks_off_the_tables.bin",
       std::string(1, 1) + character(2, 6, 1, 2) + dressed({503316994, 0, 41057, INT32_MIN, 63, 1580544, 0}, 0));
}

}  // namespace

namespace {

// The address target reads a flag byte (bit 0: a room join is pending), then steps: 0 the
// server addresses and 1 the relay address (a length byte and the payload), 2 a frame (a
// byte of eighths of a second), 3 a server change (a 21-byte address field and a port); each
// connect a step asks for takes the next byte (0 refused, 1 under way, 2 up).
std::string AddressStep(uint8_t operation, const Bytes& payload, std::initializer_list<uint8_t> answers) {
  std::string step = {static_cast<char>(operation), static_cast<char>(payload.size())};
  step.append(payload.begin(), payload.end());
  for (uint8_t answer : answers) step.push_back(static_cast<char>(answer));
  return step;
}

std::string FrameStep(uint8_t eighths) { return {2, static_cast<char>(eighths)}; }

void WriteAddressSeeds(const fs::path& folder) {
  StandInServers servers;
  if (!servers.Load(STANDIN_SCRIPTS)) return;
  Bytes addresses = ScriptedPayload(servers, StandInServers::kLogin, MSG_SERVER_ADDRESSES);
  Bytes relay = ScriptedPayload(servers, StandInServers::kGame, MSG_RELAY_ADDRESS);
  if (addresses.size() < 46 || relay.size() < 23) return;
  // The scripts' ports are the running servers'; these stand for them.
  const std::pair<Bytes*, size_t> ports[] = {{&addresses, 21}, {&addresses, 44}, {&relay, 21}};
  for (size_t i = 0; i < 3; ++i) {
    (*ports[i].first)[ports[i].second] = static_cast<uint8_t>(0xA1 + i);
    (*ports[i].first)[ports[i].second + 1] = 0x0F;
  }
  // Every connect comes up at once.
  Save(folder / "up.bin",
       std::string(1, 0) + AddressStep(0, addresses, {2, 2}) + AddressStep(1, relay, {2}) + FrameStep(8));
  // Every connect is still under way when its handler returns, and the watchdogs time out.
  Save(folder / "under_way.bin", std::string(1, 1) + AddressStep(0, addresses, {1, 1}) + AddressStep(1, relay, {1}) +
                                     FrameStep(8) + FrameStep(88) + FrameStep(88));
  // The game server, then the messenger, then the relay refused.
  Save(folder / "refused.bin", std::string(1, 0) + AddressStep(0, addresses, {0}) + AddressStep(0, addresses, {2, 0}) +
                                   FrameStep(88) + AddressStep(1, relay, {0}));
  // A server change to the scripted game server's address, under way.
  std::string change = {3};
  change.append(addresses.begin(), addresses.begin() + 23);
  Save(folder / "server_change.bin", std::string(1, 0) + change + std::string(1, 1) + FrameStep(8));
}

}  // namespace

void WriteScreenSeeds(const fs::path& seeds) {
  StandInServers servers;
  if (servers.Load(STANDIN_SCRIPTS)) {
    WriteUserListSeeds(servers, seeds / "frontend_fuzz_userlist");
    WriteMessengerTextSeeds(servers, seeds / "frontend_fuzz_messengertext");
    WriteShopCatalogueSeeds(servers, seeds / "shop_fuzz_shopcatalogue");
    WriteTooltipSeeds(servers, seeds / "shop_fuzz_tooltiplines");
    WriteUpgradeSeeds(servers, seeds / "shop_fuzz_upgrade");
    WriteInventorySeeds(servers, seeds / "shop_fuzz_inventory");
  }
  WriteSettingSeeds(seeds);
  WriteResultSeeds(seeds / "hud_fuzz_result");
  WriteCharacterSeeds(seeds / "match_fuzz_character");
}

// A script may send several kinds to one set of spawn frames: kinds 0 to 3 all stand on
// kind 0's, as many of each as the fuzz target's map holds.
std::string SharedSpawnScript() {
  arenas::StageScriptEntry entry = arenas::StageScripts().front();
  entry.cube_counts.assign(arenas::kCubeKinds, 0);
  for (int kind = 0; kind < 4; ++kind) entry.cube_counts[kind] = 20;
  std::string text = arenas::StageScriptText(entry);
  const std::string shared = "PntName(" + arenas::CubePointName(0) + ")";
  for (int kind = 1; kind < 4; ++kind) {
    const std::string own = "PntName(" + arenas::CubePointName(kind) + ")";
    text.replace(text.find(own), own.size(), shared);
  }
  return text;
}

void WriteArenaScripts(const fs::path& folder) {
  for (const arenas::StageScriptEntry& entry : arenas::StageScripts())
    Save(folder / entry.member, arenas::StageScriptText(entry));
  Save(folder / "shared_spawns.vst", SharedSpawnScript());
}

// The map target reads a frame count, frames of 16 bytes (a name kind: 0 a static object
// point "SOptNN", 1 a cube spawn frame "Cube_KKNNN", with their numbers, a parent and the
// position), then the stage script: the kit's arenas, each with its points and the first
// spawn frames of every kind.
void WriteMapInputs(const fs::path& folder) {
  for (const arenas::StageScriptEntry& entry : arenas::StageScripts()) {
    std::string frames;
    int count = 0;
    auto frame = [&](uint8_t kind, uint8_t a, uint8_t b, const float at[3]) {
      frames += {static_cast<char>(kind), static_cast<char>(a), static_cast<char>(b), 0};
      for (int i = 0; i < 3; ++i) Put(&frames, at[i]);
      ++count;
    };
    for (int point = 1; point <= arenas::kStaticPoints; ++point) {
      const float at[3] = {10.0f * point, 0.0f, -10.0f};
      frame(0, static_cast<uint8_t>(point), 0, at);
    }
    for (int kind = 0; kind < arenas::kCubeKinds; ++kind)
      for (int n = 0; n < 5; ++n) {
        float at[3];
        arenas::CubeSpawnPosition(kind, n, at);
        frame(1, static_cast<uint8_t>(kind), static_cast<uint8_t>(n + 1), at);
      }
    Save(folder / (entry.member + ".bin"),
         std::string(1, static_cast<char>(count)) + frames + arenas::StageScriptText(entry));
  }
}

// The world target reads an arena byte (bit 0: the push arena), then messages of a
// selector (0 push, 1 impact, 2 position, 3 bomb chain; 0xC0 a game message and 0xE0 a
// peer's of the two id bytes that follow), a length byte, the payload and a byte of frames
// to step.
struct ArenaMessage {
  uint8_t selector;
  std::string payload;
  uint8_t frames;
  uint16_t id = 0;
};

std::string CubeMessage(int32_t player, uint8_t key, uint16_t id, const std::vector<float>& floats) {
  std::string payload;
  Put(&payload, player);
  Put(&payload, key);
  Put(&payload, id);
  for (float value : floats) Put(&payload, value);
  return payload;
}

std::string ArenaInput(bool push, const std::vector<ArenaMessage>& messages) {
  std::string input(1, static_cast<char>(push ? 1 : 0));
  for (const ArenaMessage& message : messages) {
    input.push_back(static_cast<char>(message.selector));
    if (message.selector >= 0xC0) Put(&input, message.id);
    input.push_back(static_cast<char>(message.payload.size()));
    input += message.payload;
    input.push_back(static_cast<char>(message.frames));
  }
  return input;
}

void WriteArenaMessages(const fs::path& folder) {
  // Player 8 touches the first plain cube from the west, then starts the bomb chain.
  std::string chain;
  Put(&chain, int32_t{8});
  Save(folder / "impact_chain",
       ArenaInput(false, {{1, CubeMessage(8, 6, 0, {-20, 1, -41, 1, 0, 0}), 15}, {3, chain, 15}}));
  // Player 9 reports where the first push cube came to rest.
  std::string position = CubeMessage(9, 16, 0, {-17, 1, -1});
  position.push_back(1);
  Save(folder / "push_position", ArenaInput(true, {{2, position, 10}}));
  // Player 8 reports impacts on the first plain and the first ppl cube from a finite place
  // far off the field.
  Save(folder / "impact_far", ArenaInput(false, {{1, CubeMessage(8, 6, 0, {-2.4e33f, 1, -41, 1, 0, 0}), 15},
                                                 {1, CubeMessage(8, 9, 0, {-2.4e33f, 1, -41, 1, 0, 0}), 15}}));
  // Player 8 pushes the first plain cube toward the field's edge from three layers up,
  // above the arena's walls, then from far above the field: the edge stops both slides.
  Save(folder / "impact_above_the_walls", ArenaInput(false, {{1, CubeMessage(8, 6, 0, {0, 5, 52.5f, 0, 0, 1}), 40}}));
  Save(folder / "impact_far_above", ArenaInput(false, {{1, CubeMessage(8, 6, 0, {0, 1.6e19f, 52.5f, 0, 0, 1}), 40}}));
}

// A message the world target sends by its id: a game message, or a peer's.
ArenaMessage ById(bool peer, uint16_t id, const Bytes& payload) {
  const size_t size = std::min<size_t>(payload.size(), 255);
  return {static_cast<uint8_t>(peer ? 0xE0 : 0xC0), std::string(payload.begin(), payload.begin() + size), 0, id};
}

// The stand-in's players as the world target's: the player 7, his team-mate 8 and the
// opponent 9.
Bytes AsWorldPlayers(Bytes payload) {
  const std::pair<int32_t, int32_t> players[] = {{4242, 7}, {6262, 8}, {5151, 9}, {7373, 9}};
  for (size_t at = 0; at + sizeof(int32_t) <= payload.size(); ++at) {
    for (const auto& [standin, world] : players) {
      int32_t value;
      memcpy(&value, payload.data() + at, sizeof value);
      if (value == standin) memcpy(payload.data() + at, &world, sizeof world);
    }
  }
  return payload;
}

// A whole match's messages, as the stand-in's match sends them, in the world target's
// layout: the time, then for each of the 180 seconds of a match a move of the team-mate or
// the opponent through the relay and a cube struck, pushed or come to rest, every six
// seconds a rocket arm fired and an item made, taken and used, every ten the special
// attack's state and gauge and the counters, every fifteen a kill line and a bomb chain
// (six frames a second, so a run stays short); then the match's results.
std::vector<ArenaMessage> MatchMessages(const StandInServers& servers, bool push) {
  auto game = [&servers](int id) { return AsWorldPlayers(ScriptedPayload(servers, StandInServers::kGame, id)); };
  const Bytes move = AsWorldPlayers(ScriptedPayload(servers, StandInServers::kRelay, MSG_PEER_STATE));
  constexpr int kSeconds = 180;
  constexpr uint8_t kFramesASecond = 6;
  std::vector<ArenaMessage> messages = {ById(false, MSG_TIME, game(MSG_TIME))};
  const uint8_t cube_keys[] = {6, 7, 9, 16, 17};
  for (int second = 0; second < kSeconds; ++second) {
    // The team-mate and the opponent take turns walking across the field and back.
    const int32_t player = 8 + second % 2;
    const float x = -40.0f + static_cast<float>(second % 40) * 2.0f;
    Bytes walk = move;
    if (walk.size() >= 12) {
      memcpy(walk.data(), &player, sizeof player);
      memcpy(walk.data() + 8, &x, sizeof x);
    }
    messages.push_back(ById(true, MSG_PEER_STATE, walk));
    const uint8_t key = cube_keys[second % 5];
    const float along = static_cast<float>(second % 21) * 5.0f - 50.0f;
    if (push && second % 3 == 0) {
      std::string position = CubeMessage(player, key, 0, {along, 1, -1});
      position.push_back(1);
      messages.push_back({2, position, 0});
    } else {
      messages.push_back(
          {static_cast<uint8_t>(second % 7 == 0 ? 0 : 1), CubeMessage(player, key, 0, {along, 1, -41, 0, 0, 1}), 0});
    }
    const int32_t other = 17 - player;
    if (second % 6 == 0) messages.push_back(ById(false, MSG_FIRE, game(MSG_FIRE)));
    if (second % 6 == 1) messages.push_back(ById(false, MSG_ITEM_CREATE, game(MSG_ITEM_CREATE)));
    if (second % 6 == 3) messages.push_back(ById(false, MSG_ITEM_TAKEN, game(MSG_ITEM_TAKEN)));
    if (second % 6 == 4) messages.push_back(ById(false, MSG_ITEM_USED, game(MSG_ITEM_USED)));
    if (second % 10 == 0) {
      messages.push_back(ById(false, MSG_SPECIAL_GAUGE, game(MSG_SPECIAL_GAUGE)));
      messages.push_back(ById(false, MSG_COUNTERS_B, game(MSG_COUNTERS_B)));
      messages.push_back(ById(false, MSG_SPECIAL_STATE, Bytes{1, 0, 0, 0, 1}));
    }
    if (second % 15 == 7) {
      messages.push_back(ById(false, MSG_KILL_LINE, game(MSG_KILL_LINE)));
      std::string chain;
      Put(&chain, other);
      messages.push_back({3, chain, 0});
    }
    messages.back().frames = kFramesASecond;
  }
  // The result screen's location ends it.
  for (const ArenaMessage& result :
       {ById(false, MSG_RESULT_VALUES, game(MSG_RESULT_VALUES)), ById(false, MSG_MATCH_RESULT, game(MSG_MATCH_RESULT)),
        ById(false, MSG_LOCATION, Bytes{10})}) {
    messages.push_back(result);
    messages.back().frames = 15;
  }
  return messages;
}

void WriteArenaMatches(const fs::path& folder) {
  StandInServers servers;
  if (!servers.Load(STANDIN_SCRIPTS)) return;
  Save(folder / "whole_match", ArenaInput(false, MatchMessages(servers, false)));
  Save(folder / "whole_push_match", ArenaInput(true, MatchMessages(servers, true)));
  // The opponent fires sixteen rocket arms with no frame between them, more than the world
  // target's characters keep: the last ones are arms the character makes for them.
  Bytes fire = ScriptedPayload(servers, StandInServers::kGame, MSG_FIRE);
  const int32_t opponent = 9;
  if (fire.size() >= sizeof opponent) memcpy(fire.data(), &opponent, sizeof opponent);
  std::vector<ArenaMessage> volley(16, ById(false, MSG_FIRE, fire));
  volley.back().frames = 15;
  Save(folder / "rocket_arm_volley", ArenaInput(false, volley));
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr,
            "usage: make_seeds "
            "stage|packets|tree|texts|messages|sounds|replies|arenas|maps|arenamessages|addresses|screens "
            "<folder>\n");
    return 2;
  }
  const std::string kind = argv[1];
  const fs::path folder = argv[2];
  if (kind == "stage") {
    WriteStageScripts(folder);
  } else if (kind == "packets") {
    WritePacketStreams(folder);
  } else if (kind == "tree") {
    WriteTree(folder);
  } else if (kind == "messages") {
    WriteServerMessages(folder);
    WriteMessages(folder);
  } else if (kind == "texts") {
    Save(folder / "zyvtext.dat", GameTextFile());
  } else if (kind == "sounds") {
    WriteSounds(folder);
  } else if (kind == "replies") {
    if (!WriteLauncherReplies(folder)) {
      fprintf(stderr, "make_seeds: cannot write the stand-in's replies\n");
      return 1;
    }
  } else if (kind == "arenas") {
    WriteArenaScripts(folder);
  } else if (kind == "arenamessages") {
    WriteArenaMessages(folder);
    WriteArenaMatches(folder);
  } else if (kind == "maps") {
    WriteMapInputs(folder);
  } else if (kind == "addresses") {
    WriteAddressSeeds(folder);
  } else if (kind == "screens") {
    WriteScreenSeeds(folder);
  } else {
    fprintf(stderr, "make_seeds: unknown kind %s\n", argv[1]);
    return 2;
  }
  return 0;
}
