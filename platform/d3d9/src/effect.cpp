/*
 * Turns a parsed effect description into compiled shaders and resolved state lists, then plays
 * them back on a Direct3D 9 device. D3DXCreateEffect parses the text and calls Effect::Create,
 * whose Build step resolves names to indices once. At draw time the calls run Begin, BeginPass,
 * CommitChanges after parameter changes, EndPass and End; BeginPass or End without Begin is
 * refused with D3DERR_INVALIDCALL. Numeric setters write to values kept in the effect and mark
 * them dirty, and the device sees them at BeginPass or CommitChanges. Begin saves the device
 * states that End puts back, unless the caller declines.
 */
#include "effect.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "d3dx_buffer.h"
#include "effect_states.h"
#include "hlsl_compiler.h"

namespace bxd3d9 {
namespace {

void Message(std::string* messages, UINT line, const std::string& text) {
  *messages += "effect(" + std::to_string(line) + "): error: " + text + "\n";
}

}  // namespace

// ---- building ----

Effect* Effect::Create(IDirect3DDevice9* device, const EffectSource& source, std::string* messages) {
  // A failed allocation returns null without adding a message.
  auto* effect = new (std::nothrow) Effect(device);
  if (effect == nullptr) return nullptr;
  // Build can stop halfway. Release then drops the single reference, and the destructor frees
  // whatever was created up to that point.
  if (!effect->Build(source, messages)) {
    effect->Release();
    return nullptr;
  }
  return effect;
}

// The effect holds its own reference, so the device outlives the shaders and textures kept here.
Effect::Effect(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }

// Programs are released by hand because Program is copied as a plain value and owns nothing by
// itself. If the effect is deleted between Begin and End, the saved states are dropped without
// being written back to the device. The device goes last, after the objects made from it.
Effect::~Effect() {
  for (auto& parameter : parameters_)
    if (parameter->texture != nullptr) parameter->texture->Release();
  for (Program& program : programs_) {
    if (program.shader != nullptr) program.shader->Release();
    if (program.table != nullptr) program.table->Release();
  }
  ReleaseSavedState();
  device_->Release();
}

// The remaining count is returned from inside the branch, because references_ no longer exists
// after the delete.
ULONG Effect::Release() {
  if (--references_ > 0) return references_;
  delete this;
  return 0;
}

// Order matters: parameters come first, because sampler states and passes refer to them by index;
// then the sampler states; then the passes, which fill programs_ as they name shaders; and the
// constants last, when the number of programs is final.
bool Effect::Build(const EffectSource& source, std::string* messages) {
  for (const EffectParameter& description : source.parameters) {
    auto parameter = std::make_unique<Parameter>();
    parameter->description = description;
    // The size of values is fixed here and the setters write within it. Without defaults it starts
    // as value_count() zeros.
    if (description.kind == ParameterKind::kNumeric) {
      parameter->values =
          description.has_defaults ? description.defaults : std::vector<float>(description.value_count());
    }
    parameters_.push_back(std::move(parameter));
  }
  if (!BuildSamplerStates(messages)) return false;
  bool built = true;
  for (const EffectTechnique& described : source.techniques) {
    auto technique = std::make_unique<Technique>();
    technique->name = described.name;
    for (const EffectPass& described_pass : described.passes) {
      Pass pass;
      // BuildPass stands before the && so that it still runs after an earlier pass failed. The
      // caller then gets one error for each bad pass; the other way round, the first failure would
      // silence the rest.
      built = BuildPass(described_pass, source, &pass, messages) && built;
      technique->passes.push_back(std::move(pass));
    }
    techniques_.push_back(std::move(technique));
  }
  // The first technique is current until SetTechnique picks another. An effect without techniques
  // still builds, but Begin refuses it.
  if (!techniques_.empty()) technique_ = techniques_.front().get();
  if (built) BindConstants();
  return built;
}

// Looks each numeric parameter up by name in the table of each program, so that SendParameters
// needs an index and no string search. With 3 programs, constants has 3 entries, and constants[1]
// is null when program 1 does not read the parameter.
void Effect::BindConstants() {
  for (auto& parameter : parameters_) {
    parameter->constants.assign(programs_.size(), nullptr);
    if (parameter->description.kind != ParameterKind::kNumeric) continue;
    for (size_t i = 0; i < programs_.size(); ++i)
      parameter->constants[i] = programs_[i].table->Resolve(parameter->description.name.c_str());
  }
}

// Name and kind must both match, so a Texture state that names a numeric parameter finds nothing.
// The first match wins. The result indexes parameters_ and the two sampler lists alike.
int Effect::ParameterIndex(const std::string& name, ParameterKind kind) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i]->description.name == name && parameters_[i]->description.kind == kind)
      return static_cast<int>(i);
  return -1;
}

