// A measurement made in a child process forked from this one: a first run that finds
// nothing the process keeps between runs (its heap, its caches, the driver's state).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// The seconds `work` returns in a fresh child process; negative when the child failed.
// Nothing in this process may have opened a display or started threads `work` needs.
template <class Work>
double SecondsInFreshProcess(Work work) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return -1;
  }
  if (child == 0) {
    close(ends[0]);
    const double seconds = work();
    const bool written = write(ends[1], &seconds, sizeof(seconds)) == static_cast<ssize_t>(sizeof(seconds));
    _exit(written ? 0 : 1);
  }
  close(ends[1]);
  double seconds = -1;
  const bool read_whole = read(ends[0], &seconds, sizeof(seconds)) == static_cast<ssize_t>(sizeof(seconds));
  close(ends[0]);
  int status = 0;
  const bool ended = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ended && read_whole ? seconds : -1;
}

}  // namespace bench
