#include "HostBridge.h"

namespace {
// The host that is installed now; the facades reach it through hostBridge().
std::unique_ptr<HostBridge>& installedBridge() {
    static std::unique_ptr<HostBridge> bridge;
    return bridge;
}
} // namespace

HostBridge* hostBridge() {
    return installedBridge().get();
}

void installHostBridge(std::unique_ptr<HostBridge> bridge) {
    installedBridge() = std::move(bridge);
}
