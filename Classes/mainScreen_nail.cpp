// mainScreen_nail: the title screen and its fold-out settings panel.
#include "mainScreen_nail.h"

#include "GameState.h"
#include "GoogleAnalytics.h"
#include "Language.h"
#include "LanguageSelection.h"
#include "Layout.h"
#include "SceneOf.h"
#include "demoClass.h"
#include "levelScreen.h"

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderTexture.h"
#include "engine/SkeletonAnimation.h"

using eng::Vec2;

namespace {
// The title buttons are hit-tested a little below where the finger lands: the touch is lowered
// by this many window pixels (not scaled).
constexpr float kTouchOffsetPixels = 44.0f;
constexpr int kPopupZOrder = 10000;
// Above the title picture (5) and the kitten (1), but below the language popup, which has to cover
// the panel.
constexpr int kPanelZOrder = 100;
constexpr float kPanelGapPixels = 15.0f; // between the unfolded buttons, not scaled
} // namespace

// ---- Construction

eng::Scene* mainScreen_nail::scene() {
    return sceneOf<mainScreen_nail>();
}

// Each row is a short script: the first animation plays once, then the second loops. Through the
// table a row starts with the animation the row before it ends on. playRandomExpression picks a
// row with a three-bit mask, so the table must keep exactly eight rows or that mask must change
// with it.
const std::array<mainScreen_nail::Expression, 8> mainScreen_nail::kExpressions = {{
    {"idle2_Happy_eye_blink", "idle"},
    {"idle", "Leftside_Look"},
    {"Leftside_Look", "Leftside_Look_Happy"},
    {"Leftside_Look_Happy", "Rightside_Look"},
    {"Rightside_Look", "Rightside_Look_Happy"},
    {"Rightside_Look_Happy", "idle2_Happy"},
    {"idle2_Happy", "idle2_eye_blink"},
    {"idle2_eye_blink", "idle_Happy_eye_blink"},
}};

// The array position is the language id, so the order must not change: 1 gives French.png and 9
// gives Hindi.png. English has no row; 10, a negative id and anything larger fall through to it.
std::string mainScreen_nail::titlePictureFor(int languageId) {
    static const char* const kPictures[] = {
        "Chinese(Simplified).png",
        "French.png",
        "German.png",
        "Spanish.png",
        "Russian.png",
        "Korean.png",
        "Japanese.png",
        "Dutch.png",
        "Arabic.png",
        "Hindi.png",
    };
    if (languageId >= 0 && languageId < int(std::size(kPictures))) return kPictures[languageId];
    return "English.png";
}

