// The native half of org.vantorel.test.HostProbe: what the JVM host tests ask of the game
// running in libvantorel.so (which this library links against, so there is one game in the
// process). It reads the screen only through nodes a player sees, and drives the game only
// through libvantorel.so's own entry points.

#include <jni.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApplication.h"
#include "app/MainScene.h"
#include "app/StartHook.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "jni/JniEntryPoints.h"
#include "platform/HostBridge.h"
#include "platform/UIUtils.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;

std::mutex gLogMutex;
std::vector<std::string> gLogLines;

eng::Node* findNode(const std::string& layerName, const std::string& name) {
    vantorel::MainScene* root = vantorel::MainScene::getRootScene();
    eng::Node* layer = root ? root->getChildByName(layerName) : nullptr;
    return vantorel::UIUtils::seekNodeByName(layer, name);
}

// The middle of a widget in surface pixels (origin top left), when a finger put there would
// reach it (the widget's own test: touchable, running, visible all the way up, under the point).
std::optional<eng::Vec2> pixelCentre(const std::string& layerName, const std::string& name) {
    const auto* widget = dynamic_cast<const eng::Widget*>(findNode(layerName, name));
    const eng::View* view = eng::Director::getInstance()->getView();
    if (!widget || !view || !widget->isTouchEnabled())
        return std::nullopt;
    const eng::Size size = widget->getContentSize();
    const eng::Vec2 design = widget->convertToWorldSpace({size.width / 2, size.height / 2});
    if (!widget->hitTest(design))
        return std::nullopt;
    // The game stretches its design over the whole surface, so there is no border to add.
    return eng::Vec2{design.x * view->getScaleX(),
                     view->getFrameSize().height - design.y * view->getScaleY()};
}

std::string jstringText(JNIEnv* env, jstring text) {
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy = chars ? chars : "";
    if (chars)
        env->ReleaseStringUTFChars(text, chars);
    return copy;
}

jobjectArray toJavaStrings(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    for (std::size_t i = 0; i < texts.size() && array; ++i) {
        jstring text = env->NewStringUTF(texts[i].c_str());
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
    }
    return array;
}

// A player of a whole match, through libvantorel.so's entry points, all inside one native call.
class MatchPlayer {
  public:
    MatchPlayer(JNIEnv* env, jclass cls) : env_(env), cls_(cls) {}

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            Java_org_vantorel_engine_VantorelNative_nativeFrame(env_, cls_, kFrameSeconds);
    }

    // Down and up on the node's middle with a frame between, then a little time for the dialog
    // it opens or closes. False, touching nothing, when the node is not shown.
    bool tap(const std::string& layerName, const std::string& name) {
        const std::optional<eng::Vec2> at = pixelCentre(layerName, name);
        if (!at)
            return fail("no " + name + " shown in " + layerName);
        Java_org_vantorel_engine_VantorelNative_nativeTouchBegan(env_, cls_, 0, at->x, at->y);
        frames(1);
        Java_org_vantorel_engine_VantorelNative_nativeTouchEnded(env_, cls_, 0, at->x, at->y);
        frames(kFramesPerSecond / 2);
        return true;
    }

    void backKey() {
        Java_org_vantorel_engine_VantorelNative_nativeBackKey(env_, cls_);
        frames(kFramesPerSecond / 2);
    }

    // The resurrection offer is up (the player died).
    static bool offered() { return pixelCentre("GiftLayer", "btn_lingqu").has_value(); }
    static const char* closeButton() {
        return pixelCentre("GiftLayer", "btn_close_small") ? "btn_close_small" : "btn_close_big";
    }

    // From the main menu: a match in fire mode 1, paused once by the pause button and then
    // `pauses` times by the back key, played until the summary shows (the clock running out, or
    // a declined resurrection), and back to the main menu from there.
    bool playMatch(int pauses) {
        if (!tap("MainLayer", "btn_game_1") || !tap("GameLayer", "btn_set") ||
            !tap("GameLayer", "btn_pause_continue"))
            return false;
        for (int i = 0; i < pauses; ++i) {
            // A pending resurrection offer holds the match paused, and the back key would do
            // nothing: take the offer first, so that every pause asks the host once.
            if (offered() && !tap("GiftLayer", "btn_lingqu"))
                return false;
            backKey();
            if (!tap("GameLayer", "btn_pause_continue"))
                return false;
        }
        // A match lasts 600 seconds of play at most.
        constexpr int kSecondsLimit = 700;
        for (int second = 0; !pixelCentre("GameLayer", "btn_over_main"); ++second) {
            if (second > kSecondsLimit)
                return fail("no summary after " + std::to_string(kSecondsLimit) + " seconds");
            // Declining the resurrection ends the match.
            if (offered() && !tap("GiftLayer", closeButton()))
                return false;
            frames(kFramesPerSecond);
        }
        return tap("GameLayer", "btn_over_main");
    }

    const std::string& failure() const { return failure_; }

  private:
    bool fail(std::string why) {
        failure_ = std::move(why);
        return false;
    }

    JNIEnv* env_;
    jclass cls_;
    std::string failure_;
};

}  // namespace