// Fills two lists that run parallel to parameters_: entry i belongs to parameter i and stays empty
// when that parameter has no sampler states. The first bad assignment ends the whole build.
bool Effect::BuildSamplerStates(std::string* messages) {
  sampler_settings_.resize(parameters_.size());
  sampler_textures_.resize(parameters_.size());
  for (size_t i = 0; i < parameters_.size(); ++i) {
    const EffectParameter& sampler = parameters_[i]->description;
    for (const StateAssignment& assignment : sampler.sampler_states) {
      if (EqualsIgnoringCase(assignment.state, "Texture")) {
        // A texture has to be given as a reference, <name> or (name). A bare name is refused even
        // if such a texture parameter exists.
        const int texture = ParameterIndex(assignment.value.text, ParameterKind::kTexture);
        if (assignment.value.kind != EffectValue::Kind::kReference || texture < 0) {
          Message(messages, assignment.line, "'" + assignment.value.text + "' is no texture parameter");
          return false;
        }
        // Stores the index of the texture parameter and not the texture, because the application
        // may set another texture at any time before the pass is applied.
        sampler_textures_[i].push_back({sampler.stage, static_cast<size_t>(texture)});
        continue;
      }
      D3DSAMPLERSTATETYPE state;
      DWORD value = 0;
      // The state is resolved first, because how the value is read depends on it.
      if (!SamplerStateByName(assignment.state, &state) || !SamplerStateValue(state, assignment.value, &value)) {
        Message(messages, assignment.line, "sampler state '" + assignment.state + "' or its value is not available");
        return false;
      }
      sampler_settings_[i].push_back({sampler.stage, state, value});
    }
  }
  return true;
}

// Sorts the assignments of one pass into shaders, textures, render states and sampler states, and
// stops at the first that fits nowhere.
bool Effect::BuildPass(const EffectPass& described, const EffectSource& source, Pass* pass, std::string* messages) {
  pass->name = described.name;
  for (const StateAssignment& assignment : described.states) {
    const EffectValue& value = assignment.value;
    const bool vertex = EqualsIgnoringCase(assignment.state, "VertexShader");
    if (vertex || EqualsIgnoringCase(assignment.state, "PixelShader")) {
      const ShaderStage stage = vertex ? ShaderStage::kVertex : ShaderStage::kPixel;
      // Stays -1 for NULL. Such a pass ends with its sets flag true and the index -1, so ApplyPass
      // clears the shader; a pass that says nothing keeps the flag false and leaves the device's
      // shader alone.
      int program = -1;
      if (value.kind == EffectValue::Kind::kCompile) {
        program = ProgramFor(value, stage, source, messages);
        if (program < 0) return false;
      } else if (value.kind != EffectValue::Kind::kName || !EqualsIgnoringCase(value.text, "NULL")) {
        Message(messages, assignment.line, assignment.state + " takes a compile or NULL");
        return false;
      }
      (vertex ? pass->vertex_program : pass->pixel_program) = program;
      (vertex ? pass->sets_vertex_shader : pass->sets_pixel_shader) = true;
      continue;
    }
    if (EqualsIgnoringCase(assignment.state, "Texture")) {
      const int texture = ParameterIndex(value.text, ParameterKind::kTexture);
      // The index in brackets picks the stage, so Texture[7] passes and Texture[8] is refused.
      if (value.kind != EffectValue::Kind::kReference || texture < 0 || assignment.index >= 8) {
        Message(messages, assignment.line, "Texture takes a texture parameter on stages 0 to 7");
        return false;
      }
      pass->textures.push_back({assignment.index, static_cast<size_t>(texture)});
      continue;
    }
    D3DRENDERSTATETYPE render_state;
    D3DSAMPLERSTATETYPE sampler_state;
    DWORD setting = 0;
    // A name is tried as a render state first and as a sampler state second. A render state whose
    // value cannot be converted also goes on to the second test, and ends in the shared error
    // unless that test accepts it. For sampler states the index picks one of the samplers 0 to 15.
    if (RenderStateByName(assignment.state, &render_state) && RenderStateValue(render_state, value, &setting)) {
      pass->render_states.push_back({render_state, setting});
    } else if (SamplerStateByName(assignment.state, &sampler_state) && assignment.index < 16 &&
               SamplerStateValue(sampler_state, value, &setting)) {
      pass->sampler_states.push_back({assignment.index, sampler_state, setting});
    } else {
      Message(messages, assignment.line, "state '" + assignment.state + "' or its value is not available");
      return false;
    }
  }
  return true;
}

