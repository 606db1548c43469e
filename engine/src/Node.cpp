/*
 * Keeps a tree of nodes with their transforms, running state and drawing order. A parent holds a
 * reference to each child and lists them by z-order, which visit relies on when drawing. onEnter
 * and onExit pass down the tree and resume or pause the actions and scheduled calls that the
 * director's managers hold for each node. Geometry setters mark a cached matrix as dirty, and it
 * is rebuilt when next asked for.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

Node::Node() = default;

Node::~Node() {
    // A call-back never outlives its target.
    Director& director = Director::instance();
    director.actionManager().removeAllActionsFromTarget(this);
    director.scheduler().unscheduleAllForTarget(this);
    for (Node* child : children_) {
        // A child that someone else retains lives on, so its link to this node has to be cut
        // before the reference from addChild is dropped.
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// ---- Tree

void Node::addChild(Node* child) {
    // The child keeps the z-order and tag it already has. Null is passed on to the full overload,
    // which logs and ignores it.
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kNoTag);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kNoTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        logMessage(LogLevel::Warning, "node", "addChild: null child ignored");
        return;
    }
    // A child is not moved between parents: it must be removed from the old one first. This also
    // stops it from being added twice.
    if (child->parent_) {
        logMessage(LogLevel::Error, "node", "addChild: the child already has a parent");
        return;
    }
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    // Comes last, so the child's onEnter already finds its parent and its place in the list. Under
    // a parent that is not running, the child waits for the parent's onEnter.
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int zOrder) {
    child->zOrder_ = zOrder;
    // Keeps the list sorted and puts a new child after those of equal z-order. Adding 0 to -1, 0,
    // 0, 5 inserts it just before the 5.
    auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                               [](int z, const Node* other) { return z < other->zOrder_; });
    children_.insert(at, child);
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The reference and running state stay untouched. Even with an unchanged z-order the child
    // moves behind its equals in the list and is drawn after them.
    children_.erase(it);
    insertChild(child, zOrder);
}

void Node::setZOrder(int zOrder) {
    // The parent must move the child itself, since changing the number alone would break the
    // sorted order.
    if (parent_)
        parent_->reorderChild(this, zOrder);
    else
        zOrder_ = zOrder;
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) child->onExit();
    // Without cleanup, a retained child keeps its actions and scheduled calls, paused by onExit,
    // and they resume when it is entered again.
    if (cleanupChild) child->cleanup();
    children_.erase(it);
    child->parent_ = nullptr;
    // This may free the child, so it comes after the last use of it.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
    // The last child is looked up afresh each round, so children added or removed by the callbacks
    // do no harm to the loop.
    while (!children_.empty())
        removeChild(children_.back(), cleanupChildren);
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

size_t Node::countNodesInTree() const {
    // The node counts itself, so a leaf gives 1 and a parent of two leaves gives 3.
    size_t count = 1;
    for (const Node* child : children_)
        count += child->countNodesInTree();
    return count;
}

// ---- Geometry

void Node::setPosition(Vec2 position) {
    position_ = position;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

bool Node::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->parent_)
        if (!node->visible_) return false;
    return true;
}

const AffineTransform& Node::nodeToParentTransform() const {
    // Each field used below has a setter that marks the matrix dirty; a new one must do the same
    // or the old matrix stays in use.
    if (transformDirty_) {
        Vec2 pivot = getAnchorPointInPoints();
        // With position (10, 10), pivot (50, 20) and no scale or rotation, ignoring the anchor
        // puts the lower left corner at (10, 10). Otherwise the pivot lands there and the corner
        // at (-40, -10).
        Vec2 origin = ignoreAnchorForPosition_ ? position_ + pivot : position_;
        // For 90 degrees cos is 0 and sin is -1, so at scale 1 the local direction (1, 0) becomes
        // (0, -1).
        double radians = -double(rotation_) * std::numbers::pi / 180.0; // clockwise on screen
        float cosR = float(std::cos(radians));
        float sinR = float(std::sin(radians));
        AffineTransform t;
        t.a = cosR * scaleX_;
        t.b = sinR * scaleX_;
        t.c = -sinR * scaleY_;
        t.d = cosR * scaleY_;
        // Chooses the shift that maps the pivot exactly onto origin, which keeps it in place under
        // rotation and scaling.
        t.tx = origin.x - (t.a * pivot.x + t.c * pivot.y);
        t.ty = origin.y - (t.b * pivot.x + t.d * pivot.y);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own matrix
    // first and the root's last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    // The box is in the parent's coordinates and covers this node's content size; children that
    // stick out do not count.
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// ---- Actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // A node that is not running adds its action paused, and onEnter resumes it. The schedule
    // methods below work the same way.
    Director::instance().actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    Director::instance().actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::instance().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::instance().actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::instance().actionManager().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::instance().actionManager().numberOfRunningActionsInTarget(this);
}

// ---- Scheduler

void Node::schedule(ScheduledCall call, std::string key, float intervalSeconds, unsigned repeat,
                    float delaySeconds) {
    Director::instance().scheduler().schedule(this, std::move(key), std::move(call), intervalSeconds, repeat,
                                              delaySeconds, !running_);
}

void Node::scheduleOnce(ScheduledCall call, std::string key, float delaySeconds) {
    Director::instance().scheduler().scheduleOnce(this, std::move(key), std::move(call), delaySeconds,
                                                  !running_);
}

void Node::unschedule(std::string_view key) {
    Director::instance().scheduler().unschedule(this, key);
}

bool Node::isScheduled(std::string_view key) const {
    return Director::instance().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::instance().scheduler().unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    Director::instance().scheduler().scheduleUpdate(this, !running_);
}

void Node::unscheduleUpdate() {
    Director::instance().scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

// ---- Lifecycle

void Node::onEnter() {
    // Set before the children are entered, so a child added during their onEnter is entered by
    // addChild at once.
    running_ = true;
    Director& director = Director::instance();
    director.scheduler().resumeTarget(this);
    director.actionManager().resumeTarget(this);
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    // The copy holds references, so a child removed by a callback stays alive until the loop is
    // done.
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children)
        if (child->parent_ == this && child->running_) child->onExit();
    Director& director = Director::instance();
    director.scheduler().pauseTarget(this);
    director.actionManager().pauseTarget(this);
    running_ = false;
}

// Drops actions and scheduled calls for the whole subtree, where onExit would merely pause them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children)
        child->cleanup();
}

// ---- Drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // A hidden node hides its whole subtree.
    if (!visible_) return;
    AffineTransform world = parentToWorld * nodeToParentTransform();
    // One index serves both loops because the list is sorted: with children at -1, 0 and 2, the
    // order is -1, the node itself, 0, 2.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace eng
