#include "platform/AdsUtils.h"

#include "engine/platform/Log.h"
#include "platform/HostBridge.h"

namespace vantorel {

namespace {
constexpr const char* kLogTag = "AdsUtils";
constexpr const char* kShowInstl = "showInstlStatic";
}  // namespace

void AdsUtils::showInstl() {
    HostBridge& host = getHostBridge();
    // With no host installed the default bridge answers false, so a desktop run logs the request
    // and returns.
    if (!host.hasMethod(kShowInstl)) {
        eng::logMessage(eng::LogPriority::Debug, kLogTag, "jni:showInstlStatic false");
        return;
    }
    eng::logMessage(eng::LogPriority::Debug, kLogTag, "jni:showInstlStatic true");
    host.showInstlStatic();
}

void AdsUtils::showIns() {
    eng::logMessage(eng::LogPriority::Debug, kLogTag, "XXXXXXXXXXXXXXX     SHOW INS");
    showInstl();
}

}  // namespace vantorel
