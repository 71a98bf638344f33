#pragma once

#include <jni.h>

#include <string>

#include "platform/HostBridge.h"

namespace vantorel {

// The host activity class whose static methods the game calls, in JNI's form. An app that
// ships the library names its activity (or a class it forwards from) exactly so.
inline constexpr const char* kHostActivityClass = "org/vantorel/VantorelActivity";

// A static method of the host, as JNI looks it up.
struct HostMethod {
    const char* name;
    const char* signature;  // JNI form: "(I)V" takes an int and returns nothing
};
inline constexpr HostMethod kShowInstlStatic{"showInstlStatic", "()V"};
inline constexpr HostMethod kSetIsShowExitDialog{"setIsShowExitDialog", "(I)V"};

// The host bridge over JNI. Every call looks the class and the static method up afresh (by
// name and signature), calls it, and releases the local class reference before it returns, so
// a whole match inside one native call leaves no references behind. The JNI environment is the
// calling thread's own, asked of the VM each time: an environment belongs to one thread.
//
// A host without the class or the method is skipped. A Java exception thrown by the host is
// logged and cleared, so that the game goes on and the next JNI call finds none pending.
class JniHostBridge final : public HostBridge {
  public:
    JniHostBridge(JavaVM* vm, std::string hostClass);

    bool hasMethod(const char* name) const override;
    void showInstlStatic() override;
    void setIsShowExitDialog(int show) override;

  private:
    JNIEnv* callingThreadEnv(const char* methodName) const;
    // The class as a local reference (the caller deletes it) and the method, or false (nothing
    // to delete, no exception pending) when the host lacks either.
    bool lookUp(JNIEnv* env, const HostMethod& method, jclass& cls, jmethodID& id) const;
    template <class... Args>
    void callStatic(const HostMethod& method, Args... args);

    JavaVM* vm_;
    std::string hostClass_;
};

}  // namespace vantorel
