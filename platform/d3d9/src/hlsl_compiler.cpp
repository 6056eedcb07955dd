/*
 * Turns Direct3D 9 HLSL into GLSL source and a table of the constants and samplers it uses.
 * CompileHlsl checks the profile and entry point, then gives one Compiler object the text, which
 * goes through glslang to SPIR-V and through SPIRV-Cross to GLSL. Before the GLSL is written,
 * reflection renames the uniforms and stage variables, places constants in registers and pairs
 * each stage variable with a GL built-in. Finish then edits the text line by line and appends a
 * new main that copies built-ins in, runs the shader and copies results out. The steps share the
 * SPIRV-Cross handles and variable lists, so their order is fixed; a failing step adds to the
 * caller's messages and stops the compile.
 */
#include "hlsl_compiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <sstream>

namespace bxd3d9 {
namespace {

// A profile name and the stage it selects. Only the stage goes on to the compiler, so the shader
// model's number changes nothing in the result: ps_2_0 and ps_3_0 compile alike.
struct Profile {
  const char* name;
  ShaderStage stage;
};
// The float register files of Direct3D 9's shader models.
constexpr UINT kVertexRegisters = 256;
constexpr UINT kPixelRegisters = 224;

constexpr Profile kProfiles[] = {
    {"vs_1_1", ShaderStage::kVertex},  {"vs_2_0", ShaderStage::kVertex}, {"vs_2_a", ShaderStage::kVertex},
    {"vs_2_sw", ShaderStage::kVertex}, {"vs_3_0", ShaderStage::kVertex}, {"vs_3_sw", ShaderStage::kVertex},
    {"ps_1_1", ShaderStage::kPixel},   {"ps_1_2", ShaderStage::kPixel},  {"ps_1_3", ShaderStage::kPixel},
    {"ps_1_4", ShaderStage::kPixel},   {"ps_2_0", ShaderStage::kPixel},  {"ps_2_a", ShaderStage::kPixel},
    {"ps_2_b", ShaderStage::kPixel},   {"ps_2_sw", ShaderStage::kPixel}, {"ps_3_0", ShaderStage::kPixel},
    {"ps_3_sw", ShaderStage::kPixel},
};

// The two stages have register files of their own, so their uniforms must not meet
// when the program is linked.
const char* ConstantBlock(ShaderStage stage) { return stage == ShaderStage::kVertex ? "bx_vc" : "bx_pc"; }

// glslang needs its process-wide set-up before the first TShader is made. The once flag runs it a
// single time and makes other threads that compile at that moment wait for it.
void InitializeGlslang() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

// A semantic split into its name (upper case, the system-value forms folded onto
// the Direct3D 9 ones) and index: "TEXCOORD3" is ("TEXCOORD", 3).
struct Semantic {
  std::string name;
  UINT index = 0;
};

// Null text counts as empty and gives an empty name with index 0, which matches no built-in. The
// digits are split off first and the name folded afterwards, so "SV_Target1" becomes SV_TARGET
// with 1 and then COLOR with 1.
Semantic ParseSemantic(const char* text) {
  Semantic semantic;
  std::string upper;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  size_t digits = upper.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(upper[digits - 1]))) --digits;
  // An index of more than two digits names nothing this layer knows: kept whole.
  if (upper.size() - digits > 2) digits = upper.size();
  semantic.name = upper.substr(0, digits);
  // At most two digits are left here, so stoul can neither throw nor overflow. Without digits the
  // index stays 0, which makes COLOR and COLOR0 the same semantic.
  if (digits < upper.size()) semantic.index = static_cast<UINT>(std::stoul(upper.substr(digits)));
  if (semantic.name == "SV_POSITION") semantic.name = "POSITION";
  if (semantic.name == "SV_TARGET") semantic.name = "COLOR";
  if (semantic.name == "SV_DEPTH") semantic.name = "DEPTH";
  return semantic;
}

