#include "shell/gamelog.h"

#include "kzoutput.h"

namespace {

bool g_EndNoted = false;

}  // namespace

void NoteGameEnd(const WCHAR* reason) {
  if (g_EndNoted || reason == nullptr) return;
  g_EndNoted = true;
  KZOutputLevelString(kGameNoticeLevel, u"[Game] The game ends: %ls\n", reason);
}
