// Test harness: a fresh engine per test, a temporary writable directory, the recording audio
// backend, a chosen window size, and helpers that drive frames and input like a host would.
// Points are window pixels (origin bottom-left); they are sent to the engine as host touches.
#pragma once

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

class EngineHarness {
public:
    EngineHarness();
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // Puts every engine singleton back to its first state while keeping the writable directory,
    // as a new process on the same device would find it (a fresh audio recorder too).
    void restartEngine();

    void setWindowSize(float width, float height);
    eng::Size windowSize() const { return eng::Director::instance().getWinSize(); }
    const std::string& writableDir() const { return writableDir_; }
    eng::RecordingAudioBackend& audio() { return *audio_; }
    const std::vector<eng::LogLine>& logLines() const { return logLines_; }
    bool logged(const std::string& fragment) const;
    // Whether a line was logged with this key (engine/Log.h), whatever its wording.
    bool loggedKey(const std::string& key) const;

    // Makes `scene` the running scene (replacing any) and runs the frame in which it becomes current.
    void runScene(eng::Scene* scene);
    // A fresh running scene holding one plain node, for hanging actions and calls on.
    eng::Node* nodeInRunningScene();

    // Time
    void frame();
    void frames(int count);
    // Runs frames until `seconds` have passed (rounded to whole frames).
    void advance(double seconds);

    // Input. Each call queues the event and runs one frame so it is delivered.
    void touchDown(int finger, eng::Vec2 point);
    void touchMove(int finger, eng::Vec2 point);
    void touchUp(int finger, eng::Vec2 point);
    void touchCancel(int finger, eng::Vec2 point);
    void touchesDown(const std::vector<std::pair<int, eng::Vec2>>& fingers);
    void touchesMove(const std::vector<std::pair<int, eng::Vec2>>& fingers);
    void touchesUp(const std::vector<std::pair<int, eng::Vec2>>& fingers);
    void tap(eng::Vec2 point, int finger = 0);
    // Down at the first point, moves through the rest (`stepsPerSegment` moves between each pair),
    // up at the last.
    void drag(const std::vector<eng::Vec2>& path, int stepsPerSegment = 8, int finger = 0);
    // Two fingers from (a0, b0) to (a1, b1).
    void twoFingerGesture(eng::Vec2 a0, eng::Vec2 b0, eng::Vec2 a1, eng::Vec2 b1, int steps = 10);
    void pressBack();

private:
    void connectEngine();
    void queue(eng::TouchPhase phase, const std::vector<std::pair<int, eng::Vec2>>& fingers);
    std::string writableDir_;
    eng::RecordingAudioBackend* audio_ = nullptr; // owned by the audio engine
    std::vector<eng::LogLine> logLines_;
};

// GoogleTest fixture for engine tests.
class EngineTest : public ::testing::Test {
protected:
    EngineHarness& harness() { return *harness_; }
    void SetUp() override { harness_ = std::make_unique<EngineHarness>(); }
    void TearDown() override { harness_.reset(); }

private:
    std::unique_ptr<EngineHarness> harness_;
};

// Where the generated asset pack is.
const char* resourceDir();

} // namespace testing_support
