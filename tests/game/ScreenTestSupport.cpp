// Temporary: host calls come from the stub facades until the recording host bridge lands.
#include "ScreenTestSupport.h"

#include "demoClass.h"

namespace screen_tests {

void ScreenTest::SetUp() {
    harness_ = std::make_unique<testing_support::EngineHarness>();
    resetGameState();
    seedGameRandom(7);
    stubHostCalls().clear();
}

void ScreenTest::TearDown() {
    harness_.reset();
}

std::vector<std::string> ScreenTest::hostCalls() const {
    return stubHostCalls();
}

void ScreenTest::clearHostCalls() {
    stubHostCalls().clear();
}

} // namespace screen_tests
