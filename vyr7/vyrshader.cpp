/*
 * Compiles HLSL or effect text into one reference-counted D3D9 object, wraps it in an engine
 * object that the device registry knows, and routes binding, pass and value calls to it. Creation
 * picks one of two builders by profile, and the sort it records then decides which calls the
 * object accepts. Value setters end in the constant table, which writes to the device, or in the
 * effect, which keeps values itself. An index from VYRShaderRegister must come before any setter
 * by index. An effect is used in the order technique, begin, pass, end pass, end.
 */
#include "vyrshader.h"

#include <kzfile.h>

#include "vyrdeviceinternal.h"

namespace {

constexpr char kDescription[] = "VYRISHADER";
// Highest profile VYRCreateShader accepts; anything above it would index past the end of
// kProfileTexts.
constexpr DWORD kLastProfile = VYRSHADERPROFILE_FX;

// Indexed directly by VYRSHADERPROFILE, so the order must follow the enum: VYRSHADERPROFILE_PS_2_0
// is 8 and picks "ps_2_0". BuildShader reads only entries 0 to 11, since effects never pass
// through it.
const char* const kProfileTexts[] = {"vs_1_1", "vs_2_0", "vs_2_sw", "vs_3_0", "vs_3_sw", "ps_1_1", "ps_1_2",
                                     "ps_1_4", "ps_2_0", "ps_2_sw", "ps_3_0", "ps_3_sw", "fx_2_0", "FX"};

// Tells by class and subset, not by sort, so effects and pixel shaders pass as well. Null is
// tested first because the other two calls take the object itself.
bool IsShader(const void* object) {
  return object != nullptr && KZInterfaceGetClass(object) == VYR_CLASS_ENGINE &&
         KZInterfaceGetSubset(object) == VYRSUBSET_VERTEX_SHADER;
}

bool IsEffect(const VYRISHADER* shader) { return shader != nullptr && shader->sort == VYR_SHADER_SORT_EFFECT; }

// The downcast from IUnknown holds because BuildEffect stores the pointer and the effect sort
// together. Null comes back for a null shader and for other sorts, so callers need only this one
// test.
ID3DXEffect* EffectOf(const VYRISHADER* shader) {
  return IsEffect(shader) ? static_cast<ID3DXEffect*>(shader->shader) : nullptr;
}

// Takes over the caller's reference to the buffer. A null buffer means the compiler had nothing to
// say.
void LogMessages(ID3DXBuffer* messages) {
  if (messages == nullptr) return;
  KZOutputLevelString(6, u"[+SHADER] Shader compile error \"%hs\".\n",
                      static_cast<const char*>(messages->GetBufferPointer()));
  messages->Release();
}

// Vertex and pixel shaders: compiled from "vsmain", then made by the device.
bool BuildShader(VYRISHADER* shader, IDirect3DDevice9* device, const char* text, DWORD size, DWORD profile) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* messages = nullptr;
  // The constant table goes straight into the object, so VYRCloseShader releases it even when the
  // device refuses the compiled code afterwards.
  const HRESULT compiled = D3DXCompileShader(text, size, nullptr, nullptr, "vsmain", kProfileTexts[profile], 0, &code,
                                             &messages, &shader->constants);
  LogMessages(messages);
  if (FAILED(compiled)) return false;
  const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
  HRESULT created = D3DERR_INVALIDCALL;
  // Relies on the enum keeping vertex profiles first: 0 to 4 go to CreateVertexShader, 5 to 11 to
  // CreatePixelShader.
  if (profile <= VYRSHADERPROFILE_VS_3_SW) {
    IDirect3DVertexShader9* vertex = nullptr;
    created = device->CreateVertexShader(tokens, &vertex);
    // Stored before the result is checked. A refused shader leaves the pointer null, which
    // VYRCloseShader skips.
    shader->shader = vertex;
    shader->sort = VYR_SHADER_SORT_VERTEX;
  } else {
    IDirect3DPixelShader9* pixel = nullptr;
    created = device->CreatePixelShader(tokens, &pixel);
    shader->shader = pixel;
    shader->sort = VYR_SHADER_SORT_PIXEL;
  }
  // The device has made its own shader from the tokens, so the bytecode goes in both outcomes.
  code->Release();
  return SUCCEEDED(created);
}

