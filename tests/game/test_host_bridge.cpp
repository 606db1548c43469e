// The host-bridge facades: each game call reaches the host method it names, with its argument as
// text; with no host installed every call is logged and skipped.
#include "GameHarness.h"
#include "GoogleAnalytics.h"
#include "demoClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using testing_support::GameTest;

namespace {

// One row per facade function. The name becomes the test's suffix, so it must be unique and made
// of letters and digits.
struct FacadeCase {
    const char* name;
    std::function<void()> call;
    const char* hostCall; // as RecordingHostBridge::calls() writes it
};

// An argument follows the method name after a colon, as text: language 8 is expected as
// "call_multilang:8". Calls without an argument are the bare method name.
const FacadeCase kFacades[] = {
    {"ShowMore", [] { demoClass::NYMPromotion_ShowMoreButton(); }, "showMore"},
    {"HideMore", [] { demoClass::NYMPromotion_HideMoreButton(); }, "hideMore"},
    {"PopupOnTitle", [] { demoClass::NYMPromotion_ShowHomeScreenPopup(true); }, "mainScreenTrue"},
    {"PopupElsewhere", [] { demoClass::NYMPromotion_ShowHomeScreenPopup(false); }, "mainScreenFalse"},
    {"Language", [] { demoClass::My_LanguageCodeIs(8); }, "call_multilang:8"},
    {"FullScreenAd", [] { demoClass::ShowFullScreenAd(); }, "showInterstitialAd"},
    {"Share", [] { demoClass::Open_Share_Sheet(); }, "SaveImageAndroidJNI:Image_Save.png"},
    {"TitleBackKey", [] { demoClass::getInstance(); }, "getInstance"},
    {"Tracker", [] { GoogleAnalytics::setTrackerWithTrackingId("UA-1-2"); },
     "setTrackerWithTrackingId:UA-1-2"},
    {"Screen", [] { GoogleAnalytics::sendScreen("Pawvella_levelScreen"); },
     "sendScreen:Pawvella_levelScreen"},
};

class Facade : public GameTest, public ::testing::WithParamInterface<FacadeCase> {};

TEST_P(Facade, ReachesItsHostMethod) {
    game().launch();
    // The launch makes host calls of its own. Once they are dropped, comparing with a one-element
    // list proves both that the right call was made and that nothing else was.
    game().host().clear();
    GetParam().call();
    EXPECT_EQ(game().host().calls(), std::vector<std::string>{GetParam().hostCall});
}

TEST_P(Facade, WithoutAHostIsLoggedAndSkipped) {
    game().launch();
    // Removed only after the launch, so the launch's own calls still find a host and the call
    // under test is the one that does not.
    installHostBridge(nullptr);
    const size_t linesBefore = game().logLines().size();
    GetParam().call();
    // Exactly one new line means that back() below is the line this call logged.
    ASSERT_EQ(game().logLines().size(), linesBefore + 1);
    const eng::LogLine& line = game().logLines().back();
    EXPECT_EQ(line.level, eng::LogLevel::Debug);
    // Cuts the argument off: "call_multilang:8" has its colon at index 14 and gives
    // "call_multilang". Without a colon find returns npos and substr keeps the whole text, as for
    // "showMore".
    const std::string method =
        std::string(GetParam().hostCall).substr(0, std::string(GetParam().hostCall).find(':'));
    EXPECT_NE(line.message.find(method), std::string::npos) << line.message;
}

INSTANTIATE_TEST_SUITE_P(Calls, Facade, ::testing::ValuesIn(kFacades),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
