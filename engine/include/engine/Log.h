// Leveled log lines, and an assertion log that records a broken expectation and carries on.
// Tests install a sink to read what was logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string tag;
    std::string message;
};

using LogSink = std::function<void(const LogLine&)>;

void setLogSink(LogSink sink); // null restores the default (stderr)
void setLogMinimumLevel(LogLevel level);
void logMessage(LogLevel level, std::string_view tag, std::string_view message);
void logf(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Records a failed expectation (with where it was detected) and lets the program go on.
void logAssertion(std::string_view what, const char* file, int line);
const std::vector<std::string>& recordedAssertions();
void clearRecordedAssertions();

} // namespace eng

#define ENG_ASSERT(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond)) ::eng::logAssertion((what), __FILE__, __LINE__);                                        \
    } while (0)
