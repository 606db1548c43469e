// Menus of image buttons. A standard menu claims a touch that begins on one of its items with a
// high priority, swallows it, and fires the item when the finger is lifted over that same item.
// It declines touches while it, or any ancestor, is invisible, and while it is disabled.
#pragma once

#include "engine/Layer.h"
#include "engine/Sprite.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

class MenuItem;
using MenuCallback = std::function<void(MenuItem* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback);
    bool initWithCallback(MenuCallback callback);

    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // The item's area in its menu's coordinates (its bounding box, so it follows the item's scale).
    Rect rect() const { return getBoundingBox(); }

public:
    MenuItem() = default;

protected:
private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A button drawn with a normal picture, a picture while held down, and optionally one while
// disabled. Its size is the normal picture's size.
class MenuItemImage : public MenuItem {
public:
    static MenuItemImage* create(const std::string& normalPicture, const std::string& selectedPicture,
                                 MenuCallback callback = nullptr);
    static MenuItemImage* create(const std::string& normalPicture, const std::string& selectedPicture,
                                 const std::string& disabledPicture, MenuCallback callback);
    bool initWithPictures(const std::string& normalPicture, const std::string& selectedPicture,
                          const std::string& disabledPicture, MenuCallback callback);

    void setNormalImage(const std::string& picture);
    void setSelectedImage(const std::string& picture);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(uint8_t opacity) override;
    void setColor(Color3B colour) override;

public:
    MenuItemImage() = default;

protected:
private:
    Sprite* replaceImage(Sprite* old, const std::string& picture);
    void updateImagesVisibility();
    Sprite* normal_ = nullptr;
    Sprite* selectedImage_ = nullptr;
    Sprite* disabled_ = nullptr;
};

class Menu : public Layer {
public:
    static constexpr int kHandlerPriority = -128;

    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The first visible, enabled item, in child order, whose rectangle holds the touch.
    MenuItem* itemForTouch(Touch* touch) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onExit() override;

public:
    Menu() = default;

protected:
    // Whether touches may start on this menu now: visible with all ancestors, and enabled.
    bool acceptsTouches() const;

    enum class State { Waiting, Tracking };
    State state_ = State::Waiting;
    // Held, so an item removed while a finger is on it stays valid until the touch ends.
    RefPtr<MenuItem> selectedItem_;
    RefPtr<MenuItem> pressedItem_;
    bool enabled_ = true;
};

} // namespace eng
