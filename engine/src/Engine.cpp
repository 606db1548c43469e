/*
 * Resets the engine's shared state, draining the autorelease pool between the director and the
 * texture cache.
 */
#include "engine/Engine.h"

namespace eng {

void resetEngine() {
    Director::reset();
    AutoreleasePool::instance().drain();
    TextureCache::reset();
    AudioEngine::reset();
    Settings::reset();
    FileUtils::reset();
    clearRecordedAssertions();
}

} // namespace eng
