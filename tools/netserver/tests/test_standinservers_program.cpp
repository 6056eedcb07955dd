// The standinservers program as a person runs it: it ends cleanly at once on a stop
// signal while it waits on its input, and a login port it cannot have is named with the
// system's reason.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "program_process.h"

namespace {

TEST(StandInServersProgram, EndsCleanlyOnAStopSignalWhileIdle) {
  for (int stop : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(stop));
    ProgramProcess program;
    ASSERT_TRUE(program.Start({BX_STANDINSERVERS, STANDIN_SCRIPTS, "0"}));
    ASSERT_TRUE(program.WaitForLine("messenger server on 127.0.0.1:")) << program.Output();
    ASSERT_EQ(kill(program.pid(), stop), 0);
    int status = 0;
    // Ignoring the signal, it would wait on its open input for ever.
    ASSERT_TRUE(program.WaitForEnd(&status)) << "still running after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << program.Output();
  }
}

TEST(StandInServersProgram, ATakenLoginPortIsNamedWithTheReason) {
  int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::string port = std::to_string(ntohs(address.sin_port));

  ProgramProcess program;
  ASSERT_TRUE(program.Start({BX_STANDINSERVERS, STANDIN_SCRIPTS, port}));
  int status = 0;
  ASSERT_TRUE(program.WaitForEnd(&status));
  program.WaitForLine("cannot listen");
  close(taken);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_NE(program.Output().find("cannot listen for the login server on 127.0.0.1:" + port + ": " +
                                  std::strerror(EADDRINUSE)),
            std::string::npos)
      << program.Output();
}

}  // namespace
