/*
 * Counts references and deletes an object when its last one is released. autorelease hands the
 * object to a shared pool, whose drain later calls release once for each entry.
 */
#include "engine/Ref.h"

#include "engine/Log.h"

#include <algorithm>
#include <atomic>

namespace eng {

namespace {
std::atomic<int64_t> gLiveObjects{0};
}

Ref::Ref() {
    ++gLiveObjects;
}
Ref::~Ref() {
    --gLiveObjects;
}

int64_t Ref::liveObjectCount() {
    return gLiveObjects.load();
}

void Ref::release() {
    ENG_ASSERT(referenceCount_ > 0, "release of an object with no references");
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static AutoreleasePool& pool = *new AutoreleasePool();
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> draining;
    // Swapped out first, so objects added while others are being destroyed do not disturb the loop
    // and wait for the next drain.
    draining.swap(objects_);
    for (Ref* object : draining)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace eng
