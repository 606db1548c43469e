// Checks asset names written in the game's sources against the manifest: a plain name must be in
// it, and a printf pattern such as "NailColor%d_%d.png" or "HalfNail1_%d.png" must be one of its
// families, with every fixed number inside that family's range.
#pragma once

#include "manifest.h"

#include <string>
#include <vector>

namespace manifest {

// Every file name of every family, with every number.
std::vector<std::string> expand(const Family& family);
std::vector<std::string> allNames();

// The string literals of C++ source text, outside comments, that end in an asset extension
// (.png, .mp3, .m4a, .plist, .json, .atlas) and have a name before it.
std::vector<std::string> assetLiterals(const std::string& source);

// Empty when the manifest covers `literal`, otherwise what is wrong with it.
std::string problemWith(const std::string& literal);

} // namespace manifest
