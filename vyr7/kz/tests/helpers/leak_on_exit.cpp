// A program that leaks one tracked block and returns from main, so the tests see the
// at-exit leak report as a real exit runs it. With "crash-handler" as its argument the
// crash handler is installed first, as the game does.
#include <cstring>

#include "kz.h"

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "crash-handler") == 0) KZErrorDumpHandler();
  KZTurnShedMemory(1);
  // An 8-bit argument makes this line a code-page conversion before the report.
  KZOutputString(u"[leak] %hs\n", "started");
  KZMalloc(1, 24, 1, "leak.cpp", 7, "int main()");
  return 3;
}
