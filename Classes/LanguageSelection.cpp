// LanguageSelection: the language popup, with a portrait and a landscape layout.
#include "LanguageSelection.h"

#include "GameState.h"
#include "demoClass.h"
#include "mainScreen_nail.h"

#include "engine/Engine.h"

#include <algorithm>
#include <string>

using eng::Vec2;

namespace {
// Language buttons: rows of three, in id order.
constexpr float kPortraitColumns[] = {180, 380, 580};
constexpr float kPortraitRows[] = {740, 570, 400, 240};
constexpr float kLandscapeColumns[] = {310, 510, 710};
constexpr float kLandscapeRows[] = {650, 510, 360, 200};
constexpr uint8_t kBackgroundOpacity = 200;
} // namespace

bool LanguageSelection::init() {
    if (!eng::Layer::init()) return false;
    demoClass::NYMPromotion_ShowHomeScreenPopup(false);
    demoClass::NYMPromotion_HideMoreButton();
    // Offered every touch after the popup's own buttons and before anything of the screen below,
    // and keeping each one: however many fingers are down, nothing under the popup reacts.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(eng::Menu::kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    windowSize = eng::Director::instance().getWinSize();
    isLandscape = windowSize.width > windowSize.height;
    popupScaleX = windowSize.width / (isLandscape ? 1024.0f : 768.0f);
    popupScaleY = windowSize.height / (isLandscape ? 768.0f : 1024.0f);
    const float uniform = (popupScaleX + popupScaleY) * 0.5f;
    const Vec2 centre(windowSize.width * 0.5f, windowSize.height * 0.5f);

    // The dimmed background takes every touch that no button takes, so the screen below rests.
    backgroundItem = addItem("PopUp_Bg.png", kBackgroundTag, 0, &backgroundMenu);
    backgroundItem->setOpacity(kBackgroundOpacity);
    // The dimming picture is square, so at the popup's scales it covers the whole window on both
    // canvases and nothing of the screen below is left uncovered and touchable.
    backgroundItem->setScale(popupScaleX, popupScaleY);
    backgroundItem->setPosition(centre);
    if (isLandscape) {
        eng::Sprite* second = eng::Sprite::create("PopUp_Bg.png");
        const eng::Size size = backgroundItem->getContentSize();
        second->setPosition(size.width * 0.5f, size.height * 0.5f);
        second->setOpacity(kBackgroundOpacity);
        backgroundItem->addChild(second);
    } else {
        frameItem = addItem("PopUp_Box1.png", kBackgroundTag, 2, &frameMenu);
        frameItem->setScale(popupScaleX, popupScaleY);
        frameItem->setPosition(centre);
    }

    closeItem = addItem(isLandscape ? "PopUp_Close1.png" : "PopUp_Close.png", kCloseTag, isLandscape ? 0 : 4,
                        &closeMenu);
    closeItem->setScale(isLandscape ? uniform * 0.7f : uniform);
    closeItem->setPosition(isLandscape ? point(815, 725) : point(675, 850));

    const float* columns = isLandscape ? kLandscapeColumns : kPortraitColumns;
    const float* rows = isLandscape ? kLandscapeRows : kPortraitRows;
    // On a portrait window narrower than the canvas's shape (a phone), the columns draw closer
    // together than the buttons' average scale grows them: the buttons are kept no wider than
    // the columns' own scale allows, so neighbours never overlap and a touch on a language's
    // button is never taken by the one beside it.
    const float buttonScale = isLandscape ? uniform * 0.5f : std::min(uniform, popupScaleX) * 0.6f;
    for (int id = 0; id < kLanguageCount; ++id) {
        const std::string picture = "Language_" + std::to_string(id) + ".png";
        eng::MenuItemImage* item =
            addItem(picture.c_str(), id, isLandscape ? 0 : 5, &languageMenus[size_t(id)]);
        item->setScale(buttonScale);
        item->setPosition(point(columns[id % 3], rows[id / 3]));
        languageItems[size_t(id)] = item;
    }
    return true;
}

eng::MenuItemImage* LanguageSelection::addItem(const char* picture, int tag, int zOrder, eng::Menu** menu) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(
        picture, picture, [this](eng::MenuItem* sender) { Button_TouchMethod(sender); });
    item->setTag(tag);
    *menu = eng::Menu::create({item});
    (*menu)->setPosition(0, 0);
    addChild(*menu, zOrder);
    return item;
}

void LanguageSelection::Button_TouchMethod(eng::MenuItem* item) {
    GameState& g = gameState;
    const int tag = item->getTag();
    if (tag == kCloseTag) {
        if (g.Is_Main_Screen) demoClass::NYMPromotion_ShowHomeScreenPopup(true);
        eng::AudioEngine::instance().playEffect("Other button.mp3");
        g.var_multi_lang = 0;
        demoClass::NYMPromotion_ShowMoreButton();
        // Parked, not removed: it stays with the screen, out of sight and out of reach.
        setPosition(kParkedX, kParkedY);
        parked = true;
        return;
    }
    if (tag < 0 || tag >= kLanguageCount) return; // the background and the frame
    eng::AudioEngine::instance().playEffect("Other button.mp3");
    g.LanguageID = tag;
    eng::Settings& settings = eng::Settings::instance();
    settings.setBool(kIsLocalAppLanguageKey, true);
    settings.flush();
    settings.setInt(kMyMultiLanguageIDKey, tag);
    settings.flush();
    demoClass::My_LanguageCodeIs(g.LanguageID);
    g.var_multi_lang = 0;
    // Wherever the popup was opened, a new language lands on a new title screen.
    eng::Director::instance().replaceScene(mainScreen_nail::scene());
}

bool LanguageSelection::isShownOn(const eng::Node* opener, const LanguageSelection* popup) {
    if (!opener || !popup) return false;
    for (const eng::Node* child : opener->getChildren())
        if (child == popup) return true;
    return false;
}

void LanguageSelection::removeFromOpener(eng::Node* opener, LanguageSelection* popup) {
    if (isShownOn(opener, popup)) opener->removeChild(popup);
}

bool LanguageSelection::onTouchBegan(eng::Touch* touch) {
    if (parked) return false; // the screen below is given back at once
    touchPoint = touch->getLocation();
    return true;
}