// Builds the title either as a new visit or at rest for a new window size. Resetting game
// progress, calling the host, starting music and dropping the pieces in belong to a new visit; a
// rebuild places the same nodes at their final points and leaves the game state alone apart from
// choosing the language again.
bool mainScreen_nail::init(Entrance entrance) {
    if (!eng::Layer::init()) return false;
    const Layout layout;
    GameState& g = gameState;
    const bool fresh = entrance == Entrance::Fresh;

    g.LanguageID = chooseGameLanguage();
    if (fresh) {
        demoClass::My_LanguageCodeIs(g.LanguageID);

        // A new visit to the title starts the paw-care phase over.
        g.Is_Main_Screen = true;
        // Not the player's own sound setting: that is isSoundOn, which toggleSound changes and a
        // new visit leaves alone.
        g.Is_Sound_On = true;
        g.Is_Tools_Completed_1 = g.Is_Tools_Completed_2 = g.Is_Tools_Completed_3 = false;
        g.Is_Tools_Completed_4 = g.Is_Tools_Completed_5 = false;
        g.Is_Plucker_State = g.Is_Plucker_State_1 = false;
        // The values 6, 0 and 0 are the ones levelScreen::init passes through unchanged, so these
        // three lines and the checks there must stay in agreement.
        g.Plucker_State_2 = 6;
        g.Plucker_State_3 = 0;
        g.Plucker_State_4 = 0;
        // Nails are numbered from 1 here, so element 0 of both arrays is left untouched.
        for (int nail = 1; nail <= 4; ++nail) {
            g.Nail_Art_Selected[nail] = 1;
            g.Half_Nail_Selected[nail] = 1;
        }

        demoClass::NYMPromotion_ShowMoreButton();
        demoClass::NYMPromotion_ShowHomeScreenPopup(true);
        GoogleAnalytics::sendScreen("Pawvella_mainScreen_nail");
        demoClass::NYMPromotion_ShowMoreButton();
    }

    setBackKeyEnabled(true);
    if (fresh) {
        // The music always runs; with sound off its volume is 0.
        eng::AudioEngine::instance().playBackgroundMusic("MAIN SCREEN.mp3", true);
        scheduleOnce([this](float) { title_SoundInit(); }, "title_SoundInit", 0.5f);
    }
    jingleLocked = false;
    // A fresh screen ignores touches until the touchEnable timer set below fires after 0.5 s. A
    // rebuilt screen has no such timer and would stay deaf if touches were not on from the start.
    setTouchEnabled(!fresh);

    eng::Sprite* background = eng::Sprite::create("bg_mainscreen.png");
    background->setPosition(layout.point(384, 512));
    background->setScale(layout.sx, layout.sy);
    addChild(background);

    eng::Sprite* cloud = eng::Sprite::create("cloud_mainscreen.png");
    cloud->setPosition(layout.point(156, 804));
    cloud->setScale(layout.sx, layout.sy);
    addChild(cloud);
    // The cloud drifts out to the left in 2.5 s, jumps to the right-hand side and drifts back in
    // 3.5 s. The first Place starts each 6 s round from the same point.
    cloud->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::Place::create(layout.point(156, 804)),
        eng::MoveTo::create(2.5, layout.point(-300, 804)),
        eng::Place::create(layout.point(1200, 804)),
        eng::MoveTo::create(3.5, layout.point(156, 804)),
    })));

    titlePicture = eng::Sprite::create(titlePictureFor(g.LanguageID));
    titlePicture->setScale(layout.sx, layout.sy);
    addChild(titlePicture, 5);
    if (fresh) {
        titlePicture->setPosition(layout.point(371, 2000));
        titlePicture->runAction(
            eng::EaseAction::create(eng::Sequence::create({eng::DelayTime::create(0.3),
                                                           eng::MoveTo::create(0.8, layout.point(371, 825))}),
                                    eng::Easing::BounceInOut));
        // The drop takes 0.3 + 0.8 = 1.1 s. The bobbing waits until 1.5 s because both move the
        // picture, and starting earlier would set two moves against each other.
        scheduleOnce([this](float) { title_action(); }, "title_action", 1.5f);
        scheduleOnce([this](float) { touchEnable(); }, "touchEnable", 0.5f);
    } else {
        titlePicture->setPosition(layout.point(371, 825));
        // The picture is already at its final point, so the bobbing can start at once.
        title_action();
    }

    const struct {
        const char* picture;
        Vec2 at;
        float swayDegrees;
    } leaves[] = {{"leaf1_mainscreen.png", {96, 900}, 10}, {"leaf-2_mainscreen.png", {684, 894}, -4}};
    for (const auto& leaf : leaves) {
        eng::Sprite* sprite = eng::Sprite::create(leaf.picture);
        sprite->setPosition(layout.point(leaf.at.x, leaf.at.y));
        sprite->setScale(layout.sx, layout.sy);
        addChild(sprite);
        sprite->runAction(eng::RepeatForever::create(eng::Sequence::create({
            eng::DelayTime::create(1.5),
            eng::RotateTo::create(1, leaf.swayDegrees),
            eng::RotateTo::create(1, 0),
        })));
    }

    kitten = addIdleKitten(this, {-40, 259});
    schedule([this](float) { character_RandomExpression(); }, "character_RandomExpression", 1.0f);

    playButton = eng::Sprite::create("play.png");
    addChild(playButton);
    if (fresh) {
        playButton->setPosition(layout.point(415, 2000));
        playButton->setScale(layout.sx, layout.sy);
        playButton->runAction(eng::EaseAction::create(eng::MoveTo::create(0.4, layout.point(415, 543)),
                                                      eng::Easing::BounceInOut));
    } else {
        playButton->setPosition(layout.point(415, 543));
        playButton->setScale(layout.S);
    }
    // Runs beside the drop, since one changes the scale and the other the position. The first
    // round also takes a fresh button from its separate x and y scales to the uniform one.
    playButton->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::DelayTime::create(0.6),
        eng::ScaleTo::create(0.9, layout.S * 1.1f),
        eng::ScaleTo::create(0.9, layout.S),
    })));

    // Created in advance and kept hidden, so that pressPlay only has to show it and restart it.
    playBurst = eng::ParticleSystem::create("pop.plist");
    playBurst->setPosition(layout.point(422, 544));
    playBurst->setScale(layout.sx, layout.sy);
    playBurst->setVisible(false);
    addChild(playBurst, 10000);

    languageButton = eng::Sprite::create("multy.png");
    languageButton->setScale(layout.sx, layout.sy);
    addChild(languageButton);
    if (fresh) {
        languageButton->setPosition(layout.point(361, -1500));
        languageButton->runAction(eng::EaseAction::create(eng::MoveTo::create(0.6, layout.point(361, 340)),
                                                          eng::Easing::BounceInOut));
    } else {
        languageButton->setPosition(layout.point(361, 340));
    }
    languageButton->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::DelayTime::create(4.5),
        eng::ScaleTo::create(0.2, layout.sx * 0.7f, layout.sy),
        eng::ScaleTo::create(0.2, layout.sx, layout.sy * 0.7f),
        eng::ScaleTo::create(0.2, layout.S),
    })));

    create_SettingPanel();
    return true;
}

