// The vertex-shader assembler: each line of assembly becomes one or two GLSL statements
// working on vec4 registers; the outputs go to OpenGL's built-in varyings at the end.
#include "engine/platform/gpu_toolkit_vertex_asm.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/platform/gpu_states.h"
#include "engine/platform/gpu_vertex_format.h"

namespace platform {
namespace {

constexpr int kInputRegisters = 16;
// These limits bound the register numbers ParseName accepts, so r11 and c95 are the last of their
// kinds. The GLSL in Helpers spells the constant count out as 96 in the array size and in the
// range test, so changing kConstantRegisters means changing those strings too.
constexpr int kTempRegisters = 12;
constexpr int kConstantRegisters = 96;
constexpr int kTexCoordOutputs = 8;
constexpr int kColourOutputs = 2;
// The input register of coordinate set 0; set N is in kFirstTexCoordInput + N.
constexpr int kFirstTexCoordInput = 7;

// ParseSource lets through Input, Temp and Constant; ParseDestination lets through the others and
// Temp. Only Temp can stand on both sides.
enum class RegisterKind { Input, Temp, Constant, Address, Position, Colour, TexCoord, Fog, PointSize };

// One register operand as written.
struct Operand {
  // The defaults describe a register written with no suffix: all four components in order, neither
  // negated nor relative.
  RegisterKind kind = RegisterKind::Temp;
  int index = 0;
  bool relative = false;  // c[a0.x + index]
  bool negate = false;
  // A shorter suffix is padded with its last letter, so ".xy" is kept as "xyyy". Scalar relies on
  // the fourth letter being there.
  std::string swizzle = "xyzw";  // source: four letters
  // One to four letters, not padded. The same suffix fills both this and swizzle, because the
  // parser can't tell yet which side the operand is on.
  std::string mask = "xyzw";     // destination: the written components in order
};

// How many sources each instruction takes, and what it computes.
enum class Operation {
  Mov, Add, Sub, Mul, Mad, Dp3, Dp4, Rcp, Rsq, Min, Max, Slt, Sge, Exp, Expp, Log, Logp, Lit, Dst, Frc,
  M4x4, M4x3, M3x4, M3x3, M3x2, Mova, Nop,
};

// The count in sources leaves out the destination, so an instruction line has sources + 1
// operands. nop, with neither, is handled apart.
struct InstructionInfo {
  Operation operation;
  int sources;
};

// The table is built at the first call and shared afterwards. Its keys are lower case, so the
// mnemonic has to be lowered before the lookup.
const std::map<std::string, InstructionInfo, std::less<>>& Instructions() {
  static const std::map<std::string, InstructionInfo, std::less<>> table = {
      {"mov", {Operation::Mov, 1}},   {"add", {Operation::Add, 2}},   {"sub", {Operation::Sub, 2}},
      {"mul", {Operation::Mul, 2}},   {"mad", {Operation::Mad, 3}},   {"dp3", {Operation::Dp3, 2}},
      {"dp4", {Operation::Dp4, 2}},   {"rcp", {Operation::Rcp, 1}},   {"rsq", {Operation::Rsq, 1}},
      {"min", {Operation::Min, 2}},   {"max", {Operation::Max, 2}},   {"slt", {Operation::Slt, 2}},
      {"sge", {Operation::Sge, 2}},   {"exp", {Operation::Exp, 1}},   {"expp", {Operation::Expp, 1}},
      {"log", {Operation::Log, 1}},   {"logp", {Operation::Logp, 1}}, {"lit", {Operation::Lit, 1}},
      {"dst", {Operation::Dst, 2}},   {"frc", {Operation::Frc, 1}},   {"m4x4", {Operation::M4x4, 2}},
      {"m4x3", {Operation::M4x3, 2}}, {"m3x4", {Operation::M3x4, 2}}, {"m3x3", {Operation::M3x3, 2}},
      {"m3x2", {Operation::M3x2, 2}}, {"mova", {Operation::Mova, 1}}, {"nop", {Operation::Nop, 0}},
  };
  return table;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// Removes white space at both ends, including the '\r' that a line with Windows endings keeps
// after the split at '\n'. The result is a view into the caller's text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The line without its comment (";" or "//" to the end).
std::string_view StripComment(std::string_view line) {
  const size_t semicolon = line.find(';');
  const size_t slashes = line.find("//");
  // npos is the largest size_t, so min picks whichever marker comes first, and with neither
  // present substr keeps the whole line.
  return line.substr(0, std::min(semicolon, slashes));
}

// Splits operands at commas, each trimmed.
std::vector<std::string> SplitOperands(std::string_view text) {
  // The parts are copies, not views, which also gives Define the terminated strings that strtof
  // needs.
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.emplace_back(Trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Empty text still yields one empty part, which would count as an operand and make a bare nop
  // fail. An empty part beside others stays, so "r0," gives two operands and the second is refused
  // as a bad register.
  if (parts.size() == 1 && parts[0].empty()) parts.clear();
  return parts;
}

// A whole non-negative decimal number, or nothing.
std::optional<int> ParseIndex(std::string_view text) {
  int value = 0;
  // from_chars reports overflow as an error and stops at the first character that isn't a digit.
  // Comparing end with the end of the text therefore refuses trailing characters, as in "3x".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) return std::nullopt;
  return value;
}

// A GLSL float literal that reads back as the same value.
std::string FloatLiteral(float value) {
  char text[48];
  // Nine significant digits are enough to restore any 32-bit float. A whole number such as 2
  // prints as "2", which GLSL would take as an integer, so it becomes "2.0"; "1e+10" already reads
  // as a float. Define lets only finite values get here.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  std::string out(text);
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// The line being assembled, for error texts.
class AssemblyError {
public:
  // Thrown by value from Assembler::Fail and caught in AssembleVertexShader. It doesn't derive
  // from std::exception, so a handler for that type would not catch it.
  explicit AssemblyError(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }

private:
  std::string text_;
};

// Which input registers a flexible format declares, and the GLSL that reads each.
std::array<std::string, kInputRegisters> InputDeclaration(const GpuVertexLayout& layout) {
  // An entry left empty means the register isn't declared; ParseSource and CheckRange test for
  // exactly that. Register 0 is filled for any layout.
  std::array<std::string, kInputRegisters> inputs;
  inputs[0] = "vec4(gl_Vertex.xyz, 1.0)";
  if (layout.normalOffset >= 0) inputs[3] = "vec4(gl_Normal, 1.0)";
  if (layout.diffuseOffset >= 0) inputs[5] = "gl_Color";
  if (layout.specularOffset >= 0) inputs[6] = "gl_SecondaryColor";
  // With two coordinate sets v7 reads gl_MultiTexCoord0 and v8 reads gl_MultiTexCoord1. The second
  // condition stops at v15, the end of the array.
  for (int set = 0; set < layout.texCoordSets && kFirstTexCoordInput + set < kInputRegisters; ++set)
    inputs[static_cast<size_t>(kFirstTexCoordInput + set)] = "gl_MultiTexCoord" + std::to_string(set);
  return inputs;
}

// Works in one pass: each line is parsed, checked and appended to code_ at once, while the sets
// and flags note which registers it touched. Program then puts the declarations in front of that
// code and the output copies behind it. The state is not reset, so one object serves one shader.
class Assembler {
public:
  explicit Assembler(const GpuVertexLayout& layout) : inputs_(InputDeclaration(layout)) {}

  // Assembles every line; throws AssemblyError at the first fault.
  std::string Run(std::string_view text) {
    int lineNumber = 0;
    size_t start = 0;
    // The test is <= so that empty text still goes through once, and text ending in a newline
    // gives a last empty line, which AssembleLine ignores.
    while (start <= text.size()) {
      const size_t end = text.find('\n', start);
      const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      ++lineNumber;
      // Set before the line is assembled, because Fail takes the number for its message from here.
      line_ = lineNumber;
      AssembleLine(Trim(StripComment(line)));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    if (!sawVersion_) {
      line_ = 1;
      Fail("no version line: the shader must start with vs.1.1");
    }
    // A shader that gives no position (one cut short, say) would draw nothing in its place.
    if (!positionWritten_) Fail("oPos is never written");
    return Program();
  }

private:
  // Never returns, which callers depend on: code after a Fail uses the value just checked, such as
  // found->second or *index. Throwing also drops the partly built code_ with the assembler.
  [[noreturn]] void Fail(const std::string& what) const {
    throw AssemblyError("line " + std::to_string(line_) + ": " + what);
  }

  void AssembleLine(std::string_view line) {
    if (line.empty()) return;
    const size_t space = line.find_first_of(" \t");
    const std::string mnemonic = Lower(line.substr(0, space));
    // A mnemonic alone on its line leaves space at npos, and substr from npos would throw
    // std::out_of_range, so that case gets an empty view.
    const std::string_view rest = space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
    if (mnemonic == "vs.1.1" || mnemonic == "vs.1.0") {
      if (sawVersion_) Fail("a second version line");
      if (!rest.empty()) Fail("unexpected text after the version: '" + std::string(rest) + "'");
      sawVersion_ = true;
      return;
    }
    if (!sawVersion_) Fail("'" + mnemonic + "' before the version line vs.1.1");
    // def is handled before the table lookup because its last four operands are numbers, which
    // ParseSource would refuse as registers.
    if (mnemonic == "def") {
      Define(SplitOperands(rest));
      return;
    }
    const auto found = Instructions().find(mnemonic);
    if (found == Instructions().end()) Fail("unknown instruction '" + mnemonic + "'");
    Instruction(found->second, mnemonic, SplitOperands(rest));
  }

  // def cN, x, y, z, w: a constant fixed by the shader.
  void Define(const std::vector<std::string>& operands) {
    if (operands.size() != 5) Fail("def takes a constant register and four numbers");
    const Operand target = ParseRegister(operands[0]);
    if (target.kind != RegisterKind::Constant || target.relative || target.negate) Fail("def needs a constant register cN");
    // ParseRegister has already turned a suffix into a four-letter swizzle, so "c5.x" arrives as
    // "xxxx" and is refused here.
    if (target.swizzle != "xyzw") Fail("def takes no swizzle");
    std::array<float, 4> values{};
    for (size_t k = 0; k < 4; ++k) {
      const std::string& word = operands[k + 1];
      char* end = nullptr;
      values[k] = std::strtof(word.c_str(), &end);
      // For an empty word strtof leaves end on the terminator, so the *end test alone would accept
      // it as 0. That test catches leftovers such as the "f" of "1.0f", and isfinite catches inf,
      // nan and numbers too large for a float.
      if (word.empty() || *end != '\0' || !std::isfinite(values[k])) Fail("'" + word + "' is not a number");
    }
    // A later def of the same register replaces the earlier one. ConstantName looks here while
    // each instruction is assembled, so a def must come before the lines that read its register
    // directly.
    defined_[target.index] = values;
  }

  // Checks the operand count, parses the destination and then the sources, and appends the GLSL.
  // Writes to a0 take their own path, as a0x is an int and not a vec4.
  void Instruction(const InstructionInfo& info, const std::string& mnemonic, const std::vector<std::string>& operands) {
    if (info.operation == Operation::Nop) {
      if (!operands.empty()) Fail("nop takes no operands");
      return;
    }
    if (static_cast<int>(operands.size()) != info.sources + 1)
      Fail(mnemonic + " takes " + std::to_string(info.sources + 1) + " operands, not " + std::to_string(operands.size()));
    const Operand destination = ParseDestination(operands[0]);
    std::vector<Operand> sources;
    for (size_t k = 1; k < operands.size(); ++k) sources.push_back(ParseSource(operands[k]));
    // ParseDestination has made sure that the mask is x. For a source of 2.7 mov gives 2, while
    // mova gives floor(3.2) = 3; for -0.5 they give -1 and 0.
    if (destination.kind == RegisterKind::Address) {
      if (info.operation != Operation::Mov && info.operation != Operation::Mova) Fail("only mov and mova write a0");
      // mov floors into the address register, mova rounds to the nearest whole number.
      const std::string x = Read(sources[0]) + ".x";
      code_ += info.operation == Operation::Mova ? "  a0x = int(floor(" + x + " + 0.5));\n"
                                                 : "  a0x = int(floor(" + x + "));\n";
      return;
    }
    if (info.operation == Operation::Mova) Fail("mova writes a0.x only");
    if (IsMatrix(info.operation) && sources[1].negate) Fail("the matrix of " + mnemonic + " can't be negated");
    const std::string mask = WrittenMask(info.operation, destination.mask);
    // The full result goes to t first, so that the mask picks components by position. "add r1.xy,
    // v0, -c4.x" becomes "t = (v0) + (-(c[4]).xxxx);" and then "r1.xy = t.xy;".
    code_ += "  t = " + Compute(info.operation, sources) + ";\n";
    // The mask can end up empty, as for m3x2 with .zw; "r0. = t.;" would not be valid GLSL, so the
    // assignment is left out.
    if (!mask.empty()) code_ += "  " + Name(destination) + "." + mask + " = t." + mask + ";\n";
  }

  // The components written: a matrix product with fewer rows leaves the rest alone.
  static std::string WrittenMask(Operation operation, const std::string& mask) {
    // Instructions other than the short matrix products count as four rows and keep their whole
    // mask. A letter stays if its place in "xyzw" is below the row count: m4x3 with mask xw writes
    // x alone.
    const size_t rows = operation == Operation::M3x2 ? 2 : (operation == Operation::M4x3 || operation == Operation::M3x3) ? 3 : 4;
    std::string written;
    for (char letter : mask)
      if (std::string_view("xyzw").find(letter) < rows) written += letter;
    return written;
  }

  static bool IsMatrix(Operation operation) {
    return operation == Operation::M4x4 || operation == Operation::M4x3 || operation == Operation::M3x4 ||
           operation == Operation::M3x3 || operation == Operation::M3x2;
  }

  // The vec4 expression an instruction computes from its sources.
  std::string Compute(Operation operation, const std::vector<Operand>& s) {
    // The operands are turned into text by Read, which wraps each in parentheses, so the operators
    // here need no precedence care. Evaluating them also has effects: registers are marked as used
    // along the way.
    const auto a = [&] { return Read(s[0]); };
    const auto b = [&] { return Read(s[1]); };
    switch (operation) {
      case Operation::Mov: return a();
      case Operation::Add: return a() + " + " + b();
      case Operation::Sub: return a() + " - " + b();
      case Operation::Mul: return a() + " * " + b();
      case Operation::Mad: return a() + " * " + b() + " + " + Read(s[2]);
      case Operation::Dp3: return "vec4(dot(" + a() + ".xyz, " + b() + ".xyz))";
      case Operation::Dp4: return "vec4(dot(" + a() + ", " + b() + "))";
      case Operation::Min: return "min(" + a() + ", " + b() + ")";
      case Operation::Max: return "max(" + a() + ", " + b() + ")";
      // Converting a bvec4 to vec4 gives 1.0 for true and 0.0 for false, component by component.
      case Operation::Slt: return "vec4(lessThan(" + a() + ", " + b() + "))";
      case Operation::Sge: return "vec4(greaterThanEqual(" + a() + ", " + b() + "))";
      case Operation::Frc: return "fract(" + a() + ")";
      // The functions with the t4k prefix are defined in Helpers; a new one has to be added there,
      // ahead of ProgramMain.
      case Operation::Rcp: return "t4kRcp(" + Scalar(s[0]) + ")";
      case Operation::Rsq: return "t4kRsq(" + Scalar(s[0]) + ")";
      case Operation::Exp: return "vec4(exp2(" + Scalar(s[0]) + "))";
      case Operation::Expp: return "t4kExpp(" + Scalar(s[0]) + ")";
      case Operation::Log: return "vec4(t4kLog2(" + Scalar(s[0]) + "))";
      case Operation::Logp: return "t4kLogp(" + Scalar(s[0]) + ")";
      case Operation::Lit: return "t4kLit(" + a() + ")";
      case Operation::Dst: return "vec4(1.0, " + a() + ".y * " + b() + ".y, " + a() + ".z, " + b() + ".w)";
      // The arguments are the vector size and then the row count, in the order of the mnemonic:
      // m3x4 uses three components and four rows.
      case Operation::M4x4: return MatrixProduct(s, 4, 4);
      case Operation::M4x3: return MatrixProduct(s, 4, 3);
      case Operation::M3x4: return MatrixProduct(s, 3, 4);
      case Operation::M3x3: return MatrixProduct(s, 3, 3);
      case Operation::M3x2: return MatrixProduct(s, 3, 2);
      // Neither gets this far, as Instruction returns or fails for both. The cases keep the switch
      // complete.
      case Operation::Mova:
      case Operation::Nop: break;
    }
    return "vec4(0.0)";
  }

  // Rows dot products of the vector with `rows` consecutive registers from the matrix's.
  std::string MatrixProduct(const std::vector<Operand>& s, int size, int rows) {
    if (s[1].swizzle != "xyzw") Fail("the matrix operand takes no swizzle");
    const std::string vector = size == 4 ? Read(s[0]) : Read(s[0]) + ".xyz";
    std::string out = "vec4(";
    for (int row = 0; row < 4; ++row) {
      if (row > 0) out += ", ";
      if (row >= rows) {
        // A filler that makes up the vec4. WrittenMask drops these components, so the zeros don't
        // reach the destination.
        out += "0.0";
        continue;
      }
      // Each row reads a copy of the matrix operand with its index moved on. "m4x4 oPos, v0, c0"
      // gives vec4(dot((v0), (c[0])), dot((v0), (c[1])), ...) up to c[3].
      Operand next = s[1];
      next.index += row;
      // The index of a relative row is known only when the shader runs, so t4kConstant checks it
      // there.
      if (!next.relative) CheckRange(next);
      const std::string matrixRow = size == 4 ? Read(next) : Read(next) + ".xyz";
      out += "dot(" + vector + ", " + matrixRow + ")";
    }
    return out + ")";
  }

  // The scalar a one-component instruction reads: the replicated letter, or the last one.
  std::string Scalar(const Operand& source) {
    // Swizzle and sign are taken off the copy, so that Read returns the bare register and one
    // letter can be picked from it. "-c4.x" becomes "(-(c[4]).x)".
    Operand plain = source;
    plain.swizzle = "xyzw";
    plain.negate = false;
    // Padding makes the fourth letter the last one written: x for ".x", y for ".xy", and w when
    // there was no swizzle.
    const std::string value = Read(plain) + "." + source.swizzle.substr(3, 1);
    return source.negate ? "(-" + value + ")" : value;
  }

  // --- Registers ------------------------------------------------------------------

  Operand ParseRegister(const std::string& text) {
    // Splits an operand into sign, name and suffix. For "-c[a0.x + 3].xy" it sets negate, passes
    // "c[a0.x + 3]" to ParseName, and stores swizzle "xyyy" and mask "xy". Whether the register
    // may be used on that side is left to the callers.
    std::string_view rest = text;
    Operand operand;
    if (!rest.empty() && rest.front() == '-') {
      operand.negate = true;
      rest = Trim(rest.substr(1));
    }
    // The suffix after the last dot that follows any bracket is the swizzle or mask.
    const size_t bracketEnd = rest.rfind(']');
    // Starting at the bracket skips the dot inside "a0.x"; otherwise the name would be cut to
    // "c[a0".
    const size_t dot = rest.find('.', bracketEnd == std::string_view::npos ? 0 : bracketEnd);
    std::string_view name = rest.substr(0, dot);
    const std::string suffix = dot == std::string_view::npos ? std::string{} : Lower(rest.substr(dot + 1));
    ParseName(Lower(Trim(name)), text, operand);
    if (dot != std::string_view::npos) {
      if (suffix.empty() || suffix.size() > 4 || suffix.find_first_not_of("xyzw") != std::string::npos)
        Fail("bad swizzle or mask '." + suffix + "' in '" + text + "'");
      operand.swizzle = suffix;
      while (operand.swizzle.size() < 4) operand.swizzle += operand.swizzle.back();
      // Order and repeats aren't checked here, since ".zyx" or ".xx" is valid for a source;
      // ParseDestination checks them.
      operand.mask = suffix;
    }
    return operand;
  }

  void ParseName(const std::string& name, const std::string& text, Operand& operand) {
    // Returns false when the prefix or the number doesn't fit, so that the next prefix is tried. A
    // number that is read but too large fails at once: "r12" is a bad register, not an unknown
    // name.
    const auto numbered = [&](std::string_view prefix, RegisterKind kind, int count) {
      if (name.rfind(prefix, 0) != 0) return false;
      const auto index = ParseIndex(std::string_view(name).substr(prefix.size()));
      if (!index) return false;
      if (*index >= count) Fail("bad register '" + text + "'");
      operand.kind = kind;
      operand.index = *index;
      return true;
    };
    if (name == "opos") {
      operand.kind = RegisterKind::Position;
    } else if (name == "ofog") {
      operand.kind = RegisterKind::Fog;
    } else if (name == "opts") {
      operand.kind = RegisterKind::PointSize;
    } else if (name == "a0") {
      operand.kind = RegisterKind::Address;
    } else if (name.rfind("c[", 0) == 0 && name.back() == ']') {
      ParseConstantIndex(name.substr(2, name.size() - 3), text, operand);
    } else if (!numbered("od", RegisterKind::Colour, kColourOutputs) &&
               !numbered("ot", RegisterKind::TexCoord, kTexCoordOutputs) &&
               !numbered("v", RegisterKind::Input, kInputRegisters) && !numbered("r", RegisterKind::Temp, kTempRegisters) &&
               !numbered("c", RegisterKind::Constant, kConstantRegisters)) {
      Fail("bad register '" + text + "'");
    }
  }

  // The inside of c[...]: N, a0.x, a0.x + N or N + a0.x.
  void ParseConstantIndex(std::string_view inside, const std::string& text, Operand& operand) {
    // White space is dropped first, so "a0.x + 12" and "12 + a0.x" shrink to "a0.x+12" and
    // "12+a0.x" and need one comparison each. Both give a relative operand with index 12. The name
    // was lowered by ParseRegister.
    std::string compact;
    for (char ch : inside)
      if (!std::isspace(static_cast<unsigned char>(ch))) compact += ch;
    operand.kind = RegisterKind::Constant;
    std::string_view offset = compact;
    if (compact.rfind("a0.x", 0) == 0) {
      operand.relative = true;
      offset = std::string_view(compact).substr(4);
      if (!offset.empty() && offset.front() == '+') offset.remove_prefix(1);
      else if (!offset.empty()) Fail("bad relative address in '" + text + "'");
    } else if (compact.size() > 5 && compact.compare(compact.size() - 5, 5, "+a0.x") == 0) {
      operand.relative = true;
      offset = std::string_view(compact).substr(0, compact.size() - 5);
    }
    if (operand.relative && offset.empty()) {
      operand.index = 0;
      return;
    }
    const auto index = ParseIndex(offset);
    if (!index) Fail("bad constant index in '" + text + "'");
    operand.index = *index;
    // The limit holds for relative offsets as well, so the written number must stay below 96
    // whatever a0.x will be.
    if (operand.index >= kConstantRegisters) Fail("bad register '" + text + "'");
  }

  // Parses an operand to be read and refuses registers without a readable value: undeclared
  // inputs, a0 on its own, and the outputs.
  Operand ParseSource(const std::string& text) {
    const Operand operand = ParseRegister(text);
    switch (operand.kind) {
      case RegisterKind::Input:
        if (inputs_[static_cast<size_t>(operand.index)].empty())
          Fail("v" + std::to_string(operand.index) + " is not in the vertex declaration");
        break;
      case RegisterKind::Temp:
      case RegisterKind::Constant: break;
      case RegisterKind::Address: Fail("a0 can only be read as c[a0.x + n]");
      default: Fail("output register '" + text + "' can't be read");
    }
    return operand;
  }

  Operand ParseDestination(const std::string& text) {
    Operand operand = ParseRegister(text);
    if (operand.negate) Fail("a destination can't be negated: '" + text + "'");
    // The full "xyzw" also stands for no mask at all; any other mask must name its components in
    // ascending order.
    if (operand.mask != "xyzw" && !IsOrderedMask(operand.mask)) Fail("bad write mask '." + operand.mask + "'");
    // The first two cases share a Fail that never returns, so control doesn't run on into the
    // Address case.
    switch (operand.kind) {
      case RegisterKind::Input:
      case RegisterKind::Constant: Fail("register '" + text + "' can't be written");
      case RegisterKind::Address:
        if (operand.mask != "x") Fail("a0 is written as a0.x");
        break;
      case RegisterKind::Fog:
      case RegisterKind::PointSize:
        // The fog factor and point size are single values, so a missing mask is narrowed to x
        // instead of being refused.
        if (operand.mask == "xyzw") operand.mask = "x";
        if (operand.mask != "x") Fail("'" + text + "' has one component, .x");
        break;
      default: break;
    }
    // These notes decide what Program declares and copies out. Any write counts, even one with a
    // partial mask, so "mov oPos.x, v0" satisfies the position check in Run.
    if (operand.kind == RegisterKind::Temp) usedTemps_.insert(operand.index);
    if (operand.kind == RegisterKind::TexCoord) writtenTexCoords_.insert(operand.index);
    if (operand.kind == RegisterKind::Position) positionWritten_ = true;
    if (operand.kind == RegisterKind::Fog) fogWritten_ = true;
    if (operand.kind == RegisterKind::PointSize) pointSizeWritten_ = true;
    return operand;
  }

  // Masks keep the order x, y, z, w without repeats.
  static bool IsOrderedMask(const std::string& mask) {
    for (size_t k = 0; k < mask.size(); ++k) {
      const size_t at = std::string_view("xyzw").find(mask[k]);
      if (at == std::string_view::npos) return false;
      // Each letter must stand later in "xyzw" than the one before, which rules out repeats as
      // well: "xz" passes, "zx" and "xx" don't.
      if (k > 0 && at <= std::string_view("xyzw").find(mask[k - 1])) return false;
    }
    return true;
  }

  // Checks the registers a matrix takes after the one that was written. "m4x4 r0, v0, c94" passes
  // for c94 and c95 and fails at the third row, c96. Inputs must be declared row by row too.
  void CheckRange(const Operand& operand) const {
    if (operand.kind == RegisterKind::Constant && operand.index >= kConstantRegisters)
      Fail("the matrix runs past c" + std::to_string(kConstantRegisters - 1));
    if (operand.kind == RegisterKind::Temp && operand.index >= kTempRegisters)
      Fail("the matrix runs past r" + std::to_string(kTempRegisters - 1));
    if (operand.kind == RegisterKind::Input &&
        (operand.index >= kInputRegisters || inputs_[static_cast<size_t>(operand.index)].empty()))
      Fail("the matrix reads v" + std::to_string(operand.index) + ", which is not in the vertex declaration");
  }

  // The GLSL name of a register (without swizzle).
  std::string Name(const Operand& operand) {
    // Besides giving the name, this marks inputs and temps as used. A register named in code_
    // without that mark would have no declaration in the program.
    const std::string index = std::to_string(operand.index);
    switch (operand.kind) {
      case RegisterKind::Input: usedInputs_.insert(operand.index); return "v" + index;
      case RegisterKind::Temp: usedTemps_.insert(operand.index); return "r" + index;
      case RegisterKind::Constant: return ConstantName(operand);
      case RegisterKind::Position: return "oPos";
      case RegisterKind::Colour: return "oD" + index;
      case RegisterKind::TexCoord: return "oT" + index;
      case RegisterKind::Fog: return "oFog";
      case RegisterKind::PointSize: return "oPts";
      case RegisterKind::Address: break;
    }
    return "a0x";
  }

  std::string ConstantName(const Operand& operand) {
    // Sets the flag that makes Helpers emit t4kConstant, so the function exists whenever a call to
    // it is written.
    if (operand.relative) {
      relativeUsed_ = true;
      return "t4kConstant(a0x + " + std::to_string(operand.index) + ")";
    }
    const auto fixed = defined_.find(operand.index);
    // A constant set by def is written into the code as its value, so direct reads of it don't
    // touch the uniform array.
    if (fixed != defined_.end()) {
      const auto& v = fixed->second;
      return "vec4(" + FloatLiteral(v[0]) + ", " + FloatLiteral(v[1]) + ", " + FloatLiteral(v[2]) + ", " +
             FloatLiteral(v[3]) + ")";
    }
    return "c[" + std::to_string(operand.index) + "]";
  }

  // A source as a vec4 expression, swizzled and negated.
  std::string Read(const Operand& operand) {
    std::string value = Name(operand);
    // The parentheses let the swizzle and the sign apply to the whole value, whether it is a name,
    // a call or a vec4 literal.
    if (operand.swizzle != "xyzw") value = "(" + value + ")." + operand.swizzle;
    return operand.negate ? "(-" + value + ")" : "(" + value + ")";
  }

  // --- The program ----------------------------------------------------------------

  std::string Helpers() const {
    // t4kLog2 and t4kLogp give the lowest float for 0, where log2 is undefined. t4kLogp splits a
    // number into exponent and mantissa: for 10 it gives e = 3 and 10 / 8 = 1.25. t4kExpp splits
    // its argument: for 2.5 it gives 4, 0.5, exp2(2.5) and 1.
    std::string out =
        "uniform vec4 c[96];\n"
        "vec4 t4kRcp(float x) { return vec4(x == 1.0 ? 1.0 : 1.0 / x); }\n"
        "vec4 t4kRsq(float x) { float a = abs(x); return vec4(a == 1.0 ? 1.0 : inversesqrt(a)); }\n"
        "float t4kLog2(float x) { float a = abs(x); return a == 0.0 ? -3.402823466e38 : log2(a); }\n"
        "vec4 t4kExpp(float x) { float f = floor(x); return vec4(exp2(f), x - f, exp2(x), 1.0); }\n"
        "vec4 t4kLogp(float x) {\n"
        "  float a = abs(x);\n"
        "  if (a == 0.0) return vec4(-3.402823466e38, 1.0, -3.402823466e38, 1.0);\n"
        "  float e = floor(log2(a));\n"
        "  return vec4(e, a / exp2(e), log2(a), 1.0);\n"
        "}\n"
        "vec4 t4kLit(vec4 s) {\n"
        "  vec4 d = vec4(1.0, 0.0, 0.0, 1.0);\n"
        "  if (s.x > 0.0) {\n"
        "    d.y = s.x;\n"
        "    if (s.y > 0.0) d.z = pow(s.y, clamp(s.w, -128.0, 128.0));\n"
        "  }\n"
        "  return d;\n"
        "}\n";
    if (relativeUsed_) {
      // Relative reads outside the 96 registers give 0; constants of def win over c[].
      out += "vec4 t4kConstant(int i) {\n";
      // Each def becomes a test ahead of the array read. Program calls Helpers after the last line
      // was assembled, so defs from the whole shader are in the map.
      for (const auto& [index, v] : defined_)
        out += "  if (i == " + std::to_string(index) + ") return vec4(" + FloatLiteral(v[0]) + ", " + FloatLiteral(v[1]) +
               ", " + FloatLiteral(v[2]) + ", " + FloatLiteral(v[3]) + ");\n";
      out += "  return (i >= 0 && i < 96) ? c[i] : vec4(0.0);\n}\n";
    }
    return out;
  }

  // Must run after all lines, because the helpers and declarations depend on what they used. The
  // body is a function called ProgramMain, not main, so this text has no entry point of its own.
  std::string Program() const {
    std::string out = Helpers();
    out += "void ProgramMain() {\n";
    for (int index : usedInputs_)
      out += "  vec4 v" + std::to_string(index) + " = " + inputs_[static_cast<size_t>(index)] + ";\n";
    // Temps start at zero, so a shader that reads one before writing it gets a defined value.
    for (int index : usedTemps_) out += "  vec4 r" + std::to_string(index) + " = vec4(0.0);\n";
    out += "  int a0x = 0;\n  vec4 t = vec4(0.0);\n";
    out += "  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n";
    // A shader that leaves the colours alone gets opaque white and a zero secondary colour.
    out += "  vec4 oD0 = vec4(1.0);\n  vec4 oD1 = vec4(0.0);\n";
    for (int index : writtenTexCoords_) out += "  vec4 oT" + std::to_string(index) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    out += "  vec4 oFog = vec4(1.0);\n  vec4 oPts = vec4(1.0);\n";
    out += code_;
    // The built-ins are written once, after the body, from local copies. The body can therefore
    // fill an output in several masked steps.
    out += "  gl_Position = oPos;\n  gl_FrontColor = oD0;\n  gl_FrontSecondaryColor = oD1;\n";
    for (int index : writtenTexCoords_)
      out += "  gl_TexCoord[" + std::to_string(index) + "] = oT" + std::to_string(index) + ";\n";
    // oFog is the fog factor (1 clear, 0 all fog); the fixed fog takes a distance, so it
    // is given the distance at which the linear fog has that factor.
    if (fogWritten_)
      out += "  gl_FogFragCoord = gl_Fog.end - clamp(oFog.x, 0.0, 1.0) * (gl_Fog.end - gl_Fog.start);\n";
    if (pointSizeWritten_) out += "  gl_PointSize = oPts.x;\n";
    out += "}\n";
    return out;
  }

  // GLSL expression for each input register, empty where the vertex format has none.
  const std::array<std::string, kInputRegisters> inputs_;
  int line_ = 0;
  bool sawVersion_ = false;
  std::map<int, std::array<float, 4>> defined_;
  // Sets keep each register once and in ascending order, so a register is declared a single time
  // however often it is used.
  std::set<int> usedInputs_;
  std::set<int> usedTemps_;
  std::set<int> writtenTexCoords_;
  bool positionWritten_ = false;
  // Guards the write to gl_FogFragCoord. With fog from 20 to 100 and oFog.x at 0.25 the distance
  // is 100 - 0.25 * 80 = 80, and linear fog turns that back into (100 - 80) / 80 = 0.25.
  bool fogWritten_ = false;
  bool pointSizeWritten_ = false;
  bool relativeUsed_ = false;
  // The statements of the body so far, appended in source order; Program wraps them.
  std::string code_;
};

}  // namespace

// Reports failure through the result: an unusable format or an assembly fault fills error. glsl
// and ok are set only after Run has returned, so a failed shader leaves no partial text. Other
// exceptions, such as running out of memory, pass through to the caller.
VertexAssembly AssembleVertexShader(std::string_view text, uint32_t inputFormat) {
  VertexAssembly result;
  const std::optional<GpuVertexLayout> layout = DecodeVertexFormat(inputFormat);
  if (!layout) {
    char message[80];
    std::snprintf(message, sizeof message, "vertex format 0x%X can't be declared", inputFormat);
    result.error = message;
    return result;
  }
  try {
    Assembler assembler(*layout);
    result.glsl = assembler.Run(text);
    result.ok = true;
  } catch (const AssemblyError& error) {
    result.error = error.Text();
  }
  return result;
}

}  // namespace platform