// One value between the program and the stage: the variable SPIRV-Cross declares
// and the built-in it comes from or goes to.
struct StageVariable {
  std::string name;
  std::string builtin;
  UINT width = 4;  // components of the variable
};

// The first `width` components of a four-component value.
std::string Narrow(const std::string& value, UINT width) {
  // Indexed by width, which has to be 0 to 4. Four components need no swizzle, so that entry is
  // empty: width 3 turns gl_Vertex into gl_Vertex.xyz.
  static const char* const kSwizzles[] = {"", ".x", ".xy", ".xyz", ""};
  return value + kSwizzles[width];
}

// A value of `width` components as four: the missing ones are 0, and w is 1.
std::string Widen(const std::string& value, UINT width) {
  // Indexed by the components already present: a two-component bx_o1 becomes vec4(bx_o1, 0.0,
  // 1.0), and a three-component colour gets an alpha of 1.
  static const char* const kPads[] = {"", ", 0.0, 0.0, 1.0", ", 0.0, 1.0", ", 1.0", ""};
  return width >= 4 ? value : "vec4(" + value + kPads[width] + ")";
}

// Gives the built-in as a four-component expression, because Narrow then cuts it to the width the
// shader declared. gl_Normal has three components and is wrapped in a vec4 for that reason. A
// semantic without a built-in, such as TANGENT or POSITION1, returns false, and ReflectStage makes
// a compile error of it.
bool VertexInputBuiltin(const Semantic& semantic, std::string* builtin) {
  if (semantic.name == "POSITION" && semantic.index == 0) {
    *builtin = "gl_Vertex";
  } else if (semantic.name == "NORMAL" && semantic.index == 0) {
    *builtin = "vec4(gl_Normal, 0.0)";
  } else if (semantic.name == "COLOR" && semantic.index <= 1) {
    *builtin = semantic.index == 0 ? "gl_Color" : "gl_SecondaryColor";
  } else if (semantic.name == "TEXCOORD" && semantic.index < 8) {
    *builtin = "gl_MultiTexCoord" + std::to_string(semantic.index);
  } else {
    return false;
  }
  return true;
}

// Colours have different names on the two sides: the vertex stage writes gl_FrontColor and the
// pixel stage reads the same value as gl_Color. Texture coordinates use gl_TexCoord on both sides,
// so `fragment` matters for colours alone.
bool VaryingBuiltin(const Semantic& semantic, bool fragment, std::string* builtin) {
  if (semantic.name == "COLOR" && semantic.index <= 1) {
    if (fragment) {
      *builtin = semantic.index == 0 ? "gl_Color" : "gl_SecondaryColor";
    } else {
      *builtin = semantic.index == 0 ? "gl_FrontColor" : "gl_FrontSecondaryColor";
    }
  } else if (semantic.name == "TEXCOORD" && semantic.index < 8) {
    *builtin = "gl_TexCoord[" + std::to_string(semantic.index) + "]";
  } else {
    return false;
  }
  return true;
}

// Holds the state of a single compile, and CompileHlsl makes a new one for each. It keeps the
// register map by reference and the message string by pointer, so both must outlive it.
class Compiler {
 public:
  Compiler(ShaderStage stage, const std::map<std::string, UINT>& registers, std::string* messages)
      : stage_(stage), registers_(registers), messages_(messages) {}
  ~Compiler() {
    // The context owns what was allocated from it, including the compiler, the resource lists and
    // the GLSL text, so this one call releases them all.
    if (context_ != nullptr) spvc_context_destroy(context_);
  }

  bool Run(const std::string& text, const char* entry, CompiledShader* shader) {
    std::vector<unsigned int> spirv;
    // Reflection has to come before spvc_compiler_compile: it gives variables the bx_ names, and
    // SPIRV-Cross writes whatever names are set when it emits the text.
    if (!ToSpirv(text, entry, &spirv) || !OpenCrossCompiler(spirv) || !Reflect(shader)) return false;
    const char* glsl = nullptr;
    if (spvc_compiler_compile(compiler_, &glsl) != SPVC_SUCCESS) {
      Fail(std::string("error: ") + spvc_context_get_last_error_string(context_));
      return false;
    }
    shader->stage = stage_;
    // `glsl` points into memory of the context, so Finish copies it into a string of its own
    // before the destructor frees that memory.
    return Finish(glsl, &shader->glsl);
  }

