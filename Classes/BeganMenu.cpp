// BeganMenu: fires on touch-down and lets the touch through to the rest of the scene.
#include "BeganMenu.h"

#include "engine/Log.h"
#include "engine/Ref.h"

std::vector<eng::MenuItem*> BeganMenu::itemsUntilNull(std::vector<eng::MenuItem*> items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) {
            items.resize(i);
            break;
        }
    }
    return items;
}

BeganMenu* BeganMenu::createWithItems(eng::MenuItem* item, const std::vector<eng::MenuItem*>& moreItems) {
    std::vector<eng::MenuItem*> items{item};
    items.insert(items.end(), moreItems.begin(), moreItems.end());
    return createWithArray(itemsUntilNull(std::move(items)));
}

BeganMenu* BeganMenu::createWithArray(const std::vector<eng::MenuItem*>& items) {
    auto* menu = new BeganMenu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

BeganMenu* BeganMenu::addTo(eng::Node* parent, float x, float y, BeganMenu* menu) {
    if (!menu) return nullptr;
    menu->setPosition(x, y);
    if (parent) parent->addChild(menu);
    return menu;
}

bool BeganMenu::initWithArray(const std::vector<eng::MenuItem*>& items) {
    if (!eng::Menu::initWithArray(items)) return false;
    // Offered touches after the standard menus, and never swallowing them: the scene's own
    // handlers see every touch, whether it hit a button or not.
    setTouchPriority(0);
    setSwallowsTouches(false);
    return true;
}

bool BeganMenu::onTouchBegan(eng::Touch* touch) {
    if (state_ != State::Waiting) return false; // a second finger while one is tracked
    if (!acceptsTouches()) return false;        // hidden (or an ancestor is), or disabled
    eng::MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    eng::RefPtr<BeganMenu> keepAlive(this); // the call-back may take the menu off the scene
    selectedItem_ = item;
    state_ = State::Tracking;
    item->selected();
    item->activate();
    return true;
}

void BeganMenu::onTouchMoved(eng::Touch* touch) {
    ENG_ASSERT(state_ == State::Tracking, "BeganMenu: touch moved while not tracking");
    eng::MenuItem* current = itemForTouch(touch);
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void BeganMenu::onTouchEnded(eng::Touch*) {
    ENG_ASSERT(state_ == State::Tracking, "BeganMenu: touch ended while not tracking");
    finishTracking();
}

void BeganMenu::onTouchCancelled(eng::Touch*) {
    ENG_ASSERT(state_ == State::Tracking, "BeganMenu: touch cancelled while not tracking");
    finishTracking();
}

void BeganMenu::finishTracking() {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}
