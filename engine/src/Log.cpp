/*
 * Sends log lines to an installed sink or, without one, to stderr, and keeps a list of failed
 * assertions. Both logf forms format into a stack buffer and go through logMessage, as
 * logAssertion does after recording its text. Changes to the sink, the minimum level and the list
 * are made under one mutex; it is not recursive, so logAssertion must let go of it before calling
 * logMessage.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
std::mutex gLogMutex;
// Never destroyed: threads may still log while the process exits.
LogSink& gSink = *new LogSink();
LogLevel gMinimum = LogLevel::Info;
std::vector<std::string>& gAssertions = *new std::vector<std::string>();

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}
} // namespace

void setLogSink(LogSink sink) {
    std::lock_guard lock(gLogMutex);
    gSink = std::move(sink);
}

void setLogMinimumLevel(LogLevel level) {
    std::lock_guard lock(gLogMutex);
    gMinimum = level;
}

void logMessage(LogLevel level, std::string_view tag, std::string_view message, LogKey key) {
    LogSink sink;
    {
        std::lock_guard lock(gLogMutex);
        sink = gSink;
        // The minimum level filters only the stderr output; an installed sink gets every level.
        if (!sink && level < gMinimum) return;
    }
    LogLine line{level, std::string(tag), std::string(message), key.name ? key.name : ""};
    if (sink) {
        // Called on a copy and outside the lock, so a sink that logs or calls setLogSink does not
        // deadlock.
        sink(line);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), line.tag.c_str(), line.message.c_str());
}

void logf(LogLevel level, const char* tag, const char* format, ...) {
    // Longer text is cut to 1023 characters plus the terminating null.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    logMessage(level, tag, buffer);
}

void logf(LogLevel level, const char* tag, LogKey key, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    logMessage(level, tag, buffer, key);
}

void logAssertion(std::string_view what, const char* file, int line) {
    std::string text = std::string(what) + " (" + file + ":" + std::to_string(line) + ")";
    {
        std::lock_guard lock(gLogMutex);
        gAssertions.push_back(text);
    }
    logMessage(LogLevel::Error, "assert", text);
}

const std::vector<std::string>& recordedAssertions() {
    return gAssertions;
}

void clearRecordedAssertions() {
    std::lock_guard lock(gLogMutex);
    gAssertions.clear();
}

} // namespace eng
