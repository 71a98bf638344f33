#include "platform/HostBridge.h"

namespace vantorel {

namespace {

// No host at all (desktop, tests): every method is absent, so every call is skipped.
class NoHostBridge final : public HostBridge {
  public:
    bool hasMethod(const char*) const override { return false; }
    void showInstlStatic() override {}
    void setIsShowExitDialog(int) override {}
};

std::unique_ptr<HostBridge>& installedBridge() {
    static std::unique_ptr<HostBridge> bridge;
    return bridge;
}

}  // namespace

HostBridge& getHostBridge() {
    static NoHostBridge noHost;
    std::unique_ptr<HostBridge>& bridge = installedBridge();
    return bridge ? *bridge : noHost;
}

void setHostBridge(std::unique_ptr<HostBridge> bridge) {
    installedBridge() = std::move(bridge);
}

}  // namespace vantorel
