/*
 * Reads each server's script into a list of rules and plays them: a connection or message reaches
 * Answer on that server's serving thread, while a ticker thread runs the periodic rules and the
 * delayed actions. Both paths pass Allowed, build any message with BuildPayload and end in Act,
 * which sends, closes or changes a tag. Tags, send counts and waiting actions are shared under
 * state_lock_. The rules themselves are read without a lock and pointed to by address, so Load has
 * to be finished before Start and the rule lists must not change afterwards.
 */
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

// Indexed by Role, so the order must match the enum. The same names form the script file names and
// the $login-style port values.
const char* const kRoleNames[] = {"login", "game", "relay", "messenger"};

// The game's login message: the character name is the text at 50, 50 bytes wide.
constexpr int kLoginMessage = 2001;
constexpr size_t kLoginCharacterAt = 50;
constexpr size_t kLoginCharacterWidth = 50;

}  // namespace

StandInServers::StandInServers() : character_(demo_account::kCharacters[0]) {
  servers_[kGame].SetHeaderMask(kGameHeaderMask);
}

// The flag is set under stop_lock_ so the ticker cannot miss the wake-up between testing it and
// going to sleep. The ticker holds that lock through a pass, so this waits for a running pass to
// end. The thread is joinable only after a successful Start.
StandInServers::~StandInServers() {
  {
    std::lock_guard<std::mutex> guard(stop_lock_);
    stopping_ = true;
  }
  stop_.notify_all();
  if (ticker_.joinable()) ticker_.join();
}

const char* StandInServers::RoleName(Role role) { return kRoleNames[role]; }

// Stops at the first script with an unreadable rule. Rules are appended to what is already held,
// so a second call adds to the first.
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
    // The cut is made before any parsing, so a '#' inside a text ends the line too: z:a#b is read
    // as z:a.
    if (comment != std::string::npos) line.erase(comment);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Rule rule;
    if (!ParseRule(line, &rule)) {
      // The parsing helpers leave only the reason in error_; the file and line are put in front of
      // it here.
      error_ = path + ":" + std::to_string(number) + ": " + error_;
      return false;
    }
    rules_[role].push_back(rule);
  }
  return true;
}

bool StandInServers::ParseRule(const std::string& line, Rule* rule) {
  std::istringstream words(line);
  std::string when;
  words >> when;
  if (!when.empty() && when.front() == '[') {
    if (when.back() != ']') {
      error_ = "tags are written [a,!b] without spaces";
      return false;
    }
    // Drops the brackets, so [a,!b] is split as a and !b. The checks above ensure both brackets
    // exist, so the length is at least 2.
    std::istringstream tags(when.substr(1, when.size() - 2));
    std::string tag;
    while (std::getline(tags, tag, ',')) {
      if (tag.empty()) continue;
      if (tag[0] == '!') {
        rule->forbidden.push_back(tag.substr(1));
      } else {
        rule->needed.push_back(tag);
      }
    }
    words >> when;
  }
  std::string trigger;
  words >> trigger;
  // A failed read stays failed, so this one test covers a missing first word as well as a missing
  // trigger.
  if (words.fail() || (when != "on" && when != "every")) {
    error_ = "expected '[tags] on <id|connect> [if @N=V] <action>' or '[tags] every <ms> <action>'";
    return false;
  }
  if (when == "every") {
    rule->when = Rule::kEvery;
    rule->trigger = std::atoi(trigger.c_str());
  } else if (trigger == "connect") {
    // The trigger stays 0, which is the value Start's accept callback passes to Answer for the
    // comparison.
    rule->when = Rule::kOnConnect;
  } else {
    rule->trigger = std::atoi(trigger.c_str());
  }
  return ParseAction(words, rule);
}

// The optional parts are read in a fixed order, first the condition, then the delay, then the
// verb. "if @4=1 after 50 send 7" is read; with "after" before "if" it is refused.
bool StandInServers::ParseAction(std::istringstream& words, Rule* rule) {
  std::string verb;
  words >> verb;
  if (verb == "if") {
    std::string condition;
    words >> condition;
    size_t equals = condition.find('=');
    // The shortest condition, such as @0=1, has four characters.
    if (condition.size() < 4 || condition[0] != '@' || equals == std::string::npos) {
      error_ = "a condition is if @<offset>=<value>, not '" + condition + "'";
      return false;
    }
    rule->conditionOffset = std::atoi(condition.c_str() + 1);
    // Base 0 takes hexadecimal too: @12=0x1F tests byte 12 for 31. The offset above is decimal and
    // ends at the '='.
    rule->conditionValue = static_cast<int>(std::strtol(condition.c_str() + equals + 1, nullptr, 0));
    words >> verb;
  }
  if (verb == "after") {
    // If the delay is not a number the stream fails and verb stays "after", so the line ends in
    // the error for unknown actions below.
    words >> rule->delay >> verb;
  }
  if (verb == "close") {
    rule->action = Rule::kClose;
    return true;
  }
  if (verb == "set" || verb == "clear") {
    rule->action = verb == "set" ? Rule::kSet : Rule::kClear;
    words >> rule->tag;
    if (words.fail()) {
      error_ = verb + " needs a tag";
      return false;
    }
    return true;
  }
  words >> rule->id;
  if (words.fail() || verb != "send") {
    error_ = "an action is [after <ms>] send <id> <fields...>, set <tag>, clear <tag> or close";
    return false;
  }
  std::string word;
  while (words >> word) {
    Field field;
    if (!ParseField(word, &field)) return false;
    rule->fields.push_back(field);
  }
  return true;
}

