// The state names of effect passes and sampler_state blocks, and the names of
// their values, as Direct3D 9 effects write them (case does not matter).
#pragma once

#include <d3d9.h>

#include <string>

#include "effect_source.h"

namespace bxd3d9 {

// A render state a pass may set, by its effect name; false for another name.
bool RenderStateByName(const std::string& name, D3DRENDERSTATETYPE* state);
// A sampler state by its effect name (not Texture); false for another name.
bool SamplerStateByName(const std::string& name, D3DSAMPLERSTATETYPE* state);
// The DWORD a render or sampler state takes for the value; false when the value is
// no value of that state.
bool RenderStateValue(D3DRENDERSTATETYPE state, const EffectValue& value, DWORD* out);
bool SamplerStateValue(D3DSAMPLERSTATETYPE state, const EffectValue& value, DWORD* out);

bool EqualsIgnoringCase(const std::string& a, const char* b);

}  // namespace bxd3d9
