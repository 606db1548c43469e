// Leveled log lines, and an assertion log that records a broken expectation and carries on.
// Tests install a sink to read what was logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

// A short name for what a log line reports ("settings.not-written"), which stays when the
// wording of the message changes: tests and tools look for the key, people read the message.
struct LogKey {
    const char* name = nullptr;
};

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string message;
    std::string key; // empty when the line was logged without one
};

using LogSink = std::function<void(const LogLine&)>;

void setLogSink(LogSink sink); // null restores the default (stderr)
void setLogMinimumLevel(LogLevel level);
void logMessage(LogLevel level, std::string_view tag, std::string_view message, LogKey key = {});
void logf(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void logf(LogLevel level, const char* tag, LogKey key, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Records a failed expectation (with where it was detected) and lets the program go on.
void logAssertion(std::string_view what, const char* file, int line);
const std::vector<std::string>& recordedAssertions();
void clearRecordedAssertions();

} // namespace eng

#define ENG_ASSERT(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond)) ::eng::logAssertion((what), __FILE__, __LINE__);                                        \
    } while (0)