// The screen may be rebuilt only when nothing would be lost. A rebuild always starts with the
// panel folded and no popup, so an open or moving panel, a visible popup or one still on its way
// rules it out. The panel items are read without a check, so init must have finished first.
bool mainScreen_nail::isAtRest() const {
    const GameState& g = gameState;
    const bool languagePopup = isScheduled("multi_language_scene_replace") ||
                               (g.var_multi_lang == 1 && LanguageSelection::isShownOn(this, g.lang1));
    // Only the sound and share buttons slide; the settings button stays where it is, so its
    // actions need not be counted.
    const bool panelMoving =
        soundItem->getNumberOfRunningActions() + shareItem->getNumberOfRunningActions() > 0;
    // The names must match those used when scheduling. title_SoundStop is among them because a
    // rebuild inside that second would forget that the jingle is locked.
    for (const char* pending :
         {"title_SoundInit", "touchEnable", "title_action", "title_SoundStop", "goTolevelScreen"})
        if (isScheduled(pending)) return false;
    return isTouchEnabled() && !isPanelOpen && !panelMoving && !languagePopup;
}

eng::Scene* mainScreen_nail::sceneAtRest() const {
    return sceneOf<mainScreen_nail>(Entrance::AtRest);
}

// ---- Timed operations

eng::SkeletonAnimation* mainScreen_nail::addIdleKitten(eng::Node* screen, eng::Vec2 authoredAt) {
    const Layout layout;
    eng::SkeletonAnimation* kitten = eng::SkeletonAnimation::create("tibbet.json", "tibbet.atlas", 1.0f);
    kitten->setScale(layout.sx * 0.2f, layout.sy * 0.2f);
    kitten->setSlotsToSetupPose();
    kitten->setTimeScale(1);
    kitten->setPosition(layout.point(authoredAt));
    // From here the screen owns the kitten. The pointer returned is for the caller's own use, and
    // both the title and the level screen get their kitten this way.
    screen->addChild(kitten, 1);
    kitten->setAnimation(0, "idle2_Happy_eye_blink", true);
    return kitten;
}

// Replaces whatever the kitten is doing with a random row of kExpressions. Both the title and the
// level screen call it once a second, so a looping second animation lasts only until the next
// call.
void mainScreen_nail::playRandomExpression(eng::SkeletonAnimation* target) {
    if (!target) return;
    const Expression& expression = kExpressions[gameRandom() & 7u];
    // The slots go back to their setup state so that nothing from the old expression stays on the
    // face. The tracks must be emptied before anything is added, or the new animations would queue
    // behind the one still looping.
    target->setSlotsToSetupPose();
    target->clearTracks();
    target->addAnimation(0, expression.first, false, 0);
    target->addAnimation(0, expression.thenLooping, true, 0);
}

void mainScreen_nail::character_RandomExpression() {
    playRandomExpression(kitten);
}

// Bobs the title between 825 and 840, one round taking 2.6 s. It assumes the picture already rests
// at 825, the point where init leaves it.
void mainScreen_nail::title_action() {
    const Layout layout;
    titlePicture->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::MoveTo::create(1.3, layout.point(371, 840)),
        eng::MoveTo::create(1.3, layout.point(371, 825)),
    })));
}

void mainScreen_nail::title_SoundInit() {
    eng::AudioEngine::instance().playEffect("pawvella.mp3");
}

void mainScreen_nail::title_SoundStop() {
    jingleLocked = false;
}