// Returns an index into programs_, compiling on first use; -1 means failure.
int Effect::ProgramFor(const EffectValue& value, ShaderStage stage, const EffectSource& source, std::string* messages) {
  // The key is profile and entry point together: main under vs_2_0 and main under vs_3_0 are two
  // programs.
  for (size_t i = 0; i < programs_.size(); ++i)
    if (programs_[i].profile == value.profile && programs_[i].entry == value.text) return static_cast<int>(i);
  ShaderStage profile_stage;
  // An unknown profile and one for the other stage fail alike, before anything is compiled.
  if (!ProfileStage(value.profile.c_str(), &profile_stage) || profile_stage != stage) {
    *messages += "effect: error: '" + value.profile + "' is no profile of this shader\n";
    return -1;
  }
  CompiledShader compiled;
  // The whole HLSL text is compiled once for each program. The registers fixed in the source go
  // along, keyed by parameter name.
  if (!CompileHlsl(source.hlsl, value.text.c_str(), value.profile.c_str(), ExplicitRegisters(source), &compiled,
                   messages))
    return -1;
  const std::vector<DWORD> code = EncodeShader(compiled);
  Program program{value.profile, value.text, stage};
  HRESULT result = D3DERR_INVALIDCALL;
  if (stage == ShaderStage::kVertex) {
    // The device writes a pointer of the exact interface type, so a typed local is needed before
    // the shader is kept as IUnknown.
    IDirect3DVertexShader9* shader = nullptr;
    result = device_->CreateVertexShader(code.data(), &shader);
    program.shader = shader;
  } else {
    IDirect3DPixelShader9* shader = nullptr;
    result = device_->CreatePixelShader(code.data(), &shader);
    program.shader = shader;
  }
  // A refused shader leaves the table null, so the single test below covers both a device error
  // and a failed allocation. In the second case the shader already exists and has to be released.
  if (SUCCEEDED(result)) program.table = new (std::nothrow) ConstantTable(stage, compiled.constants, {});
  if (program.table == nullptr) {
    if (program.shader != nullptr) program.shader->Release();
    *messages += "effect: error: the device refused '" + value.text + "'\n";
    return -1;
  }
  // From here on the entry in programs_ holds both references, and the destructor drops them.
  programs_.push_back(program);
  return static_cast<int>(programs_.size() - 1);
}

// ---- handles ----

// A handle is the address of a name the effect holds; anything else is taken as a name.
Effect::Parameter* Effect::Resolve(D3DXHANDLE handle) {
  // Null is refused up front, since the comparison by content would read through it.
  if (handle == nullptr) return nullptr;
  // Addresses are compared first, so a handle from GetParameterByName is found without comparing
  // characters. The second loop reads the handle as a zero-terminated string, which lets callers
  // pass a literal name. The handle must therefore point to readable text in either case.
  for (auto& parameter : parameters_)
    if (parameter->description.name.c_str() == handle) return parameter.get();
  for (auto& parameter : parameters_)
    if (parameter->description.name == handle) return parameter.get();
  return nullptr;
}

// Lets the value setters turn away textures, samplers and strings with the same null that an
// unknown name gives.
Effect::Parameter* Effect::ResolveNumeric(D3DXHANDLE handle) {
  Parameter* parameter = Resolve(handle);
  return parameter != nullptr && parameter->description.kind == ParameterKind::kNumeric ? parameter : nullptr;
}

// Takes the same two steps as Resolve, by address and then by content.
const Effect::Technique* Effect::ResolveTechnique(D3DXHANDLE handle) const {
  if (handle == nullptr) return nullptr;
  for (const auto& technique : techniques_)
    if (technique->name.c_str() == handle) return technique.get();
  for (const auto& technique : techniques_)
    if (technique->name == handle) return technique.get();
  return nullptr;
}

