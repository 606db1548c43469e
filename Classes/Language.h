// The game's eleven languages. Inside the game the language only picks the title picture; the host
// is told the number so it can localise what it shows itself. Until the player picks a language in
// the language popup the game follows the device; after that the stored pick wins for good.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum GameLanguage : int {
    kLanguageChineseSimplified = 0,
    kLanguageFrench = 1,
    kLanguageGerman = 2,
    kLanguageSpanish = 3,
    kLanguageRussian = 4,
    kLanguageKorean = 5,
    kLanguageJapanese = 6,
    kLanguageDutch = 7,
    kLanguageArabic = 8,
    kLanguageHindi = 9,
    kLanguageEnglish = 10,
};
inline constexpr int kLanguageCount = 11;

// The two-letter lower-case code of the device language, as the host reports it (empty if it
// reported none). It belongs to the device, so it outlives a game shutdown.
void setDeviceLanguageCode(std::string code);
const std::string& deviceLanguageCode();

// The game language of a device code: exact two-letter matches only ("fr" is French, "FR" and
// "fr-CA" are not); anything else is English.
int languageForDeviceCode(std::string_view code);
// Every device code the game has a language for, "en" included.
std::vector<std::string> knownDeviceCodes();

// The language the game should use now: the player's stored pick if there is one, otherwise the
// device's. Sets gameState.LanguageID and returns it; telling the host is the caller's business.
int chooseGameLanguage();
