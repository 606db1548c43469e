/*
 * Turns touches on a menu into highlighted items and call-backs, with items that swap pictures to
 * show their state. A menu follows one touch at a time: onTouchBegan moves it from Waiting to
 * Tracking, onTouchMoved keeps the highlight on the item under the finger, and ending, cancelling
 * or leaving the scene returns it to Waiting. selectedItem_ is the item highlighted now and may be
 * null during a touch, while pressedItem_ stays the one the touch began on, and only that one can
 * be activated.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace eng {

// ---- MenuItem

MenuItem* MenuItem::create(MenuCallback callback) {
    auto* item = new MenuItem();
    item->initWithCallback(std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    setAnchorPoint({0.5f, 0.5f});
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keepAlive(this); // the call-back may remove the item
    // Running a copy keeps the function alive even if callback_ is changed during the call.
    MenuCallback callback = callback_;
    callback(this);
}

// ---- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalPicture, const std::string& selectedPicture,
                                     MenuCallback callback) {
    return create(normalPicture, selectedPicture, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalPicture, const std::string& selectedPicture,
                                     const std::string& disabledPicture, MenuCallback callback) {
    auto* item = new MenuItemImage();
    item->initWithPictures(normalPicture, selectedPicture, disabledPicture, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithPictures(const std::string& normalPicture, const std::string& selectedPicture,
                                     const std::string& disabledPicture, MenuCallback callback) {
    initWithCallback(std::move(callback));
    // normal_ must be set before updateImagesVisibility, which uses it without a null check; the
    // other two may stay null.
    normal_ = replaceImage(nullptr, normalPicture);
    selectedImage_ = selectedPicture.empty() ? nullptr : replaceImage(nullptr, selectedPicture);
    disabled_ = disabledPicture.empty() ? nullptr : replaceImage(nullptr, disabledPicture);
    setContentSize(normal_->getContentSize());
    updateImagesVisibility();
    return true;
}

Sprite* MenuItemImage::replaceImage(Sprite* old, const std::string& picture) {
    if (old) removeChild(old);
    Sprite* image = Sprite::create(picture);
    image->setAnchorPoint({0, 0});
    // setOpacity and setColor reach only the pictures present at the time, so a new one takes the
    // item's current values here.
    image->setOpacity(getOpacity());
    image->setColor(getColor());
    addChild(image);
    return image;
}

void MenuItemImage::setNormalImage(const std::string& picture) {
    normal_ = replaceImage(normal_, picture);
    setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemImage::setSelectedImage(const std::string& picture) {
    selectedImage_ = replaceImage(selectedImage_, picture);
    updateImagesVisibility();
}

// Shows exactly one picture, with disabled ahead of selected. For an item that is both, with all
// pictures present, showSelected and showDisabled are both true: normal and selected are hidden
// and disabled is shown. Without a disabled picture the same item shows the selected one.
void MenuItemImage::updateImagesVisibility() {
    bool showSelected = isSelected() && selectedImage_;
    bool showDisabled = !isEnabled() && disabled_;
    normal_->setVisible(!showSelected && !showDisabled);
    if (selectedImage_) selectedImage_->setVisible(showSelected && !showDisabled);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void MenuItemImage::selected() {
    // The base call comes first because updateImagesVisibility reads the state it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemImage::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Sprite* image : {normal_, selectedImage_, disabled_})
        if (image) image->setOpacity(opacity);
}

void MenuItemImage::setColor(Color3B colour) {
    MenuItem::setColor(colour);
    for (Sprite* image : {normal_, selectedImage_, disabled_})
        if (image) image->setColor(colour);
}

// ---- Menu

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    Size win = Director::instance().getWinSize();
    setPosition(win.width * 0.5f, win.height * 0.5f);
    for (MenuItem* item : items)
        if (item) addChild(item);
    state_ = State::Waiting;
    return true;
}

bool Menu::acceptsTouches() const {
    return enabled_ && isVisibleInTree();
}

// Returns the first visible, enabled item in child order whose rect holds the touch, or null, so
// the earlier child wins where items overlap. The test is made in menu coordinates: with a menu
// scaled by 2 and moved to (100, 50), a touch at (140, 90) becomes (20, 20).
MenuItem* Menu::itemForTouch(Touch* touch) const {
    // A menu shrunk to nothing (scaled to 0 itself or by an ancestor) has no area left to hit.
    const AffineTransform toWorld = nodeToWorldTransform();
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return nullptr;
    // The menu's transform runs up to the window, the scene's scale included.
    Vec2 local = toWorld.inverse().apply(touch->getLocationInWindow());
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is turned down while the first is tracked.
    if (state_ != State::Waiting || !acceptsTouches()) return false;
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    pressedItem_ = selectedItem_;
    state_ = State::Tracking;
    selectedItem_->selected();
    return true;
}

// Sliding onto another item highlights it, but pressedItem_ does not change: lifting there fires
// nothing, while sliding back to the first item and lifting still fires.
void Menu::onTouchMoved(Touch* touch) {
    ENG_ASSERT(state_ == State::Tracking, "menu: touch moved while not tracking");
    MenuItem* current = itemForTouch(touch);
    if (current == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    ENG_ASSERT(state_ == State::Tracking, "menu: touch ended while not tracking");
    MenuItem* released = itemForTouch(touch);
    RefPtr<MenuItem> pressed = pressedItem_;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    pressedItem_ = nullptr;
    // Reset before activation, so a call-back that takes the menu off the stage finds it in
    // Waiting; no member of the menu is used after that call.
    state_ = State::Waiting;
    // Fires only when the finger is lifted over the item it came down on.
    if (pressed && pressed == released) pressed->activate();
}

void Menu::onTouchCancelled(Touch*) {
    ENG_ASSERT(state_ == State::Tracking, "menu: touch cancelled while not tracking");
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    pressedItem_ = nullptr;
    state_ = State::Waiting;
}

void Menu::onExit() {
    // Leaving in mid-touch must end the tracking, or state_ would still be Tracking on return and
    // onTouchBegan would refuse every touch.
    if (state_ == State::Tracking) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = nullptr;
        pressedItem_ = nullptr;
        state_ = State::Waiting;
    }
    Layer::onExit();
}

} // namespace eng
