// Each entry point only forwards to the engine's hosted runner or the start hook; the Java side
// is java/org/vantorel/engine/VantorelNative.java beside this file.

#include "JniEntryPoints.h"

#include <memory>
#include <mutex>

#include "JniHostBridge.h"
#include "app/GameApplication.h"
#include "app/StartHook.h"
#include "engine/backends/hosted/HostCallGate.h"
#include "engine/backends/hosted/HostedRunner.h"
#include "engine/backends/sdl/SdlFontRasterizer.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/platform/Log.h"
#if VANTOREL_WITH_GLES
#include "engine/backends/gles/GlesRenderer.h"
#endif

namespace {

// Made at launch, once the start hook has created the application; lives for the process. It
// ignores input and frames itself until the launch has succeeded.
std::unique_ptr<eng::HostedRunner>& runner() {
    static std::unique_ptr<eng::HostedRunner> hosted;
    return hosted;
}

// Every call after the start hook passes here: one thread owns the game, and a call the host
// makes from inside one of its own callbacks waits until ours is done.
eng::HostCallGate& gate() {
    static eng::HostCallGate callGate;
    return callGate;
}

void submit(const eng::HostCall& call, const char* name) {
    gate().submit(call, name);
}

eng::HostCall touch(eng::HostCall::Kind kind, jint id, jfloat x, jfloat y) {
    eng::HostCall call;
    call.kind = kind;
    call.id = id;
    call.pixel = {x, y};
    return call;
}

eng::HostCall plain(eng::HostCall::Kind kind) {
    eng::HostCall call;
    call.kind = kind;
    return call;
}

}  // namespace

extern "C" {

// Whatever glue loads the library, the game's calls reach the host through this VM.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    vantorel::setHostBridge(
        std::make_unique<vantorel::JniHostBridge>(vm, vantorel::kHostActivityClass));
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeStart(JNIEnv* env, jclass) {
    if (!gate().admitsThisThread("nativeStart"))
        return;
    // Pictures and text are decoded as on the desktop.
    eng::installSdlImageDecoder();
    eng::installSdlFontRasterizer();
    vantorel_main(env);
}

JNIEXPORT jboolean JNICALL Java_org_vantorel_engine_VantorelNative_nativeLaunch(JNIEnv*, jclass,
                                                                                jint width,
                                                                                jint height) {
    vantorel::GameApplication* application = vantorel::getStartedApplication();
    if (!application || width <= 0 || height <= 0)
        return JNI_FALSE;
    // Two launches at once cannot both create the runner; one from inside the other is refused.
    static std::mutex launching;
    const std::unique_lock<std::mutex> lock(launching, std::try_to_lock);
    if (!lock.owns_lock()) {
        eng::logMessage(eng::LogPriority::Error, "HostedRunner",
                        "nativeLaunch refused: another launch is under way");
        return JNI_FALSE;
    }
    if (!gate().admitsThisThread("nativeLaunch"))
        return JNI_FALSE;
    if (!runner())
        runner() = std::make_unique<eng::HostedRunner>(*application);
    const bool launched = gate().launch(
        *runner(), {static_cast<float>(width), static_cast<float>(height)}, "nativeLaunch");
#if VANTOREL_WITH_GLES
    // The host calls from its GL thread with the surface's context current: draw on it. A host
    // without one (the JVM tests) runs the game undrawn.
    static std::unique_ptr<eng::GlesRenderer> renderer;
    if (launched && !renderer && eng::GlesRenderer::hasCurrentContext()) {
        renderer = eng::GlesRenderer::create();
        runner()->setRenderer(renderer.get());
    }
#endif
    return launched ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeFrame(JNIEnv*, jclass,
                                                                           jfloat seconds) {
    eng::HostCall call = plain(eng::HostCall::Kind::Frame);
    call.seconds = static_cast<double>(seconds);  // any value: the runner bounds it
    submit(call, "nativeFrame");
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchBegan(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    submit(touch(eng::HostCall::Kind::TouchBegan, id, x, y), "nativeTouchBegan");
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchMoved(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    submit(touch(eng::HostCall::Kind::TouchMoved, id, x, y), "nativeTouchMoved");
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchEnded(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    submit(touch(eng::HostCall::Kind::TouchEnded, id, x, y), "nativeTouchEnded");
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeBackKey(JNIEnv*, jclass) {
    submit(plain(eng::HostCall::Kind::BackKey), "nativeBackKey");
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeEnterBackground(JNIEnv*,
                                                                                     jclass) {
    submit(plain(eng::HostCall::Kind::EnterBackground), "nativeEnterBackground");
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeEnterForeground(JNIEnv*,
                                                                                     jclass) {
    submit(plain(eng::HostCall::Kind::EnterForeground), "nativeEnterForeground");
}

}  // extern "C"
