/*
 * Asks the host for an advertisement: showIns adds its own log line and forwards to showInstl,
 * which checks that the bridge has the method before calling it.
 */
#include "platform/AdsUtils.h"

#include "engine/platform/Log.h"
#include "platform/HostBridge.h"

namespace vantorel {

namespace {
constexpr const char* kLogTag = "AdsUtils";
constexpr const char* kShowInstl = "showInstlStatic";
}  // namespace

AdsUtils* AdsUtils::getInstance() {
    // Stateless: one object for the process, never freed.
    static AdsUtils instance;
    return &instance;
}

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
