// standinservers <script folder> [login port]
// Plays the game's login, game, relay and messenger servers on 127.0.0.1 from the
// scripts of a folder (see standinservers.h) until its input ends or it is interrupted
// (SIGINT, SIGTERM), so the game can be run against them. The login server listens on
// the given port (9001, the game's login port, unless told otherwise; 0 lets the kernel
// choose); the others on ports the kernel chooses, which the login server's script hands
// to the game.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "standinservers.h"

namespace {

// The stop signals write to this pipe, so the wait on the input wakes at once.
int g_stop_pipe[2] = {-1, -1};

void OnStopSignal(int) {
  int saved = errno;
  char byte = 1;
  if (write(g_stop_pipe[1], &byte, 1) < 0) {
    // The pipe is full: a stop is already on its way.
  }
  errno = saved;
}

bool CatchStopSignals() {
  if (pipe2(g_stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

// Reads and drops the input until it ends or a stop signal arrives.
void WaitForEndOrSignal() {
  char buffer[4096];
  for (;;) {
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {g_stop_pipe[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    if (waits[0].revents != 0) {
      ssize_t count = read(STDIN_FILENO, buffer, sizeof(buffer));
      if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return;
    }
  }
}

bool ParsePort(const char* text, uint16_t* port) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t loginPort = 9001;
  if (argc < 2 || argc > 3 || (argc == 3 && !ParsePort(argv[2], &loginPort))) {
    std::fprintf(stderr, "usage: %s <script folder> [login port]\n", argv[0]);
    return 2;
  }
  // Caught before the servers start, so a stop that comes early is not lost.
  if (!CatchStopSignals()) {
    std::perror("standinservers: cannot catch the stop signals");
    return 1;
  }
  StandInServers servers;
  if (!servers.Load(argv[1]) || !servers.Start(loginPort)) {
    std::fprintf(stderr, "%s\n", servers.Error().c_str());
    return 1;
  }
  for (int role = 0; role < StandInServers::kRoleCount; ++role) {
    auto which = static_cast<StandInServers::Role>(role);
    std::printf("%s server on %s:%u\n", StandInServers::RoleName(which), LoopbackServer::Address(),
                servers.Port(which));
  }
  std::fflush(stdout);
  WaitForEndOrSignal();
  return 0;
}