// No profile is passed on, because the effect text names the compile targets of its own passes. No
// constant table is made either; parameters are reached through the effect.
bool BuildEffect(VYRISHADER* shader, IDirect3DDevice9* device, const char* text, DWORD size) {
  ID3DXEffect* effect = nullptr;
  ID3DXBuffer* messages = nullptr;
  const HRESULT created =
      D3DXCreateEffect(device, text, size, nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr, &effect, &messages);
  LogMessages(messages);
  shader->shader = effect;
  shader->sort = VYR_SHADER_SORT_EFFECT;
  return SUCCEEDED(created);
}

const char16_t* SortName(DWORD sort) {
  switch (sort) {
    case VYR_SHADER_SORT_VERTEX:
      return u"vertex shader";
    case VYR_SHADER_SORT_PIXEL:
      return u"pixel shader";
    default:
      return u"shader effect";
  }
}

// ---- the setter families ----

template <class... Params, class... Args>
HRESULT ConstantCall(VYRISHADER* shader,
                     HRESULT (ID3DXConstantTable::*method)(IDirect3DDevice9*, D3DXHANDLE, Params...),
                     D3DXHANDLE constant, Args... args) {
  // Params come from the member pointer and Args from the caller, deduced separately, so values
  // may convert to the parameter types. The constant table writes into the device's constant
  // registers, not into the shader, so a value lasts only until something else writes the same
  // registers.
  if (shader == nullptr || shader->constants == nullptr) return D3DERR_INVALIDCALL;
  return (shader->constants->*method)(VYRGetDeviceInterface(), constant, args...);
}

// Needs no device argument: the effect stores the value and applies it with its passes. A value
// set inside an active pass reaches the device only after VYRShaderCommit.
template <class... Params, class... Args>
HRESULT EffectCall(VYRISHADER* shader, HRESULT (ID3DXEffect::*method)(D3DXHANDLE, Params...), D3DXHANDLE parameter,
                   Args... args) {
  ID3DXEffect* effect = EffectOf(shader);
  if (effect == nullptr) return D3DERR_INVALIDCALL;
  return (effect->*method)(parameter, args...);
}

// An index the table does not hold (such as the -1 of a failed registration) sets
// nothing.
template <class ConstantMethod, class EffectMethod, class... Args>
HRESULT RegisteredCall(VYRISHADER* shader, ConstantMethod constant_method, EffectMethod effect_method, int index,
                       Args... args) {
  if (shader == nullptr || shader->handles == nullptr || index < 0 ||
      static_cast<DWORD>(index) >= KZArrayGetSize(shader->handles))
    return D3DERR_INVALIDCALL;
  // Undoes the cast made in VYRShaderRegister, where the handle pointer was stored as a plain
  // array item.
  const auto handle = reinterpret_cast<D3DXHANDLE>(KZArrayAt(shader->handles, static_cast<DWORD>(index)));
  // Both member pointers arrive from the caller because the sort is known only at run time; the
  // one that does not fit goes unused.
  if (IsEffect(shader)) return EffectCall(shader, effect_method, handle, args...);
  return ConstantCall(shader, constant_method, handle, args...);
}

}  // namespace

// ---- creation and life ----

int VYRCreateShader(void** out, const char* text, DWORD size, VYRSHADERPROFILE profile) {
  VYRDEVICE* device = vyr::Device();
  if (out == nullptr || text == nullptr || size == 0 || device == nullptr) return 0;
  auto* shader = static_cast<VYRISHADER*>(KZ_MALLOC(1, sizeof(VYRISHADER)));
  if (shader == nullptr) return 0;
  vyr::FillObjectHeader(shader, sizeof(VYRISHADER), VYRSUBSET_VERTEX_SHADER, kDescription, &VYRCloseShader,
                        &VYREventShader, &VYRRenderDepict);
  // Nothing but the object's own memory is held at this point, so it is freed directly instead of
  // going through VYRCloseShader.
  if (profile > kLastProfile || profile == VYRSHADERPROFILE_FX_2_0) {
    KZFree(shader);
    return 0;
  }
  const bool built = profile == VYRSHADERPROFILE_FX ? BuildEffect(shader, device->device, text, size)
                                                    : BuildShader(shader, device->device, text, size, profile);
  // The handle array is made only for a built shader. Its absence is checked next, so a failure
  // here ends like a failed build.
  if (built && !KZCreateArray(&shader->handles, 1)) KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
  if (!built || shader->handles == nullptr) {
    VYRCloseShader(shader);
    return 0;
  }
  // Registration comes last, so an object that failed to build never enters the device's registry,
  // and out is written only on success.
  VYRDeviceAddInterface(shader);
  *out = shader;
  KZOutputTraceString(6, u"[+SHADER] Create %ls.\n", SortName(shader->sort));
  return 1;
}

