// GoogleAnalytics: the game's analytics calls, forwarded to the host's analytics class. Without
// a host they are logged at debug level and skipped.
#pragma once

#include <string>

class GoogleAnalytics {
public:
    // Starts the tracker (once, at launch).
    static void setTrackerWithTrackingId(const std::string& trackingId);
    // Reports a screen, named "Pawvella_" plus the screen's class name.
    static void sendScreen(const std::string& screenName);
};
