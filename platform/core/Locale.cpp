/*
 * Reduces a locale name to a lowercase two-letter language, or an empty string.
 */
#include "Locale.h"

#include <cctype>

namespace hostcore {

std::string languageOfLocale(const std::string& locale) {
    // "pt_BR.UTF-8" becomes "pt"; without a separator the whole string stays.
    std::string language = locale.substr(0, locale.find_first_of("_-.@"));
    if (language.size() != 2) return {};
    for (char& c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return language;
}

} // namespace hostcore
