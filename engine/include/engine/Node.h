// Node: the element of the scene graph. Position, scale, rotation, anchor, opacity, colour,
// visibility, z-order, tag and children, with lazily computed transforms. Nodes are reference
// counted: a parent keeps its children; actions and scheduled calls belong to the node and end
// with it.
#pragma once

#include "engine/Ref.h"
#include "engine/Types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Action;
class Renderer;

using ScheduledCall = std::function<void(float dt)>;
inline constexpr unsigned kRepeatForever = 0xffffffffu;
inline constexpr int kNoTag = -1;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();

    // Tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    // Children in drawing order: ascending z-order; equal z keeps insertion order.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);
    // Counts this node and every descendant.
    size_t countNodesInTree() const;
    // The first node of class T in this subtree, depth first in drawing order, this node included.
    template <class T> T* findInTree() {
        if (auto* found = dynamic_cast<T*>(this)) return found;
        for (Node* child : children_)
            if (T* found = child->findInTree<T>()) return found;
        return nullptr;
    }

    // Geometry (in the parent's coordinates unless stated)
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    float getScale() const { return scaleX_; }
    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // (0,0) is the lower-left corner of the content, (1,1) the upper-right.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return contentSize_; }
    // When set, the position names the lower-left corner and the anchor is only the pivot of
    // rotation and scale (scenes, layers and menus work like this).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B colour) { colour_ = colour; }
    Color3B getColor() const { return colour_; }
    void setZOrder(int zOrder);
    int getZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // The content rectangle transformed into the parent's coordinates (axis-aligned box).
    Rect getBoundingBox() const;
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

    // Actions: stepped once per frame while the node is in the running scene.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Scheduled calls, identified by key on this node. They only count time while the node is in
    // the running scene. `scheduleOnce` while a call with the same key is pending adds nothing:
    // the pending call keeps its first time and runs once.
    void schedule(ScheduledCall call, std::string key, float intervalSeconds = 0,
                  unsigned repeat = kRepeatForever, float delaySeconds = 0);
    void scheduleOnce(ScheduledCall call, std::string key, float delaySeconds);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllCallbacks();
    // Per-frame `update(dt)` before the timers of the frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // Lifecycle: entering and leaving the running scene.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and scheduled calls of this node and all its descendants.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Drawing: visit children with negative z, draw self, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

public:
    Node();

protected:
    ~Node() override;

private:
    void insertChild(Node* child, int zOrder);
    void markTransformDirty() { transformDirty_ = true; }

    Node* parent_ = nullptr;
    std::vector<Node*> children_; // retained
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Vec2 anchor_;
    Size contentSize_;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B colour_;
    int zOrder_ = 0;
    int tag_ = kNoTag;
    bool running_ = false;
    mutable bool transformDirty_ = true;
    mutable AffineTransform transform_;
};

} // namespace eng
