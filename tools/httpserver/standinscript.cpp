#include "standinscript.h"

#include <cctype>
#include <sstream>

#include "demoaccount.h"

namespace {

constexpr size_t kMaxCharacters = 11;  // the character dialog has 11 buttons
constexpr size_t kMaxNameLength = 63;

// The '\r' is trimmed too, so a script with Windows line ends reads like one without. Text of
// blanks alone gives an empty string.
std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Pieces that are blank after trimming are dropped, so "A, ,B," gives just "A" and "B".
std::vector<std::string> SplitTrimmed(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);)
    if (!Trim(part).empty()) parts.push_back(Trim(part));
  return parts;
}

// A path inside the game folder: relative, without ".." and without list separators.
bool IsGamePath(const std::string& path) {
  // A comma would shift the fields of a list line.
  if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(',') != std::string::npos) return false;
  std::string normal = path;
  for (char& c : normal)
    if (c == '\\') c = '/';
  // The parts are compared whole and trimmed: "a\..\b" is refused, while "a..b" passes.
  for (const std::string& part : SplitTrimmed(normal, '/'))
    if (part == "..") return false;
  return true;
}

// A colon separates the fields of the login reply, so a name cannot hold one. Commas do not get
// this far, because SetAccountValue splits at them.
bool IsCharacterName(const std::string& name) {
  return !name.empty() && name.size() <= kMaxNameLength && name.find(':') == std::string::npos;
}

// False means an unknown key or unusable characters. A repeated key replaces the earlier value.
bool SetAccountValue(StandInAccount* account, const std::string& key, const std::string& value) {
  if (key == "id") {
    account->id = value;
  } else if (key == "password") {
    account->password = value;
  } else if (key == "characters") {
    account->characters = SplitTrimmed(value, ',');
    if (account->characters.size() > kMaxCharacters) return false;
    for (const std::string& name : account->characters)
      if (!IsCharacterName(name)) return false;
  } else {
    return false;
  }
  return true;
}

// The demo account comes from its one definition, shared with the game's stand-ins.
std::string DefaultScriptText() {
  std::string characters;
  for (const char* name : demo_account::kCharacters) characters += (characters.empty() ? "" : ", ") + std::string(name);
  return std::string(
             "# The local stand-in for the launcher's file and account servers.\n"
             "[notice]\n"
             "UP\n"
             "Welcome to the local Brallox test server. Log in with the demo account.\n"
             "[core]\n"
             "BXLauncher.exe\n"
             "BXupdater.exe\n"
             "[data]\n"
             "BXLauncher.exe\n"
             "BXupdater.exe\n"
             "[account]\n"
             "id = ") +
         demo_account::kId + "\npassword = " + demo_account::kPassword + "\ncharacters = " + characters + "\n";
}

}  // namespace

// The text is built on the first call and kept until the program ends, so the returned pointer
// stays valid.
const char* DefaultStandInScript() {
  static const std::string script = DefaultScriptText();
  return script.c_str();
}

// The result is emptied first, so nothing of an earlier parse remains; after a failure it holds
// what was read up to the mistake.
bool ParseStandInScript(const std::string& text, StandInScript* script, std::string* error) {
  *script = StandInScript();
  std::string section;
  std::vector<std::string> notice_lines;
  std::stringstream stream(text);
  int line_number = 0;
  for (std::string raw; std::getline(stream, raw);) {
    ++line_number;
    std::string line = Trim(raw);
    auto fail = [&](const std::string& what) {
      *error = "line " + std::to_string(line_number) + ": " + what;
      return false;
    };
    // Headers are looked for before notice text, so a notice line wholly in brackets ends the
    // notice or is refused as an unknown section.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      // Each header opens a new account, which is why back() below always has one to fill.
      if (section == "account") script->accounts.emplace_back();
      if (section != "notice" && section != "core" && section != "data" && section != "account")
        return fail("unknown section [" + section + "]");
      continue;
    }
    if (section == "notice") {
      // The untrimmed line is kept, so indentation, blank lines and '#' survive in the notice.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      notice_lines.push_back(raw);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (section == "core" || section == "data") {
      if (!IsGamePath(line)) return fail("not a file of the game folder: " + line);
      (section == "core" ? script->core_files : script->data_files).push_back(line);
    } else if (section == "account") {
      // Only the first '=' separates, so "password = a=b" gives the password "a=b".
      size_t equals = line.find('=');
      if (equals == std::string::npos ||
          !SetAccountValue(&script->accounts.back(), Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))))
        return fail("not an account value: " + line);
    } else {
      return fail("text outside a section");
    }
  }
  while (!notice_lines.empty() && Trim(notice_lines.back()).empty()) notice_lines.pop_back();
  for (size_t i = 0; i < notice_lines.size(); ++i) script->notice += (i ? "\n" : "") + notice_lines[i];
  for (const StandInAccount& account : script->accounts)
    if (account.id.empty() || account.password.empty()) {
      *error = "an [account] needs an id and a password";
      return false;
    }
  return true;
}

ListedName SplitListedName(const std::string& relative_path) {
  std::string normal = relative_path;
  for (char& c : normal)
    if (c == '\\') c = '/';
  std::vector<std::string> parts = SplitTrimmed(normal, '/');
  ListedName listed;
  listed.dir = "\\";
  // Written as i + 1 < size() because size() - 1 would wrap around when there are no parts.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    listed.dir += parts[i] + "\\";
    listed.url_path += parts[i] + "/";
  }
  listed.name = parts.empty() ? std::string() : parts.back();
  listed.url_path += listed.name;
  return listed;
}

std::string UrlDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // Both digits were checked above, so stoi cannot throw here; "%26" gives 38, which is '&'.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string QueryValue(const std::string& query, const std::string& key) {
  // The pairs are split before decoding, so an encoded '&' or '=' stays part of its value. The
  // first match wins, and a missing key looks the same as an empty value.
  for (const std::string& pair : SplitTrimmed(query, '&')) {
    size_t equals = pair.find('=');
    if (equals != std::string::npos && UrlDecode(pair.substr(0, equals)) == key)
      return UrlDecode(pair.substr(equals + 1));
  }
  return std::string();
}
