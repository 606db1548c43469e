/*
 * Keeps a node's touch and back-key handlers registered with the director while it is on stage,
 * and draws a single-coloured variant of that node. onEnter adds the handlers according to the
 * stored settings and onExit removes them. The touch setters store the new value first and, on a
 * running layer, renew the registration, because priority and swallowing are handed to the
 * dispatcher when a handler is added. On a layer that is not running, a new setting waits for the
 * next onEnter.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

Layer::~Layer() {
    unregisterInput();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    if (isRunning()) {
        unregisterInput();
        registerInput();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    if (isRunning()) {
        unregisterInput();
        registerInput();
    }
}

void Layer::setTouchPriority(int priority) {
    touchPriority_ = priority;
    if (isRunning()) {
        unregisterInput();
        registerInput();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    swallowsTouches_ = swallows;
    if (isRunning()) {
        unregisterInput();
        registerInput();
    }
}

void Layer::setBackKeyEnabled(bool enabled) {
    if (backKeyEnabled_ == enabled) return;
    backKeyEnabled_ = enabled;
    // Only the back-key handler changes here; the touch registration is left as it is.
    if (!isRunning()) return;
    if (enabled)
        Director::instance().addBackKeyHandler(this);
    else
        Director::instance().removeBackKeyHandler(this);
}

void Layer::registerInput() {
    Director& director = Director::instance();
    if (touchEnabled_) {
        if (touchMode_ == TouchMode::AllAtOnce)
            director.touchDispatcher().addAllTouchesHandler(static_cast<AllTouchesHandler*>(this),
                                                            touchPriority_);
        else
            director.touchDispatcher().addOneTouchHandler(static_cast<OneTouchHandler*>(this), touchPriority_,
                                                          swallowsTouches_);
    }
    if (backKeyEnabled_) director.addBackKeyHandler(this);
}

// Removes both kinds of touch handler whatever the current mode: setTouchMode has already
// overwritten touchMode_ when it gets here, so removing by mode would leave the old handler
// registered.
void Layer::unregisterInput() {
    Director& director = Director::instance();
    director.touchDispatcher().removeHandler(static_cast<AllTouchesHandler*>(this));
    director.touchDispatcher().removeHandler(static_cast<OneTouchHandler*>(this));
    director.removeBackKeyHandler(this);
}

void Layer::onEnter() {
    registerInput();
    Node::onEnter();
}

void Layer::onExit() {
    unregisterInput();
    Node::onExit();
}

LayerColor* LayerColor::create(Color3B colour, uint8_t opacity) {
    auto* layer = new LayerColor();
    if (!layer->initWithColour(colour, opacity)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColour(Color3B colour, uint8_t opacity) {
    if (!Layer::init()) return false;
    setColor(colour);
    setOpacity(opacity);
    return true;
}

// Transforms the corners before drawing, so the vertices handed to the renderer are already in
// world space. A 100 by 50 layer gives the local triangles (0,0), (100,0), (0,50) and (0,50),
// (100,0), (100,50), which share one diagonal.
void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Size size = getContentSize();
    Color3B c = getColor();
    uint8_t a = getOpacity();
    auto vertex = [&](float x, float y) {
        Vec2 p = nodeToWorld.apply({x, y});
        return Vertex{p.x, p.y, 0, 0, c.r, c.g, c.b, a};
    };
    Vertex bl = vertex(0, 0), br = vertex(size.width, 0), tl = vertex(0, size.height),
           tr = vertex(size.width, size.height);
    Vertex quad[6] = {bl, br, tl, tl, br, tr};
    renderer.drawTriangles(nullptr, quad, 6, BlendMode::Alpha);
}

} // namespace eng
