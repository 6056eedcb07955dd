// The command line: splitting by the real platform's rules, and the process's own
// arguments coming back whole from GetCommandLineW.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

// Tests command line splitting in two ways. A table of literal lines goes through Split and is
// compared with the expected arguments. For the round trip, the test program starts itself again
// through a symlink with awkward arguments; an environment variable names a file, and a static
// initializer in the copy splits GetCommandLineW into that file and exits before the test
// framework gets control. The parent waits for the copy, reads the file back and compares it with
// what it passed. environ supplies the variables that the copy inherits.
extern char** environ;

namespace {

// The first call, with no buffer, returns the number of UTF-16 units and the second fills a string
// of that size. Passing the byte length instead of -1 keeps a terminator out of the count. Empty
// text returns early because the conversion rejects a length of zero.
std::u16string Utf8ToWide(const std::string& text) {
  if (text.empty()) return std::u16string();
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string WideToUtf8(const std::u16string& text) {
  if (text.empty()) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

// Copies the arguments into owned strings before LocalFree releases the array they are read from.
// It also checks that a null pointer follows the last argument and that the release succeeds,
// which LocalFree reports by returning null.
std::vector<std::u16string> Split(const char16_t* line) {
  int count = -1;
  LPWSTR* argv = CommandLineToArgvW(line, &count);
  EXPECT_NE(argv, nullptr);
  if (argv == nullptr) return {};
  std::vector<std::u16string> arguments(argv, argv + count);
  EXPECT_EQ(argv[count], nullptr);
  EXPECT_EQ(LocalFree(argv), nullptr);
  return arguments;
}

TEST(CommandLineToArgvW, SplitsByThePlatformRules) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> arguments;
  };
  // Each backslash and quote is escaped once more by C++. The line with the longest run holds
  // three backslashes before a quote, 2 * 1 + 1, so one backslash and a literal quote come out and
  // no group opens.
  const Case cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\x.exe\" -w", {u"C:\\Program Files\\x.exe", u"-w"}},
      {u"C:\\dir\\prog.exe \"a b\" c", {u"C:\\dir\\prog.exe", u"a b", u"c"}},
      {u"prog a\\\\b c\\", {u"prog", u"a\\\\b", u"c\\"}},      // backslashes before no quote stay
      {u"prog \"a\\\\\" b", {u"prog", u"a\\", u"b"}},          // 2n backslashes, then a grouping quote
      {u"prog a\\\"b", {u"prog", u"a\"b"}},                    // 2n + 1 backslashes, then a literal quote
      {u"prog a\\\\\\\"b", {u"prog", u"a\\\"b"}},
      {u"prog \"\" x", {u"prog", u"", u"x"}},
      {u"prog \"a\"\"b\"", {u"prog", u"a\"b"}},                // a doubled quote in a group
      {u"prog a\"b c\"d", {u"prog", u"ab cd"}},                // groups inside an argument
      {u"prog \"open group", {u"prog", u"open group"}},
      {u"  prog a", {u"", u"prog", u"a"}},                     // leading blanks: empty program name
      {u"prog \t a \t b   ", {u"prog", u"a", u"b"}},
      {u"pr\"og a", {u"pr\"og", u"a"}},                        // the program name keeps its quotes
      {u"\"pro\\\"g a", {u"pro\\", u"g", u"a"}},               // and knows no backslash escape
      {u"게임.exe 한글 \"두 단어\"", {u"게임.exe", u"한글", u"두 단어"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.line));
    EXPECT_EQ(Split(c.line.c_str()), c.arguments);
  }
}

// An empty line yields one argument, the path of the running executable. readlink writes no
// terminator, so the expected string is built from the returned length.
TEST(CommandLineToArgvW, EmptyLineGivesTheExecutable) {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  ASSERT_GT(length, 0);
  EXPECT_EQ(Split(u""), std::vector<std::u16string>{Utf8ToWide(std::string(path, static_cast<size_t>(length)))});
}

TEST(CommandLineToArgvW, NullArgumentsFail) {
  int count = 0;
  // Clearing the last error first means the value checked below must come from the call with the
  // null line.
  SetLastError(0);
  EXPECT_EQ(CommandLineToArgvW(nullptr, &count), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CommandLineToArgvW(u"a", nullptr), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

// Set in the copy of this program that the round-trip test starts.
constexpr const char* kEchoFileVariable = "BX_TEST_ECHO_ARGUMENTS";

// The copy writes its split command line, each argument ended by a zero, and exits
// before any test runs.
const bool kIsEchoCopy = [] {
  // Runs during static initialization. In an ordinary run the variable is unset and the lambda
  // just returns false; in the copy it never returns.
  const char* echo_file = getenv(kEchoFileVariable);
  if (echo_file == nullptr) return false;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  {
    // The inner block closes the stream, which writes out its buffer. _exit runs no destructors,
    // so an open stream would lose its data.
    std::ofstream out(echo_file, std::ios::binary);
    for (int i = 0; i < count; ++i) out << WideToUtf8(argv[i]) << '\0';
  }
  LocalFree(argv);
  _exit(0);
}();

TEST(GetCommandLineW, ProcessArgumentsComeBackWhole) {
  char folder_template[] = "/tmp/bx cmdline XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  // The program is started through a name with a blank, to exercise the quoted name.
  char self[4096];
  // One byte is held back for the terminator added below, because symlink needs a C string.
  ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  const std::string program = folder + "/copy of test";
  ASSERT_EQ(symlink(self, program.c_str()), 0);
  const std::string echo_file = folder + "/arguments";

  // The first entry becomes argv[0], so the comparison also covers how the program name is quoted.
  // The others mix blanks, empty text, quotes and backslashes, whose quoting must be undone
  // exactly by the splitting rules.
  const std::vector<std::string> arguments = {
      program,
      "plain",
      "two words",
      "",
      "quote\"inside",
      "trailing\\",
      "back\\\\slashes",
      "both \\\" kinds\\",
      "\\\"",
      "tab\there",
      "한글 인자",
      "\"\"",
  };
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment_text;
  for (char** variable = environ; *variable != nullptr; ++variable) environment_text.push_back(*variable);
  environment_text.push_back(std::string(kEchoFileVariable) + "=" + echo_file);
  // The pointers are collected only once environment_text is complete; adding another string could
  // move the earlier ones and leave the pointers dangling.
  std::vector<char*> environment;
  for (std::string& variable : environment_text) environment.push_back(variable.data());
  environment.push_back(nullptr);

  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environment.data()), 0);
  int status = 0;
  // Waiting for the copy to end guarantees that its file is complete before it is read.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::ifstream in(echo_file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> echoed;
  // Each argument ends with a zero, so empty ones survive. The bytes a, 0, 0, b, 0 give "a" from
  // start 0, an empty string from start 2 and "b" from start 3.
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    echoed.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(echoed, arguments);

  // rmdir removes only an empty folder, so the file and the link go first.
  unlink(echo_file.c_str());
  unlink(program.c_str());
  rmdir(folder.c_str());
}

}  // namespace
