// bxwebstandin: a local stand-in for the launcher's file server (HTTP) and account
// server (HTTPS with a certificate made on the spot), both on 127.0.0.1, answering
// from a script (see standinscript.h). It can write the launcher's settings file for
// itself, and runs until it is interrupted or terminated.
//
//   bxwebstandin [--script FILE] [--print-script] [--files DIR] [--settings FILE]
//                [--file-port N] [--account-port N]
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "httptestserver.h"
#include "standinreplies.h"
#include "standinscript.h"
#include "testcertificate.h"

namespace {

// Both names go into the settings file as they stand and into the handlers' paths with ".aspx"
// added, so the two cannot drift apart.
constexpr const char* kLoginPage = "LauncherLogin";
constexpr const char* kProfilePage = "LauncherProfile";

// An empty script_file means the built-in script, and an empty settings means that no settings
// file is written.
struct Options {
  std::string script_file;
  bool print_script = false;
  std::string files = ".";
  std::string settings;
  int file_port = 0;
  int account_port = 0;
};

void PrintUsage() {
  std::cerr << "usage: bxwebstandin [--script FILE] [--print-script] [--files DIR] [--settings FILE]\n"
               "                    [--file-port N] [--account-port N]\n";
}

bool ParsePort(const char* text, int* port) {
  char* end = nullptr;
  long value = strtol(text, &end, 10);
  // The first test catches text without a number, the second a rest as in "80x". A number too
  // large for a long comes back as the largest long, so the range test refuses it too.
  if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that needs a value but stands last matches no branch below and ends in the final
    // else, like an unknown one.
    bool has_value = i + 1 < argc;
    if (arg == "--print-script") {
      options->print_script = true;
    } else if (arg == "--script" && has_value) {
      options->script_file = argv[++i];
    } else if (arg == "--files" && has_value) {
      options->files = argv[++i];
    } else if (arg == "--settings" && has_value) {
      options->settings = argv[++i];
    } else if (arg == "--file-port" && has_value) {
      if (!ParsePort(argv[++i], &options->file_port)) return false;
    } else if (arg == "--account-port" && has_value) {
      if (!ParsePort(argv[++i], &options->account_port)) return false;
    } else {
      return false;
    }
  }
  return true;
}

std::string NewToken() {
  std::random_device random;
  std::string token;
  static const char kHex[] = "0123456789abcdef";
  // Each digit takes the low four bits of a fresh random number, so no digit is favoured by the
  // remainder.
  for (int i = 0; i < 32; ++i) token += kHex[random() % 16];
  return token;
}

// Holds the script, the certificate and both servers for as long as the program serves. The
// handlers keep a pointer to this object, so it must stay where it was built; the certificate
// member, which cannot be copied, already rules out copies and moves.
class StandIn {
 public:
  // Members are set up in the order they are declared, not in the order of this list. The ports
  // are read from options_ because the parameter has been moved from by then.
  StandIn(StandInScript script, Options options)
      : script_(std::move(script)),
        options_(std::move(options)),
        files_(options_.file_port),
        accounts_(certificate_, options_.account_port) {
    files_.SetRecording(false);
    accounts_.SetRecording(false);
    ServeFiles();
    ServeAccounts();
  }

  // The certificate path written here is good only while this object lives, since its destructor
  // removes the file. A file that cannot be opened gives false, because the stream keeps its
  // failed state through the writes.
  bool WriteSettings(const std::string& path) const {
    std::ofstream out(path);
    out << "# Written by bxwebstandin for its servers on this machine.\n"
        << "FileServer = " << files_.Url("") << "\n"
        << "AccountServer = " << accounts_.Url("") << "\n"
        << "LoginPage = " << kLoginPage << "\n"
        << "ProfilePage = " << kProfilePage << "\n"
        << "TrustedCertificates = " << certificate_.CertificateFile() << "\n";
    return static_cast<bool>(out);
  }

  void PrintSummary() const {
    std::cout << "file server:    " << files_.Url("") << " (game files from " << options_.files << ")\n"
              << "account server: " << accounts_.Url("") << " (certificate " << certificate_.CertificateFile()
              << ")\n";
    for (const StandInAccount& account : script_.accounts) {
      std::cout << "account:        " << account.id << " / " << account.password << " (characters:";
      for (const std::string& name : account.characters) std::cout << " " << name;
      std::cout << ")\n";
    }
    // Printed last and flushed by endl, so a program reading the output through a pipe can wait
    // for this line.
    std::cout << "ready" << std::endl;
  }

