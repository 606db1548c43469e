// LanguageSelection: the full-screen popup with one button per game language and a close button.
// The title and level screens open it over themselves. A pick is stored, told to the host and
// shown in a new title screen; closing it parks it out of sight and gives the screen below back.
#pragma once

#include "engine/Layer.h"

#include <array>

namespace eng {
class Menu;
class MenuItem;
class MenuItemImage;
} // namespace eng

class LanguageSelection : public eng::Layer {
public:
    static LanguageSelection* create() { return eng::createAutoreleased<LanguageSelection>(); }
    bool init() override;

    // The call-back of every item of the popup; acts on the item's tag.
    void Button_TouchMethod(eng::MenuItem* item);

    // Whether `popup` is a child of `opener`. Openers keep only a plain pointer that may name a
    // popup of an earlier screen, so it is compared, never followed.
    static bool isShownOn(const eng::Node* opener, const LanguageSelection* popup);
    // Takes `popup` off `opener` if it is one of its children.
    static void removeFromOpener(eng::Node* opener, LanguageSelection* popup);

    // Keeps every touch that no button of the popup takes, while the popup is shown.
    bool onTouchBegan(eng::Touch* touch) override;

    static constexpr int kLanguageCount = 11;
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kCloseTag = 1001;
    // Where a closed popup is parked: far outside any window.
    static constexpr float kParkedX = 564654592.0f;
    static constexpr float kParkedY = 56456456.0f;

    eng::Size windowSize;
    bool isLandscape = false;
    float popupScaleX = 1, popupScaleY = 1; // the popup's own canvas to window pixels
    eng::MenuItemImage* backgroundItem = nullptr;
    eng::Menu* backgroundMenu = nullptr;
    eng::MenuItemImage* frameItem = nullptr; // portrait only
    eng::Menu* frameMenu = nullptr;
    eng::MenuItemImage* closeItem = nullptr;
    eng::Menu* closeMenu = nullptr;
    std::array<eng::MenuItemImage*, kLanguageCount> languageItems{};
    std::array<eng::Menu*, kLanguageCount> languageMenus{};
    eng::Vec2 touchPoint; // the last touch; recorded only
    bool parked = false;  // closed: moved out of the window, no longer in the way of touches

public:
    LanguageSelection() = default;

private:
    eng::MenuItemImage* addItem(const char* picture, int tag, int zOrder, eng::Menu** menu);
    eng::Vec2 point(float x, float y) const { return {x * popupScaleX, y * popupScaleY}; }
};
