/*
 * Answers the game's host calls on the spot: some only write a log line, some do nothing, and the
 * rest pass plain values or C strings to JavaScript functions of the page. The bridge keeps no
 * state of its own between calls. Only sharing checks anything first, since it needs a file that
 * is already saved.
 */
#include "WebHostBridge.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cstdlib>
#include <sys/stat.h>

extern "C" {
// web_library.js
void pawvella_share_picture(const char* path, const char* fileName);
void pawvella_leave_page();
void pawvella_page_language(int languageId);
}

namespace web {

namespace {
constexpr const char* kTag = "web";
}

void WebHostBridge::setTrackerWithTrackingId(const std::string& trackingId) {
    eng::logf(eng::LogLevel::Debug, kTag, "analytics: tracker \"%s\" (not sent from a web page)",
              trackingId.c_str());
}

void WebHostBridge::sendScreen(const std::string& screenName) {
    eng::logf(eng::LogLevel::Debug, kTag, "analytics: screen \"%s\"", screenName.c_str());
}

void WebHostBridge::showMoreButton() {}

void WebHostBridge::hideMoreButton() {}

void WebHostBridge::showHomeScreenPopup(bool) {}

// The id comes as decimal text, so "3" reaches the page as 3; atoi turns text that does not start
// with a number into 0.
void WebHostBridge::languageCodeIs(const std::string& decimalId) {
    eng::logf(eng::LogLevel::Debug, kTag, "game language id %s", decimalId.c_str());
    // The page's own words and its lang follow the game's language.
    pawvella_page_language(std::atoi(decimalId.c_str()));
}

void WebHostBridge::showFullScreenAd() {}

void WebHostBridge::backKeyOnTitle() {
    eng::logMessage(eng::LogLevel::Info, kTag, "back key on the title screen: leaving the page");
    pawvella_leave_page();
}

void WebHostBridge::shareImage(const std::string& fileName) {
    // The name is appended with no separator, so the writable path must end in a slash.
    const std::string path = eng::FileUtils::instance().writablePath() + fileName;
    struct stat info {};
    // An empty name would give the folder itself, which stat finds; the regular-file test turns it
    // away.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        eng::logf(eng::LogLevel::Warning, kTag, "share: there is no picture %s", path.c_str());
        return;
    }
    pawvella_share_picture(path.c_str(), fileName.c_str());
}

void WebHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    // Nothing on a web page sends the host callbacks that show these: a log line is enough.
    eng::logf(eng::LogLevel::Info, kTag, "message box \"%s\": %s", title.c_str(), text.c_str());
}

} // namespace web
