// Every screen pinned by a reference picture: the game is played through real taps and drags
// (fixed random seed, 1/60 s frames, so each picture is the same on every run), the running scene
// is drawn headless on SDL's software renderer at the window's size, and the picture is compared
// with its reference (ReferencePicture.h says how, and with what tolerance).
//
// Pinned: every milestone of the autoplay (splash to the title after phase 4), the title with its
// settings panel out, the language popup in portrait and landscape, the chooser of each of the
// thirteen item categories open over its phase, and the dressed kitten, on its visit and the
// next; at 768 × 1024, and a few of them at 1080 × 1920.
#include "ReferencePicture.h"

#include "Autoplay.h"
#include "CommonPopup.h"
#include "GameHarness.h"
#include "GameState.h"
#include "HarnessFrameDriver.h"
#include "Phase2Class.h"
#include "Phase3Class.h"
#include "Phase4Class.h"
#include "levelScreen.h"
#include "mainScreen_nail.h"

#include "engine/Engine.h"
#include "engine/SdlRenderer.h"
#include "engine/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::Vec2;
using pictures::Picture;
using testing_support::GameHarness;

// Plays the game through the harness and takes the pictures of one case.
class Player {
public:
    Player(GameHarness& game, int width, int height) : game_(game), width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    std::string sizeFolder() const { return std::to_string(width_) + "x" + std::to_string(height_); }

    // A fresh install on a window of this size, launched as a host launches it.
    void launch() { game_.launch(float(width_), float(height_)); }
    // A device on which every phase was finished before: all four level buttons react.
    void launchWithEveryPhaseUnlocked() {
        eng::Settings::instance().setInt(kCompletlevelKey, 3);
        launch();
    }

    void wait(double seconds) { game_.advance(seconds); }
    void tap(Vec2 point) { game_.tap(point); }
    void tapOn(const eng::Node* node) { tap(centreOf(node)); }

    template <class Screen> Screen* waitFor(double seconds = 2.0) {
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            if (Screen* found = game_.screen<Screen>()) return found;
            game_.frame();
        }
        return game_.screen<Screen>();
    }

    // The running scene drawn off-screen at the window's size on SDL's software renderer, as the
    // share button and the autoplay's screenshots draw it when no other renderer is installed.
    Picture draw() {
        if (!renderer_) renderer_ = eng::SdlRenderer::createHeadless(width_, height_);
        if (!renderer_) {
            ADD_FAILURE() << "no software renderer";
            return {};
        }
        std::string error;
        const eng::RgbaImage image =
            renderer_->renderNodeOffscreen(game_.runningScene(), width_, height_, {0, 0, 0, 1}, &error);
        if (image.empty()) ADD_FAILURE() << "cannot draw the screen: " << error;
        return {image.width, image.height, image.toRgb()};
    }
    void expectPicture(const std::string& state) {
        EXPECT_TRUE(pictures::matchesReference(sizeFolder() + "/" + state + ".png", draw()));
    }

    static Vec2 centreOf(const eng::Node* node) {
        const eng::Rect box = node->getParent()->nodeToWorldTransform().applyToRect(node->getBoundingBox());
        return {box.midX(), box.midY()};
    }

    GameHarness& game() { return game_; }

private:
    GameHarness& game_;
    int width_, height_;
    std::unique_ptr<eng::SdlRenderer> renderer_; // kept, so each picture is uploaded once
};

bool hasAssetPack() {
    return fs::is_directory(testing_support::resourceDir());
}

// ---- Through the title and the level screen

mainScreen_nail* reachTitle(Player& play) {
    play.wait(1.0); // the splash
    auto* title = play.waitFor<mainScreen_nail>();
    play.wait(1.6); // the title flies in; touches count after 0.5 s
    return title;
}

// The title tests its buttons 44 pixels below the finger.
void tapTitleButton(Player& play, const eng::Node* button) {
    play.tap(Player::centreOf(button) + Vec2(0, 44));
}

