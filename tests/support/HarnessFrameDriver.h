// Lets the autoplay play through the test harness: each frame it asks for is one harness frame
// (1/60 s, drawn if the harness draws). Only for test programs that link the autoplay.
#pragma once

#include "Autoplay.h"
#include "GameHarness.h"

namespace testing_support {

class HarnessFrameDriver : public autoplay::FrameDriver {
public:
    explicit HarnessFrameDriver(GameHarness& game) : game_(game) {}
    bool frame() override {
        game_.frame();
        return true;
    }

private:
    GameHarness& game_;
};

} // namespace testing_support
