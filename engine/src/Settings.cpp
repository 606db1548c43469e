#include "engine/Settings.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng {

// The file is a JSON object of typed values: {"format": 1, "values": {"key": {"int": 3}, ...}}.

namespace {

using Json = nlohmann::json;
using Value = std::variant<bool, int, float>;
using Values = std::map<std::string, Value>;

constexpr const char* kTag = "settings";

std::function<void()>& flushListener() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static std::function<void()>& listener = *new std::function<void()>();
    return listener;
}

// The int nearest to `number` (rounded, and held to the int range).
int nearestInt(double number) {
    // The limits are tested before rounding, because lround has no defined result for a number too
    // large for a long. Just below the limit, 2147483646.7 rounds to INT_MAX and still fits. NaN
    // slips past both tests, so a caller has to rule it out first, as getInt() does.
    if (number >= double(INT_MAX)) return INT_MAX;
    if (number <= double(INT_MIN)) return INT_MIN;
    return int(std::lround(number));
}

// Clamping first keeps the narrowing in range: 1e39 becomes FLT_MAX, not infinity.
float nearestFloat(double number) {
    return float(std::clamp(number, double(-FLT_MAX), double(FLT_MAX)));
}

// One stored entry: {"bool": true}, {"int": 3} or {"float": 0.9}. Empty, with `problem` set, if the
// entry cannot be read as any of them.
std::optional<Value> readEntry(const Json& entry, std::string& problem) {
    // An entry with two members, such as an int and a float, is refused because nothing says which
    // one counts.
    if (!entry.is_object() || entry.size() != 1) {
        problem = "not one typed value";
        return std::nullopt;
    }
    const std::string& type = entry.begin().key();
    const Json& stored = entry.begin().value();
    if (type == "bool" && stored.is_boolean()) return stored.get<bool>();
    // Tested before the signed case, because the library also reports unsigned numbers as
    // integers, and one above the int64 range would wrap if read as signed. {"int": 3000000000} is
    // read as 2147483647 with `problem` set, so a value can come back together with a problem to
    // log.
    if (type == "int" && stored.is_number_unsigned()) {
        const uint64_t number = stored.get<uint64_t>();
        if (number > uint64_t(INT_MAX)) problem = "too large; read as " + std::to_string(INT_MAX);
        return number > uint64_t(INT_MAX) ? INT_MAX : int(number);
    }
    if (type == "int" && stored.is_number_integer()) {
        const int64_t number = stored.get<int64_t>();
        if (number < int64_t(INT_MIN)) problem = "too small; read as " + std::to_string(INT_MIN);
        return number < int64_t(INT_MIN) ? INT_MIN : int(number);
    }
    // Whole numbers were handled above, so this takes fractions: {"int": 2.6} gives 3.
    if (type == "int" && stored.is_number()) return nearestInt(stored.get<double>());
    if (type == "float" && stored.is_number()) return nearestFloat(stored.get<double>());
    problem = "\"" + type + "\" holding " + stored.dump();
    return std::nullopt;
}

struct ReadFile {
    Values values;
    // Cleared when an entry is dropped, which makes open() hold on to the file's original text. An
    // entry that was merely limited to the int range does not clear it.
    bool everyEntryRead = true;
};

// Reads a whole settings file. Empty, with `problem` set, if it is not a settings file at all.
// Each entry is read on its own: a damaged one is dropped with a log line and the rest are kept.
std::optional<ReadFile> readSettingsText(const std::string& text, const std::string& path,
                                         std::string& problem) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        problem = "no \"values\" object";
        return std::nullopt;
    }
    ReadFile file;
    for (const auto& [key, entry] : values->items()) {
        std::string entryProblem;
        std::optional<Value> value = readEntry(entry, entryProblem);
        if (value) file.values[key] = *value;
        if (!value) file.everyEntryRead = false;
        if (!entryProblem.empty())
            logf(LogLevel::Warning, kTag, LogKey{value ? "settings.entry-clamped" : "settings.entry-dropped"},
                 "settings file %s: \"%s\" %s %s", path.c_str(), key.c_str(),
                 value ? "is" : "dropped:", entryProblem.c_str());
    }
    return file;
}