template <class Phase> Phase* reachPhase(Player& play, int level) {
    mainScreen_nail* title = reachTitle(play);
    if (!title) return nullptr;
    tapTitleButton(play, title->playButton);
    auto* levels = play.waitFor<levelScreen>();
    if (!levels) return nullptr;
    play.wait(1.5); // the level buttons fly in
    play.tapOn(levels->levelButtons[size_t(level - 1)]);
    Phase* phase = play.waitFor<Phase>();
    play.wait(2.0); // the tool bar slides in
    return phase;
}

// ---- The cases

mainScreen_nail* titleWithItsPanelOut(Player& play) {
    play.launch();
    mainScreen_nail* title = reachTitle(play);
    if (!title) return nullptr;
    play.tapOn(title->settingItem);
    play.wait(1.5);
    return title->isPanelOpen ? title : nullptr;
}

void titleWithThePanelOut(Player& play) {
    ASSERT_NE(titleWithItsPanelOut(play), nullptr);
    play.expectPicture("title-panel-out");
}

void languagePopup(Player& play) {
    play.launch();
    mainScreen_nail* title = reachTitle(play);
    ASSERT_NE(title, nullptr);
    tapTitleButton(play, title->languageButton);
    play.wait(1.5);
    ASSERT_EQ(gameState.var_multi_lang, 1);
    play.expectPicture(play.width() > play.height() ? "language-popup-landscape" : "language-popup");
}

// Opens each chooser of a phase from its button, takes its picture at full size and closes it.
struct ChooserButton {
    size_t button;
    const char* state;
};

template <class Phase>
void everyChooserOf(Player& play, int level, const std::vector<ChooserButton>& buttons,
                    CommonPopup* Phase::*prepared = nullptr) {
    play.launchWithEveryPhaseUnlocked();
    Phase* phase = reachPhase<Phase>(play, level);
    ASSERT_NE(phase, nullptr);
    for (const ChooserButton& b : buttons) {
        CommonPopup* chooser = prepared ? phase->*prepared : gameState.common_Popup;
        ASSERT_NE(chooser, nullptr) << b.state;
        play.tapOn(phase->toolButtons[b.button]);
        play.wait(1.5); // grows after 1.0 s, for 0.3 s
        play.expectPicture(b.state);
        play.tapOn(chooser->closeItem);
        play.wait(1.0);
    }
}

void phase2Choosers(Player& play) {
    everyChooserOf<Phase2Class>(play, 2,
                                {{1, "phase2-chooser-shape"},
                                 {2, "phase2-chooser-colour"},
                                 {3, "phase2-chooser-pattern"},
                                 {4, "phase2-chooser-half-nail"}},
                                &Phase2Class::chooser);
}

void phase3Choosers(Player& play) {
    everyChooserOf<Phase3Class>(play, 3,
                                {{0, "phase3-chooser-nail-art"},
                                 {1, "phase3-chooser-nail-tattoo"},
                                 {2, "phase3-chooser-anklet"},
                                 {3, "phase3-chooser-leg-tattoo"}},
                                &Phase3Class::chooser);
}

void phase4Choosers(Player& play) {
    everyChooserOf<Phase4Class>(play, 4,
                                {{0, "phase4-chooser-dress"},
                                 {1, "phase4-chooser-cap"},
                                 {2, "phase4-chooser-glasses"},
                                 {3, "phase4-chooser-necklace"},
                                 {4, "phase4-chooser-shoes"}});
}

