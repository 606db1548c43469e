// Feeds arbitrary command lines (the input split at NUL bytes into arguments) to the desktop
// host's option parser: anything must give options or a message, never a crash, an overflow or an
// exception.
#include "DesktopOptions.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size && arguments.size() < 64; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += char(data[i]);
    }
    std::string error;
    std::optional<desktop::DesktopOptions> options = desktop::parseOptions(arguments, error);
    if (!options && error.empty()) __builtin_trap(); // a refusal always says why
    return 0;
}
