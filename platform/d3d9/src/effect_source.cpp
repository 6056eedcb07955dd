/*
 * Splits effect text in two: a description of its parameters, techniques and passes, and plain
 * HLSL for the shader compiler. A Tokenizer cuts the text into tokens, and a Parser walks them
 * once, fills an EffectSource and notes what to remove or replace as a list of edits. After that,
 * samplers without a register get a stage, and BuildHlsl applies the edits in one go. Function
 * bodies and directives are skipped, not understood, so macros are not expanded here. The first
 * error ends the work.
 */
#include "effect_source.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>

namespace bxd3d9 {
namespace {

// The limits below bound memory and time on broken or huge input; going past one is reported as an
// error.
constexpr size_t kMaxTokens = 1u << 20;
constexpr size_t kMaxParameters = 1024;
constexpr size_t kMaxTechniques = 256;
constexpr size_t kMaxPasses = 64;
constexpr size_t kMaxAssignments = 256;
constexpr UINT kMaxElements = 1024;
// Allows the sampler registers s0 to s15; the constant registers below run from c0 to c255.
constexpr UINT kSamplerStages = 16;
constexpr UINT kConstantRegisters = 256;
constexpr int kMaxNesting = 64;

// Holds no text, just the range [begin, end) in the source and the line where it starts. Edits use
// the same offsets.
struct Token {
  enum class Kind { kIdentifier, kNumber, kString, kPunctuation, kDirective, kEnd };
  Kind kind;
  size_t begin;
  size_t end;
  UINT line;
};

// A replacement of [begin, end) of the text; the line breaks of what it replaces are
// kept after it.
struct Edit {
  // When begin equals end, nothing is removed and the replacement is inserted there.
  size_t begin;
  size_t end;
  std::string replacement;
};

struct SyntaxError {
  UINT line;
  std::string message;
};

// The cast is required: a byte above 127 can be a negative char, and passing that to isalpha is
// undefined.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One pass over the text, with position_ and line_ as the state. Each Skip method for a token
// starts at its first character and leaves position_ just behind it, which Run then takes as the
// token's end.
class Tokenizer {
 public:
  Tokenizer(const char* text, size_t length) : text_(text), length_(length) {}

  // False (with the error) for an unterminated comment or string, or too many tokens.
  bool Run(std::vector<Token>* tokens, SyntaxError* error) {
    while (true) {
      SkipSpaceAndComments();
      if (failed_) {
        *error = {line_, "unterminated comment"};
        return false;
      }
      // Tested before the end of the text, so the closing kEnd token is included in the limit.
      if (tokens->size() >= kMaxTokens) {
        *error = {line_, "the text is too long"};
        return false;
      }
      if (position_ >= length_) break;
      // The end is a first guess, overwritten once the token has been skipped. The line is taken
      // now, because a directive may run over several lines.
      Token token{Token::Kind::kPunctuation, position_, position_ + 1, line_};
      const char c = text_[position_];
      // A '#' starts a directive wherever it stands and takes the rest of the line into one token.
      if (c == '#') {
        token.kind = Token::Kind::kDirective;
        SkipDirective();
      } else if (IsIdentifierStart(c)) {
        token.kind = Token::Kind::kIdentifier;
        while (position_ < length_ && IsIdentifierPart(text_[position_])) ++position_;
      } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && position_ + 1 < length_ &&
                  std::isdigit(static_cast<unsigned char>(text_[position_ + 1])))) {
        // A leading dot counts when a digit follows, so .5 is a number, while the dot in a.x is
        // punctuation. A minus sign is a token of its own.
        token.kind = Token::Kind::kNumber;
        SkipNumber();
      } else if (c == '"') {
        token.kind = Token::Kind::kString;
        if (!SkipString()) {
          *error = {token.line, "unterminated string"};
          return false;
        }
      } else {
        // Punctuation is taken one character at a time, so >= gives two tokens.
        ++position_;
      }
      token.end = position_;
      tokens->push_back(token);
    }
    // Gives Peek something to return past the last real token, with a line number for error
    // messages.
    tokens->push_back(Token{Token::Kind::kEnd, length_, length_, line_});
    return true;
  }

 private:
  // Counts the line when stepping over a line break. The loop for // comments stops at the break
  // and can use a plain increment.
  void Advance() {
    if (text_[position_] == '\n') ++line_;
    ++position_;
  }

