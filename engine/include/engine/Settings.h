// Persistent key-value settings (bool, int, float). Values live in memory; `flush()` writes them
// to one file in the writable directory, aside first and then renamed over the old file, so an
// interrupted write never leaves a torn file. A damaged or unreadable file reads as defaults with
// one log line, and the next flush writes a good file.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace eng {

class Settings {
public:
    static Settings& instance();
    // Forgets the loaded values; the next access reads the file again.
    static void reset();

    // The file name inside the writable directory.
    static constexpr const char* kFileName = "settings.json";

    bool getBool(const std::string& key, bool fallback = false);
    int getInt(const std::string& key, int fallback = 0);
    float getFloat(const std::string& key, float fallback = 0.0f);
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    bool hasKey(const std::string& key);
    // Writes every value to disk; false (with a log line) if the file could not be written.
    bool flush();

    std::string filePath() const;

private:
    using Value = std::variant<bool, int, float>;
    void load();
    bool loaded_ = false;
    std::map<std::string, Value> values_;
};

} // namespace eng
