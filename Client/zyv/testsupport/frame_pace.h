// Frames that count the protocol client's timers against servers that answer in wall
// time. A test's frame of 1/60 s of the game's clock takes about a millisecond, so the
// client's watchdogs would count ten seconds while a server on its own thread had well
// under one to answer: on a loaded machine a slow server is judged silent. While the
// client awaits a connect or an answer with its watchdog's timer running, a frame is held
// to the game time it plays, so a watchdog fires only after as much real silence as the
// game allows a real server; otherwise the frames run as fast as they can.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "net/gameclient.h"
#include "net/netframework.h"

// True while one of `client`'s connections awaits its connect or the server's answer and
// the watchdog's timer still runs: the waits that report the server once it runs out.
inline bool AwaitsServer(const GameClient& client) {
  for (int connection = 0; connection < NET_CONNECTION_COUNT; ++connection) {
    const GameClient::Watchdog state = client.WatchdogOf(connection);
    const bool awaits = state == GameClient::kWaiting || state == GameClient::kAnswerDue;
    if (awaits && client.ConnectTimerOf(connection) > 0) return true;
  }
  return false;
}

// Held over one frame of `game_seconds`: when the client awaited a server as the frame
// began or awaits one as it ends (the frame armed a watchdog and counted it), the frame
// ends no sooner than that much wall time after it began. The client is read at both
// ends: a frame may end the game and free it.
class FramePace {
 public:
  FramePace(std::function<const GameClient*()> client, float game_seconds)
      : client_(std::move(client)),
        end_(std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                 std::chrono::duration<float>(game_seconds))),
        awaited_(Awaits()) {}
  ~FramePace() {
    if (awaited_ || Awaits()) std::this_thread::sleep_until(end_);
  }
  FramePace(const FramePace&) = delete;
  FramePace& operator=(const FramePace&) = delete;

 private:
  bool Awaits() const {
    const GameClient* client = client_();
    return client != nullptr && AwaitsServer(*client);
  }

  std::function<const GameClient*()> client_;
  std::chrono::steady_clock::time_point end_;
  bool awaited_;
};
