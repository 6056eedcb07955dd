// Counts its starts in the environment, asks for the huge-page heap, then prints the
// starts, the tunables it runs with, its first argument and the process's name.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "win32/bxplatform.h"

int main(int argc, char** argv) {
  const char* starts = getenv("BX_PROBE_STARTS");
  const int started = (starts != nullptr ? atoi(starts) : 0) + 1;
  setenv("BX_PROBE_STARTS", std::to_string(started).c_str(), 1);
  BxUseHugePageHeap(argv);
  const char* tunables = getenv("GLIBC_TUNABLES");
  char name[64] = "-";
  if (FILE* comm = fopen("/proc/self/comm", "r")) {
    if (fscanf(comm, "%63s", name) != 1) name[0] = '\0';
    fclose(comm);
  }
  printf("%d %s %s %s\n", started, tunables != nullptr ? tunables : "-", argc > 1 ? argv[1] : "-", name);
  return 0;
}
