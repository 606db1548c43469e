#include "Language.h"

#include "GameState.h"

#include "engine/Log.h"
#include "engine/Settings.h"

#include <array>
#include <utility>

namespace {
std::string& storedDeviceCode() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static std::string& code = *new std::string();
    return code;
}

// English has no row: languageForDeviceCode falls back to it, so "en" gives 10 that way, and
// knownDeviceCodes appends it by hand.
constexpr std::array<std::pair<std::string_view, int>, 10> kDeviceCodes{{
    {"zh", kLanguageChineseSimplified},
    {"fr", kLanguageFrench},
    {"de", kLanguageGerman},
    {"es", kLanguageSpanish},
    {"ru", kLanguageRussian},
    {"ko", kLanguageKorean},
    {"ja", kLanguageJapanese},
    {"nl", kLanguageDutch},
    {"ar", kLanguageArabic},
    {"hi", kLanguageHindi},
}};
} // namespace

void setDeviceLanguageCode(std::string code) {
    storedDeviceCode() = std::move(code);
}
const std::string& deviceLanguageCode() {
    return storedDeviceCode();
}

int languageForDeviceCode(std::string_view code) {
    for (const auto& [known, id] : kDeviceCodes)
        if (code == known) return id;
    return kLanguageEnglish;
}

std::vector<std::string> knownDeviceCodes() {
    std::vector<std::string> codes;
    for (const auto& [known, id] : kDeviceCodes)
        codes.emplace_back(known);
    codes.emplace_back("en");
    return codes;
}

int chooseGameLanguage() {
    eng::Settings& settings = eng::Settings::instance();
    int id = languageForDeviceCode(deviceLanguageCode());
    // Id 0 is a real language, so this flag, not the number, tells whether a pick exists.
    if (settings.getBool(kIsLocalAppLanguageKey)) {
        const int picked = settings.getInt(kMyMultiLanguageIDKey);
        // Only the language popup writes the pick, so a value outside the table means a damaged
        // file: follow the device rather than show no title at all.
        if (picked >= 0 && picked < kLanguageCount)
            id = picked;
        else
            eng::logf(eng::LogLevel::Warning, "Language", "Stored language %d is unknown; using the device's",
                      picked);
    }
    gameState.LanguageID = id;
    return id;
}