// Returns the address of the stored name, which is what Resolve looks for first. A non-null parent
// gives null, since members of other parameters cannot be looked up.
D3DXHANDLE Effect::GetParameterByName(D3DXHANDLE parent, LPCSTR name) {
  if (parent != nullptr || name == nullptr) return nullptr;
  for (const auto& parameter : parameters_)
    if (parameter->description.name == name) return parameter->description.name.c_str();
  return nullptr;
}

D3DXHANDLE Effect::GetTechniqueByName(LPCSTR name) {
  if (name == nullptr) return nullptr;
  for (const auto& technique : techniques_)
    if (technique->name == name) return technique->name.c_str();
  return nullptr;
}

// Refused between Begin and End, because pass_, the pass count given to the caller and the saved
// states belong to the technique that was current at Begin.
HRESULT Effect::SetTechnique(D3DXHANDLE handle) {
  const Technique* technique = ResolveTechnique(handle);
  if (technique == nullptr || begun_) return D3DERR_INVALIDCALL;
  technique_ = technique;
  return D3D_OK;
}

// ---- passes ----

HRESULT Effect::Begin(UINT* passes, DWORD flags) {
  // A second Begin is refused rather than nested, as saved_ has room for one set of states.
  if (lost_ || begun_ || technique_ == nullptr) return D3DERR_INVALIDCALL;
  begun_ = true;
  // The choice is remembered because End gets no flags. With flags 0 the states are saved and
  // restored.
  restore_ = (flags & D3DXFX_DONOTSAVESTATE) == 0;
  // Has to run before the first BeginPass changes anything.
  if (restore_) SaveState();
  if (passes != nullptr) *passes = static_cast<UINT>(technique_->passes.size());
  return D3D_OK;
}

HRESULT Effect::BeginPass(UINT index) {
  // An open pass must be closed with EndPass first. With 2 passes, the indices 0 and 1 are
  // accepted.
  if (!begun_ || pass_ != nullptr || index >= technique_->passes.size()) return D3DERR_INVALIDCALL;
  // Set before SendParameters, which reads the program indices from pass_.
  pass_ = &technique_->passes[index];
  ApplyPass(*pass_);
  // Sends all numeric parameters, dirty or not: the constant registers may hold what another pass
  // or other code wrote.
  SendParameters(true);
  return D3D_OK;
}

// Needed after a numeric setter is called inside an open pass; otherwise the new value waits for
// the next BeginPass.
HRESULT Effect::CommitChanges() {
  if (pass_ == nullptr) return D3DERR_INVALIDCALL;
  SendParameters(false);
  return D3D_OK;
}

// Leaves the pass's states on the device; putting the old ones back is left to End.
HRESULT Effect::EndPass() {
  if (pass_ == nullptr) return D3DERR_INVALIDCALL;
  pass_ = nullptr;
  return D3D_OK;
}

// Also accepts a pass that is still open and closes it.
HRESULT Effect::End() {
  if (!begun_) return D3DERR_INVALIDCALL;
  pass_ = nullptr;
  begun_ = false;
  if (restore_) RestoreState();
  return D3D_OK;
}

// The effect keeps nothing in the device's default pool; what the loss takes is the
// right to begin until the device is back.
HRESULT Effect::OnLostDevice() {
  // End drops the references that Begin took on textures and shaders, so they do not outlast the
  // loss of the device.
  if (begun_) End();
  lost_ = true;
  return D3D_OK;
}

HRESULT Effect::OnResetDevice() {
  lost_ = false;
  // A reset clears the device's shader constants, so the values last sent no longer count.
  for (auto& parameter : parameters_) parameter->dirty = true;
  return D3D_OK;
}

// A state the device cannot report is left out and so is not restored either.
void Effect::SaveSampler(DWORD stage, D3DSAMPLERSTATETYPE state) {
  DWORD value = 0;
  if (SUCCEEDED(device_->GetSamplerState(stage, state, &value))) saved_.sampler_states.push_back({stage, state, value});
}

// GetTexture adds a reference, and the saved entry keeps it until ReleaseSavedState. An empty
// stage is saved as null and emptied again on restore.
void Effect::SaveTexture(DWORD stage) {
  IDirect3DBaseTexture9* texture = nullptr;
  if (SUCCEEDED(device_->GetTexture(stage, &texture))) saved_.textures.push_back({stage, texture});
}

