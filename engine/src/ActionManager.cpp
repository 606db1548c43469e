/*
 * Steps the running actions of all nodes once per frame and stops those that are done. Removing an
 * action only stops it and marks its entry dead; the entry itself goes in the sweep at the end of
 * update, so actions may remove or add others while the list is being walked.
 */
#include "engine/ActionManager.h"

#include "engine/Node.h"

#include <algorithm>

namespace eng {

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto entry = std::make_unique<Entry>(Entry{RefPtr<Action>(action), target, paused, false, currentFrame_});
    // Listed before it is started, so code run by the start can already find or remove it.
    entries_.push_back(std::move(entry));
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_)
        if (!e->dead && e->action.get() == action) {
            e->dead = true;
            e->action->stop();
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto& e : entries_)
        if (!e->dead && e->target == target) {
            e->dead = true;
            e->action->stop();
        }
}

// Removes only the first match; others with the same tag go on.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : entries_)
        if (!e->dead && e->target == target && e->action->getTag() == tag) {
            e->dead = true;
            e->action->stop();
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : entries_)
        if (!e->dead && e->target == target && e->action->getTag() == tag) return e->action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [target](const auto& e) { return !e->dead && e->target == target; });
}

size_t ActionManager::totalRunningActions() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; });
}

void ActionManager::pauseTarget(Node* target) {
    for (auto& e : entries_)
        if (e->target == target) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (auto& e : entries_)
        if (e->target == target) e->paused = false;
}

void ActionManager::update(double dt, uint64_t frame) {
    currentFrame_ = frame;
    // Goes by index because a step may add entries and move the vector's storage; the entries
    // themselves stay in place behind their pointers.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        // An action added during this frame waits for the next one, so it is not charged for time
        // before it began.
        if (e->dead || e->paused || e->addedInFrame >= frame) continue;
        RefPtr<Action> action = e->action; // stepping may remove it
        action->step(dt);
        // If the step removed the action, it was already stopped then.
        if (!e->dead && action->isDone()) {
            e->dead = true;
            action->stop();
        }
    }
    sweep();
}

void ActionManager::sweep() {
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

} // namespace eng
