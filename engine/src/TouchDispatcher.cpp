/*
 * Offers each touch of an event to the one-touch handlers in order, then hands what no swallowing
 * handler took to the all-touches handlers as one set. Adding and removing only edit entries and
 * set needsSort_; sorting and erasing wait for the next dispatch. Entries are shared pointers, so
 * a dispatch's snapshots and the live lists see the same dead flag and claimed touches.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

namespace eng {

void TouchDispatcher::addOneTouchHandler(OneTouchHandler* handler, int priority, bool swallows) {
    // Dead entries don't count, so a handler just removed can be added again at once; its new
    // entry starts with no claimed touches.
    if (hasHandler(handler)) return;
    oneHandlers_.push_back(
        std::make_shared<OneEntry>(OneEntry{handler, priority, swallows, nextOrder_++, {}}));
    needsSort_ = true;
}

void TouchDispatcher::addAllTouchesHandler(AllTouchesHandler* handler, int priority) {
    if (hasHandler(handler)) return;
    allHandlers_.push_back(std::make_shared<AllEntry>(AllEntry{handler, priority, nextOrder_++}));
    needsSort_ = true;
}

void TouchDispatcher::removeHandler(const void* handler) {
    // Only marked, not erased: a dispatch under way sees the flag through its snapshot and skips
    // the entry.
    for (auto& e : oneHandlers_)
        if (static_cast<const void*>(e->handler) == handler) e->dead = true;
    for (auto& e : allHandlers_)
        if (static_cast<const void*>(e->handler) == handler) e->dead = true;
    needsSort_ = true;
}

bool TouchDispatcher::hasHandler(const void* handler) const {
    for (auto& e : oneHandlers_)
        if (!e->dead && static_cast<const void*>(e->handler) == handler) return true;
    for (auto& e : allHandlers_)
        if (!e->dead && static_cast<const void*>(e->handler) == handler) return true;
    return false;
}

void TouchDispatcher::sortAndSweep() {
    if (!needsSort_) return;
    needsSort_ = false;
    std::erase_if(oneHandlers_, [](const auto& e) { return e->dead; });
    std::erase_if(allHandlers_, [](const auto& e) { return e->dead; });
    // Lower priority value first; among equals, the one registered last first.
    auto order = [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order > b->order;
    };
    std::stable_sort(oneHandlers_.begin(), oneHandlers_.end(), order);
    std::stable_sort(allHandlers_.begin(), allHandlers_.end(), order);
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    sortAndSweep();
    // Snapshots: handlers added now take part from the next event; removed ones are skipped.
    auto oneHandlers = oneHandlers_;
    auto allHandlers = allHandlers_;
    TouchSet remaining = touches;

    for (Touch* touch : touches) {
        for (auto& entry : oneHandlers) {
            if (entry->dead) continue;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = entry->handler->onTouchBegan(touch);
                // A handler that removed itself inside onTouchBegan records no claim, yet its true
                // still swallows the touch below.
                if (claimed && !entry->dead) entry->claimed.push_back(touch);
            } else {
                auto it = std::find(entry->claimed.begin(), entry->claimed.end(), touch);
                // Later phases reach only entries that claimed this touch when it began.
                if (it == entry->claimed.end()) continue;
                claimed = true;
                if (phase == TouchPhase::Moved) {
                    entry->handler->onTouchMoved(touch);
                } else {
                    // The claim goes before the callback, while the iterator is still valid.
                    entry->claimed.erase(it);
                    if (phase == TouchPhase::Ended)
                        entry->handler->onTouchEnded(touch);
                    else
                        entry->handler->onTouchCancelled(touch);
                }
            }
            if (claimed && entry->swallows) {
                // With a swallowing handler at priority -1 and another at 0, a touch the first
                // claims reaches neither the second nor the all-touches set. The loop walks
                // `touches`, so erasing from the copy doesn't disturb it.
                std::erase(remaining, touch);
                break;
            }
        }
    }

    if (remaining.empty()) return;
    for (auto& entry : allHandlers) {
        if (entry->dead) continue;
        switch (phase) {
        case TouchPhase::Began:
            entry->handler->onTouchesBegan(remaining);
            break;
        case TouchPhase::Moved:
            entry->handler->onTouchesMoved(remaining);
            break;
        case TouchPhase::Ended:
            entry->handler->onTouchesEnded(remaining);
            break;
        case TouchPhase::Cancelled:
            entry->handler->onTouchesCancelled(remaining);
            break;
        }
    }
}

} // namespace eng