 private:
  // Each list is made when asked, so a rebuilt file is listed with its new digest.
  void ServeFiles() {
    // The notice is fixed here at the start, unlike the lists below.
    files_.SetReply("/Brallox/note1.asp", HttpTestReply::Text(script_.notice));
    files_.SetHandler("/Brallox/corefiles1.asp", [this](const HttpTestRequest&) {
      return HttpTestReply::Text(FileListReply(script_.core_files, options_.files, ""));
    });
    files_.SetHandler("/Brallox/datafiles1.asp", [this](const HttpTestRequest&) {
      return HttpTestReply::Text(FileListReply(script_.data_files, options_.files, files_.Url("")));
    });
    for (const std::string& relative : script_.data_files) {
      // The path on disk comes from the script's entry, not from the request, so only listed data
      // files get a mirror address.
      std::string path = options_.files + "/" + SplitListedName(relative).url_path;
      // The path is captured by value because the loop's variables are gone when a request comes.
      // Reading the file on each request keeps the bytes in step with a rebuilt file, and one that
      // cannot be read gives 404.
      auto serve = [path](const HttpTestRequest&) {
        std::string bytes;
        return ReadWholeFile(path, &bytes) ? HttpTestReply::Text(bytes)
                                           : HttpTestReply::Text("The page cannot be found", 404, "Not Found");
      };
      files_.SetHandler("/mirror1/" + SplitListedName(relative).url_path, serve);
      files_.SetHandler("/mirror2/" + SplitListedName(relative).url_path, serve);
    }
  }

  void ServeAccounts() {
    accounts_.SetHandler(std::string("/wendral1/") + kLoginPage + ".aspx", [this](const HttpTestRequest& request) {
      return HttpTestReply::Text(LoginReply(script_, request.query));
    });
    accounts_.SetHandler(std::string("/wendral1/") + kProfilePage + ".aspx", [this](const HttpTestRequest& request) {
      // Every request for the page makes a new token, even for the same account.
      return HttpTestReply::Text(ProfileReply(script_, request.query, NewToken()));
    });
    const char* page =
        "<html><body><h1>Brallox test server</h1><p>Accounts are not made here: use the demo account "
        "the stand-in printed when it started.</p></body></html>";
    accounts_.SetReply("/wendral1/Create1.aspx", HttpTestReply::Text(page));
    accounts_.SetReply("/wendral1/Login1.aspx", HttpTestReply::Text(page));
  }

  StandInScript script_;
  Options options_;
  // Must stay above accounts_, which is built from it; members are destroyed in reverse, so the
  // certificate also outlasts both servers.
  TestCertificate certificate_;
  HttpTestServer files_;
  HttpTestServer accounts_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    PrintUsage();
    // A wrong command line ends with 2, later failures with 1.
    return 2;
  }
  // Ends before any server starts, so the output can be saved and edited as a file for --script.
  if (options.print_script) {
    std::cout << DefaultStandInScript();
    return 0;
  }
  std::string text = DefaultStandInScript();
  if (!options.script_file.empty() && !ReadWholeFile(options.script_file, &text)) {
    std::cerr << "bxwebstandin: cannot read " << options.script_file << "\n";
    return 1;
  }
  StandInScript script;
  std::string error;
  if (!ParseStandInScript(text, &script, &error)) {
    std::cerr << "bxwebstandin: " << (options.script_file.empty() ? "script" : options.script_file) << ": " << error
              << "\n";
    return 1;
  }

  // The servers' threads must not take the stop signals; main waits for them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  // A new thread takes over the mask of the thread that starts it, so this has to come before
  // StandIn is built. A signal that arrives before sigwait stays pending and is not lost.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  try {
    // The script is handed over, but the options are copied because they are still read below.
    StandIn stand_in(std::move(script), options);
    if (!options.settings.empty() && !stand_in.WriteSettings(options.settings)) {
      std::cerr << "bxwebstandin: cannot write " << options.settings << "\n";
      return 1;
    }
    stand_in.PrintSummary();
    int signal_number = 0;
    // Waiting here, instead of letting the signal end the process, lets the block finish normally,
    // so StandIn's destructor runs and the certificate files are removed.
    sigwait(&stop_signals, &signal_number);
  } catch (const std::exception& failure) {
    std::cerr << "bxwebstandin: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
