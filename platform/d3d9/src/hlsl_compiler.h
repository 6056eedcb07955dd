// Direct3D 9 HLSL to GLSL for the compatibility context: glslang's HLSL front end
// (in its DX9-compatible mode) to SPIR-V, SPIRV-Cross from there to GLSL.
//
// Vertex inputs and the values passed between the stages are the compatibility
// profile's built-in ones (gl_Vertex, gl_MultiTexCoordN, gl_TexCoord[N], gl_Color,
// gl_FragData[N] ...), so a vertex shader works with the fixed-function pixel stage
// and the other way round, as in Direct3D 9.
#pragma once

#include <map>
#include <string>

#include "shader_code.h"

namespace bxd3d9 {

// The stage a Direct3D 9 shader profile ("vs_2_0", "ps_3_0" ...) builds; false for
// any other text.
bool ProfileStage(const char* profile, ShaderStage* stage);

// Compiles the entry point of `text` (HLSL without effect syntax) for `profile`.
// Constants named in `registers` start at the register given there; the others take
// the free registers in the order of the text. Messages (errors, and warnings of a
// successful compile) are appended as text.
bool CompileHlsl(const std::string& text, const char* entry, const char* profile,
                 const std::map<std::string, UINT>& registers, CompiledShader* shader, std::string* messages);

// Readies the compiler for both stages by compiling a small shader of each, once per
// process: the first compile builds the HLSL front end's tables of built-in functions,
// far longer than any later one, and a device made now saves that to the first load
// that compiles an effect.
void ReadyHlslCompiler();

}  // namespace bxd3d9