bool StandInServers::ParseField(const std::string& word, Field* field) {
  if (word[0] == '@') {
    field->kind = "@";
    field->value = word.substr(1);
    return true;
  }
  // Only the first colon separates, so a text may contain more: z:a:b has the value a:b.
  size_t colon = word.find(':');
  if (colon == std::string::npos) {
    error_ = "a field is kind:value or @offset, not '" + word + "'";
    return false;
  }
  field->kind = word.substr(0, colon);
  field->value = word.substr(colon + 1);
  size_t walk = field->value.find('~');
  if (field->kind == "f32" && walk != std::string::npos) return ParseWalk(word, field, walk);
  // A bare echo: goes on to the kind list with width 0, which BuildPayload takes as the whole
  // trigger payload.
  if (field->kind == "echo" && !field->value.empty()) return ParseEchoRange(word, field);
  if (field->kind[0] == 't' && field->kind.size() > 1) {
    field->width = static_cast<size_t>(std::atoi(field->kind.c_str() + 1));
    field->kind = "t";
  }
  static const char* const kKinds[] = {"u8", "u16", "i32", "f32", "t", "z", "echo"};
  for (const char* kind : kKinds) {
    if (field->kind == kind) return true;
  }
  error_ = "unknown field kind '" + field->kind + "'";
  return false;
}

// For echo:4+8 the first number must end exactly at the plus and the second at the end of the
// word, giving offset 4 and width 8. A length of 0 is refused because width 0 already means the
// whole payload.
bool StandInServers::ParseEchoRange(const std::string& word, Field* field) {
  const size_t plus = field->value.find('+');
  char* end = nullptr;
  const long from = std::strtol(field->value.c_str(), &end, 10);
  const bool from_read = plus != std::string::npos && plus > 0 && end == field->value.c_str() + plus;
  const long length = from_read ? std::strtol(field->value.c_str() + plus + 1, &end, 10) : 0;
  if (!from_read || from < 0 || length <= 0 || *end != 0) {
    error_ = "a part of the trigger is echo:<offset>+<bytes>, not '" + word + "'";
    return false;
  }
  // Written back in plain decimal because Value reads with base 0: an offset given as 010 is 10
  // here, but would be taken as octal 8 if the text were kept.
  field->value = std::to_string(from);
  field->width = static_cast<size_t>(length);
  return true;
}

// For f32:0~10/5 the target is 10 and the step count 5. Without a slash the count stays 0 and the
// field is refused.
bool StandInServers::ParseWalk(const std::string& word, Field* field, size_t walk) {
  size_t slash = field->value.find('/', walk);
  char* end = nullptr;
  const std::string to =
      field->value.substr(walk + 1, slash == std::string::npos ? std::string::npos : slash - walk - 1);
  field->to = std::strtof(to.c_str(), &end);
  const bool to_read = !to.empty() && *end == 0;
  field->steps = slash == std::string::npos ? 0 : std::atoi(field->value.c_str() + slash + 1);
  if (!to_read || field->steps <= 0) {
    error_ = "a walking value is f32:<from>~<to>/<sends>, not '" + word + "'";
    return false;
  }
  // Leaves just the starting number, which BuildPayload reads as it does a fixed f32.
  field->value.erase(walk);
  return true;
}

// Names are resolved when a payload is built, not when the script is parsed, because kernel-chosen
// ports are not known until the servers have started.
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
    // The login server's thread may replace the name while another thread builds a message, so it
    // is copied under the lock.
    std::lock_guard<std::mutex> guard(character_lock_);
    return character_;
  }
  return text;
}

void StandInServers::NoteLogin(const FramedPacket& packet) {
  if (packet.id != kLoginMessage || packet.payload.size() <= kLoginCharacterAt) return;
  const char* field = reinterpret_cast<const char*>(packet.payload.data()) + kLoginCharacterAt;
  // The text may fill its field without a zero, or the payload may end early: with 60 bytes, only
  // the 10 from offset 50 are searched.
  size_t width = std::min(kLoginCharacterWidth, packet.payload.size() - kLoginCharacterAt);
  std::string name(field, strnlen(field, width));
  // A name with a space could not be played back as one script field.
  if (name.empty() || name.find(' ') != std::string::npos) return;
  std::lock_guard<std::mutex> guard(character_lock_);
  character_ = name;
}

