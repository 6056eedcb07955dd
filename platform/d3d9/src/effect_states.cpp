/*
 * Turns the state names and values of effect text into the numbers Direct3D 9 takes. Two tables
 * pair a state's spelling with its Direct3D number and a domain, and the domain selects how a
 * value is read: by name, as a whole number or as float bits. A caller first resolves the name to
 * a state number, then passes that number back with the parsed value, which finds the table row
 * again and converts by its domain. The tables are constant, so calls share no changing state.
 * Failure is a false return with the output left as it was.
 */
#include "effect_states.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace bxd3d9 {
namespace {

// What a state's value means, which decides the names it takes.
enum class Domain { kBool, kNumber, kFloat, kCull, kFill, kShade, kBlend, kCompare, kFog, kFilter, kAddress };

struct NamedValue {
  const char* name;
  DWORD value;
};

// One row serves both lookups, by spelling and by number. A state without a row is refused by
// both, so supporting another one means adding it here with the domain that fits its value.
struct StateEntry {
  const char* name;
  DWORD state;
  Domain domain;
};

const StateEntry kRenderStates[] = {
    {"ZEnable", D3DRS_ZENABLE, Domain::kBool},
    {"FillMode", D3DRS_FILLMODE, Domain::kFill},
    {"ShadeMode", D3DRS_SHADEMODE, Domain::kShade},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, Domain::kBool},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE, Domain::kBool},
    {"SrcBlend", D3DRS_SRCBLEND, Domain::kBlend},
    {"DestBlend", D3DRS_DESTBLEND, Domain::kBlend},
    {"CullMode", D3DRS_CULLMODE, Domain::kCull},
    {"ZFunc", D3DRS_ZFUNC, Domain::kCompare},
    {"AlphaRef", D3DRS_ALPHAREF, Domain::kNumber},
    {"AlphaFunc", D3DRS_ALPHAFUNC, Domain::kCompare},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, Domain::kBool},
    {"FogEnable", D3DRS_FOGENABLE, Domain::kBool},
    {"SpecularEnable", D3DRS_SPECULARENABLE, Domain::kBool},
    {"FogColor", D3DRS_FOGCOLOR, Domain::kNumber},
    {"FogTableMode", D3DRS_FOGTABLEMODE, Domain::kFog},
    {"FogStart", D3DRS_FOGSTART, Domain::kFloat},
    {"FogEnd", D3DRS_FOGEND, Domain::kFloat},
    {"FogDensity", D3DRS_FOGDENSITY, Domain::kFloat},
    {"TextureFactor", D3DRS_TEXTUREFACTOR, Domain::kNumber},
    {"Lighting", D3DRS_LIGHTING, Domain::kBool},
    {"Ambient", D3DRS_AMBIENT, Domain::kNumber},
    {"ColorVertex", D3DRS_COLORVERTEX, Domain::kBool},
    {"NormalizeNormals", D3DRS_NORMALIZENORMALS, Domain::kBool},
    {"PointSize", D3DRS_POINTSIZE, Domain::kFloat},
    {"PointSpriteEnable", D3DRS_POINTSPRITEENABLE, Domain::kBool},
    {"BlendFactor", D3DRS_BLENDFACTOR, Domain::kNumber},
};

// Kept apart from the render states because the two number ranges overlap: 7 is D3DSAMP_MIPFILTER
// here but D3DRS_ZENABLE there.
const StateEntry kSamplerStates[] = {
    {"AddressU", D3DSAMP_ADDRESSU, Domain::kAddress},  {"AddressV", D3DSAMP_ADDRESSV, Domain::kAddress},
    {"AddressW", D3DSAMP_ADDRESSW, Domain::kAddress},  {"BorderColor", D3DSAMP_BORDERCOLOR, Domain::kNumber},
    {"MagFilter", D3DSAMP_MAGFILTER, Domain::kFilter}, {"MinFilter", D3DSAMP_MINFILTER, Domain::kFilter},
    {"MipFilter", D3DSAMP_MIPFILTER, Domain::kFilter}, {"MaxAnisotropy", D3DSAMP_MAXANISOTROPY, Domain::kNumber},
};