  void SkipSpaceAndComments() {
    while (position_ < length_) {
      const char c = text_[position_];
      // A zero byte inside the text is treated like a space.
      if (std::isspace(static_cast<unsigned char>(c)) || c == '\0') {
        Advance();
      } else if (c == '/' && position_ + 1 < length_ && text_[position_ + 1] == '/') {
        while (position_ < length_ && text_[position_] != '\n') ++position_;
      } else if (c == '/' && position_ + 1 < length_ && text_[position_ + 1] == '*') {
        position_ += 2;
        while (position_ + 1 < length_ && !(text_[position_] == '*' && text_[position_ + 1] == '/')) Advance();
        // The loop looks at pairs of characters, so arriving at the last character means that no
        // closing pair was found. failed_ carries this to Run, as the method returns nothing.
        if (position_ + 1 >= length_) {
          failed_ = true;
          position_ = length_;
          return;
        }
        position_ += 2;
      } else {
        return;
      }
    }
  }

  // To the end of the line, lines ending in a backslash continuing it.
  void SkipDirective() {
    while (position_ < length_ && text_[position_] != '\n') {
      // Takes the backslash here and the line break in the step below, so the loop test does not
      // stop at the break and the line is still counted.
      if (text_[position_] == '\\' && position_ + 1 < length_ && text_[position_ + 1] == '\n') Advance();
      Advance();
    }
  }

  // Takes letters along, which covers suffixes and hex digits: 1.5f and 0xFF are one token each. A
  // sign belongs to the number right after e or E, as in 1e-3, but not in a hex number, so 0x1E+2
  // ends before the plus.
  void SkipNumber() {
    const bool hex = text_[position_] == '0' && position_ + 1 < length_ &&
                     (text_[position_ + 1] == 'x' || text_[position_ + 1] == 'X');
    while (position_ < length_) {
      const char c = text_[position_];
      const bool exponent_sign =
          !hex && (c == '+' || c == '-') && (text_[position_ - 1] == 'e' || text_[position_ - 1] == 'E');
      if (!IsIdentifierPart(c) && c != '.' && !exponent_sign) break;
      ++position_;
    }
  }

  bool SkipString() {
    ++position_;
    while (position_ < length_ && text_[position_] != '"' && text_[position_] != '\n') {
      // Skips the escaped character together with its backslash, so an escaped quote does not end
      // the string.
      if (text_[position_] == '\\' && position_ + 1 < length_) ++position_;
      ++position_;
    }
    // An unescaped line break before the closing quote is an error, as is the end of the text.
    if (position_ >= length_ || text_[position_] != '"') return false;
    ++position_;
    return true;
  }

  const char* text_;
  size_t length_;
  size_t position_ = 0;
  UINT line_ = 1;
  bool failed_ = false;
};

// Numeric type names: "float", "half2", "int4x4", "bool", "matrix", "vector".
bool NumericType(const std::string& name, ConstantType* type, UINT* rows, UINT* columns) {
  // Precision and sign are not kept: half and double count as kFloat, uint as kInt.
  static const struct {
    const char* base;
    ConstantType type;
  } kBases[] = {{"float", ConstantType::kFloat}, {"half", ConstantType::kFloat}, {"double", ConstantType::kFloat},
                {"int", ConstantType::kInt},     {"uint", ConstantType::kInt},   {"bool", ConstantType::kBool}};
  // As in HLSL, a bare matrix stands for float4x4 and a bare vector for float4.
  if (name == "matrix" || name == "vector") {
    *type = ConstantType::kFloat;
    *rows = name == "matrix" ? 4 : 1;
    *columns = 4;
    return true;
  }
  for (const auto& base : kBases) {
    const size_t length = std::strlen(base.base);
    // Compares from the first letter, so uint4 does not match int.
    if (name.compare(0, length, base.base) != 0) continue;
    // What follows the base gives the size: nothing means 1x1, 3 is one row of three, and 4x3 is
    // four rows of three. Anything else, as in float5 or integer, is no numeric type.
    const std::string rest = name.substr(length);
    *type = base.type;
    if (rest.empty()) {
      *rows = *columns = 1;
      return true;
    }
    auto digit = [](char c) { return c >= '1' && c <= '4'; };
    if (rest.size() == 1 && digit(rest[0])) {
      *rows = 1;
      *columns = static_cast<UINT>(rest[0] - '0');
      return true;
    }
    if (rest.size() == 3 && digit(rest[0]) && rest[1] == 'x' && digit(rest[2])) {
      *rows = static_cast<UINT>(rest[0] - '0');
      *columns = static_cast<UINT>(rest[2] - '0');
      return true;
    }
    // No other base can match once one has, as none is the beginning of another.
    return false;
  }
  return false;
}

