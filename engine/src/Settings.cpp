#include "engine/Settings.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {

// The file is a JSON object of typed values: {"format": 1, "values": {"key": {"int": 3}, ...}}.

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

void Settings::reset() {
    instance() = Settings();
}

std::string Settings::filePath() const {
    return FileUtils::instance().writablePath() + kFileName;
}

void Settings::load() {
    if (loaded_) return;
    loaded_ = true;
    values_.clear();
    std::ifstream in(filePath(), std::ios::binary);
    if (!in) return; // no file yet: every key reads as its default
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        nlohmann::json doc = nlohmann::json::parse(buffer.str());
        const nlohmann::json& values = doc.at("values");
        if (!values.is_object()) throw std::runtime_error("values is not an object");
        std::map<std::string, Value> parsed;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const nlohmann::json& v = it.value();
            if (v.contains("bool") && v["bool"].is_boolean())
                parsed[it.key()] = v["bool"].get<bool>();
            else if (v.contains("int") && v["int"].is_number_integer())
                parsed[it.key()] = v["int"].get<int>();
            else if (v.contains("float") && v["float"].is_number())
                parsed[it.key()] = v["float"].get<float>();
            else
                throw std::runtime_error("bad value for key " + it.key());
        }
        values_ = std::move(parsed);
    } catch (const std::exception& e) {
        logf(LogLevel::Warning, "settings", "settings file %s is damaged (%s); using defaults",
             filePath().c_str(), e.what());
        values_.clear();
    }
}

bool Settings::getBool(const std::string& key, bool fallback) {
    load();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    if (auto* i = std::get_if<int>(&it->second)) return *i != 0;
    return fallback;
}

int Settings::getInt(const std::string& key, int fallback) {
    load();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    return fallback;
}

float Settings::getFloat(const std::string& key, float fallback) {
    load();
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return float(*i);
    return fallback;
}

void Settings::setBool(const std::string& key, bool value) {
    load();
    values_[key] = value;
}

void Settings::setInt(const std::string& key, int value) {
    load();
    values_[key] = value;
}

void Settings::setFloat(const std::string& key, float value) {
    load();
    values_[key] = value;
}

bool Settings::hasKey(const std::string& key) {
    load();
    return values_.count(key) != 0;
}

bool Settings::flush() {
    load();
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (auto* b = std::get_if<bool>(&value))
            values[key] = {{"bool", *b}};
        else if (auto* i = std::get_if<int>(&value))
            values[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&value))
            values[key] = {{"float", std::isfinite(*f) ? double(*f) : 0.0}};
    }
    nlohmann::json doc = {{"format", 1}, {"values", values}};
    std::string error;
    if (!writeFileAtomically(filePath(), doc.dump(1) + "\n", &error)) {
        logf(LogLevel::Error, "settings", "cannot write settings file %s: %s", filePath().c_str(),
             error.c_str());
        return false;
    }
    return true;
}

} // namespace eng
