/*
 * Looks up the installed host on each call and passes the text on unchanged; without one, the call
 * leaves a debug line and is not queued, so a host installed afterwards never receives it.
 */
#include "GoogleAnalytics.h"

#include "HostBridge.h"

#include "engine/Log.h"

namespace {
// The line a host without the analytics method gives too.
void logMissing(const char* method) {
    eng::logf(eng::LogLevel::Debug, "GoogleAnalyticsJni", "Failed to find static method of %s", method);
}
} // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    if (HostBridge* host = hostBridge())
        host->setTrackerWithTrackingId(trackingId);
    else
        logMissing("setTrackerWithTrackingId");
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    if (HostBridge* host = hostBridge())
        host->sendScreen(screenName);
    else
        logMissing("sendScreen");
}