// The names sampler and SamplerState say nothing of the texture's shape and are taken as 2D.
bool SamplerType(const std::string& name, ConstantType* type) {
  if (name == "sampler" || name == "sampler2D" || name == "SamplerState") {
    *type = ConstantType::kSampler2D;
    return true;
  }
  if (name == "samplerCUBE") {
    *type = ConstantType::kSamplerCube;
    return true;
  }
  return false;
}

// Names are compared exactly, so the accepted spellings are listed one by one.
bool TextureType(const std::string& name) {
  return name == "texture" || name == "Texture" || name == "texture2D" || name == "Texture2D" ||
         name == "textureCUBE" || name == "TextureCube";
}

// The parsing methods return false with the error filled in, and the first failure is passed
// straight up. On success index_ stands behind what was read. tokens_ does not change once the
// Tokenizer has run, so references to tokens stay valid while index_ moves.
class Parser {
 public:
  Parser(const char* text, size_t length, EffectSource* source) : text_(text), length_(length), source_(source) {}

  bool Run(std::string* errors) {
    SyntaxError error{1, ""};
    Tokenizer tokenizer(text_, length_);
    // Stages are assigned after the whole text has been read, because a later sampler may claim a
    // register explicitly.
    bool parsed = tokenizer.Run(&tokens_, &error) && ParseTopLevel(&error) && AssignSamplerStages(&error);
    if (!parsed) {
      *errors += "effect(" + std::to_string(error.line) + "): error: " + error.message + "\n";
      return false;
    }
    // Has to come last, when the list of edits is complete.
    BuildHlsl();
    return true;
  }

 private:
  // ---- tokens ----
  const Token& Peek(size_t ahead = 0) const { return tokens_[std::min(index_ + ahead, tokens_.size() - 1)]; }
  std::string Text(const Token& token) const { return std::string(text_ + token.begin, token.end - token.begin); }
  // Compares source text whatever the token's kind, so it serves keywords and punctuation alike. A
  // string token includes its quotes and cannot pass for a keyword.
  bool Is(const Token& token, const char* text) const {
    const size_t length = std::strlen(text);
    return token.kind != Token::Kind::kEnd && token.end - token.begin == length &&
           std::memcmp(text_ + token.begin, text, length) == 0;
  }
  bool IsIdentifier(const Token& token) const { return token.kind == Token::Kind::kIdentifier; }
  // Returns the token it steps over. At kEnd it stays put, so repeated calls cannot run off the
  // list.
  const Token& Next() {
    const Token& token = Peek();
    if (token.kind != Token::Kind::kEnd) ++index_;
    return token;
  }

  // Reports the line of the current token. Code that needs another line fills in the error itself.
  bool Fail(SyntaxError* error, const std::string& message) {
    *error = {Peek().line, message};
    return false;
  }

  bool Expect(const char* text, SyntaxError* error) {
    if (!Is(Peek(), text)) return Fail(error, std::string("'") + text + "' expected");
    Next();
    return true;
  }

  bool ExpectIdentifier(std::string* name, SyntaxError* error) {
    if (!IsIdentifier(Peek())) return Fail(error, "a name expected");
    *name = Text(Next());
    return true;
  }

  // Skips a bracketed group starting at the opening token, nested groups included.
  bool SkipGroup(const char* open, const char* close, SyntaxError* error) {
    // Peek must be the opening token, so that the first round raises depth to 1. For ((a)b) the
    // depth goes 1, 2, 1, 0, and the token after the group comes next.
    int depth = 0;
    do {
      if (Peek().kind == Token::Kind::kEnd) return Fail(error, std::string("'") + close + "' expected");
      if (Is(Peek(), open)) ++depth;
      if (Is(Peek(), close)) --depth;
      Next();
    } while (depth > 0);
    return true;
  }

