// The match's frame times summed up in the log once a minute of play: the median and the
// 99th percentile of that minute's frames, so a machine too slow for the game shows in
// the log.
#pragma once

#include <cstddef>
#include <vector>

class FrameTimeLog {
 public:
  static constexpr float kPeriodSeconds = 60.0f;

  // One frame that took `seconds`; once the frames since the last summary make a
  // minute, logs theirs and starts the next minute.
  void AddFrame(float seconds);
  // Forgets the frames of the minute begun (a new match starts its own).
  void Reset();

 private:
  void LogSummary();

  std::vector<float> m_vFrameMs;  // the minute's frames; keeps its storage between minutes
  float m_fSeconds = 0.0f;        // summed over m_vFrameMs
};