// Fields append in order, while @N resizes what is there: u8:1 @4 u16:0x0102 gives 01 00 00 00 02
// 01. An @N below the current size cuts the payload back to N bytes.
Bytes StandInServers::BuildPayload(const std::vector<Field>& fields, const Bytes& trigger, int sends) const {
  Bytes payload;
  auto put = [&](long long value, int bytes) {
    // Lowest byte first, and higher bits are dropped: i32:-2 becomes FE FF FF FF.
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
    } else if (field.kind == "f32") {
      float value = std::strtof(field.value.c_str(), nullptr);
      // sends counts the earlier sends, so 0~10/5 gives 0, 2, 4, 6, 8 and then 10 from the sixth
      // send on, where min holds it.
      if (field.steps > 0) value += (field.to - value) * static_cast<float>(std::min(sends, field.steps)) / field.steps;
      uint32_t bits;
      std::memcpy(&bits, &value, sizeof(bits));
      put(bits, 4);
    } else if (field.kind == "echo" && field.width == 0) {
      payload.insert(payload.end(), trigger.begin(), trigger.end());
    } else if (field.kind == "echo") {
      const size_t from = static_cast<size_t>(Value(field.value));
      for (size_t i = 0; i < field.width; ++i) payload.push_back(from + i < trigger.size() ? trigger[from + i] : 0);
    } else {
      std::string text = TextValue(field.value);
      size_t width = field.kind == "z" ? text.size() + 1 : field.width;
      // The last byte is kept zero, so t4:Hero is written as "Her" and a zero. For z the width is
      // one more than the text, so nothing is cut.
      for (size_t i = 0; i < width; ++i) payload.push_back(i < text.size() && i + 1 < width ? text[i] : 0);
    }
  }
  return payload;
}

// Lists every send rule whatever its tags, condition or delay. There is no trigger here, so a
// whole echo adds nothing, a ranged one gives zeros, and walks stand at their start.
std::vector<StandInServers::Message> StandInServers::Messages(Role role) const {
  std::vector<Message> messages;
  for (const Rule& rule : rules_[role]) {
    if (rule.action == Rule::kSend) messages.push_back({rule.id, BuildPayload(rule.fields)});
  }
  return messages;
}

// Not a pure test: a refusal also forgets the rule's send count, which restarts its walks. Call it
// only when the rule has really been triggered.
bool StandInServers::Allowed(const Rule& rule) {
  std::lock_guard<std::mutex> guard(state_lock_);
  bool allowed = true;
  for (const std::string& tag : rule.needed) allowed = allowed && tags_.count(tag) != 0;
  for (const std::string& tag : rule.forbidden) allowed = allowed && tags_.count(tag) == 0;
  if (!allowed) sends_.erase(&rule);
  return allowed;
}

// Returns the count before this send, so the first call gives 0 and a walk begins at its starting
// value.
int StandInServers::CountSend(const Rule& rule) {
  std::lock_guard<std::mutex> guard(state_lock_);
  return sends_[&rule]++;
}

bool StandInServers::HasTag(const std::string& tag) {
  std::lock_guard<std::mutex> guard(state_lock_);
  return tags_.count(tag) != 0;
}

// Rules are tried in script order and each match acts, not just the first. An undelayed set takes
// effect at once, so "on 5 set a" followed by "[a] on 5 send 6" both act on the same message 5.
void StandInServers::Answer(Role role, Rule::When when, int trigger, const Bytes& payload) {
  for (const Rule& rule : rules_[role]) {
    if (rule.when != when || rule.trigger != trigger || !Allowed(rule)) continue;
    // A payload too short to hold the tested byte fails the condition. This comes before
    // CountSend, so a failed condition does not advance a walk.
    if (rule.conditionOffset >= 0 && (static_cast<size_t>(rule.conditionOffset) >= payload.size() ||
                                      payload[static_cast<size_t>(rule.conditionOffset)] != rule.conditionValue)) {
      continue;
    }
    // Built now even for a delayed rule, because the trigger's bytes are at hand only here. The
    // walk therefore advances at the trigger, not at the sending.
    Bytes reply = rule.action == Rule::kSend ? BuildPayload(rule.fields, payload, CountSend(rule)) : Bytes();
    if (rule.delay > 0) {
      std::lock_guard<std::mutex> guard(state_lock_);
      pending_.push_back({Clock::now() + std::chrono::milliseconds(rule.delay), role, &rule, reply});
      continue;
    }
    Act(role, rule, reply);
  }
}

