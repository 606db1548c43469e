// Steps the running actions of every node once per frame. An action started during frame N is
// first stepped in frame N+1, so its duration counts from the frame in which it was asked for.
#pragma once

#include "engine/Action.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t totalRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Marks the start of a frame: what is asked for from now on is first considered next frame.
    void beginFrame(uint64_t frame) { currentFrame_ = frame; }
    void update(double dt, uint64_t frame);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool paused;
        bool dead = false;
        uint64_t addedInFrame;
    };
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t currentFrame_ = 0;
};

} // namespace eng
