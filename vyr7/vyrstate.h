// Render states, transforms and lights of the device: the defaults it applies after
// creation and after every reset, and the texture-stage presets chosen by number.
#pragma once

#include "vyrdevice.h"

// Each returns the result of the last Direct3D call it made; D3DERR_INVALIDCALL
// without a device.
VYRAPI HRESULT VYRTurnLighting(int on);
// A left-handed perspective of pi/4 vertically over the frame's aspect, near plane 1
// and far plane about 100000; identity view and world.
VYRAPI HRESULT VYRSetDefaultTransform(void);
// An all-white material, light 0 a white directional light shining down and away
// from the viewer, lighting on, white ambient light.
VYRAPI HRESULT VYRSetDefaultLight(void);
// Runs texture-stage preset `mode` (0 to 17) on `stage`; modes without a preset do
// nothing.
VYRAPI HRESULT VYRSetTextureMode(DWORD stage, DWORD mode, DWORD value);