// Call without state_lock_ held: the tag actions take it here, and a std::mutex cannot be locked
// twice by one thread.
void StandInServers::Act(Role role, const Rule& rule, const Bytes& payload) {
  if (rule.action == Rule::kSend) {
    std::lock_guard<std::mutex> guard(send_lock_);
    servers_[role].SendPacket(rule.id, payload);
    return;
  }
  if (rule.action == Rule::kClose) {
    servers_[role].Drop();
    return;
  }
  std::lock_guard<std::mutex> guard(state_lock_);
  if (rule.action == Rule::kSet) {
    tags_.insert(rule.tag);
  } else {
    tags_.erase(rule.tag);
  }
}

bool StandInServers::Start(uint16_t loginPort) {
  servers_[kLogin].SetPort(loginPort);
  for (int index = 0; index < kRoleCount; ++index) {
    Role role = static_cast<Role>(index);
    servers_[role].SetOnAccept([this, role] { Answer(role, Rule::kOnConnect, 0, Bytes()); });
    servers_[role].SetOnPacket([this, role](const FramedPacket& packet) {
      // Noted before answering, so a reply to the login that uses $character already carries the
      // new name.
      if (role == kLogin) NoteLogin(packet);
      Answer(role, Rule::kOnMessage, packet.id, packet.payload);
    });
    uint16_t port = role == kLogin ? loginPort : 0;
    if (!servers_[role].Start()) {
      error_ = std::string("cannot listen for the ") + kRoleNames[role] + " server on " + LoopbackServer::Address() +
               ":" + std::to_string(port) + ": " + std::strerror(errno);
      return false;
    }
  }
  // Started last, once all four servers listen, since its messages may name their ports.
  ticker_ = std::thread(&StandInServers::Tick, this);
  return true;
}

void StandInServers::Tick() {
  std::vector<Clock::time_point> due[kRoleCount];
  for (int role = 0; role < kRoleCount; ++role) {
    // Every rule gets an entry, periodic or not, so that one index fits both this list and the
    // rule list.
    for (const Rule& rule : rules_[role]) due[role].push_back(Clock::now() + std::chrono::milliseconds(rule.trigger));
  }
  std::unique_lock<std::mutex> guard(stop_lock_);
  // Wakes about every 10 ms, which is also how finely periods and delays are kept.
  while (!stop_.wait_for(guard, std::chrono::milliseconds(10), [this] { return stopping_.load(); })) {
    for (int index = 0; index < kRoleCount; ++index) {
      Role role = static_cast<Role>(index);
      for (size_t i = 0; i < rules_[role].size(); ++i) {
        const Rule& rule = rules_[role][i];
        if (rule.when != Rule::kEvery || Clock::now() < due[role][i]) continue;
        // Counted from now rather than from the missed time, so a late pass does not cause a
        // burst. It moves on even when no client is connected or the tags forbid the action.
        due[role][i] = Clock::now() + std::chrono::milliseconds(rule.trigger);
        // With no client, Allowed is not reached, so the rule's send count is kept.
        if (servers_[role].HasClient() && Allowed(rule)) {
          Act(role, rule, rule.action == Rule::kSend ? BuildPayload(rule.fields, Bytes(), CountSend(rule)) : Bytes());
        }
      }
    }
    // The waiting actions that are due, in the order they were triggered.
    std::vector<Pending> ready;
    {
      // Due actions are moved out under the lock and run after it is released, because Act may
      // take the same lock.
      std::lock_guard<std::mutex> state(state_lock_);
      Clock::time_point now = Clock::now();
      for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now) {
          ready.push_back(*it);
          it = pending_.erase(it);
        } else {
          ++it;
        }
      }
    }
    // Ordered by due time: a 50 ms delay triggered at 0 runs after a 20 ms delay triggered at 25,
    // due at 45. Equal times keep their trigger order.
    std::stable_sort(ready.begin(), ready.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (const Pending& action : ready) Act(action.role, *action.rule, action.payload);
  }
}

// Counts in the server's record, so clearing that record starts the count again.
size_t StandInServers::Received(Role role, int id) {
  size_t count = 0;
  for (const FramedPacket& packet : servers_[role].Packets())
    if (packet.id == id) ++count;
  return count;
}

// The record is searched before the deadline is tested, so a message already received is found
// even with a timeout of 0.
bool StandInServers::WaitForMessage(Role role, int id, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    for (const FramedPacket& packet : servers_[role].Packets()) {
      if (packet.id == id) return true;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Sleeps until one more packet is recorded, at most 20 ms. A packet arriving between the
    // search and this count is found on the next round, and the deadline can be overrun by about
    // that long.
    servers_[role].WaitForPackets(servers_[role].Packets().size() + 1, 20);
  }
}
