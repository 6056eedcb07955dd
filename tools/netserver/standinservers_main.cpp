// standinservers <script folder> [login port]
// Plays the game's login, game, relay and messenger servers on 127.0.0.1 from the
// scripts of a folder (see standinservers.h) until its input ends or it is interrupted,
// so the game can be run against them. The login server listens on the given port
// (9001, the game's login port, unless told otherwise); the others on ports the kernel
// chooses, which the login server's script hands to the game.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "standinservers.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <script folder> [login port]\n", argv[0]);
    return 2;
  }
  uint16_t loginPort = static_cast<uint16_t>(argc == 3 ? std::atoi(argv[2]) : 9001);
  StandInServers servers;
  if (!servers.Load(argv[1]) || !servers.Start(loginPort)) {
    std::fprintf(stderr, "%s\n", servers.Error().c_str());
    return 1;
  }
  for (int role = 0; role < StandInServers::kRoleCount; ++role) {
    auto which = static_cast<StandInServers::Role>(role);
    std::printf("%s server on %s:%u\n", StandInServers::RoleName(which), LoopbackServer::Address(), servers.Port(which));
  }
  std::fflush(stdout);
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  std::string line;
  while (!g_stop && std::getline(std::cin, line)) {
  }
  return 0;
}
