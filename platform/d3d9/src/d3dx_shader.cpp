// D3DXCompileShader.
#include <d3dx9shader.h>

#include <new>

#include "constant_table.h"
#include "d3dx_buffer.h"
#include "effect_source.h"
#include "hlsl_compiler.h"

namespace bxd3d9 {
namespace {

// The initial values the text gives its numeric globals.
std::vector<ConstantTable::Default> DefaultsOf(const EffectSource& source) {
  std::vector<ConstantTable::Default> defaults;
  for (const EffectParameter& parameter : source.parameters)
    if (parameter.kind == ParameterKind::kNumeric && parameter.has_defaults)
      defaults.push_back({parameter.name, parameter.defaults});
  return defaults;
}

}  // namespace
}  // namespace bxd3d9

using namespace bxd3d9;

// Returns E_FAIL when the text does not parse or compile, after putting whatever messages were
// gathered into errors; each output pointer may be null.
HRESULT D3DXCompileShader(LPCSTR source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include, LPCSTR function,
                          LPCSTR profile, DWORD /*flags*/, ID3DXBuffer** shader, ID3DXBuffer** errors,
                          ID3DXConstantTable** constant_table) {
  // Cleared before the arguments are checked, so a refused call leaves no stale pointer behind for
  // the caller to release.
  if (shader != nullptr) *shader = nullptr;
  if (errors != nullptr) *errors = nullptr;
  if (constant_table != nullptr) *constant_table = nullptr;
  // Macros and include handlers are refused rather than ignored, because the parser below is given
  // neither.
  if (source == nullptr || length == 0 || function == nullptr || profile == nullptr || defines != nullptr ||
      include != nullptr)
    return D3DERR_INVALIDCALL;
  std::string messages;
  EffectSource parsed;
  CompiledShader compiled;
  // Compiling reads parsed.hlsl and the registers found by the parse, so a failed parse has to end
  // the chain here.
  const bool built = ParseEffectSource(source, length, &parsed, &messages) &&
                     CompileHlsl(parsed.hlsl, function, profile, ExplicitRegisters(parsed), &compiled, &messages);
  // Comes before the failure return, so the caller gets the messages when the build fails.
  if (errors != nullptr) *errors = CreateMessageBuffer(messages);
  if (!built) return E_FAIL;
  if (shader != nullptr) {
    const std::vector<DWORD> code = EncodeShader(compiled);
    *shader = CreateD3DXBuffer(code.data(), code.size() * sizeof(DWORD));
    if (*shader == nullptr) return E_OUTOFMEMORY;
  }
  if (constant_table != nullptr) {
    *constant_table = new (std::nothrow) ConstantTable(compiled.stage, compiled.constants, DefaultsOf(parsed));
    if (*constant_table == nullptr) {
      // The shader made above is given up too, so running out of memory here leaves both of these
      // outputs null.
      if (shader != nullptr) {
        (*shader)->Release();
        *shader = nullptr;
      }
      return E_OUTOFMEMORY;
    }
  }
  return D3D_OK;
}