// One item of every category on the kitten, then the next visit, which builds the kitten anew
// from what she wears.
void dressedKitten(Player& play) {
    play.launchWithEveryPhaseUnlocked();
    auto* room = reachPhase<Phase4Class>(play, 4);
    ASSERT_NE(room, nullptr);
    const ChooserCategory categories[] = {ChooserCategory::DressScreen, ChooserCategory::CapScreen,
                                          ChooserCategory::GlassScreen, ChooserCategory::BeltScreen,
                                          ChooserCategory::ShoesScreen};
    const int items[] = {7, 9, 2, 5, 6};
    for (size_t category = 0; category < 5; ++category) {
        CommonPopup* chooser = gameState.common_Popup;
        ASSERT_NE(chooser, nullptr);
        play.tapOn(room->toolButtons[category]);
        play.wait(1.5);
        const auto& buttons = chooser->itemButtons[size_t(categories[category])];
        ASSERT_GT(buttons.size(), size_t(items[category]));
        play.tapOn(buttons[size_t(items[category])]);
        play.wait(1.5);
    }
    play.wait(1.0);
    play.expectPicture("phase4-dressed-kitten");

    play.tapOn(room->levelItem);
    auto* levels = play.waitFor<levelScreen>();
    ASSERT_NE(levels, nullptr);
    play.wait(1.5);
    play.tapOn(levels->levelButtons[3]);
    ASSERT_NE(play.waitFor<Phase4Class>(), nullptr);
    play.wait(2.0);
    play.expectPicture("phase4-dressed-kitten-next-visit");
}

// ---- The autoplay's milestones

// Plays the whole game with the autoplay, which saves a picture at every milestone
// ("07-phase1-soap.png"), and compares those named in `pinned` (all of them when it is empty).
void autoplayMilestones(Player& play, const std::vector<std::string>& pinned) {
    play.launch();
    // With no renderer installed the autoplay's pictures are drawn on the software renderer too.
    ASSERT_EQ(eng::Director::instance().renderer(), nullptr);
    const std::string folder = play.game().writableDir() + "/milestones";
    testing_support::HarnessFrameDriver driver(play.game());
    std::string said;
    autoplay::Options options;
    options.screenshotDir = folder;
    options.say = [&](const std::string& line) { said += line + "\n"; };
    const autoplay::Result result = autoplay::playWholeGame(driver, options);
    ASSERT_TRUE(result.ok) << result.failure << "\n" << said;

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> compared;
    for (const fs::path& file : files) {
        const std::string stem = file.stem().string();
        const std::string milestone = stem.substr(stem.find('-') + 1); // without its number
        if (!pinned.empty() && std::find(pinned.begin(), pinned.end(), milestone) == pinned.end()) continue;
        Picture picture;
        std::string error;
        ASSERT_TRUE(pictures::readPng(file.string(), picture, &error)) << file << ": " << error;
        EXPECT_TRUE(
            pictures::matchesReference(play.sizeFolder() + "/autoplay-" + milestone + ".png", picture));
        compared.push_back(milestone);
    }
    if (pinned.empty())
        EXPECT_EQ(int(compared.size()), result.milestones) << said;
    else
        EXPECT_EQ(compared.size(), pinned.size()) << "a pinned milestone has no picture:\n" << said;
}

// ---- The table

struct ScreenCase {
    const char* name;
    int width, height;
    void (*play)(Player&);
};

// How GoogleTest names a case in its messages.
void PrintTo(const ScreenCase& screen, std::ostream* out) {
    *out << screen.name << " at " << screen.width << " x " << screen.height;
}

void everyMilestone(Player& play) {
    autoplayMilestones(play, {});
}
void someMilestones(Player& play) {
    autoplayMilestones(play,
                       {"splash", "title", "level-screen", "phase1", "phase2-colour", "phase4-dressed"});
}

const ScreenCase kScreens[] = {
    {"AutoplayMilestones", 768, 1024, everyMilestone},
    {"AutoplayMilestones", 1080, 1920, someMilestones},
    {"TitleWithThePanelOut", 768, 1024, titleWithThePanelOut},
    {"TitleWithThePanelOut", 1080, 1920, titleWithThePanelOut},
    {"LanguagePopupPortrait", 768, 1024, languagePopup},
    {"LanguagePopupPortrait", 1080, 1920, languagePopup},
    {"LanguagePopupLandscape", 1024, 768, languagePopup},
    {"Phase2ChoosersOpen", 768, 1024, phase2Choosers},
    {"Phase3ChoosersOpen", 768, 1024, phase3Choosers},
    {"Phase4ChoosersOpen", 768, 1024, phase4Choosers},
    {"DressedKitten", 768, 1024, dressedKitten},
    {"DressedKitten", 1080, 1920, dressedKitten},
};

