// How every host starts the game, in one order: the host has set up its own window or surface,
// renderer, storage and sound device; then the host bridge, the sound device, the device
// language, the random seed and the longest frame go in, and the game starts at the surface's
// size. A later start (the surface was re-created) only restores the game's graphics state.
#pragma once

#include "HostBridge.h"
#include "Locale.h"

#include "engine/Audio.h"

#include <memory>
#include <optional>
#include <string>

namespace hostcore {

// Sets the game's read-only resource folder and its writable folder (made if missing), and logs
// both.
void setFolders(const std::string& resources, const std::string& writable);

struct GameStart {
    std::unique_ptr<HostBridge> bridge;       // null: the installed one stays
    std::unique_ptr<eng::AudioBackend> sound; // null: the installed one stays
    // The device's two-letter language (see languageOfLocale); empty plays English. None: the
    // language set before stays.
    std::optional<std::string> language;
    std::optional<unsigned> seed; // repeats the game's random choices (tests, replays)
    // How long one frame may count for; none: the director's own limit.
    std::optional<double> longestFrameSeconds;
    int width = 0, height = 0; // the surface, in pixels
};
void startGame(GameStart start);

} // namespace hostcore
