// DirectSound 8: secondary sound buffers of PCM samples mixed onto the default audio
// device. Playback runs on the audio device's own thread; the calls may come from any
// thread.
#pragma once

#include <unknwn.h>
#include <windows.h>

// ---- results ----
#define DS_OK S_OK
#define DSERR_ALLOCATED (static_cast<HRESULT>(0x8878000Au))
#define DSERR_CONTROLUNAVAIL (static_cast<HRESULT>(0x8878001Eu))
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL (static_cast<HRESULT>(0x88780032u))
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED (static_cast<HRESULT>(0x88780046u))
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_BADFORMAT (static_cast<HRESULT>(0x88780064u))
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_NODRIVER (static_cast<HRESULT>(0x88780078u))
#define DSERR_ALREADYINITIALIZED (static_cast<HRESULT>(0x88780082u))
#define DSERR_NOAGGREGATION (static_cast<HRESULT>(0x80040110u))
#define DSERR_UNINITIALIZED (static_cast<HRESULT>(0x887800AAu))

// ---- cooperative levels ----
#define DSSCL_NORMAL 0x00000001u
#define DSSCL_PRIORITY 0x00000002u
#define DSSCL_EXCLUSIVE 0x00000003u
#define DSSCL_WRITEPRIMARY 0x00000004u

// ---- buffer capabilities, play, status and lock flags ----
#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_CTRLVOLUME 0x00000080u
#define DSBCAPS_GLOBALFOCUS 0x00008000u
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000u

#define DSBPLAY_LOOPING 0x00000001u

#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_LOOPING 0x00000004u

#define DSBLOCK_ENTIREBUFFER 0x00000002u

// Volumes are attenuations in hundredths of a decibel.
#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0

#define DSBSIZE_MIN 4u
#define DSBSIZE_MAX 0x0FFFFFFFu
#define DSBFREQUENCY_MIN 100u
#define DSBFREQUENCY_MAX 200000u

#define WAVE_FORMAT_PCM 1

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is packed");
typedef WAVEFORMATEX* LPWAVEFORMATEX;

struct DSBUFFERDESC {
  DWORD dwSize;  // sizeof(DSBUFFERDESC)
  DWORD dwFlags;
  DWORD dwBufferBytes;
  DWORD dwReserved;
  LPWAVEFORMATEX lpwfxFormat;
  GUID guid3DAlgorithm;
};
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

struct IDirectSoundBuffer : public IUnknown {
  // Writable pointers to `bytes` bytes from `offset` (or the whole buffer with
  // DSBLOCK_ENTIREBUFFER); a range that runs past the end continues in the second
  // pointer at the start of the buffer.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                       DWORD flags) = 0;
  virtual HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) = 0;
  // Plays from the play position; a playing buffer keeps playing with the new flags.
  // Without DSBPLAY_LOOPING the buffer stops at its end and the position returns to 0.
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  // Stops; the position stays where playback was, so Play resumes from there.
  virtual HRESULT Stop() = 0;
  // DSBVOLUME_MIN to DSBVOLUME_MAX; needs DSBCAPS_CTRLVOLUME.
  virtual HRESULT SetVolume(LONG volume) = 0;
  virtual HRESULT GetStatus(LPDWORD status) = 0;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct IDirectSound8 : public IUnknown {
  // Buffers of 8- or 16-bit PCM, 1 or 2 channels, DSBFREQUENCY_MIN to DSBFREQUENCY_MAX
  // samples a second; primary buffers are not offered.
  virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) = 0;
  // Nothing is heard from the device until a level is set.
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
  // Objects from DirectSoundCreate8 are initialised already: DSERR_ALREADYINITIALIZED.
  virtual HRESULT Initialize(LPCGUID device) = 0;
};
typedef IDirectSound8* LPDIRECTSOUND8;

// Opens the default audio device (a null or all-zero `device`); DSERR_NODRIVER when
// there is none.
HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* sound, IUnknown* outer);