  // To the ';' that ends a statement, past bracketed groups.
  bool SkipStatement(SyntaxError* error) {
    // A ';' inside braces or parentheses does not end the statement, as with the members in a
    // typedef of a struct.
    while (!Is(Peek(), ";")) {
      if (Peek().kind == Token::Kind::kEnd) return Fail(error, "';' expected");
      if (Is(Peek(), "{")) {
        if (!SkipGroup("{", "}", error)) return false;
      } else if (Is(Peek(), "(")) {
        if (!SkipGroup("(", ")", error)) return false;
      } else {
        Next();
      }
    }
    Next();
    return true;
  }

  // Notes the edit in source offsets. The text itself stays unchanged, so the offsets of later
  // tokens remain right.
  void Cut(size_t begin, size_t end, std::string replacement = std::string()) {
    edits_.push_back(Edit{begin, end, std::move(replacement)});
  }

  // ---- top level ----
  bool ParseTopLevel(SyntaxError* error) {
    while (Peek().kind != Token::Kind::kEnd) {
      const Token& token = Peek();
      // No cut is made for directives, so they stay in the HLSL.
      if (token.kind == Token::Kind::kDirective || Is(token, ";")) {
        Next();
      } else if (Is(token, "technique") || Is(token, "technique9")) {
        if (!ParseTechnique(error)) return false;
      } else if (Is(token, "struct")) {
        Next();
        // The name is optional. The body is skipped and stays in the HLSL. A ';' has to follow
        // directly, so struct S {...} s; is refused.
        if (IsIdentifier(Peek())) Next();
        if (!Is(Peek(), "{")) return Fail(error, "'{' expected");
        if (!SkipGroup("{", "}", error)) return false;
        if (!Is(Peek(), ";")) return Fail(error, "parameters of structure type are not available");
        Next();
      } else if (Is(token, "typedef")) {
        if (!SkipStatement(error)) return false;
      } else if (IsIdentifier(token)) {
        if (!ParseDeclaration(error)) return false;
      } else {
        return Fail(error, "unexpected '" + Text(token) + "'");
      }
    }
    return true;
  }

  // Handles functions, constants and parameters, which look alike up to the name. A '(' after the
  // name means a function, and static or const means a value that the shader code keeps to itself;
  // both are skipped and left in the HLSL. The rest becomes one EffectParameter for each
  // declarator.
  bool ParseDeclaration(SyntaxError* error) {
    const size_t start = Peek().begin;
    bool constant = false;
    static const char* const kModifiers[] = {"static",   "const",     "uniform",      "extern", "shared",
                                             "volatile", "row_major", "column_major", "inline"};
    while (IsIdentifier(Peek())) {
      const Token& token = Peek();
      bool modifier = false;
      for (const char* name : kModifiers) modifier = modifier || Is(token, name);
      if (!modifier) break;
      if (Is(token, "static") || Is(token, "const")) constant = true;
      if (Is(token, "shared")) Cut(token.begin, token.end);  // effect pools are not kept
      Next();
    }
    std::string type_name;
    const Token type_token = Peek();
    if (!ExpectIdentifier(&type_name, error)) return false;
    if (Is(Peek(), "<") && !ParseTemplateType(&type_name, error)) return false;
    std::string name;
    const Token name_token = Peek();
    if (!ExpectIdentifier(&name, error)) return false;
    if (Is(Peek(), "(")) return SkipFunction(error);
    if (constant) return SkipStatement(error);

    EffectParameter prototype;
    if (NumericType(type_name, &prototype.type, &prototype.rows, &prototype.columns)) {
      prototype.kind = ParameterKind::kNumeric;
    } else if (SamplerType(type_name, &prototype.type)) {
      prototype.kind = ParameterKind::kSampler;
      // The names sampler and SamplerState are rewritten in the HLSL to agree with the 2D type
      // that SamplerType gave them.
      if (type_name != "sampler2D" && type_name != "samplerCUBE") Cut(type_token.begin, type_token.end, "sampler2D");
    } else if (TextureType(type_name)) {
      prototype.kind = ParameterKind::kTexture;
    } else if (type_name == "string") {
      prototype.kind = ParameterKind::kString;
    } else {
      *error = {type_token.line, "'" + type_name + "' is not a parameter type"};
      return false;
    }
    size_t declarator_end = name_token.end;
    while (true) {
      // In float4 a[2], b; both names share type and kind, but each starts from a clean copy, so
      // the array size of a does not carry over to b.
      EffectParameter parameter = prototype;
      parameter.name = name;
      if (!ParseDeclarator(&parameter, &declarator_end, error)) return false;
      if (source_->parameters.size() >= kMaxParameters) return Fail(error, "too many parameters");
      source_->parameters.push_back(std::move(parameter));
      if (Is(Peek(), ";")) break;
      if (!Expect(",", error) || !ExpectIdentifier(&name, error)) return false;
    }
    const Token& end = Next();  // ';'
    // Texture and string declarations leave the HLSL whole, from the first modifier to the ';'.
    // Smaller cuts made inside them are then passed over in BuildHlsl.
    if (prototype.kind == ParameterKind::kTexture || prototype.kind == ParameterKind::kString) {
      Cut(start, end.end);
    }
    return true;
  }

