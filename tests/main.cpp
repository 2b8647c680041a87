// Test entry: every test runs headless on SDL's dummy video and audio drivers.
// The scenarios (suites named *Scenario) run only in the child processes their
// tests start (start_child_test, support.h), never in the list itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("GLOMIX_SCENARIO")) {
        const std::string filter = GTEST_FLAG_GET(filter);
        const bool has_negatives = filter.find('-') != std::string::npos;
        GTEST_FLAG_SET(filter, filter + (has_negatives ? ":" : "-") + "*Scenario.*");
    }
    return RUN_ALL_TESTS();
}
