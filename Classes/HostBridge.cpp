#include "HostBridge.h"

namespace {
// The host that is installed now; the facades reach it through hostBridge().
std::unique_ptr<HostBridge>& installedBridge() {
    // Never destroyed: a host's thread may still be using it while the process exits.
    static std::unique_ptr<HostBridge>& bridge = *new std::unique_ptr<HostBridge>();
    return bridge;
}
} // namespace

HostBridge* hostBridge() {
    return installedBridge().get();
}

void installHostBridge(std::unique_ptr<HostBridge> bridge) {
    installedBridge() = std::move(bridge);
}
