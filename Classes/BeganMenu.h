// BeganMenu: the tool-bar menu of the play scenes. Unlike the standard menu it fires a button the
// moment a finger comes down on it, and it never swallows the touch, so the same finger can go on
// to drag a tool across the scene below. Depends on the engine's menu only.
#pragma once

#include "engine/Menu.h"

#include <concepts>
#include <vector>

class BeganMenu : public eng::Menu {
public:
    static BeganMenu* create() { return createWithArray({}); }
    // A menu holding the given items; a null item ends the list (later items are ignored).
    template <std::convertible_to<eng::MenuItem*>... MoreItems>
    static BeganMenu* create(eng::MenuItem* item, MoreItems... moreItems) {
        return createWithArray(itemsUntilNull({item, moreItems...}));
    }
    // The same, with the first item apart from the rest.
    static BeganMenu* createWithItems(eng::MenuItem* item, const std::vector<eng::MenuItem*>& moreItems);
    // Null when the menu cannot be initialised.
    static BeganMenu* createWithArray(const std::vector<eng::MenuItem*>& items);
    // Creates a menu with the items, places it at (x, y), adds it to `parent` and returns it.
    template <std::convertible_to<eng::MenuItem*>... MoreItems>
    static BeganMenu* btnAdd(eng::Node* parent, float x, float y, eng::MenuItem* item,
                             MoreItems... moreItems) {
        return addTo(parent, x, y, createWithArray(itemsUntilNull({item, moreItems...})));
    }

    bool initWithArray(const std::vector<eng::MenuItem*>& items);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

    // The item under the finger being tracked, or null.
    eng::MenuItem* trackedItem() const { return selectedItem_.get(); }
    bool isTracking() const { return state_ == State::Tracking; }

public:
    BeganMenu() = default;

private:
    static std::vector<eng::MenuItem*> itemsUntilNull(std::vector<eng::MenuItem*> items);
    static BeganMenu* addTo(eng::Node* parent, float x, float y, BeganMenu* menu);
    void finishTracking();
};
