#include "gamescreen/frametimelog.h"

#include <algorithm>

#include "kzoutput.h"

namespace {

// The level of the network's notes: written when the game runs as it normally does.
constexpr DWORD kLogLevel = 4;

}  // namespace

void FrameTimeLog::AddFrame(float seconds) {
  if (!(seconds >= 0.0f)) return;  // a clock that went back, or none
  m_vFrameMs.push_back(seconds * 1000.0f);
  m_fSeconds += seconds;
  if (m_fSeconds < kPeriodSeconds) return;
  LogSummary();
  Reset();
}

void FrameTimeLog::Reset() {
  m_vFrameMs.clear();
  m_fSeconds = 0.0f;
}

// Nearest rank: the median is the frame in the middle, the 99th percentile the one
// 99 hundredths up the sorted minute.
void FrameTimeLog::LogSummary() {
  const size_t count = m_vFrameMs.size();
  const auto rank = [&](size_t index) {
    std::nth_element(m_vFrameMs.begin(), m_vFrameMs.begin() + static_cast<std::ptrdiff_t>(index), m_vFrameMs.end());
    return m_vFrameMs[index];
  };
  const float median = rank(count / 2);
  const float p99 = rank((count * 99 + 99) / 100 - 1);
  KZOutputLevelStringASC(
      kLogLevel, "[MATCH] Frame time over the last minute: median %.1f ms, 99th percentile %.1f ms (%u frames).\n",
      static_cast<double>(median), static_cast<double>(p99), static_cast<unsigned>(count));
}