void mainScreen_nail::touchEnable() {
    setTouchEnabled(true);
}

void mainScreen_nail::goTolevelScreen() {
    eng::Director::instance().replaceScene(levelScreen::scene());
}

// Runs half a second after pressLanguage, which has already set var_multi_lang. In between there
// is a flag but no popup, which is why isAtRest and onBackKey also look for this call by its
// scheduled name.
void mainScreen_nail::multi_language_scene_replace() {
    LanguageSelection* popup = LanguageSelection::create();
    if (!popup) return;
    addChild(popup, kPopupZOrder);
    gameState.lang1 = popup;
}

// ---- Touch handling

void mainScreen_nail::onTouchesBegan(const eng::TouchSet& touches) {
    if (touches.empty()) return;
    touchPoint = touches.front()->getLocation();
    // A finger at height 500 is tested at 456. The result goes through a chain in which play comes
    // before language and language before the title, so overlapping pictures give a single
    // reaction.
    const Vec2 probe(touchPoint.x, touchPoint.y - kTouchOffsetPixels);
    if (playButton->getBoundingBox().containsPoint(probe)) {
        pressPlay();
    } else if (languageButton->getBoundingBox().containsPoint(probe)) {
        pressLanguage();
    } else if (titlePicture->getBoundingBox().containsPoint(probe)) {
        pressTitle();
    }
}

void mainScreen_nail::pressPlay() {
    clearChosenLook(); // a new game starts with a plain kitten
    playButton->stopAllActions();
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    audio.playEffect("Other button.mp3");
    audio.playEffect("particle 1.mp3");
    // Stops the bobbing and pulsing, so the pieces hold still behind the burst until the level
    // screen takes over.
    titlePicture->stopAllActions();
    languageButton->stopAllActions();
    playBurst->setVisible(true);
    // The system has existed since init, so it is restarted to make the burst begin at the moment
    // of the press.
    playBurst->resetSystem();
    scheduleOnce([this](float) { goTolevelScreen(); }, "goTolevelScreen", 0.01f);
}

void mainScreen_nail::pressLanguage() {
    const Layout layout;
    // Set at once rather than when the popup appears, so the back key can already cancel it during
    // the half second of waiting.
    gameState.var_multi_lang = 1;
    eng::AudioEngine::instance().playEffect("Other button.mp3");
    languageButton->runAction(eng::Sequence::create({
        eng::ScaleTo::create(0.2, layout.S * 0.9f),
        eng::ScaleTo::create(0.2, layout.S),
        eng::ScaleTo::create(0.2, layout.S * 0.9f),
        eng::ScaleTo::create(0.2, layout.S),
        eng::DelayTime::create(3),
    }));
    scheduleOnce([this](float) { multi_language_scene_replace(); }, "multi_language_scene_replace", 0.5f);
}

// Plays the jingle and shakes the title. Two timers overlap here: touches return after 0.8 s but
// the jingle stays locked for 1 s. A second tap at 0.9 s therefore shakes the picture without
// sound, and one at 1.1 s does both.
void mainScreen_nail::pressTitle() {
    if (!jingleLocked) {
        eng::AudioEngine::instance().playEffect("pawvella.mp3");
        scheduleOnce([this](float) { title_SoundStop(); }, "title_SoundStop", 1.0f);
        jingleLocked = true;
    }
    // Seven turns of 0.2 s with shrinking angles, 1.4 s in all; the last one returns to 0 so the
    // title ends up straight.
    titlePicture->runAction(eng::Sequence::create({
        eng::RotateTo::create(0.2, -10),
        eng::RotateTo::create(0.2, 10),
        eng::RotateTo::create(0.2, -5),
        eng::RotateTo::create(0.2, 5),
        eng::RotateTo::create(0.2, -3),
        eng::RotateTo::create(0.2, 3),
        eng::RotateTo::create(0.2, 0),
    }));
    setTouchEnabled(false);
    scheduleOnce([this](float) { touchEnable(); }, "touchEnable", 0.8f);
}