extern "C" {

// Every log line from now on is kept for takeLog, and still written to standard error.
JNIEXPORT void JNICALL Java_org_vantorel_test_HostProbe_captureLog(JNIEnv*, jclass) {
    eng::setLogSink([](eng::LogPriority priority, std::string_view tag, std::string_view text) {
        {
            std::lock_guard lock(gLogMutex);
            std::string line(1, eng::logPriorityLetter(priority));
            line.append("/").append(tag).append(": ").append(text);
            gLogLines.push_back(std::move(line));
        }
        eng::writeToPlatformLog(priority, tag, text);
    });
}

// The lines since the last call, "D/tag: text".
JNIEXPORT jobjectArray JNICALL Java_org_vantorel_test_HostProbe_takeLog(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(gLogMutex);
        lines.swap(gLogLines);
    }
    return toJavaStrings(env, lines);
}

// {x, y} in surface pixels, or null when the node is not shown.
JNIEXPORT jfloatArray JNICALL Java_org_vantorel_test_HostProbe_nodeCentre(JNIEnv* env, jclass,
                                                                          jstring layer,
                                                                          jstring node) {
    const std::optional<eng::Vec2> at =
        pixelCentre(jstringText(env, layer), jstringText(env, node));
    if (!at)
        return nullptr;
    jfloatArray xy = env->NewFloatArray(2);
    if (xy) {
        const jfloat values[2] = {at->x, at->y};
        env->SetFloatArrayRegion(xy, 0, 2, values);
    }
    return xy;
}

// The names of the root scene's layers, bottom first.
JNIEXPORT jobjectArray JNICALL Java_org_vantorel_test_HostProbe_layerNames(JNIEnv* env, jclass) {
    std::vector<std::string> names;
    if (vantorel::MainScene* root = vantorel::MainScene::getRootScene())
        for (const eng::RefPtr<eng::Node>& child : root->getChildren())
            names.push_back(child->getName());
    return toJavaStrings(env, names);
}

// Null when the match was played through, else what stopped it.
JNIEXPORT jstring JNICALL Java_org_vantorel_test_HostProbe_playWholeMatch(JNIEnv* env, jclass cls,
                                                                          jint pauses) {
    MatchPlayer player(env, cls);
    if (player.playMatch(pauses))
        return nullptr;
    return env->NewStringUTF(player.failure().c_str());
}

// A host call from a thread that Java does not know: it has no JNI environment, so the bridge
// must skip the call rather than use another thread's.
JNIEXPORT void JNICALL Java_org_vantorel_test_HostProbe_callHostFromForeignThread(JNIEnv*, jclass) {
    std::thread foreign([] { vantorel::getHostBridge().setIsShowExitDialog(1); });
    foreign.join();
}

// Between the start hook and the launch: the match replays the same way every run.
JNIEXPORT void JNICALL Java_org_vantorel_test_HostProbe_fixRandomSeed(JNIEnv*, jclass, jlong seed) {
    if (vantorel::GameApplication* application = vantorel::getStartedApplication())
        application->setRandomSeed(static_cast<long>(seed));
}

// Keeps `count` local references alive until it returns: -Xcheck:jni must say so, or the JVM
// tests could not see a leak in the game either.
JNIEXPORT void JNICALL Java_org_vantorel_test_HostProbe_leakLocalRefs(JNIEnv* env, jclass,
                                                                      jint count) {
    for (jint i = 0; i < count; ++i)
        env->FindClass("java/lang/Object");
}

}  // extern "C"