class ScreenPictures : public testing_support::GameTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenPictures, MatchTheirReferences) {
    if (!hasAssetPack()) GTEST_SKIP() << "no asset pack in " << testing_support::resourceDir();
    Player play(game(), GetParam().width, GetParam().height);
    GetParam().play(play);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScreenPictures, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& screen) {
                             return std::string(screen.param.name) + "_" +
                                    std::to_string(screen.param.width) + "x" +
                                    std::to_string(screen.param.height);
                         });

// ---- The tolerance catches what it is there for

// The title drawn wrong in three ways a layout fault could draw it: each must fail against the
// title's reference, which the same screen drawn right matches.
struct Misdrawing {
    const char* name;
    void (*misdraw)(mainScreen_nail*);
};

const Misdrawing kMisdrawnTitles[] = {
    {"PlayButtonOnePixelRight",
     [](mainScreen_nail* title) {
         title->playButton->setPosition(title->playButton->getPosition() + Vec2(1, 0));
     }},
    {"TitlePictureAtZOrderZero",
     [](mainScreen_nail* title) {
         // As if it had been added at 0: the leaves, added after it at 0 too, are drawn over it.
         title->reorderChild(title->titlePicture, 0);
         const std::vector<eng::Node*> children = title->getChildren();
         for (eng::Node* child : children)
             if (auto* sprite = dynamic_cast<eng::Sprite*>(child);
                 sprite && sprite->getTexture() &&
                 sprite->getTexture()->name().find("leaf") != std::string::npos)
                 title->reorderChild(sprite, 0);
     }},
    {"KittenAtThreeTenthsInPlaceOfTwo",
     [](mainScreen_nail* title) {
         const eng::Size window = eng::Director::instance().getWinSize();
         title->kitten->setScale(window.width / 768 * 0.3f, window.height / 1024 * 0.3f);
     }},
};

class MisdrawnTitle : public testing_support::GameTest, public ::testing::WithParamInterface<Misdrawing> {};

void PrintTo(const Misdrawing& misdrawing, std::ostream* out) {
    *out << misdrawing.name;
}

TEST_P(MisdrawnTitle, DiffersFromTheReference) {
    if (!hasAssetPack()) GTEST_SKIP() << "no asset pack in " << testing_support::resourceDir();
    if (pictures::updatingReferences()) GTEST_SKIP() << "the references are being made anew";
    Player play(game(), 768, 1024);
    mainScreen_nail* title = titleWithItsPanelOut(play);
    ASSERT_NE(title, nullptr);
    const std::string reference = play.sizeFolder() + "/title-panel-out.png";
    const std::string output = play.sizeFolder() + "/misdrawn-" + GetParam().name + ".png";
    ASSERT_TRUE(pictures::compareWithReference(reference, play.draw(), output));

    GetParam().misdraw(title);
    const ::testing::AssertionResult result = pictures::compareWithReference(reference, play.draw(), output);
    ASSERT_FALSE(result);
    // The failure names the picture drawn now and the difference picture, and both are there.
    const std::string message = result.message();
    for (const char* suffix : {".new.png", ".difference.png"}) {
        const std::string path = std::string(PAWVELLA_PICTURE_OUTPUT) + "/" + play.sizeFolder() +
                                 "/misdrawn-" + GetParam().name + suffix;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        Picture written;
        EXPECT_TRUE(pictures::readPng(path, written)) << path;
        fs::remove(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MisdrawnTitle, ::testing::ValuesIn(kMisdrawnTitles),
                         [](const ::testing::TestParamInfo<Misdrawing>& misdrawing) {
                             return std::string(misdrawing.param.name);
                         });

} // namespace
