// The game language at launch: the player's stored pick wins, otherwise the device's two-letter
// code, exactly matched; the host is told the number.
#include "AppDelegate.h"
#include "GameHarness.h"
#include "GameState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

using eng::Settings;
using testing_support::GameTest;

namespace {

// An empty storedPick means the player never chose a language, so neither setting is written and
// the device code decides.
struct LanguageCase {
    const char* deviceCode;
    std::optional<int> storedPick; // "IsLocalAppLanguage" true with this "MyMultiLanguageID"
    int expected;
};

class LaunchLanguage : public GameTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LaunchLanguage, IsChosenAndToldToTheHost) {
    const LanguageCase& c = GetParam();
    // The flag and the number are stored together, since a number without the flag is ignored. The
    // flush puts them on disk, where the relaunched game reads them.
    if (c.storedPick) {
        Settings::instance().setBool(kIsLocalAppLanguageKey, true);
        Settings::instance().setInt(kMyMultiLanguageIDKey, *c.storedPick);
        Settings::instance().flush();
    }
    game().setDeviceLanguage(c.deviceCode);
    game().relaunch(); // a process that finds the stored pick on disk
    EXPECT_EQ(gameState.LanguageID, c.expected);
    const auto calls = game().host().calls();
    // The first count demands one call with the right number, the second one call with whatever
    // number. Together they rule out a wrong language being sent before or after the right one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "call_multilang:" + std::to_string(c.expected)), 1);
    EXPECT_EQ(game().host().count("call_multilang"), 1);
}

// Codes in the table map to 0 through 9, and 10 is the answer for everything else, including
// English, upper case, region suffixes and an empty code. A stored pick from 0 to 10 wins over the
// device, so "ja" with pick 10 stays 10, while 42 and -1 are ignored and "de" gives 2.
INSTANTIATE_TEST_SUITE_P(
    Codes, LaunchLanguage,
    ::testing::Values(LanguageCase{"zh", {}, 0}, LanguageCase{"fr", {}, 1}, LanguageCase{"de", {}, 2},
                      LanguageCase{"es", {}, 3}, LanguageCase{"ru", {}, 4}, LanguageCase{"ko", {}, 5},
                      LanguageCase{"ja", {}, 6}, LanguageCase{"nl", {}, 7}, LanguageCase{"ar", {}, 8},
                      LanguageCase{"hi", {}, 9}, LanguageCase{"en", {}, 10}, LanguageCase{"pt", {}, 10},
                      LanguageCase{"FR", {}, 10}, LanguageCase{"fr-CA", {}, 10},
                      LanguageCase{"fr_FR", {}, 10}, LanguageCase{"", {}, 10}, LanguageCase{"fr", 6, 6},
                      LanguageCase{"pt", 0, 0}, LanguageCase{"ja", 10, 10},
                      // A pick outside the table can only come from a damaged file: follow the device.
                      LanguageCase{"de", 42, 2}, LanguageCase{"de", -1, 2}),
    [](const auto& testCase) {
        // Builds names such as "Device_fr_Pick6". The empty device code is spelled "none" so that
        // its test has a readable name.
        std::string name =
            std::string("Device_") + (*testCase.param.deviceCode ? testCase.param.deviceCode : "none");
        if (testCase.param.storedPick)
            name += "_Pick" + (*testCase.param.storedPick < 0 ? std::string("Negative")
                                                              : std::to_string(*testCase.param.storedPick));
        // GoogleTest accepts only letters, digits and underscores here, so "fr-CA" becomes
        // "Device_fr_CA". The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The number 6 alone must not count as a choice: with the flag unset, the device's "fr" gives 1.
TEST_F(GameTest, StoredIdWithoutThePickFlagIsNotUsed) {
    Settings::instance().setInt(kMyMultiLanguageIDKey, 6);
    Settings::instance().flush();
    game().setDeviceLanguage("fr");
    game().relaunch();
    EXPECT_EQ(gameState.LanguageID, 1);
}

// The pick changes the language in use, not the device lookup: the game runs in 6 while
// getCurrentLanguageID still answers 1 for "fr".
TEST_F(GameTest, DeviceLookupFollowsTheDeviceAfterAPick) {
    Settings::instance().setBool(kIsLocalAppLanguageKey, true);
    Settings::instance().setInt(kMyMultiLanguageIDKey, 6);
    game().setDeviceLanguage("fr");
    game().launch();
    EXPECT_EQ(gameState.LanguageID, 6);
    EXPECT_EQ(AppDelegate::instance()->getCurrentLanguageID(), 1);
}

} // namespace
