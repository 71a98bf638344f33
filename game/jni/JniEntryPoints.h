#pragma once

// The native methods of org.vantorel.engine.VantorelNative, as the JVM finds them in
// libvantorel.so by their names. Touches are in surface pixels (origin top left, y down).
// Before nativeStart and a successful nativeLaunch, every other call does nothing. The thread
// that launches owns the game: a call from any other thread is refused with one log line and
// changes nothing. A call the host makes from inside one of the game's calls to it (its
// advertisement, its exit dialog) runs once the game's own call has returned.

#include <jni.h>

extern "C" {

// System.loadLibrary: connects the game's host calls to kHostActivityClass through this VM.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

// The start hook, vantorel_main, with the caller's JNI environment: its log line and the one
// GameApplication.
JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeStart(JNIEnv*, jclass);
// The surface exists, this many pixels: the view, then the launch. False when refused. Called
// again with another size, the surface changed: the view and the mapping of touches follow.
JNIEXPORT jboolean JNICALL Java_org_vantorel_engine_VantorelNative_nativeLaunch(JNIEnv*, jclass,
                                                                                jint width,
                                                                                jint height);
// One displayed frame with the seconds since the last; the game steps in fixed 1/60 s steps.
// Any value is safe: NaN, infinite or negative times count as none, huge ones as a stall.
JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeFrame(JNIEnv*, jclass,
                                                                           jfloat seconds);
JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchBegan(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y);
JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchMoved(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y);
JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeTouchEnded(JNIEnv*, jclass,
                                                                                jint id, jfloat x,
                                                                                jfloat y);
// The back key went down and up.
JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeBackKey(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeEnterBackground(JNIEnv*,
                                                                                     jclass);
JNIEXPORT void JNICALL Java_org_vantorel_engine_VantorelNative_nativeEnterForeground(JNIEnv*,
                                                                                     jclass);

}  // extern "C"
