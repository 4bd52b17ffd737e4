// Test entry point shared by every test program: each process gets its own
// empty HOME and XDG_CONFIG_HOME, removed again when the tests are done.
// ctest runs a process per suite, or per case for some suites (cmake/TestSuites.cmake).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    std::string tmpl = (std::filesystem::temp_directory_path() / "wobbadoo-test-XXXXXX").string();
    const char* home = mkdtemp(tmpl.data());
    if (!home)
        return 2;
    const std::string config = std::string(home) + "/.config";
    std::filesystem::create_directories(config);
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    int result = RUN_ALL_TESTS();
    // ctest shows a run whose every case was skipped as skipped
    // (SKIP_RETURN_CODE), not as passed.
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (result == 0 && unit.test_to_run_count() > 0 && unit.skipped_test_count() == unit.test_to_run_count())
        result = 77;

    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
