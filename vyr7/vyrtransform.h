// Transforms, the viewport, lights and the material of the device, and the colour
// the frame brackets clear with.
#pragma once

#include "vyrdevice.h"

// Each returns the result of the last Direct3D call it made, D3D_OK when it made none,
// and D3DERR_INVALIDCALL without a device or for a null matrix where one is needed.

// The projection and the view are kept in the device as well.
VYRAPI HRESULT VYRSetProjTransform(const D3DMATRIX* matrix);
VYRAPI HRESULT VYRSetViewTransform(const D3DMATRIX* matrix);
// Null sets the identity.
VYRAPI HRESULT VYRSetWorldTransform(const D3DMATRIX* matrix);
// The kept copies.
VYRAPI HRESULT VYRGetProjTransform(D3DMATRIX* matrix);
VYRAPI HRESULT VYRGetViewTransform(D3DMATRIX* matrix);
VYRAPI HRESULT VYRGetWorldTransform(D3DMATRIX* matrix);
VYRAPI HRESULT VYRSetViewport(D3DVIEWPORT9* viewport);
VYRAPI HRESULT VYRGetViewport(D3DVIEWPORT9* viewport);
// Pixels of a width x height screen: x to the right, y downwards, depth 0 to 100;
// identity view and world. Nothing is saved for a return to 3D.
VYRAPI HRESULT VYRSetFlatTransform(DWORD width, DWORD height);

VYRAPI HRESULT VYRSetLight(DWORD index, const D3DLIGHT9* light);
VYRAPI HRESULT VYRTurnLight(DWORD index, int on);
// Null sets a material white in every colour, of power 0.
VYRAPI HRESULT VYRSetMaterial(const D3DMATERIAL9* material);
// The white material, and nothing bound on stage 0.
VYRAPI HRESULT VYRResetResource(void);
// The clear colour of the frame brackets; returns it.
VYRAPI D3DCOLOR VYRSetBackgroundColor(D3DCOLOR color);
