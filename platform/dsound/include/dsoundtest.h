// Hooks through which tests reach what the sound layer only shows on a real machine:
// a missing audio device, and the samples the mixer sends to the device.
#pragma once

#include <dsound.h>

// While false, DirectSoundCreate8 fails with DSERR_NODRIVER as on a machine without
// an audio device.
void BxDirectSoundTestSetDeviceAvailable(bool available);

// While true, devices created afterwards open no audio device and run no audio thread;
// their output is taken only through BxDirectSoundTestMix, so tests see every sample
// in order.
void BxDirectSoundTestSetManualMix(bool manual);

// The device's output format: 16-bit signed stereo at this rate.
DWORD BxDirectSoundTestOutputRate();

// Mixes the next `frames` output frames (2 samples each) of the device's playing
// buffers into `out`, advancing them as the device would.
HRESULT BxDirectSoundTestMix(IDirectSound8* sound, SHORT* out, DWORD frames);
