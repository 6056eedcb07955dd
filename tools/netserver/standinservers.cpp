#include "standinservers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "demoaccount.h"

namespace {

// The game server's header mask, as the game's network layer builds it.
constexpr uint32_t kGameHeaderMask = 0x2B14A162u;

const char* const kRoleNames[] = {"login", "game", "relay", "messenger"};

// The game's login message: the character name is the text at 50, 50 bytes wide.
constexpr int kLoginMessage = 2001;
constexpr size_t kLoginCharacterAt = 50;
constexpr size_t kLoginCharacterWidth = 50;

}  // namespace

StandInServers::StandInServers() : character_(demo_account::kCharacters[0]) {
  servers_[kGame].SetHeaderMask(kGameHeaderMask);
}

StandInServers::~StandInServers() {
  {
    std::lock_guard<std::mutex> guard(stop_lock_);
    stopping_ = true;
  }
  stop_.notify_all();
  if (ticker_.joinable()) ticker_.join();
}

const char* StandInServers::RoleName(Role role) { return kRoleNames[role]; }

bool StandInServers::Load(const std::string& folder) {
  for (int role = 0; role < kRoleCount; ++role) {
    std::string path = folder + "/" + kRoleNames[role] + ".script";
    if (!LoadScript(static_cast<Role>(role), path)) return false;
  }
  return true;
}

bool StandInServers::LoadScript(Role role, const std::string& path) {
  std::ifstream in(path);
  if (!in) return true;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Rule rule;
    if (!ParseRule(line, &rule)) {
      error_ = path + ":" + std::to_string(number) + ": " + error_;
      return false;
    }
    rules_[role].push_back(rule);
  }
  return true;
}

bool StandInServers::ParseRule(const std::string& line, Rule* rule) {
  std::istringstream words(line);
  std::string when, trigger, send;
  words >> when >> trigger >> send >> rule->id;
  if (words.fail() || send != "send" || (when != "on" && when != "every")) {
    error_ = "expected 'on <id|connect> send <id> ...' or 'every <ms> send <id> ...'";
    return false;
  }
  if (when == "every") {
    rule->when = Rule::kEvery;
    rule->trigger = std::atoi(trigger.c_str());
  } else if (trigger == "connect") {
    rule->when = Rule::kOnConnect;
  } else {
    rule->trigger = std::atoi(trigger.c_str());
  }
  std::string word;
  while (words >> word) {
    Field field;
    if (word[0] == '@') {
      field.kind = "@";
      field.value = word.substr(1);
    } else {
      size_t colon = word.find(':');
      if (colon == std::string::npos) {
        error_ = "a field is kind:value or @offset, not '" + word + "'";
        return false;
      }
      field.kind = word.substr(0, colon);
      field.value = word.substr(colon + 1);
      if (field.kind[0] == 't' && field.kind.size() > 1) {
        field.width = static_cast<size_t>(std::atoi(field.kind.c_str() + 1));
        field.kind = "t";
      }
      if (field.kind != "u8" && field.kind != "u16" && field.kind != "i32" && field.kind != "t" && field.kind != "z") {
        error_ = "unknown field kind '" + field.kind + "'";
        return false;
      }
    }
    rule->fields.push_back(field);
  }
  return true;
}

long long StandInServers::Value(const std::string& text) const {
  for (int role = 0; role < kRoleCount; ++role) {
    if (text == std::string("$") + kRoleNames[role]) return servers_[role].Port();
  }
  return std::strtoll(text.c_str(), nullptr, 0);
}

std::string StandInServers::TextValue(const std::string& text) const {
  if (text == "$address") return LoopbackServer::Address();
  if (text == "$account") return demo_account::kId;
  if (text == "$character") {
    std::lock_guard<std::mutex> guard(character_lock_);
    return character_;
  }
  return text;
}

