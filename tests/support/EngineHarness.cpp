/*
 * Runs the engine's singletons for one test at a time, setting them up in the constructor and
 * resetting them in the destructor. Time moves only when a helper calls frame(), which gives the
 * director one fixed step. The touch helpers all go through queue(), which turns window points
 * into host touches and runs a frame, so a gesture takes as many frames as it has events. Log
 * lines gather in the harness for its whole life, across engine restarts too.
 */
#include "EngineHarness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;
using eng::Vec2;

// The environment variable wins over the path compiled in, even when it is set but empty.
const char* resourceDir() {
    if (const char* overridden = std::getenv("PAWVELLA_TEST_RESOURCES")) return overridden;
    return PAWVELLA_RESOURCE_DIR;
}

EngineHarness::EngineHarness() {
    eng::resetEngine();
    eng::setLogSink([this](const eng::LogLine& line) { logLines_.push_back(line); });
    // mkdtemp writes the name over the six Xs, so this has to be a writable array. If it fails,
    // plain /tmp is used.
    char pattern[] = "/tmp/pawvella-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    writableDir_ = made ? made : "/tmp";
    connectEngine();
    setWindowSize(768, 1024);
}

void EngineHarness::restartEngine() {
    // Read before the reset, since the size is kept by the director, which the reset puts back to
    // its first state.
    const eng::Size window = windowSize();
    eng::resetEngine();
    connectEngine();
    setWindowSize(window.width, window.height);
}

void EngineHarness::connectEngine() {
    eng::FileUtils::instance().setResourceRoot(resourceDir());
    eng::FileUtils::instance().setWritablePath(writableDir_);
    auto audio = std::make_unique<eng::RecordingAudioBackend>();
    // The plain pointer is taken before the move empties `audio`. Each connection makes a new
    // recorder, so call audio() again after a restart instead of keeping the old reference.
    audio_ = audio.get();
    eng::AudioEngine::instance().setBackend(std::move(audio));
}

EngineHarness::~EngineHarness() {
    eng::resetEngine();
    // The sink captures `this`, so it must not outlive the harness. It goes after the reset so
    // that lines logged during the reset still have somewhere to go.
    eng::setLogSink(nullptr);
    std::error_code ec;
    // The prefix check keeps the /tmp fallback from being deleted. With `ec`, a failed removal is
    // ignored instead of throwing from the destructor.
    if (writableDir_.rfind("/tmp/pawvella-test-", 0) == 0) fs::remove_all(writableDir_, ec);
}

bool EngineHarness::loggedKey(const std::string& key) const {
    for (const auto& line : logLines_)
        if (line.key == key) return true;
    return false;
}

void EngineHarness::setWindowSize(float width, float height) {
    eng::Director::instance().setWindowSize({width, height});
}

bool EngineHarness::logged(const std::string& fragment) const {
    for (const auto& line : logLines_)
        if (line.message.find(fragment) != std::string::npos) return true;
    return false;
}

void EngineHarness::runScene(eng::Scene* scene) {
    eng::Director& director = eng::Director::instance();
    if (director.getRunningScene())
        director.replaceScene(scene);
    else
        director.runWithScene(scene);
    frame();
}

eng::Node* EngineHarness::nodeInRunningScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    runScene(scene);
    return node;
}

void EngineHarness::frame() {
    eng::Director::instance().mainLoop(kFrameSeconds);
}

void EngineHarness::frames(int count) {
    for (int i = 0; i < count; ++i)
        frame();
}

void EngineHarness::advance(double seconds) {
    // Rounds to the nearest frame: 0.5 s runs 30 frames, 0.02 s (1.2 frames) runs one, and 0.008 s
    // (0.48) runs none.
    frames(int(std::lround(seconds / kFrameSeconds)));
}

void EngineHarness::queue(eng::TouchPhase phase, const std::vector<std::pair<int, Vec2>>& fingers) {
    eng::Director& director = eng::Director::instance();
    std::vector<eng::HostTouch> touches;
    for (auto& [id, point] : fingers) {
        Vec2 host = director.convertToHost(point);
        touches.push_back({id, host.x, host.y});
    }
    director.queueTouches(phase, touches);
    frame();
}

void EngineHarness::touchDown(int finger, Vec2 point) {
    queue(eng::TouchPhase::Began, {{finger, point}});
}
void EngineHarness::touchMove(int finger, Vec2 point) {
    queue(eng::TouchPhase::Moved, {{finger, point}});
}
void EngineHarness::touchUp(int finger, Vec2 point) {
    queue(eng::TouchPhase::Ended, {{finger, point}});
}
void EngineHarness::touchCancel(int finger, Vec2 point) {
    queue(eng::TouchPhase::Cancelled, {{finger, point}});
}
void EngineHarness::touchesDown(const std::vector<std::pair<int, Vec2>>& f) {
    queue(eng::TouchPhase::Began, f);
}
void EngineHarness::touchesMove(const std::vector<std::pair<int, Vec2>>& f) {
    queue(eng::TouchPhase::Moved, f);
}
void EngineHarness::touchesUp(const std::vector<std::pair<int, Vec2>>& f) {
    queue(eng::TouchPhase::Ended, f);
}

void EngineHarness::tap(Vec2 point, int finger) {
    touchDown(finger, point);
    touchUp(finger, point);
}

void EngineHarness::drag(const std::vector<Vec2>& path, int stepsPerSegment, int finger) {
    if (path.empty()) return;
    touchDown(finger, path.front());
    // `s` starts at 1, so the starting point is not sent again, and the last step has t = 1,
    // landing on path[i]. Three points at 8 steps take 18 frames: down, 16 moves, up. A single
    // point acts as a tap.
    for (size_t i = 1; i < path.size(); ++i)
        for (int s = 1; s <= stepsPerSegment; ++s) {
            float t = float(s) / float(stepsPerSegment);
            touchMove(finger, path[i - 1] + (path[i] - path[i - 1]) * t);
        }
    touchUp(finger, path.back());
}

void EngineHarness::twoFingerGesture(Vec2 a0, Vec2 b0, Vec2 a1, Vec2 b1, int steps) {
    touchesDown({{0, a0}, {1, b0}});
    for (int s = 1; s <= steps; ++s) {
        float t = float(s) / float(steps);
        // Both fingers move in the same event, so no frame sees one moved without the other.
        touchesMove({{0, a0 + (a1 - a0) * t}, {1, b0 + (b1 - b0) * t}});
    }
    touchesUp({{0, a1}, {1, b1}});
}

void EngineHarness::pressBack() {
    eng::Director::instance().queueBackKey();
    frame();
}

} // namespace testing_support
