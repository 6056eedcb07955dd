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
//   make_seeds arenamessages <folder>  cube messages in the match world target's layout
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamearenas.h"
#include "gamesounds.h"
#include "gametexts.h"
#include "loopbackserver.h"
#include "net/messages.h"
#include "oggwriter.h"
#include "stagescriptwriter.h"
#include "standinreplies.h"
#include "standinscript.h"
#include "standinservers.h"

namespace {

namespace fs = std::filesystem;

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
// length byte (1 + byte * 17 % 4096 stream bytes) and the bytes.
std::string FuzzInput(bool scrambled, const Bytes& stream, uint8_t piece_byte) {
  std::string input(1, static_cast<char>(scrambled ? 1 : 0));
  const size_t piece = 1 + piece_byte * 17 % 4096;
  for (size_t at = 0; at < stream.size(); at += piece) {
    input.push_back(static_cast<char>(piece_byte));
    size_t count = std::min(piece, stream.size() - at);
    input.append(reinterpret_cast<const char*>(stream.data()) + at, count);
  }
  return input;
}

void WritePacketStreams(const fs::path& folder) {
  Bytes stream;
  for (int i = 0; i < 6; ++i) {
    Bytes payload(static_cast<size_t>(i * 9), static_cast<uint8_t>(0x30 + i));
    Bytes packet = LoopbackServer::Frame(2000 + i, payload, 0, i);
    stream.insert(stream.end(), packet.begin(), packet.end());
  }
  Save(folder / "whole.bin", FuzzInput(false, stream, 240));
  Save(folder / "pieces.bin", FuzzInput(false, stream, 1));
  Save(folder / "scrambled.bin", FuzzInput(true, stream, 2));
  Bytes large = LoopbackServer::Frame(9000, Bytes(4000, 0x5A));
  Save(folder / "large.bin", FuzzInput(false, large, 240));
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
  const std::pair<StandInServers::Role, uint8_t> queues[] = {
      {StandInServers::kLogin, 2}, {StandInServers::kGame, 4}, {StandInServers::kRelay, 1}, {StandInServers::kMessenger, 3}};
  for (const auto& queue : queues) {
    std::string input = DispatchState();
    for (const StandInServers::Message& message : servers.Messages(queue.first)) {
      size_t length = message.payload.size();
      const char head[] = {static_cast<char>(queue.second), static_cast<char>(message.id), static_cast<char>(message.id >> 8),
                           static_cast<char>(length), static_cast<char>(length >> 8)};
      input.append(head, sizeof(head));
      input.append(message.payload.begin(), message.payload.end());
    }
    Save(folder / (std::string(StandInServers::RoleName(queue.first)) + ".bin"), input);
  }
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

// The world target reads an arena byte (bit 0: the push arena), then messages of a
// selector (0 push, 1 impact, 2 position, 3 bomb chain), a length byte, the payload and a
// byte of frames to step.
struct ArenaMessage {
  uint8_t selector;
  std::string payload;
  uint8_t frames;
};

template <typename T>
void Put(std::string* out, T value) {
  char bytes[sizeof(T)];
  memcpy(bytes, &value, sizeof(T));
  out->append(bytes, sizeof(T));
}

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
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr,
            "usage: make_seeds stage|packets|tree|texts|messages|sounds|replies|arenas|arenamessages <folder>\n");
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
  } else {
    fprintf(stderr, "make_seeds: unknown kind %s\n", argv[1]);
    return 2;
  }
  return 0;
}
