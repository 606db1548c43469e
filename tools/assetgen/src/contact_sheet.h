// The review sheet: every picture of a resource folder with its name, preceded by the screens of
// the game put together from those pictures at the places the screens use, and by frames of each
// of the kitten's skeleton animations. For people, not for the game.
#pragma once

#include <filesystem>

namespace assetgen {

// Writes the sheet to `out`. If `previews` is not empty, also writes each assembled screen there
// at full size.
void writeContactSheet(const std::filesystem::path& resources, const std::filesystem::path& out,
                       const std::filesystem::path& previews = {});

} // namespace assetgen