void StandInServers::NoteLogin(const FramedPacket& packet) {
  if (packet.id != kLoginMessage || packet.payload.size() <= kLoginCharacterAt) return;
  const char* field = reinterpret_cast<const char*>(packet.payload.data()) + kLoginCharacterAt;
  size_t width = std::min(kLoginCharacterWidth, packet.payload.size() - kLoginCharacterAt);
  std::string name(field, strnlen(field, width));
  // A name with a space could not be played back as one script field.
  if (name.empty() || name.find(' ') != std::string::npos) return;
  std::lock_guard<std::mutex> guard(character_lock_);
  character_ = name;
}

Bytes StandInServers::BuildPayload(const std::vector<Field>& fields) const {
  Bytes payload;
  auto put = [&](long long value, int bytes) {
    for (int i = 0; i < bytes; ++i) payload.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  for (const Field& field : fields) {
    if (field.kind == "@") {
      payload.resize(static_cast<size_t>(Value(field.value)), 0);
    } else if (field.kind == "u8") {
      put(Value(field.value), 1);
    } else if (field.kind == "u16") {
      put(Value(field.value), 2);
    } else if (field.kind == "i32") {
      put(Value(field.value), 4);
    } else {
      std::string text = TextValue(field.value);
      size_t width = field.kind == "z" ? text.size() + 1 : field.width;
      for (size_t i = 0; i < width; ++i) payload.push_back(i < text.size() && i + 1 < width ? text[i] : 0);
    }
  }
  return payload;
}

std::vector<StandInServers::Message> StandInServers::Messages(Role role) const {
  std::vector<Message> messages;
  for (const Rule& rule : rules_[role]) messages.push_back({rule.id, BuildPayload(rule.fields)});
  return messages;
}

void StandInServers::Answer(Role role, Rule::When when, int trigger) {
  for (const Rule& rule : rules_[role]) {
    if (rule.when == when && rule.trigger == trigger) {
      servers_[role].SendPacket(rule.id, BuildPayload(rule.fields));
    }
  }
}

bool StandInServers::Start(uint16_t loginPort) {
  servers_[kLogin].SetPort(loginPort);
  for (int index = 0; index < kRoleCount; ++index) {
    Role role = static_cast<Role>(index);
    servers_[role].SetOnAccept([this, role] { Answer(role, Rule::kOnConnect, 0); });
    servers_[role].SetOnPacket([this, role](const FramedPacket& packet) {
      if (role == kLogin) NoteLogin(packet);
      Answer(role, Rule::kOnMessage, packet.id);
    });
    uint16_t port = role == kLogin ? loginPort : 0;
    if (!servers_[role].Start()) {
      error_ = std::string("cannot listen for the ") + kRoleNames[role] + " server on " + LoopbackServer::Address() +
               ":" + std::to_string(port) + ": " + std::strerror(errno);
      return false;
    }
  }
  ticker_ = std::thread(&StandInServers::Tick, this);
  return true;
}

void StandInServers::Tick() {
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::time_point> due[kRoleCount];
  for (int role = 0; role < kRoleCount; ++role) {
    for (const Rule& rule : rules_[role]) due[role].push_back(Clock::now() + std::chrono::milliseconds(rule.trigger));
  }
  std::unique_lock<std::mutex> guard(stop_lock_);
  while (!stop_.wait_for(guard, std::chrono::milliseconds(10), [this] { return stopping_.load(); })) {
    for (int role = 0; role < kRoleCount; ++role) {
      for (size_t i = 0; i < rules_[role].size(); ++i) {
        const Rule& rule = rules_[role][i];
        if (rule.when != Rule::kEvery || Clock::now() < due[role][i]) continue;
        due[role][i] = Clock::now() + std::chrono::milliseconds(rule.trigger);
        if (servers_[role].HasClient()) servers_[role].SendPacket(rule.id, BuildPayload(rule.fields));
      }
    }
  }
}

bool StandInServers::WaitForMessage(Role role, int id, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    for (const FramedPacket& packet : servers_[role].Packets()) {
      if (packet.id == id) return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    servers_[role].WaitForPackets(servers_[role].Packets().size() + 1, 20);
  }
}