// Refused: no settings file at all (a device, a FIFO, something huge); read as a damaged one, and
// the next save puts a real file in its place.
enum class FileState { Missing, Unreadable, Refused, Read };

// A settings file holds a few dozen small entries; anything near this is not one.
constexpr size_t kMostSettingsBytes = size_t(1) << 20;

FileState readWholeFile(const std::string& path, std::string& text, std::string& problem) {
    FileRead read = readOutsideFile(path, kMostSettingsBytes);
    if (read.status == FileReadStatus::Missing) return FileState::Missing;
    if (!read.isRead()) {
        problem = read.problem;
        return read.status == FileReadStatus::Refused ? FileState::Refused : FileState::Unreadable;
    }
    text = std::move(read.contents);
    return FileState::Read;
}

} // namespace

Settings& Settings::instance() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static Settings& settings = *new Settings();
    return settings;
}

// The fresh object has no opened path, so the next access loads the file again; values not yet
// flushed are lost.
void Settings::reset() {
    instance() = Settings();
}

std::string Settings::filePath() const {
    return FileUtils::instance().writablePath() + kFileName;
}

bool Settings::open() {
    const std::string& folder = FileUtils::instance().writablePath();
    if (folder.empty()) return false; // the host has not said where its files go yet
    const std::string path = filePath();
    if (path == openedPath_) return true;

    // What was set before the folder was known is newer than what is stored.
    Values setEarlier = openedPath_.empty() ? std::move(values_) : Values();
    openedPath_ = path;
    values_.clear();
    notUnderstood_.reset();
    unreadable_ = false;

    std::string text, problem;
    std::optional<ReadFile> stored;
    FileState state = readWholeFile(path, text, problem);
    if (state == FileState::Read) {
        stored = readSettingsText(text, path, problem);
        if (!stored || !stored->everyEntryRead) notUnderstood_ = text;
    }
    if (state == FileState::Unreadable) unreadable_ = true;

    // The backup fills in what the file lacks or could not give: a damaged entry, or the whole
    // file. Keeping every entry it holds also means the next write of the backup loses none.
    std::string backupText, backupProblem;
    std::optional<ReadFile> backup;
    const std::string backupPath = folder + kBackupName;
    if (readWholeFile(backupPath, backupText, backupProblem) == FileState::Read)
        backup = readSettingsText(backupText, backupPath, backupProblem);
    if (state != FileState::Missing && !stored)
        logf(LogLevel::Warning, kTag, LogKey{"settings.unreadable"},
             "settings file %s cannot be read (%s); %s%s", path.c_str(), problem.c_str(),
             backup ? "using the backup " : "using defaults",
             backup ? backupPath.c_str() : (unreadable_ ? "; it is left as it is" : ""));
    if (stored) values_ = std::move(stored->values);
    bool takenFromBackup = false;
    if (backup) {
        for (auto& [key, value] : backup->values) {
            if (!values_.try_emplace(key, value).second) continue;
            takenFromBackup = true;
            if (stored)
                logf(LogLevel::Warning, kTag, LogKey{"settings.entry-from-backup"},
                     "settings file %s: \"%s\" taken from the backup %s", path.c_str(), key.c_str(),
                     backupPath.c_str());
        }
    }

    // What was set earlier, and what the file on disk lacks, is written by the next flush.
    unsaved_ = !setEarlier.empty() || takenFromBackup || notUnderstood_.has_value();
    for (auto& [key, value] : setEarlier)
        values_[key] = value;
    return true;
}

bool Settings::getBool(const std::string& key, bool fallback) {
    open();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    // A stored int is true unless it is zero; a stored float gives the fallback.
    if (auto* i = std::get_if<int>(&it->second)) return *i != 0;
    return fallback;
}