int VYRLoadShader(void** out, __KZZGA* archive, const char* file_name, VYRSHADERPROFILE profile) {
  if (file_name == nullptr) {
    KZOutputLevelString(6, u"[+SHADER] File processing error.\n");
    return 0;
  }
  unsigned char* buffer = nullptr;
  // A size of 0 covers an unreadable file as well as an empty one; the buffer is released only on
  // the path where bytes came back.
  const DWORD size = KZFileBufferRead(archive, file_name, &buffer);
  if (size == 0) {
    KZOutputLevelString(6, u"[+SHADER] File loading fail.\n");
    return 0;
  }
  KZOutputTraceString(6, u"[+SHADER] File loaded. (File name: \"%hs\")\n", file_name);
  const int created = VYRCreateShader(out, reinterpret_cast<const char*>(buffer), size, profile);
  // The text is needed only while compiling, so it goes whether or not the shader was created.
  KZFileBufferRelease(buffer);
  return created;
}

// Also takes apart an object whose creation failed half-way (not registered yet).
int VYRCloseShader(void* object) {
  auto* shader = static_cast<VYRISHADER*>(object);
  if (shader == nullptr) return 0;
  // Leaves the registry before anything is released, so the device cannot reach a half-closed
  // object.
  VYRDeviceRemoveInterface(shader);
  if (shader->constants != nullptr) shader->constants->Release();
  // Release through IUnknown serves all three sorts.
  if (shader->shader != nullptr) shader->shader->Release();
  // Closes only the array. The handles in it belong to the constant table or the effect and are
  // invalid once that is gone.
  if (shader->handles != nullptr) KZCloseArray(shader->handles);
  KZFree(shader);
  return 1;
}

// Vertex and pixel shaders survive a device reset in Direct3D 9, so loss and reset matter only for
// effects. After VYROBJEVENT_CLOSE the object is freed and the caller must drop its pointer.
int VYREventShader(void* object, DWORD code, KZITEM) {
  if (!IsShader(object)) return 0;
  auto* shader = static_cast<VYRISHADER*>(object);
  ID3DXEffect* effect = EffectOf(shader);
  switch (code) {
    case VYROBJEVENT_LOST:
      if (effect != nullptr) effect->OnLostDevice();
      break;
    case VYROBJEVENT_RESET:
      if (effect != nullptr) effect->OnResetDevice();
      break;
    case VYROBJEVENT_CLOSE:
      VYRCloseShader(shader);
      break;
    default:
      break;
  }
  return 1;
}

// ---- using the shader ----

D3DXHANDLE VYRShaderGetConstant(VYRISHADER* shader, const char* name) {
  if (shader == nullptr || shader->constants == nullptr) return nullptr;
  return shader->constants->GetConstantByName(nullptr, name);
}

D3DXHANDLE VYRShaderGetEffect(VYRISHADER* shader, const char* name) {
  ID3DXEffect* effect = EffectOf(shader);
  return effect != nullptr ? effect->GetParameterByName(nullptr, name) : nullptr;
}

// The index is the array's size after the append, less one: a third entry gives 2. Nothing here
// removes entries, so an index stays valid until the shader closes.
int VYRShaderRegister(VYRISHADER* shader, const char* name) {
  if (shader == nullptr || shader->handles == nullptr) return -1;
  const D3DXHANDLE handle = IsEffect(shader) ? VYRShaderGetEffect(shader, name) : VYRShaderGetConstant(shader, name);
  if (handle == nullptr || !KZArrayAdd(shader->handles, reinterpret_cast<KZITEM>(handle))) return -1;
  return static_cast<int>(KZArrayGetSize(shader->handles)) - 1;
}

