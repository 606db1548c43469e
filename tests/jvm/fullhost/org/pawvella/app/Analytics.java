package org.pawvella.app;

/** Stand-in for the host's analytics class. */
public final class Analytics {
    private Analytics() {}

    public static void setTrackerWithTrackingId(String trackingId) {
        CallLog.record("Analytics", "setTrackerWithTrackingId", trackingId);
    }

    public static void sendScreen(String screenName) { CallLog.record("Analytics", "sendScreen", screenName); }
}
