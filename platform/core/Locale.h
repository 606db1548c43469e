// A device's language as the game wants it, from the locale names hosts report.
#pragma once

#include <string>

namespace hostcore {

// The device language of a locale such as "pt_BR.UTF-8", "de-AT" or "fr": its two-letter
// language in lower case, or empty when it has none (the "C" and "POSIX" locales, a code that is
// not two letters).
std::string languageOfLocale(const std::string& locale);

} // namespace hostcore