  bool ParseTemplateType(std::string* type_name, SyntaxError* error) {
    // vector<float, N> and matrix<float, R, C>
    Next();
    // Builds the short name that NumericType knows: vector<float, 3> becomes float3, and
    // matrix<float, 4, 3> becomes float4x3.
    std::string base;
    if (!ExpectIdentifier(&base, error)) return false;
    std::string sizes;
    while (Is(Peek(), ",")) {
      Next();
      if (Peek().kind != Token::Kind::kNumber) return Fail(error, "a size expected");
      sizes += (sizes.empty() ? "" : "x") + Text(Next());
    }
    if (!Expect(">", error)) return false;
    *type_name = base + sizes;
    return true;
  }

  // Covers prototypes, which end in ';', and definitions with a body. The return semantic is
  // stepped over and nothing is cut here.
  bool SkipFunction(SyntaxError* error) {
    if (!SkipGroup("(", ")", error)) return false;
    if (Is(Peek(), ":")) {
      Next();
      std::string semantic;
      if (!ExpectIdentifier(&semantic, error)) return false;
    }
    if (Is(Peek(), ";")) {
      Next();
      return true;
    }
    if (!Is(Peek(), "{")) return Fail(error, "'{' expected");
    return SkipGroup("{", "}", error);
  }

  // [size] [: SEMANTIC] [: register(x)] [<annotations>] [= initialiser]
  bool ParseDeclarator(EffectParameter* parameter, size_t* end, SyntaxError* error) {
    if (Is(Peek(), "[")) {
      Next();
      if (Peek().kind != Token::Kind::kNumber) return Fail(error, "an array size expected");
      const double size = std::strtod(Text(Next()).c_str(), nullptr);
      // Checked before the cast, since converting a double that does not fit into UINT is
      // undefined. Sizes from 1 to 1024 pass.
      if (!(size >= 1.0 && size <= kMaxElements)) return Fail(error, "array size out of range");
      parameter->elements = static_cast<UINT>(size);
      if (!Expect("]", error)) return false;
    }
    // Semantic and register may come in either order.
    while (Is(Peek(), ":")) {
      const Token colon = Next();
      if (Is(Peek(), "register")) {
        if (!ParseRegister(parameter, error)) return false;
        continue;
      }
      const Token semantic = Peek();
      if (!ExpectIdentifier(&parameter->semantic, error)) return false;
      // The semantic is kept in the parameter and leaves the HLSL, while a register stays in it.
      Cut(colon.begin, semantic.end);
    }
    *end = tokens_[index_ - 1].end;
    if (Is(Peek(), "<")) {
      const size_t begin = Peek().begin;
      if (!SkipAnnotations(error)) return false;
      Cut(begin, tokens_[index_ - 1].end);
    }
    // Remembers a sampler that named no register. It is not in the list yet, so size() is the
    // index it will get when ParseDeclaration appends it. The flag is then cleared for the next
    // declarator.
    if (parameter->kind == ParameterKind::kSampler && !explicit_stage_)
      pending_registers_.push_back({*end, source_->parameters.size()});
    explicit_stage_ = false;
    if (!Is(Peek(), "=")) return true;
    const size_t begin = Next().begin;
    bool parsed =
        Is(Peek(), "sampler_state") ? ParseSamplerState(parameter, error) : ParseInitializer(parameter, error);
    if (!parsed) return false;
    // The value or state block now lives in the parameter, so it is cut from the HLSL together
    // with its '='.
    Cut(begin, tokens_[index_ - 1].end);
    return true;
  }

