// Screens for the game program's start-up test: they stand in for the logo screen and
// the intro and note, one line each, what the program does with them, in the file named
// by BX_START_SCREENS_LOG (standard error without it). The logo screen asks for the
// intro when the game server's first heartbeat reaches it; the intro lets the program
// quit through the protocol client's quit countdown after a few frames.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "gameapplication.h"
#include "net/gameclient.h"
#include "net/messages.h"
#include "shell/module.h"

namespace {

// Counts the frames that reach a screen's update, so every note can say which frame.
int g_nFrame = 0;

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char* format, ...) {
  static FILE* log = [] {
    const char* path = getenv("BX_START_SCREENS_LOG");
    FILE* file = path != nullptr ? fopen(path, "a") : nullptr;
    return file != nullptr ? file : stderr;
  }();
  va_list arguments;
  va_start(arguments, format);
  vfprintf(log, format, arguments);
  va_end(arguments);
  fputc('\n', log);
  fflush(log);
}

class RecordingScreen : public Module {
 public:
  RecordingScreen(DWORD id, const char* name) : Module(id, name) {}
  ~RecordingScreen() override { Note("delete %u", m_dwTypeId); }
  int Create() override {
    Note("create %u", m_dwTypeId);
    return 1;
  }
  int Close() override {
    Note("close %u", m_dwTypeId);
    return 0;
  }
  int Render() override { return 1; }
  void ShowMessage(const WCHAR* text, int type, int command_id) override {
    Note("message %d %d %s", type, command_id, WideString(text).UpdateAnsi(text));
  }

 protected:
  int updates_ = 0;
};

class FirstScreen : public RecordingScreen {
 public:
  FirstScreen() : RecordingScreen(MODULE_SPLASH, "INTROBI") {}
  int Update() override {
    ++g_nFrame;
    if (updates_++ == 0 || switchAsked_) Note("update %u frame %d", m_dwTypeId, g_nFrame);
    return 1;
  }
  int OnNetEvent(int code) override {
    Note("net %d", code);
    if (code == MSG_HEARTBEAT && !switchAsked_) {
      switchAsked_ = 1;
      int made = GameApplication::GetGame()->ChangeModule(MODULE_INTRO, 1);
      Note("switch asked frame %d made %d", g_nFrame + 1, made);
    }
    return 1;
  }

 private:
  int switchAsked_ = 0;
};

class NextScreen : public RecordingScreen {
 public:
  NextScreen() : RecordingScreen(MODULE_INTRO, "Intro") {}
  int Update() override {
    ++g_nFrame;
    if (updates_ < 3) Note("update %u frame %d", m_dwTypeId, g_nFrame);
    if (++updates_ == 3 && g_pGameClient != nullptr) {
      g_pGameClient->SetQuitCountdown(0.001f);
      Note("quit asked");
    }
    return 1;
  }
};

const int kRegistered = RegisterModuleFactory(MODULE_SPLASH, MakeModule<FirstScreen>) +
                        RegisterModuleFactory(MODULE_INTRO, MakeModule<NextScreen>);

}  // namespace
