// The bxwebstandin program as a person runs it: it ends cleanly at once on a stop
// signal while it serves nobody.
#include <gtest/gtest.h>

#include <cstring>

#include "program_process.h"
#include "scratch_folder.h"

namespace {

TEST(WebStandInProgram, EndsCleanlyOnAStopSignalWhileIdle) {
  ScratchFolder folder;
  for (int stop : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(stop));
    ProgramProcess program;
    ASSERT_TRUE(program.Start({BX_WEBSTANDIN, "--files", folder.path()}));
    ASSERT_TRUE(program.WaitForLine("ready")) << program.Output();
    ASSERT_EQ(kill(program.pid(), stop), 0);
    int status = 0;
    ASSERT_TRUE(program.WaitForEnd(&status)) << "still running after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << program.Output();
  }
}

}  // namespace
