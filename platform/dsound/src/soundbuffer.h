// A secondary sound buffer: its samples and play state live in a mixer voice.
#pragma once

#include <atomic>
#include <memory>

#include "mixer.h"

namespace bxdsound {

class SoundBuffer final : public IDirectSoundBuffer {
 public:
  // `description` was checked by the device.
  SoundBuffer(std::shared_ptr<Mixer> mixer, const DSBUFFERDESC& description);

  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
               DWORD flags) override;
  HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT Stop() override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT GetStatus(LPDWORD status) override;

 private:
  ~SoundBuffer();
  bool Holds(LPVOID pointer, DWORD bytes) const;

  std::atomic<ULONG> m_nReferences{1};
  std::shared_ptr<Mixer> m_pMixer;
  Voice m_Voice;
  DWORD m_dwFlags;
};

}  // namespace bxdsound
