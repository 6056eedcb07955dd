// Stand-ins for the game's four servers (login, game, relay, messenger) on 127.0.0.1,
// each playing its side of the protocol from a script: the tests run the client's whole
// connection sequence against them, and the standinservers program lets a person run
// the game against them.
//
// A script folder holds login.script, game.script, relay.script and messenger.script;
// a missing file leaves that server silent. One rule per line, '#' starts a comment:
//   [<tags>] on connect <action>             when a client connects
//   [<tags>] on <id> [if @N=V] <action>      when a message with that id arrives (and
//                                            its payload byte N is V)
//   [<tags>] every <ms> <action>             repeatedly while a client is connected
// An action is one of
//   [after <ms>] send <id> <fields...>       a message, now or that long after the trigger
//   [after <ms>] set <tag>                   the tag set, or cleared
//   [after <ms>] clear <tag>
//   [after <ms>] close                       the client's connection closed (orderly)
// Tags are shared by the four servers: a rule that starts with [a,!b] acts only while
// tag a is set and tag b is not (checked when it triggers, and for an `every` rule at
// each period), so the scripts can play sequences that run only while, say, a match
// does. A reply is framed with its server's header mask (the game server's). Fields are
// written in order from payload offset 0:
//   u8:N  u16:N  i32:N     little-endian integers
//   f32:X                  a little-endian float
//   f32:A~B/N              a float that walks from A to B in N sends of its rule and
//                          then stays at B; the walk starts again at A once the rule's
//                          tags have kept it from acting (a character's path, say)
//   t<width>:TEXT          a zero-padded text field of <width> bytes ("t21:Hero")
//   z:TEXT                 a zero-terminated text
//   echo:                  the payload of the message that triggered the rule
//   echo:N+L               L bytes of that payload from its offset N (zeros past its
//                          end): a room's reply carries the name and mode asked for
//   @N                     moves to offset N, zero-filling (a final @N fixes the size)
// Values may name $address (the servers' address text) or the ports $login, $game,
// $relay and $messenger; texts may name $account (the demo account's id) and
// $character (the character the game logged in with, the demo account's first before
// any login). Texts cannot hold spaces.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopbackserver.h"

class StandInServers {
 public:
  enum Role { kLogin = 0, kGame = 1, kRelay = 2, kMessenger = 3, kRoleCount = 4 };

  StandInServers();
  ~StandInServers();
  StandInServers(const StandInServers&) = delete;
  StandInServers& operator=(const StandInServers&) = delete;

  // Reads the four scripts of `folder`; false (and the reason in Error()) when a rule
  // cannot be read.
  bool Load(const std::string& folder);
  // Starts the four servers; the login server on `loginPort` (0: the kernel chooses).
  // False when one cannot listen: Error() names the server, the port and the system's
  // reason.
  bool Start(uint16_t loginPort = 0);

  uint16_t Port(Role role) const { return servers_[role].Port(); }
  LoopbackServer& Server(Role role) { return servers_[role]; }
  const std::string& Error() const { return error_; }
  static const char* RoleName(Role role);

  // The messages `role`'s script sends, in the script's order, with the ports as they
  // are now (0 before Start).
  struct Message {
    int id;
    Bytes payload;
  };
  std::vector<Message> Messages(Role role) const;

  // Waits until `role` has received a message `id`.
  bool WaitForMessage(Role role, int id, int timeout_ms);
  // How many messages `id` the server of `role` has received so far.
  size_t Received(Role role, int id);
  // True while the scripts have the tag set.
  bool HasTag(const std::string& tag);

 private:
  using Clock = std::chrono::steady_clock;
  struct Field {
    std::string kind;  // u8, u16, i32, f32, t, z, echo, @
    std::string value;
    size_t width = 0;  // a text's bytes, or a ranged echo's (0: the whole payload)
    // A walking f32: from `value` to `to` in `steps` sends (0: a fixed value).
    float to = 0;
    int steps = 0;
  };
  struct Rule {
    enum When { kOnConnect, kOnMessage, kEvery } when = kOnMessage;
    int trigger = 0;                     // message id or period in milliseconds
    std::vector<std::string> needed;     // tags that must be set
    std::vector<std::string> forbidden;  // tags that must not be
    int conditionOffset = -1;            // the payload byte tested, -1 for none
    int conditionValue = 0;
    enum Action { kSend, kSet, kClear, kClose } action = kSend;
    int delay = 0;  // milliseconds after the trigger
    int id = 0;
    std::string tag;
    std::vector<Field> fields;
  };
  // An action waiting for its time.
  struct Pending {
    Clock::time_point due;
    Role role;
    const Rule* rule;
    Bytes payload;  // built when the rule triggered
  };

  bool LoadScript(Role role, const std::string& path);
  bool ParseRule(const std::string& line, Rule* rule);
  bool ParseAction(std::istringstream& words, Rule* rule);
  bool ParseField(const std::string& word, Field* field);
  bool ParseEchoRange(const std::string& word, Field* field);
  bool ParseWalk(const std::string& word, Field* field, size_t walk);
  Bytes BuildPayload(const std::vector<Field>& fields, const Bytes& trigger = Bytes(), int sends = 0) const;
  // How often `rule` has sent since its tags last kept it from acting, counted up.
  int CountSend(const Rule& rule);
  long long Value(const std::string& text) const;
  std::string TextValue(const std::string& text) const;
  bool Allowed(const Rule& rule);
  void Answer(Role role, Rule::When when, int trigger, const Bytes& payload);
  void Act(Role role, const Rule& rule, const Bytes& payload);
  void NoteLogin(const FramedPacket& packet);
  void Tick();

  std::vector<Rule> rules_[kRoleCount];
  std::string error_;
  mutable std::mutex character_lock_;
  std::string character_;
  std::thread ticker_;
  std::atomic<bool> stopping_{false};
  std::mutex stop_lock_;
  std::condition_variable stop_;
  // The tags and the waiting actions, shared by the serving threads and the ticker.
  std::mutex state_lock_;
  std::set<std::string> tags_;
  std::vector<Pending> pending_;
  std::map<const Rule*, int> sends_;
  // One reply at a time, so replies from the ticker and a serving thread never mix.
  std::mutex send_lock_;
  // Last, so the servers (whose threads answer from the rules) stop first.
  LoopbackServer servers_[kRoleCount];
};
