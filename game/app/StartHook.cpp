#include "app/StartHook.h"

#include <memory>

#include "app/GameApplication.h"
#include "engine/platform/Log.h"

namespace vantorel {
namespace {
std::unique_ptr<GameApplication>& startedApplication() {
    // Lives as long as the process: the engine holds only a plain pointer to it.
    static std::unique_ptr<GameApplication> application;
    return application;
}
}  // namespace

GameApplication* getStartedApplication() {
    return startedApplication().get();
}

void destroyStartedApplication() {
    startedApplication().reset();
}

}  // namespace vantorel

extern "C" void vantorel_main(void* jniEnv) {
    // The host bridge was connected when the library was loaded (game/jni), on any glue.
    (void)jniEnv;
    eng::logMessage(eng::LogPriority::Debug, "main", "vantorel_main");
    std::unique_ptr<vantorel::GameApplication>& application = vantorel::startedApplication();
    if (!application)
        application = std::make_unique<vantorel::GameApplication>();
}
