// The Java virtual machine the library was loaded into, the host classes looked up at load time
// (native threads cannot find application classes later), and small helpers for calls into Java.
#pragma once

#include <jni.h>

#include <string>

namespace jni_host {

enum class HostClass { MainActivity, BaseActivity, Bridge, Analytics, Log, Audio, Count };

// Called from JNI_OnLoad: keeps the VM and global references to the host classes that exist.
void keepVirtualMachine(JavaVM* vm, JNIEnv* env);
// The calling thread's JNIEnv, attaching the thread to the VM if it is not yet attached; null if
// the library was never loaded by a VM.
JNIEnv* environmentForCalls();
// The calling thread's JNIEnv only if it is already attached (never attaches).
JNIEnv* attachedEnvironment();
// A global reference to the host class, or null when the host does not have it.
jclass hostClass(HostClass which);

// Turns a Java string into UTF-8 text (empty for null).
std::string toStdString(JNIEnv* env, jstring text);
// A Java string from plain text; bytes outside ASCII become '?', since JNI wants modified UTF-8.
jstring toJavaString(JNIEnv* env, const std::string& text);
// Clears a pending Java exception; true if there was one.
bool clearException(JNIEnv* env);

} // namespace jni_host
