// ID3DXEffect: an effect's parameters, techniques and passes on one device.
#pragma once

#include <d3dx9effect.h>

#include <memory>
#include <string>
#include <vector>

#include "constant_table.h"
#include "effect_source.h"

namespace bxd3d9 {

// Reference counted in the COM manner: the count starts at one and the object deletes itself at
// zero, hence the private constructor and destructor. No member takes a lock, so an effect must be
// used by one thread at a time.
class Effect final : public ID3DXEffect {
 public:
  // Compiles the shaders of every pass and checks every state assignment; null with
  // the reasons in `messages` when one fails.
  static Effect* Create(IDirect3DDevice9* device, const EffectSource& source, std::string* messages);

  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;

  // This lookup and the next return a pointer into the effect; it ends with the effect and must
  // not be freed by the caller.
  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override;
  D3DXHANDLE GetTechniqueByName(LPCSTR name) override;
  HRESULT SetTechnique(D3DXHANDLE technique) override;
  HRESULT Begin(UINT* passes, DWORD flags) override;
  HRESULT BeginPass(UINT pass) override;
  HRESULT CommitChanges() override;
  HRESULT EndPass() override;
  HRESULT End() override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

  // The setters from here on take a handle or a plain name and do not touch the device.
  HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) override;
  HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override;
  HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) override;
  HRESULT SetInt(D3DXHANDLE parameter, INT value) override;
  HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) override;
  HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) override;
  HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) override;
  HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;
  HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override;
  HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
  HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override;
  HRESULT SetMatrixPointerArray(D3DXHANDLE parameter, const D3DXMATRIX** matrices, UINT count) override;
  // The transposing setters share StoreMatrices with the plain ones and differ in one flag.
  HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
  HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override;
  HRESULT SetMatrixTransposePointerArray(D3DXHANDLE parameter, const D3DXMATRIX** matrices, UINT count) override;
  // Keeps a reference until another texture, or null, replaces it or the effect is deleted.
  HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override;

 private:
  struct Parameter {
    EffectParameter description;
    std::vector<float> values;  // numeric parameters, row after row
    // One reference is held while this is not null.
    IDirect3DBaseTexture9* texture = nullptr;
    // Set by the numeric setters and OnResetDevice, cleared by SendParameters; CommitChanges sends
    // the parameters that have it set.
    bool dirty = true;
    // The constant each compiled program reads it from (null where it does not).
    std::vector<const ShaderConstant*> constants;
  };
  // One compiled entry point, shared by the passes that name it.
  struct Program {
    // Together with entry, the key under which ProgramFor finds a program again.
    std::string profile;
    std::string entry;
    ShaderStage stage;
    IUnknown* shader = nullptr;  // IDirect3DVertexShader9 or IDirect3DPixelShader9
    // The pointers in Parameter::constants come from this table, so it is kept until the effect is
    // deleted.
    ConstantTable* table = nullptr;
  };
  struct RenderStateSetting {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  struct SamplerStateSetting {
    DWORD stage;
    D3DSAMPLERSTATETYPE state;
    DWORD value;
  };
  struct TextureSetting {
    DWORD stage;
    // Index into parameters_; the texture itself is fetched at the moment the setting is applied.
    size_t parameter;
  };
  struct Pass {
    std::string name;
    std::vector<RenderStateSetting> render_states;
    std::vector<SamplerStateSetting> sampler_states;
    std::vector<TextureSetting> textures;
    // Needed beside the index, as -1 alone could not tell a pass that says NULL from one that
    // names no shader.
    bool sets_vertex_shader = false;
    bool sets_pixel_shader = false;
    int vertex_program = -1;  // -1: none (NULL)
    int pixel_program = -1;
  };
  struct Technique {
    std::string name;
    std::vector<Pass> passes;
  };
  // The device's states that Begin saved for End.
  struct SavedState {
    std::vector<RenderStateSetting> render_states;
    std::vector<SamplerStateSetting> sampler_states;
    std::vector<std::pair<DWORD, IDirect3DBaseTexture9*>> textures;  // stage, texture held
    IDirect3DVertexShader9* vertex_shader = nullptr;
    IDirect3DPixelShader9* pixel_shader = nullptr;
  };

  explicit Effect(IDirect3DDevice9* device);
  ~Effect();

  // Runs once, from Create, before the effect is handed out.
  bool Build(const EffectSource& source, std::string* messages);
  bool BuildPass(const EffectPass& described, const EffectSource& source, Pass* pass, std::string* messages);
  bool BuildSamplerStates(std::string* messages);
  void BindConstants();
  int ProgramFor(const EffectValue& value, ShaderStage stage, const EffectSource& source, std::string* messages);
  // Returns -1 when no parameter has this name and kind.
  int ParameterIndex(const std::string& name, ParameterKind kind) const;

  Parameter* Resolve(D3DXHANDLE handle);
  Parameter* ResolveNumeric(D3DXHANDLE handle);
  const Technique* ResolveTechnique(D3DXHANDLE handle) const;
  // The numeric setters end in this method or the next, and both mark the parameter dirty.
  HRESULT Store(D3DXHANDLE handle, const std::vector<float>& values);
  HRESULT StoreMatrices(D3DXHANDLE handle, const D3DXMATRIX* const* matrices, UINT count, bool transpose);

  void SaveState();
  void SaveSampler(DWORD stage, D3DSAMPLERSTATETYPE state);
  void SaveTexture(DWORD stage);
  void RestoreState();
  void ReleaseSavedState();
  void ApplyPass(const Pass& pass);
  void ApplySamplers(const Program& program);
  // Writes the parameters (all, or those changed) to the constants of the pass's shaders.
  void SendParameters(bool all);

  IDirect3DDevice9* device_;
  ULONG references_ = 1;
  // Held by pointer so that each object keeps its address while the vector grows: handles are
  // pointers to the name strings inside. The same goes for techniques_.
  std::vector<std::unique_ptr<Parameter>> parameters_;
  // Grows during Build and is fixed afterwards; passes and Parameter::constants refer to it by
  // index.
  std::vector<Program> programs_;
  std::vector<std::unique_ptr<Technique>> techniques_;
  // Sampler states of each sampler parameter, resolved.
  std::vector<std::vector<SamplerStateSetting>> sampler_settings_;
  // Entry i belongs to parameters_[i], as in sampler_settings_; the settings inside name their
  // texture by parameter index.
  std::vector<std::vector<TextureSetting>> sampler_textures_;
  // Points into techniques_ and is null when the effect has none.
  const Technique* technique_ = nullptr;
  bool begun_ = false;
  // Chosen by Begin and read by End.
  bool restore_ = false;
  // Points into the passes of technique_ while a pass is open, and is null otherwise.
  const Pass* pass_ = nullptr;
  // Blocks Begin from OnLostDevice until OnResetDevice.
  bool lost_ = false;
  SavedState saved_;
};

}  // namespace bxd3d9
