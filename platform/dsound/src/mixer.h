// The software mixer behind a DirectSound device: every playing buffer is summed into
// the device's 16-bit stereo stream at its own gain.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <dsound.h>

namespace bxdsound {

const DWORD kOutputRate = 44100;
const DWORD kOutputChannels = 2;

// One secondary buffer as the mixer sees it. Guarded by the mixer's lock, except the
// sample bytes, which the application writes between Lock and Unlock as it would on
// the real device.
struct Voice {
  std::vector<BYTE> data;
  DWORD frames = 0;      // whole sample frames in `data`
  WORD channels = 1;
  WORD bits = 16;
  DWORD rate = kOutputRate;
  float gain = 1.0f;
  bool playing = false;
  bool looping = false;
  uint64_t position = 0;  // in frames, 32.32 fixed point
};

class Mixer {
 public:
  std::mutex& Lock() { return m_Lock; }
  // Both with the lock held.
  void Add(Voice* voice);
  void Remove(Voice* voice);

  // Sums `frames` output frames of every playing voice into `out`; takes the lock.
  // Until the cooperative level is set the voices advance but nothing is heard.
  void Mix(int16_t* out, DWORD frames);
  void SetAudible(bool audible);

 private:
  std::mutex m_Lock;
  std::vector<Voice*> m_Voices;
  std::vector<float> m_Sum;
  bool m_bAudible = false;
};

// 10^(volume / 2000): the amplitude factor of an attenuation in hundredths of a decibel.
float GainOf(LONG volume);

}  // namespace bxdsound
