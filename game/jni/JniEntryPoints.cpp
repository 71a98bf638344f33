// Each entry point only forwards to the engine's hosted runner or the start hook; the Java side
// is java/org/vantorel/engine/VantorelNative.java beside this file.

#include "JniEntryPoints.h"

#include <memory>

#include "JniHostBridge.h"
#include "app/GameApplication.h"
#include "app/StartHook.h"
#include "engine/backends/decoders/FreeTypeFontRasterizer.h"
#include "engine/backends/decoders/PngDecoder.h"
#include "engine/backends/hosted/HostedRunner.h"

namespace {

// Made at launch, once the start hook has created the application; lives for the process. It
// ignores input and frames itself until the launch has succeeded.
std::unique_ptr<eng::HostedRunner>& runner() {
    static std::unique_ptr<eng::HostedRunner> hosted;
    return hosted;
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
    // Pictures and text without SDL, as the headless program decodes them.
    eng::installPngImageDecoder();
#if VANTOREL_HAS_FREETYPE
    eng::installFreeTypeFontRasterizer();
#endif
    vantorel_main(env);
}

JNIEXPORT jboolean JNICALL Java_org_vantorel_engine_VantorelNative_nativeLaunch(JNIEnv*, jclass,
                                                                                jint width,
                                                                                jint height) {
    vantorel::GameApplication* application = vantorel::getStartedApplication();
    if (!application || width <= 0 || height <= 0)
        return JNI_FALSE;
    if (!runner())
        runner() = std::make_unique<eng::HostedRunner>(*application);
    const bool launched = runner()->launch({static_cast<float>(width), static_cast<float>(height)});
    return launched ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeFrame(JNIEnv*, jclass,
                                                                           jfloat seconds) {
    if (eng::HostedRunner* hosted = runner().get())
        hosted->frame(static_cast<double>(seconds));
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchBegan(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    if (eng::HostedRunner* hosted = runner().get())
        hosted->touchBegan(id, {x, y});
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchMoved(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    if (eng::HostedRunner* hosted = runner().get())
        hosted->touchMoved(id, {x, y});
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchEnded(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    if (eng::HostedRunner* hosted = runner().get())
        hosted->touchEnded(id, {x, y});
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeBackKey(JNIEnv*, jclass) {
    if (eng::HostedRunner* hosted = runner().get())
        hosted->backKey();
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeEnterBackground(JNIEnv*,
                                                                                     jclass) {
    if (eng::HostedRunner* hosted = runner().get())
        hosted->enterBackground();
}

JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeEnterForeground(JNIEnv*,
                                                                                     jclass) {
    if (eng::HostedRunner* hosted = runner().get())
        hosted->enterForeground();
}

}  // extern "C"
