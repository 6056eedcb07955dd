// Sound files come from the game folder: outside input. Each input becomes the file of
// the next effect id not loaded yet, which the sound manager loads and plays on a test
// device whose output the target mixes itself. Nothing may read or write outside the
// buffers. A manager serves until every effect id is used, then a fresh one starts.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <dsoundtest.h>

#include "shell/soundmanager.h"

namespace {

SoundManager* g_pSound = nullptr;
int g_nNextId = kLastMusicId + 1;

void StartManager() {
  delete g_pSound;
  g_pSound = new SoundManager();
  g_pSound->Init();
  if (!g_pSound->m_bInitialized) abort();
  g_nNextId = kLastMusicId + 1;
}

// The scratch folder the inputs are written into, removed when the run ends.
char g_szFolder[] = "/tmp/soundfuzzXXXXXX";

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_szFolder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BxDirectSoundTestSetManualMix(true);
  if (mkdtemp(g_szFolder) == nullptr || chdir(g_szFolder) != 0) abort();
  atexit(RemoveFolder);
  std::filesystem::create_directory("Sounds");
  StartManager();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = SoundFilePath(g_nNextId).substr(2);
  std::replace(path.begin(), path.end(), '\\', '/');
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  fwrite(data, 1, size, file);
  fclose(file);

  int used = g_pSound->m_nLastUsed;
  g_pSound->Load(g_nNextId, 0, 0, 1);
  if (g_pSound->m_nLastUsed != used) {
    g_pSound->Play(g_nNextId, nullptr, nullptr, 0);
    static SHORT out[2 * 4096];
    BxDirectSoundTestMix(g_pSound->m_pDirectSound, out, 4096);
    g_pSound->Stop(g_nNextId);
    if (++g_nNextId >= kSoundCount) StartManager();
  }
  return 0;
}
