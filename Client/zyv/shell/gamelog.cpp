/*
 * Flattens text to one line and logs the reason for the game's end once per run.
 */
#include "shell/gamelog.h"

#include "kzoutput.h"

namespace {

bool g_EndNoted = false;

}  // namespace

WideString OneLogLine(const WCHAR* text) {
  WideString line;
  line.Assign(text);
  for (WCHAR* c = line.text; c != nullptr && *c != u'\0'; ++c)
    if (*c == u'\n' || *c == u'\r') *c = u' ';
  return line;
}

void NoteGameEnd(const WCHAR* reason) {
  // An empty reason returns before the flag is set, so it does not use up the single notice.
  if (g_EndNoted || reason == nullptr || reason[0] == u'\0') return;
  g_EndNoted = true;
  // The temporary string lives until the call ends, which keeps its text pointer valid.
  KZOutputLevelString(kGameNoticeLevel, u"[Game] The game ends: %ls\n", OneLogLine(reason).text);
}