// What the technique's passes and the samplers may change.
void Effect::SaveState() {
  ReleaseSavedState();
  // Covers all passes of the technique, because the application may run any of them before End.
  for (const Pass& pass : technique_->passes) {
    for (const RenderStateSetting& setting : pass.render_states) {
      DWORD value = 0;
      if (SUCCEEDED(device_->GetRenderState(setting.state, &value)))
        saved_.render_states.push_back({setting.state, value});
    }
    for (const SamplerStateSetting& setting : pass.sampler_states) SaveSampler(setting.stage, setting.state);
    for (const TextureSetting& setting : pass.textures) SaveTexture(setting.stage);
  }
  // Covers the sampler parameters of the whole effect, even those that the technique's shaders do
  // not read.
  for (const auto& settings : sampler_settings_)
    for (const SamplerStateSetting& setting : settings) SaveSampler(setting.stage, setting.state);
  for (const auto& settings : sampler_textures_)
    for (const TextureSetting& setting : settings) SaveTexture(setting.stage);
  // Both calls add a reference to the shader they return.
  device_->GetVertexShader(&saved_.vertex_shader);
  device_->GetPixelShader(&saved_.pixel_shader);
}

// In reverse, so a state saved twice ends at its first saved value.
void Effect::RestoreState() {
  for (auto it = saved_.render_states.rbegin(); it != saved_.render_states.rend(); ++it)
    device_->SetRenderState(it->state, it->value);
  for (auto it = saved_.sampler_states.rbegin(); it != saved_.sampler_states.rend(); ++it)
    device_->SetSamplerState(it->stage, it->state, it->value);
  for (auto it = saved_.textures.rbegin(); it != saved_.textures.rend(); ++it)
    device_->SetTexture(it->first, it->second);
  device_->SetVertexShader(saved_.vertex_shader);
  device_->SetPixelShader(saved_.pixel_shader);
  // The device holds its own references by now, so the saved ones can go.
  ReleaseSavedState();
}

// A stage that was saved twice holds two references, one for each entry, and both are released.
// Emptying saved_ at the end makes a repeated call do nothing, which the destructor relies on
// after a normal End.
void Effect::ReleaseSavedState() {
  for (const auto& entry : saved_.textures)
    if (entry.second != nullptr) entry.second->Release();
  if (saved_.vertex_shader != nullptr) saved_.vertex_shader->Release();
  if (saved_.pixel_shader != nullptr) saved_.pixel_shader->Release();
  saved_ = SavedState{};
}

// Order decides which setting stays: those of the sampler parameters are applied after the pass's
// own, so on the same stage the sampler parameter wins.
void Effect::ApplyPass(const Pass& pass) {
  for (const RenderStateSetting& setting : pass.render_states) device_->SetRenderState(setting.state, setting.value);
  for (const SamplerStateSetting& setting : pass.sampler_states)
    device_->SetSamplerState(setting.stage, setting.state, setting.value);
  // A texture parameter that was not set is null here and empties the stage.
  for (const TextureSetting& setting : pass.textures)
    device_->SetTexture(setting.stage, parameters_[setting.parameter]->texture);
  if (pass.sets_vertex_shader) {
    device_->SetVertexShader(pass.vertex_program >= 0
                                 ? static_cast<IDirect3DVertexShader9*>(programs_[pass.vertex_program].shader)
                                 : nullptr);
    if (pass.vertex_program >= 0) ApplySamplers(programs_[pass.vertex_program]);
  }
  if (pass.sets_pixel_shader) {
    device_->SetPixelShader(
        pass.pixel_program >= 0 ? static_cast<IDirect3DPixelShader9*>(programs_[pass.pixel_program].shader) : nullptr);
    if (pass.pixel_program >= 0) ApplySamplers(programs_[pass.pixel_program]);
  }
}

// The sampler states and textures of the sampler parameters the shader reads.
void Effect::ApplySamplers(const Program& program) {
  // The shader's constants name its samplers, and the index found by name leads to the settings
  // resolved in BuildSamplerStates. A sampler without a matching parameter is passed over.
  for (const ShaderConstant& constant : program.table->constants()) {
    if (!constant.is_sampler()) continue;
    const int index = ParameterIndex(constant.name, ParameterKind::kSampler);
    if (index < 0) continue;
    for (const SamplerStateSetting& setting : sampler_settings_[index])
      device_->SetSamplerState(setting.stage, setting.state, setting.value);
    for (const TextureSetting& setting : sampler_textures_[index])
      device_->SetTexture(setting.stage, parameters_[setting.parameter]->texture);
  }
}

