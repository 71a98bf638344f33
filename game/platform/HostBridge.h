#pragma once

#include <memory>

namespace vantorel {

// The calls the game makes into the host activity that loaded it. On a phone the host is an
// Android activity reached through JNI; on a desktop there is no host.
class HostBridge {
  public:
    virtual ~HostBridge() = default;
    // False when the host has no such method.
    virtual bool hasMethod(const char* name) const = 0;
    // "showInstlStatic" ()V
    virtual void showInstlStatic() = 0;
    // "setIsShowExitDialog" (I)V
    virtual void setIsShowExitDialog(int show) = 0;
};

// The installed bridge; a desktop build without a host installs nothing and gets a bridge
// whose methods are all absent.
HostBridge& getHostBridge();
void setHostBridge(std::unique_ptr<HostBridge> bridge);

}  // namespace vantorel
