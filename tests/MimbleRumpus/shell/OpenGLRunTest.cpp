#include "sdldriver/GLFixture.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// The game in a real X window: with the default renderer and with
// "--opengl" it loads up to the menu and ends cleanly on SIGTERM, the textures
// gone before the context (no crash and no sanitizer report at exit).
TEST(WobbadooOpenGL, RunsFramesAndEndsCleanlyOnSigterm)
{
    TESTGL_REQUIRE_X11();
    const std::vector<std::vector<std::string>> commandLines
        = { {}, { "--opengl" }, { "--software", "--OpenGL" } };
    for (const std::vector<std::string>& arguments : commandLines) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const testsupport::ChildRun run = testsupport::runUntilOutput(WOBBADOO_PATH, arguments,
            { "SDL_VIDEODRIVER=x11", "WOBBADOO_DEBUG=1" }, "Start-up complete.", true,
            std::chrono::seconds(60));
        EXPECT_TRUE(run.sawText) << run.output;
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_TRUE(WIFEXITED(run.status)) << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
        EXPECT_EQ(run.output.find("OpenGL error"), std::string::npos) << run.output;
    }
}

} // namespace
