// A device whose output the test pulls itself, and buffers filled with chosen samples.
#pragma once

#include <dsound.h>
#include <dsoundtest.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

// A silent driver unless the environment names one.
inline void UseSilentAudioDriver() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

inline WAVEFORMATEX PcmFormat(WORD channels, WORD bits, DWORD rate) {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = bits;
  // Bytes in one frame across all channels: 2 channels of 16 bits give 4.
  format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

// Gives each test an opened, audible device in manual mixing mode. The fixture owns the device and
// each buffer made through Buffer, so tests must not release those themselves.
class ManualDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSilentAudioDriver();
    BxDirectSoundTestSetManualMix(true);
    ASSERT_EQ(DirectSoundCreate8(nullptr, &sound_, nullptr), DS_OK);
    // Without a cooperative level the mixer would give only silence.
    ASSERT_EQ(sound_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    for (IDirectSoundBuffer* buffer : buffers_) buffer->Release();
    // TearDown also runs after a failed assertion in SetUp, when there may be no device.
    if (sound_ != nullptr) sound_->Release();
    // The switch belongs to no single device, so it is put back for the tests that follow.
    BxDirectSoundTestSetManualMix(false);
  }

  // A buffer with volume control holding `samples` (16-bit, or 8-bit when bits is 8).
  IDirectSoundBuffer* Buffer(const std::vector<int>& samples, WORD channels = 1, DWORD rate = 44100, WORD bits = 16) {
    WAVEFORMATEX format = PcmFormat(channels, bits, rate);
    DSBUFFERDESC description = {};
    description.dwSize = sizeof(description);
    description.dwFlags = DSBCAPS_CTRLVOLUME;
    // `samples` counts single samples, not frames: 4 samples of 16 bits take 8 bytes, whether mono
    // or stereo.
    description.dwBufferBytes = static_cast<DWORD>(samples.size() * bits / 8);
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(sound_->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    // EXPECT_EQ does not end the function, so a failed creation has to leave here before the
    // pointer is used.
    if (buffer == nullptr) return nullptr;
    void* data = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    for (size_t i = 0; i < samples.size(); ++i) {
      if (bits == 8) {
        static_cast<BYTE*>(data)[i] = static_cast<BYTE>(samples[i]);
      } else {
        SHORT value = static_cast<SHORT>(samples[i]);
        memcpy(static_cast<BYTE*>(data) + 2 * i, &value, 2);
      }
    }
    buffer->Unlock(data, bytes, nullptr, 0);
    buffers_.push_back(buffer);
    return buffer;
  }

  // The next `frames` frames of output, left and right interleaved.
  std::vector<int> Mix(DWORD frames) {
    std::vector<SHORT> out(frames * 2);
    EXPECT_EQ(BxDirectSoundTestMix(sound_, out.data(), frames), DS_OK);
    return std::vector<int>(out.begin(), out.end());
  }

  // The left channel of the next `frames` frames.
  std::vector<int> MixLeft(DWORD frames) {
    std::vector<int> both = Mix(frames);
    std::vector<int> left;
    // Left samples sit at the even indices of the interleaved output.
    for (size_t i = 0; i < both.size(); i += 2) left.push_back(both[i]);
    return left;
  }

  static DWORD Status(IDirectSoundBuffer* buffer) {
    // Starts at a value that is neither stopped (0) nor a plain playing status, so a call that
    // writes nothing shows up.
    DWORD status = 0xFFFFFFFFu;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
  }

  IDirectSound8* sound_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};
