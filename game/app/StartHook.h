#pragma once

namespace vantorel {
class GameApplication;
}

// The library's start hook: the host's loader calls it by this fixed name, with its JNI
// environment, when it has loaded the library (libvantorel.so's nativeStart, docs/android.md);
// a desktop main() calls it too (with null). It writes its log line and creates the one
// GameApplication, which registers itself with the engine; the engine then drives it. The host
// bridge is not its business: loading the library connected it already.
extern "C" void vantorel_main(void* jniEnv);

namespace vantorel {

// The application the hook created, or null before the hook ran.
GameApplication* getStartedApplication();
// Ends it, so that the next hook call creates a new one (tests).
void destroyStartedApplication();

}  // namespace vantorel
