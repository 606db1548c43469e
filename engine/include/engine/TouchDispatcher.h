// Touch dispatch. One-touch-at-a-time handlers (menus) are offered each new touch first, lower
// priority value first and, among equal priorities, the one registered last first. A handler that
// claims a touch receives its moves and its end; a swallowing handler also removes the touch from
// what the others see. The touches left over go, as a set, to the all-touches handlers (layers).
// Handlers may be added or removed while a touch is being dispatched: a removed handler hears
// nothing more, an added one takes part from the next event.
#pragma once

#include "engine/Touch.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace eng {

class OneTouchHandler {
public:
    virtual ~OneTouchHandler() = default;
    // Return true to claim the touch.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

class AllTouchesHandler {
public:
    virtual ~AllTouchesHandler() = default;
    virtual void onTouchesBegan(const TouchSet&) {}
    virtual void onTouchesMoved(const TouchSet&) {}
    virtual void onTouchesEnded(const TouchSet&) {}
    virtual void onTouchesCancelled(const TouchSet&) {}
};

class BackKeyHandler {
public:
    virtual ~BackKeyHandler() = default;
    virtual void onBackKey() = 0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
public:
    void addOneTouchHandler(OneTouchHandler* handler, int priority, bool swallows);
    void addAllTouchesHandler(AllTouchesHandler* handler, int priority);
    void removeHandler(const void* handler);
    bool hasHandler(const void* handler) const;

    void dispatch(TouchPhase phase, const TouchSet& touches);

private:
    struct OneEntry {
        OneTouchHandler* handler;
        int priority;
        bool swallows;
        uint64_t order;
        std::vector<Touch*> claimed;
        bool dead = false;
    };
    struct AllEntry {
        AllTouchesHandler* handler;
        int priority;
        uint64_t order;
        bool dead = false;
    };
    void sortAndSweep();

    std::vector<std::shared_ptr<OneEntry>> oneHandlers_;
    std::vector<std::shared_ptr<AllEntry>> allHandlers_;
    uint64_t nextOrder_ = 0;
    bool needsSort_ = false;
};

} // namespace eng