  bool ParseRegister(EffectParameter* parameter, SyntaxError* error) {
    Next();
    if (!Expect("(", error)) return false;
    std::string slot;
    if (!ExpectIdentifier(&slot, error) || !Expect(")", error)) return false;
    // Accepts one leading character followed by one to four digits. The cap on the length keeps
    // strtoul from overflowing.
    const bool numbered = slot.size() >= 2 && slot.size() <= 5 && std::all_of(slot.begin() + 1, slot.end(), [](char c) {
                            return std::isdigit(static_cast<unsigned char>(c));
                          });
    const unsigned long number = numbered ? std::strtoul(slot.c_str() + 1, nullptr, 10) : 0;
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(slot[0])));
    if (parameter->kind == ParameterKind::kNumeric) {
      // Takes c0 to c255; both s3 and c256 are errors on a numeric parameter.
      if (!numbered || kind != 'c' || number >= kConstantRegisters)
        return Fail(error, "constant register '" + slot + "' out of range");
      parameter->constant_register = static_cast<int>(number);
      return true;
    }
    // A register on a texture or string is read and ignored, as the whole declaration is cut
    // anyway.
    if (parameter->kind != ParameterKind::kSampler) return true;
    // Anything but an s with a number becomes 16, which the range test then refuses.
    const unsigned long stage = numbered && kind == 's' ? number : kSamplerStages;
    if (stage >= kSamplerStages) return Fail(error, "sampler register '" + slot + "' out of range");
    parameter->stage = static_cast<UINT>(stage);
    // Keeps AssignSamplerStages from giving this stage to a sampler without a register.
    used_stages_.insert(parameter->stage);
    explicit_stage_ = true;
    return true;
  }

  bool SkipAnnotations(SyntaxError* error) {
    Next();  // '<'
    // A '>' inside quotes is part of a string token and does not end the annotations.
    while (!Is(Peek(), ">")) {
      if (Peek().kind == Token::Kind::kEnd) return Fail(error, "'>' expected");
      Next();
    }
    Next();
    return true;
  }

  // Numbers (signed), true and false, in constructors and braces.
  bool ParseInitializer(EffectParameter* parameter, SyntaxError* error) {
    if (parameter->kind != ParameterKind::kNumeric) {
      // A string's text and a texture's file name are not kept.
      return SkipToDeclaratorEnd(error);
    }
    int depth = 0;
    std::vector<float> values;
    bool negative = false;
    // At depth 0 a comma or ';' ends the initialiser, while inside brackets a comma separates
    // values. In float2 a = {1, 2}, b; the first comma is passed over and the second stops the
    // loop.
    while (depth > 0 || (!Is(Peek(), ",") && !Is(Peek(), ";"))) {
      const Token& token = Peek();
      if (token.kind == Token::Kind::kEnd) return Fail(error, "';' expected");
      ConstantType type;
      UINT rows = 0;
      UINT columns = 0;
      if (Is(token, "{") || Is(token, "(")) {
        if (++depth > kMaxNesting) return Fail(error, "initialiser nested too deeply");
      } else if (Is(token, "}") || Is(token, ")")) {
        // A closing bracket at depth 0 still enters the loop, brings depth to -1 and is refused
        // here.
        if (--depth < 0) return Fail(error, "unbalanced initialiser");
      } else if (Is(token, "-")) {
        // Signs toggle, so - - 2 gives 2. The continue keeps the flag for the next token.
        negative = !negative;
        Next();
        continue;
      } else if (token.kind == Token::Kind::kNumber || Is(token, "true") || Is(token, "false")) {
        // Tested before each push, so the list cannot outgrow the parameter and the resize below
        // can only add to it.
        if (values.size() >= parameter->value_count())
          return Fail(error, "too many values for '" + parameter->name + "'");
        float value = Is(token, "true") ? 1.0f : Is(token, "false") ? 0.0f : ParseNumber(Text(token));
        values.push_back(negative ? -value : value);
      } else if (!Is(token, ",") && !(IsIdentifier(token) && NumericType(Text(token), &type, &rows, &columns))) {
        // Type names are passed over, so float4(1, 0, 0, 1) and {1, 0, 0, 1} give the same list.
        // Another name, such as a macro or a second parameter, ends here.
        return Fail(error, "the initialiser of '" + parameter->name + "' is not a constant");
      }
      negative = false;
      Next();
    }
    parameter->defaults = values;
    // Missing values become zero: with a value_count() of 4, {1, 2} ends as 1, 2, 0, 0.
    // Effect::Build copies this list as it is and counts on its full size.
    parameter->defaults.resize(parameter->value_count(), 0.0f);
    parameter->has_defaults = true;
    return true;
  }

  bool SkipToDeclaratorEnd(SyntaxError* error) {
    // A string is one token, so a comma or ';' inside the quotes does not stop the loop.
    while (!Is(Peek(), ",") && !Is(Peek(), ";")) {
      if (Peek().kind == Token::Kind::kEnd) return Fail(error, "';' expected");
      Next();
    }
    return true;
  }

  static float ParseNumber(const std::string& text) {
    // Hex goes through strtoul as an integer. For the rest strtod stops at a suffix, so 0.5f reads
    // as 0.5.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
      return static_cast<float>(std::strtoul(text.c_str(), nullptr, 16));
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
  }

  bool ParseSamplerState(EffectParameter* parameter, SyntaxError* error) {
    Next();
    if (parameter->kind != ParameterKind::kSampler)
      return Fail(error, "sampler_state for a parameter that is no sampler");
    if (!Expect("{", error)) return false;
    // Passing false refuses compile, which belongs in a pass.
    return ParseAssignments(&parameter->sampler_states, false, error);
  }

  // Assignments up to and including the closing '}'.
  bool ParseAssignments(std::vector<StateAssignment>* states, bool in_pass, SyntaxError* error) {
    while (!Is(Peek(), "}")) {
      if (states->size() >= kMaxAssignments) return Fail(error, "too many state assignments");
      StateAssignment assignment;
      // Kept so that Effect can report a bad state at its own line after parsing is over.
      assignment.line = Peek().line;
      if (!ExpectIdentifier(&assignment.state, error)) return false;
      if (Is(Peek(), "[")) {
        Next();
        if (Peek().kind != Token::Kind::kNumber) return Fail(error, "an index expected");
        const double index = std::strtod(Text(Next()).c_str(), nullptr);
        // A wide check that makes the cast valid. The tighter limits depend on the state, 8 for
        // textures and 16 for samplers, and are applied in Effect::BuildPass.
        if (!(index >= 0.0 && index < 256.0)) return Fail(error, "state index out of range");
        assignment.index = static_cast<UINT>(index);
        if (!Expect("]", error)) return false;
      }
      // Each assignment needs its ';', including the last one before the brace.
      if (!Expect("=", error) || !ParseValue(&assignment.value, in_pass, error) || !Expect(";", error)) return false;
      states->push_back(std::move(assignment));
    }
    Next();
    return true;
  }

  // The first token decides the form: compile profile entry(), a reference as <name> or (name), a
  // number with an optional minus, or a bare name such as NULL. Whether the value suits the state
  // is left to Effect.
  bool ParseValue(EffectValue* value, bool in_pass, SyntaxError* error) {
    if (Is(Peek(), "compile")) {
      if (!in_pass) return Fail(error, "compile outside a pass");
      Next();
      value->kind = EffectValue::Kind::kCompile;
      if (!ExpectIdentifier(&value->profile, error) || !ExpectIdentifier(&value->text, error) || !Expect("(", error))
        return false;
      if (!Is(Peek(), ")")) return Fail(error, "arguments to '" + value->text + "' are not available");
      Next();
      return true;
    }
    if (Is(Peek(), "<") || Is(Peek(), "(")) {
      // The closing bracket has to match the opening one, so <name) fails.
      const char* close = Is(Peek(), "<") ? ">" : ")";
      Next();
      value->kind = EffectValue::Kind::kReference;
      return ExpectIdentifier(&value->text, error) && Expect(close, error);
    }
    bool negative = false;
    if (Is(Peek(), "-")) {
      negative = true;
      Next();
    }
    if (Peek().kind == Token::Kind::kNumber) {
      value->kind = EffectValue::Kind::kNumber;
      value->number = ParseNumber(Text(Next()));
      if (negative) value->number = -value->number;
      return true;
    }
    // A minus is accepted in front of a number and nothing else.
    if (negative) return Fail(error, "a number expected");
    value->kind = EffectValue::Kind::kName;
    return ExpectIdentifier(&value->text, error);
  }

  bool ParseTechnique(SyntaxError* error) {
    // The start is kept for the cut at the end, which takes the whole block out of the HLSL.
    const size_t start = Next().begin;
    if (source_->techniques.size() >= kMaxTechniques) return Fail(error, "too many techniques");
    EffectTechnique technique;
    // The name may be left out, for techniques and passes alike.
    if (IsIdentifier(Peek())) technique.name = Text(Next());
    if (Is(Peek(), "<") && !SkipAnnotations(error)) return false;
    if (!Expect("{", error)) return false;
    while (!Is(Peek(), "}")) {
      if (!Is(Peek(), "pass")) return Fail(error, "'pass' expected");
      Next();
      if (technique.passes.size() >= kMaxPasses) return Fail(error, "too many passes");
      EffectPass pass;
      if (IsIdentifier(Peek())) pass.name = Text(Next());
      if (Is(Peek(), "<") && !SkipAnnotations(error)) return false;
      if (!Expect("{", error) || !ParseAssignments(&pass.states, true, error)) return false;
      technique.passes.push_back(std::move(pass));
    }
    Cut(start, Next().end);
    source_->techniques.push_back(std::move(technique));
    return true;
  }

  // Samplers without a register take the lowest stages no other sampler names.
  bool AssignSamplerStages(SyntaxError* error) {
    // Never needs to move back, since a stage stays taken once used. If the text names s0 and s2,
    // two samplers without a register get 1 and 3.
    UINT stage = 0;
    for (const auto& pending : pending_registers_) {
      while (used_stages_.count(stage) != 0) ++stage;
      if (stage >= kSamplerStages) {
        *error = {1, "more samplers than stages"};
        return false;
      }
      source_->parameters[pending.second].stage = stage;
      Cut(pending.first, pending.first, " : register(s" + std::to_string(stage) + ")");
      used_stages_.insert(stage);
    }
    return true;
  }

  void BuildHlsl() {
    // At one place, the widest cut goes first and swallows those inside it.
    std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) {
      // In shared texture t; the cut for shared and the cut for the whole declaration begin at the
      // same offset. The longer one sorts first, and the shorter one is then passed over.
      return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
    });
    std::string& hlsl = source_->hlsl;
    size_t position = 0;
    for (const Edit& edit : edits_) {
      if (edit.begin < position) continue;  // inside a cut already made
      hlsl.append(text_ + position, edit.begin - position);
      hlsl += edit.replacement;
      // Puts back as many line breaks as the cut text held, so that what follows keeps its line
      // number and compiler errors point to the right line of the effect.
      hlsl.append(static_cast<size_t>(std::count(text_ + edit.begin, text_ + edit.end, '\n')), '\n');
      position = edit.end;
    }
    // Copies what follows the last edit; without edits this is the whole text.
    hlsl.append(text_ + position, length_ - position);
  }

  const char* text_;
  size_t length_;
  EffectSource* source_;
  std::vector<Token> tokens_;
  size_t index_ = 0;
  std::vector<Edit> edits_;
  // Filled by explicit registers during parsing and by AssignSamplerStages afterwards.
  std::set<UINT> used_stages_;
  std::vector<std::pair<size_t, size_t>> pending_registers_;  // insertion point, parameter
  // Set by ParseRegister, then read and cleared by ParseDeclarator for the same declarator.
  bool explicit_stage_ = false;
};

}  // namespace

bool ParseEffectSource(const char* text, size_t length, EffectSource* source, std::string* errors) {
  // The limit applies to the length as given, before trailing zeros are removed.
  if (text == nullptr || length > kMaxEffectText) {
    *errors += "effect(1): error: the text is missing or too long\n";
    return false;
  }
  // Text from memory often carries its terminating zero in the size.
  while (length > 0 && text[length - 1] == '\0') --length;
  // Parsed into a local object, so a failure leaves the caller's source as it was.
  EffectSource parsed;
  Parser parser(text, length, &parsed);
  if (!parser.Run(errors)) return false;
  *source = std::move(parsed);
  return true;
}

// Lists just the parameters with a fixed constant register; a negative number means none. If a
// name occurs twice, the later register replaces the earlier one.
std::map<std::string, UINT> ExplicitRegisters(const EffectSource& source) {
  std::map<std::string, UINT> registers;
  for (const EffectParameter& parameter : source.parameters)
    if (parameter.constant_register >= 0) registers[parameter.name] = static_cast<UINT>(parameter.constant_register);
  return registers;
}

}  // namespace bxd3d9
