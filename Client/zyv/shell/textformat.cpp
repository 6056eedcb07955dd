/*
 * Fills "%d" and "%s" in a text without handing it to a printf function. The text is cut to a
 * fixed buffer, ConversionsMatch checks it against the arguments, and only then does Fill build
 * the result; a mismatch returns the cut text.
 */
#include "shell/textformat.h"

#include <string>

#include "kzstring.h"

namespace {

// Walks the format once: true when every '%' starts "%%", or "%d"/"%s" matching the
// next argument, and every argument is used.
bool ConversionsMatch(const std::string& format, std::initializer_list<FormatArg> args) {
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // A '%' as the last character has no conversion to read.
    if (++i == format.size()) return false;
    const char conversion = format[i];
    if (conversion == '%') continue;
    if (next == args.end()) return false;
    if (conversion != (next->IsText() ? 's' : 'd')) return false;
    ++next;
  }
  return next == args.end();
}

// Requires ConversionsMatch to have passed, since it reads the character after a '%' and the next
// argument unchecked. "%d%%" with 5 gives "5%".
std::string Fill(const std::string& format, std::initializer_list<FormatArg> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    const char conversion = format[++i];
    if (conversion == '%') {
      out += '%';
    } else {
      out += next->IsText() ? std::string(next->GetText()) : std::to_string(next->GetNumber());
      ++next;
    }
  }
  return out;
}

}  // namespace

WideString FormatTableText(const WideString& format, std::initializer_list<FormatArg> args) {
  char cut[kTableFormatBytes + 1] = {};
  if (format.text != nullptr) KZGetASCString(format.text, cut, sizeof(cut));
  const std::string text(cut);
  WideString result(ConversionsMatch(text, args) ? Fill(text, args).c_str() : text.c_str());
  result.UpdateAnsi(result.text);
  return result;
}
