// Render states, transforms and lights of the device: the defaults it applies after
// creation and after every reset, and the texture-stage presets chosen by number.
#pragma once

#include "vyrdevice.h"

// Each returns the result of the last Direct3D call it made; D3DERR_INVALIDCALL
// without a device.
VYRAPI HRESULT VYRTurnLighting(int on);

// ---- render-state switches ----
VYRAPI HRESULT VYRTurnZBuffer(int on);
VYRAPI HRESULT VYRTurnZWrite(int on);
VYRAPI HRESULT VYRSetZFunc(int compare_function);
// Off (or VYRTurnPointFrame off) fills solidly again.
VYRAPI HRESULT VYRTurnWireFrame(int on);
VYRAPI HRESULT VYRTurnPointFrame(int on);
// A D3DCULL value: 1 draws both sides, 3 (the default) culls counter-clockwise faces.
VYRAPI HRESULT VYRTurnCulling(int cull_mode);
VYRAPI HRESULT VYRTurnSpecular(int on);
VYRAPI HRESULT VYRTurnNormalizing(int on);
VYRAPI HRESULT VYRSetAmbientColor(D3DCOLOR color);
VYRAPI HRESULT VYRSetFog(float start, float end, float density, D3DCOLOR color);
// On selects linear table fog.
VYRAPI HRESULT VYRTurnFog(int on);
// Point size, smallest size and the three scale factors, each a float's bits.
VYRAPI HRESULT VYRSetPointSprite(DWORD size, DWORD smallest, DWORD scale_a, DWORD scale_b, DWORD scale_c);
VYRAPI HRESULT VYRTurnPointSprite(int on);
// On: source alpha over the target. Off: the target replaced, and an opaque black
// texture factor.
VYRAPI HRESULT VYRTurnAlphaBlend(int on);
VYRAPI HRESULT VYRTurnAlphaBlendAdd(int on, int source_blend, int destination_blend);
// Blending with the texture's alpha times alpha / 255 (low 8 bits count), through the
// texture factor on stage 0; VYRTurnAlphaBlend(0) ends it.
VYRAPI HRESULT VYRTurnAlphaBlendTransparent(DWORD alpha);
// On passes alpha 127 and above.
VYRAPI HRESULT VYRTurnAlphaTest(int on);
VYRAPI HRESULT VYRTurnAlphaTestCmp(int on, DWORD reference, int compare_function);
// A left-handed perspective of pi/4 vertically over the frame's aspect, near plane 1
// and far plane about 100000; identity view and world.
VYRAPI HRESULT VYRSetDefaultTransform(void);
// An all-white material, light 0 a white directional light shining down and away
// from the viewer, lighting on, white ambient light.
VYRAPI HRESULT VYRSetDefaultLight(void);
// Runs texture-stage preset `mode` (0 to 17) on `stage`; modes without a preset do
// nothing.
VYRAPI HRESULT VYRSetTextureMode(DWORD stage, DWORD mode, DWORD value);
