// The DirectSound mixer against a plain loop that sums the same samples with the same
// gains: 32 looping stereo buffers at the output rate, 10 seconds of output in blocks of
// 1024 frames, as the audio thread asks for them.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <dsound.h>
#include <dsoundtest.h>

namespace {

constexpr int kBuffers = 32;
constexpr DWORD kRate = 44100;
constexpr DWORD kSeconds = 10;
constexpr DWORD kBlock = 1024;

// The same loudness twice: volume is what the DirectSound buffer is given, gain the factor the
// plain loop multiplies by.
struct Source {
  std::vector<int16_t> samples;  // interleaved stereo
  LONG volume;
  float gain;
};

// Buffers of different lengths (0.5 to 1.5 s) filled with noise, at volumes from 0 to
// -3100 hundredths of a decibel.
std::vector<Source> MakeSources() {
  // The fixed seed gives both benchmarks the same lengths and noise, though each makes its own
  // copy.
  std::mt19937 random(2024);
  std::vector<Source> sources(kBuffers);
  for (int b = 0; b < kBuffers; ++b) {
    // 22050 to 66149 frames, so the buffers wrap at different moments.
    DWORD frames = kRate / 2 + static_cast<DWORD>(random() % kRate);
    sources[b].samples.resize(frames * 2);
    // From -8192 to 8191, a quarter of the full range.
    for (int16_t& s : sources[b].samples) s = static_cast<int16_t>(static_cast<int>(random() % 16384) - 8192);
    sources[b].volume = -100 * b;
    // Hundredths of a decibel to an amplitude factor: buffer 6 has -600, and 10 to the power -0.3
    // is about 0.5.
    sources[b].gain = std::pow(10.0f, static_cast<float>(sources[b].volume) / 2000.0f);
  }
  return sources;
}

// Clamps before narrowing, so a sum of 40000 becomes 32767 instead of wrapping to a negative
// sample.
int16_t Saturate(float value) {
  long rounded = std::lrint(value);
  return static_cast<int16_t>(std::clamp(rounded, -32768L, 32767L));
}

void BM_PlainSumLoop(benchmark::State& state) {
  std::vector<Source> sources = MakeSources();
  std::vector<float> sum(kBlock * 2);
  std::vector<int16_t> out(kBlock * 2);
  for (auto _ : state) {
    // Starts anew in each iteration, so every iteration sums the same output.
    std::vector<size_t> position(kBuffers, 0);
    // 441000 frames are not a multiple of 1024: the loop runs 431 times and makes 441344 frames.
    // The mixer's loop below has the same bounds.
    for (DWORD done = 0; done < kRate * kSeconds; done += kBlock) {
      std::fill(sum.begin(), sum.end(), 0.0f);
      for (int b = 0; b < kBuffers; ++b) {
        const std::vector<int16_t>& samples = sources[b].samples;
        const float gain = sources[b].gain;
        size_t i = 0;
        while (i < sum.size()) {
          // A run stops at the end of the block or of the source, whichever is nearer, so the
          // inner loop needs no wrap test. With 100 samples left in a source, a block of 2048
          // takes 100, wraps to 0 and takes 1948 more.
          size_t run = std::min(sum.size() - i, samples.size() - position[b]);
          for (size_t k = 0; k < run; ++k) sum[i + k] += samples[position[b] + k] * gain;
          i += run;
          position[b] = (position[b] + run) % samples.size();
        }
      }
      for (size_t i = 0; i < sum.size(); ++i) out[i] = Saturate(sum[i]);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRate * kSeconds);
}

void BM_DirectSoundMixer(benchmark::State& state) {
  // The last argument 0 keeps a driver already chosen in the environment. This comes before the
  // device is created, so that it can take effect there.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  BxDirectSoundTestSetManualMix(true);
  IDirectSound8* sound = nullptr;
  if (FAILED(DirectSoundCreate8(nullptr, &sound, nullptr))) {
    state.SkipWithError("no audio device");
    return;
  }
  sound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
  std::vector<Source> sources = MakeSources();
  std::vector<IDirectSoundBuffer*> buffers;
  // A frame is two 16-bit samples, 4 bytes, which makes 176400 bytes a second.
  WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, kRate, kRate * 4, 4, 16, 0};
  for (const Source& source : sources) {
    // The size is in bytes, two per sample; SetVolume below needs DSBCAPS_CTRLVOLUME.
    DSBUFFERDESC description = {sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME,
                                static_cast<DWORD>(source.samples.size() * 2), 0, &format, {}};
    IDirectSoundBuffer* buffer = nullptr;
    sound->CreateSoundBuffer(&description, &buffer, nullptr);
    void* data = nullptr;
    DWORD bytes = 0;
    // With DSBLOCK_ENTIREBUFFER the length of 0 is ignored and bytes receives the whole size;
    // starting at offset 0, the lock has no second part.
    buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    memcpy(data, source.samples.data(), bytes);
    buffer->Unlock(data, bytes, nullptr, 0);
    buffer->SetVolume(source.volume);
    buffers.push_back(buffer);
  }
  std::vector<SHORT> out(kBlock * 2);
  for (auto _ : state) {
    for (IDirectSoundBuffer* buffer : buffers) {
      buffer->Stop();
      buffer->Play(0, 0, DSBPLAY_LOOPING);
    }
    for (DWORD done = 0; done < kRate * kSeconds; done += kBlock) {
      BxDirectSoundTestMix(sound, out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Counts frames, as the plain loop does, so the two rates compare directly.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRate * kSeconds);
  for (IDirectSoundBuffer* buffer : buffers) buffer->Release();
  sound->Release();
}

BENCHMARK(BM_PlainSumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSoundMixer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
