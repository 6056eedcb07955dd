// The real path: the device's own audio thread pulls the mixer and SDL's disk driver
// writes what it mixed to a file, which the test then reads back.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "dsound_fixture.h"
#include "scratch_folder.h"

namespace {

// One callback block of the device: 1,024 stereo frames.
constexpr size_t kClosingBlockSamples = 1024 * 2;

TEST(DirectSoundDisk, TheAudioThreadWritesTheMixedSamples) {
  ScratchFolder folder;
  std::string output = folder.path() + "/mixed.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);  // write as fast as the mixer goes

  IDirectSound8* sound = nullptr;
  ASSERT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DS_OK);
  sound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
  WAVEFORMATEX format = PcmFormat(1, 16, 44100);
  DSBUFFERDESC description = {sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 128, 0, &format, {}};
  IDirectSoundBuffer* buffer = nullptr;
  ASSERT_EQ(sound->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
  void* data = nullptr;
  DWORD bytes = 0;
  buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
  for (DWORD i = 0; i < bytes / 2; ++i) static_cast<SHORT*>(data)[i] = 10000;
  buffer->Unlock(data, bytes, nullptr, 0);
  buffer->SetVolume(-2000);  // a tenth
  // The thread writes silence as fast as it can until Play, however long the main
  // thread takes to get there, so the stretch waited for counts from Play on.
  std::error_code ignored;
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  const uintmax_t at_play = std::filesystem::file_size(output, ignored);

  // Wait (generously bounded) until the thread has written a good stretch after Play.
  const uintmax_t wanted = 64 * 1024;
  for (int i = 0; i < 6000; ++i) {
    if (std::filesystem::file_size(output, ignored) >= at_play + wanted * 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sound->Release();
  buffer->Release();

  std::ifstream in(output, std::ios::binary);
  std::vector<SHORT> samples;
  SHORT sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof(sample))) samples.push_back(sample);
  size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;  // silence before Play
  // Closing the device pauses it first, and SDL's thread may write one last block of
  // silence for the pause before it sees the close.
  size_t end = samples.size();
  while (end > first && samples[end - 1] == 0) --end;
  EXPECT_LE(samples.size() - end, kClosingBlockSamples);
  ASSERT_GE(end - first, 16384u);
  size_t others = 0;
  for (size_t i = first; i < end; ++i) others += samples[i] != 1000;
  EXPECT_EQ(others, 0u);
}

}  // namespace