void Effect::SendParameters(bool all) {
  // An index of -1 marks a shader that is NULL or not named by the pass; no constants are written
  // for it.
  const int programs[2] = {pass_->vertex_program, pass_->pixel_program};
  for (auto& parameter : parameters_) {
    if (parameter->description.kind != ParameterKind::kNumeric || (!all && !parameter->dirty)) continue;
    for (int index : programs) {
      const ShaderConstant* constant = index >= 0 ? parameter->constants[index] : nullptr;
      if (constant != nullptr)
        programs_[index].table->WriteValues(device_, *constant, parameter->values.data(), parameter->values.size());
    }
    // Cleared even when neither shader reads the parameter. Nothing is lost, because the next
    // BeginPass sends the value regardless of the flag.
    parameter->dirty = false;
  }
}

// ---- setters ----

HRESULT Effect::Store(D3DXHANDLE handle, const std::vector<float>& values) {
  Parameter* parameter = ResolveNumeric(handle);
  if (parameter == nullptr) return D3DERR_INVALIDCALL;
  // Surplus values are dropped and missing ones leave the rest as it was: for a parameter of 4
  // values, 2 given values change the first two, and 6 change all four.
  const size_t count = std::min(values.size(), parameter->values.size());
  std::copy(values.begin(), values.begin() + static_cast<ptrdiff_t>(count), parameter->values.begin());
  parameter->dirty = true;
  return D3D_OK;
}

HRESULT Effect::SetValue(D3DXHANDLE handle, LPCVOID data, UINT bytes) {
  Parameter* parameter = ResolveNumeric(handle);
  if (parameter == nullptr || data == nullptr) return D3DERR_INVALIDCALL;
  // Counts whole 4-byte items: of 10 bytes, 2 values are read and the last 2 bytes are ignored.
  std::vector<float> values(bytes / 4);
  for (size_t i = 0; i < values.size(); ++i) {
    const BYTE* item = static_cast<const BYTE*>(data) + i * 4;
    // memcpy copes with data that is not aligned. Integers and booleans arrive as 32-bit integers
    // but are kept as floats, so an integer above 16777216 may be rounded.
    if (parameter->description.type == ConstantType::kFloat) {
      std::memcpy(&values[i], item, 4);
    } else {
      INT value = 0;
      std::memcpy(&value, item, 4);
      values[i] =
          parameter->description.type == ConstantType::kBool ? (value != 0 ? 1.0f : 0.0f) : static_cast<float>(value);
    }
  }
  return Store(handle, values);
}

HRESULT Effect::SetBool(D3DXHANDLE handle, BOOL value) { return SetBoolArray(handle, &value, 1); }

HRESULT Effect::SetBoolArray(D3DXHANDLE handle, const BOOL* values, UINT count) {
  if (values == nullptr) return D3DERR_INVALIDCALL;
  std::vector<float> converted(count);
  // BOOL is an integer type, so a 2 counts as true and is stored as 1.
  for (UINT i = 0; i < count; ++i) converted[i] = values[i] != FALSE ? 1.0f : 0.0f;
  return Store(handle, converted);
}

HRESULT Effect::SetInt(D3DXHANDLE handle, INT value) { return SetIntArray(handle, &value, 1); }

HRESULT Effect::SetIntArray(D3DXHANDLE handle, const INT* values, UINT count) {
  if (values == nullptr) return D3DERR_INVALIDCALL;
  return Store(handle, std::vector<float>(values, values + count));
}

HRESULT Effect::SetFloat(D3DXHANDLE handle, FLOAT value) { return SetFloatArray(handle, &value, 1); }

HRESULT Effect::SetFloatArray(D3DXHANDLE handle, const FLOAT* values, UINT count) {
  if (values == nullptr) return D3DERR_INVALIDCALL;
  return Store(handle, std::vector<float>(values, values + count));
}

HRESULT Effect::SetVector(D3DXHANDLE handle, const D3DXVECTOR4* vector) { return SetVectorArray(handle, vector, 1); }

HRESULT Effect::SetVectorArray(D3DXHANDLE handle, const D3DXVECTOR4* vectors, UINT count) {
  // Looked up here for the column count that VectorValues needs; Store looks the handle up again.
  Parameter* parameter = ResolveNumeric(handle);
  if (parameter == nullptr || vectors == nullptr) return D3DERR_INVALIDCALL;
  return Store(handle, VectorValues(vectors, count, parameter->description.columns));
}

