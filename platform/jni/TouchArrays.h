// The touches of one host touch event, from the three parallel arrays the JVM host passes (finger
// ids, then x and y in the surface's pixels). Kept apart from JNI so it can be tested and fuzzed
// without a virtual machine.
#pragma once

#include "engine/Director.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace jni_host {

// One touch per id; nullopt, with a log line, when there are fewer coordinates than ids.
std::optional<std::vector<eng::HostTouch>>
touchesFromArrays(std::span<const int32_t> ids, std::span<const float> xs, std::span<const float> ys);

} // namespace jni_host
