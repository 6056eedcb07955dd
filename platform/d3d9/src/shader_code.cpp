/*
 * Turns a CompiledShader into an array of DWORD tokens and back. EncodeShader puts a two-word
 * header before a text body: a stage line, a line for each constant, then the GLSL. DecodeShader
 * checks the header, splits the body at the GLSL mark and parses the lines before it. The field
 * order is written out in both functions, so a change to one must be made in the other.
 */
#include "shader_code.h"

#include <cstring>
#include <sstream>

namespace bxd3d9 {
namespace {

constexpr DWORD kMagic = 0x31535842u;  // "BXS1"
constexpr DWORD kHeaderWords = 2;
// No shader of ours comes near this; a larger size is no shader of ours.
constexpr DWORD kMaxBytes = 16u << 20;

}  // namespace

std::vector<DWORD> EncodeShader(const CompiledShader& shader) {
  std::ostringstream text;
  text << "stage " << static_cast<DWORD>(shader.stage) << '\n';
  // Decoding splits fields at whitespace, so neither name may be empty or contain a space.
  for (const ShaderConstant& constant : shader.constants) {
    text << "constant " << static_cast<DWORD>(constant.type) << ' ' << constant.rows << ' ' << constant.columns << ' '
         << constant.elements << ' ' << (constant.row_major ? 1 : 0) << ' ' << constant.register_index << ' '
         << constant.register_count << ' ' << constant.name << ' ' << constant.gl_name << '\n';
  }
  text << "glsl\n" << shader.glsl;
  const std::string body = text.str();
  // Rounds the body up to whole words: 10 bytes take 2 + 13 / 4 = 5 words, the spare bytes staying
  // zero.
  const size_t words = kHeaderWords + (body.size() + sizeof(DWORD) - 1) / sizeof(DWORD);
  std::vector<DWORD> tokens(words, 0);
  tokens[0] = kMagic;
  // The exact byte count, here 8 + 10 = 18, lets decoding leave out the padding.
  tokens[1] = static_cast<DWORD>(kHeaderWords * sizeof(DWORD) + body.size());
  std::memcpy(tokens.data() + kHeaderWords, body.data(), body.size());
  return tokens;
}

bool DecodeShader(const DWORD* tokens, CompiledShader* shader) {
  if (tokens == nullptr || tokens[0] != kMagic) return false;
  const DWORD bytes = tokens[1];
  if (bytes < kHeaderWords * sizeof(DWORD) || bytes > kMaxBytes) return false;
  std::string body(reinterpret_cast<const char*>(tokens + kHeaderWords), bytes - kHeaderWords * sizeof(DWORD));
  const size_t glsl_mark = body.find("glsl\n");
  if (glsl_mark == std::string::npos) return false;
  std::istringstream lines(body.substr(0, glsl_mark));
  // Parsed into a local, so a failure leaves the caller's shader untouched.
  CompiledShader decoded;
  std::string word;
  DWORD stage = 0;
  if (!(lines >> word >> stage) || word != "stage" || stage > 1) return false;
  decoded.stage = static_cast<ShaderStage>(stage);
  while (lines >> word) {
    if (word != "constant") return false;
    ShaderConstant constant;
    DWORD type = 0;
    int row_major = 0;
    if (!(lines >> type >> constant.rows >> constant.columns >> constant.elements >> row_major >>
          constant.register_index >> constant.register_count >> constant.name >> constant.gl_name))
      return false;
    // The type is range-checked before it is cast to the enum.
    if (type > static_cast<DWORD>(ConstantType::kSamplerCube) || constant.rows == 0 || constant.rows > 4 ||
        constant.columns == 0 || constant.columns > 4 || constant.elements == 0)
      return false;
    constant.type = static_cast<ConstantType>(type);
    constant.row_major = row_major != 0;
    decoded.constants.push_back(std::move(constant));
  }
  // 5 is the length of the mark with its newline.
  decoded.glsl = body.substr(glsl_mark + 5);
  *shader = std::move(decoded);
  return true;
}

}  // namespace bxd3d9
