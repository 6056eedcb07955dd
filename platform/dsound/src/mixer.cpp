/*
 * Mixes the playing voices into 16-bit stereo output. Each call to Mix adds every playing voice to
 * a float sum, advances its position, and converts the sum to integers at the end. Voices already
 * at the output rate with 16-bit samples take a direct path, and the others are interpolated.
 * Positions are fixed-point frame numbers, with the whole frame in the upper 32 bits and the
 * fraction in the lower 32.
 */
#include "mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace bxdsound {

namespace {

const uint64_t kOne = uint64_t(1) << 32;

// Clips where a plain cast would wrap: a sum of 40000 becomes 32767.
int16_t Saturate(float value) {
  long rounded = std::lrint(value);
  return static_cast<int16_t>(std::clamp(rounded, -32768L, 32767L));
}

float SampleAt(const Voice& voice, DWORD frame, WORD channel) {
  // For a mono voice the channel is limited to 0, so both outputs read the same sample.
  size_t index = size_t(frame) * voice.channels + std::min<WORD>(channel, voice.channels - 1);
  // 8-bit samples are unsigned with silence at 128, so 200 becomes 72 * 256 = 18432 on the 16-bit
  // scale.
  if (voice.bits == 8) return (static_cast<int>(voice.data[index]) - 128) * 256.0f;
  int16_t sample;
  memcpy(&sample, &voice.data[index * 2], sizeof(sample));
  return sample;
}

// Adds `count` samples at `gain`; the inner loop of the common case, kept free of any
// state the compiler would have to reload.
void AddScaled(float* __restrict sum, const int16_t* __restrict source, size_t count, float gain) {
  for (size_t i = 0; i < count; ++i) sum[i] += source[i] * gain;
}

void AddScaledMono(float* __restrict sum, const int16_t* __restrict source, size_t count, float gain) {
  for (size_t i = 0; i < count; ++i) {
    float value = source[i] * gain;
    sum[2 * i] += value;
    sum[2 * i + 1] += value;
  }
}

// 16-bit samples at the output rate: whole runs up to the end of the buffer.
void MixSameRate(Voice& voice, float* sum, DWORD frames) {
  const int16_t* samples = reinterpret_cast<const int16_t*>(voice.data.data());
  const size_t length = voice.frames;
  size_t position = static_cast<size_t>(voice.position >> 32);
  size_t left = frames;
  while (left > 0 && voice.playing) {
    // Relies on position being below length, or the subtraction would wrap. A looping voice of
    // 1000 frames at 900, asked for 300, runs 100 and then 200 and ends at 200.
    size_t run = std::min(left, length - position);
    if (voice.channels == 2) {
      AddScaled(sum, samples + position * 2, run * 2, voice.gain);
    } else {
      AddScaledMono(sum, samples + position, run, voice.gain);
    }
    sum += run * 2;
    left -= run;
    position += run;
    if (position >= length) {
      position = 0;
      voice.playing = voice.looping;
    }
  }
  voice.position = uint64_t(position) << 32;
}

// Other rates and 8-bit samples: linear interpolation between neighbouring frames.
void MixResampled(Voice& voice, float* sum, DWORD frames) {
  // Source frames per output frame: a voice at half the output rate advances by 0x80000000, half a
  // frame.
  const uint64_t step = (uint64_t(voice.rate) << 32) / kOutputRate;
  const uint64_t end = uint64_t(voice.frames) << 32;
  uint64_t position = voice.position;
  for (DWORD i = 0; i < frames && voice.playing; ++i) {
    DWORD frame = static_cast<DWORD>(position >> 32);
    // The last frame blends into the first when looping, which avoids a jump at the seam;
    // otherwise it blends with itself.
    DWORD next = frame + 1 < voice.frames ? frame + 1 : (voice.looping ? 0 : frame);
    float fraction = static_cast<float>(position & (kOne - 1)) / static_cast<float>(kOne);
    for (WORD channel = 0; channel < kOutputChannels; ++channel) {
      float a = SampleAt(voice, frame, channel);
      float b = SampleAt(voice, next, channel);
      sum[2 * i + channel] += (a + (b - a) * fraction) * voice.gain;
    }
    position += step;
    if (position >= end) {
      // The remainder keeps the overshoot, so the loop stays in time, and it also covers a step
      // longer than the whole buffer.
      position = voice.looping ? position % end : 0;
      voice.playing = voice.looping;
    }
  }
  voice.position = position;
}

void MixVoice(Voice& voice, float* sum, DWORD frames) {
  // An empty looping voice would keep MixSameRate from ending and make MixResampled take a
  // remainder by zero.
  if (voice.frames == 0) {
    voice.playing = false;
  } else if (voice.rate == kOutputRate && voice.bits == 16) {
    MixSameRate(voice, sum, frames);
  } else {
    MixResampled(voice, sum, frames);
  }
}

}  // namespace

void Mixer::Add(Voice* voice) { m_Voices.push_back(voice); }

void Mixer::Remove(Voice* voice) { m_Voices.erase(std::remove(m_Voices.begin(), m_Voices.end(), voice), m_Voices.end()); }

void Mixer::SetAudible(bool audible) {
  std::lock_guard<std::mutex> guard(m_Lock);
  m_bAudible = audible;
}

void Mixer::Mix(int16_t* out, DWORD frames) {
  std::lock_guard<std::mutex> guard(m_Lock);
  size_t samples = size_t(frames) * kOutputChannels;
  m_Sum.assign(samples, 0.0f);
  for (Voice* voice : m_Voices) {
    if (voice->playing) MixVoice(*voice, m_Sum.data(), frames);
  }
  // Tested after the voices are mixed, so they keep advancing while the output is silent.
  if (!m_bAudible) {
    memset(out, 0, samples * sizeof(*out));
    return;
  }
  for (size_t i = 0; i < samples; ++i) out[i] = Saturate(m_Sum[i]);
}

float GainOf(LONG volume) {
  if (volume >= DSBVOLUME_MAX) return 1.0f;
  // Hundredths of a decibel over 100 * 20: -600 gives about 0.5 and -10000 gives 0.00001.
  return std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
}

}  // namespace bxdsound
