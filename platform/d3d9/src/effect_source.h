// The structure of Direct3D 9 effect text (which plain HLSL shader text is a part
// of): parameters with their initialisers, annotations and sampler states,
// techniques and their passes with state assignments. What glslang cannot read
// (techniques, annotations, initialisers of parameters, texture declarations,
// sampler_state blocks) is cut from the HLSL handed on, keeping its line breaks so
// that compile messages name the lines of the original text.
//
// The text is outside input: sizes, counts and nesting are bounded, and every
// failure is a message naming the line, never a read past the text.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "shader_code.h"

namespace bxd3d9 {

constexpr size_t kMaxEffectText = 4u << 20;

struct EffectValue {
  enum class Kind { kNumber, kName, kReference, kCompile };
  Kind kind = Kind::kNumber;
  double number = 0.0;
  std::string text;     // the name, the referenced parameter, or the compile's entry point
  std::string profile;  // of a compile
};

// `State[index] = value;` as a pass or a sampler_state block writes it.
struct StateAssignment {
  std::string state;
  UINT index = 0;
  EffectValue value;
  UINT line = 0;
};

enum class ParameterKind { kNumeric, kTexture, kSampler, kString };

struct EffectParameter {
  std::string name;
  std::string semantic;
  ParameterKind kind = ParameterKind::kNumeric;
  ConstantType type = ConstantType::kFloat;  // numeric types and sampler shapes
  UINT rows = 1;
  UINT columns = 1;
  UINT elements = 1;
  bool has_defaults = false;
  std::vector<float> defaults;  // rows x columns x elements values, row after row
  UINT stage = 0;               // of a sampler
  int constant_register = -1;   // the first register a numeric parameter asks for; -1: any
  std::vector<StateAssignment> sampler_states;

  UINT value_count() const { return rows * columns * elements; }
};

struct EffectPass {
  std::string name;
  std::vector<StateAssignment> states;
};

struct EffectTechnique {
  std::string name;
  std::vector<EffectPass> passes;
};

struct EffectSource {
  std::string hlsl;
  std::vector<EffectParameter> parameters;
  std::vector<EffectTechnique> techniques;
};

// False with the reason in `errors` when the text is not effect text this layer reads.
bool ParseEffectSource(const char* text, size_t length, EffectSource* source, std::string* errors);

// The registers numeric parameters ask for by name ("register(c4)").
std::map<std::string, UINT> ExplicitRegisters(const EffectSource& source);

}  // namespace bxd3d9
