/*
 * Zips three parallel arrays into one list of touches, with the number of ids deciding how many
 * there are.
 */
#include "TouchArrays.h"

#include "engine/Log.h"

namespace jni_host {

std::optional<std::vector<eng::HostTouch>>
touchesFromArrays(std::span<const int32_t> ids, std::span<const float> xs, std::span<const float> ys) {
    // Surplus coordinates are ignored, and empty ids give an empty list, not nullopt.
    if (xs.size() < ids.size() || ys.size() < ids.size()) {
        eng::logf(eng::LogLevel::Warning, "GameRenderer", "Touch arrays of different lengths: ignored");
        return std::nullopt;
    }
    std::vector<eng::HostTouch> touches;
    touches.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        touches.push_back({ids[i], xs[i], ys[i]});
    return touches;
}

} // namespace jni_host