 private:
  // Also carries warnings and logs of steps that succeed, so text in the messages does not by
  // itself mean the compile failed. Each message ends with a newline, which keeps the next one on
  // a line of its own.
  void Fail(const std::string& message) {
    *messages_ += message;
    if (!message.empty() && message.back() != '\n') *messages_ += '\n';
  }

  bool ToSpirv(const std::string& text, const char* entry, std::vector<unsigned int>* spirv) {
    InitializeGlslang();
    const EShLanguage language = stage_ == ShaderStage::kVertex ? EShLangVertex : EShLangFragment;
    glslang::TShader shader(language);
    const char* strings[] = {text.c_str()};
    const int lengths[] = {static_cast<int>(text.size())};
    shader.setStringsWithLengths(strings, lengths, 1);
    shader.setEntryPoint(entry);
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();  // keeps the semantics in the SPIR-V
    // Stage variables and samplers without an explicit location or binding get one in mapIO.
    // ReflectSamplers relies on this: a missing binding would read as 0, and several samplers
    // would land on stage 0.
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    // The DX9-compatible mode makes old-style samplers combined image samplers, the kind
    // ReflectSamplers lists; separate images and samplers are refused by RefuseOthers.
    const auto flags =
        static_cast<EShMessages>(EShMsgSpvRules | EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgHlslLegalization);
    const bool parsed = shader.parse(GetDefaultResources(), 100, false, flags);
    // Read before the result is tested, so that warnings of a good parse reach the caller as well
    // as the errors of a bad one.
    if (shader.getInfoLog()[0] != '\0') Fail(shader.getInfoLog());
    if (!parsed) return false;
    // Declared after the shader so that it is destroyed first, as glslang requires of a program
    // that shaders are linked into.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(flags) || !program.mapIO()) {
      Fail(program.getInfoLog());
      return false;
    }
    glslang::SpvOptions options;
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(language), *spirv, &logger, &options);
    const std::string log = logger.getAllMessages();
    if (!log.empty()) Fail(log);
    return !spirv->empty();
  }

  bool OpenCrossCompiler(const std::vector<unsigned int>& spirv) {
    if (spvc_context_create(&context_) != SPVC_SUCCESS) return false;
    spvc_parsed_ir ir = nullptr;
    // With TAKE_OWNERSHIP the compiler takes over the parsed IR, so `ir` must not be used after
    // this call.
    if (spvc_context_parse_spirv(context_, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
        spvc_context_create_compiler(context_, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler_) !=
            SPVC_SUCCESS) {
      Fail(std::string("error: ") + spvc_context_get_last_error_string(context_));
      return false;
    }
    spvc_compiler_options options = nullptr;
    spvc_compiler_create_compiler_options(compiler_, &options);
    spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
    // Turns the block into an ordinary struct uniform, so each constant can be set by itself under
    // a name such as bx_vc.World. ReflectConstants builds gl_name in just that form.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS, SPVC_TRUE);
    // Sampler units are set through their uniforms after linking.
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE);
    spvc_compiler_install_compiler_options(compiler_, options);
    return spvc_compiler_create_shader_resources(compiler_, &resources_) == SPVC_SUCCESS;
  }

  // Stops at the first part that fails, so the messages name one problem. Both ReflectStage calls
  // must have run before Finish, whose new main is built from the lists they fill.
  bool Reflect(CompiledShader* shader) {
    return ReflectConstants(shader) && ReflectSamplers(shader) && ReflectStage(true) && ReflectStage(false) &&
           RefuseOthers();
  }

  // The list belongs to the SPIRV-Cross context and must not be freed. The count is set to zero
  // beforehand, so a call that fails reads as an empty list.
  const spvc_reflected_resource* List(spvc_resource_type type, size_t* count) {
    const spvc_reflected_resource* list = nullptr;
    *count = 0;
    spvc_resources_get_resource_list_for_type(resources_, type, &list, count);
    return list;
  }

  // The loose globals, which glslang gathers in one block. Those the shader reads
  // take whole registers in the order of the text, as the Direct3D 9 compilers place
  // them; the others are left out of the table.
  bool ReflectConstants(CompiledShader* shader) {
    size_t count = 0;
    const spvc_reflected_resource* blocks = List(SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &count);
    if (count > 1) {
      Fail("error: constant buffers are not available in Direct3D 9 shaders");
      return false;
    }
    // A shader that reads no loose globals is valid: it simply adds no constants.
    if (count == 0) return true;
    spvc_compiler_set_name(compiler_, blocks[0].id, ConstantBlock(stage_));
    spvc_type block = spvc_compiler_get_type_handle(compiler_, blocks[0].base_type_id);
    const spvc_buffer_range* ranges = nullptr;
    size_t range_count = 0;
    // SPIRV-Cross reports the parts of the block the shader reads, and these are folded into one
    // flag per member.
    spvc_compiler_get_active_buffer_ranges(compiler_, blocks[0].id, &ranges, &range_count);
    std::vector<bool> active(spvc_type_get_num_member_types(block), false);
    for (size_t r = 0; r < range_count; ++r)
      if (ranges[r].index < active.size()) active[ranges[r].index] = true;
    std::vector<ShaderConstant> constants;
    const unsigned members = spvc_type_get_num_member_types(block);
    for (unsigned i = 0; i < members; ++i) {
      // A skipped member takes no register, so those after it move down: with one-register globals
      // A, B and C and B unread, A gets c0 and C gets c1.
      if (!active[i]) continue;
      ShaderConstant constant;
      constant.name = spvc_compiler_get_member_name(compiler_, blocks[0].base_type_id, i);
      constant.gl_name = std::string(ConstantBlock(stage_)) + "." + constant.name;
      spvc_type member = spvc_compiler_get_type_handle(compiler_, spvc_type_get_member_type(block, i));
      if (!DescribeMember(member, &constant)) return false;
      // SPIR-V holds the HLSL matrix transposed, so the majorness is swapped too: a column-major
      // decoration here means row_major in the HLSL text.
      constant.row_major = constant.is_matrix() && spvc_compiler_has_member_decoration(
                                                       compiler_, blocks[0].base_type_id, i, SpvDecorationColMajor);
      constant.register_count = constant.elements * constant.element_registers();
      constants.push_back(std::move(constant));
    }
    // Placement waits until the sizes of all constants are known, because those with a named
    // register must claim it before the others look for room.
    if (!PlaceConstants(&constants)) return false;
    shader->constants.insert(shader->constants.end(), constants.begin(), constants.end());
    return true;
  }

  // Constants that name a register start there; the others take the first free
  // registers that hold them, in the order of the text.
  bool PlaceConstants(std::vector<ShaderConstant>* constants) {
    // Float, int and bool constants share this one map, so two constants never overlap, whatever
    // their types.
    const UINT file = stage_ == ShaderStage::kVertex ? kVertexRegisters : kPixelRegisters;
    std::vector<bool> used(file, false);
    // The sum is made in 64 bits so that a huge start from the register map cannot wrap round and
    // pass. The range test must also come first, since the iterators below would otherwise run
    // past the end of `used`.
    auto fits = [&](UINT start, UINT count) {
      if (static_cast<uint64_t>(start) + count > file) return false;
      return std::none_of(used.begin() + start, used.begin() + start + count, [](bool taken) { return taken; });
    };
    auto take = [&](ShaderConstant& constant, UINT start) {
      constant.register_index = start;
      std::fill(used.begin() + start, used.begin() + start + constant.register_count, true);
    };
    // Names in the register map that match no constant in use are ignored. Two named constants
    // that overlap fail here, as the second finds its registers taken.
    for (ShaderConstant& constant : *constants) {
      auto named = registers_.find(constant.name);
      if (named == registers_.end()) continue;
      if (!fits(named->second, constant.register_count)) {
        Fail("error: constant '" + constant.name + "' does not fit at register c" + std::to_string(named->second));
        return false;
      }
      take(constant, named->second);
    }
    // If a named constant of four registers holds c2 to c5, an unnamed one of four does not fit at
    // c0 and goes to c6. A later one of a single register still gets c0, so a place in the text
    // does not guarantee a higher register.
    for (ShaderConstant& constant : *constants) {
      if (registers_.count(constant.name) != 0) continue;
      UINT start = 0;
      while (start < file && !fits(start, constant.register_count)) ++start;
      // Reached when no free run is long enough, which can happen while single registers are still
      // free, as a constant is never split.
      if (start >= file) {
        Fail("error: the constants need more than " + std::to_string(file) + " registers");
        return false;
      }
      take(constant, start);
    }
    return true;
  }

  // Fills in the type and shape from which ReflectConstants works out the register count. The name
  // must be set already, since the error messages quote it.
  bool DescribeMember(spvc_type member, ShaderConstant* constant) {
    const unsigned dimensions = spvc_type_get_num_array_dimensions(member);
    // A dimension of 0 is an array without a fixed size, for which no register count could be
    // worked out.
    if (dimensions > 1 || (dimensions == 1 && spvc_type_get_array_dimension(member, 0) == 0)) {
      Fail("error: constant '" + constant->name + "': only arrays of one dimension are available");
      return false;
    }
    constant->elements = dimensions == 1 ? spvc_type_get_array_dimension(member, 0) : 1;
    switch (spvc_type_get_basetype(member)) {
      case SPVC_BASETYPE_FP32:
        constant->type = ConstantType::kFloat;
        break;
      case SPVC_BASETYPE_INT32:
        constant->type = ConstantType::kInt;
        break;
      case SPVC_BASETYPE_UINT32:  // how glslang keeps bools in a block
      case SPVC_BASETYPE_BOOLEAN:
        constant->type = ConstantType::kBool;
        break;
      // Structures end up here too, along with doubles and the other scalar types.
      default:
        Fail("error: constant '" + constant->name + "' has a type Direct3D 9 shaders cannot take");
        return false;
    }
    // SPIR-V's columns are the rows of the HLSL matrix.
    const unsigned spirv_columns = spvc_type_get_columns(member);
    const unsigned vector_size = spvc_type_get_vector_size(member);
    // An HLSL float4x3 arrives as four SPIR-V columns of three components and gives 4 rows and 3
    // columns. A plain float3 has a single column and gives 1 row and 3 columns.
    constant->rows = spirv_columns;
    constant->columns = vector_size;
    return true;
  }

  // Samplers join the same table as the constants, but their register_index is a texture stage and
  // they do not pass through PlaceConstants.
  bool ReflectSamplers(CompiledShader* shader) {
    size_t count = 0;
    const spvc_reflected_resource* samplers = List(SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &count);
    for (size_t i = 0; i < count; ++i) {
      ShaderConstant constant;
      constant.name = samplers[i].name;
      // This is the texture stage, not the shader stage: the binding from register(s3) in the text
      // is 3, or else the one mapIO chose.
      const UINT stage = spvc_compiler_get_decoration(compiler_, samplers[i].id, SpvDecorationBinding);
      const SpvDim dimension =
          spvc_type_get_image_dimension(spvc_compiler_get_type_handle(compiler_, samplers[i].type_id));
      if (stage >= 16 || (dimension != SpvDim2D && dimension != SpvDimCube)) {
        Fail("error: sampler '" + constant.name + "' is not a 2D or cube sampler of stages 0 to 15");
        return false;
      }
      constant.type = dimension == SpvDim2D ? ConstantType::kSampler2D : ConstantType::kSamplerCube;
      // The GLSL uniform is named after its stage, so stage 3 is always bx_s3, while `name` keeps
      // the HLSL name for the table.
      constant.gl_name = "bx_s" + std::to_string(stage);
      constant.register_index = stage;
      constant.register_count = 1;
      spvc_compiler_set_name(compiler_, samplers[i].id, constant.gl_name.c_str());
      shader->constants.push_back(std::move(constant));
    }
    return true;
  }

  // Runs once for inputs and once for outputs. Each variable gets a numbered name, bx_i0 or bx_o0
  // onwards, by which MakePlainGlobal later finds its declaration and the new main refers to it.
  bool ReflectStage(bool inputs) {
    size_t count = 0;
    const spvc_reflected_resource* list =
        List(inputs ? SPVC_RESOURCE_TYPE_STAGE_INPUT : SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &count);
    const bool vertex = stage_ == ShaderStage::kVertex;
    for (size_t i = 0; i < count; ++i) {
      const Semantic semantic =
          ParseSemantic(spvc_compiler_get_decoration_string(compiler_, list[i].id, SpvDecorationUserSemantic));
      spvc_type type = spvc_compiler_get_type_handle(compiler_, list[i].type_id);
      StageVariable variable;
      variable.name = (inputs ? "bx_i" : "bx_o") + std::to_string(i);
      variable.width = spvc_type_get_vector_size(type);
      // Only float scalars and vectors pass. Matrices, arrays and integer values are refused,
      // because one built-in could not carry them with the copies the new main makes.
      bool known = spvc_type_get_basetype(type) == SPVC_BASETYPE_FP32 && spvc_type_get_columns(type) == 1 &&
                   spvc_type_get_num_array_dimensions(type) == 0;
      if (known) {
        if (inputs) {
          known = vertex ? VertexInputBuiltin(semantic, &variable.builtin)
                         : VaryingBuiltin(semantic, true, &variable.builtin);
        } else if (vertex && semantic.name == "POSITION" && semantic.index == 0) {
          variable.builtin = "gl_Position";
        } else if (vertex && semantic.name == "PSIZE") {
          variable.builtin = "gl_PointSize";
        } else if (vertex && semantic.name == "FOG") {
          variable.builtin = "gl_FogFragCoord";
        } else if (!vertex && semantic.name == "COLOR" && semantic.index < 4) {
          // Four colour outputs at most: COLOR0 to COLOR3 go to gl_FragData[0] to gl_FragData[3],
          // and COLOR4 is an error.
          variable.builtin = "gl_FragData[" + std::to_string(semantic.index) + "]";
        } else if (!vertex && semantic.name == "DEPTH") {
          variable.builtin = "gl_FragDepth";
        } else {
          known = VaryingBuiltin(semantic, false, &variable.builtin);
        }
      }
      // One unknown variable fails the whole compile, as a value that is never copied would leave
      // the shader reading or writing nothing. The index is quoted only when it is above 0.
      if (!known) {
        Fail(std::string("error: ") + (inputs ? "input" : "output") + " '" + list[i].name + "' with semantic '" +
             semantic.name + (semantic.index > 0 ? std::to_string(semantic.index) : "") +
             "' is not available to this shader");
        return false;
      }
      spvc_compiler_set_name(compiler_, list[i].id, variable.name.c_str());
      (inputs ? inputs_ : outputs_).push_back(std::move(variable));
    }
    return true;
  }

  // Only the counts matter here. Without this check such a resource would stay in the GLSL but be
  // missing from the table of constants, so nobody could bind it.
  bool RefuseOthers() {
    size_t images = 0;
    size_t samplers = 0;
    size_t storage = 0;
    List(SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &images);
    List(SPVC_RESOURCE_TYPE_SEPARATE_SAMPLERS, &samplers);
    List(SPVC_RESOURCE_TYPE_STORAGE_BUFFER, &storage);
    if (images + samplers + storage == 0) return true;
    Fail("error: textures and buffers beyond Direct3D 9 samplers are not available");
    return false;
  }

  // The stage variables become plain globals that a new main fills from and copies
  // to the built-ins around the entry point.
  bool Finish(const char* glsl, std::string* out) {
    std::istringstream lines(glsl);
    std::ostringstream result;
    std::string line;
    bool first = true;
    bool entry_found = false;
    while (std::getline(lines, line)) {
      // The compatibility profile is needed for gl_Vertex, gl_TexCoord and the other built-ins the
      // new main uses; a plain "#version 330" means the core profile, which lacks them.
      if (first && line.rfind("#version", 0) == 0) line = "#version 330 compatibility";
      first = false;
      // SPIRV-Cross calls the entry point main whatever its HLSL name was. It is renamed so that
      // the appended main can call it; the whole line must match, so a change in how SPIRV-Cross
      // writes it would end in the error below.
      if (line == "void main()") {
        line = "void bx_entry()";
        entry_found = true;
      }
      MakePlainGlobal(&line);
      result << line << '\n';
    }
    if (!entry_found) {
      Fail("error: the compiled shader has no entry point");
      return false;
    }
    // The new main goes last, after the globals and bx_entry it uses, so no forward declarations
    // are needed.
    result << (stage_ == ShaderStage::kVertex ? VertexMain() : PixelMain());
    *out = result.str();
    return true;
  }

  // "layout(location = 0) in vec3 bx_i0;" becomes "vec3 bx_i0;".
  void MakePlainGlobal(std::string* line) const {
    const size_t end = line->size();
    // A declaration at file level ends in a semicolon and is not indented, which leaves out the
    // lines inside function bodies. The length test comes first because the others index into the
    // string.
    if (end < 2 || (*line)[end - 1] != ';' || (*line)[0] == ' ') return;
    // The added space lets " in " and " out " also match a qualifier that starts the line, as in
    // "out vec4 bx_o0;".
    const std::string padded = " " + *line;
    if (padded.find(" in ") == std::string::npos && padded.find(" out ") == std::string::npos) return;
    const size_t name_start = line->rfind(' ');
    if (name_start == std::string::npos) return;
    // Takes the last word without its semicolon. For "out vec4 bx_o0;" the length is 15 and the
    // last space is at 8, so 15 - 8 - 2 = 5 characters remain: bx_o0.
    const std::string name = line->substr(name_start + 1, end - name_start - 2);
    if (name.rfind("bx_i", 0) != 0 && name.rfind("bx_o", 0) != 0) return;
    // The space before the type marks where to cut, so the layout and any interpolation qualifiers
    // go with the in or out.
    const size_t type_start = line->rfind(' ', name_start - 1);
    if (type_start == std::string::npos) return;
    *line = line->substr(type_start + 1);
  }

  std::string VertexMain() const {
    // The position formula further down spells this uniform as bx_target, so kTargetUniform must
    // hold that same name.
    std::string text = "uniform vec4 " + std::string(kTargetUniform) + ";\nvoid main()\n{\n";
    for (const StageVariable& input : inputs_)
      text += "    " + input.name + " = " + Narrow(input.builtin, input.width) + ";\n";
    text += "    bx_entry();\n";
    for (const StageVariable& output : outputs_) {
      // These two built-ins are single floats, so the vec4 that Widen makes could not be assigned
      // to them.
      if (output.builtin == "gl_PointSize" || output.builtin == "gl_FogFragCoord") {
        text += "    " + output.builtin + " = " + Narrow(output.name, std::min<UINT>(output.width, 1)) + ";\n";
        continue;
      }
      // Back colours are never read, as two-sided colouring stays off.
      text += "    " + output.builtin + " = " + Widen(output.name, output.width) + ";\n";
    }
    // Direct3D's clip space to GL's: rows from the top, depth 0..w, pixel centres
    // on whole coordinates (the target's reciprocal size is in x and y).
    text += "    vec4 p = gl_Position;\n";
    // On a target 800 wide, bx_target.x is 1/800. A vertex at x = -w moves to -1 + 1/800 after the
    // divide, which is window x 0.5, the centre of GL's first pixel. Negating y puts the top row
    // at GL's row 0, and depth 0 becomes -w while depth w stays w.
    text += "    gl_Position = vec4(p.x + p.w * bx_target.x, -p.y + p.w * bx_target.y, 2.0 * p.z - p.w, p.w);\n";
    text += "}\n";
    return text;
  }

  // Same pattern as the vertex side, without the position step. Colours are widened because
  // gl_FragData takes four components, while gl_FragDepth takes one.
  std::string PixelMain() const {
    std::string text = "void main()\n{\n";
    for (const StageVariable& input : inputs_)
      text += "    " + input.name + " = " + Narrow(input.builtin, input.width) + ";\n";
    text += "    bx_entry();\n";
    for (const StageVariable& output : outputs_) {
      const std::string value =
          output.builtin == "gl_FragDepth" ? Narrow(output.name, 1) : Widen(output.name, output.width);
      text += "    " + output.builtin + " = " + value + ";\n";
    }
    text += "}\n";
    return text;
  }

  ShaderStage stage_;
  const std::map<std::string, UINT>& registers_;
  std::string* messages_;
  // Null until OpenCrossCompiler runs, which the destructor checks, as ToSpirv may fail first. The
  // two handles below belong to this context and are not released separately.
  spvc_context context_ = nullptr;
  spvc_compiler compiler_ = nullptr;
  spvc_resources resources_ = nullptr;
  // Filled by ReflectStage in the order SPIRV-Cross lists the variables, and read by VertexMain
  // and PixelMain to write the copies.
  std::vector<StageVariable> inputs_;
  std::vector<StageVariable> outputs_;
};

}  // namespace

