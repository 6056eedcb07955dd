/*
 * Formats printf-style text for 8-bit and UTF-16 output with one set of templates, instantiated by
 * the two entry points at the end. Format walks the format once: plain units go straight to a
 * Sink, and each % is parsed into a Directive and handed to PutConversion, which takes the
 * argument and prints it. Numbers are rendered by the host's printf, while texts and characters
 * are padded here and converted when their width differs from the format's. The argument list is
 * passed by reference throughout, so width, precision and value must be read in the order the
 * caller passed them.
 */
#include "kzformat.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <type_traits>

namespace kz {
namespace {

// Counts every unit put but stores only those that fit before the terminator, so measuring and
// writing share one path. With capacity 4, "abcde" stores a, b and c, Finish writes the zero at
// index 3 and returns 5. A null out only counts.
template <typename Char>
class Sink {
 public:
  Sink(Char* out, size_t capacity) : out_(out), capacity_(capacity) {}

  void Put(Char c) {
    if (out_ != nullptr && length_ + 1 < capacity_) out_[length_] = c;
    ++length_;
  }
  void Put(const Char* text, size_t count) {
    for (size_t i = 0; i < count; ++i) Put(text[i]);
  }
  void Repeat(Char c, size_t count) {
    for (size_t i = 0; i < count; ++i) Put(c);
  }
  // Writes ASCII text, as produced by snprintf for numbers.
  void PutAscii(const char* text) {
    for (; *text != '\0'; ++text) Put(static_cast<Char>(static_cast<unsigned char>(*text)));
  }
  size_t Finish() {
    // A result that fits is terminated right behind its last unit, a cut one in the last slot,
    // which Put keeps free.
    if (out_ != nullptr && capacity_ > 0) out_[length_ < capacity_ ? length_ : capacity_ - 1] = 0;
    return length_;
  }

