/*
 * Carries the game's calls to static Java methods of the host class. A call goes from the public
 * method to callStatic, which gets the thread's environment, looks up class and method, calls, and
 * then deals with anything thrown. hasMethod takes the same path but stops after the lookup. Each
 * step that can fail clears its Java exception before going on, since most JNI functions must not
 * be called while one is pending.
 */
#include "JniHostBridge.h"

#include <string_view>
#include <utility>

#include "engine/platform/Log.h"

namespace vantorel {

namespace {
constexpr const char* kLogTag = "HostBridge";

// What the thrown object says of itself ("java.lang.IllegalStateException: reason"). Leaves no
// exception pending and no local reference behind.
std::string describeThrowable(JNIEnv* env, jthrowable thrown) {
    // Stays the answer unless toString exists, returns normally, gives a non-null string and that
    // string can be copied.
    std::string text = "an exception that cannot describe itself";
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto message = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (message) {
            if (const char* chars = env->GetStringUTFChars(message, nullptr)) {
                // Copied before the release, after which chars is no longer valid.
                text = chars;
                env->ReleaseStringUTFChars(message, chars);
            } else {
                env->ExceptionClear();  // out of memory while copying: keep the fallback text
            }
            env->DeleteLocalRef(message);
        }
    } else {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(cls);
    return text;
}
}  // namespace

JniHostBridge::JniHostBridge(JavaVM* vm, std::string hostClass)
    : vm_(vm), hostClass_(std::move(hostClass)) {}

JNIEnv* JniHostBridge::callingThreadEnv(const char* methodName) const {
    // GetEnv does not attach a thread; for an unattached one it returns an error code and leaves
    // env null.
    void* env = nullptr;
    if (!vm_ || vm_->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK || !env) {
        // The game runs on the host's main thread, which Java attached; any other thread is a
        // mistake on our side, and attaching it here would hide that.
        eng::logMessage(eng::LogPriority::Error, kLogTag,
                        "jni:%s skipped: this thread has no JNI environment", methodName);
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

bool JniHostBridge::lookUp(JNIEnv* env, const HostMethod& method, jclass& cls,
                           jmethodID& id) const {
    cls = env->FindClass(hostClass_.c_str());
    if (!cls) {
        env->ExceptionClear();  // NoClassDefFoundError: no host class, so no method either
        return false;
    }
    id = env->GetStaticMethodID(cls, method.name, method.signature);
    if (!id) {
        env->ExceptionClear();  // NoSuchMethodError
        env->DeleteLocalRef(cls);
        return false;
    }
    return true;
}

bool JniHostBridge::hasMethod(const char* name) const {
    // A null name becomes an empty one, which matches nothing. Names are compared by content, and
    // an unknown one is refused before the VM is asked.
    const std::string_view wanted(name ? name : "");
    HostMethod method{};
    if (wanted == kShowInstlStatic.name)
        method = kShowInstlStatic;
    else if (wanted == kSetIsShowExitDialog.name)
        method = kSetIsShowExitDialog;
    else
        return false;
    JNIEnv* env = callingThreadEnv(method.name);
    if (!env)
        return false;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    if (!lookUp(env, method, cls, id))
        return false;
    env->DeleteLocalRef(cls);
    return true;
}

// The arguments pass through C varargs, so nothing checks them against method.signature; their
// number and JNI types must match it exactly.
template <class... Args>
void JniHostBridge::callStatic(const HostMethod& method, Args... args) {
    JNIEnv* env = callingThreadEnv(method.name);
    if (!env)
        return;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    if (!lookUp(env, method, cls, id))
        return;
    env->CallStaticVoidMethod(cls, id, args...);
    // The order matters: take the reference, clear the exception, and only then call toString on
    // the object, which is itself a JNI call.
    if (jthrowable thrown = env->ExceptionOccurred()) {
        env->ExceptionClear();
        const std::string what = describeThrowable(env, thrown);
        env->DeleteLocalRef(thrown);
        eng::logMessage(eng::LogPriority::Error, kLogTag, "jni:%s threw %s", method.name,
                        what.c_str());
    }
    env->DeleteLocalRef(cls);
}

void JniHostBridge::showInstlStatic() {
    callStatic(kShowInstlStatic);
}

void JniHostBridge::setIsShowExitDialog(int show) {
    callStatic(kSetIsShowExitDialog, static_cast<jint>(show));
}

}  // namespace vantorel