// The comparison is exact and case-sensitive, so "VS_2_0" is refused. `stage` is left as it was
// when the result is false.
bool ProfileStage(const char* profile, ShaderStage* stage) {
  if (profile == nullptr) return false;
  for (const Profile& entry : kProfiles) {
    if (std::strcmp(entry.name, profile) != 0) continue;
    *stage = entry.stage;
    return true;
  }
  return false;
}

bool CompileHlsl(const std::string& text, const char* entry, const char* profile,
                 const std::map<std::string, UINT>& registers, CompiledShader* shader, std::string* messages) {
  ShaderStage stage = ShaderStage::kVertex;
  if (!ProfileStage(profile, &stage)) {
    *messages += std::string("error: '") + (profile != nullptr ? profile : "") + "' is not a shader profile\n";
    return false;
  }
  if (entry == nullptr || entry[0] == '\0') {
    *messages += "error: no entry point\n";
    return false;
  }
  // The result is built in a local and moved out at the end, so a failed compile leaves the
  // caller's shader untouched. Messages are still appended in that case.
  CompiledShader compiled;
  Compiler compiler(stage, registers, messages);
  if (!compiler.Run(text, entry, &compiled)) return false;
  *shader = std::move(compiled);
  return true;
}

void ReadyHlslCompiler() {
  static std::once_flag readied;
  // InitializeGlslang runs inside this call but uses a once flag of its own, so the two do not
  // block each other. Threads that arrive meanwhile wait until both shaders are done.
  std::call_once(readied, [] {
    const char* const text =
        "float4 Place(float4 position : POSITION) : POSITION { return position; }\n"
        "float4 Paint(float4 colour : COLOR0) : COLOR0 { return colour; }\n";
    // The shader, the messages and the return values are dropped: the point is the work glslang
    // does on the way, for one stage and then the other.
    CompiledShader shader;
    std::string messages;
    CompileHlsl(text, "Place", "vs_2_0", {}, &shader, &messages);
    CompileHlsl(text, "Paint", "ps_2_0", {}, &shader, &messages);
  });
}

}  // namespace bxd3d9
