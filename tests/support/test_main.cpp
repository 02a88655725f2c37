// Entry point of every test program. It sets the environment the tests rely
// on before anything reads it, so a test program started by hand behaves as
// under CTest: Qt's offscreen platform with a desktop-sized screen, the
// corpus, and a settings folder of its own. CTest runs each test in a process
// of its own, in parallel, so the settings folder is made per process and
// removed at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    std::filesystem::create_directories(MORVANE_TEST_CONFIG_HOME);
    std::string configHome = std::string(MORVANE_TEST_CONFIG_HOME) + "/run-XXXXXX";
    if (!::mkdtemp(configHome.data()))
        return 2;  // never fall back to the real user's settings
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    // One 1920x1080 screen, as on a common desktop (the platform's own default
    // is 800x600), so that a window can stand anywhere on it.
    ::setenv("QT_QPA_PLATFORM", "offscreen:configfile=" MORVANE_TEST_SCREEN, 0);
    ::setenv("MORVANE_CORPUS", MORVANE_TEST_CORPUS, 0);

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
    return result;
}