// The value names are split by domain because the same word can stand for different numbers: NONE
// is 1 for culling but 0 for fog and filters, and LINEAR is 3 for fog but 2 for filters.
const NamedValue kBools[] = {{"TRUE", TRUE}, {"FALSE", FALSE}};
const NamedValue kCulls[] = {{"NONE", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};
const NamedValue kFills[] = {{"POINT", D3DFILL_POINT}, {"WIREFRAME", D3DFILL_WIREFRAME}, {"SOLID", D3DFILL_SOLID}};
const NamedValue kShades[] = {{"FLAT", D3DSHADE_FLAT}, {"GOURAUD", D3DSHADE_GOURAUD}};
const NamedValue kBlends[] = {
    {"ZERO", D3DBLEND_ZERO},
    {"ONE", D3DBLEND_ONE},
    {"SRCCOLOR", D3DBLEND_SRCCOLOR},
    {"INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
    {"SRCALPHA", D3DBLEND_SRCALPHA},
    {"INVSRCALPHA", D3DBLEND_INVSRCALPHA},
    {"DESTALPHA", D3DBLEND_DESTALPHA},
    {"INVDESTALPHA", D3DBLEND_INVDESTALPHA},
    {"DESTCOLOR", D3DBLEND_DESTCOLOR},
    {"INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
    {"SRCALPHASAT", D3DBLEND_SRCALPHASAT},
    {"BOTHSRCALPHA", D3DBLEND_BOTHSRCALPHA},
    {"BOTHINVSRCALPHA", D3DBLEND_BOTHINVSRCALPHA},
    {"BLENDFACTOR", D3DBLEND_BLENDFACTOR},
    {"INVBLENDFACTOR", D3DBLEND_INVBLENDFACTOR},
};
const NamedValue kCompares[] = {
    {"NEVER", D3DCMP_NEVER},
    {"LESS", D3DCMP_LESS},
    {"EQUAL", D3DCMP_EQUAL},
    {"LESSEQUAL", D3DCMP_LESSEQUAL},
    {"GREATER", D3DCMP_GREATER},
    {"NOTEQUAL", D3DCMP_NOTEQUAL},
    {"GREATEREQUAL", D3DCMP_GREATEREQUAL},
    {"ALWAYS", D3DCMP_ALWAYS},
};
const NamedValue kFogs[] = {
    {"NONE", D3DFOG_NONE}, {"EXP", D3DFOG_EXP}, {"EXP2", D3DFOG_EXP2}, {"LINEAR", D3DFOG_LINEAR}};
const NamedValue kFilters[] = {
    {"NONE", D3DTEXF_NONE}, {"POINT", D3DTEXF_POINT}, {"LINEAR", D3DTEXF_LINEAR}, {"ANISOTROPIC", D3DTEXF_ANISOTROPIC}};
const NamedValue kAddresses[] = {{"WRAP", D3DTADDRESS_WRAP},
                                 {"MIRROR", D3DTADDRESS_MIRROR},
                                 {"CLAMP", D3DTADDRESS_CLAMP},
                                 {"BORDER", D3DTADDRESS_BORDER},
                                 {"MIRRORONCE", D3DTADDRESS_MIRRORONCE}};

// N is deduced from the array, so the tables need neither a count nor an end marker.
template <size_t N>
bool FindName(const NamedValue (&names)[N], const std::string& name, DWORD* value) {
  for (const NamedValue& entry : names) {
    if (!EqualsIgnoringCase(name, entry.name)) continue;
    *value = entry.value;
    return true;
  }
  return false;
}

// A new domain with named values needs its own case here; without one its names fall through to
// the final false.
bool NamedValueOf(Domain domain, const std::string& name, DWORD* value) {
  switch (domain) {
    case Domain::kBool:
      return FindName(kBools, name, value);
    case Domain::kCull:
      return FindName(kCulls, name, value);
    case Domain::kFill:
      return FindName(kFills, name, value);
    case Domain::kShade:
      return FindName(kShades, name, value);
    case Domain::kBlend:
      return FindName(kBlends, name, value);
    case Domain::kCompare:
      return FindName(kCompares, name, value);
    case Domain::kFog:
      return FindName(kFogs, name, value);
    case Domain::kFilter:
      return FindName(kFilters, name, value);
    case Domain::kAddress:
      return FindName(kAddresses, name, value);
    // Numeric domains have no names, so a word given to AlphaRef or FogStart is refused.
    case Domain::kNumber:
    case Domain::kFloat:
      break;
  }
  return false;
}

// Numbers are accepted in the named domains too: CullMode = 3 gives the same result as CullMode =
// CCW, and the number is not compared with the domain's table.
bool ValueOf(Domain domain, const EffectValue& value, DWORD* out) {
  if (value.kind == EffectValue::Kind::kName) return NamedValueOf(domain, value.text, out);
  // References and compiles are refused, since no parameter values are at hand to resolve them.
  // The finite test also covers the float branch below, which has no range test of its own.
  if (value.kind != EffectValue::Kind::kNumber || !std::isfinite(value.number)) return false;
  // Direct3D takes float states as the bits of the float inside a DWORD. FogEnd = 1 must therefore
  // become 0x3F800000; a plain conversion would give 1, which read as a float is almost zero.
  if (domain == Domain::kFloat) {
    const auto number = static_cast<float>(value.number);
    std::memcpy(out, &number, sizeof number);
    return true;
  }
  // Whole numbers of 32 bits, written signed or not (colours are often hex).
  if (value.number != std::floor(value.number) || value.number < -2147483648.0 || value.number > 4294967295.0)
    return false;
  *out = value.number < 0 ? static_cast<DWORD>(static_cast<int32_t>(value.number)) : static_cast<DWORD>(value.number);
  // Negative input goes through int32_t because converting a negative double straight to an
  // unsigned type is undefined. So -1 and 4294967295 both give 0xFFFFFFFF, while 1.5 and
  // 4294967296 were refused above.
  return true;
}

template <size_t N>
const StateEntry* FindState(const StateEntry (&states)[N], const std::string& name) {
  for (const StateEntry& entry : states)
    if (EqualsIgnoringCase(name, entry.name)) return &entry;
  return nullptr;
}

// The overload is chosen by the argument's type, so callers cast their enum to DWORD to search by
// number.
template <size_t N>
const StateEntry* FindState(const StateEntry (&states)[N], DWORD state) {
  for (const StateEntry& entry : states)
    if (entry.state == state) return &entry;
  return nullptr;
}

}  // namespace

// `b` must be a terminated string, not null. Comparing lengths first keeps a[i] in range and stops
// a prefix such as "Fog" from matching "FogEnd".
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  // The casts matter: toupper is undefined for negative values, which a plain char holding a
  // non-ASCII byte can have.
  for (size_t i = 0; i < length; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool RenderStateByName(const std::string& name, D3DRENDERSTATETYPE* state) {
  const StateEntry* entry = FindState(kRenderStates, name);
  if (entry == nullptr) return false;
  *state = static_cast<D3DRENDERSTATETYPE>(entry->state);
  return true;
}

bool SamplerStateByName(const std::string& name, D3DSAMPLERSTATETYPE* state) {
  const StateEntry* entry = FindState(kSamplerStates, name);
  if (entry == nullptr) return false;
  *state = static_cast<D3DSAMPLERSTATETYPE>(entry->state);
  return true;
}

// False means either that the state has no row or that the value does not suit its domain; the two
// are not told apart.
bool RenderStateValue(D3DRENDERSTATETYPE state, const EffectValue& value, DWORD* out) {
  const StateEntry* entry = FindState(kRenderStates, static_cast<DWORD>(state));
  return entry != nullptr && ValueOf(entry->domain, value, out);
}

bool SamplerStateValue(D3DSAMPLERSTATETYPE state, const EffectValue& value, DWORD* out) {
  const StateEntry* entry = FindState(kSamplerStates, static_cast<DWORD>(state));
  return entry != nullptr && ValueOf(entry->domain, value, out);
}

}  // namespace bxd3d9