// With a language popup open or on its way, the key only cancels that and tells the host that the
// title is showing again. The flag alone is not proof of a popup, so the pending call or the shown
// popup is checked as well.
void mainScreen_nail::onBackKey() {
    GameState& g = gameState;
    const bool popupPending = isScheduled("multi_language_scene_replace");
    if (g.var_multi_lang == 1 && (popupPending || LanguageSelection::isShownOn(this, g.lang1))) {
        g.var_multi_lang = 0;
        // A popup still on its way (asked for, not yet shown) is not wanted any more either.
        unschedule("multi_language_scene_replace");
        LanguageSelection::removeFromOpener(this, g.lang1);
        g.lang1 = nullptr;
        demoClass::NYMPromotion_ShowHomeScreenPopup(true);
        return;
    }
    // Despite its name this returns nothing; it passes the back key on to the host.
    demoClass::getInstance();
}

// ---- Settings panel

void mainScreen_nail::create_SettingPanel() {
    const Layout layout;
    auto makeItem = [&](const char* picture, int tag) {
        eng::MenuItemImage* item = eng::MenuItemImage::create(
            picture, picture, [this](eng::MenuItem* sender) { ActionOnSettingPanel(sender); });
        item->setScale(layout.S);
        item->setTag(tag);
        // All three items start on one spot, so the folded ones lie hidden under the settings
        // button. closePanel sends them back to this same point, so the two places must change
        // together.
        item->setPosition(layout.point(60, 711));
        return item;
    };
    settingItem = makeItem("setting_btn.png", kSettingTag);
    soundItem = makeItem("sound-on.png", kSoundTag);
    shareItem = makeItem("share.png", kShareTag);

    // The settings button goes in last: it is drawn over the folded buttons, which are offered a
    // touch first but take it only while the panel is open and enabled.
    panelMenu = eng::Menu::create({soundItem, shareItem, settingItem});
    addChild(panelMenu, kPanelZOrder);
    panelMenu->setPosition(layout.point(0, 270));

    showSoundState();
    // The folded buttons must start disabled, or they would take the touches meant for the
    // settings button lying over them.
    DisabledPanel();
    isPanelOpen = false;
}

// The single callback of all three items, told apart by the tag makeItem gave them. An unknown tag
// does nothing.
void mainScreen_nail::ActionOnSettingPanel(eng::MenuItem* item) {
    switch (item->getTag()) {
    case kSettingTag:
        if (isPanelOpen)
            closePanel();
        else
            openPanel();
        break;
    case kSoundTag:
        toggleSound();
        break;
    case kShareTag:
        sharePicture();
        break;
    default:
        break;
    }
}

void mainScreen_nail::playPanelClick() {
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    // An id of 0 means no click has been played yet. Cutting off the previous click keeps quick
    // taps from piling up into several sounds at once.
    if (lastEffectId != 0) audio.stopEffect(lastEffectId);
    lastEffectId = audio.playEffect("Other button.mp3");
}

// Slides the two buttons out in 1 s and enables them by timer after that same second, so they
// cannot be pressed on the way. An earlier timer is dropped first, since it could enable them too
// soon.
void mainScreen_nail::openPanel() {
    const Layout layout;
    playPanelClick();
    isPanelOpen = true;
    DisabledPanel();
    unschedule("EnabledPanel");
    scheduleOnce([this](float) { EnabledPanel(); }, "EnabledPanel", 1.0f);

    const Vec2 home = settingItem->getPosition();
    int k = 1;
    for (eng::MenuItemImage* item : {soundItem, shareItem}) {
        // The panel may still be folding up; the old move has to go, or two moves would pull the
        // button in different directions.
        item->stopAllActions();
        for (eng::MenuItemImage* each : {settingItem, soundItem, shareItem})
            each->setScale(layout.S);
        const float width = item->getContentSize().width * layout.S;
        // The k-th button stands k steps to the right of the settings button, a step being its own
        // scaled width plus the gap. For buttons 90 pixels wide a step is 105, so they land 105
        // and 210 pixels away.
        const Vec2 out(home.x + float(k) * (width + kPanelGapPixels), home.y);
        item->runAction(eng::EaseAction::create(eng::MoveTo::create(1, out), eng::Easing::BackOut));
        ++k;
    }
}

void mainScreen_nail::closePanel() {
    const Layout layout;
    // Needed when the panel is closed within a second of opening: the pending timer would
    // otherwise enable the buttons after they are folded, and they would catch touches meant for
    // the settings button.
    unschedule("EnabledPanel");
    playPanelClick();
    isPanelOpen = false;
    for (eng::MenuItemImage* item : {soundItem, shareItem}) {
        item->stopAllActions();
        for (eng::MenuItemImage* each : {settingItem, soundItem, shareItem})
            each->setScale(layout.S);
        item->setEnabled(false);
        item->runAction(eng::MoveTo::create(1, layout.point(60, 711)));
    }
}