 private:
  Char* out_;
  size_t capacity_;
  size_t length_ = 0;
};

enum class Size { kDefault, kChar, kShort, kLong32, kLong64, kPointer, kLongDouble, kWide };

// Width and precision use -1 for not given, because a precision of 0 is a real value: it empties a
// text.
struct Directive {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  int width = -1;
  int precision = -1;
  Size size = Size::kDefault;
  char conversion = 0;
};

template <typename Char>
int ReadNumber(const Char*& cursor) {
  int value = 0;
  while (*cursor >= '0' && *cursor <= '9') {
    // The value stops growing once it reaches 100000, so it cannot overflow, yet the remaining
    // digits are still consumed: 123456789 gives 123456.
    if (value < 100000) value = value * 10 + (*cursor - '0');
    ++cursor;
  }
  return value;
}

template <typename Char>
bool Matches(const Char* cursor, const char* text) {
  // A format that ends early mismatches at its terminator, so nothing past its end is read.
  for (; *text != '\0'; ++cursor, ++text)
    if (*cursor != static_cast<Char>(*text)) return false;
  return true;
}

// Leaves the cursor on the conversion character, not behind it, because the loop in Format steps
// over it. A * takes its int from args here, before the value itself is read.
template <typename Char>
void ParseDirective(const Char*& cursor, Directive& directive, va_list& args) {
  for (;; ++cursor) {
    if (*cursor == '-') directive.left = true;
    else if (*cursor == '+') directive.plus = true;
    else if (*cursor == ' ') directive.space = true;
    else if (*cursor == '#') directive.alternate = true;
    else if (*cursor == '0') directive.zero = true;
    else break;
  }
  if (*cursor == '*') {
    directive.width = va_arg(args, int);
    // A negative width argument means left alignment: -8 becomes width 8 with the left flag.
    if (directive.width < 0) {
      directive.left = true;
      directive.width = -directive.width;
    }
    ++cursor;
  } else if (*cursor >= '0' && *cursor <= '9') {
    directive.width = ReadNumber(cursor);
  }
  if (*cursor == '.') {
    ++cursor;
    if (*cursor == '*') {
      directive.precision = va_arg(args, int);
      // A negative precision argument counts as no precision at all.
      if (directive.precision < 0) directive.precision = -1;
      ++cursor;
    } else {
      // A lone '.' has no digits to read and so gives precision 0.
      directive.precision = ReadNumber(cursor);
    }
  }
  if (Matches(cursor, "I64")) {
    directive.size = Size::kLong64;
    cursor += 3;
  } else if (Matches(cursor, "I32")) {
    directive.size = Size::kLong32;
    cursor += 3;
  } else if (Matches(cursor, "hh")) {
    directive.size = Size::kChar;
    cursor += 2;
  } else if (Matches(cursor, "ll")) {
    directive.size = Size::kLong64;
    cursor += 2;
  } else if (*cursor == 'h') {
    directive.size = Size::kShort;
    ++cursor;
  } else if (*cursor == 'l') {
    directive.size = Size::kLong32;
    ++cursor;
  } else if (*cursor == 'w') {
    directive.size = Size::kWide;
    ++cursor;
  } else if (*cursor == 'L') {
    directive.size = Size::kLongDouble;
    ++cursor;
  } else if (*cursor == 'I' || *cursor == 'z' || *cursor == 't' || *cursor == 'j') {
    directive.size = *cursor == 'j' ? Size::kLong64 : Size::kPointer;
    ++cursor;
  }
  // Units outside ASCII become 0, which PutConversion ignores. Without the range check a wide unit
  // such as 0x0164 would be cut to 0x64 and act as 'd'.
  directive.conversion = *cursor >= 0 && *cursor < 0x80 ? static_cast<char>(*cursor) : 0;
}

// Writes the printf directive for snprintf: flags, width, precision, then `suffix`.
void HostFormat(const Directive& directive, const char* suffix, char* out, size_t capacity) {
  // Room for the five flags and the terminator.
  char flags[6];
  size_t count = 0;
  if (directive.left) flags[count++] = '-';
  if (directive.plus) flags[count++] = '+';
  if (directive.space) flags[count++] = ' ';
  if (directive.alternate) flags[count++] = '#';
  if (directive.zero) flags[count++] = '0';
  flags[count] = '\0';
  char width[16] = "";
  char precision[16] = "";
  // Absent values stay empty strings. The zero flag, width 8, precision 3 and suffix "lld" give
  // "%08.3lld".
  if (directive.width >= 0) snprintf(width, sizeof(width), "%d", directive.width);
  if (directive.precision >= 0) snprintf(precision, sizeof(precision), ".%d", directive.precision);
  snprintf(out, capacity, "%%%s%s%s%s", flags, width, precision, suffix);
}

// Variadic calls promote char and short to int, so those sizes are read as int and then narrowed:
// %hhd of 300 prints 44. The default case also serves %ld and %I32d, which take 32 bits here. The
// result is widened so that one "lld" suffix prints every size.
long long SignedArgument(const Directive& directive, va_list& args) {
  switch (directive.size) {
    case Size::kChar:
      return static_cast<signed char>(va_arg(args, int));
    case Size::kShort:
      return static_cast<short>(va_arg(args, int));
    case Size::kLong64:
      return va_arg(args, long long);
    case Size::kPointer:
      return va_arg(args, intptr_t);
    default:
      return va_arg(args, int);
  }
}

// Reading the 32-bit sizes as unsigned int makes the widening fill with zeros: %x of -1 prints
// ffffffff, not sixteen digits.
unsigned long long UnsignedArgument(const Directive& directive, va_list& args) {
  switch (directive.size) {
    case Size::kChar:
      return static_cast<unsigned char>(va_arg(args, unsigned int));
    case Size::kShort:
      return static_cast<unsigned short>(va_arg(args, unsigned int));
    case Size::kLong64:
      return va_arg(args, unsigned long long);
    case Size::kPointer:
      return va_arg(args, uintptr_t);
    default:
      return va_arg(args, unsigned int);
  }
}

// Formats one number with the host's printf, from the directive and its length/conversion suffix.
template <typename Char>
void PutNumber(Sink<Char>& sink, const Directive& directive, const char* suffix, ...) {
  // The variadic argument must have exactly the type the suffix names: long long for "lld",
  // unsigned long long for the other ll forms, double for the floating-point ones.
  char host_format[48];
  HostFormat(directive, suffix, host_format, sizeof(host_format));
  char text[512];
  va_list args;
  va_start(args, suffix);
  vsnprintf(text, sizeof(text), host_format, args);
  va_end(args);
  sink.PutAscii(text);
}

// Puts `count` units of `text`, padded to the directive's width.
template <typename Char>
void PutPadded(Sink<Char>& sink, const Directive& directive, const Char* text, size_t count) {
  size_t width = directive.width > 0 ? static_cast<size_t>(directive.width) : 0;
  size_t padding = width > count ? width - count : 0;
  // The zero flag also fills texts, but only on the left: "%05s" of "ab" gives "000ab", and with
  // '-' the fill is spaces.
  if (!directive.left) sink.Repeat(directive.zero ? '0' : ' ', padding);
  sink.Put(text, count);
  if (directive.left) sink.Repeat(' ', padding);
}

size_t LengthOf(const char* text) { return strlen(text); }
size_t LengthOf(const WCHAR* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

template <typename Char>
void PutText(Sink<Char>& sink, const Directive& directive, const Char* text) {
  size_t length = LengthOf(text);
  // Precision is a maximum in units of the output. The full length is measured first, so the text
  // needs its terminator even when the precision cuts it.
  if (directive.precision >= 0 && static_cast<size_t>(directive.precision) < length) length = static_cast<size_t>(directive.precision);
  PutPadded(sink, directive, text, length);
}

// Puts a text of the other width, converted between the system code page and UTF-16.
// Short texts convert on the stack: the formatter allocates nothing for log lines.
template <typename Char>
void PutForeignText(Sink<Char>& sink, const Directive& directive, const void* text) {
  constexpr size_t kStackUnits = 512;
  Char stack_buffer[kStackUnits];
  int needed;
  if constexpr (std::is_same_v<Char, WCHAR>) {
    needed = MultiByteToWideChar(CP_ACP, 0, static_cast<const char*>(text), -1, nullptr, 0);
  } else {
    needed = WideCharToMultiByte(CP_ACP, 0, static_cast<const WCHAR*>(text), -1, nullptr, 0, nullptr, nullptr);
  }
  // The count includes the terminator, so 1 is an empty text and 0 a failed conversion; both print
  // just the padding. Nothing is read from the unset stack buffer, as the count passed is 0.
  if (needed <= 1) return PutPadded(sink, directive, stack_buffer, 0);
  size_t units = static_cast<size_t>(needed);
  Char* converted = units <= kStackUnits ? stack_buffer : static_cast<Char*>(malloc(units * sizeof(Char)));
  // When no memory is left for a long text, the directive prints nothing and formatting goes on.
  if (converted == nullptr) return;
  if constexpr (std::is_same_v<Char, WCHAR>) {
    MultiByteToWideChar(CP_ACP, 0, static_cast<const char*>(text), -1, converted, needed);
  } else {
    WideCharToMultiByte(CP_ACP, 0, static_cast<const WCHAR*>(text), -1, converted, needed, nullptr, nullptr);
  }
  // PutText looks for a terminator, so one is forced even if the second conversion fails.
  converted[units - 1] = 0;
  PutText(sink, directive, converted);
  if (converted != stack_buffer) free(converted);
}

// True when the string argument of this directive has the same width as the format.
template <typename Char>
bool TextIsNative(const Directive& directive) {
  bool wide_format = std::is_same_v<Char, WCHAR>;
  bool upper = directive.conversion == 'S' || directive.conversion == 'C';
  // A size prefix outranks the letter's case: %hs and %hS are both 8-bit, %ls and %lS both wide.
  // Without one, the capital letter means the width opposite to the format's.
  if (directive.size == Size::kShort) return !wide_format;
  if (directive.size == Size::kLong32 || directive.size == Size::kWide) return wide_format;
  return upper ? false : true;
}

template <typename Char>
void PutString(Sink<Char>& sink, const Directive& directive, va_list& args) {
  const void* text = va_arg(args, const void*);
  // A null text prints as "(null)" under the same width and precision. It is spelled out unit by
  // unit so that one array works for both character types.
  if (text == nullptr) {
    static const Char kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    PutText(sink, directive, kNull);
  } else if (TextIsNative<Char>(directive)) {
    PutText(sink, directive, static_cast<const Char*>(text));
  } else {
    PutForeignText(sink, directive, text);
  }
}

template <typename Char>
void PutCharacter(Sink<Char>& sink, const Directive& directive, va_list& args) {
  unsigned int value = va_arg(args, unsigned int);
  if (TextIsNative<Char>(directive)) {
    Char c = static_cast<Char>(value);
    // The count is fixed at 1, so a native character 0 is put into the output as a unit of its
    // own. On the converting path below, a 0 is an empty text and gives only padding.
    PutPadded(sink, directive, &c, 1);
    return;
  }
  if constexpr (std::is_same_v<Char, WCHAR>) {
    char narrow[2] = {static_cast<char>(value), 0};
    PutForeignText(sink, directive, narrow);
  } else {
    WCHAR wide[2] = {static_cast<WCHAR>(value), 0};
    PutForeignText(sink, directive, wide);
  }
}

template <typename Char>
void PutConversion(Sink<Char>& sink, Directive& directive, va_list& args) {
  switch (directive.conversion) {
    case 'd':
    case 'i':
      PutNumber(sink, directive, "lld", SignedArgument(directive, args));
      return;
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
      // The argument was already widened, so the suffix is ll whatever size the format named.
      const char suffix[] = {'l', 'l', directive.conversion, 0};
      PutNumber(sink, directive, suffix, UnsignedArgument(directive, args));
      return;
    }
    case 'p': {
      // A fresh directive drops the caller's flags, width and precision. With 8-byte pointers,
      // 0x1A2B prints as 0000000000001A2B.
      Directive pointer_directive;
      pointer_directive.zero = true;
      pointer_directive.width = static_cast<int>(sizeof(void*) * 2);
      PutNumber(sink, pointer_directive, "llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
      return;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
      // The Windows run-time's long double is a double, so %Lf takes a double too.
      const char suffix[] = {directive.conversion, 0};
      PutNumber(sink, directive, suffix, va_arg(args, double));
      return;
    }
    case 's':
    case 'S':
      PutString(sink, directive, args);
      return;
    case 'c':
    case 'C':
      PutCharacter(sink, directive, args);
      return;
    // The pointer is still taken from the list, so that later directives get their own arguments.
    case 'n':
      // Writing through %n is refused by the Windows run-time; nothing is written.
      va_arg(args, void*);
      return;
    // An unknown conversion prints nothing and takes no argument.
    default:
      return;
  }
}

template <typename Char>
size_t Format(Char* out, size_t capacity, const Char* format, va_list args) {
  Sink<Char> sink(out, capacity);
  if (format == nullptr) return sink.Finish();
  // Where va_list is an array type, the parameter has decayed to a pointer and cannot bind to the
  // va_list& the helpers take; the local copy can.
  va_list cursor_args;
  va_copy(cursor_args, args);
  for (const Char* cursor = format; *cursor != 0; ++cursor) {
    if (*cursor != '%') {
      sink.Put(*cursor);
      continue;
    }
    ++cursor;
    if (*cursor == '%') {
      sink.Put('%');
      continue;
    }
    Directive directive;
    ParseDirective(cursor, directive, cursor_args);
    // The format ended inside a directive. Leaving here keeps the loop's increment from stepping
    // past the terminator.
    if (*cursor == 0) break;
    PutConversion(sink, directive, cursor_args);
  }
  va_end(cursor_args);
  return sink.Finish();
}

}  // namespace

size_t FormatWide(WCHAR* out, size_t capacity, const WCHAR* format, va_list args) {
  return Format(out, capacity, format, args);
}

size_t FormatAnsi(char* out, size_t capacity, const char* format, va_list args) {
  return Format(out, capacity, format, args);
}

}  // namespace kz
