// Runs a built program as a child process for the tests of the project's programs: its
// standard output comes back through a pipe, its input is a pipe the test holds open
// (so a program that serves until its input ends stays idle), and the test waits for a
// line of its output or for its end, each with a generous bound.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

class ProgramProcess {
 public:
  ProgramProcess() = default;
  ~ProgramProcess() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {output_, input_})
      if (fd >= 0) close(fd);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // Starts `arguments[0]` with the rest as its arguments; its error output goes with its
  // standard output. False when it cannot be started.
  bool Start(const std::vector<std::string>& arguments) {
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      std::vector<char*> argv;
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    close(in[0]);
    output_ = out[0];
    input_ = in[1];
    return pid_ > 0;
  }

  // Reads the output until a line equal to or starting with `prefix` has arrived (true)
  // or the output ends or `bound_ms` pass (false).
  bool WaitForLine(const std::string& prefix, int bound_ms = 60000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    for (;;) {
      size_t start = 0;
      for (size_t end; (end = text_.find('\n', start)) != std::string::npos; start = end + 1)
        if (text_.compare(start, prefix.size(), prefix) == 0) return true;
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
      pollfd wait = {output_, POLLIN, 0};
      if (poll(&wait, 1, left) <= 0) continue;
      char buffer[1024];
      ssize_t count = read(output_, buffer, sizeof(buffer));
      if (count <= 0) return false;
      text_.append(buffer, static_cast<size_t>(count));
    }
  }

  // Waits up to `bound_ms` for the program to end; true with its wait status when it did.
  bool WaitForEnd(int* status, int bound_ms = 60000) {
    for (int waited = 0; waited <= bound_ms; waited += 10) {
      if (waitpid(pid_, status, WNOHANG) == pid_) {
        ended_ = true;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  pid_t pid() const { return pid_; }
  const std::string& Output() const { return text_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int input_ = -1;
  bool ended_ = false;
  std::string text_;
};