// The sort test also guards the cast: a pixel shader or effect pointer must not reach
// SetVertexShader.
int VYRShaderBeginVS(VYRISHADER* shader) {
  IDirect3DDevice9* device = VYRGetDeviceInterface();
  if (device == nullptr || shader == nullptr || shader->sort != VYR_SHADER_SORT_VERTEX) return 0;
  return SUCCEEDED(device->SetVertexShader(static_cast<IDirect3DVertexShader9*>(shader->shader))) ? 1 : 0;
}

// Clears the slot whichever shader object filled it, returning vertex work to the fixed pipeline.
int VYRShaderEndVS(void) {
  IDirect3DDevice9* device = VYRGetDeviceInterface();
  return device != nullptr && SUCCEEDED(device->SetVertexShader(nullptr)) ? 1 : 0;
}

int VYRShaderBeginPS(VYRISHADER* shader) {
  IDirect3DDevice9* device = VYRGetDeviceInterface();
  if (device == nullptr || shader == nullptr || shader->sort != VYR_SHADER_SORT_PIXEL) return 0;
  return SUCCEEDED(device->SetPixelShader(static_cast<IDirect3DPixelShader9*>(shader->shader))) ? 1 : 0;
}

// Clears the pixel slot in the same way, independently of the vertex slot.
int VYRShaderEndPS(void) {
  IDirect3DDevice9* device = VYRGetDeviceInterface();
  return device != nullptr && SUCCEEDED(device->SetPixelShader(nullptr)) ? 1 : 0;
}

D3DXHANDLE VYRShaderGetTechnique(VYRISHADER* shader, const char* name) {
  ID3DXEffect* effect = EffectOf(shader);
  return effect != nullptr ? effect->GetTechniqueByName(name) : nullptr;
}

int VYRShaderSetTechnique(VYRISHADER* shader, D3DXHANDLE technique) {
  ID3DXEffect* effect = EffectOf(shader);
  return effect != nullptr && SUCCEEDED(effect->SetTechnique(technique)) ? 1 : 0;
}

// Writes the technique's pass count to passes; run VYRShaderBeginPass for 0 up to that count less
// one, each closed by VYRShaderEndPass, before VYRShaderEndFX. D3DX takes these two arguments in
// the opposite order.
HRESULT VYRShaderBeginFX(VYRISHADER* shader, DWORD flags, UINT* passes) {
  ID3DXEffect* effect = EffectOf(shader);
  return effect != nullptr ? effect->Begin(passes, flags) : D3DERR_INVALIDCALL;
}

HRESULT VYRShaderBeginPass(VYRISHADER* shader, UINT pass) {
  ID3DXEffect* effect = EffectOf(shader);
  return effect != nullptr ? effect->BeginPass(pass) : D3DERR_INVALIDCALL;
}

HRESULT VYRShaderEndPass(VYRISHADER* shader) {
  ID3DXEffect* effect = EffectOf(shader);
  return effect != nullptr ? effect->EndPass() : D3DERR_INVALIDCALL;
}

HRESULT VYRShaderEndFX(VYRISHADER* shader) {
  ID3DXEffect* effect = EffectOf(shader);
  return effect != nullptr ? effect->End() : D3DERR_INVALIDCALL;
}

// Needed when values change between VYRShaderBeginPass and the draw, since BeginPass has already
// sent the earlier ones.
int VYRShaderCommit(VYRISHADER* shader) {
  ID3DXEffect* effect = EffectOf(shader);
  return effect != nullptr && SUCCEEDED(effect->CommitChanges()) ? 1 : 0;
}

// Refuses effects, which have no constant table. The values land in the device's registers, so
// call it before setting individual constants, or it overwrites them.
HRESULT VYRShaderConstantSetDefaults(VYRISHADER* shader) {
  if (shader == nullptr || shader->constants == nullptr) return D3DERR_INVALIDCALL;
  return shader->constants->SetDefaults(VYRGetDeviceInterface());
}

// ---- setters ----