int Settings::getInt(const std::string& key, int fallback) {
    open();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    // A stored 2.6 gives 3, while NaN and the infinities give the fallback.
    if (auto* f = std::get_if<float>(&it->second)) return std::isfinite(*f) ? nearestInt(*f) : fallback;
    return fallback;
}

float Settings::getFloat(const std::string& key, float fallback) {
    open();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    // Ints beyond 16777216 may lose their last digits here, as a float has 24 bits of precision. A
    // stored bool gives the fallback.
    if (auto* i = std::get_if<int>(&it->second)) return float(*i);
    return fallback;
}

void Settings::set(const std::string& key, Value value) {
    open();
    // try_emplace leaves an existing value alone, so the next line compares old with new. Variants
    // of different types are unequal, so replacing true with the int 1 counts as a change.
    auto [it, added] = values_.try_emplace(key, value);
    if (!added && it->second == value) return;
    it->second = value;
    unsaved_ = true;
}

void Settings::setBool(const std::string& key, bool value) {
    set(key, value);
}

void Settings::setInt(const std::string& key, int value) {
    set(key, value);
}

void Settings::setFloat(const std::string& key, float value) {
    set(key, value);
}

bool Settings::hasKey(const std::string& key) {
    open();
    return values_.count(key) != 0;
}

bool Settings::flush() {
    if (!open()) {
        logf(LogLevel::Warning, kTag, LogKey{"settings.no-folder"},
             "no writable folder yet: settings wait in memory until the host gives one");
        return false;
    }
    // With nothing changed the file on disk already holds every value. The listener still hears
    // of the flush: a host keeping the folder elsewhere saves whatever it has not saved yet.
    if (unsaved_ && !writeFile()) {
        ++failedFlushes_;
        return false;
    }
    unsaved_ = false;
    if (flushListener()) flushListener()();
    return true;
}

bool Settings::writeFile() {
    const std::string path = filePath();
    if (unreadable_) {
        logf(LogLevel::Error, kTag, LogKey{"settings.not-written"},
             "cannot write settings file %s: it could not be read, so it is not replaced", path.c_str());
        return false;
    }
    const std::string folder = FileUtils::instance().writablePath();
    std::string error;
    if (notUnderstood_) {
        const std::string copyPath = folder + kDamagedCopyName;
        if (!writeFileAtomically(copyPath, *notUnderstood_, &error)) {
            logf(LogLevel::Error, kTag, LogKey{"settings.not-written"},
                 "cannot write settings file %s: no copy of the damaged one could be kept (%s)", path.c_str(),
                 error.c_str());
            return false;
        }
        logf(LogLevel::Info, kTag, LogKey{"settings.damaged-kept"}, "the damaged settings file is kept as %s",
             copyPath.c_str());
        notUnderstood_.reset();
    }

    Json values = Json::object();
    for (const auto& [key, value] : values_) {
        if (auto* b = std::get_if<bool>(&value))
            values[key] = {{"bool", *b}};
        else if (auto* i = std::get_if<int>(&value))
            values[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&value))
            values[key] = {{"float", std::isfinite(*f) ? double(*f) : 0.0}};
    }
    Json doc = {{"format", 1}, {"values", values}};
    const std::string contents = doc.dump(1) + "\n";
    if (!writeFileAtomically(path, contents, &error)) {
        logf(LogLevel::Error, kTag, LogKey{"settings.not-written"}, "cannot write settings file %s: %s",
             path.c_str(), error.c_str());
        return false;
    }
    // The same contents once more, as the copy to fall back on if the file is ever damaged.
    if (!writeFileAtomically(folder + kBackupName, contents, &error))
        logf(LogLevel::Warning, kTag, "cannot write the settings backup %s%s: %s", folder.c_str(),
             kBackupName, error.c_str());
    return true;
}

void Settings::setFlushListener(std::function<void()> listener) {
    flushListener() = std::move(listener);
}

} // namespace eng
