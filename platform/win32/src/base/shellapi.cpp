// The command line: rebuilt from the arguments the operating system passed (read from
// /proc/self/cmdline, UTF-8) and split again by the real platform's rules.
#include "win32/shellapi.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win32/winbase.h"
#include "win32/winnls.h"

namespace {

std::u16string Utf8ToWide(const std::string& text) {
  // MultiByteToWideChar treats a length of zero as an error, so empty text is answered before it
  // is called.
  if (text.empty()) return std::u16string();
  // The first call has no buffer and just measures; the second fills a string of exactly that
  // size.
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::vector<std::string> ProcessArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    // Text after the last NUL still counts as an argument, and two NULs in a row give an empty
    // one: "a\0\0b\0" yields "a", "" and "b".
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

std::u16string ExecutablePath() {
  char path[4096];
  // readlink writes no terminator, so the returned length marks the end of the path.
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return length > 0 ? Utf8ToWide(std::string(path, static_cast<size_t>(length))) : std::u16string();
}

// The program name cannot escape anything: it is quoted when it holds a blank, and a
// quote in it (which no Windows file name has) is dropped.
void AppendProgramName(std::u16string* line, const std::u16string& name) {
  // An empty name still gets its pair of quotes. Without them the line could come out empty, and
  // SplitCommandLine would put the executable's path there instead.
  bool quote = name.empty();
  // Control characters count as blanks here because ParseProgramName ends an unquoted name at any
  // character up to the space.
  for (char16_t c : name) quote = quote || c <= u' ';
  if (quote) line->push_back(u'"');
  for (char16_t c : name)
    if (c != u'"') line->push_back(c);
  if (quote) line->push_back(u'"');
}

// Writes the argument so that ParseArgument reads the same text back: say "hi" becomes "say
// \"hi\"".
void AppendArgument(std::u16string* line, const std::u16string& argument) {
  // Backslashes alone need no quoting, since they are literal unless a quote follows. An empty
  // argument must be quoted or it would vanish between the blanks.
  if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string::npos) {
    line->append(argument);
    return;
  }
  line->push_back(u'"');
  // A run of backslashes is held back until the next character shows whether it must be doubled.
  size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes double only where a quote follows them.
    line->append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
    line->push_back(c);
    backslashes = 0;
  }
  line->append(2 * backslashes, u'\\');
  line->push_back(u'"');
}

std::u16string BuildCommandLine() {
  std::vector<std::string> arguments = ProcessArguments();
  std::u16string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::u16string argument = Utf8ToWide(arguments[i]);
    if (i == 0) {
      AppendProgramName(&line, argument);
    } else {
      line.push_back(u' ');
      AppendArgument(&line, argument);
    }
  }
  return line;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Backslashes are plain characters in the program name, so "C:\dir\" ends at its second quote. A
// quote left open takes the rest of the line.
const char16_t* ParseProgramName(const char16_t* p, std::u16string* name) {
  if (*p == u'"') {
    for (++p; *p != 0 && *p != u'"'; ++p) name->push_back(*p);
    return *p == u'"' ? p + 1 : p;
  }
  for (; *p > u' '; ++p) name->push_back(*p);
  return p;
}

// Reads one argument and returns where it stopped, at a blank or the end. Quotes may open and
// close in the middle: a"b c"d gives ab cd.
const char16_t* ParseArgument(const char16_t* p, std::u16string* argument) {
  bool quoted = false;
  while (*p != 0 && (quoted || !IsBlank(*p))) {
    if (*p == u'\\') {
      size_t backslashes = 0;
      for (; *p == u'\\'; ++p) ++backslashes;
      if (*p != u'"') {
        argument->append(backslashes, u'\\');
        continue;
      }
      // Each pair before a quote gives one backslash. An odd one left over makes the quote
      // literal, so three backslashes and a quote give \"; after an even run the quote stays for
      // the next pass, to open or close a quoted stretch.
      argument->append(backslashes / 2, u'\\');
      if (backslashes % 2 == 1) argument->push_back(*p++);
      continue;
    }
    if (*p == u'"') {
      // A doubled quote inside a quoted stretch adds one quote and also ends the stretch, so a
      // blank right after it ends the argument.
      if (quoted && p[1] == u'"') {
        argument->push_back(u'"');
        ++p;
      }
      quoted = !quoted;
      ++p;
      continue;
    }
    argument->push_back(*p++);
  }
  return p;
}

std::vector<std::u16string> SplitCommandLine(const char16_t* line) {
  std::vector<std::u16string> arguments(1);
  if (*line == 0) {
    arguments[0] = ExecutablePath();
    return arguments;
  }
  const char16_t* p = ParseProgramName(line, &arguments[0]);
  for (;;) {
    while (IsBlank(*p)) ++p;
    // An element is added only once a character other than a blank is found, so trailing blanks
    // make no empty argument.
    if (*p == 0) break;
    arguments.emplace_back();
    p = ParseArgument(p, &arguments.back());
  }
  return arguments;
}

}  // namespace

LPWSTR GetCommandLineW() {
  // Built on the first call and kept; later calls return the same buffer, with any change a caller
  // made to it.
  static std::u16string line = BuildCommandLine();
  return line.data();
}

LPWSTR* CommandLineToArgvW(LPCWSTR command_line, int* count) {
  if (command_line == nullptr || count == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::u16string> arguments = SplitCommandLine(command_line);
  // One block: the pointers (and a closing null), then the texts.
  size_t pointers_size = (arguments.size() + 1) * sizeof(LPWSTR);
  size_t size = pointers_size;
  // With 8-byte pointers, the arguments "abc" and "d" take 3 * 8 + 8 + 4 = 36 bytes.
  for (const auto& argument : arguments) size += (argument.size() + 1) * sizeof(WCHAR);
  auto* block = static_cast<char*>(malloc(size));
  if (block == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* argv = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<WCHAR*>(block + pointers_size);
  for (size_t i = 0; i < arguments.size(); ++i) {
    argv[i] = text;
    memcpy(text, arguments[i].c_str(), (arguments[i].size() + 1) * sizeof(WCHAR));
    text += arguments[i].size() + 1;
  }
  argv[arguments.size()] = nullptr;
  *count = static_cast<int>(arguments.size());
  return argv;
}

// Pairs with the malloc in CommandLineToArgvW: freeing the one block releases the pointers and the
// texts together.
HLOCAL LocalFree(HLOCAL block) {
  free(block);
  return nullptr;
}
