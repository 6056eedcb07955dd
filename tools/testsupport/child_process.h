// Runs part of a test in a child process (to watch it crash or exit) and collects what
// it writes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

struct ChildOutcome {
  int status;          // as waitpid reports it
  std::string output;  // standard error, and standard output when it was asked for
};

// Forks; the child runs `body` with its output going into a pipe and ends with exit code
// 0 if `body` returns. The parent reads everything the child wrote and waits for it.
template <typename Body>
ChildOutcome RunInChild(Body body, bool with_standard_output) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {-1, std::string()};
  pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDERR_FILENO);
    if (with_standard_output) dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    body();
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string output;
  char buffer[512];
  ssize_t count;
  while ((count = read(pipe_ends[0], buffer, sizeof(buffer))) > 0) output.append(buffer, static_cast<size_t>(count));
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return {status, output};
}
