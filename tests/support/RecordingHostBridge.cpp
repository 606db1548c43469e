/*
 * Records the game's host calls in one ordered list by passing each override through record(),
 * which also notifies the optional callback. Message boxes go to a list of their own, so they
 * appear in neither calls() nor count() and don't trigger the callback.
 */
#include "RecordingHostBridge.h"

#include <algorithm>

namespace testing_support {

std::vector<std::string> RecordingHostBridge::calls() const {
    std::vector<std::string> texts;
    for (const Call& call : calls_)
        texts.push_back(call.argument.empty() ? call.method : call.method + ":" + call.argument);
    return texts;
}

int RecordingHostBridge::count(const std::string& method) const {
    return int(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& call) { return call.method == method; }));
}

void RecordingHostBridge::clear() {
    // Only the records go; a callback set with setOnCall() stays in place.
    calls_.clear();
    messageBoxes_.clear();
}

void RecordingHostBridge::record(std::string method, std::string argument) {
    calls_.push_back({std::move(method), std::move(argument)});
    // The call is stored first, so the callback already finds it in records(). Its reference is
    // valid only until the list changes, so a callback must copy what it wants to keep.
    if (onCall_) onCall_(calls_.back());
}

void RecordingHostBridge::setTrackerWithTrackingId(const std::string& id) {
    record("setTrackerWithTrackingId", id);
}
void RecordingHostBridge::sendScreen(const std::string& name) {
    record("sendScreen", name);
}
void RecordingHostBridge::showMoreButton() {
    record("showMore");
}
void RecordingHostBridge::hideMoreButton() {
    record("hideMore");
}
void RecordingHostBridge::showHomeScreenPopup(bool onMainScreen) {
    // The flag becomes part of the method name, so count() can tell the two cases apart.
    record(onMainScreen ? "mainScreenTrue" : "mainScreenFalse");
}
void RecordingHostBridge::languageCodeIs(const std::string& decimalId) {
    record("call_multilang", decimalId);
}
void RecordingHostBridge::showFullScreenAd() {
    record("showInterstitialAd");
}
void RecordingHostBridge::backKeyOnTitle() {
    record("getInstance");
}
void RecordingHostBridge::shareImage(const std::string& fileName) {
    record("SaveImageAndroidJNI", fileName);
}
void RecordingHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    messageBoxes_.push_back({title, text});
}

} // namespace testing_support
