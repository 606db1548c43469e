#include "ViewScaling.h"

#include "GameState.h"

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <string>

namespace {

constexpr float kScaleAnimationSeconds = 0.5f;

// With the strip at the bottom the top edge stays put, and the other way round.
eng::Vec2 pivotForStrip(bool stripAtBottom) {
    return stripAtBottom ? eng::Vec2(0.5f, 1.0f) : eng::Vec2(0.5f, 0.0f);
}

// The vertical scale a host value gives (`scalePixels` is the host's number plus one).
float verticalScaleFor(float scalePixels, bool stripAtBottom) {
    return stripAtBottom ? scalePixels / 100 : float(double(scalePixels) / 100 - 0.01);
}

// A scene squeezed to nothing, flipped or stretched past the window would hide the game.
bool showsTheGame(float verticalScale) {
    return verticalScale > 0 && verticalScale <= 1;
}

void scaleSceneToHostView(eng::Scene* scene) {
    eng::Settings& settings = eng::Settings::instance();
    const bool stripAtBottom = settings.getBool(kAdGravityBottomKey);
    const float s = verticalScaleFor(gameState.ScalePixels, stripAtBottom);
    // A value that waited for the first scene is checked again against the strip's side now known.
    if (!showsTheGame(s)) {
        eng::logf(eng::LogLevel::Warning, "demoClass", eng::LogKey{"view-scale.outside"},
                  "View scale %f is outside (0, 1]: ignored", double(s));
        return;
    }
    scene->setAnchorPoint(pivotForStrip(stripAtBottom));
    eng::logf(eng::LogLevel::Info, "demoClass", "Scale : %f", double(s));
    if (s == scene->getScaleY()) return;
    scene->setScaleY(1.0f);
    scene->runAction(eng::ScaleTo::create(kScaleAnimationSeconds, 1.0f, s));
    settings.setFloat(kScaleRatioKey, s);
    settings.flush();
}

// Reads the host's number the way the C library's atoi does (optional blanks and sign, then
// digits), clamped to the int range. Empty when no digit leads the text.
std::optional<int> leadingInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min<long long>(value * 10 + (text[at] - '0'), 1LL + INT_MAX);
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

void ViewScaleRules::onSceneCreated(eng::Scene* scene) {
    scene->setAnchorPoint(pivotForStrip(eng::Settings::instance().getBool(kAdGravityBottomKey)));
}

void ViewScaleRules::onSceneBecomingCurrent(eng::Scene* scene, eng::Scene* previous) {
    if (previous) {
        // A squeeze still running on the old scene ends here.
        previous->stopAllActions();
        previous->setScaleY(1.0f);
    }
    scene->setScaleY(1.0f);
    scene->setScaleY(eng::Settings::instance().getFloat(kScaleRatioKey));
    if (gameState.viewScaleWaitingForScene) {
        gameState.viewScaleWaitingForScene = false;
        scaleSceneToHostView(scene);
    }
}

void receiveHostViewScale(std::string_view text) {
    const std::optional<int> value = leadingInteger(text);
    if (!value) {
        eng::logf(eng::LogLevel::Warning, "demoClass", eng::LogKey{"view-scale.not-a-number"},
                  "View scale \"%.*s\" is not a number: ignored", int(text.size()), text.data());
        return;
    }
    const float scalePixels = float(double(*value) + 1);
    const float s = verticalScaleFor(scalePixels, eng::Settings::instance().getBool(kAdGravityBottomKey));
    if (!showsTheGame(s)) {
        eng::logf(eng::LogLevel::Warning, "demoClass", eng::LogKey{"view-scale.outside"},
                  "View scale \"%.*s\" gives %f, outside (0, 1]: ignored", int(text.size()), text.data(),
                  double(s));
        return;
    }
    gameState.ScalePixels = scalePixels;
    scaleRunningSceneToHostView();
    eng::logf(eng::LogLevel::Info, "demoClass", "%d View Scale", *value);
}

void scaleRunningSceneToHostView() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (!scene) {
        gameState.viewScaleWaitingForScene = true;
        eng::logf(eng::LogLevel::Info, "demoClass", "View scale kept for the first scene");
        return;
    }
    scaleSceneToHostView(scene);
}
