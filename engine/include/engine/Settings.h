// Persistent key-value settings (bool, int, float). Values live in memory; `flush()` writes them
// to one file in the writable directory, aside first and then renamed over the old file, so an
// interrupted write never leaves a torn file, and a copy of the last good file is kept beside it.
//
// Nothing is read or written before the host has given the writable directory: values set before
// that wait in memory and are laid over the stored ones once the file is read. Each stored entry
// is read on its own: a damaged entry is dropped with a log line and the others are kept. What the
// file lacks or could not give (one damaged entry, or the whole file) is taken from the backup
// copy where it holds it, so no write ever leaves out an entry the backup held; and before a
// damaged file is overwritten a copy of it is kept (`kDamagedCopyName`).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace eng {

class Settings {
public:
    static Settings& instance();
    // Forgets the loaded values; the next access reads the file again.
    static void reset();

    // The file names inside the writable directory.
    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kBackupName = "settings.json.bak";
    static constexpr const char* kDamagedCopyName = "settings.json.damaged";

    // A stored value of another type reads as the nearest value of the wanted one (an int as a
    // float, a whole float as an int, an int beyond the int range as the nearest int).
    bool getBool(const std::string& key, bool fallback = false);
    int getInt(const std::string& key, int fallback = 0);
    float getFloat(const std::string& key, float fallback = 0.0f);
    // Setting a value the store already holds (of the same type) leaves nothing unsaved.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    bool hasKey(const std::string& key);
    // Writes every value to disk when one changed since the last write (or the file on disk lacks
    // one); with nothing to write it writes nothing. False (with a log line) if the file could not
    // be written: the file on disk then stays as it was and the next flush writes everything again.
    bool flush();

    // True while a value (set since the last successful flush, or read from the backup) is not in
    // the file on disk.
    bool hasUnsavedChanges() const { return unsaved_; }
    // How many flushes failed to write the file since the store was created.
    int failedFlushes() const { return failedFlushes_; }

    std::string filePath() const;

    // Called after every successful flush, one that had nothing to write as well: a host whose
    // files live in memory (a browser keeps them in its own storage) saves them for good here.
    // Outlives reset().
    static void setFlushListener(std::function<void()> listener);

private:
    using Value = std::variant<bool, int, float>;
    // Reads the file once the writable directory is known; false while it is not.
    bool open();
    bool writeFile();
    void set(const std::string& key, Value value);

    std::string openedPath_; // the file the values were read from; empty until then
    std::map<std::string, Value> values_;
    bool unsaved_ = false;
    int failedFlushes_ = 0;
    // The bytes of a stored file that was not wholly understood, to be kept aside before the
    // first write replaces it.
    std::optional<std::string> notUnderstood_;
    // Set when the file exists but cannot be opened: it is never replaced in this run.
    bool unreadable_ = false;
};

} // namespace eng
