// Entry point of every test program. It sets the environment the tests rely
// on before anything reads it, so a test program started by hand behaves as
// under CTest: its own settings folder, Qt's offscreen platform, the corpus.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("XDG_CONFIG_HOME", MORVANE_TEST_CONFIG_HOME, 1);  // never the real user's settings
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("MORVANE_CORPUS", MORVANE_TEST_CORPUS, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
