// Layer: a window-sized node that can take touches (as sets, or one at a time) and the back key.
// Input is registered while the layer is in the running scene and switched on.
#pragma once

#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace eng {

class Layer : public Node, public AllTouchesHandler, public OneTouchHandler, public BackKeyHandler {
public:
    static Layer* create();
    bool init() override;

    enum class TouchMode { AllAtOnce, OneByOne };
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    // For one-by-one mode.
    void setTouchPriority(int priority);
    void setSwallowsTouches(bool swallows);
    void setBackKeyEnabled(bool enabled);
    bool isBackKeyEnabled() const { return backKeyEnabled_; }

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(Touch*) override { return false; }
    void onBackKey() override {}

public:
    Layer() = default;

protected:
    ~Layer() override;

private:
    void registerInput();
    void unregisterInput();
    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = false;
};

class LayerColor : public Layer {
public:
    static LayerColor* create(Color3B colour, uint8_t opacity);
    bool initWithColour(Color3B colour, uint8_t opacity);
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

public:
    LayerColor() = default;

protected:
};

} // namespace eng