// The three members of one value type: `Method` of the constant table and of the
// effect, called with the value arguments (declared by PARAMS, passed by ARGS).
#define VYR_SHADER_SETTERS(T, Method, PARAMS, ARGS)                                                \
  HRESULT VYRShaderConstantSet##T(VYRISHADER* shader, D3DXHANDLE constant, PARAMS) {               \
    return ConstantCall(shader, &ID3DXConstantTable::Method, constant, ARGS);                      \
  }                                                                                                \
  HRESULT VYRShaderEffectSet##T(VYRISHADER* shader, D3DXHANDLE parameter, PARAMS) {                \
    return EffectCall(shader, &ID3DXEffect::Method, parameter, ARGS);                              \
  }                                                                                                \
  HRESULT VYRShaderSet##T(VYRISHADER* shader, int index, PARAMS) {                                 \
    return RegisteredCall(shader, &ID3DXConstantTable::Method, &ID3DXEffect::Method, index, ARGS); \
  }

// A plain comma would split a macro argument in two. This name expands only after the arguments
// are separated, so "values VYR_COMMA count" travels as one ARGS and becomes two call arguments.
#define VYR_COMMA ,
// Each line defines three functions; this one gives VYRShaderConstantSetBoolean,
// VYRShaderEffectSetBoolean and VYRShaderSetBoolean. Names and parameter types must match
// VYR_SHADER_SETTER_FAMILY in the header, so a new value type needs a line in both places.
VYR_SHADER_SETTERS(Boolean, SetBool, BOOL value, value)
VYR_SHADER_SETTERS(BooleanArray, SetBoolArray, const BOOL* values VYR_COMMA UINT count, values VYR_COMMA count)
VYR_SHADER_SETTERS(Float, SetFloat, float value, value)
VYR_SHADER_SETTERS(FloatArray, SetFloatArray, const float* values VYR_COMMA UINT count, values VYR_COMMA count)
VYR_SHADER_SETTERS(Int, SetInt, int value, value)
VYR_SHADER_SETTERS(IntArray, SetIntArray, const int* values VYR_COMMA UINT count, values VYR_COMMA count)
VYR_SHADER_SETTERS(Matrix, SetMatrix, const D3DXMATRIX* matrix, matrix)
VYR_SHADER_SETTERS(MatrixArray, SetMatrixArray, const D3DXMATRIX* matrices VYR_COMMA UINT count,
                   matrices VYR_COMMA count)
VYR_SHADER_SETTERS(MatrixTranspose, SetMatrixTranspose, const D3DXMATRIX* matrix, matrix)
VYR_SHADER_SETTERS(MatrixTransposeArray, SetMatrixTransposeArray, const D3DXMATRIX* matrices VYR_COMMA UINT count,
                   matrices VYR_COMMA count)
VYR_SHADER_SETTERS(MatrixPtrArray, SetMatrixPointerArray, const D3DXMATRIX** matrices VYR_COMMA UINT count,
                   matrices VYR_COMMA count)
VYR_SHADER_SETTERS(MatrixTransposePtrArray, SetMatrixTransposePointerArray,
                   const D3DXMATRIX** matrices VYR_COMMA UINT count, matrices VYR_COMMA count)
VYR_SHADER_SETTERS(Value, SetValue, const void* data VYR_COMMA UINT bytes, data VYR_COMMA bytes)
VYR_SHADER_SETTERS(Vector4, SetVector, const D3DXVECTOR4* vector, vector)
VYR_SHADER_SETTERS(Vector4Array, SetVectorArray, const D3DXVECTOR4* vectors VYR_COMMA UINT count,
                   vectors VYR_COMMA count)
#undef VYR_COMMA
#undef VYR_SHADER_SETTERS

HRESULT VYRShaderSetColor(VYRISHADER* shader, int index, const D3DXVECTOR4* color)
    __attribute__((alias("VYRShaderSetVector4")));
// The alias makes both names one address with no extra call. Its string is the linker's symbol
// name, so the target must be defined in this file under exactly that name, and both signatures
// must stay the same.
HRESULT VYRShaderSetColorArray(VYRISHADER* shader, int index, const D3DXVECTOR4* colors, UINT count)
    __attribute__((alias("VYRShaderSetVector4Array")));