// Common path of the six matrix setters. The pointers are all checked before anything is copied,
// so a null among them leaves the old values whole.
HRESULT Effect::StoreMatrices(D3DXHANDLE handle, const D3DXMATRIX* const* matrices, UINT count, bool transpose) {
  Parameter* parameter = ResolveNumeric(handle);
  if (parameter == nullptr || matrices == nullptr) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < count; ++i)
    if (matrices[i] == nullptr) return D3DERR_INVALIDCALL;
  // Straight into the parameter's values: matrices are set once a draw.
  const EffectParameter& description = parameter->description;
  CopyMatrixValues(matrices, count, description.rows, description.columns, transpose, parameter->values.data(),
                   parameter->values.size());
  parameter->dirty = true;
  return D3D_OK;
}

// Passes a list of one pointer, so a null matrix is caught by the check in StoreMatrices.
HRESULT Effect::SetMatrix(D3DXHANDLE handle, const D3DXMATRIX* matrix) {
  return StoreMatrices(handle, &matrix, 1, false);
}

HRESULT Effect::SetMatrixArray(D3DXHANDLE handle, const D3DXMATRIX* matrices, UINT count) {
  // Has to be tested here: element addresses built from a null array would no longer all be null,
  // so the check in StoreMatrices could not be relied on.
  if (matrices == nullptr) return D3DERR_INVALIDCALL;
  std::vector<const D3DXMATRIX*> pointers(count);
  for (UINT i = 0; i < count; ++i) pointers[i] = &matrices[i];
  return StoreMatrices(handle, pointers.data(), count, false);
}

HRESULT Effect::SetMatrixPointerArray(D3DXHANDLE handle, const D3DXMATRIX** matrices, UINT count) {
  return StoreMatrices(handle, matrices, count, false);
}

HRESULT Effect::SetMatrixTranspose(D3DXHANDLE handle, const D3DXMATRIX* matrix) {
  return StoreMatrices(handle, &matrix, 1, true);
}

HRESULT Effect::SetMatrixTransposeArray(D3DXHANDLE handle, const D3DXMATRIX* matrices, UINT count) {
  if (matrices == nullptr) return D3DERR_INVALIDCALL;
  std::vector<const D3DXMATRIX*> pointers(count);
  for (UINT i = 0; i < count; ++i) pointers[i] = &matrices[i];
  return StoreMatrices(handle, pointers.data(), count, true);
}

HRESULT Effect::SetMatrixTransposePointerArray(D3DXHANDLE handle, const D3DXMATRIX** matrices, UINT count) {
  return StoreMatrices(handle, matrices, count, true);
}

HRESULT Effect::SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture) {
  Parameter* parameter = Resolve(handle);
  if (parameter == nullptr || parameter->description.kind != ParameterKind::kTexture) return D3DERR_INVALIDCALL;
  // AddRef comes before Release. When the same texture is set again and the effect holds the last
  // reference, the other order would destroy it in between.
  if (texture != nullptr) texture->AddRef();
  if (parameter->texture != nullptr) parameter->texture->Release();
  parameter->texture = texture;
  return D3D_OK;
}

}  // namespace bxd3d9

using namespace bxd3d9;

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD /*flags*/, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors) {
  // Outputs are cleared before the checks, so a refused call leaves null in them rather than an
  // old pointer.
  if (effect != nullptr) *effect = nullptr;
  if (errors != nullptr) *errors = nullptr;
  // Macros, an include handler and an effect pool are refused rather than ignored; the flags are
  // ignored.
  if (device == nullptr || data == nullptr || length == 0 || effect == nullptr || defines != nullptr ||
      include != nullptr || pool != nullptr)
    return D3DERR_INVALIDCALL;
  std::string messages;
  EffectSource source;
  Effect* created = nullptr;
  // Parser and builder add to the same string. When parsing fails, the device is not touched.
  if (ParseEffectSource(static_cast<const char*>(data), length, &source, &messages))
    created = Effect::Create(device, source, &messages);
  // Runs on success too, before the result is known to the caller.
  if (errors != nullptr) *errors = CreateMessageBuffer(messages);
  if (created == nullptr) return E_FAIL;
  *effect = created;
  // The caller now owns the reference that the effect was created with.
  return D3D_OK;
}