void mainScreen_nail::toggleSound() {
    playPanelClick(); // the switch clicks whatever the setting
    GameState& g = gameState;
    g.isSoundOn = !g.isSoundOn;
    // Only the volume changes. The music keeps running silently, so switching sound on again picks
    // it up without a restart.
    eng::AudioEngine::instance().setBackgroundMusicVolume(g.isSoundOn ? 1.0f : 0.0f);
    eng::Settings& settings = eng::Settings::instance();
    settings.setBool(kIsSoundOnKey, g.isSoundOn);
    // Written out at once, so the choice does not depend on a later save.
    settings.flush();
    showSoundState();
}

void mainScreen_nail::showSoundState() {
    const char* picture = gameState.isSoundOn ? "sound-on.png" : "sound-off.png";
    // Both pictures are exchanged, otherwise the button would show the old state while held down.
    soundItem->setNormalImage(picture);
    soundItem->setSelectedImage(picture);
}

void mainScreen_nail::sharePicture() {
    DisabledPanel();
    // The buttons rest for 2 s after each share request, including one turned down below. The
    // timer uses the same name as the one in openPanel, so closing the panel meanwhile cancels it
    // and the folded buttons stay disabled.
    scheduleOnce([this](float) { EnabledPanel(); }, "EnabledPanel", 2.0f);
    eng::AudioEngine::instance().playEffect("Other button.mp3");
    if (*sharedPictureBeingWritten) {
        // A slow device still writing the last picture: one share sheet for it is enough.
        eng::logf(eng::LogLevel::Info, "mainScreen_nail", eng::LogKey{"share.not-repeated"},
                  "Still writing %s, share not repeated", kSharedPictureFile);
        return;
    }
    eng::TextureCache::instance().removeAllTextures();

    // The picture is the title screen as it is now, without the panel's own buttons. Only the
    // drawing happens now; the file is written off the game thread, and the host is asked to
    // share it once it is whole on disk. A picture that could not be written is not shared: the
    // share sheet would offer a missing file. The player may have left the title meanwhile.
    const eng::Size win = eng::Director::instance().getWinSize();
    const std::string path = eng::FileUtils::instance().writablePath() + kSharedPictureFile;
    // Draws from the parent, when there is one, so that anything else in the scene is in the
    // picture too; without a parent this layer alone is drawn.
    eng::Node* wholeScene = getParent() ? getParent() : this;
    *sharedPictureBeingWritten = true;
    // Hiding has to come before the drawing and showing after it. Because the drawing is over when
    // the call returns, the buttons can reappear at once although the file is still being written.
    HideSettingPanel();
    eng::renderNodeToPngInBackground(
        wholeScene, int(win.width), int(win.height), path,
        [beingWritten = std::weak_ptr<bool>(sharedPictureBeingWritten)](bool saved,
                                                                        const std::string& error) {
            // Cleared before the result is looked at, so a failed write does not block later
            // shares. The callback holds only a weak pointer and not the screen, so it can run
            // after the screen is gone and skips the flag if that no longer exists.
            if (auto flag = beingWritten.lock()) *flag = false;
            if (!saved) {
                eng::logf(eng::LogLevel::Warning, "mainScreen_nail", eng::LogKey{"share.not-saved"},
                          "Could not save %s, not sharing: %s", kSharedPictureFile, error.c_str());
                return;
            }
            demoClass::Open_Share_Sheet();
        });
    ShowSettingPanel();
}

void mainScreen_nail::EnabledPanel() {
    soundItem->setEnabled(true);
    shareItem->setEnabled(true);
}

// The settings button is left out on purpose of both this and EnabledPanel: it has to work at all
// times to open and close the panel.
void mainScreen_nail::DisabledPanel() {
    soundItem->setEnabled(false);
    shareItem->setEnabled(false);
}

void mainScreen_nail::ShowSettingPanel() {
    for (eng::MenuItemImage* item : {settingItem, soundItem, shareItem})
        item->setVisible(true);
}

// Changes only visibility. Which buttons are enabled, where they stand and whether the panel is
// open stay the same, so ShowSettingPanel brings back exactly the panel that was there.
void mainScreen_nail::HideSettingPanel() {
    for (eng::MenuItemImage* item : {settingItem, soundItem, shareItem})
        item->setVisible(false);
}
